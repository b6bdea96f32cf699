/*
 * Tests the slice gizmo, which lays a flat box over its input node's bounds at a position along
 * one axis and moves it with a mouse behaviour limited to that axis. Each gizmo creates a gizmo
 * node under its input. BuildSlicePlane gives that node its geometry, pose, translation constraint
 * and snap values, while SetMoveModeSnap and drags move it afterwards. The fixture listener keeps
 * every event it hears and, for moving and released events, also records id, argument and first
 * point in Reports. Tests clear Reports after building whenever only the later reports count.
 */
#include "qorGizmoSlice.h"

#include "jyaMaterial.h"
#include "qorDeviceButtonsPadMouse.h"
#include "qorEvent.h"
#include "qorEventInteraction.h"
#include "qorInteractionIds.h"
#include "qorInteractionTestHelpers.h"
#include "qorInteractionTestView.h"
#include "qorInteractorCompositorMouse.h"
#include "qorInteractorConstraint.h"
#include "qorInteractorGenericMouse.h"
#include "qorMatrix.h"
#include "qorRefSys.h"
#include "qorSmartPointer.h"
#include "qorTestRecorders.h"
#include "qorTransform.h"
#include "qorVMEGizmo.h"
#include "qorVMEOutput.h"
#include "qorVMERoot.h"
#include "qorVMESurface.h"
#include "qorVMEVolumeGray.h"

#include <gtest/gtest.h>
#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkDoubleArray.h>
#include <vtkImageData.h>
#include <vtkMath.h>
#include <vtkNew.h>
#include <vtkPlaneSource.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkProperty.h>
#include <vtkRectilinearGrid.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkShortArray.h>
#include <vtkWeakPointer.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
/** What a slice gizmo reported: id, argument and the position at the time. */
struct qorGizmoSliceReport
{
  int Id;
  long Arg;
  std::array<double, 3> Position;
};

/** Volumes and surfaces under a root, and a listener that keeps the positions reported. */
class qorGizmoSliceTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_EQ(Root->Initialize(), QOR_OK);
    // Only qorEvent instances carrying a vtkPoints with one of the two slice ids become reports;
    // the recorder still keeps every other event's id.
    Listener.OnHeard = [this](qorEventBase *event)
    {
      auto *e = qorEvent::SafeDownCast(event);
      auto *points = e ? vtkPoints::SafeDownCast(e->GetVtkObj()) : nullptr;
      if (points && (e->GetId() == SLICE_GIZMO_MOVING || e->GetId() == SLICE_GIZMO_RELEASED))
      {
        qorGizmoSliceReport report{ e->GetId(), e->GetArg(), {} };
        points->GetPoint(0, report.Position.data());
        Reports.push_back(report);
      }
    };
  }
  void TearDown() override { Root->CleanTree(); }

  /** A grey volume of the dimensions, spacing 1 from the origin. */
  qorVMEVolumeGray *AddVolume(int nx, int ny, int nz)
  {
    vtkNew<vtkImageData> image;
    image->SetDimensions(nx, ny, nz);
    // With spacing 1 from the origin, the bounds run from 0 to n - 1 on each axis, e.g. 30, 20, 25
    // gives 0..29, 0..19, 0..24.
    image->AllocateScalars(VTK_SHORT, 1);
    qorVMEVolumeGray *volume = qorVMEVolumeGray::New();
    // EXPECT rather than ASSERT, because gtest allows ASSERT only in functions returning void.
    EXPECT_EQ(Root->AddChild(volume), QOR_OK);
    EXPECT_EQ(volume->SetData(image.Get(), 0), QOR_OK);
    return volume;
  }

  /** A square surface of side 10 from the origin in the XZ plane. */
  qorVMESurface *AddSurface()
  {
    vtkNew<vtkPlaneSource> plane;
    plane->SetOrigin(0, 0, 0);
    plane->SetPoint1(10, 0, 0);
    // The plane spans x 0..10 and z 0..10 at y 0, so its extent along axis 2 is 0..10.
    plane->SetPoint2(0, 0, 10);
    plane->Update();
    qorVMESurface *surface = qorVMESurface::New();
    EXPECT_EQ(Root->AddChild(surface), QOR_OK);
    EXPECT_EQ(surface->SetData(plane->GetOutput(), 0), QOR_OK);
    return surface;
  }

  static std::array<double, 3> NodePosition(qorGizmoSlice &gizmo)
  {
    std::array<double, 3> position{};
    // The gizmo node's translation, i.e. where the plane's corner sits.
    qorTransform::GetPosition(*gizmo.GetGizmoVME()->GetOutput()->GetMatrix(), position.data());
    return position;
  }

  static std::array<double, 6> GeometryBounds(qorGizmoSlice &gizmo)
  {
    std::array<double, 6> bounds{};
    // Bounds of the node's own geometry, relative to that corner.
    gizmo.GetGizmoVME()->GetData()->GetBounds(bounds.data());
    return bounds;
  }

  qorSmartPointer<qorVMERoot> Root = qorVMERoot::New();
  qorInteractionRecorder Listener;
  std::vector<qorGizmoSliceReport> Reports;
};
} // namespace

