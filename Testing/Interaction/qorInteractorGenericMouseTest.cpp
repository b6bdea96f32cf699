/*
 * Tests for qorInteractorGenericMouse that drive the behaviour directly through TranslateDrag,
 * RotateDrag and the button calls, with no device input in between except in the surface test. The
 * fixture places a generic node at x = 9 under a root and points the behaviour at that node and at
 * a listener. The listener records every DRAG_TRANSFORM event as a step, and records the ids of
 * any other interaction events. When a test sets Listener.Apply, mode-1 steps are also multiplied
 * into that node's world pose, so drags actually move the node; otherwise drags are only recorded.
 */
#include "qorInteractorGenericMouse.h"

#include "qorDeviceButtonsPadMouse.h"
#include "qorEvent.h"
#include "qorEventInteraction.h"
#include "qorInteractionIds.h"
#include "qorInteractionTestView.h"
#include "qorInteractorConstraint.h"
#include "qorMatrix.h"
#include "qorRefSys.h"
#include "qorSmartPointer.h"
#include "qorTestRecorders.h"
#include "qorTransform.h"
#include "qorVMEGeneric.h"
#include "qorVMEOutput.h"
#include "qorVMERoot.h"
#include "qorVMESurface.h"

#include <gtest/gtest.h>
#include <vtkActor.h>
#include <vtkDoubleArray.h>
#include <vtkNew.h>
#include <vtkPlaneSource.h>
#include <vtkPolyData.h>
#include <vtkRenderer.h>

#include <array>
#include <cmath>
#include <vector>

namespace
{
/** Keeps every drag step and, when asked, applies it to a node's world pose. */
class qorGenericMouseTestListener : public qorObserver
{
public:
  // One DRAG_TRANSFORM event. Mode comes from the event argument: the tests see 0 at button down
  // and 2 at button up, and only mode 1 is applied to Apply.
  struct Step
  {
    int Mode;
    double Value;
    std::array<double, 16> Matrix;
    bool HasPivot;
    // Filled only when HasPivot is true; otherwise it keeps the zeros from the value-initialised
    // step.
    double Pivot[3];
  };

  void OnEvent(qorEventBase *event) override
  {
    auto *e = qorEvent::SafeDownCast(event);
    // Anything that is not a drag step is not stored as a step; only qorEventInteraction ids are
    // kept from the rest, so any other notifications are dropped.
    if (!e || e->GetId() != DRAG_TRANSFORM)
    {
      if (dynamic_cast<qorEventInteraction *>(event))
      {
        InteractionIds.push_back(event->GetId());
      }
      return;
    }
    // Value-initialised, so Pivot reads as zero when the event carries no pivot matrix.
    Step step{};
    step.Mode = static_cast<int>(e->GetArg());
    step.Value = e->GetDouble();
    std::copy(
      e->GetMatrix()->GetElements(), e->GetMatrix()->GetElements() + 16, step.Matrix.begin());
    // The pivot arrives as a matrix in the event's object slot, and only its position part is
    // kept.
    auto *pivot = qorMatrix::SafeDownCast(e->GetQorObject());
    step.HasPivot = pivot != nullptr;
    if (pivot)
    {
      qorTransform::GetPosition(*pivot, step.Pivot);
    }
    Steps.push_back(step);
    // The step is premultiplied onto the absolute pose, so it acts in the world frame. For
    // example, a step translating by +1 takes a node at x = 9 to x = 10.
    if (Apply && step.Mode == 1)
    {
      qorMatrix pose(*Apply->GetOutput()->GetAbsMatrix());
      // The product is written into the copy's own elements, so Modified marks that direct change
      // before the pose goes back to the node.
      qorMatrix::Multiply4x4(e->GetMatrix()->GetElements(), pose.GetElements(), pose.GetElements());
      pose.Modified();
      Apply->SetAbsMatrix(pose);
    }
  }

