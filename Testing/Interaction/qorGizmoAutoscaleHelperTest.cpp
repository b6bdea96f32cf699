/*
 * Tests the gizmo autoscale helper, a transform whose matrix is a uniform scale taken from the
 * bound renderer's active camera and window size. The standalone tests call GetMatrix directly and
 * count its MATRIX_UPDATED events to see when it recomputes. The fixture tests bind the helper to
 * a gizmo node, a prop and a renderer. They then raise renderer events and check whether the prop
 * gets a user matrix and what scale it holds.
 */
#include "qorGizmoAutoscaleHelper.h"

#include "qorGizmoInterface.h"
#include "qorIds.h"
#include "qorInteractionTestHelpers.h"
#include "qorMatrix.h"
#include "qorRenderTestHelpers.h"
#include "qorSmartPointer.h"
#include "qorTransform.h"
#include "qorVMEGeneric.h"
#include "qorVMEGizmo.h"
#include "qorVMERoot.h"
#include "qorVMESurface.h"

#include <gtest/gtest.h>
#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkCommand.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPlaneSource.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <cmath>

namespace
{
/** A renderer in a window of the given size (never shown) whose camera the test sets. */
struct qorAutoscaleTestView
{
  qorAutoscaleTestView(int width, int height)
  {
    // Off-screen rendering lets the tests size and render the window without opening one on
    // screen.
    Window->SetOffScreenRendering(1);
    Window->SetSize(width, height);
    Window->AddRenderer(Renderer);
  }
  vtkCamera *Camera() { return Renderer->GetActiveCamera(); }

  vtkNew<vtkRenderer> Renderer;
  vtkNew<vtkRenderWindow> Window;
};

/**
  A gizmo on a 3 x 4 plane (diagonal 5) under a root, its gizmo node and a helper bound to a
  100 x 100 view with parallel scale 10 (scale 11), driving the prop.
*/
class qorGizmoAutoscaleHelperTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Later nodes hang under the root, so it must initialise first; a fatal failure in SetUp makes
    // gtest skip the test body.
    ASSERT_EQ(Root->Initialize(), QOR_OK);
    vtkNew<vtkPlaneSource> plane;
    // Corners (1,1), (4,1) and (1,5) give a 3 by 4 plane with bounds x 1..4, y 1..5, z 0, whose
    // diagonal is sqrt(9 + 16) = 5.
    plane->SetOrigin(1, 1, 0);
    plane->SetPoint1(4, 1, 0);
    plane->SetPoint2(1, 5, 0);
    // Update runs the source so the surface receives points, not an empty output.
    plane->Update();
    Surface = qorVMESurface::New();
    ASSERT_EQ(Root->AddChild(Surface), QOR_OK);
    ASSERT_EQ(Surface->SetData(plane->GetOutput(), 0), QOR_OK);
    // The chain the helper reads: the surface is the gizmo's input, the gizmo sits on the node,
    // and the helper is given the node.
    Gizmo.SetInput(Surface);
    GizmoNode->SetGizmo(&Gizmo);
    // Parallel scale 10 in the square 100 by 100 view is what yields the helper scale 11 that the
    // tests expect.
    View.Camera()->ParallelProjectionOn();
    View.Camera()->SetParallelScale(10);
    Helper->SetRenderer(View.Renderer);
    Helper->SetActor(Actor);
    Helper->SetVME(GizmoNode);
  }
  void TearDown() override { Root->CleanTree(); }

  /** The uniform scale of the prop's user matrix; 0 without one. */
  double ActorScale()
  {
    vtkMatrix4x4 *user = Actor->GetUserMatrix();
    // Element (1,1) is the y diagonal; the tests only expect uniform scales, so one element stands
    // for all three, and 0 marks a prop without a matrix.
    return user ? user->GetElement(1, 1) : 0;
  }

  // Members are destroyed in reverse declaration order, so Helper goes first while the renderer
  // and actor it refers to still exist.
  qorSmartPointer<qorVMERoot> Root = qorVMERoot::New();
  qorVMESurface *Surface = nullptr;
  qorGizmoInterface Gizmo;
  qorSmartPointer<qorVMEGizmo> GizmoNode = qorVMEGizmo::New();
  qorAutoscaleTestView View{ 100, 100 };
  vtkNew<vtkActor> Actor;
  qorSmartPointer<qorGizmoAutoscaleHelper> Helper = qorGizmoAutoscaleHelper::New();
};
} // namespace

