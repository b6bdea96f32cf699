/*
 * Tests the side selection operation, which shows a modal dialog and writes the chosen side into
 * the root's side tag. Run registers a WhenModal callback that clicks a button by id, or uses the
 * close box when the id is 0. It then runs the operation, and the listener records the
 * side-changed notices and the run result. The tests cover each starting side and button, undo and
 * redo of the tag, the button order without a picture, when the operation is offered, and what a
 * copy keeps.
 */
#include "appOpSelectSideProsthesis.h"

#include "appVMEProsthesis.h"

#include "appPlanningLookups.h"
#include "appPlanningTestFixture.h"
#include "qorEventRecorder.h"
#include "qorGUIDialog.h"
#include "qorTagArray.h"
#include "qorVMERoot.h"

#include <wx/button.h>

#include <algorithm>

namespace
{
class appOpSelectSideProsthesisTest : public appPlanningTest
{
protected:
  /** The root's side; empty without the tag. */
  std::string Side()
  {
    qorTagItem *side = Root()->GetTagArray()->GetTag(APP_TAG_SIDE_PROSTHESIS);
    // A missing tag and an empty value both read as "".
    return side ? side->GetValue() : "";
  }

  /** The side-changed notices the listener heard. */
  int Changes() const { return m_Listener.Count(appOpSelectSideProsthesis::GetSideChangedId()); }

  /** Runs the operation on the volume, pressing the button (0: the dialog's close box). */
  void Run(appOpSelectSideProsthesis &op, qorVME *volume, int press)
  {
    // The listener is set before the run so the notices and the run result reach m_Listener.
    op.SetListener(&m_Listener);
    op.SetInput(volume);
    // The callback is registered before OpRun, which returns only after the dialog has left its
    // modal state.
    WhenModal(
      [&op, press]
      {
        if (press)
        {
          Click(op.GetDialog(), press);
        }
        else
        {
          op.GetDialog()->Close();
        }
      });
    op.OpRun();
    EXPECT_FALSE(op.GetDialog()->IsModal());
    // Even the close box ends with OP_RUN_OK, as the cases with Press 0 show.
    EXPECT_EQ(m_Listener.Ids().back(), OP_RUN_OK);
  }

  qorEventRecorder m_Listener;
};
} // namespace

TEST_F(appOpSelectSideProsthesisTest, AButtonWritesTheSideOnceAndTheCloseBoxNothing)
{
  // Each case gives the side tag before, the button pressed (0 for the close box), the side after
  // and the notices expected.
  const struct
  {
    const char *Before;
    int Press;
    const char *After;
    int Changes;
  } cases[] = {
    { "", appOpSelectSideProsthesis::ID_RIGHT, "Right", 1 },
    { "Left", appOpSelectSideProsthesis::ID_RIGHT, "Right", 1 },
    { "Right", appOpSelectSideProsthesis::ID_LEFT, "Left", 1 },
    { "Left", 0, "Left", 0 },
    { "", 0, "", 0 },
  };
  qorVME *volume = AddVolume();
  for (const auto &c : cases)
  {
    Root()->GetTagArray()->DeleteTag(APP_TAG_SIDE_PROSTHESIS);
    // An empty Before leaves the tag absent rather than set to "".
    if (*c.Before)
    {
      Root()->GetTagArray()->SetTag(APP_TAG_SIDE_PROSTHESIS, c.Before, qorTagItem::STRING);
    }
    // Clearing the events makes Changes count this case only.
    m_Listener.Events.clear();
    appOpSelectSideProsthesis op;
    Run(op, volume, c.Press);
    EXPECT_EQ(Side(), c.After) << c.Before << " " << c.Press;
    EXPECT_EQ(Changes(), c.Changes) << c.Before << " " << c.Press;
    // The previous side is recorded even when the close box leaves everything as it was.
    EXPECT_EQ(op.GetPreviousSide(), c.Before);
  }
}