TEST_F(qorGizmoSliceTest, MakesAnEmptyGizmoNodeUnderTheInputWithTheCompositorAsBehaviour)
{
  qorVMEVolumeGray *volume = AddVolume(4, 4, 4);
  qorGizmoSlice gizmo(volume, &Listener, "GizmoSlice");
  qorVMEGizmo *node = gizmo.GetGizmoVME();
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->GetParent(), volume);
  EXPECT_STREQ(node->GetName(), "GizmoSlice");
  EXPECT_STREQ(gizmo.GetName(), "GizmoSlice");
  EXPECT_EQ(node->GetGizmo(), &gizmo);
  // The node has no geometry until BuildSlicePlane runs.
  EXPECT_EQ(node->GetData(), nullptr);
  EXPECT_EQ(node->GetBehavior(), gizmo.GetMouseCompositor());
  qorInteractorGenericMouse *behavior = gizmo.GetMouseBehavior();
  ASSERT_NE(behavior, nullptr);
  EXPECT_EQ(gizmo.GetMouseCompositor()->GetBehavior(qorInteractorCompositorMouse::MOUSE_LEFT),
            behavior);
  EXPECT_EQ(behavior->GetVME(), node);
  EXPECT_TRUE(behavior->GetTranslationFlag());
  // Translation is constrained in the volume's local frame, and the drag result is written into
  // the gizmo's pose matrix.
  qorRefSys *frame = behavior->GetTranslationConstraint()->GetRefSys();
  EXPECT_EQ(frame->GetType(), qorRefSys::LOCAL);
  EXPECT_EQ(frame->GetVME(), volume);
  EXPECT_EQ(behavior->GetResultMatrix(), gizmo.GetPoseMatrix());
  EXPECT_EQ(gizmo.GetAxis(), 2);
  // Before any build the axis is 2 and snap mode is on, with no snap values yet.
  EXPECT_TRUE(gizmo.GetSnapMode());
  EXPECT_EQ(gizmo.GetSnapArray(), nullptr);
}

