#ifndef qorViewsTestSlicing_h
#define qorViewsTestSlicing_h

#include "qorEventRecorder.h"
#include "qorGUITestHelpers.h"
#include "qorGraphEditorPipeInterface.h"
#include "qorPipeFactory.h"
#include "qorProjectedVolumePipeInterface.h"
#include "qorPumpEventsUntil.h"
#include "qorRWIBase.h"
#include "qorSceneGraph.h"
#include "qorSlicePipeInterface.h"
#include "qorSlicerSlicePipeInterface.h"
#include "qorTestLogic.h"
#include "qorVMERoot.h"
#include "qorVMESurface.h"
#include "qorVMEVolumeGray.h"
#include "qorView.h"
#include "qorViewsTestScene.h"
#include "qorVolumeSlicePipeInterface.h"

#include <gtest/gtest.h>
#include <vtkCubeSource.h>
#include <vtkImageData.h>
#include <wx/window.h>

#include <algorithm>
#include <string>

class vtkLookupTable;

/**
  A pipe that answers the type name of one of the visual pipes that the slicing views drive
  and records what the views ask of it through the interfaces of that pipe's family. It is
  registered with the pipe factory as "qorViewsTest_" followed by that type name, so the real
  pipe classes stay as they are.
*/
class qorViewsTestAccessPipe : public qorViewsTestPipe
{
public:
  using Superclass = qorViewsTestPipe;

  /** A pipe of the family of the type name, answering that name. */
  static qorViewsTestAccessPipe *New(const std::string &typeName);
  qorObject *NewObjectInstance() const override { return New(TypeName); }
  const char *GetTypeName() const override { return TypeName.c_str(); }
  bool IsATypeName(const char *name) const override
  {
    return (name && TypeName == name) || Superclass::IsStaticTypeName(name);
  }

  /** The type names the test pipes answer. */
  static const char *const *TypeNames()
  {
    static const char *const names[] = { "qorPipeVolumeProjected",     "qorPipeSurfaceSlice",
                                         "qorVisualPipeSlicerSlice",   "qorPipeVolumeOrthoSlice",
                                         "qorPipeVolumeArbSlice",      "qorPipePolylineSlice",
                                         "qorPipePolylineGraphEditor", "qorPipeMeshSlice" };
    return names;
  }
  /** Registers one factory entry per type name; safe to call again. */
  static void Register()
  {
    qorViewsTestPipe::Register();
    const CreateFunction makers[] = { &MakeAt<0>, &MakeAt<1>, &MakeAt<2>, &MakeAt<3>,
                                      &MakeAt<4>, &MakeAt<5>, &MakeAt<6>, &MakeAt<7> };
    for (int i = 0; i < 8; ++i)
    {
      qorPipeFactory::GetInstance()->RegisterNewPipe(
        FactoryName(TypeNames()[i]).c_str(), "", makers[i]);
    }
  }
  static std::string FactoryName(const char *typeName)
  {
    return std::string("qorViewsTest_") + typeName;
  }

  std::string TypeName;
  double Origin[3] = { 0, 0, 0 };
  double Normal[3] = { 0, 0, 1 };
  int SetSliceCalls = 0;
  int CameraPosition = -1;
  double LutRange[2] = { 0, 255 };
  bool SlicerSet = false;
  double Upper[3] = { 0, 0, 0 };
  double Lower[3] = { 0, 0, 0 };
  int Direction = -1;
  bool InitializedWithOrigin = false;
  double InitialOrigin[3] = { 0, 0, 0 };
  bool Initialized = false;
  int Ticks = -1;
  int Interpolation = -1;
  vtkLookupTable *ColorTable = nullptr;
  int Selection = -1;

protected:
  qorViewsTestAccessPipe() = default;

private:
  using CreateFunction = qorObject *(*)();
  template<int I>
  static qorObject *MakeAt()
  {
    return New(TypeNames()[I]);
  }
};