  // Every drag step, in arrival order.
  std::vector<Step> Steps;
  // Ids of non-drag interaction events, in arrival order.
  std::vector<int> InteractionIds;
  // Null means steps are recorded but not applied.
  qorVME *Apply = nullptr;
};

// Compares exactly against the identity: the diagonal of a row-major 4x4 is at indices 0, 5, 10
// and 15, which are the i % 5 == 0 cases. Any rounding error makes this return false.
bool qorGenericMouseTestIsIdentity(const std::array<double, 16> &m)
{
  for (int i = 0; i < 16; ++i)
  {
    if (m[i] != (i % 5 == 0 ? 1.0 : 0.0))
    {
      return false;
    }
  }
  return true;
}

/** A node at (9, 0, 0) under a root and a behaviour on it that reports to the listener. */
class qorInteractorGenericMouseTest : public ::testing::Test
{
protected:
  // The root must be initialised before children are added to it. The node gets a pure translation
  // to x = 9, which is the start value the bounds test traces from.
  void SetUp() override
  {
    Root = qorVMERoot::New();
    ASSERT_EQ(Root->Initialize(), QOR_OK);
    Node = qorVMEGeneric::New();
    ASSERT_EQ(Root->AddChild(Node), QOR_OK);
    Node->SetPose(9, 0, 0, 0, 0, 0, 0);
    Behavior->SetVME(Node);
    Behavior->SetListener(&Listener);
  }
  // Releases the tree built in SetUp, including Node, which the fixture holds only as a raw
  // pointer.
  void TearDown() override { Root->CleanTree(); }

  // Element 3 of the row-major world matrix is the x translation.
  double NodeX() { return Node->GetOutput()->GetAbsMatrix()->GetElements()[3]; }
  // Each call is one incremental motion of (dx, dy). The behaviour keeps its overshoot and snap
  // state between calls, so a sequence of drags adds up.
  void Drag(double dx, double dy = 0)
  {
    const double p0[3] = { 0, 0, 0 };
    const double p1[3] = { dx, dy, 0 };
    Behavior->TranslateDrag(p0, p1);
  }

  qorSmartPointer<qorVMERoot> Root;
  qorVMEGeneric *Node = nullptr;
  qorSmartPointer<qorInteractorGenericMouse> Behavior = qorInteractorGenericMouse::New();
  qorGenericMouseTestListener Listener;
};
} // namespace

TEST_F(qorInteractorGenericMouseTest, ModesExcludeEachOther)
{
  // Defaults: translation only, constrained to the XY plane of the VIEW reference system, with the
  // pivot in LOCAL.
  EXPECT_TRUE(Behavior->GetTranslationFlag());
  EXPECT_FALSE(Behavior->GetRotationFlag());
  EXPECT_FALSE(Behavior->GetScalingFlag());
  EXPECT_FALSE(Behavior->GetUniformScalingFlag());
  EXPECT_EQ(Behavior->GetTranslationConstraint()->GetConstraintPlane(),
            qorInteractorConstraint::XY);
  EXPECT_EQ(Behavior->GetTranslationConstraint()->GetRefSys()->GetType(), qorRefSys::VIEW);
  EXPECT_EQ(Behavior->GetPivotRefSys()->GetType(), qorRefSys::LOCAL);

  Behavior->EnableRotation(true);
  EXPECT_TRUE(Behavior->GetRotationFlag());
  // Enabling rotation clears translation. Disabling translation then sets rotation, scaling and
  // uniform scaling together, so the flags do not toggle one by one.
  EXPECT_FALSE(Behavior->GetTranslationFlag());
  Behavior->EnableTranslation(false);
  EXPECT_FALSE(Behavior->GetTranslationFlag());
  EXPECT_TRUE(Behavior->GetRotationFlag());
  EXPECT_TRUE(Behavior->GetScalingFlag());
  EXPECT_TRUE(Behavior->GetUniformScalingFlag());
}

