#ifndef qorVectorFieldTestScene_h
#define qorVectorFieldTestScene_h

#include "qorGUITestHelpers.h"
#include "qorRXPipesTestScene.h"
#include "qorSceneNode.h"
#include "qorVMEGeneric.h"
#include "vtkQORAssembly.h"

#include <gtest/gtest.h>
#include <vtkDataArray.h>
#include <vtkDoubleArray.h>
#include <vtkImageData.h>
#include <vtkPointData.h>
#include <vtkProp3DCollection.h>
#include <vtkPropCollection.h>
#include <vtkRenderer.h>
#include <vtkScalarBarActor.h>
#include <vtkSmartPointer.h>

#include <wx/stattext.h>

#include <functional>
#include <vector>
#include <string>

/** A point array `name` of `components` components, value(point, component) at each point. */
inline vtkSmartPointer<vtkDoubleArray> qorMakeField(
  vtkDataSet *data,
  const char *name,
  int components,
  const std::function<double(vtkIdType, int)> &value)
{
  auto array = vtkSmartPointer<vtkDoubleArray>::New();
  if (name)
  {
    array->SetName(name);
  }
  array->SetNumberOfComponents(components);
  array->SetNumberOfTuples(data->GetNumberOfPoints());
  for (vtkIdType i = 0; i < data->GetNumberOfPoints(); ++i)
  {
    for (int c = 0; c < components; ++c)
    {
      array->SetComponent(i, c, value(i, c));
    }
  }
  data->GetPointData()->AddArray(array);
  return array;
}

/** The texts of the panel's labels, in order. */
inline std::vector<wxString> qorPanelTexts(wxWindow *gui)
{
  std::vector<wxString> texts;
  for (wxWindow *child : gui->GetChildren())
  {
    if (auto *text = dynamic_cast<wxStaticText *>(child))
    {
      texts.push_back(text->GetLabel());
    }
  }
  return texts;
}

/** Image data of `dims` points, spacing 1 from `origin`, without arrays. */
inline vtkSmartPointer<vtkImageData> qorMakeFieldImage(int nx, int ny, int nz, double ox = 0,
                                                       double oy = 0, double oz = 0)
{
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(nx, ny, nz);
  image->SetOrigin(ox, oy, oz);
  image->SetSpacing(1, 1, 1);
  return image;
}

/**
  A view's scene and a generic node "field" under its root, holding the data set it is given;
  the test frame takes the pipes' panels.
*/
struct qorVectorFieldTestScene
{
  explicit qorVectorFieldTestScene(vtkDataSet *data)
  {
    Node = qorVMEGeneric::New();
    Node->SetName("field");
    EXPECT_EQ(Node->SetData(data, 0), QOR_OK);
    Scene.Add(Node);
  }

  template<class T>
  T *MakePipe()
  {
    return Scene.MakePipe<T>(Node);
  }

  /** The colour bars in the view's front renderer. */
  int Bars() const
  {
    int bars = 0;
    vtkPropCollection *props = Scene.Front->GetViewProps();
    props->InitTraversal();
    while (vtkProp *prop = props->GetNextProp())
    {
      bars += vtkScalarBarActor::SafeDownCast(prop) ? 1 : 0;
    }
    return bars;
  }
  /** The props in the node's assembly. */
  int Parts() const
  {
    vtkQORAssembly *assembly = Scene.Sg->Vme2Node(Node)->GetAssemblyFront();
    return assembly ? assembly->GetParts()->GetNumberOfItems() : 0;
  }

  /** The node's own data set. */
  vtkDataSet *Data() const { return Node->GetOutput()->GetVTKData(); }

  qorTestFrame Frame;
  qorRXPipesTestScene Scene;
  qorVMEGeneric *Node = nullptr;
};

#endif
