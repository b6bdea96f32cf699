/*
 * Tests a visual pipe that marks which cells of a node touch the surfaces chosen for it, on the
 * node and on each chosen surface, drawing contacts red and the rest green. The fixture puts four
 * balls of radius 5 along x into a view's scene. Its recorder listener answers choose requests
 * with the fixture's Answer, provided the request's accept function takes it. Tests add surfaces
 * directly or through button events and move balls so they overlap or part. They then count the
 * CONTACT cell scalars with Contacts and check which props stay in the view and which nodes the
 * pipe still observes.
 */
#include "qorVisualPipeCollisionDetection.h"

#include "qorEvent.h"
#include "qorEventRecorder.h"
#include "qorGUITestHelpers.h"
#include "qorIds.h"
#include "qorObjectFactory.h"
#include "qorRXPipesTestScene.h"
#include "qorString.h"
#include "qorVMESurface.h"
#include "qorVisualPipesInitialize.h"
#include "vtkQORAssembly.h"

#include <gtest/gtest.h>
#include <vtkActor.h>
#include <vtkCellData.h>
#include <vtkDataArray.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProp3DCollection.h>
#include <vtkPropCollection.h>
#include <vtkScalarsToColors.h>
#include <vtkSphereSource.h>

namespace
{
/**
  A ball "node" of radius 5 at the origin and balls "b", "c", "d" at x = 8, 100 and 200, in a
  view's scene; a listener answers node requests with `Answer`.
*/
struct qorCollisionTestScene
{
  qorCollisionTestScene()
  {
    // Radius 5 means two balls overlap when their centres are under 10 apart. Node and B (8 apart)
    // overlap; C and D, at 100 and 200, touch nothing until moved.
    Node = AddBall("node", 0);
    B = AddBall("b", 8);
    C = AddBall("c", 100);
    D = AddBall("d", 200);
    // Plays the view's chooser. On VME_CHOOSE the event gets Answer only when Answer is set and
    // the event's own accept function returns true; otherwise it gets null, as for a cancelled
    // choice.
    Listener.Action = [this](qorEventBase *event)
    {
      auto *e = qorEvent::SafeDownCast(event);
      if (e && e->GetId() == VME_CHOOSE)
      {
        e->SetVme(Answer && e->GetAcceptFunction()(Answer) ? Answer : nullptr);
      }
    };
  }

  qorVMESurface *AddBall(const char *name, double x)
  {
    vtkNew<vtkSphereSource> ball;
    ball->SetRadius(5);
    ball->SetThetaResolution(16);
    ball->SetPhiResolution(16);
    ball->Update();
    qorVMESurface *surface = qorVMESurface::New();
    surface->SetName(name);
    // A return of 0 is expected from SetData; as an EXPECT, a failure is reported but the fixture
    // carries on building.
    EXPECT_EQ(surface->SetData(ball->GetOutput(), 0), 0);
    Scene.Add(surface);
    // The first three pose values place the ball at x along the x axis; the test on C's bounds
    // later relies on this: 100 - 5 = 95.
    surface->SetPose(x, 0, 0, 0, 0, 0, 0);
    return surface;
  }

  qorVisualPipeCollisionDetection *MakePipe()
  {
    // The listener is attached right after the pipe is made, so button presses in the tests reach
    // the fixture's recorder.
    auto *pipe = Scene.MakePipe<qorVisualPipeCollisionDetection>(Node);
    pipe->SetListener(&Listener);
    return pipe;
  }

  /** How many cells of what the mapper draws are marked as contacts. */
  static int Contacts(vtkPolyDataMapper *mapper)
  {
    // Contacts are read from the active cell scalars of whatever the mapper draws; -1 separates
    // "no CONTACT array yet" from "array present, nothing marked".
    vtkDataArray *contact = mapper->GetInput()->GetCellData()->GetScalars();
    if (!contact)
    {
      return -1;
    }
    EXPECT_STREQ(contact->GetName(), "CONTACT");
    int marked = 0;
    for (vtkIdType i = 0; i < contact->GetNumberOfTuples(); ++i)
    {
      // Only a value of exactly 1 counts as a contact; untouched cells hold 0.
      marked += contact->GetTuple1(i) == 1 ? 1 : 0;
    }
    return marked;
  }
  static int Contacts(vtkActor *actor)
  {
    return Contacts(vtkPolyDataMapper::SafeDownCast(actor->GetMapper()));
  }