TEST_F(qorInteractorGenericMouseTest, DragStartsAndEndsWithIdentitySteps)
{
  const double pivot[3] = { 1, 2, 3 };
  Behavior->SetPivotPoint(pivot);
  // A press and release with no motion in between still produces exactly one start step and one
  // end step.
  Behavior->OnButtonDownAt(10, 20);
  Behavior->OnButtonUpFinal();
  ASSERT_EQ(Listener.Steps.size(), 2u);
  EXPECT_EQ(Listener.Steps[0].Mode, 0);
  EXPECT_TRUE(Listener.Steps[0].HasPivot);
  EXPECT_EQ(Listener.Steps[0].Pivot[2], 3);
  EXPECT_EQ(Listener.Steps[1].Mode, 2);
  EXPECT_FALSE(Listener.Steps[1].HasPivot);
  for (const auto &step : Listener.Steps)
  {
    EXPECT_TRUE(qorGenericMouseTestIsIdentity(step.Matrix));
  }
  // The button events are forwarded to the listener as interaction events, in press-then-release
  // order.
  EXPECT_EQ(Listener.InteractionIds,
            (std::vector<int>{ qorInteractor::GetInteractorButtonDownId(),
                               qorInteractor::GetInteractorButtonUpId() }));
}

TEST_F(qorInteractorGenericMouseTest, BoundedAxisKeepsOvershootUntilMotionComesBack)
{
  Listener.Apply = Node;
  qorInteractorConstraint *constraint = Behavior->GetTranslationConstraint();
  constraint->GetRefSys()->SetType(qorRefSys::GLOBAL);
  // The x axis is BOUNDS and y and z are LOCK, so only x moves, and only inside the bounds set on
  // axis 0.
  constraint->SetConstraintModality(
    qorInteractorConstraint::BOUNDS, qorInteractorConstraint::LOCK, qorInteractorConstraint::LOCK);
  const double bounds[2] = { 0, 10 };
  constraint->SetBounds(0, bounds);
  const struct
  {
    double Motion;
    double X;
    double Overshoot;
  } rows[] = { { 3, 10, 2 }, { -1, 10, 1 }, { -3, 8, 0 }, { -10, 0, -2 }, { 1, 0, -1 } };
  for (const auto &row : rows)
  {
    SCOPED_TRACE(row.Motion);
    const size_t before = Listener.Steps.size();
    Drag(row.Motion);
    // A step is sent on every drag, even when the clamp leaves the node where it was.
    EXPECT_EQ(Listener.Steps.size(), before + 1);
    EXPECT_NEAR(NodeX(), row.X, 1e-12);
    EXPECT_NEAR(Behavior->GetOvershoot(), row.Overshoot, 1e-12);
  }
}

// The expected index is the last array value at or below v, or −1 when v is below the first value
// or the array is empty or null. Exact is 1 only when v equals that value; at either end an equal
// value counts as exact.
TEST_F(qorInteractorGenericMouseTest, FindSnapIndexReportsEndsAsExact)
{
  vtkNew<vtkDoubleArray> values;
  for (double v : { 1.0, 2.0, 3.0 })
  {
    values->InsertNextValue(v);
  }
  vtkNew<vtkDoubleArray> two;
  two->InsertNextValue(1);
  two->InsertNextValue(5);
  vtkNew<vtkDoubleArray> empty;
  const struct
  {
    vtkDoubleArray *Values;
    double V;
    int Index;
    int Exact;
  } rows[] = { { values, 2.5, 1, 0 }, { values, 2, 1, 1 }, { values, 0, -1, 0 },
               { values, 4, 2, 0 },   { values, 1, 0, 1 }, { values, 3, 2, 1 },
               { two, 5, 1, 1 },      { two, 3, 0, 0 },    { empty, 1, -1, 0 },
               { nullptr, 1, -1, 0 } };
  for (const auto &row : rows)
  {
    SCOPED_TRACE(row.V);
    // The −7 start value proves that exact is written on every path, including the empty-array and
    // null-array cases.
    int exact = -7;
    EXPECT_EQ(qorInteractorGenericMouse::FindSnapIndex(row.V, row.Values, exact), row.Index);
    EXPECT_EQ(exact, row.Exact);
  }
}