TEST_F(qorGizmoSliceTest, PlaneSpansTheBoundsFromItsCorner)
{
  // Bounds 0..29, 0..19, 0..24; m is the margin, 1/50 of the diagonal.
  qorVMEVolumeGray *volume = AddVolume(30, 20, 25);
  // The diagonal is sqrt(841 + 361 + 576) = sqrt(1778), about 42.17, so m is about 0.843 and h
  // about 0.42.
  const double m = std::sqrt(29.0 * 29 + 19 * 19 + 24 * 24) / 50;
  const double h = m / 2;
  const struct
  {
    int Axis;
    double Position;
    bool Inverse;
    bool Margin;
    std::array<double, 3> Corner;
    std::array<double, 6> Geometry;
  } cases[] = {
    { 2, 7, false, false, { 0, 0, 7 }, { 0, 29, 0, 19, 0, 0 } },
    { 0, 5, true, false, { 5, 19, 24 }, { 0, 0, -19, 0, -24, 0 } },
    { 1, 3, false, true, { -h, 3, -h }, { -h, h + 29, -h, h, -h, h + 24 } },
    { 2, 4, true, true, { 29 + h, 19 + h, 4 }, { -h - 29, h, -h - 19, h, -h, h } },
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(testing::Message() << "axis " << c.Axis << " inverse " << c.Inverse);
    qorGizmoSlice gizmo(volume, &Listener, "GizmoSlice", c.Inverse);
    gizmo.BuildSlicePlane(6, c.Axis, c.Position, c.Margin);
    EXPECT_EQ(gizmo.GetId(), 6);
    EXPECT_EQ(gizmo.GetAxis(), c.Axis);
    const std::array<double, 3> corner = NodePosition(gizmo);
    double pose[3];
    qorTransform::GetPosition(*gizmo.GetPoseMatrix(), pose);
    for (int i = 0; i < 3; ++i)
    {
      EXPECT_NEAR(corner[i], c.Corner[i], 1e-9);
      EXPECT_NEAR(pose[i], c.Corner[i], 1e-9);
    }
    const std::array<double, 6> geometry = GeometryBounds(gizmo);
    for (int i = 0; i < 6; ++i)
    {
      EXPECT_NEAR(geometry[i], c.Geometry[i], 1e-6) << "bound " << i;
    }
    qorInteractorConstraint *constraint = gizmo.GetMouseBehavior()->GetTranslationConstraint();
    const double upper[3] = { 29, 19, 24 };
    // The constraint keeps the volume bounds 0..29, 0..19 or 0..24 on the axis, without the
    // margin.
    EXPECT_EQ(constraint->GetLowerBound(c.Axis), 0);
    EXPECT_EQ(constraint->GetUpperBound(c.Axis), upper[c.Axis]);
    // A build leaves snap mode off, although a fresh gizmo starts with it on.
    EXPECT_FALSE(gizmo.GetSnapMode());
    for (int i = 0; i < 3; ++i)
    {
      // Only the plane's axis may move, within bounds; the other two are locked.
      EXPECT_EQ(constraint->GetConstraintModality(i),
                i == c.Axis ? qorInteractorConstraint::BOUNDS : qorInteractorConstraint::LOCK);
    }
    EXPECT_EQ(constraint->GetSnapArray(c.Axis), gizmo.GetSnapArray());
    EXPECT_EQ(gizmo.GetMouseBehavior()->GetPivotRefSys()->GetMatrix(), gizmo.GetPoseMatrix());
  }
}

TEST_F(qorGizmoSliceTest, VolumeOneVoxelThickInYGetsAPlaneOfExtentMinusTen)
{
  // The y extent of a single voxel is 0..0.
  qorVMEVolumeGray *volume = AddVolume(30, 1, 25);
  const struct
  {
    int Axis;
    std::array<double, 6> Geometry;
  } cases[] = {
    { 0, { 0, 0, -10, 0, 0, 24 } },
    { 1, { 0, 29, 0, 0, 0, 24 } },
    { 2, { 0, 29, -10, 0, 0, 0 } },
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(testing::Message() << "axis " << c.Axis);
    qorGizmoSlice gizmo(volume, &Listener, "GizmoSlice");
    gizmo.BuildSlicePlane(0, c.Axis, 0, false);
    const std::array<double, 6> geometry = GeometryBounds(gizmo);
    for (int i = 0; i < 6; ++i)
    {
      EXPECT_NEAR(geometry[i], c.Geometry[i], 1e-6) << "bound " << i;
    }
  }
}

TEST_F(qorGizmoSliceTest, CornerFactorDrawsOnlyTheCorners)
{
  qorVMEVolumeGray *volume = AddVolume(30, 20, 25);
  qorGizmoSlice outline(volume, &Listener, "GizmoSlice");
  outline.BuildSlicePlane(0, 2, 0, false);
  // The fifth argument, 0.2, is the corner factor; with the default, the box is drawn as a full
  // outline.
  qorGizmoSlice corners(volume, &Listener, "GizmoSlice", false, 0.2);
  corners.BuildSlicePlane(0, 2, 0, false);
  // The twelve edges of the flat box, against three short lines at each of its eight corners.
  EXPECT_EQ(outline.GetGizmoVME()->GetData()->GetNumberOfLines(), 12);
  EXPECT_EQ(corners.GetGizmoVME()->GetData()->GetNumberOfLines(), 24);
  // Both kinds of line keep the same bounds.
  EXPECT_EQ(GeometryBounds(corners), GeometryBounds(outline));
}

