/*
 * Tests the snapshot image viewer against a root that holds a 'Snapshots' group of small RGB
 * images. ShowImageDialog blocks in a modal loop. WhileShown therefore starts a 10 ms timer whose
 * callback waits for the preview dialog to turn modal, runs the test's checks inside the loop and
 * then ends the dialog with Cancel. Button presses go as events carrying the button's id straight
 * to the viewer's OnEvent. The title, of the form '<title> - <name> [<index>/<count>]', shows
 * where browsing stands.
 */
#include "qorGUIImageViewer.h"

#include "qorEvent.h"
#include "qorEventRecorder.h"
#include "qorGUIDialogPreview.h"
#include "qorPumpEventsUntil.h"
#include "qorRWI.h"
#include "qorRWIBase.h"
#include "qorSmartPointer.h"
#include "qorSnapshotManager.h"
#include "qorTestLogic.h"
#include "qorTestRecorders.h"
#include "qorTestSandbox.h"
#include "qorVMEGroup.h"
#include "qorVMEImage.h"
#include "qorVMERoot.h"

#include <vtkImageData.h>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/timer.h>

#include <filesystem>
#include <functional>

namespace
{
/** A group "Snapshots" of image nodes Snapshot_1..n below a root. */
class qorGUIImageViewerTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Root = qorVMERoot::New();
    Group = qorVMEGroup::New();
    Group->SetName("Snapshots");
    ASSERT_EQ(Root->AddChild(Group), QOR_OK);
    // The number of message boxes before the test starts, so the saving test counts only the boxes
    // its own calls add.
    Boxes = qorMessageRecorder::Installed().Boxes.size();
  }

  void AddImages(int count)
  {
    for (int i = 1; i <= count; ++i)
    {
      vtkNew<vtkImageData> data;
      data->SetDimensions(6, 4, 1);
      // Each image is 6 by 4 pixels with three unsigned-char components per pixel, enough for the
      // viewer to show, print and save it.
      data->AllocateScalars(VTK_UNSIGNED_CHAR, 3);
      qorVMEImage *image = qorVMEImage::New();
      image->SetName(("Snapshot_" + std::to_string(i)).c_str());
      ASSERT_EQ(image->SetData(data.Get(), 0), QOR_OK);
      ASSERT_EQ(Group->AddChild(image), QOR_OK);
    }
  }

  /** Shows the group in the viewer and runs `action` once the dialog is modal, then closes it. */
  static void WhileShown(qorGUIImageViewer &viewer,
                         qorVME *group,
                         int start,
                         const std::function<void()> &action)
  {
    wxTimer timer;
    bool done = false;
    timer.Bind(wxEVT_TIMER,
               [&](wxTimerEvent &)
               {
                 qorGUIDialogPreview *dialog = viewer.GetDialog();
                 // The timer fires every 10 ms until it is stopped. Ticks before the dialog exists
                 // or turns modal are skipped, and `done` keeps the action to a single run.
                 if (done || !dialog || !dialog->IsModal())
                 {
                   return;
                 }
                 done = true;
                 action();
                 dialog->EndModal(wxID_CANCEL);
               });
    timer.Start(10);
    viewer.ShowImageDialog(group, start);
    timer.Stop();
    // An empty group opens no dialog, so in that case the action cannot have run.
    EXPECT_TRUE(done || group->GetNumberOfChildren() == 0);
  }

  static void Press(qorGUIImageViewer &viewer, int id)
  {
    qorEvent event(nullptr, id);
    viewer.OnEvent(&event);
  }

  static std::string Title(qorGUIImageViewer &viewer)
  {
    return viewer.GetDialog()->GetTitle().utf8_string();
  }

  static bool Enabled(qorGUIImageViewer &viewer, int id)
  {
    return viewer.GetDialog()->FindWindow(id)->IsEnabled();
  }

  qorSmartPointer<qorVMERoot> Root;
  qorVMEGroup *Group = nullptr;
  size_t Boxes = 0;
};
} // namespace