TEST(qorGizmoAutoscaleHelper, ScaleKeepsTheReferenceBoxAtTheViewHeight)
{
  // Expected perspective scale for a 30 degree view angle at distance 100: 0.95 times tan(15
  // degrees) times 100, about 25.45; the parallel scale plays no part in it.
  const double perspective = 0.95 * std::tan(15 * 3.1415 / 180) * 100;
  // The 400 by 200 parallel view expects 5.5, half the square view's 11 at the same parallel scale
  // 10.
  const struct
  {
    int Width, Height;
    bool Parallel;
    double Expected;
  } cases[] = {
    { 100, 100, true, 11 },
    { 400, 200, true, 5.5 },
    { 300, 300, false, perspective },
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.Width << "x" << c.Height << " parallel " << c.Parallel);
    // Each case gets its own view and helper, so no camera or cached matrix carries over between
    // cases.
    qorAutoscaleTestView view(c.Width, c.Height);
    view.Camera()->SetParallelProjection(c.Parallel);
    view.Camera()->SetParallelScale(10);
    view.Camera()->SetViewAngle(30);
    view.Camera()->SetFocalPoint(0, 0, 0);
    view.Camera()->SetPosition(0, 0, 100);
    qorSmartPointer<qorGizmoAutoscaleHelper> helper = qorGizmoAutoscaleHelper::New();
    helper->SetRenderer(view.Renderer);
    const double *m = helper->GetMatrix()->GetElements();
    for (int i = 0; i < 16; ++i)
    {
      // In the row-major 4 by 4 array, indices 0, 5 and 10 are the scale diagonal and 15 is the
      // homogeneous 1, so the square case expects diag(11, 11, 11, 1) with zero translation.
      const double expected = i == 15 ? 1 : i % 5 == 0 ? c.Expected : 0;
      EXPECT_NEAR(m[i], expected, 1e-9) << "element " << i;
    }
  }
}

TEST(qorGizmoAutoscaleHelper, InvalidBoxOrScalingOffLeavesIdentity)
{
  qorAutoscaleTestView view(100, 100);
  view.Camera()->ParallelProjectionOn();
  view.Camera()->SetParallelScale(10);
  qorSmartPointer<qorGizmoAutoscaleHelper> off = qorGizmoAutoscaleHelper::New();
  off->SetAutoscale(false);
  off->SetRenderer(view.Renderer);
  // Resetting the reference box leaves it invalid before the renderer is bound.
  qorSmartPointer<qorGizmoAutoscaleHelper> empty = qorGizmoAutoscaleHelper::New();
  empty->GetReferenceBox().Reset();
  empty->SetRenderer(view.Renderer);
  // Without a renderer there is no camera to scale by.
  qorSmartPointer<qorGizmoAutoscaleHelper> unbound = qorGizmoAutoscaleHelper::New();
  for (qorGizmoAutoscaleHelper *helper : { off.Get(), empty.Get(), unbound.Get() })
  {
    const double *m = helper->GetMatrix()->GetElements();
    for (int i = 0; i < 16; ++i)
    {
      // i % 5 == 0 picks 0, 5, 10 and 15, the whole identity diagonal; exact equality holds
      // because no scale is computed.
      EXPECT_EQ(m[i], i % 5 == 0 ? 1 : 0);
    }
  }
}

