#ifndef qorPolydataPipesTestScene_h
#define qorPolydataPipesTestScene_h

#include "jyaMaterial.h"
#include "qorEvent.h"
#include "qorEventRecorder.h"
#include "qorGUI.h"
#include "qorGUIFloatSlider.h"
#include "qorGUITestHelpers.h"
#include "qorRXPipesTestScene.h"
#include "qorVMESurface.h"

#include <gtest/gtest.h>
#include <vtkCellData.h>
#include <vtkDoubleArray.h>
#include <vtkPlaneSource.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkProperty.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>

#include <string>
#include <vector>

/** One array of a test polydata: its name (null: none) and its values' range. */
struct qorPolydataPipesTestArray
{
  const char *Name;
  double Low = 0;
  double High = 1;
};

/**
  The square [0, 10] x [0, 10] at z = 0 facing +z, as one row of two quads (six points, two
  cells), without normals or texture coordinates. Each array rises evenly from its low value
  at x = 0 (first cell) to its high value at x = 10 (last cell).
*/
inline vtkSmartPointer<vtkPolyData> qorPolydataPipesTestSquare(
  const std::vector<qorPolydataPipesTestArray> &pointArrays = {},
  const std::vector<qorPolydataPipesTestArray> &cellArrays = {})
{
  vtkNew<vtkPlaneSource> plane;
  plane->SetOrigin(0, 0, 0);
  plane->SetPoint1(10, 0, 0);
  plane->SetPoint2(0, 10, 0);
  plane->SetResolution(2, 1);
  plane->Update();
  auto square = vtkSmartPointer<vtkPolyData>::New();
  square->DeepCopy(plane->GetOutput());
  square->GetPointData()->Initialize();
  auto fill = [](vtkDataSetAttributes *attributes,
                 const qorPolydataPipesTestArray &a,
                 const std::vector<double> &at)
  {
    vtkNew<vtkDoubleArray> values;
    values->SetName(a.Name);
    for (double f : at)
    {
      values->InsertNextValue(a.Low + f * (a.High - a.Low));
    }
    attributes->AddArray(values);
  };
  std::vector<double> pointAt;
  for (vtkIdType i = 0; i < square->GetNumberOfPoints(); ++i)
  {
    pointAt.push_back(square->GetPoint(i)[0] / 10.0);
  }
  for (const qorPolydataPipesTestArray &a : pointArrays)
  {
    fill(square->GetPointData(), a, pointAt);
  }
  for (const qorPolydataPipesTestArray &a : cellArrays)
  {
    fill(square->GetCellData(), a, { 0.0, 1.0 });
  }
  return square;
}

/** A surface "square" holding the polydata at time 0, with its material. */
inline qorVMESurface *qorPolydataPipesTestSurface(vtkPolyData *data)
{
  qorVMESurface *surface = qorVMESurface::New();
  surface->SetName("square");
  EXPECT_EQ(surface->SetData(data, 0), QOR_OK);
  surface->GetMaterial();
  return surface;
}

/**
  A view's scene showing a node, initialised, through a pipe of class T; `prepare` runs on the
  node's material before the pipe is made, `preparePipe` on the pipe before its `Create`. The
  panel, when asked for, lives in a test frame.
*/
template<class T>
struct qorPolydataPipesTestScene
{
  template<class Prepare, class PreparePipe>
  qorPolydataPipesTestScene(qorVME *node, Prepare prepare, PreparePipe preparePipe)
    : Node(node)
  {
    Scene.Add(node);
    // As in an application's tree: the node makes its material.
    EXPECT_EQ(node->Initialize(), QOR_OK);
    if (jyaMaterial *material = Material())
    {
      prepare(material);
    }
    Pipe = Scene.MakePipe<T>(node, preparePipe);
  }
  template<class Prepare>
  qorPolydataPipesTestScene(qorVME *node, Prepare prepare)
    : qorPolydataPipesTestScene(node, prepare, [](T *) {})
  {
  }
  explicit qorPolydataPipesTestScene(qorVME *node)
    : qorPolydataPipesTestScene(node, [](jyaMaterial *) {})
  {
  }

  jyaMaterial *Material() const
  {
    return jyaMaterial::SafeDownCast(Node->GetAttribute("MaterialAttributes"));
  }

  /** The panel, made on first use. */
  qorGUI *Gui()
  {
    if (!Pipe->GetGui())
    {
      Pipe->CreateGui();
    }
    return Pipe->GetGui();
  }

  /** The panel's one control of class C for the module id. */
  template<class C>
  C *Control(int moduleId)
  {
    std::vector<C *> found = qorFindControls<C>(Gui(), moduleId);
    EXPECT_EQ(found.size(), 1u) << moduleId;
    return found.empty() ? nullptr : found[0];
  }

  /** Ticks or unticks the panel's check box as the user does. */
  void Tick(int moduleId, bool tick)
  {
    wxCheckBox *box = Control<wxCheckBox>(moduleId);
    box->SetValue(tick);
    qorSendCommand(box, wxEVT_CHECKBOX, tick);
  }

  /** Chooses the entry of the panel's combo box as the user does. */
  void Choose(int moduleId, int entry)
  {
    wxComboBox *combo = Control<wxComboBox>(moduleId);
    combo->SetSelection(entry);
    qorSendCommand(combo, wxEVT_COMBOBOX, entry);
  }

  /** Drags the panel's float slider to the value and lets it go. */
  void Slide(int moduleId, double value)
  {
    qorGUIFloatSlider *slider = Control<qorGUIFloatSlider>(moduleId);
    slider->SetValue(value);
    wxScrollEvent release(wxEVT_SCROLL_THUMBRELEASE, slider->GetId(), slider->wxSlider::GetValue());
    release.SetEventObject(slider);
    slider->GetEventHandler()->ProcessEvent(release);
  }

  /** Looks down on the plane z = 0 from +z, the whole scene in view. */
  void LookFromAbove()
  {
    const double position[3] = { 5, 5, 100 };
    const double focus[3] = { 5, 5, 0 };
    const double up[3] = { 0, 1, 0 };
    Scene.LookAt(position, focus, up);
  }

  /** A panel event the pipe has no row for reaches the pipe's listener. */
  void ExpectOtherEventsReachTheListener()
  {
    qorEventRecorder listener;
    Pipe->SetListener(&listener);
    qorEvent other(Gui(), 13300);
    Pipe->OnEvent(&other);
    EXPECT_EQ(listener.Ids(), (std::vector<int>{ 13300 }));
    Pipe->SetListener(nullptr);
  }

  template<class C = wxCheckBox>
  bool Enabled(int moduleId)
  {
    C *control = Control<C>(moduleId);
    return control && control->IsEnabled();
  }

  qorTestFrame Frame;
  qorRXPipesTestScene Scene;
  qorVME *Node = nullptr;
  T *Pipe = nullptr;
};

#endif