TEST_F(qorGUIImageViewerTest, BrowsesAndDeletesThroughTheSnapshotManager)
{
  AddImages(3);
  qorSnapshotManager manager;
  qorGUIImageViewer &viewer = *manager.GetViewer();
  WhileShown(viewer,
             Group,
             0,
             [&]
             {
               // At index 0 of 3, Prev is off. Three Next presses stop at 3/3, and the third
               // leaves the title unchanged.
               EXPECT_EQ(Title(viewer), "Snapshot Manager - Snapshot_1 [1/3]");
               EXPECT_FALSE(Enabled(viewer, qorGUIImageViewer::ID_PREV));
               EXPECT_TRUE(Enabled(viewer, qorGUIImageViewer::ID_NEXT));
               EXPECT_TRUE(viewer.GetRWI()->GetRWIBase()->IsShown());
               Press(viewer, qorGUIImageViewer::ID_NEXT);
               Press(viewer, qorGUIImageViewer::ID_NEXT);
               Press(viewer, qorGUIImageViewer::ID_NEXT);
               EXPECT_EQ(Title(viewer), "Snapshot Manager - Snapshot_3 [3/3]");
               EXPECT_FALSE(Enabled(viewer, qorGUIImageViewer::ID_NEXT));

               // Deleting the last of three images leaves two and shows the new last one,
               // Snapshot_2 at 2/2. After Prev moves to 1/2, deleting the first image leaves
               // Snapshot_2 as 1/1.
               Press(viewer, qorGUIImageViewer::ID_DELETE);
               EXPECT_EQ(Group->GetNumberOfChildren(), 2);
               EXPECT_EQ(Title(viewer), "Snapshot Manager - Snapshot_2 [2/2]");
               Press(viewer, qorGUIImageViewer::ID_PREV);
               Press(viewer, qorGUIImageViewer::ID_DELETE);
               EXPECT_EQ(Title(viewer), "Snapshot Manager - Snapshot_2 [1/1]")
                 << "deleting the first shows the new first";
               // With the group empty, the title loses its name and count, both arrows are off and
               // the render window is hidden.
               Press(viewer, qorGUIImageViewer::ID_DELETE);
               EXPECT_EQ(Group->GetNumberOfChildren(), 0);
               EXPECT_EQ(Title(viewer), "Snapshot Manager");
               EXPECT_FALSE(Enabled(viewer, qorGUIImageViewer::ID_PREV));
               EXPECT_FALSE(Enabled(viewer, qorGUIImageViewer::ID_NEXT));
               EXPECT_FALSE(viewer.GetRWI()->GetRWIBase()->IsShown());
             });
  // Every image was deleted from the group, so the manager finds no snapshots left under the root.
  EXPECT_FALSE(manager.HasSnapshots(Root));
}

TEST_F(qorGUIImageViewerTest, WithSelectTheListenerHearsPrevAndNextBeforeTheyMove)
{
  AddImages(2);
  qorEventRecorder heard;
  int indexWhenHeard = -1;
  qorGUIImageViewer viewer(&heard);
  // The listener stores the viewer's index at the moment it hears an event, which shows whether it
  // heard before or after the move.
  heard.Action = [&](qorEventBase *) { indexWhenHeard = viewer.GetCurrentIndex(); };
  viewer.SetShowSelect(true);
  viewer.SetTitle("Measures");
  WhileShown(viewer,
             Group,
             5,
             [&]
             {
               // A start of 5 with two images is clamped to the last index, 1.
               EXPECT_EQ(viewer.GetCurrentIndex(), 1) << "the start is clamped";
               Press(viewer, qorGUIImageViewer::ID_PREV);
               ASSERT_EQ(heard.Ids(), std::vector<int>{ qorGUIImageViewer::ID_PREV });
               // The listener heard at index 1, yet the index is 0 afterwards, so it is told of
               // Prev before the viewer moves.
               EXPECT_EQ(indexWhenHeard, 1);
               EXPECT_EQ(viewer.GetCurrentIndex(), 0);
               EXPECT_EQ(Title(viewer), "Measures - Snapshot_1 [1/2]");
             });
}

TEST_F(qorGUIImageViewerTest, PrintAsksTheLogicForTheShownPicture)
{
  AddImages(2);
  qorTestLogic logic;
  qorGUIImageViewer viewer(nullptr);
  viewer.SetLogicManager(&logic);
  WhileShown(viewer,
             Group,
             1,
             [&]
             {
               EXPECT_TRUE(Enabled(viewer, qorGUIImageViewer::ID_PRINT));
               Press(viewer, qorGUIImageViewer::ID_PRINT);
             });
  // The print request names the picture shown when the button was pressed: child 1, since the show
  // started at index 1.
  EXPECT_EQ(logic.Printed,
            std::vector<qorVMEImage *>{ qorVMEImage::SafeDownCast(Group->GetChild(1)) });
  qorGUIImageViewer unused(nullptr);
  unused.SetLogicManager(&logic);
  // This viewer was never shown, so it has no current picture and its print press adds nothing to
  // the logic's list.
  Press(unused, qorGUIImageViewer::ID_PRINT);
  EXPECT_EQ(logic.Printed.size(), 1u) << "nothing is printed without a picture";
}

