/*
 * Tests the operation manager on a fixture tree whose root holds nodes A and B, using plugged test
 * operations whose shared state records runs, do and undo steps and how each run should end. The
 * tests cover menu ids given to registered templates, menus, sub-menus and accelerators, and which
 * items, tools and tree-menu entries follow the selection. They also cover the run cycle from the
 * starting announcement through do, cancel, nested runs, undo and redo, plus working copies of
 * natural nodes, traceability records, and delete with its dependents. Message boxes and log
 * output are captured, so answers are scripted and texts compared.
 */
#include "qorOpManager.h"

#include "qorCheckGuiThread.h"
#include "qorGUITestHelpers.h"
#include "qorOpCopy.h"
#include "qorOpCut.h"
#include "qorOpEdit.h"
#include "qorOpPaste.h"
#include "qorOpSelect.h"
#include "qorOpTestHelpers.h"
#include "qorTagArray.h"
#include "qorTagItem.h"

#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

#include <ctime>
#include <string>
#include <thread>
#include <vector>

namespace
{
class qorOpManagerTest : public qorOpManagerFixture
{
protected:
  // The base teardown runs first. A menu bar built by MakeMenus is then detached from the frame
  // before it is deleted, so the frame keeps no pointer to the freed bar.
  void TearDown() override
  {
    qorOpManagerFixture::TearDown();
    if (Frame.Frame->GetMenuBar())
    {
      Frame.Frame->SetMenuBar(nullptr);
      delete MenuBar;
    }
  }

  /** An Edit menu with the manager's commands and an operations menu, on the test frame. */
  void MakeMenus()
  {
    // The Edit menu carries the manager's fixed command ids so ItemEnabled can find them. The
    // operations menu starts empty and is filled by FillMenu.
    MenuBar = new wxMenuBar;
    auto *edit = new wxMenu;
    for (int id : { OP_UNDO, OP_REDO, OP_DELETE, OP_CUT, OP_COPY, OP_PASTE })
    {
      edit->Append(id, wxString::Format("item %d", id));
    }
    edit->Append(OP_REPARENT_TO, "reparent");
    MenuBar->Append(edit, "Edit");
    Operations = new wxMenu;
    MenuBar->Append(Operations, "Operations");
    Frame.Frame->SetMenuBar(MenuBar);
    // The manager is handed the same bar so it can switch these items on and off itself.
    Manager->SetMenuBar(MenuBar);
  }

  // Returns false for an id that is not in the bar as well as for a disabled one, so a missing
  // item never counts as enabled.
  bool ItemEnabled(int id) { return MenuBar->FindItem(id) && MenuBar->IsEnabled(id); }

  // Lists the ids of all heard events in order, so whole announcement sequences can be compared in
  // one check.
  std::vector<int> HeardIds() const
  {
    std::vector<int> ids;
    for (const auto &heard : Listener.Events)
    {
      ids.push_back(heard.Id);
    }
    return ids;
  }

  qorTestFrame Frame;
  wxMenuBar *MenuBar = nullptr;
  wxMenu *Operations = nullptr;
};

/** The node's audit trail, made readable for the test before the manager writes to it. */
qorReadableTrail *Trail(qorVME *node)
{
  // Stored under the same key that TrialEvent and the traceability tests read back.
  qorSmartPointer<qorReadableTrail> trail = qorReadableTrail::New();
  trail->SetName("TrialAttribute");
  node->SetAttribute("TrialAttribute", trail);
  return trail;
}

std::string TrialEvent(qorVME *node)
{
  // Returns "(none)" when the node has no trail, so a missing trail can be told apart from a trail
  // whose last event is empty.
  auto *trail = qorAttributeTraceability::SafeDownCast(node->GetAttribute("TrialAttribute"));
  if (!trail)
  {
    return "(none)";
  }
  qorString last;
  trail->GetLastTrialEvent(last);
  return last.GetCStr();
}
} // namespace

// ----------------------------------------------------------------------------------------
// Templates, menus and accelerators

TEST_F(qorOpManagerTest, TemplatesTakeMenuIdsInRegistrationOrderUpToTheRange)
{
  // Even indices plug undoable templates and odd ones do not. Menu ids are handed out in plug
  // order starting at 12203, so the fifth template gets 12207.
  for (int i = 0; i < 5; ++i)
  {
    Plug("op", i % 2 == 0);
  }
  EXPECT_EQ(Manager->GetOp(0)->GetMenuId(), 12203);
  EXPECT_EQ(Manager->GetOp(4)->GetMenuId(), 12207);
  EXPECT_TRUE(Manager->GetOp(0)->CanUndo());
  EXPECT_FALSE(Manager->GetOp(1)->CanUndo());
  EXPECT_EQ(Manager->GetOp(1)->GetListener(), Manager.get());

  // Filling up to MaxTemplates puts the last template on OP_LAST_TEMPLATE. One more OpAdd returns
  // QOR_ERROR and leaves the count unchanged.
  while (Manager->GetNumberOfOps() < qorOpManager::MaxTemplates)
  {
    Plug("filler");
  }
  EXPECT_EQ(Manager->GetOp(qorOpManager::MaxTemplates - 1)->GetMenuId(), OP_LAST_TEMPLATE);
  qorLogCapture log;
  EXPECT_EQ(Manager->OpAdd(std::make_unique<qorTestOp>("one too many")), QOR_ERROR);
  EXPECT_EQ(Manager->GetNumberOfOps(), qorOpManager::MaxTemplates);
}