  // Members are built in declaration order, so Frame exists before the scene and outlives it on
  // destruction.
  qorTestFrame Frame;
  qorRXPipesTestScene Scene;
  qorEventRecorder Listener;
  // Null makes the listener answer every choose request as cancelled.
  qorVME *Answer = nullptr;
  qorVMESurface *Node = nullptr;
  qorVMESurface *B = nullptr;
  qorVMESurface *C = nullptr;
  qorVMESurface *D = nullptr;
};
} // namespace

TEST(qorVisualPipeCollisionDetectionTest, ContactsAreRedAndTheRestGreenOnBothSurfaces)
{
  qorCollisionTestScene scene;
  qorVisualPipeCollisionDetection *pipe = scene.MakePipe();
  vtkPolyDataMapper *mapper = pipe->GetMapper();
  // With no surface chosen the node is drawn from cell scalars, yet the mapper has none, so
  // Contacts gives -1. The lookup table maps 0 to green and 1 to red.
  EXPECT_EQ(mapper->GetScalarMode(), VTK_SCALAR_MODE_USE_CELL_DATA);
  double colour[3];
  mapper->GetLookupTable()->GetColor(0, colour);
  EXPECT_EQ(std::vector<double>(colour, colour + 3), (std::vector<double>{ 0, 1, 0 }));
  mapper->GetLookupTable()->GetColor(1, colour);
  EXPECT_EQ(std::vector<double>(colour, colour + 3), (std::vector<double>{ 1, 0, 0 }));
  EXPECT_EQ(qorCollisionTestScene::Contacts(mapper), -1);

  pipe->AddSurface(scene.B);
  pipe->AddSurface(scene.C);
  // B added a second time leaves two surfaces, so a repeated surface is ignored.
  pipe->AddSurface(scene.B);
  ASSERT_EQ(pipe->GetNumberOfSurfaces(), 2);
  // The node and B overlap only in part, so some but not all of the node's cells are marked.
  const int touching = qorCollisionTestScene::Contacts(mapper);
  EXPECT_GT(touching, 0);
  EXPECT_LT(touching, mapper->GetInput()->GetNumberOfCells());
  // Contact actors follow the order surfaces were added: 0 is B, which touches, and 1 is C, which
  // is 100 away.
  EXPECT_GT(qorCollisionTestScene::Contacts(pipe->GetContactActor(0)), 0);
  EXPECT_EQ(qorCollisionTestScene::Contacts(pipe->GetContactActor(1)), 0);
  // The chosen surfaces are drawn where they are in the world.
  double bounds[6];
  pipe->GetContactActor(1)->GetMapper()->GetInput()->GetBounds(bounds);
  EXPECT_NEAR(bounds[0], 95, 0.1);
  // The node's own data is left as it was.
  EXPECT_EQ(scene.Node->GetOutput()->GetVTKData()->GetCellData()->GetArray("CONTACT"), nullptr);

  // A node touching two surfaces shows both contacts.
  scene.C->SetPose(-8, 0, 0, 0, 0, 0, 0);
  // C at x -8 overlaps the node's other side, so the node now marks cells for both B and C, more
  // than B alone gave.
  EXPECT_GT(qorCollisionTestScene::Contacts(mapper), touching);

  vtkQORAssembly *front = scene.Scene.Sg->Vme2Node(scene.Node)->GetAssemblyFront();
  EXPECT_TRUE(front->GetParts()->IsItemPresent(pipe->GetActor()));
  EXPECT_TRUE(scene.Scene.Front->GetViewProps()->IsItemPresent(pipe->GetContactActor(0)));
  const int props = scene.Scene.Front->GetViewProps()->GetNumberOfItems();
  // Deleting the pipe empties the node's assembly and takes the two contact actors out of the
  // view, hence props - 2.
  scene.Scene.DeletePipe(scene.Node);
  EXPECT_EQ(front->GetParts()->GetNumberOfItems(), 0);
  EXPECT_EQ(scene.Scene.Front->GetViewProps()->GetNumberOfItems(), props - 2);
}