/** The surface, polyline, mesh and other plane-cut pipes: the plane. */
class qorViewsTestSlicePipe
  : public qorViewsTestAccessPipe
  , public qorSlicePipeInterface
{
public:
  void GetSlice(double origin[3], double normal[3]) override
  {
    if (origin)
    {
      std::copy(Origin, Origin + 3, origin);
    }
    if (normal)
    {
      std::copy(Normal, Normal + 3, normal);
    }
  }
  void SetSlice(const double origin[3], const double normal[3]) override
  {
    if (origin)
    {
      std::copy(origin, origin + 3, Origin);
    }
    if (normal)
    {
      std::copy(normal, normal + 3, Normal);
    }
    ++SetSliceCalls;
  }

protected:
  friend class qorViewsTestAccessPipe;
  qorViewsTestSlicePipe() = default;
};

/** The orthogonal and arbitrary volume slices: the plane and the volume's settings. */
class qorViewsTestVolumeSlicePipe
  : public qorViewsTestSlicePipe
  , public qorVolumeSlicePipeInterface
{
public:
  void InitializeSlice(int direction, const double *origin, bool interpolate) override
  {
    Direction = direction;
    InitializedWithOrigin = origin != nullptr;
    if (origin)
    {
      std::copy(origin, origin + 3, InitialOrigin);
    }
    Initialized = interpolate;
  }
  void SetShowTicks(bool show) override { Ticks = show ? 1 : 0; }
  void SetInterpolation(int interpolation) override { Interpolation = interpolation; }
  void SetColorLookupTable(vtkLookupTable *lut) override { ColorTable = lut; }

protected:
  friend class qorViewsTestAccessPipe;
  qorViewsTestVolumeSlicePipe() = default;
};

/** The polyline graph editor: the plane and the editor's selected state. */
class qorViewsTestGraphEditorPipe
  : public qorViewsTestSlicePipe
  , public qorGraphEditorPipeInterface
{
public:
  void SetSelection(bool selected) override { Selection = selected ? 1 : 0; }

protected:
  friend class qorViewsTestAccessPipe;
  qorViewsTestGraphEditorPipe() = default;
};

/** The projected volume: its side and lookup-table range. */
class qorViewsTestProjectedPipe
  : public qorViewsTestAccessPipe
  , public qorProjectedVolumePipeInterface
{
public:
  void SetCameraPosition(int cameraPosition) override { CameraPosition = cameraPosition; }
  bool GetLutRange(double range[2]) const override
  {
    std::copy(LutRange, LutRange + 2, range);
    return true;
  }
  void SetLutRange(double low, double high) override
  {
    LutRange[0] = low;
    LutRange[1] = high;
  }

protected:
  friend class qorViewsTestAccessPipe;
  qorViewsTestProjectedPipe() = default;
};

/** The slicer's slices: both origins and the normal. */
class qorViewsTestSlicerPipe
  : public qorViewsTestAccessPipe
  , public qorSlicerSlicePipeInterface
{
public:
  void SetSlicerSlices(const double upper[3], const double lower[3], const double normal[3]) override
  {
    SlicerSet = true;
    std::copy(upper, upper + 3, Upper);
    std::copy(lower, lower + 3, Lower);
    std::copy(normal, normal + 3, Normal);
  }

protected:
  friend class qorViewsTestAccessPipe;
  qorViewsTestSlicerPipe() = default;
};

inline qorViewsTestAccessPipe *qorViewsTestAccessPipe::New(const std::string &typeName)
{
  qorViewsTestAccessPipe *pipe = nullptr;
  if (typeName == "qorPipeVolumeProjected")
  {
    pipe = new qorViewsTestProjectedPipe;
  }
  else if (typeName == "qorVisualPipeSlicerSlice")
  {
    pipe = new qorViewsTestSlicerPipe;
  }
  else if (typeName == "qorPipeVolumeOrthoSlice" || typeName == "qorPipeVolumeArbSlice")
  {
    pipe = new qorViewsTestVolumeSlicePipe;
  }
  else if (typeName == "qorPipePolylineGraphEditor")
  {
    pipe = new qorViewsTestGraphEditorPipe;
  }
  else
  {
    pipe = new qorViewsTestSlicePipe;
  }
  pipe->SetHeapFlag(true);
  pipe->TypeName = typeName;
  return pipe;
}