TEST_F(qorOpManagerTest, FillMenuBuildsSharedSubMenusInTheMenuOfEachKind)
{
  // The third argument of Plug is a menu path. "A/B" places both templates in a single sub-menu
  // chain instead of two.
  Plug("plain");
  Plug("first", true, "A/B");
  Plug("second", true, "A/B");
  Plug("importer", true, "", qorOp::OPTYPE_IMPORTER);
  Plug("exporter", true, "Formats", qorOp::OPTYPE_EXPORTER);
  Plug("on a plain item", true, "plain");
  Plug("no path", true, "//");
  wxMenu importers, exporters, operations;
  qorLogCapture log;
  // Sub-menu items take ids counted from 1 across all kinds: A gets 1, B gets 2 and the exporters'
  // "Formats" gets 3.
  Manager->FillMenu(&importers, &exporters, &operations);

  // Only the plain item and sub-menu A land in the operations menu. "on a plain item" and "no
  // path" are refused.
  ASSERT_EQ(operations.GetMenuItemCount(), 2u);
  EXPECT_EQ(operations.FindItemByPosition(0)->GetId(), 12203);
  wxMenuItem *a = operations.FindItemByPosition(1);
  EXPECT_EQ(a->GetItemLabelText(), "A");
  EXPECT_EQ(a->GetId(), 1);
  ASSERT_NE(a->GetSubMenu(), nullptr);
  ASSERT_EQ(a->GetSubMenu()->GetMenuItemCount(), 1u);
  wxMenuItem *b = a->GetSubMenu()->FindItemByPosition(0);
  EXPECT_EQ(b->GetId(), 2);
  ASSERT_NE(b->GetSubMenu(), nullptr);
  ASSERT_EQ(b->GetSubMenu()->GetMenuItemCount(), 2u);
  EXPECT_EQ(b->GetSubMenu()->FindItemByPosition(0)->GetItemLabelText(), "first");
  // An item's help text carries its label.
  EXPECT_EQ(b->GetSubMenu()->FindItemByPosition(1)->GetHelp(), "second");

  ASSERT_EQ(importers.GetMenuItemCount(), 1u);
  EXPECT_EQ(importers.FindItemByPosition(0)->GetId(), 12206);
  ASSERT_EQ(exporters.GetMenuItemCount(), 1u);
  EXPECT_EQ(exporters.FindItemByPosition(0)->GetId(), 3) << "sub-menu ids count on across kinds";

  // A path ending on a plain item, and a path without a name, add nothing.
  const std::string text = log.Text();
  // Counts each occurrence of "error in FillMenu", searching again from one past the last hit, to
  // prove there were exactly two refusals.
  size_t errors = 0;
  for (size_t at = text.find("error in FillMenu"); at != std::string::npos;
       at = text.find("error in FillMenu", at + 1))
  {
    ++errors;
  }
  EXPECT_EQ(errors, 2u);
  // The refused templates were plugged sixth and seventh, so they had ids 12208 and 12209.
  EXPECT_EQ(operations.FindItem(12208), nullptr);
  EXPECT_EQ(operations.FindItem(12209), nullptr);
}

TEST_F(qorOpManagerTest, AcceleratorsComeFromTheLabelsAndGoOnTheMainFrame)
{
  // The text after the tab is parsed into modifiers and a key. A lower-case "ctrl" still gives an
  // entry for K, but with no modifier flags. A label without a tab gives no entry.
  const struct
  {
    const char *Label;
    bool Recorded;
    int Flags;
    int Key;
  } cases[] = {
    { "Mirror\tCtrl+Shift+M", true, wxACCEL_CTRL | wxACCEL_SHIFT, 'M' },
    { "Cross\tAlt+X", true, wxACCEL_ALT, 'X' },
    { "Shifted\tShift+Alt+Q", true, wxACCEL_SHIFT | wxACCEL_ALT, 'Q' },
    { "Odd case\tctrl+K", true, 0, 'K' },
    { "No accelerator", false, 0, 0 },
  };
  for (const auto &c : cases)
  {
    Plug(c.Label);
  }
  wxMenu operations;
  Manager->FillMenu(nullptr, nullptr, &operations);

  const std::vector<wxAcceleratorEntry> &entries = Manager->GetAccelerators();
  size_t next = 0;
  // Walks cases and entries together. Skipped cases use up no entry, and each entry's command is
  // its template's menu id, 12203 plus the case index.
  for (size_t i = 0; i < std::size(cases); ++i)
  {
    SCOPED_TRACE(cases[i].Label);
    if (!cases[i].Recorded)
    {
      continue;
    }
    ASSERT_LT(next, entries.size());
    EXPECT_EQ(entries[next].GetFlags(), cases[i].Flags);
    EXPECT_EQ(entries[next].GetKeyCode(), cases[i].Key);
    EXPECT_EQ(entries[next].GetCommand(), 12203 + static_cast<int>(i));
    ++next;
  }
  EXPECT_EQ(entries.size(), next);
  // The table must also have been set on the main frame.
  ASSERT_NE(Frame.Frame->GetAcceleratorTable(), nullptr);
  EXPECT_TRUE(Frame.Frame->GetAcceleratorTable()->IsOk());
  // The label keeps its accelerator text, so the menu shows it.
  EXPECT_EQ(operations.FindItemByPosition(0)->GetItemLabelText(), "Mirror");
}