TEST(qorVisualPipeCollisionDetectionTest, AnyPoseChangeRecomputesEveryChosenSurface)
{
  qorCollisionTestScene scene;
  qorVisualPipeCollisionDetection *pipe = scene.MakePipe();
  pipe->AddSurface(scene.B);
  pipe->AddSurface(scene.C);
  EXPECT_EQ(qorCollisionTestScene::Contacts(pipe->GetContactActor(1)), 0);

  // Moving the later surface into the node also keeps the earlier one's contacts.
  scene.C->SetPose(-8, 0, 0, 0, 0, 0, 0);
  EXPECT_GT(qorCollisionTestScene::Contacts(pipe->GetContactActor(0)), 0);
  EXPECT_GT(qorCollisionTestScene::Contacts(pipe->GetContactActor(1)), 0);

  // Moving the node away clears every contact.
  scene.Node->SetPose(0, 50, 0, 0, 0, 0, 0);
  EXPECT_EQ(qorCollisionTestScene::Contacts(pipe->GetMapper()), 0);
  EXPECT_EQ(qorCollisionTestScene::Contacts(pipe->GetContactActor(0)), 0);
  EXPECT_EQ(qorCollisionTestScene::Contacts(pipe->GetContactActor(1)), 0);

  // A pose event in which nothing moved changes nothing.
  const int renders = scene.Scene.Logic.CameraUpdates;
  // CameraUpdates counts render requests; a VME_ABSMATRIX_UPDATE with no actual movement must not
  // add one.
  qorEventBase still(scene.Node, VME_ABSMATRIX_UPDATE);
  pipe->OnEvent(&still);
  EXPECT_EQ(scene.Scene.Logic.CameraUpdates, renders);
}

