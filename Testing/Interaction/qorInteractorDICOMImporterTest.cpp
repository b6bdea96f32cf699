/*
 * Tests the crop-rectangle interactor, which finds the region of the rectangle under the mouse. On
 * a drag it draws a new rectangle or moves a corner or edge, clamped to the slice. `Send` takes
 * positions in world units and doubles them into display pixels to match the fixture's camera. A
 * press picks the region, moves reshape the rectangle, and the release normalises it. Hovering
 * changes the cursor only when the region changes.
 */
#include "qorInteractorDICOMImporter.h"

#include "qorDeviceButtonsPadMouse.h"
#include "qorEventInteraction.h"
#include "qorInteractionIds.h"
#include "qorSmartPointer.h"

#include <vtkCamera.h>
#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>

#include <wx/app.h>
#include <wx/cursor.h>
#include <wx/frame.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
/**
  A 400 x 200 off-screen window whose parallel camera shows the slice (0..200, 0..100) over
  the whole window, so a display point is the world point times 2; a mouse pointing into it
  and the importer interactor bound to the mouse, with a 200 x 100 slice and cropping on.
*/
class qorInteractorDICOMImporterTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Window->SetOffScreenRendering(1);
    Window->SetSize(400, 200);
    Window->AddRenderer(Renderer);
    vtkCamera *camera = Renderer->GetActiveCamera();
    camera->ParallelProjectionOn();
    camera->SetFocalPoint(100, 50, 0);
    camera->SetPosition(100, 50, 10);
    camera->SetViewUp(0, 1, 0);
    // Parallel scale 50 is half of the 100-unit slice height spread over 200 pixels, so one world
    // unit is 2 pixels. The 400-pixel width then covers x 0..200.
    camera->SetParallelScale(50);
    Renderer->ResetCameraClippingRange(-10, 210, -10, 110, -1, 1);
    Rwi->SetRenderWindow(Window);
    Mouse->AddRWI(Rwi);
    Importer->SetDevice(Mouse);
    Importer->SetRWI(Renderer, nullptr);
    const double bounds[6] = { 0, 200, 0, 100, 0, 0 };
    Importer->SetSliceBounds(bounds);
    Importer->EnableCrop();
  }

  void Send(int id, double wx, double wy)
  {
    qorEventInteraction event(static_cast<void *>(Rwi.Get()), id, 0, 0);
    event.SetChannel(MCH_OUTPUT);
    // World to display: (50, 20) is sent as pixel (100, 40).
    event.Set2DPosition(wx * 2, wy * 2);
    Mouse->OnEvent(&event);
  }
  void Press(double x, double y) { Send(qorDeviceButtonsPad::GetButtonDownId(), x, y); }
  void Release(double x, double y) { Send(qorDeviceButtonsPad::GetButtonUpId(), x, y); }
  void Move(double x, double y) { Send(qorDeviceButtonsPadMouse::GetMouse2DMoveId(), x, y); }
  void Drag(double x0, double y0, double x1, double y1)
  {
    Press(x0, y0);
    Move(x1, y1);
    Release(x1, y1);
  }

  /** The rectangle as (origin, point 1, point 2) x and y. */
  std::vector<double> Rectangle()
  {
    double b[6];
    // Only the x and y bounds are kept, as x min, x max, y min, y max.
    Importer->GetPlaneBounds(b);
    return { b[0], b[1], b[2], b[3] };
  }

  vtkNew<vtkRenderWindow> Window;
  vtkNew<vtkRenderer> Renderer;
  vtkNew<vtkRenderWindowInteractor> Rwi;
  qorSmartPointer<qorDeviceButtonsPadMouse> Mouse = qorDeviceButtonsPadMouse::New();
  qorSmartPointer<qorInteractorDICOMImporter> Importer = qorInteractorDICOMImporter::New();
};
} // namespace

TEST_F(qorInteractorDICOMImporterTest, RegionsFollowTheTableWithinTheTolerance)
{
  // The tolerance is about 4.714 world units.
  EXPECT_NEAR(Importer->GetGrabTolerance(), std::sqrt(20000.0) / 30, 1e-12);
  // Whole slice: origin (0, 0), point 1 (200, 0), point 2 (0, 100).
  struct Case
  {
    double X, Y;
    int Region;
  };
  // Within the tolerance of a corner or edge the region is that handle, and beyond it the region
  // is inside or outside. So (4.7, 4.7) grabs the origin corner, 9, while (4.8, 50) is inside, 1.
  // (-1, 50) is still the left edge, 8, and (-5, 50) is outside, 0. Corners are 9 origin, 3 point
  // 1, 7 point 2 and 5 opposite; edges are 2 bottom, 6 top, 8 left and 4 right.
  const Case cases[] = {
    { 4.7, 4.7, 9 }, { 0, -4.7, 9 },  { 196, 3, 3 }, { 3, 97, 7 },   { 197, 97, 5 },
    { 100, 4, 2 },   { 100, 96, 6 },  { 4, 50, 8 },  { 196, 50, 4 }, { 100, 50, 1 },
    { 4.8, 50, 1 },  { 100, 105, 0 }, { -1, 50, 8 }, { -5, 50, 0 },  { 210, 50, 0 },
  };
  for (const Case &c : cases)
  {
    const double w[3] = { c.X, c.Y, 0 };
    Importer->FindCropRegion(w);
    EXPECT_EQ(Importer->GetRegion(), c.Region) << c.X << ", " << c.Y;
  }
  // The table is indexed by region: 0 gets the arrow, 1 the pencil for drawing, and opposite
  // handles share a cursor.
  const int cursors[] = { wxCURSOR_ARROW,  wxCURSOR_PENCIL,   wxCURSOR_SIZENS, wxCURSOR_SIZENESW,
                          wxCURSOR_SIZEWE, wxCURSOR_SIZENWSE, wxCURSOR_SIZENS, wxCURSOR_SIZENESW,
                          wxCURSOR_SIZEWE, wxCURSOR_SIZENWSE };
  for (int region = 0; region <= 9; ++region)
  {
    EXPECT_EQ(qorInteractorDICOMImporter::CursorForRegion(region), cursors[region]) << region;
  }
}