TEST_F(qorOpManagerTest, ItemsAndToolsFollowTheSelectionAndAccept)
{
  MakeMenus();
  qorTestOp *op = Plug("op");
  // AcceptNull lets the operation accept an empty selection. The first check shows that this alone
  // still does not enable its item.
  op->State->AcceptNull = true;
  Manager->FillMenu(nullptr, nullptr, Operations);
  auto *toolBar = new wxToolBar(Frame.Frame, wxID_ANY);
  // The tools carry the same ids as the menu items, so the manager can switch both together.
  for (int id : { OP_UNDO, OP_REDO, OP_CUT, OP_COPY, OP_PASTE })
  {
    toolBar->AddTool(id, "", wxBitmap(16, 16));
  }
  toolBar->Realize();
  Manager->SetToolBar(toolBar);

  // No node selected: everything is off, even an operation that accepts no node.
  Select(nullptr);
  for (int id : std::vector<int>{
         OP_UNDO, OP_REDO, OP_DELETE, OP_CUT, OP_COPY, OP_PASTE, OP_REPARENT_TO, 12203 })
  {
    EXPECT_FALSE(ItemEnabled(id)) << id;
  }
  // With A selected, the edit commands and the operation come on. Paste stays off, and undo has
  // nothing to take back yet.
  Select(A);
  for (int id : std::vector<int>{ OP_DELETE, OP_CUT, OP_COPY, OP_REPARENT_TO, 12203 })
  {
    EXPECT_TRUE(ItemEnabled(id)) << id;
  }
  EXPECT_FALSE(ItemEnabled(OP_PASTE)) << "the clipboard is empty";
  EXPECT_FALSE(ItemEnabled(OP_UNDO));
  EXPECT_TRUE(toolBar->GetToolEnabled(OP_CUT));
  EXPECT_FALSE(toolBar->GetToolEnabled(OP_PASTE));

  // The root can be neither cut, copied, deleted nor moved.
  Select(Root);
  for (int id : std::vector<int>{ OP_DELETE, OP_CUT, OP_COPY, OP_REPARENT_TO })
  {
    EXPECT_FALSE(ItemEnabled(id)) << id;
  }

  // A run leaves a do step, which enables undo in both the menu and the toolbar. Undoing that step
  // moves it to redo.
  Manager->OpRunByMenuId(12203);
  EXPECT_TRUE(ItemEnabled(OP_UNDO));
  EXPECT_TRUE(toolBar->GetToolEnabled(OP_UNDO));
  Manager->OpUndo();
  EXPECT_FALSE(ItemEnabled(OP_UNDO));
  EXPECT_TRUE(ItemEnabled(OP_REDO));

  // EnableOp(false) switches redo and the operation's item off again, in the menu and the toolbar
  // alike.
  Manager->EnableOp(false);
  EXPECT_FALSE(ItemEnabled(OP_REDO));
  EXPECT_FALSE(ItemEnabled(12203));
  EXPECT_FALSE(toolBar->GetToolEnabled(OP_REDO));
}

TEST_F(qorOpManagerTest, TreeContextMenuFollowsTheEditOperations)
{
  wxMenu menu;
  // Relies on the tree-menu ids forming one contiguous range from add-group to re-parent.
  // enabled() reads them in that order.
  for (int id = qorOpManager::TREE_MENU_ADD_GROUP; id <= qorOpManager::TREE_MENU_REPARENT; ++id)
  {
    menu.Append(id, "entry");
  }
  const auto enabled = [&menu]
  {
    std::vector<bool> states;
    for (int id = qorOpManager::TREE_MENU_ADD_GROUP; id <= qorOpManager::TREE_MENU_REPARENT; ++id)
    {
      states.push_back(menu.IsEnabled(id));
    }
    return states;
  };
  Manager->FillTreeContextualMenu(&menu, A, true);
  // Add group, cut, copy, paste (empty clipboard), delete, re-parent.
  EXPECT_EQ(enabled(), (std::vector<bool>{ true, true, true, false, true, true }));
  // On the root only add-group stays on. With false as the third argument, all six entries go off.
  Manager->FillTreeContextualMenu(&menu, Root, true);
  EXPECT_EQ(enabled(), (std::vector<bool>{ true, false, false, false, false, false }));
  Manager->FillTreeContextualMenu(&menu, A, false);
  EXPECT_EQ(enabled(), std::vector<bool>(6, false));
  // A null menu must be tolerated.
  Manager->FillTreeContextualMenu(nullptr, A, true);
}

TEST_F(qorOpManagerTest, MenuCommandsRunOnlyWhatIsEnabled)
{
  qorTestOp *op = Plug("op");
  Select(A);
  // None of these ids reach the plugged template: the select and transform commands, 12204 with no
  // template behind it, and 12192 below the template range.
  for (int id : { static_cast<int>(OP_SELECT), static_cast<int>(OP_TRANSFORM), 12204, 12192 })
  {
    Manager->OpRunByMenuId(id);
  }
  EXPECT_EQ(op->State->Runs, 0);
  Manager->OpRunByMenuId(12203);
  EXPECT_EQ(op->State->Runs, 1);

  // An accelerator of an item that is off does nothing: no node, or a run going on.
  Select(nullptr);
  Manager->OpRunByMenuId(12203);
  Manager->OpRunByMenuId(OP_CUT);
  EXPECT_EQ(op->State->Runs, 1);
  Select(A);
  // END_LATER leaves the run open. The repeated menu id and the undo command then arrive while it
  // is running, and both are ignored.
  op->State->EndWith = qorTestOpState::END_LATER;
  Manager->OpRunByMenuId(12203);
  Manager->OpRunByMenuId(12203);
  Manager->OpRunByMenuId(OP_UNDO);
  EXPECT_EQ(op->State->Runs, 2);
  EXPECT_EQ(op->State->Undos, 0);
  // Ends the open run so the fixture tears down with nothing running.
  Manager->ForceStopWithCancel();
}

// ----------------------------------------------------------------------------------------
// The run cycle