TEST_F(qorInteractorGenericMouseTest, SnapArrayStopsAtTheEndsOfTheArray)
{
  Listener.Apply = Node;
  qorInteractorConstraint *constraint = Behavior->GetTranslationConstraint();
  constraint->GetRefSys()->SetType(qorRefSys::GLOBAL);
  constraint->SetConstraintModality(qorInteractorConstraint::SNAP_ARRAY,
                                    qorInteractorConstraint::LOCK,
                                    qorInteractorConstraint::LOCK);
  vtkNew<vtkDoubleArray> values;
  for (double v : { 0.0, 5.0, 10.0 })
  {
    values->InsertNextValue(v);
  }
  // Snap values go on axis 0 only, matching the x axis left free by SNAP_ARRAY.
  constraint->SetSnapArray(0, values);
  Node->SetPose(10, 0, 0, 0, 0, 0, 0);
  // The button press reads the node's position to find the start index. Here 10 equals the last
  // value, so the start is exact at index 2.
  Behavior->OnButtonDownAt(0, 0);
  EXPECT_EQ(Behavior->GetSnapStartExact(), 1);
  EXPECT_EQ(Behavior->GetSnapIndex(), 2);

  // Past the last value nothing moves; back below the middle it snaps value by value.
  const struct
  {
    double Motion;
    double X;
  } rows[] = { { 4, 10 }, { -6, 10 }, { -4, 5 }, { -5, 0 }, { -3, 0 }, { 10, 5 } };
  for (const auto &row : rows)
  {
    SCOPED_TRACE(row.Motion);
    Drag(row.Motion);
    EXPECT_NEAR(NodeX(), row.X, 1e-12);
  }

  // A drag that starts between values snaps to the value it reaches.
  Node->SetPose(7, 0, 0, 0, 0, 0, 0);
  // Starting at 7 is between values, so the start is not exact. The +4 drag reaches 11, which
  // passes 10, so the node snaps to 10.
  Behavior->OnButtonDownAt(0, 0);
  EXPECT_EQ(Behavior->GetSnapStartExact(), 0);
  Drag(4);
  EXPECT_NEAR(NodeX(), 10, 1e-12);
  Node->SetPose(-3, 0, 0, 0, 0, 0, 0);
  // Starting at −3 is below every value, so a further −1 leaves the node where it is. The later
  // upward drag is only checked for a finite result.
  Behavior->OnButtonDownAt(0, 0);
  Drag(-1);
  EXPECT_NEAR(NodeX(), -3, 1e-12);
  Drag(4);
  EXPECT_TRUE(std::isfinite(NodeX()));
}

TEST_F(qorInteractorGenericMouseTest, SnapStepRotationTurnsOneStepPerMove)
{
  Node->SetPose(0, 0, 0, 0, 0, 0, 0);
  Behavior->EnableRotation(true);
  qorInteractorConstraint *constraint = Behavior->GetRotationConstraint();
  // A custom reference system with no matrix; only the third axis, z, is free, with steps of 15
  // set on axis 2.
  constraint->GetRefSys()->SetTypeToCustom(nullptr);
  constraint->SetConstraintModality(qorInteractorConstraint::LOCK,
                                    qorInteractorConstraint::LOCK,
                                    qorInteractorConstraint::SNAP_STEP);
  constraint->SetStep(2, 15);
  const double p0[3] = { 1, 0, 0 };
  const double ccw[3] = { 1, 0.01, 0 };
  const double cw[3] = { 1, -3, 0 };
  Behavior->RotateDrag(p0, ccw);
  // Both moves are measured from p0 = (1, 0, 0). The clockwise target is about 70 degrees away,
  // yet it yields only one −15 step, just as the tiny counter-clockwise move yields one +15 step.
  Behavior->RotateDrag(p0, cw);
  ASSERT_EQ(Listener.Steps.size(), 2u);
  EXPECT_DOUBLE_EQ(Listener.Steps[0].Value, 15);
  EXPECT_DOUBLE_EQ(Listener.Steps[1].Value, -15);
  // In the row-major step matrix, element 0 is cos and element 4, at row 1 column 0, is sin for a
  // positive turn about z.
  const double c = std::cos(15 * vtkMath::Pi() / 180);
  const double s = std::sin(15 * vtkMath::Pi() / 180);
  EXPECT_NEAR(Listener.Steps[0].Matrix[0], c, 1e-12);
  EXPECT_NEAR(Listener.Steps[0].Matrix[4], s, 1e-12);
  EXPECT_NEAR(Listener.Steps[1].Matrix[4], -s, 1e-12);
}