TEST(qorGizmoAutoscaleHelper, ZoomAndNewCameraRescaleOnTheNextUpdate)
{
  qorAutoscaleTestView view(100, 100);
  view.Camera()->ParallelProjectionOn();
  view.Camera()->SetParallelScale(10);
  qorSmartPointer<qorGizmoAutoscaleHelper> helper = qorGizmoAutoscaleHelper::New();
  helper->SetRenderer(view.Renderer);
  qorInteractionRecorder recorder;
  helper->AddObserver(&recorder);
  EXPECT_NEAR(helper->GetMatrix()->GetElements()[0], 11, 1e-9);
  // A second GetMatrix with nothing changed must not recompute, so the count stays at 1.
  helper->GetMatrix();
  ASSERT_EQ(recorder.Count(MATRIX_UPDATED), 1);
  EXPECT_EQ(recorder.Events()[0].Sender, helper.Get());

  // Doubling the parallel scale doubles the result, 10 to 20 giving 11 to 22, seen on the next
  // GetMatrix.
  view.Camera()->SetParallelScale(20);
  EXPECT_NEAR(helper->GetMatrix()->GetElements()[0], 22, 1e-9);
  EXPECT_EQ(recorder.Count(MATRIX_UPDATED), 2);

  vtkNew<vtkCamera> other;
  other->ParallelProjectionOn();
  other->SetParallelScale(5);
  // A new active camera is picked up too: parallel scale 5 gives 5.5.
  view.Renderer->SetActiveCamera(other);
  EXPECT_NEAR(helper->GetMatrix()->GetElements()[0], 5.5, 1e-9);
  // Nothing changed since: no recomputation.
  helper->GetMatrix();
  EXPECT_EQ(recorder.Count(MATRIX_UPDATED), 3);
}

TEST(qorGizmoAutoscaleHelper, CameraResetRescalesAtOnce)
{
  qorAutoscaleTestView view(100, 100);
  qorSmartPointer<qorGizmoAutoscaleHelper> helper = qorGizmoAutoscaleHelper::New();
  // Bound before the renderer has a camera: nothing to scale by yet.
  helper->SetRenderer(view.Renderer);
  // The renderer has no camera yet, so element 0 stays 1; the View.Camera() call below creates
  // one, and the next GetMatrix scales by it.
  EXPECT_EQ(helper->GetMatrix()->GetElements()[0], 1);
  view.Camera()->ParallelProjectionOn();
  view.Camera()->SetParallelScale(10);
  EXPECT_NEAR(helper->GetMatrix()->GetElements()[0], 11, 1e-9);

  view.Camera()->SetParallelScale(20);
  // Only the reset event runs between the zoom and the check, so the 22 read through
  // InternalTransformPoint must come from that event.
  view.Renderer->InvokeEvent(vtkCommand::ResetCameraEvent);
  // Transforming does not update: the reset itself rescaled.
  const double x[3] = { 1, 0, 0 };
  double y[3];
  // The point (1, 0, 0) is scaled to (22, 0, 0).
  helper->InternalTransformPoint(x, y);
  EXPECT_NEAR(y[0], 22, 1e-9);
}

TEST_F(qorGizmoAutoscaleHelperTest, ReadsTheInputBoundsAndLeavesItsTraverseFlag)
{
  // These are the SetUp plane's bounds: x 1..4, y 1..5, z 0..0.
  const double expected[6] = { 1, 4, 1, 5, 0, 0 };
  for (int i = 0; i < 6; ++i)
  {
    EXPECT_EQ(Helper->GetInputBounds()[i], expected[i]);
  }
  EXPECT_TRUE(Surface->GetVisibleToTraverse());

  // A second helper must read the same bounds while the surface is hidden from traversal, and must
  // leave the flag off.
  Surface->VisibleToTraverseOff();
  qorSmartPointer<qorGizmoAutoscaleHelper> hidden = qorGizmoAutoscaleHelper::New();
  hidden->SetVME(GizmoNode);
  EXPECT_FALSE(Surface->GetVisibleToTraverse());
  for (int i = 0; i < 6; ++i)
  {
    EXPECT_EQ(hidden->GetInputBounds()[i], expected[i]);
  }
}