TEST_F(qorOpManagerTest, ARunEndsInADoStepOrIsDropped)
{
  qorTestOp *op = Plug("op");
  Select(A);
  // The run goes to a copy of the template. Both announcements carry that copy with A as its
  // input, and the terminated event's Arg is 1 for an OK end.
  Manager->OpRun(op, "k=v");
  ASSERT_EQ(Listener.Events.size(), 2u);
  EXPECT_EQ(Listener.Events[0].Id, OP_RUN_STARTING);
  EXPECT_EQ(Listener.Events[1].Id, OP_RUN_TERMINATED);
  EXPECT_EQ(Listener.Events[1].Arg, 1);
  qorOp *copy = Listener.Events[0].Op;
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, op);
  EXPECT_EQ(Listener.Events[1].Op, copy);
  EXPECT_EQ(copy->GetInput(), A);
  EXPECT_EQ(copy->GetMenuId(), op->GetMenuId());
  EXPECT_EQ(op->State->Parameters, (std::vector<std::string>{ "k=v" }));
  EXPECT_EQ(op->State->Dos, 1);
  EXPECT_FALSE(Manager->GetContext().UndoIsEmpty());
  EXPECT_FALSE(Manager->Running());
  EXPECT_EQ(Manager->GetRunningOp(), nullptr);

  Listener.Events.clear();
  // A cancelled end still announces both events, but with Arg 0, and adds no do step.
  op->State->EndWith = qorTestOpState::END_CANCEL;
  Manager->OpRun(op);
  EXPECT_EQ(HeardIds(), (std::vector<int>{ OP_RUN_STARTING, OP_RUN_TERMINATED }));
  EXPECT_EQ(Listener.Events[1].Arg, 0);
  EXPECT_EQ(op->State->Dos, 1);

  // A copy takes the template's flags.
  op->State->EndWith = qorTestOpState::END_LATER;
  // Flags set on the template, here test mode and its undo ability, show up on the running copy.
  op->SetTestMode(true);
  Manager->OpRun(op);
  qorOp *running = Manager->GetRunningOp();
  ASSERT_NE(running, nullptr);
  EXPECT_TRUE(running->GetTestMode());
  EXPECT_TRUE(running->CanUndo());
  EXPECT_TRUE(Manager->Running());
  // ForceStopWithCancel returns true when it ended a run.
  EXPECT_TRUE(Manager->ForceStopWithCancel());
  EXPECT_FALSE(Manager->Running());
}

TEST_F(qorOpManagerTest, ARunRefusesANodeItsOperationDoesNotAccept)
{
  qorTestOp *op = Plug("op");
  Select(nullptr);
  Listener.Events.clear();
  qorLogCapture log;
  Manager->OpRun(op);
  // An OP_RUN event is refused the same way as a direct OpRun call, leaving only a log line.
  qorEvent run(this, OP_RUN, static_cast<qorOp *>(op));
  Manager->OnEvent(&run);
  EXPECT_EQ(op->State->Runs, 0);
  EXPECT_TRUE(Listener.Events.empty());
  EXPECT_FALSE(Manager->Running());
  EXPECT_NE(log.Text().find("The operation op cannot run on the selected node"), std::string::npos);

  // Turning on AcceptNull lets the same run through with nothing selected.
  op->State->AcceptNull = true;
  Manager->OpRun(op);
  EXPECT_EQ(op->State->Runs, 1);
}

TEST_F(qorOpManagerTest, HearingOfAnEndTheListenerMayStartTheNextOperation)
{
  // As a wizard does when it goes on to its next step.
  qorTestOp *first = Plug("first");
  qorTestOp *second = Plug("second");
  second->State->EndWith = qorTestOpState::END_LATER;
  Select(A);
  // The callback checks that the first run is fully over while its end is still being announced,
  // then starts the second run from inside that announcement.
  Listener.AfterHearing = [&](const qorOpTestListener::Heard &heard)
  {
    if (heard.Id == OP_RUN_TERMINATED && heard.Op && heard.Op->GetLabel() == "first")
    {
      EXPECT_FALSE(Manager->Running());
      EXPECT_EQ(Manager->GetRunningOp(), nullptr);
      Manager->OpRun(second);
    }
  };
  Manager->OpRun(first);
  EXPECT_EQ(first->State->Dos, 1);
  ASSERT_TRUE(Manager->Running());
  qorOp *running = Manager->GetRunningOp();
  ASSERT_NE(running, nullptr);
  EXPECT_EQ(running->GetLabel(), "second");

  Listener.AfterHearing = nullptr;
  Listener.Events.clear();
  // The stop announces only the second run's end, carrying the copy that was running.
  EXPECT_TRUE(Manager->ForceStopWithCancel());
  ASSERT_EQ(HeardIds(), (std::vector<int>{ OP_RUN_TERMINATED }));
  EXPECT_EQ(Listener.Events[0].Op, running);
  EXPECT_EQ(Manager->GetRunningOp(), nullptr);
}

TEST_F(qorOpManagerTest, AnOperationThatCannotUndoAsksFirstAndEmptiesTheUndoList)
{
  qorTestOp *undoable = Plug("undoable");
  qorTestOp *once = Plug("once", false);
  Select(A);
  Manager->OpRun(undoable);
  ASSERT_FALSE(Manager->GetContext().UndoIsEmpty());

  // wxNO answers the warning box. The run is abandoned before anything starts, and the undo list
  // keeps its earlier entry.
  Boxes().Answer = wxNO;
  Listener.Events.clear();
  Manager->OpRun(once);
  ASSERT_EQ(Boxes().Boxes.size(), 1u);
  EXPECT_EQ(Boxes().Boxes[0].Caption, "Warning");
  EXPECT_EQ(Boxes().Boxes[0].Message, "This operation can not UnDo. Continue?");
  EXPECT_EQ(once->State->Runs, 0);
  EXPECT_TRUE(Listener.Events.empty());
  EXPECT_FALSE(Manager->GetContext().UndoIsEmpty());

  // Accepting the warning runs the operation, and the undo list is emptied.
  Boxes().Answer = wxYES;
  Manager->OpRun(once);
  EXPECT_EQ(once->State->Dos, 1);
  EXPECT_TRUE(Manager->GetContext().UndoIsEmpty());

  // With the warning flag off, no further box appears. The count stays at the two boxes from the
  // earlier runs.
  Manager->SetWarningFlag(false);
  Manager->OpRun(once);
  EXPECT_EQ(Boxes().Boxes.size(), 2u);
  EXPECT_EQ(once->State->Dos, 2);
}