TEST_F(qorInteractorGenericMouseTest, DegenerateRotationNeverGivesNaN)
{
  Node->SetPose(0, 0, 0, 0, 0, 0, 0);
  qorSmartPointer<qorMatrix> result = qorMatrix::New();
  // A result matrix is set so that accumulation through degenerate steps is checked as well.
  Behavior->SetResultMatrix(result);
  Behavior->EnableRotation(true);
  qorInteractorConstraint *constraint = Behavior->GetRotationConstraint();
  constraint->GetRefSys()->SetTypeToCustom(nullptr);
  constraint->SetConstraintModality(
    qorInteractorConstraint::LOCK, qorInteractorConstraint::LOCK, qorInteractorConstraint::FREE);
  const double pivot[3] = { 0, 0, 0 };
  // The four drags start at the pivot, end at the pivot, do not move at all, and finally move
  // outward along the same ray as radial to three times its length. None of these sweeps an angle
  // that can be computed cleanly.
  const double radial[3] = { 0.1, 0.2, 0.3 };
  const double out[3] = { 0.30000000000000004, 0.6000000000000001, 0.8999999999999999 };
  const double same[3] = { 0.1, 0.2, 0.3 };
  Behavior->RotateDrag(pivot, radial);
  Behavior->RotateDrag(radial, pivot);
  Behavior->RotateDrag(radial, same);
  Behavior->RotateDrag(radial, out);
  for (const auto &step : Listener.Steps)
  {
    for (double v : step.Matrix)
    {
      EXPECT_TRUE(std::isfinite(v));
    }
    EXPECT_TRUE(std::isfinite(step.Value));
  }
  for (int i = 0; i < 16; ++i)
  {
    EXPECT_TRUE(std::isfinite(result->GetElements()[i]));
  }
}

TEST_F(qorInteractorGenericMouseTest, StepsAccumulateIntoResultByPolicy)
{
  const double p0[3] = { 0, 0, 0 };
  const double p1[3] = { 2, 0, 0 };
  Behavior->GetTranslationConstraint()->GetRefSys()->SetType(qorRefSys::GLOBAL);
  // Each pass starts from a fresh result turned 90 degrees about z. The step moves +2 along world
  // x.
  for (int policy : { 1, 0, 5 })
  {
    SCOPED_TRACE(policy);
    qorSmartPointer<qorMatrix> result = qorMatrix::New();
    qorTransform::RotateWXYZ(*result, *result, 90, 0, 0, 1, false);
    Behavior->SetResultMatrix(result);
    Behavior->SetResultMatrixConcatenationPolicy(policy);
    Behavior->TranslateDrag(p0, p1);
    const double *m = Behavior->GetResultMatrix()->GetElements();
    // On the left the step moves along world x; on the right along the turned x, world y.
    EXPECT_NEAR(m[3], policy == 1 ? 2 : 0, 1e-12);
    // With policy 1 the step lands in m[3]; with 0 it lands in m[7]; with 5 neither slot gets the
    // move.
    EXPECT_NEAR(m[7], policy == 0 ? 2 : 0, 1e-12);
  }
  // A null result matrix is accepted and read back as null.
  Behavior->SetResultMatrix(nullptr);
  EXPECT_EQ(Behavior->GetResultMatrix(), nullptr);
}