TEST_F(appOpSelectSideProsthesisTest, UndoGivesBackTheSideBeforeAndRedoTheChosenOne)
{
  qorVME *volume = AddVolume();
  for (const char *before : { "Left", "" })
  {
    Root()->GetTagArray()->DeleteTag(APP_TAG_SIDE_PROSTHESIS);
    if (*before)
    {
      Root()->GetTagArray()->SetTag(APP_TAG_SIDE_PROSTHESIS, before, qorTagItem::STRING);
    }
    m_Listener.Events.clear();
    appOpSelectSideProsthesis op;
    Run(op, volume, appOpSelectSideProsthesis::ID_RIGHT);
    // The manager's do step after the run changes nothing more.
    op.OpDo();
    // The count stays 1 after the extra do step, which is where that step shows it changes nothing
    // more.
    EXPECT_EQ(Changes(), 1);
    op.OpUndo();
    EXPECT_EQ(Side(), before);
    // With no side before, undo removes the tag instead of writing an empty value.
    EXPECT_EQ(Root()->GetTagArray()->IsTagPresent(APP_TAG_SIDE_PROSTHESIS), *before != 0);
    op.OpDo();
    EXPECT_EQ(Side(), "Right");
    // Three notices in all: the run, the undo and the redo.
    EXPECT_EQ(Changes(), 3);
  }
}

TEST_F(appOpSelectSideProsthesisTest, WithoutPictureTheDialogHoldsRightThenLeft)
{
  // Without the picture file the dialog has only its buttons to lay out.
  ASSERT_FALSE(wxFileExists(wxString::FromUTF8(appOpSelectSideProsthesis::GetPicturePath())));
  appOpSelectSideProsthesis op;
  Run(op, AddVolume(), 0);
  std::vector<wxButton *> buttons;
  for (wxWindow *child : op.GetDialog()->GetChildren())
  {
    if (auto *button = dynamic_cast<wxButton *>(child); button && button->IsShown())
    {
      buttons.push_back(button);
    }
  }
  ASSERT_EQ(buttons.size(), 2u);
  // Sorting the shown buttons by x gives their left-to-right order.
  std::sort(buttons.begin(), buttons.end(), [](wxButton *a, wxButton *b)
            { return a->GetPosition().x < b->GetPosition().x; });
  EXPECT_EQ(buttons[0]->GetLabel(), "Right");
  EXPECT_EQ(buttons[1]->GetLabel(), "Left");
  EXPECT_EQ(op.GetDialog()->GetTitle(), "Select Prosthesis Side");
}

TEST_F(appOpSelectSideProsthesisTest, IsOfferedWithAGrayVolumeAndBeforeAnyProsthesis)
{
  appOpSelectSideProsthesis op;
  EXPECT_FALSE(op.Accept(nullptr));
  // The root is refused until a volume exists under it.
  EXPECT_FALSE(op.Accept(Root()));
  qorVME *volume = AddVolume();
  EXPECT_TRUE(op.Accept(Root()));
  EXPECT_TRUE(op.Accept(volume));
  appVMEProsthesis *cup = appVMEProsthesis::New();
  ASSERT_EQ(volume->AddChild(cup), QOR_OK);
  // Once a prosthesis sits under the volume, the choice of side is no longer offered.
  EXPECT_FALSE(op.Accept(volume));
}

TEST_F(appOpSelectSideProsthesisTest, ACopyKeepsTheTemplatesLabelKindAndUndoFlag)
{
  // Both flag values are tried, so a copy is shown to carry the flag over rather than take a
  // default.
  for (bool canUndo : { true, false })
  {
    appOpSelectSideProsthesis op("Select Side Prosthesis");
    op.SetCanUndo(canUndo);
    std::unique_ptr<qorOp> copy = op.Copy();
    ASSERT_TRUE(copy->IsA(appOpSelectSideProsthesis::GetStaticTypeId()));
    EXPECT_EQ(copy->GetLabel(), "Select Side Prosthesis");
    EXPECT_EQ(copy->CanUndo(), canUndo);
    EXPECT_EQ(copy->GetOpKind(), qorOp::OPTYPE_OP);
  }
}