TEST_F(qorOpManagerTest, OnlyTheOutermostRunIsAnnouncedAndNestedRunsLeaveNoUndo)
{
  qorTestOp *outer = Plug("outer");
  qorTestOp *inner = Plug("inner");
  outer->State->EndWith = qorTestOpState::END_LATER;
  // DuringRun starts inner from inside outer's run, so inner runs in a context nested within
  // outer's.
  outer->State->DuringRun = [&] { Manager->OpRun(inner); };
  Select(A);
  Manager->OpRun(outer);
  // Inner ends at once with a do step, but only outer's start is announced.
  EXPECT_EQ(inner->State->Dos, 1);
  EXPECT_EQ(HeardIds(), (std::vector<int>{ OP_RUN_STARTING }));
  EXPECT_TRUE(Manager->Running()) << "the outer run goes on";

  // Caller() reaches the still-open outer run, and ForwardOk ends it as accepted.
  ASSERT_TRUE(Manager->GetContext().Caller() != nullptr);
  Manager->GetContext().Caller()->ForwardOk();
  EXPECT_EQ(HeardIds(), (std::vector<int>{ OP_RUN_STARTING, OP_RUN_TERMINATED }));
  EXPECT_EQ(outer->State->Dos, 1);
  Manager->OpUndo();
  EXPECT_EQ(outer->State->Undos, 1);
  EXPECT_TRUE(Manager->GetContext().UndoIsEmpty()) << "the inner run's entry went with its context";
  EXPECT_EQ(inner->State->Undos, 0);
}

TEST_F(qorOpManagerTest, UndoAndRedoMoveOperationsBetweenTheLists)
{
  qorTestOp *first = Plug("first");
  qorTestOp *second = Plug("second");
  Select(A);
  // Redo replays the do step, so first has seen two do calls and one undo.
  Manager->OpRun(first);
  Manager->OpUndo();
  Manager->OpRedo();
  EXPECT_EQ(first->State->Dos, 2);
  EXPECT_EQ(first->State->Undos, 1);
  Manager->OpUndo();
  // A new do step empties the redo list.
  Manager->OpRun(second);
  qorLogCapture log;
  Manager->OpRedo();
  EXPECT_NE(log.Text().find("empty redo stack"), std::string::npos);
  EXPECT_EQ(first->State->Dos, 2);
  // The first of these undos takes second back. The next one finds the list empty and logs that.
  Manager->OpUndo();
  Manager->OpUndo();
  EXPECT_NE(log.Text().find("empty undo stack"), std::string::npos);
  EXPECT_EQ(second->State->Undos, 1);
}

TEST_F(qorOpManagerTest, ChangingNaturalDataWorksOnACopyThatCancelDiscards)
{
  qorTestOp *preserving = Plug("preserving");
  // Built by hand with false as its third argument and added through OpAdd. The runs below show it
  // is handled as an operation that changes its input.
  auto changing = std::make_unique<qorTestOp>("changing", qorOp::OPTYPE_OP, false);
  qorTestOp *op = changing.get();
  ASSERT_EQ(Manager->OpAdd(std::move(changing)), QOR_OK);
  A->GetTagArray()->SetTag(qorTagItem("VME_NATURE", "NATURAL", qorTagItem::STRING));
  Select(A);

  // An operation that keeps its input runs on A itself: no box appears, and Root keeps its two
  // children.
  Manager->OpRun(preserving);
  EXPECT_TRUE(Boxes().Boxes.empty());
  EXPECT_EQ(Root->GetNumberOfChildren(), 2);

  // Refusing the warning drops the run. No copy is made and nothing runs.
  Boxes().Answer = wxNO;
  Manager->OpRun(op);
  ASSERT_EQ(Boxes().Boxes.size(), 1u);
  EXPECT_EQ(Boxes().Boxes[0].Caption, "Warning");
  EXPECT_EQ(op->State->Runs, 0);
  EXPECT_EQ(Root->GetNumberOfChildren(), 2);

  Boxes().Answer = wxYES;
  op->State->EndWith = qorTestOpState::END_LATER;
  // Accepting makes a copy of A alone, named "Copied A" and tagged SYNTHETIC, adds it under Root
  // and selects it. The run works on the copy, A is hidden and the copy is shown.
  Manager->OpRun(op);
  ASSERT_EQ(Root->GetNumberOfChildren(), 3);
  qorVME *copy = Root->GetChild(2);
  EXPECT_STREQ(copy->GetName(), "Copied A");
  EXPECT_STREQ(copy->GetTagArray()->GetTag("VME_NATURE")->GetValue(0), "SYNTHETIC");
  EXPECT_EQ(copy->GetNumberOfChildren(), 0) << "only the node is copied";
  EXPECT_EQ(Manager->GetSelectedVme(), copy);
  EXPECT_EQ(Manager->GetRunningOp()->GetInput(), copy);
  ASSERT_EQ(Logic.Shows.size(), 2u);
  EXPECT_EQ(Logic.Shows[0], std::make_pair(A, false));
  EXPECT_EQ(Logic.Shows[1], std::make_pair(copy, true));

  Logic.Shows.clear();
  // Cancelling removes the copy, selects A again and shows it.
  Manager->ForceStopWithCancel();
  EXPECT_EQ(Root->GetNumberOfChildren(), 2);
  EXPECT_EQ(Manager->GetSelectedVme(), A);
  ASSERT_EQ(Logic.Shows.size(), 1u);
  EXPECT_EQ(Logic.Shows[0], std::make_pair(A, true));

  // Ending with OK keeps the copy.
  op->State->EndWith = qorTestOpState::END_OK;
  Manager->OpRun(op);
  EXPECT_EQ(Root->GetNumberOfChildren(), 3);
  EXPECT_STREQ(Manager->GetSelectedVme()->GetName(), "Copied A");
}