TEST_F(qorGizmoSliceTest, SnapGoesToTheNearestGridValueAndReportsIt)
{
  qorVMEVolumeGray *volume = AddVolume(30, 20, 25);
  qorVMESurface *surface = AddSurface();
  vtkNew<vtkRectilinearGrid> grid;
  // The z coordinates 0, 1, 4 and 9 make uneven snap values for the rectilinear input.
  grid->SetDimensions(2, 2, 4);
  vtkNew<vtkDoubleArray> xy;
  xy->InsertNextValue(0);
  xy->InsertNextValue(1);
  vtkNew<vtkDoubleArray> z;
  for (double v : { 0.0, 1.0, 4.0, 9.0 })
  {
    z->InsertNextValue(v);
  }
  grid->SetXCoordinates(xy);
  grid->SetYCoordinates(xy);
  grid->SetZCoordinates(z);
  vtkNew<vtkShortArray> scalars;
  scalars->SetNumberOfTuples(grid->GetNumberOfPoints());
  scalars->FillValue(0);
  grid->GetPointData()->SetScalars(scalars);
  qorVMEVolumeGray *rectilinear = qorVMEVolumeGray::New();
  ASSERT_EQ(Root->AddChild(rectilinear), QOR_OK);
  ASSERT_EQ(rectilinear->SetData(grid.Get(), 0), QOR_OK);

  const struct
  {
    const char *Name;
    qorVME *Input;
    double Position;
    double Expected;
  } cases[] = {
    { "image", volume, 12.3, 12 },
    { "image tie takes the lower", volume, 12.5, 12 },
    { "image above", volume, 23.7, 24 },
    { "surface nearer the minimum", surface, 3, 0 },
    { "surface nearer the maximum", surface, 7, 10 },
    { "rectilinear coordinates", rectilinear, 3, 4 },
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.Name);
    qorGizmoSlice gizmo(c.Input, &Listener, "GizmoSlice");
    gizmo.BuildSlicePlane(5, 2, c.Position, true);
    // Building may report too; clearing here leaves only the snap's own report.
    Reports.clear();
    gizmo.SetMoveModeSnap();
    EXPECT_TRUE(gizmo.GetSnapMode());
    EXPECT_EQ(gizmo.GetMouseBehavior()->GetTranslationConstraint()->GetConstraintModality(2),
              qorInteractorConstraint::SNAP_ARRAY);
    EXPECT_NEAR(NodePosition(gizmo)[2], c.Expected, 1e-9);
    ASSERT_EQ(Reports.size(), 1u);
    EXPECT_EQ(Reports[0].Id, SLICE_GIZMO_MOVING);
    // The report's argument is the id given to BuildSlicePlane.
    EXPECT_EQ(Reports[0].Arg, 5);
    // Only the axis coordinate is reported; x and y stay 0 although the corner sits at -h with the
    // margin.
    EXPECT_EQ(Reports[0].Position[0], 0);
    EXPECT_EQ(Reports[0].Position[1], 0);
    EXPECT_NEAR(Reports[0].Position[2], c.Expected, 1e-9);
  }
}

TEST_F(qorGizmoSliceTest, RegularStepsRunFromTheMinimumPastTheMaximum)
{
  qorVMEVolumeGray *volume = AddVolume(30, 20, 25);
  const struct
  {
    double Step;
    std::vector<double> Expected;
  } cases[] = {
    { 2.5, { 0, 2.5, 5, 7.5, 10, 12.5, 15, 17.5, 20, 22.5, 25 } },
    { 24, { 0, 24 } },
    { 0, { 0 } },
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(testing::Message() << "step " << c.Step);
    qorGizmoSlice gizmo(volume, &Listener, "GizmoSlice");
    gizmo.SetUseRegularStep(true);
    gizmo.SetSnapStep(c.Step);
    gizmo.BuildSlicePlane(0, 2, 0, false);
    vtkDoubleArray *values = gizmo.GetSnapArray();
    ASSERT_NE(values, nullptr);
    ASSERT_EQ(values->GetNumberOfTuples(), static_cast<vtkIdType>(c.Expected.size()));
    for (size_t i = 0; i < c.Expected.size(); ++i)
    {
      EXPECT_DOUBLE_EQ(values->GetValue(i), c.Expected[i]);
    }
  }
}

TEST_F(qorGizmoSliceTest, RebuildingReleasesTheFormerSnapArray)
{
  qorVMEVolumeGray *volume = AddVolume(30, 20, 25);
  qorGizmoSlice gizmo(volume, &Listener, "GizmoSlice");
  gizmo.BuildSlicePlane(0, 2, 3, true);
  // The weak pointer turns null once the array is destroyed, showing whether the gizmo held the
  // last reference.
  vtkWeakPointer<vtkDoubleArray> first = gizmo.GetSnapArray();
  ASSERT_NE(first, nullptr);
  // One value per z slice of the 25-slice volume.
  EXPECT_EQ(first->GetNumberOfTuples(), 25);
  gizmo.BuildSlicePlane(0, 2, 4, true);
  EXPECT_EQ(first, nullptr);
  EXPECT_NE(gizmo.GetSnapArray(), nullptr);
}