TEST_F(qorInteractorGenericMouseTest, UnsupportedCombinationsWarnAndSendNothing)
{
  qorLogCapture log;
  // Each of the following four setups is unsupported: rotation in GLOBAL, a snap array in PARENT,
  // VIEW with one free plane axis, and bounds on a plane axis. Each one logs its message and sends
  // no step.
  Behavior->EnableRotation(true);
  Behavior->GetRotationConstraint()->GetRefSys()->SetType(qorRefSys::GLOBAL);
  const double p0[3] = { 1, 0, 0 };
  const double p1[3] = { 1, 1, 0 };
  Behavior->RotateDrag(p0, p1);

  qorInteractorConstraint *translation = Behavior->GetTranslationConstraint();
  translation->GetRefSys()->SetType(qorRefSys::PARENT);
  translation->SetConstraintModality(qorInteractorConstraint::SNAP_ARRAY,
                                     qorInteractorConstraint::LOCK,
                                     qorInteractorConstraint::LOCK);
  Drag(1);
  translation->GetRefSys()->SetType(qorRefSys::VIEW);
  translation->SetConstraintModality(
    qorInteractorConstraint::FREE, qorInteractorConstraint::LOCK, qorInteractorConstraint::FREE);
  Drag(1);
  translation->SetConstraintModality(
    qorInteractorConstraint::FREE, qorInteractorConstraint::BOUNDS, qorInteractorConstraint::LOCK);
  Drag(1);
  EXPECT_TRUE(Listener.Steps.empty());
  const std::string text = log.Text();
  for (const char *message : { "Only supporting VIEW refsys!",
                               "Ref sys type:2is unsupported!",
                               "Transaltion on VIEW RefSys is not supported for 1 plane",
                               "Only supporting free movement on both plane axes!" })
  {
    // Only containment is checked, so the messages may appear in any order and among other text.
    EXPECT_NE(text.find(message), std::string::npos) << message;
  }
  EXPECT_NE(text.find("Warning in: "), std::string::npos);
}

TEST_F(qorInteractorGenericMouseTest, SurfaceSnapWithNormalSendsTheTurnAsAStep)
{
  // A 20 by 20 plane at z = 4, facing along z, used as the surface to snap onto.
  vtkNew<vtkPlaneSource> plane;
  plane->SetOrigin(-10, -10, 4);
  plane->SetPoint1(10, -10, 4);
  plane->SetPoint2(-10, 10, 4);
  plane->Update();
  qorVMESurface *surface = qorVMESurface::New();
  ASSERT_EQ(Root->AddChild(surface), QOR_OK);
  ASSERT_EQ(surface->SetData(plane->GetOutput(), 0), QOR_OK);

  qorSmartPointer<qorInteractionTestView> view = qorInteractionTestView::New();
  view->Hit = true;
  view->HitNode = surface;
  view->SetPickedPosition(1, 2, 4);
  qorSmartPointer<qorDeviceButtonsPadMouse> mouse = qorDeviceButtonsPadMouse::New();
  qorEvent select(nullptr, VIEW_SELECT, view.Get());
  // VIEW_SELECT tells the mouse which view to pick in. The test view reports a hit on the surface
  // at (1, 2, 4).
  mouse->OnEvent(&select);
  vtkNew<vtkRenderer> renderer;
  vtkNew<vtkActor> prop;
  prop->SetPickable(1);
  Behavior->SetDevice(mouse);
  Behavior->SetRenderer(renderer);
  Behavior->SetProp(prop);
  Behavior->SetSurfaceNormal(true);

  // The start pose: pure translation to x = 9, written row-major.
  const double before[16] = { 1, 0, 0, 9, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
  Drag(1, 1);
  // Nothing touched the node: every change went out as a step.
  for (int i = 0; i < 16; ++i)
  {
    EXPECT_DOUBLE_EQ(Node->GetOutput()->GetAbsMatrix()->GetElements()[i], before[i]);
  }
  ASSERT_EQ(Listener.Steps.size(), 2u);
  // The prop's pickable flag is 1 again after the drag, as it was before.
  EXPECT_EQ(prop->GetPickable(), 1);
  // Each drag of this test makes the view pick twice.
  EXPECT_EQ(view->Picks, 2);

  // Applied one after the other, the steps put the node on the surface along its normal.
  Listener.Steps.clear();
  Listener.Apply = Node;
  // With Apply set, the two steps are applied in order. The node ends at the picked point with its
  // x axis along the plane's ±z normal.
  Drag(1, 1);
  EXPECT_EQ(Listener.Steps.size(), 2u);
  const double *m = Node->GetOutput()->GetAbsMatrix()->GetElements();
  EXPECT_NEAR(m[3], 1, 1e-9);
  EXPECT_NEAR(m[7], 2, 1e-9);
  EXPECT_NEAR(m[11], 4, 1e-9);
  // The x axis lies along the plane's normal.
  EXPECT_NEAR(std::fabs(m[8]), 1, 1e-9);
  EXPECT_NEAR(m[0], 0, 1e-9);
  EXPECT_NEAR(m[4], 0, 1e-9);
}