TEST_F(qorOpManagerTest, ANestedRunDoesNotDiscardTheOuterRunsWorkingCopy)
{
  auto changing = std::make_unique<qorTestOp>("changing", qorOp::OPTYPE_OP, false);
  qorTestOp *outer = changing.get();
  ASSERT_EQ(Manager->OpAdd(std::move(changing)), QOR_OK);
  qorTestOp *inner = Plug("inner");
  inner->State->EndWith = qorTestOpState::END_CANCEL;
  outer->State->EndWith = qorTestOpState::END_LATER;
  outer->State->DuringRun = [&] { Manager->OpRun(inner); };
  A->GetTagArray()->SetTag(qorTagItem("VME_NATURE", "NATURAL", qorTagItem::STRING));
  Select(A);

  // Inner cancels inside outer's run. The copy made for outer must survive that cancel until outer
  // itself is cancelled.
  Manager->OpRun(outer);
  ASSERT_EQ(Root->GetNumberOfChildren(), 3);
  EXPECT_STREQ(Manager->GetSelectedVme()->GetName(), "Copied A");
  Manager->ForceStopWithCancel();
  EXPECT_EQ(Root->GetNumberOfChildren(), 2);
  EXPECT_EQ(Manager->GetSelectedVme(), A);
}

TEST_F(qorOpManagerTest, StopAllOperationsEndsNestedRuns)
{
  qorTestOp *outer = Plug("outer");
  qorTestOp *inner = Plug("inner");
  outer->State->EndWith = qorTestOpState::END_LATER;
  inner->State->EndWith = qorTestOpState::END_LATER;
  outer->State->DuringRun = [&] { Manager->OpRun(inner); };
  Select(A);
  // With nothing running, there is nothing to stop.
  EXPECT_FALSE(Manager->StopCurrentOperation());
  Manager->OpRun(outer);
  ASSERT_EQ(Manager->GetContext().GetNumberOfContexts(), 3);
  // No panel, no OK button: the current run cannot be ended as accepted.
  EXPECT_FALSE(Manager->StopCurrentOperation());
  // Stopping all runs cancels both. Neither gets a do step, and only the outermost start and end
  // are announced.
  EXPECT_TRUE(Manager->StopAllOperations());
  EXPECT_FALSE(Manager->Running());
  EXPECT_EQ(outer->State->Dos + inner->State->Dos, 0);
  EXPECT_EQ(HeardIds(), (std::vector<int>{ OP_RUN_STARTING, OP_RUN_TERMINATED }));
}

TEST_F(qorOpManagerTest, EndsFromOperationsThatDoNotRunAreIgnored)
{
  qorTestOp *op = Plug("op");
  op->State->EndWith = qorTestOpState::END_LATER;
  Select(A);
  Manager->OpRun(op);
  qorLogCapture log;
  // This OK end event comes from the template, not the running copy. It is ignored: the run stays
  // open and nothing is done.
  qorEvent stray(op, OP_RUN_OK);
  Manager->OnEvent(&stray);
  EXPECT_TRUE(Manager->Running());
  EXPECT_EQ(op->State->Dos, 0);
  Manager->ForceStopWithCancel();
}

TEST_F(qorOpManagerTest, EventsFromAnotherThreadAreReportedWhenTheBuildChecks)
{
#if QOR_CHECK_GUI_THREAD
  qorLogCapture log;
  // A null event is enough here, because the test looks only for the thread report in the log.
  std::thread worker([this] { Manager->OnEvent(nullptr); });
  worker.join();
  EXPECT_NE(log.Text().find("OnEvent called outside the GUI thread"), std::string::npos)
    << log.Text();
#else
  GTEST_SKIP() << "built without QOR_CHECK_GUI_THREAD";
#endif
}

TEST_F(qorOpManagerTest, RunsByNameAndWithoutPanel)
{
  qorTestOp *op = Plug("op");
  Select(A);
  // The operation is found by its type name, and the parameter text reaches it.
  Manager->OpRunByName("qorTestOp", "p=1");
  EXPECT_EQ(op->State->Parameters, (std::vector<std::string>{ "p=1" }));
  qorLogCapture log;
  Manager->OpRunByName("appNoSuchOp");
  EXPECT_NE(log.Text().find("Error Op:\"appNoSuchOp\" not found"), std::string::npos);

  // Executing does the operation at once: no run, no context, no announcement.
  Listener.Events.clear();
  // The by-name run already counted one run and one do step. Executing adds a second do step
  // without a run, so Runs stays at 1.
  qorEvent exec(this, OP_EXEC, static_cast<qorOp *>(op));
  Manager->OnEvent(&exec);
  EXPECT_EQ(op->State->Runs, 1);
  EXPECT_EQ(op->State->Dos, 2);
  EXPECT_TRUE(Listener.Events.empty());
  Select(nullptr);
  Manager->OpExec(op);
  EXPECT_EQ(op->State->Dos, 2) << "refused by Accept";
}