TEST_F(qorGizmoSliceTest, BoundedDragReportsEachStepThenTheRelease)
{
  qorVMEVolumeGray *volume = AddVolume(30, 20, 25);
  qorGizmoSlice gizmo(volume, &Listener, "GizmoSlice");
  gizmo.BuildSlicePlane(3, 2, 10, true);
  qorInteractorGenericMouse *behavior = gizmo.GetMouseBehavior();
  const double p0[3] = { 0, 0, 0 };
  // The x and y components are locked, so only +5 on z counts, taking 10 to 15.
  const double up5[3] = { 0.5, 0.5, 5 };
  const double up20[3] = { 0, 0, 20 };
  behavior->OnButtonDownAt(0, 0);
  behavior->TranslateDrag(p0, up5);
  // Past the maximum the gizmo stops at the volume's last slice.
  behavior->TranslateDrag(p0, up20);
  behavior->OnButtonUpFinal();

  const std::vector<int> expectedIds = { SLICE_GIZMO_MOVING, SLICE_GIZMO_MOVING,
                                         SLICE_GIZMO_MOVING, SLICE_GIZMO_MOVING,
                                         SLICE_GIZMO_MOVING, SLICE_GIZMO_RELEASED };
  // 10 comes at the press, 15 after the first drag, and 24 for the clamped drag and all later
  // reports through the release.
  const std::vector<double> expectedZ = { 10, 15, 24, 24, 24, 24 };
  EXPECT_EQ(Listener.Ids(), expectedIds);
  ASSERT_EQ(Reports.size(), expectedZ.size());
  for (size_t i = 0; i < Reports.size(); ++i)
  {
    EXPECT_EQ(Reports[i].Arg, 3);
    // The plane's corner lies off the origin; only the axis is reported.
    EXPECT_EQ(Reports[i].Position[0], 0);
    EXPECT_EQ(Reports[i].Position[1], 0);
    EXPECT_NEAR(Reports[i].Position[2], expectedZ[i], 1e-9);
  }
  for (const auto &record : Listener.Events())
  {
    // The gizmo, not its behaviour, is the sender of every event the listener hears.
    EXPECT_EQ(record.Sender, &gizmo);
  }
  const std::array<double, 3> position = NodePosition(gizmo);
  // The margin puts the corner at -h on x, below 0.
  EXPECT_LT(position[0], 0);
  EXPECT_NEAR(position[2], 24, 1e-9);
}

TEST_F(qorGizmoSliceTest, SnappingDragJumpsToTheNextSlice)
{
  qorVMEVolumeGray *volume = AddVolume(30, 20, 25);
  qorGizmoSlice gizmo(volume, &Listener, "GizmoSlice");
  gizmo.BuildSlicePlane(1, 2, 12.3, true);
  // 12.3 snaps to 12 first.
  gizmo.SetMoveModeSnap();
  Reports.clear();
  qorInteractorGenericMouse *behavior = gizmo.GetMouseBehavior();
  const double p0[3] = { 0, 0, 0 };
  const double p1[3] = { 0, 0, 1.4 };
  behavior->OnButtonDownAt(0, 0);
  // The drag of 1.4 ends at 13: 12 + 1.4 = 13.4 snaps to 13, whereas 12.3 + 1.4 = 13.7 would have
  // snapped to 14.
  behavior->TranslateDrag(p0, p1);
  behavior->OnButtonUpFinal();
  EXPECT_NEAR(NodePosition(gizmo)[2], 13, 1e-9);
  ASSERT_FALSE(Reports.empty());
  EXPECT_EQ(Reports.back().Id, SLICE_GIZMO_RELEASED);
  EXPECT_NEAR(Reports.back().Position[2], 13, 1e-9);
}

TEST_F(qorGizmoSliceTest, PassesOtherFrameworkEventsAndDropsOtherInteractionEvents)
{
  qorVMEVolumeGray *volume = AddVolume(4, 4, 4);
  qorGizmoSlice gizmo(volume, &Listener, "GizmoSlice");
  qorEvent other(nullptr, 12345, 7L);
  // A framework event with an unrelated id reaches the listener unchanged, argument included.
  gizmo.OnEvent(&other);
  qorEventInteraction press(nullptr, qorInteractor::GetInteractorButtonDownId(), 0, 0);
  // An interaction event such as a button press is dropped, so the listener hears only 12345.
  gizmo.OnEvent(&press);
  ASSERT_EQ(Listener.Ids(), std::vector<int>{ 12345 });
  EXPECT_EQ(Listener.Events()[0].Arg, 7);
}