TEST_F(qorGUIImageViewerTest, ACallQueuedByTheShowDoesNothingOnceTheViewerIsGone)
{
  AddImages(1);
  auto viewer = std::make_unique<qorGUIImageViewer>(nullptr);
  WhileShown(*viewer, Group, 0, [] {});
  // Ending the second show from a call queued before it leaves the viewer's own queued call
  // pending when the show returns.
  wxWeakRef<qorGUIDialogPreview> dialog = viewer->GetDialog();
  dialog->CallAfter([dialog] { dialog->EndModal(wxID_CANCEL); });
  viewer->ShowImageDialog(Group, 0);
  // The viewer is destroyed while its own call is still queued. Pumping events runs that call, and
  // the dialog must still be destroyed, which clears the weak reference.
  viewer.reset();
  EXPECT_TRUE(qorPumpEventsUntil([&] { return !dialog; }));
}

TEST_F(qorGUIImageViewerTest, AnEmptyGroupShowsNothing)
{
  qorGUIImageViewer viewer(nullptr);
  // An empty group opens no dialog at all, and a null group leaves the current index at 0 whatever
  // start is asked for.
  viewer.ShowImageDialog(Group, 0);
  EXPECT_EQ(viewer.GetDialog(), nullptr);
  viewer.ShowImageDialog(nullptr, 3);
  EXPECT_EQ(viewer.GetCurrentIndex(), 0);
}

TEST_F(qorGUIImageViewerTest, SavesJPEGAndBitmapFilesOnly)
{
  AddImages(1);
  qorTestSandbox sandbox;
  const struct
  {
    const char *File;
    int Result;
  } cases[] = {
    { "a.jpg", OP_RUN_OK },
    { "b.JPG", OP_RUN_OK },
    { "c.bmp", OP_RUN_OK },
    { "d.Bmp", OP_RUN_OK },
    { "e.png", OP_RUN_CANCEL },
    { "f", OP_RUN_CANCEL },
  };
  for (const auto &c : cases)
  {
    const std::filesystem::path path = sandbox.Root() / c.File;
    // The extension is matched without regard to case: .jpg, .JPG, .bmp and .Bmp are written. A
    // .png name and a name without an extension are refused with OP_RUN_CANCEL and leave no file.
    EXPECT_EQ(qorGUIImageViewer::SaveVMEImage(Group->GetChild(0), path.string()), c.Result)
      << c.File;
    EXPECT_EQ(std::filesystem::exists(path), c.Result == OP_RUN_OK) << c.File;
  }
  // There is one message box for each of the two refused names. The null-node and empty-path
  // checks below come after this count is taken.
  EXPECT_EQ(qorMessageRecorder::Installed().Boxes.size() - Boxes, 2u)
    << "each refused format is told";
  EXPECT_EQ(qorGUIImageViewer::SaveVMEImage(nullptr, (sandbox.Root() / "g.jpg").string()),
            OP_RUN_CANCEL);
  EXPECT_EQ(qorGUIImageViewer::SaveVMEImage(Group->GetChild(0), ""), OP_RUN_CANCEL);
}

TEST_F(qorGUIImageViewerTest, CloseAndEscapeEndTheDialog)
{
  AddImages(2);
  qorGUIImageViewer viewer(nullptr);
  const struct
  {
    const char *Case;
    std::function<void(wxDialog &)> Close;
  } cases[] = {
    { "the Close button",
      [](wxDialog &dialog)
      {
        // The Close button is found by its standard id and clicked by sending it a button event
        // that names it as the source.
        auto *button = dynamic_cast<wxButton *>(dialog.FindWindow(wxID_CLOSE));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetLabel(), "Close");
        wxCommandEvent click(wxEVT_BUTTON, wxID_CLOSE);
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
      } },
    { "Escape",
      [](wxDialog &dialog)
      {
        // Escape is sent as a char-hook key event to the dialog itself rather than to any of its
        // controls.
        wxKeyEvent escape(wxEVT_CHAR_HOOK);
        escape.m_keyCode = WXK_ESCAPE;
        escape.SetEventObject(&dialog);
        dialog.GetEventHandler()->ProcessEvent(escape);
      } },
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.Case);
    wxTimer timer;
    int ticks = 0;
    bool closed = true;
    timer.Bind(wxEVT_TIMER,
               [&](wxTimerEvent &)
               {
                 qorGUIDialogPreview *dialog = viewer.GetDialog();
                 if (!dialog || !dialog->IsModal())
                 {
                   return;
                 }
                 // The first modal tick closes the dialog. If the dialog is still modal on the
                 // 51st tick, about half a second later, the timer ends it and records the
                 // failure.
                 if (ticks++ == 0)
                 {
                   c.Close(*dialog);
                 }
                 else if (ticks > 50)
                 {
                   closed = false;
                   dialog->EndModal(wxID_CANCEL);
                 }
               });
    timer.Start(10);
    viewer.ShowImageDialog(Group, 0);
    timer.Stop();
    // At least one tick saw the dialog modal, so the close really was tried.
    EXPECT_GT(ticks, 0);
    EXPECT_TRUE(closed) << "the dialog was still open";
  }
}