TEST_F(qorOpManagerTest, ClearingTheUndoStackForgetsTheClipboardButNotARunningOperation)
{
  qorTestOp *op = Plug("op");
  Select(A);
  Manager->OpRun(op);
  // Copying A fills the clipboard. Clearing the undo stack then drops the clipboard, while the
  // open run still ends into a fresh undo entry.
  Manager->OpRunCopy();
  ASSERT_NE(qorOpEdit::GetClipboard(), nullptr);
  op->State->EndWith = qorTestOpState::END_LATER;
  Manager->OpRun(op);
  Manager->ClearUndoStack();
  EXPECT_EQ(qorOpEdit::GetClipboard(), nullptr);
  ASSERT_TRUE(Manager->Running());
  Manager->GetContext().Caller()->ForwardOk();
  EXPECT_EQ(op->State->Dos, 2);
  Manager->OpUndo();
  EXPECT_EQ(op->State->Undos, 1);
  // After that single undo the list is empty, so nothing from before the clear survived.
  EXPECT_TRUE(Manager->GetContext().UndoIsEmpty());
}

// ----------------------------------------------------------------------------------------
// Traceability

TEST_F(qorOpManagerTest, DoUndoAndRedoKeepTheTraceabilityRecords)
{
  // The stamp tag on Root is what the records copy into their application field.
  Root->GetTagArray()->SetTag(qorTagItem("APP_STAMP", "Kavor-Plan", qorTagItem::STRING));
  qorTestOp *op = Plug("maker");
  // MakeOutput makes the operation add a child named "output" under A, as A's second child.
  op->State->MakeOutput = true;
  Select(A);
  Manager->OpRun(op, "level=3");
  qorVME *output = A->GetChild(1);
  ASSERT_NE(output, nullptr);
  EXPECT_STREQ(output->GetName(), "output");

  // The manager created A's trail itself, under the TrialAttribute name. A, as the input, is
  // recorded as Modify and the new output as Create.
  auto *inputTrail = qorAttributeTraceability::SafeDownCast(A->GetAttribute("TrialAttribute"));
  ASSERT_NE(inputTrail, nullptr);
  EXPECT_STREQ(inputTrail->GetName(), "TrialAttribute");
  EXPECT_EQ(TrialEvent(A), "Modify");
  EXPECT_EQ(TrialEvent(output), "Create");

  // Undoing the first record of the input takes its trail away; the output keeps an empty one.
  Manager->OpUndo();
  EXPECT_EQ(A->GetAttribute("TrialAttribute"), nullptr);
  EXPECT_EQ(TrialEvent(output), "");
  Manager->OpRedo();
  EXPECT_EQ(TrialEvent(A), "Modify");
  EXPECT_EQ(TrialEvent(output), "Create");
  EXPECT_EQ(output->GetParent(), A);
}

TEST_F(qorOpManagerTest, RecordsCarryTheOperationItsParametersAndTheNodesNature)
{
  Root->GetTagArray()->SetTag(qorTagItem("APP_STAMP", "Kavor-Plan", qorTagItem::STRING));
  // B is natural, so its record says IsNatural "true".
  B->GetTagArray()->SetTag(qorTagItem("VME_NATURE", "NATURAL", qorTagItem::STRING));
  qorReadableTrail *inputTrail = Trail(B);
  qorTestOp *op = Plug("tracer");
  Select(B);
  // The whole parameter string is recorded on the input.
  Manager->OpRun(op, "k=a, k=b");
  ASSERT_EQ(inputTrail->Count(), 1);
  const auto &record = inputTrail->At(0);
  EXPECT_STREQ(record.TrialEvent, "Modify");
  EXPECT_STREQ(record.Operation, "qorTestOp");
  EXPECT_STREQ(record.Parameters, "k=a, k=b");
  EXPECT_STREQ(record.Application, "Kavor-Plan");
  EXPECT_STREQ(record.OperatorID, "");
  EXPECT_STREQ(record.IsNatural, "true");
  // Only the length of the date text is checked, which matches a fixed layout of two-digit fields
  // with a four-digit year.
  EXPECT_EQ(std::string(record.Date.GetCStr()).size(), std::string("03/03/2018 09:05:00").size());

  // An output with children: the first node gets the whole text, the others one item each.
  qorSmartPointer<qorVMEGroup> output = qorVMEGroup::New();
  qorReadableTrail *top = Trail(output);
  qorVME *first = Add("first", output);
  qorVME *second = Add("second", output);
  qorReadableTrail *firstTrail = Trail(first);
  qorReadableTrail *secondTrail = Trail(second);
  auto owner = std::make_unique<qorTestOp>("lister");
  owner->SetParameters("k=a, k=b");
  // Called directly with no input node. Each child gets one parameter item, in child order.
  Manager->AddTraceabilityEvent(owner.get(), nullptr, output);
  EXPECT_STREQ(top->At(0).Parameters, "k=a, k=b");
  EXPECT_STREQ(firstTrail->At(0).Parameters, "k=a");
  EXPECT_STREQ(secondTrail->At(0).Parameters, "k=b");
  EXPECT_STREQ(top->At(0).TrialEvent, "Create") << "a trail without records means a new node";
  EXPECT_STREQ(top->At(0).IsNatural, "false");
  EXPECT_STREQ(top->At(0).Application, "") << "a node out of the tree has no stamp";
}

