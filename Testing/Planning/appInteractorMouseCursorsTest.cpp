/*
 * Tests two mouse routers by sending them synthetic mouse events through a real mouse device bound
 * to an off-screen render window. The fixture template chains the mouse to the router on MCH_INPUT
 * and the router to a recorder on MCH_UP. Each test first sets what the view's pick returns
 * through Hit, then sends a move or a click. appRecordingCursors passes every cursor request on to
 * the base router and also logs its number, so a test can check which cursors a step asked for.
 * The picker-only tests check what reaches the recorder instead.
 */
#include "appInteractorMouseCursors.h"

#include "appInteractorPickerOnly.h"
#include "appVMESlicerTransform.h"
#include "qorDeviceButtonsPadMouse.h"
#include "qorEvent.h"
#include "qorEventInteraction.h"
#include "qorEventRecorder.h"
#include "qorFrame.h"
#include "qorGUITestHelpers.h"
#include "qorInteractionTestView.h"
#include "qorVMEGeneric.h"
#include "qorVMEGizmo.h"
#include "qorVMERoot.h"
#include "qorVMEVolumeGray.h"

#include <gtest/gtest.h>
#include <vtkCamera.h>
#include <vtkImageData.h>
#include <vtkPoints.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <wx/cursor.h>
#include <wx/panel.h>

#include <algorithm>
#include <vector>

namespace
{
/** The mouse-cursor router, keeping the cursors it sets. */
class appRecordingCursors : public appInteractorMouseCursors
{
  qorTypeMacro(appRecordingCursors, appInteractorMouseCursors);

public:
  // Logs each requested cursor in call order and still forwards it to the base, so the view's
  // window really gets the cursor; the hover test reads it back at its end.
  void SetCursor(qorView *view, int cursor) override
  {
    Cursors.push_back(cursor);
    appInteractorMouseCursors::SetCursor(view, cursor);
  }
  // Tests clear this just before the step they check, so it holds only the cursors that step
  // requested.
  std::vector<int> Cursors;

protected:
  // Protected, so instances come from New(), as the fixture's Router::New() does.
  appRecordingCursors() = default;
};

/** The interaction layer's test view, with a window for the cursor. */
class appCursorTestView : public qorInteractionTestView
{
  qorTypeMacro(appCursorTestView, qorInteractionTestView);

public:
  // Gives the view a real wx window parented to the test frame, so the hover test has a window to
  // read the cursor back from.
  void GiveWindow() { m_Win = new wxPanel(qorGetFrame()); }
  // Only a window made by GiveWindow is destroyed here, through wx's Destroy rather than delete.
  ~appCursorTestView() override
  {
    if (m_Win)
    {
      m_Win->Destroy();
    }
  }

protected:
  appCursorTestView() = default;
};

/**
  A router listening to a mouse in an off-screen window whose view answers picks as the test
  sets; what the router sends up is recorded.
*/
template<class Router>
class appRouterTest : public ::testing::Test
{
protected:
  // Off-screen rendering keeps the window from opening on screen; the 400×300 size puts its centre
  // at (200, 150), the position every Send uses.
  void SetUp() override
  {
    Window->SetOffScreenRendering(1);
    Window->SetSize(400, 300);
    Window->AddRenderer(Renderer);
    Rwi->SetRenderWindow(Window);
    Mouse->AddRWI(Rwi);
    View->GiveWindow();
    Root = qorVMERoot::New();
    // The root must initialize before Add can attach nodes to it.
    ASSERT_EQ(Root->Initialize(), QOR_OK);
    Mouse->SetID(1);
    // Hands the mouse the test view, the view whose Hit and HitNode the tests set.
    qorEvent select(nullptr, VIEW_SELECT, static_cast<qorView *>(View.Get()));
    Mouse->OnEvent(&select);
    // The router listens to the mouse and the recorder listens to the router, so Up holds only
    // what the router passes on.
    Mouse->AddObserver(Routing, MCH_INPUT);
    Routing->AddObserver(&Up, MCH_UP);
  }
  // Drops the nodes Add attached during the test.
  void TearDown() override { Root->CleanTree(); }

  // Every event comes from the window's interactor at the same fixed point, so which node is under
  // the pointer depends only on Hit, never on where the event lands; button defaults to 0.
  void Send(int id, int button = 0)
  {
    qorEventInteraction event(static_cast<void *>(Rwi.Get()), id, button, 0);
    event.SetChannel(MCH_OUTPUT);
    event.Set2DPosition(200, 150);
    Mouse->OnEvent(&event);
  }
  void Move() { Send(qorDeviceButtonsPadMouse::GetMouse2DMoveId()); }
  // A null node stands for empty space: Hit becomes false and HitNode null.
  void Hit(qorVME *node)
  {
    View->Hit = node != nullptr;
    View->HitNode = node;
  }
  // A failed AddChild fails the test, but the node is still returned so the case can go on.
  template<class T>
  T *Add()
  {
    T *node = T::New();
    EXPECT_EQ(Root->AddChild(node), QOR_OK);
    return node;
  }

  qorTestFrame Frame;
  vtkNew<vtkRenderWindow> Window;
  vtkNew<vtkRenderer> Renderer;
  vtkNew<vtkRenderWindowInteractor> Rwi;
  qorSmartPointer<qorVMERoot> Root;
  qorSmartPointer<appCursorTestView> View = appCursorTestView::New();
  qorSmartPointer<qorDeviceButtonsPadMouse> Mouse = qorDeviceButtonsPadMouse::New();
  qorSmartPointer<Router> Routing = Router::New();
  qorEventRecorder Up;
};

using appInteractorMouseCursorsTest = appRouterTest<appRecordingCursors>;
using appInteractorPickerOnlyTest = appRouterTest<appInteractorPickerOnly>;
} // namespace

