#ifndef qorViewsTestSlicing_h
#define qorViewsTestSlicing_h

#include "qorEventRecorder.h"
#include "qorGUITestHelpers.h"
#include "qorPipeAccess.h"
#include "qorPipeFactory.h"
#include "qorPumpEventsUntil.h"
#include "qorRWIBase.h"
#include "qorSceneGraph.h"
#include "qorTestLogic.h"
#include "qorVMERoot.h"
#include "qorVMESurface.h"
#include "qorVMEVolumeGray.h"
#include "qorView.h"
#include "qorViewsTestScene.h"

#include <gtest/gtest.h>
#include <vtkCubeSource.h>
#include <vtkImageData.h>
#include <wx/window.h>

#include <algorithm>
#include <string>

class vtkLookupTable;

/**
  A pipe that answers the type name of one of the visual pipes that the slicing views drive
  and records what the views ask of it through the pipe access table. It is registered with
  the pipe factory as "qorViewsTest_" followed by that type name, so the real pipe classes
  stay as they are.
*/
class qorViewsTestAccessPipe : public qorViewsTestPipe
{
public:
  using Superclass = qorViewsTestPipe;

  static qorViewsTestAccessPipe *New(const std::string &typeName)
  {
    auto *pipe = new qorViewsTestAccessPipe;
    pipe->SetHeapFlag(true);
    pipe->TypeName = typeName;
    return pipe;
  }
  qorObject *NewObjectInstance() const override { return New(TypeName); }
  const char *GetTypeName() const override { return TypeName.c_str(); }
  bool IsATypeName(const char *name) const override
  {
    return (name && TypeName == name) || Superclass::IsStaticTypeName(name);
  }
  bool IsSlice() const
  {
    return TypeName != "qorPipeVolumeProjected" && TypeName != "qorVisualPipeSlicerSlice";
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

/**
  While it lives, the pipe access table serves the test pipes (each operation only for the
  type names the real one serves); the table registered before comes back afterwards.
*/
class qorViewsTestPipeAccess
{
public:
  qorViewsTestPipeAccess()
    : m_Saved(qorPipeAccess::GetOperations())
  {
    qorViewsTestAccessPipe::Register();
    qorPipeAccess::Operations ops;
    ops.GetSlice = [](qorPipe *pipe, double origin[3], double normal[3])
    {
      qorViewsTestAccessPipe *p = Slice(pipe);
      if (p && origin)
      {
        std::copy(p->Origin, p->Origin + 3, origin);
      }
      if (p && normal)
      {
        std::copy(p->Normal, p->Normal + 3, normal);
      }
      return p != nullptr;
    };
    ops.SetSlice = [](qorPipe *pipe, const double origin[3], const double normal[3])
    {
      qorViewsTestAccessPipe *p = Slice(pipe);
      if (p && origin)
      {
        std::copy(origin, origin + 3, p->Origin);
      }
      if (p && normal)
      {
        std::copy(normal, normal + 3, p->Normal);
      }
      if (p)
      {
        ++p->SetSliceCalls;
      }
      return p != nullptr;
    };
    ops.SetProjectedCameraPosition = [](qorPipe *pipe, int position)
    {
      if (qorViewsTestAccessPipe *p = Kind(pipe, "qorPipeVolumeProjected"))
      {
        p->CameraPosition = position;
      }
    };
    ops.GetProjectedLutRange = [](qorPipe *pipe, double range[2])
    {
      qorViewsTestAccessPipe *p = Kind(pipe, "qorPipeVolumeProjected");
      if (p)
      {
        std::copy(p->LutRange, p->LutRange + 2, range);
      }
      return p != nullptr;
    };
    ops.SetProjectedLutRange = [](qorPipe *pipe, double low, double high)
    {
      if (qorViewsTestAccessPipe *p = Kind(pipe, "qorPipeVolumeProjected"))
      {
        p->LutRange[0] = low;
        p->LutRange[1] = high;
      }
    };
    ops.SetSlicerSlices =
      [](qorPipe *pipe, const double upper[3], const double lower[3], const double normal[3])
    {
      if (qorViewsTestAccessPipe *p = Kind(pipe, "qorVisualPipeSlicerSlice"))
      {
        p->SlicerSet = true;
        std::copy(upper, upper + 3, p->Upper);
        std::copy(lower, lower + 3, p->Lower);
        std::copy(normal, normal + 3, p->Normal);
      }
    };
    ops.InitializeOrthoSlice = [](qorPipe *pipe, int direction, const double *origin, bool init)
    {
      if (qorViewsTestAccessPipe *p = Kind(pipe, "qorPipeVolumeOrthoSlice"))
      {
        p->Direction = direction;
        Initialize(p, origin, init);
      }
    };
    ops.InitializeArbSlice = [](qorPipe *pipe, const double *origin, bool init)
    {
      if (qorViewsTestAccessPipe *p = Kind(pipe, "qorPipeVolumeArbSlice"))
      {
        Initialize(p, origin, init);
      }
    };
    ops.ShowVolumeSliceTicks = [](qorPipe *pipe, bool show)
    {
      if (qorViewsTestAccessPipe *p = VolumeSlice(pipe))
      {
        p->Ticks = show ? 1 : 0;
      }
    };
    ops.SetVolumeSliceInterpolation = [](qorPipe *pipe, int interpolation)
    {
      if (qorViewsTestAccessPipe *p = VolumeSlice(pipe))
      {
        p->Interpolation = interpolation;
      }
    };
    ops.SetArbSliceColorLookupTable = [](qorPipe *pipe, vtkLookupTable *lut)
    {
      if (qorViewsTestAccessPipe *p = Kind(pipe, "qorPipeVolumeArbSlice"))
      {
        p->ColorTable = lut;
      }
    };
    ops.SetGraphEditorSelection = [](qorPipe *pipe, bool selected)
    {
      if (qorViewsTestAccessPipe *p = Kind(pipe, "qorPipePolylineGraphEditor"))
      {
        p->Selection = selected ? 1 : 0;
      }
    };
    qorPipeAccess::SetOperations(ops);
  }
  ~qorViewsTestPipeAccess() { qorPipeAccess::SetOperations(m_Saved); }
  qorViewsTestPipeAccess(const qorViewsTestPipeAccess &) = delete;
  qorViewsTestPipeAccess &operator=(const qorViewsTestPipeAccess &) = delete;

  static qorViewsTestAccessPipe *Kind(qorPipe *pipe, const char *typeName)
  {
    auto *p = dynamic_cast<qorViewsTestAccessPipe *>(pipe);
    return p && p->TypeName == typeName ? p : nullptr;
  }

private:
  static qorViewsTestAccessPipe *Slice(qorPipe *pipe)
  {
    auto *p = dynamic_cast<qorViewsTestAccessPipe *>(pipe);
    return p && p->IsSlice() ? p : nullptr;
  }
  static qorViewsTestAccessPipe *VolumeSlice(qorPipe *pipe)
  {
    qorViewsTestAccessPipe *p = Kind(pipe, "qorPipeVolumeOrthoSlice");
    return p ? p : Kind(pipe, "qorPipeVolumeArbSlice");
  }
  static void Initialize(qorViewsTestAccessPipe *p, const double *origin, bool initialized)
  {
    p->InitializedWithOrigin = origin != nullptr;
    if (origin)
    {
      std::copy(origin, origin + 3, p->InitialOrigin);
    }
    p->Initialized = initialized;
  }

  qorPipeAccess::Operations m_Saved;
};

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