TEST_F(qorGizmoSliceTest, ColourAndVisibilityGoThroughTheMaterial)
{
  qorVMEVolumeGray *volume = AddVolume(4, 4, 4);
  qorGizmoSlice gizmo(volume, &Listener, "GizmoSlice");
  gizmo.SetColor(0.1, 0.6, 0.9);
  // The colour lands on the diffuse colour of the node's material property.
  vtkProperty *property = gizmo.GetGizmoVME()->GetMaterial()->m_Prop;
  EXPECT_DOUBLE_EQ(property->GetDiffuseColor()[0], 0.1);
  EXPECT_DOUBLE_EQ(property->GetDiffuseColor()[1], 0.6);
  EXPECT_DOUBLE_EQ(property->GetDiffuseColor()[2], 0.9);
  gizmo.Show(false);
  // Hiding works through the property's opacity, not by removing the node.
  EXPECT_EQ(property->GetOpacity(), 0);
  // Recolouring a hidden gizmo keeps it hidden.
  gizmo.SetColor(1, 0, 0);
  EXPECT_EQ(property->GetOpacity(), 0);
  gizmo.Show(true);
  EXPECT_EQ(property->GetOpacity(), 1);
  EXPECT_EQ(gizmo.GetGizmoVME()->GetParent(), volume);
}

TEST_F(qorGizmoSliceTest, NewInputMovesTheGizmoToAFreshNode)
{
  qorVMEVolumeGray *first = AddVolume(4, 4, 4);
  qorVMEVolumeGray *second = AddVolume(6, 6, 6);
  qorGizmoSlice gizmo(first, &Listener, "Named");
  gizmo.BuildSlicePlane(0, 2, 1, true);
  // The smart pointer keeps the former node alive after the gizmo lets it go, so it can be
  // inspected.
  qorSmartPointer<qorVMEGizmo> former = gizmo.GetGizmoVME();
  gizmo.SetInput(second);
  // The former node is detached from the tree, and its behaviour and gizmo are cleared.
  EXPECT_EQ(former->GetParent(), nullptr);
  EXPECT_EQ(former->GetBehavior(), nullptr);
  EXPECT_EQ(former->GetGizmo(), nullptr);
  EXPECT_EQ(first->GetNumberOfChildren(), 0);
  qorVMEGizmo *node = gizmo.GetGizmoVME();
  EXPECT_NE(node, former.Get());
  EXPECT_EQ(node->GetParent(), second);
  EXPECT_STREQ(node->GetName(), "Named");
  // The fresh node carries the same name but no geometry until the plane is built again.
  EXPECT_EQ(node->GetData(), nullptr);
  EXPECT_EQ(gizmo.GetInput(), second);
  EXPECT_EQ(gizmo.GetListener(), &Listener);
  // The constraint's frame now follows the new input.
  EXPECT_EQ(gizmo.GetMouseBehavior()->GetTranslationConstraint()->GetRefSys()->GetVME(), second);
}

TEST_F(qorGizmoSliceTest, DestroyingTheGizmoTakesItsNodeOutOfTheTree)
{
  qorVMEVolumeGray *volume = AddVolume(4, 4, 4);
  auto gizmo = std::make_unique<qorGizmoSlice>(volume, &Listener, "GizmoSlice");
  gizmo->BuildSlicePlane(0, 2, 1, true);
  ASSERT_EQ(volume->GetNumberOfChildren(), 1);
  gizmo.reset();
  // Destroying the gizmo removes its node from under the volume.
  EXPECT_EQ(volume->GetNumberOfChildren(), 0);
}

