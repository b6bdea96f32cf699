/*
 * Tests the VME find dialog over the shared tree fixture. Each FindNext press walks the side bar's
 * tree in pre-order, starting after the last hit, and selects the node it returns. Once the pass
 * runs out it returns null and shows a message box, and the next press starts again at the top.
 * SetUp selects a node before it hands the dialog the tree, because a tree with no selected node
 * gives the dialog nothing to search.
 */
#include "qorGUIDialogFindVme.h"

#include "qorTestRecorders.h"
#include "qorTreeDialogsTestFixture.h"

#include <wx/treectrl.h>

#include <string>
#include <vector>

namespace
{
class qorGUIDialogFindVmeTest : public qorTreeDialogsTestFixture
{
protected:
  void SetUp() override
  {
    qorTreeDialogsTestFixture::SetUp();
    // Boxes left over from the fixture's own set-up are dropped, so each test indexes only the
    // messages its own presses cause.
    Boxes().Boxes.clear();
    Bar->VmeSelected(Lower);
    Find = new qorGUIDialogFindVme("Find VME");
    Find->SetTree(Bar->GetTree());
  }
  void TearDown() override
  {
    Find->Destroy();
    Boxes().Boxes.clear();
    qorTreeDialogsTestFixture::TearDown();
  }

  static qorMessageRecorder &Boxes() { return qorMessageRecorder::Installed(); }

  /** The names found by `presses` presses, "|" for a press that found nothing. */
  std::vector<std::string> Press(int presses)
  {
    std::vector<std::string> found;
    for (int i = 0; i < presses; ++i)
    {
      qorVME *node = Find->FindNext();
      // A press that returned null is written as '|', so the end of a pass shows up in its place
      // in the expected list. Each hit must also be the tree's selected item.
      found.push_back(node ? node->GetName() : "|");
      if (node)
      {
        EXPECT_TRUE(Bar->GetTree()->GetTree()->IsSelected(
          Bar->GetTree()->GetNodeItem(qorGUICheckTree::NodeKey(node))));
      }
    }
    return found;
  }

  qorGUIDialogFindVme *Find = nullptr;
};
} // namespace

TEST_F(qorGUIDialogFindVmeTest, WholeWordAndCaseDecideWhatMatches)
{
  struct Case
  {
    const char *Text;
    bool MatchCase;
    bool WholeWord;
    std::vector<std::string> Found;
  };
  // The pre-order of the tree is root, Pelvis, Femur, Femur 2, cup, femur, as the empty-text case
  // lists. With whole word on, 'Femur 2' is skipped, so the text must match the whole name. With
  // match case on, 'femur' no longer finds 'Femur'. In the first case the fourth press comes after
  // the '|' and wraps round to Femur.
  const std::vector<Case> cases = {
    { "femur", false, true, { "Femur", "femur", "|", "Femur" } },
    { "femur", false, false, { "Femur", "Femur 2", "femur", "|" } },
    { "Femur", true, false, { "Femur", "Femur 2", "|" } },
    { "femur", true, true, { "femur", "|", "femur" } },
    { "", false, false, { "root", "Pelvis", "Femur", "Femur 2", "cup", "femur", "|" } },
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.Text);
    Find->SetSearchText(c.Text);
    Find->SetMatchCase(c.MatchCase);
    Find->SetWholeWord(c.WholeWord);
    Boxes().Boxes.clear();
    EXPECT_EQ(Press(static_cast<int>(c.Found.size())), c.Found);
    ASSERT_FALSE(Boxes().Boxes.empty());
    EXPECT_EQ(Boxes().Boxes[0].Message, "End of the tree!!");
    EXPECT_EQ(Boxes().Boxes[0].Caption, "Information");
    // End the pass so the next case starts from the top.
    while (Find->FindNext())
    {
    }
  }
}

TEST_F(qorGUIDialogFindVmeTest, NothingFoundIsSaid)
{
  Find->SetSearchText("knee");
  // A text with no hit ends the pass at once, so each press shows its own box: two presses give
  // two boxes.
  EXPECT_EQ(Press(2), (std::vector<std::string>{ "|", "|" }));
  ASSERT_EQ(Boxes().Boxes.size(), 2u);
  EXPECT_EQ(Boxes().Boxes[0].Message, "No VME found named knee");

  // Without a selected node the dialog has no tree to search.
  Bar->VmeRemove(Lower);
  // The tree is handed over again after the removal, so the dialog works from a tree that has no
  // selected node.
  Find->SetTree(Bar->GetTree());
  Find->SetSearchText("");
  EXPECT_EQ(Press(1), (std::vector<std::string>{ "|" }));
  EXPECT_EQ(Boxes().Boxes.back().Message, "No VME found named ");
}

TEST_F(qorGUIDialogFindVmeTest, FindNextRunsFromTheButtonAndCancelCloses)
{
  Find->SetSearchText("cup");
  // The Find Next button's id, sent through OnEvent, runs the same search as FindNext, so 'cup'
  // ends up selected in the tree.
  qorEvent press(nullptr, qorGUIDialogFindVme::ID_FIND_NEXT);
  Find->OnEvent(&press);
  EXPECT_TRUE(Bar->GetTree()->GetTree()->IsSelected(
    Bar->GetTree()->GetNodeItem(qorGUICheckTree::NodeKey(Cup))));
  // WhenShown runs its callback once the dialog is modal, which lets ShowModal return. Pressing
  // Cancel must end the dialog with wxID_CANCEL.
  WhenShown<qorGUIDialogFindVme>(
    [](qorGUIDialogFindVme *dialog)
    {
      wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
      dialog->FindWindow(wxID_CANCEL)->GetEventHandler()->ProcessEvent(cancel);
    });
  EXPECT_EQ(Find->ShowModal(), wxID_CANCEL);
}
