#ifndef qorRXPipesTestScene_h
#define qorRXPipesTestScene_h

#include "qorRenderTestHelpers.h"
#include "qorTestLogic.h"
#include "qorVMERoot.h"
#include "qorViewsTestScene.h"

#include <gtest/gtest.h>
#include <vtkCamera.h>
#include <vtkImageData.h>

#include <memory>

/**
  A scene graph of a test view over an off-screen window, a root node under it and a logic
  that counts re-renders: what a radiograph or slice view gives the pipes it makes. With
  `backRenderer` the view has a back renderer as well, drawn first.
*/
class qorRXPipesTestScene
{
public:
  explicit qorRXPipesTestScene(bool backRenderer = false)
  {
    View = qorViewsTestView::New();
    View->Register(nullptr);
    if (backRenderer)
    {
      Back = vtkSmartPointer<vtkRenderer>::New();
      Back->SetLayer(0);
      Front->SetLayer(1);
      Front->SetActiveCamera(Back->GetActiveCamera());
    }
    Window = qorMakeOffScreenWindow(Front);
    if (Back)
    {
      Window->SetNumberOfLayers(2);
      Window->AddRenderer(Back);
      Back->SetBackground(0, 0, 0);
    }
    Sg = std::make_unique<qorSceneGraph>(View, Front, Back);
    View->Sg = Sg.get();
    qorServiceClient::SetDefaultLogicManager(&Logic);
    Root = qorVMERoot::New();
    Root->Register(nullptr);
    Sg->VmeAdd(Root);
  }
  ~qorRXPipesTestScene()
  {
    Sg->VmeRemove(Root);
    View->Sg = nullptr;
    Sg.reset();
    Root->CleanTree();
    Root->UnRegister(nullptr);
    View->UnRegister(nullptr);
    qorServiceClient::SetDefaultLogicManager(nullptr);
  }

  /** Puts the node under the root and into the scene graph. */
  void Add(qorVME *node)
  {
    EXPECT_EQ(Root->AddChild(node), QOR_OK);
    Sg->VmeAdd(node);
  }

  /** A pipe of class T made for the node as a view makes it: `prepare` runs before `Create`. */
  template<class T, class Prepare>
  T *MakePipe(qorVME *node, Prepare prepare)
  {
    T *pipe = T::New();
    pipe->SetView(View);
    prepare(pipe);
    pipe->Create(Sg->Vme2Node(node));
    return pipe;
  }
  template<class T>
  T *MakePipe(qorVME *node)
  {
    return MakePipe<T>(node, [](T *) {});
  }

  /** Hides the node: its scene node lets the pipe go. */
  void DeletePipe(qorVME *node) { Sg->Vme2Node(node)->DeletePipe(); }

  /** Looks at `focus` from `position`, with `viewUp`, the whole scene in view. */
  void LookAt(const double position[3], const double focus[3], const double viewUp[3])
  {
    vtkCamera *camera = Front->GetActiveCamera();
    camera->SetPosition(position[0], position[1], position[2]);
    camera->SetFocalPoint(focus[0], focus[1], focus[2]);
    camera->SetViewUp(viewUp[0], viewUp[1], viewUp[2]);
    camera->ParallelProjectionOn();
    Front->ResetCamera();
    if (Back)
    {
      Back->ResetCamera();
    }
  }

  /** One frame of the window. */
  vtkSmartPointer<vtkImageData> Capture()
  {
    return qorCaptureRendering(Window, [this]() { Window->Render(); });
  }

  qorTestLogic Logic;
  vtkNew<vtkRenderer> Front;
  vtkSmartPointer<vtkRenderer> Back;
  vtkSmartPointer<vtkRenderWindow> Window;
  qorViewsTestView *View = nullptr;
  std::unique_ptr<qorSceneGraph> Sg;
  qorVMERoot *Root = nullptr;
};

#endif