TEST_F(qorGizmoSliceTest, InputWithoutDataOrABadAxisBuildsNothing)
{
  qorVMEVolumeGray *empty = qorVMEVolumeGray::New();
  ASSERT_EQ(Root->AddChild(empty), QOR_OK);
  qorGizmoSlice gizmo(empty, &Listener, "GizmoSlice");
  gizmo.BuildSlicePlane(2, 2, 1, true);
  // Without data on the input no geometry is built, and snapping then reports nothing.
  EXPECT_EQ(gizmo.GetGizmoVME()->GetData(), nullptr);
  gizmo.SetMoveModeSnap();
  EXPECT_TRUE(Listener.Ids().empty());

  qorVMEVolumeGray *volume = AddVolume(4, 4, 4);
  qorGizmoSlice bad(volume, &Listener, "GizmoSlice");
  qorLogCapture log;
  // Axis 3 is outside 0..2, so the build logs the message, keeps axis 2 and builds no geometry.
  bad.BuildSlicePlane(2, 3, 1, true);
  EXPECT_NE(log.Text().find("No axis 3 to build the slice plane on"), std::string::npos);
  EXPECT_EQ(bad.GetAxis(), 2);
  EXPECT_EQ(bad.GetGizmoVME()->GetData(), nullptr);
}

TEST_F(qorGizmoSliceTest, MouseDragOnTheGizmoNodeMovesItThroughItsCompositor)
{
  qorVMEVolumeGray *volume = AddVolume(30, 20, 25);
  qorGizmoSlice gizmo(volume, &Listener, "GizmoSlice");
  gizmo.BuildSlicePlane(4, 2, 10, true);
  // Looking along y with z up: the window's y runs along the gizmo's axis.
  vtkNew<vtkRenderer> renderer;
  vtkNew<vtkRenderWindow> window;
  vtkNew<vtkRenderWindowInteractor> rwi;
  window->SetOffScreenRendering(1);
  window->SetSize(400, 300);
  window->AddRenderer(renderer);
  rwi->SetRenderWindow(window);
  // The camera looks along +y from y = -100 with z up, so window y maps to the gizmo's z axis.
  renderer->GetActiveCamera()->SetPosition(0, -100, 12);
  renderer->GetActiveCamera()->SetFocalPoint(0, 0, 12);
  renderer->GetActiveCamera()->SetViewUp(0, 0, 1);
  qorSmartPointer<qorInteractionTestView> view = qorInteractionTestView::New();
  vtkNew<vtkActor> actor;
  view->Hit = true;
  view->HitProp = actor;
  // The test view reports a hit on the actor at (0, 0, 12), within the volume's z range.
  view->SetPickedPosition(0, 0, 12);
  qorSmartPointer<qorDeviceButtonsPadMouse> mouse = qorDeviceButtonsPadMouse::New();
  mouse->SetID(1);
  mouse->AddRWI(rwi);
  qorEvent select(nullptr, VIEW_SELECT, view.Get());
  // The select event hands the mouse device the view it picks in.
  mouse->OnEvent(&select);
  auto *behavior = qorInteractor::SafeDownCast(gizmo.GetGizmoVME()->GetBehavior());
  ASSERT_NE(behavior, nullptr);
  // The node's behaviour listens on the mouse's input channel, so events sent to the mouse reach
  // the compositor.
  mouse->AddObserver(behavior, MCH_INPUT);
  auto send = [&](int id, double y)
  {
    qorEventInteraction event(rwi.Get(), id, 0, 0);
    event.SetChannel(MCH_OUTPUT);
    event.Set2DPosition(200, y);
    mouse->OnEvent(&event);
  };
  send(qorDeviceButtonsPad::GetButtonDownId(), 150);
  // Window y grows upward, so moving from 150 to 200 drags 50 pixels toward +z.
  send(qorDeviceButtonsPadMouse::GetMouse2DMoveId(), 200);
  send(qorDeviceButtonsPad::GetButtonUpId(), 200);
  mouse->RemoveObserver(behavior);

  // Fifty pixels of a 300-pixel view 100 away with a 30 degree angle.
  const double expected = 10 + 50.0 / 300 * 2 * 100 * std::tan(vtkMath::RadiansFromDegrees(15.0));
  EXPECT_NEAR(NodePosition(gizmo)[2], expected, 1e-6);
  ASSERT_GE(Reports.size(), 3u);
  EXPECT_EQ(Reports.back().Id, SLICE_GIZMO_RELEASED);
  for (size_t i = 0; i + 1 < Reports.size(); ++i)
  {
    EXPECT_EQ(Reports[i].Id, SLICE_GIZMO_MOVING);
  }
  EXPECT_NEAR(Reports.back().Position[2], expected, 1e-6);
  EXPECT_EQ(Reports.back().Position[0], 0);
  EXPECT_EQ(Reports.back().Position[1], 0);
}