TEST_F(qorInteractorDICOMImporterTest, DrawingNormalisesWhateverTheDirection)
{
  const double drags[][4] = {
    { 50, 20, 150, 80 }, { 150, 80, 50, 20 }, { 150, 20, 50, 80 }, { 50, 80, 150, 20 }
  };
  for (const auto &d : drags)
  {
    const double bounds[6] = { 0, 200, 0, 100, 0, 0 };
    // The slice bounds are set before each press, and that press is then expected to start a draw.
    Importer->SetSliceBounds(bounds);
    Press(d[0], d[1]);
    EXPECT_EQ(Importer->GetDragState(), qorInteractorDICOMImporter::DRAG_DRAW);
    Move(d[2], d[3]);
    Release(d[2], d[3]);
    EXPECT_EQ(Importer->GetDragState(), qorInteractorDICOMImporter::DRAG_HOVER);
    // Whichever corner the drag starts from, the rectangle comes out as x 50..150, y 20..80.
    EXPECT_EQ(Rectangle(), (std::vector<double>{ 50, 150, 20, 80 })) << d[0] << " " << d[1];
  }
  // The origin is the lower-left corner after the release, so its corner is region 9.
  const double origin[3] = { 50, 20, 0 };
  Importer->FindCropRegion(origin);
  EXPECT_EQ(Importer->GetRegion(), 9);
}

TEST_F(qorInteractorDICOMImporterTest, DraggingStopsAtTheSliceBorder)
{
  Drag(50, 20, 150, 80);
  Drag(50, 20, -40, -30); // the origin corner, dragged beyond the slice
  // The dragged origin corner is clamped to (0, 0).
  EXPECT_EQ(Rectangle(), (std::vector<double>{ 0, 150, 0, 80 }));
  Drag(150, 50, 300, 50); // the edge of point 1
  // (150, 50) lies on the right edge of x 0..150, and dragged to 300 it stops at 200.
  EXPECT_EQ(Rectangle(), (std::vector<double>{ 0, 200, 0, 80 }));
  Drag(100, 80, 100, 60); // the top edge
  EXPECT_EQ(Rectangle(), (std::vector<double>{ 0, 200, 0, 60 }));
}

TEST_F(qorInteractorDICOMImporterTest, ClickWithoutDragResetsToTheWholeSlice)
{
  Drag(50, 20, 150, 80);
  Drag(100, 50, 100, 50);
  // A press and release at one point sets the rectangle back to the whole slice.
  EXPECT_EQ(Rectangle(), (std::vector<double>{ 0, 200, 0, 100 }));
  // A line has no area either.
  Drag(100, 50, 150, 50);
  EXPECT_EQ(Rectangle(), (std::vector<double>{ 0, 200, 0, 100 }));
}

TEST_F(qorInteractorDICOMImporterTest, PressesOutsideOrWithoutCropChangeNothing)
{
  Drag(50, 20, 150, 80);
  Importer->DisableCrop();
  // With crop off, the drag changes nothing.
  Drag(10, 10, 30, 30);
  EXPECT_EQ(Rectangle(), (std::vector<double>{ 50, 150, 20, 80 }));
  Importer->EnableCrop();
  Drag(100, 105, 120, 50); // outside the slice
  // y 105 is beyond the slice top by more than the tolerance, region 0, so the press starts
  // nothing.
  EXPECT_EQ(Rectangle(), (std::vector<double>{ 50, 150, 20, 80 }));
}

TEST_F(qorInteractorDICOMImporterTest, HoverSetsTheCursorOnlyWhenItChanges)
{
  // A running wx application is needed to make the frame.
  ASSERT_TRUE(wxTheApp);
  auto *frame = new wxFrame(nullptr, wxID_ANY, "crop");
  Importer->SetRWI(Renderer, frame);
  Move(100, 50);
  EXPECT_EQ(Importer->GetCursorId(), wxCURSOR_PENCIL);
  // Clearing the frame's cursor shows whether the next move sets it again.
  frame->SetCursor(wxNullCursor);
  Move(110, 60); // same region, same cursor: the window is left alone
  EXPECT_FALSE(frame->GetCursor().IsOk());
  // (100, 1) is within the tolerance of the bottom edge, so the cursor changes to up-down.
  Move(100, 1);
  EXPECT_EQ(Importer->GetCursorId(), wxCURSOR_SIZENS);
  EXPECT_TRUE(frame->GetCursor().IsOk());
  Importer->SetRWI(Renderer, nullptr);
  frame->Destroy();
}