/**
  A grey volume under the parent of 11 x 21 x 31 samples with spacing 1 from the origin
  (10, 20, 30): its bounds are x 10..20, y 20..40, z 30..60 around the centre (15, 30, 45).
*/
inline qorVMEVolumeGray *qorViewsTestMakeVolume(const char *name, qorVME *parent)
{
  qorVMEVolumeGray *volume = qorVMEVolumeGray::New();
  volume->SetName(name);
  vtkNew<vtkImageData> image;
  image->SetOrigin(10, 20, 30);
  image->SetDimensions(11, 21, 31);
  image->AllocateScalars(VTK_UNSIGNED_CHAR, 1);
  EXPECT_EQ(volume->SetData(image.Get(), 0), QOR_OK);
  EXPECT_EQ(parent->AddChild(volume), QOR_OK);
  return volume;
}

/** A surface node under the parent: a box of the given bounds. */
inline qorVMESurface *qorViewsTestMakeSurface(const char *name,
                                              qorVME *parent,
                                              const double bounds[6])
{
  qorVMESurface *surface = qorVMESurface::New();
  surface->SetName(name);
  vtkNew<vtkCubeSource> cube;
  cube->SetBounds(bounds);
  cube->Update();
  EXPECT_EQ(surface->SetData(cube->GetOutput(), 0), QOR_OK);
  EXPECT_EQ(parent->AddChild(surface), QOR_OK);
  return surface;
}

/** The logic as the view manager passes showing on: back to the view. */
class qorViewsTestViewLogic : public qorTestLogic
{
public:
  void VmeShow(qorVME *node, bool show) override
  {
    qorTestLogic::VmeShow(node, show);
    if (View)
    {
      View->VmeShow(node, show);
    }
  }

  qorView *View = nullptr;
};

/**
  A root with two grey volumes (bounds x 10..20, y 20..40, z 30..60) and a surface, and the
  view a test opens on them.
*/
template<class ViewType>
class qorViewsTestVolumeScene : public ::testing::Test
{
protected:
  void SetUp() override
  {
    qorViewsTestAccessPipe::Register();
    Root = qorVMERoot::New();
    Root->Register(nullptr);
    First = qorViewsTestMakeVolume("First", Root);
    Second = qorViewsTestMakeVolume("Second", Root);
    const double box[6] = { 0, 1, 0, 1, 0, 1 };
    Surface = qorViewsTestSurface::Make("Surface", Root, box);
  }
  void TearDown() override
  {
    if (View)
    {
      View->VmeRemove(Root);
      View->UnRegister(nullptr);
      View = nullptr;
    }
    Root->UnRegister(nullptr);
  }

  /**
    Takes the copy as the view, gives it the tree, builds its panel (and so its camera
    attachment) and renders it once at 300 x 300 pixels in the test frame.
  */
  ViewType *Show(qorView *copy)
  {
    View = static_cast<ViewType *>(copy);
    View->Register(nullptr);
    Logic.View = View;
    for (qorVME *node : { static_cast<qorVME *>(Root),
                          static_cast<qorVME *>(First),
                          static_cast<qorVME *>(Second),
                          static_cast<qorVME *>(Surface) })
    {
      View->VmeAdd(node);
    }
    View->GetSceneGraph()->SetLogicManager(&Logic);
    View->GetGui();
    wxWindow *canvas = View->GetWindow();
    canvas->SetSize(0, 0, 300, 300);
    canvas->Show();
    Frame.Frame->Show();
    qorRWIBase *rwi = View->GetRWI();
    EXPECT_TRUE(qorPumpEventsUntil([rwi] { return rwi->Render(); }));
    return View;
  }
  qorViewsTestAccessPipe *PipeOf(qorVME *node)
  {
    return dynamic_cast<qorViewsTestAccessPipe *>(View->GetNodePipe(node));
  }

  qorTestFrame Frame;
  qorEventRecorder Listener;
  qorViewsTestViewLogic Logic;
  qorVMERoot *Root = nullptr;
  qorVMEVolumeGray *First = nullptr;
  qorVMEVolumeGray *Second = nullptr;
  qorViewsTestSurface *Surface = nullptr;
  ViewType *View = nullptr;
};

#endif