// For each case the pick is set, the log cleared and one move sent; that move must request exactly
// one cursor, e.g. 19 over a gizmo and 1 over a plain node or empty space.
TEST_F(appInteractorMouseCursorsTest, HoverShowsWhatThePointerIsOver)
{
  // The stock cursors by the numbers the planning uses.
  EXPECT_EQ(wxCURSOR_ARROW, 1);
  EXPECT_EQ(wxCURSOR_SIZENS, 19);
  EXPECT_EQ(wxCURSOR_SIZING, 22);
  const struct
  {
    qorVME *Node;
    int Cursor;
  } cases[] = {
    { Add<qorVMEGizmo>(), 19 },
    { Add<appVMESlicerTransform>(), 22 },
    { Add<qorVMEGeneric>(), 1 },
    { nullptr, 1 },
  };
  for (const auto &c : cases)
  {
    Hit(c.Node);
    Routing->Cursors.clear();
    Move();
    EXPECT_EQ(Routing->Cursors, std::vector<int>{ c.Cursor });
  }
  // The last cursor reached the panel given by GiveWindow.
  EXPECT_TRUE(View->GetWindow()->GetCursor().IsOk());
}

// A press over a gizmo starts an interaction; while it lasts, a move over a slicer requests no
// cursor, and after the release the next move shows the slicer's 22.
TEST_F(appInteractorMouseCursorsTest, TheCursorStaysWhileAButtonIsHeld)
{
  Hit(Add<qorVMEGizmo>());
  Send(qorDeviceButtonsPad::GetButtonDownId());
  // Precondition for the rest: without an ongoing interaction the next move would request a
  // cursor, and the empty check would fail for a different reason.
  ASSERT_TRUE(Routing->IsInteractingWith(Mouse.Get(), -1));
  Routing->Cursors.clear();
  Hit(Add<appVMESlicerTransform>());
  Move();
  EXPECT_TRUE(Routing->Cursors.empty());
  Send(qorDeviceButtonsPad::GetButtonUpId());
  Move();
  EXPECT_EQ(Routing->Cursors, std::vector<int>{ 22 });
}

// The 4×4×4 volume stores 10 × the point id, so the nearest voxel and its value can be checked:
// (1.2, 1.9, 3.1) is nearest to (1, 2, 3), id 57, value 570.
TEST_F(appInteractorPickerOnlyTest, AClickReportsTheNearestPointAndSelectsNothing)
{
  vtkNew<vtkImageData> image;
  image->SetDimensions(4, 4, 4);
  image->AllocateScalars(VTK_SHORT, 1);
  auto *values = static_cast<short *>(image->GetScalarPointer());
  for (int i = 0; i < 64; ++i)
  {
    values[i] = static_cast<short>(10 * i);
  }
  qorVMEVolumeGray *volume = Add<qorVMEVolumeGray>();
  ASSERT_EQ(volume->SetData(image, 0), 0);
  // With select mode off, a click must send no VME_SELECT; the check follows the clicks.
  Routing->SetSelectMode(false);
  Hit(volume);
  // Nearest to the point (1, 2, 3): id 1 + 2 * 4 + 3 * 16 = 57.
  View->SetPickedPosition(1.2, 1.9, 3.1);
  std::vector<double> point;
  // Captures the point only from a VME_PICKED event carrying exactly one vtkPoints entry; any
  // other event leaves point empty, and the size assert then fails.
  Up.Action = [&point](qorEventBase *event)
  {
    auto *e = qorEvent::SafeDownCast(event);
    auto *points = e ? vtkPoints::SafeDownCast(e->GetVtkObj()) : nullptr;
    if (e && e->GetId() == VME_PICKED && points && points->GetNumberOfPoints() == 1)
    {
      point.assign(points->GetPoint(0), points->GetPoint(0) + 3);
    }
  };
  Send(qorDeviceButtonsPad::GetButtonDownId());
  Send(qorDeviceButtonsPad::GetButtonUpId());
  EXPECT_EQ(Up.Count(VME_SELECT), 0);
  ASSERT_EQ(Up.Count(VME_PICKED), 1);
  // The dereference is covered by the assert above that exactly one VME_PICKED record exists.
  const qorEventRecorder::Record picked = *std::find_if(
    Up.Events.begin(), Up.Events.end(), [](const auto &record) { return record.Id == VME_PICKED; });
  ASSERT_EQ(point.size(), 3u);
  EXPECT_NEAR(point[0], 1.2, 1e-6);
  EXPECT_NEAR(point[1], 1.9, 1e-6);
  EXPECT_NEAR(point[2], 3.1, 1e-6);
  EXPECT_EQ(picked.Arg, 57);
  EXPECT_DOUBLE_EQ(picked.Double, 570);
  EXPECT_EQ(picked.Vme, volume);
  EXPECT_EQ(picked.Sender, Routing.Get());

  // Gizmos and empty space report nothing.
  for (qorVME *node : { static_cast<qorVME *>(Add<qorVMEGizmo>()), static_cast<qorVME *>(nullptr) })
  {
    // A click over a gizmo and a click over nothing must each add no second VME_PICKED.
    Hit(node);
    Send(qorDeviceButtonsPad::GetButtonDownId());
    Send(qorDeviceButtonsPad::GetButtonUpId());
  }
  EXPECT_EQ(Up.Count(VME_PICKED), 1);
}