TEST(qorVisualPipeCollisionDetectionTest, SelectSurfaceLeavesOnlyTheNewChoice)
{
  qorCollisionTestScene scene;
  qorVisualPipeCollisionDetection *pipe = scene.MakePipe();
  pipe->AddSurface(scene.B);
  pipe->AddSurface(scene.C);
  pipe->AddSurface(scene.D);
  const int props = scene.Scene.Front->GetViewProps()->GetNumberOfItems();
  // Choosing C alone drops B and D: their two contact actors leave the view, the pipe stops
  // observing them, and C is far off, so the node shows no contacts.
  pipe->SelectSurface(scene.C);
  ASSERT_EQ(pipe->GetNumberOfSurfaces(), 1);
  EXPECT_EQ(pipe->GetSurface(0), scene.C);
  EXPECT_EQ(scene.Scene.Front->GetViewProps()->GetNumberOfItems(), props - 2);
  EXPECT_TRUE(scene.Scene.Front->GetViewProps()->IsItemPresent(pipe->GetContactActor(0)));
  EXPECT_FALSE(scene.B->IsObserver(pipe));
  EXPECT_FALSE(scene.D->IsObserver(pipe));
  EXPECT_TRUE(scene.C->IsObserver(pipe));
  EXPECT_EQ(qorCollisionTestScene::Contacts(pipe->GetMapper()), 0);

  const int renders = scene.Scene.Logic.CameraUpdates;
  // B touched the node before, but the pipe no longer observes it, so moving it triggers neither a
  // render nor a contact.
  scene.B->SetPose(1, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(scene.Scene.Logic.CameraUpdates, renders);
  EXPECT_EQ(qorCollisionTestScene::Contacts(pipe->GetMapper()), 0);
}

TEST(qorVisualPipeCollisionDetectionTest, AChosenSurfaceLeavingTheTreeIsDropped)
{
  qorCollisionTestScene scene;
  qorVisualPipeCollisionDetection *pipe = scene.MakePipe();
  pipe->AddSurface(scene.B);
  pipe->AddSurface(scene.C);
  vtkActor *contactOfB = pipe->GetContactActor(0);
  EXPECT_GT(qorCollisionTestScene::Contacts(pipe->GetMapper()), 0);

  // Both calls take B out the way the view and the tree would. The pipe drops B, removes its
  // contact actor and recomputes against C alone, which is far away.
  scene.Scene.Sg->VmeRemove(scene.B);
  scene.Scene.Root->RemoveChild(scene.B);
  ASSERT_EQ(pipe->GetNumberOfSurfaces(), 1);
  EXPECT_EQ(pipe->GetSurface(0), scene.C);
  EXPECT_FALSE(scene.Scene.Front->GetViewProps()->IsItemPresent(contactOfB));
  EXPECT_EQ(qorCollisionTestScene::Contacts(pipe->GetMapper()), 0);
  // Moving the node afterwards still finds nothing, so B is gone from the computation and not
  // merely hidden.
  scene.Node->SetPose(0, 1, 0, 0, 0, 0, 0);
  EXPECT_EQ(qorCollisionTestScene::Contacts(pipe->GetMapper()), 0);
}

TEST(qorVisualPipeCollisionDetectionTest, TheButtonsAskTheListenerForASurface)
{
  qorCollisionTestScene scene;
  qorVisualPipeCollisionDetection *pipe = scene.MakePipe();
  pipe->CreateGui();
  const auto press = [pipe](int id)
  {
    qorEvent event(pipe, id);
    pipe->OnEvent(&event);
  };
  scene.Answer = scene.B;
  // Each add button sends one VME_CHOOSE request titled "Choose Surface" and adds whatever the
  // listener returns.
  press(qorVisualPipeCollisionDetection::ID_ADD_SURFACE);
  scene.Answer = scene.C;
  press(qorVisualPipeCollisionDetection::ID_ADD_SURFACE);
  EXPECT_EQ(pipe->GetNumberOfSurfaces(), 2);
  ASSERT_EQ(scene.Listener.Count(VME_CHOOSE), 2);
  EXPECT_EQ(scene.Listener.Events[0].Text, "Choose Surface");

  // Cancelled, or a node that is no surface: nothing changes.
  scene.Answer = nullptr;
  press(qorVisualPipeCollisionDetection::ID_SELECT_SURFACE);
  scene.Answer = scene.Scene.Root;
  press(qorVisualPipeCollisionDetection::ID_SELECT_SURFACE);
  EXPECT_EQ(pipe->GetNumberOfSurfaces(), 2);
  scene.Answer = scene.D;
  press(qorVisualPipeCollisionDetection::ID_SELECT_SURFACE);
  ASSERT_EQ(pipe->GetNumberOfSurfaces(), 1);
  EXPECT_EQ(pipe->GetSurface(0), scene.D);

  EXPECT_TRUE(qorVisualPipeCollisionDetection::SurfaceAccept(scene.B));
  EXPECT_FALSE(qorVisualPipeCollisionDetection::SurfaceAccept(scene.Scene.Root));
  // An id the pipe does not handle is passed on to its listener.
  press(13300);
  EXPECT_EQ(scene.Listener.Ids().back(), 13300);
}

TEST(qorVisualPipeCollisionDetectionTest, ViewsMakeItByName)
{
  // Registers the pipes with the factory, so the pipe can be made from its class name as a view
  // would.
  qorVisualPipesInitialize();
  qorObject *made = qorObjectFactory::CreateInstance("qorVisualPipeCollisionDetection");
  ASSERT_NE(qorVisualPipeCollisionDetection::SafeDownCast(made), nullptr);
  made->Delete();
}