TEST_F(qorGizmoAutoscaleHelperTest, RenderStartOfTheBoundRendererScalesTheProp)
{
  vtkNew<vtkRenderer> other;
  // A start event from a renderer the helper is not bound to leaves the prop alone.
  other->InvokeEvent(vtkCommand::StartEvent);
  EXPECT_EQ(Actor->GetUserMatrix(), nullptr);

  // End and clipping-range events of the bound renderer do not scale the prop either; only its
  // start event does.
  View.Renderer->InvokeEvent(vtkCommand::EndEvent);
  View.Renderer->InvokeEvent(vtkCommand::ResetCameraClippingRangeEvent);
  EXPECT_EQ(Actor->GetUserMatrix(), nullptr);

  // Scale 11 times the gizmo's 0.2 times 5 over the diagonal 5.
  View.Renderer->InvokeEvent(vtkCommand::StartEvent);
  EXPECT_NEAR(ActorScale(), 11 * 0.2 * 5 / 5, 1e-9);
  // With factor 0.4 and parallel scale 20 the expected scale is 22 * 0.4 = 8.8.
  Gizmo.SetAutoscaleFactor(0.4);
  View.Camera()->SetParallelScale(20);
  View.Renderer->InvokeEvent(vtkCommand::StartEvent);
  EXPECT_NEAR(ActorScale(), 22 * 0.4 * 5 / 5, 1e-9);
}

TEST_F(qorGizmoAutoscaleHelperTest, PropKeepsItsMatrixWithoutGizmoOrBounds)
{
  // Without a gizmo on the node, a render start gives the prop no matrix.
  GizmoNode->SetGizmo(nullptr);
  View.Renderer->InvokeEvent(vtkCommand::StartEvent);
  EXPECT_EQ(Actor->GetUserMatrix(), nullptr);

  // A gizmo on a node without data: no diagonal to divide by.
  qorSmartPointer<qorVMEGeneric> empty = qorVMEGeneric::New();
  qorGizmoInterface bare;
  bare.SetInput(empty);
  GizmoNode->SetGizmo(&bare);
  // The node is bound again after its gizmo changed; its input has no data, so the prop still gets
  // no matrix.
  Helper->SetVME(GizmoNode);
  View.Renderer->InvokeEvent(vtkCommand::StartEvent);
  EXPECT_EQ(Actor->GetUserMatrix(), nullptr);
}

TEST_F(qorGizmoAutoscaleHelperTest, UnbindingStopsListeningToTheRenderer)
{
  // Unbinding clears the renderer, and later start events from it must not scale the prop.
  Helper->SetRenderer(nullptr);
  EXPECT_EQ(Helper->GetRenderer(), nullptr);
  View.Renderer->InvokeEvent(vtkCommand::StartEvent);
  EXPECT_EQ(Actor->GetUserMatrix(), nullptr);

  Helper->SetRenderer(View.Renderer);
  // Dropping the only reference destroys the helper while it is bound to the renderer.
  Helper = nullptr;
  // The destroyed helper no longer observes the renderer.
  View.Renderer->InvokeEvent(vtkCommand::StartEvent);
  EXPECT_EQ(Actor->GetUserMatrix(), nullptr);
}

TEST_F(qorGizmoAutoscaleHelperTest, DeepCopyTakesTheRendererOfAnotherHelperOnly)
{
  qorSmartPointer<qorGizmoAutoscaleHelper> copy = qorGizmoAutoscaleHelper::New();
  // DeepCopy from another helper returns 1 and takes over its renderer.
  EXPECT_EQ(copy->DeepCopy(Helper), 1);
  EXPECT_EQ(copy->GetRenderer(), View.Renderer.Get());
  qorSmartPointer<qorTransform> plain = qorTransform::New();
  // From a plain transform it returns 2 and keeps the renderer it already had.
  EXPECT_EQ(copy->DeepCopy(plain), 2);
  EXPECT_EQ(copy->GetRenderer(), View.Renderer.Get());
}

TEST_F(qorGizmoAutoscaleHelperTest, RenderingScalesTheProp)
{
  vtkNew<vtkPlaneSource> geometry;
  vtkNew<vtkPolyDataMapper> mapper;
  mapper->SetInputConnection(geometry->GetOutputPort());
  Actor->SetMapper(mapper);
  View.Renderer->AddActor(Actor);
  // A real render fires the renderer's start event, so the prop gets 11 * 0.2 = 2.2, the diagonal
  // 5 cancelling as before.
  View.Window->Render();
  EXPECT_NEAR(ActorScale(), 11 * 0.2, 1e-9);
}