TEST(qorOpManagerTraceability, ParameterItemsAndDates)
{
  // Each call cuts the next comma-separated item off rest. Once nothing is left it returns "=", as
  // the trailing "=" items show, also for empty text.
  const struct
  {
    const char *Text;
    std::vector<std::string> Items;
  } cases[] = {
    { "k=a, k=b", { "k=a", "k=b", "=" } },
    { "k=a, k=b, k=c", { "k=a", "k=b", "k=c" } },
    { "x=1", { "x=1", "=" } },
    { "", { "=", "=" } },
    // The key occurs again right after the "=": no negative length.
    { "k=k=c", { "k=", "k=c" } },
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.Text);
    qorString rest(c.Text);
    for (const std::string &item : c.Items)
    {
      EXPECT_STREQ(qorOpManager::NextParameterItem(rest), item.c_str());
    }
  }

  // tm_mon counts from zero and tm_year from 1900. The expected text prints the day first, then
  // the month and the full year, with two-digit fields.
  std::tm time{};
  time.tm_mday = 3;
  time.tm_mon = 2;
  time.tm_year = 118;
  time.tm_hour = 9;
  time.tm_min = 5;
  time.tm_sec = 7;
  EXPECT_STREQ(qorOpManager::FormatTraceabilityDate(time), "03/03/2018 09:05:07");
}

TEST_F(qorOpManagerTest, EditOperationsNeitherWriteNorEraseRecords)
{
  qorReadableTrail *trail = Trail(A);
  qorTestOp *op = Plug("op");
  Select(A);
  Manager->OpRun(op);
  ASSERT_EQ(trail->Count(), 1);

  // Selecting B and undoing that selection leaves A's record of the operation alone.
  Manager->OpSelect(B);
  EXPECT_EQ(Manager->GetSelectedVme(), B);
  Manager->OpUndo();
  EXPECT_EQ(Manager->GetSelectedVme(), A);
  // The selection step and its undo and redo leave the single record in place.
  EXPECT_EQ(trail->Count(), 1);
  Manager->OpRedo();
  EXPECT_EQ(trail->Count(), 1);
  EXPECT_EQ(Manager->GetSelectedVme(), B);
}

// ----------------------------------------------------------------------------------------
// Delete

TEST_F(qorOpManagerTest, DeleteAsksForDependentsRemovesThemAndCannotBeUndone)
{
  qorTestOp *op = Plug("op");
  // Running on B puts an entry on the undo list, so the test can check that the later delete
  // empties it.
  Select(B);
  Manager->OpRun(op);
  // B now depends on A1, which lies under A, so deleting A lists B as a dependent that goes too.
  B->SetLinkWithBackLink("uses", A1);
  Select(A);

  // With the warning flag off, the cannot-undo question is skipped, so the only box is the
  // dependents alert.
  Manager->SetWarningFlag(false);
  Boxes().Answer = wxNO;
  Manager->OpRunByMenuId(OP_DELETE);
  ASSERT_EQ(Boxes().Boxes.size(), 1u);
  EXPECT_EQ(Boxes().Boxes[0].Caption, "alert");
  EXPECT_NE(Boxes().Boxes[0].Message.find("PERMANENTLY removed:\n B\n"), std::string::npos);
  EXPECT_EQ(A->GetParent(), Root.Get()) << "nothing changed";
  EXPECT_EQ(HeardIds(), (std::vector<int>{ OP_RUN_STARTING, OP_RUN_TERMINATED }));

  Boxes().Answer = wxYES;
  Listener.Events.clear();
  // Held in smart pointers, so the detached nodes can still be checked after their removal.
  qorSmartPointer<qorVME> a = A;
  qorSmartPointer<qorVME> b = B;
  Manager->OpRunByMenuId(OP_DELETE);
  EXPECT_EQ(a->GetParent(), nullptr);
  EXPECT_EQ(b->GetParent(), nullptr);
  EXPECT_EQ(Root->GetNumberOfChildren(), 0);
  // The selection falls back to Root, the undo list is emptied, and the last events are the
  // successful end followed by a camera update.
  EXPECT_EQ(Manager->GetSelectedVme(), Root.Get());
  EXPECT_TRUE(Manager->GetContext().UndoIsEmpty());
  ASSERT_GE(Listener.Events.size(), 2u);
  EXPECT_EQ(Listener.Events[Listener.Events.size() - 2].Id, OP_RUN_TERMINATED);
  EXPECT_EQ(Listener.Events[Listener.Events.size() - 2].Arg, 1);
  EXPECT_EQ(Listener.Events.back().Id, CAMERA_UPDATE);
}

TEST_F(qorOpManagerTest, DeleteSelectsWhatStaysAboveADependentAncestor)
{
  // A depends on its own grandchild: deleting the grandchild takes A away too.
  qorVME *deep = Add("deep", A1);
  A->SetLinkWithBackLink("uses", deep);
  Manager->SetWarningFlag(false);
  Select(deep);
  qorSmartPointer<qorVME> a = A;
  // Deleting deep also removes A, its dependent ancestor, so the selection goes to what stays
  // above A, which is Root.
  Manager->OpRunDelete();
  EXPECT_EQ(a->GetParent(), nullptr);
  EXPECT_EQ(Manager->GetSelectedVme(), Root.Get());

  // Refusing the warning ends the delete as failed.
  Manager->SetWarningFlag(true);
  Boxes().Answer = wxNO;
  Select(B);
  Listener.Events.clear();
  Manager->OpRunDelete();
  EXPECT_EQ(B->GetParent(), Root.Get());
  // Only the terminated event is heard, with Arg 0.
  EXPECT_EQ(HeardIds(), (std::vector<int>{ OP_RUN_TERMINATED }));
  EXPECT_EQ(Listener.Events[0].Arg, 0);
}
