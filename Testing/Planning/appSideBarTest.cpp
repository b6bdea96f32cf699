/*
 * Tests the planning side bar. It checks the three notebook pages and the dock pane, which page a
 * selected node or view brings forward, and the prosthesis list that follows the tree and marks
 * the selection. It also checks the layout of the list and the pane, the read-only offset rows
 * between cup and femoral head, and that the hosted panel goes back when the bar goes. Each test
 * builds on the planning fixture with the demo database installed, a new frame and a bar that
 * reports to an event recorder. Nodes are added under the root and announced to the bar with
 * VmeAdd, as the logic does. Teardown destroys the bar, then the fixture, then the frame, and
 * waits until the frame is gone.
 */
#include "appSideBar.h"

#include "KavorPlan.h"
#include "appPlanningLookups.h"
#include "appPlanningTestFixture.h"
#include "appVMEProsthesisComponent.h"
#include "qorEvent.h"
#include "qorEventRecorder.h"
#include "qorGUI.h"
#include "qorGUIHolder.h"
#include "qorGUIMDIFrame.h"
#include "qorIds.h"
#include "qorMatrix.h"
#include "qorPumpEventsUntil.h"
#include "qorTagArray.h"
#include "qorTestView.h"
#include "qorTransform.h"
#include "qorVMEGroup.h"
#include "qorVMEOutput.h"
#include "qorVMERoot.h"

#include <wx/aui/framemanager.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
class appSideBarTest : public appPlanningTest
{
protected:
  void SetUp() override
  {
    appPlanningTest::SetUp();
    // The pictures are registered before the bar builds its list.
    KavorPlan::AddPictures();
    // Load needs the demo database to find the demo cup and stem.
    InstallDemoDatabase();
    Frame = new qorGUIMDIFrame("planning");
    Bar = std::make_unique<appSideBar>(Frame, MENU_VIEW_SIDEBAR, &Listener);
  }

  void TearDown() override
  {
    // The bar goes while its frame still exists; the frame is destroyed last.
    Bar.reset();
    appPlanningTest::TearDown();
    Frame->Destroy();
    // Destroying a frame is deferred, so events are pumped until it is gone and the next test
    // starts without it.
    EXPECT_TRUE(qorPumpEventsUntil([] { return qorGetFrame() == nullptr; }));
  }

  /** A prosthesis under the root, told to the side bar as the logic does. */
  appVMEProsthesis *Add(const char *name, int type)
  {
    appVMEProsthesis *prosthesis = AddProsthesis(type);
    prosthesis->SetName(name);
    Bar->VmeAdd(prosthesis);
    return prosthesis;
  }

  /** The page "Prosthesis" as built last. */
  qorGUI *Page() const { return dynamic_cast<qorGUI *>(Bar->GetProsthesisPanel()->GetHostedPanel()); }

  /** The list's items: text, picture and whether it is marked. */
  std::vector<std::string> Items() const
  {
    std::vector<std::string> items;
    wxListCtrl *list = Bar->GetProsthesisList();
    // Without a list the loop does not run and the result is empty.
    for (long i = 0; list && i < list->GetItemCount(); ++i)
    {
      wxListItem item;
      item.SetId(i);
      item.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_IMAGE);
      EXPECT_TRUE(list->GetItem(item));
      const bool marked = list->GetItemState(i, wxLIST_STATE_SELECTED) != 0;
      // For example "same 0 *": the name, the picture index, and a star when the row is marked.
      items.push_back(item.GetText().utf8_string() + " " + std::to_string(item.GetImage()) +
                      (marked ? " *" : ""));
    }
    return items;
  }

  /** The values the offset rows show; each row is read-only. */
  std::vector<double> OffsetShown() const
  {
    std::vector<double> shown;
    // Each text control of the offset panel is read as a C-locale number and must be disabled.
    for (wxTextCtrl *entry : qorFindControls<wxTextCtrl>(Bar->GetOffsetPanel(), MINID))
    {
      double value = 0;
      EXPECT_TRUE(entry->GetValue().ToCDouble(&value)) << entry->GetValue();
      shown.push_back(value);
      EXPECT_FALSE(entry->IsThisEnabled());
    }
    return shown;
  }

  /** Expects the values shown with two decimals. */
  void ExpectShown(const double (&values)[3]) const
  {
    const std::vector<double> shown = OffsetShown();
    ASSERT_EQ(shown.size(), 3u);
    for (int axis = 0; axis < 3; ++axis)
    {
      // Rounds to two decimals, as shown: 3.14159 gives 314.159, then 314, then 3.14.
      EXPECT_NEAR(shown[axis], std::round(values[axis] * 100) / 100, 1e-9) << axis;
    }
  }

  qorGUIMDIFrame *Frame = nullptr;
  qorEventRecorder Listener;
  std::unique_ptr<appSideBar> Bar;
};

std::vector<std::string> appSideBarPages(wxNotebook *book)
{
  std::vector<std::string> pages;
  // The page titles in notebook order.
  for (size_t i = 0; i < book->GetPageCount(); ++i)
  {
    pages.push_back(book->GetPageText(i).utf8_string());
  }
  return pages;
}
} // namespace

TEST_F(appSideBarTest, ThePagesThePaneAndTheMissingTree)
{
  EXPECT_EQ(appSideBarPages(Bar->GetNotebook()),
            (std::vector<std::string>{ "Prosthesis", "View settings", "Operation" }));
  EXPECT_EQ(Bar->GetNotebook()->GetSelection(), appSideBar::PAGE_PROSTHESIS);
  EXPECT_TRUE(Frame->DockPaneIsShown("sidebar"));
  // ToggleShow hides the bar, and showing an operation's panel, even none, brings it back.
  Bar->ToggleShow();
  EXPECT_FALSE(Bar->IsShown());
  Bar->OpShowGui(false, nullptr);
  EXPECT_TRUE(Bar->IsShown());

  // Until a node is selected the page stays empty, even when asked to rebuild.
  Add("cup", appProsthesisDB::ACETABULAR);
  // With no selection a rebuild leaves the page empty.
  Bar->ResetVmePanel();
  EXPECT_EQ(Page(), nullptr);

  // Without a tree there is nothing to choose or find: the user is told, and that is all.
  EXPECT_TRUE(Bar->VmeChoose(nullptr, 0, "Choose", false, Root()).empty());
  // With neither call given a tree, no event reaches the listener.
  Bar->FindVme();
  EXPECT_EQ(NewBoxes(), (std::vector<std::string>{ "Error on choose VME", "Error on find VME" }));
  EXPECT_EQ(Listener.Events.size(), 0u);
}

TEST_F(appSideBarTest, AProsthesisBringsItsPageAViewItsSettingsOtherNodesKeepThePage)
{
  appVMEProsthesis *cup = Add("cup", appProsthesisDB::ACETABULAR);
  qorVME *volume = AddVolume();
  qorSmartPointer<qorTestView> view = qorTestView::Make("&Blend CT\tCtrl+B");

  // Selecting a view brings the view page forward and hosts the view's own panel.
  Bar->ViewSelect(view);
  EXPECT_EQ(Bar->GetNotebook()->GetSelection(), appSideBar::PAGE_VIEW);
  EXPECT_EQ(Bar->GetViewPropertyPanel()->GetHostedPanel(), view->GetGui());
  // A node that is not a prosthesis keeps the view page in front but still builds the prosthesis
  // page.
  Bar->VmeSelected(volume);
  EXPECT_EQ(Bar->GetNotebook()->GetSelection(), appSideBar::PAGE_VIEW);
  // Another node: the list, an empty row for the missing panel, the closing empty row.
  ASSERT_NE(Page(), nullptr);
  EXPECT_EQ(Items(), std::vector<std::string>{ "cup 0" });
  EXPECT_EQ(Page()->GetSizer()->GetItemCount(), 3u);
  // Only a cup and a stem both present give offset rows.
  EXPECT_EQ(Bar->GetOffsetPanel(), nullptr);

  // A prosthesis brings its page forward and its own panel goes onto that page.
  Bar->VmeSelected(cup);
  EXPECT_EQ(Bar->GetNotebook()->GetSelection(), appSideBar::PAGE_PROSTHESIS);
  EXPECT_EQ(cup->GetGui()->GetParent(), Page());
  // The root keeps the prosthesis page in front.
  Bar->VmeSelected(Root());
  EXPECT_EQ(Bar->GetNotebook()->GetSelection(), appSideBar::PAGE_PROSTHESIS);
  // The prosthesis's own panel is given back, not taken along with the old page.
  EXPECT_NE(cup->GetGui(), nullptr);
  EXPECT_NE(cup->GetGui()->GetParent(), Page());
  EXPECT_FALSE(cup->GetGui()->IsShown());

  // Deleting the shown view empties the view page.
  Bar->ViewDeleted(view);
  EXPECT_EQ(Bar->GetNotebook()->GetSelection(), appSideBar::PAGE_VIEW);
  EXPECT_EQ(Bar->GetViewPropertyPanel()->GetHostedPanel(), nullptr);
  // With no selection the list is empty.
  Bar->VmeSelected(nullptr);
  EXPECT_EQ(Bar->GetNotebook()->GetSelection(), appSideBar::PAGE_VIEW);
  EXPECT_TRUE(Items().empty());
}

TEST_F(appSideBarTest, TheListFollowsTheTreeAndMarksOnlyTheSelectedNode)
{
  // A stem listed before the cup, and two prostheses of one name.
  appVMEProsthesis *stem = Add("same", appProsthesisDB::FEMORAL);
  // Rows follow the order of adding: the stem with picture 1 comes first, the cup with picture 0
  // second.
  appVMEProsthesis *cup = Add("same", appProsthesisDB::ACETABULAR);
  Bar->VmeSelected(cup);
  EXPECT_EQ(Items(), (std::vector<std::string>{ "same 1", "same 0 *" }));
  Bar->VmeSelected(stem);
  EXPECT_EQ(Items(), (std::vector<std::string>{ "same 1 *", "same 0" }));
  EXPECT_TRUE(Listener.Events.empty()) << "marking is not a pick";

  // A pick asks the logic for the picked prosthesis's type, not for its place in the list.
  for (long item : { 1L, 0L })
  {
    // The selected prosthesis is the other row, so marking this row is a pick. Item 1 is the cup
    // and sends the acetabular type, and item 0 is the stem and sends the femoral type.
    Bar->VmeSelected(item == 0 ? cup : stem);
    Bar->GetProsthesisList()->SetItemState(item, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    ASSERT_FALSE(Listener.Events.empty());
    EXPECT_EQ(Listener.Events.back().Id, appSideBar::GetProsthesisListSelectId());
    EXPECT_EQ(Listener.Events.back().Arg,
              item == 0 ? appProsthesisDB::FEMORAL : appProsthesisDB::ACETABULAR);
  }
}

TEST_F(appSideBarTest, EveryProsthesisIsInSightWholeAndThePaneFitsItsWidestPanel)
{
  // The frame is shown at a fixed size so the list gets a real layout.
  Frame->SetSize(1200, 800);
  Frame->Show();
  const char *names[] = { "Demo Cup -- Demo Implants", "Demo Stem Right -- Demo Implants" };
  Add(names[0], appProsthesisDB::ACETABULAR);
  appVMEProsthesis *stem = Add(names[1], appProsthesisDB::FEMORAL);
  Bar->VmeSelected(stem);
  wxListCtrl *list = Bar->GetProsthesisList();
  ASSERT_NE(list, nullptr);
  // Waits for the layout to give the list room for both rows.
  EXPECT_TRUE(qorPumpEventsUntil([list] { return list->GetCountPerPage() >= 2; }))
    << "rows in sight: " << list->GetCountPerPage();
  for (long item = 0; item < 2; ++item)
  {
    wxRect rect;
    ASSERT_TRUE(list->GetItemRect(item, rect));
    // The row's left edge, plus the small picture and the name's width, must fit inside the list,
    // so the name is not cut.
    EXPECT_LE(rect.GetLeft() + list->GetImageList(wxIMAGE_LIST_SMALL)->GetSize().GetWidth() +
                list->GetTextExtent(names[item]).GetWidth(),
              list->GetClientSize().GetWidth())
      << names[item] << " whole";
  }

  // The pane is as wide as the widest panel of its pages, and stays so.
  const wxAuiPaneInfo &pane = wxAuiManager::GetManager(Bar->GetNotebook())->GetPane(Bar->GetNotebook());
  // The pane is at least as wide as the prosthesis page needs.
  EXPECT_GE(pane.min_size.GetWidth(), Page()->GetMinSize().GetWidth());
  // A panel without a parent, destroyed at the end of the test.
  auto *wide = new qorGUI(nullptr);
  wide->Label("An operation's panel with a row as wide as a whole tall screen, or nearly");
  wide->FitGui();
  // Showing the wide panel widens the pane past it, and hiding the panel does not narrow the pane
  // again.
  Bar->OpShowGui(true, wide);
  EXPECT_GT(pane.min_size.GetWidth(), wide->GetMinSize().GetWidth());
  Bar->OpHideGui(false);
  EXPECT_GT(pane.min_size.GetWidth(), wide->GetMinSize().GetWidth());
  wide->Destroy();
}

TEST_F(appSideBarTest, TheListShowsItsStartAndTheSelectedRowWhateverTheWidth)
{
  Frame->SetSize(1200, 800);
  Frame->Show();
  const char *names[] = { "Demo Cup -- Demo Implants", "Demo Stem Right -- Demo Implants" };
  appVMEProsthesis *cup = Add(names[0], appProsthesisDB::ACETABULAR);
  appVMEProsthesis *stem = Add(names[1], appProsthesisDB::FEMORAL);
  wxAuiPaneInfo &pane = wxAuiManager::GetManager(Bar->GetNotebook())->GetPane(Bar->GetNotebook());
  // The fitted width, from which the last step widens the pane by 200.
  const int fitted = pane.min_size.GetWidth();

  // Each pick builds a new list, laid out after it was marked; then the side bar widens.
  struct Step
  {
    const char *what;
    appVMEProsthesis *selected;
    int paneWidth;
  };
  // A width of 0 means the step selects; otherwise the pane is widened.
  const Step steps[] = { { "stem chosen", stem, 0 },
                         { "cup chosen", cup, 0 },
                         { "stem chosen again", stem, 0 },
                         { "side bar widened", stem, fitted + 200 } };
  for (const Step &step : steps)
  {
    if (step.paneWidth > 0)
    {
      wxNotebook *book = Bar->GetNotebook();
      const int width = book->GetSize().GetWidth();
      // Minimum and best size are both set, then Update lays out the frame; the test waits until
      // the notebook's width changes.
      pane.MinSize(wxSize(step.paneWidth, pane.min_size.GetHeight()));
      pane.BestSize(wxSize(step.paneWidth, pane.best_size.GetHeight()));
      wxAuiManager::GetManager(book)->Update();
      EXPECT_TRUE(qorPumpEventsUntil([book, width] { return book->GetSize().GetWidth() != width; }))
        << step.what;
    }
    else
    {
      Bar->VmeSelected(step.selected);
    }
    wxListCtrl *list = Bar->GetProsthesisList();
    ASSERT_NE(list, nullptr);
    // The cup was added first, so it is row 0 and the stem is row 1.
    const long selected = step.selected == cup ? 0 : 1;
    EXPECT_TRUE(qorPumpEventsUntil([list] { return list->GetCountPerPage() >= 2; })) << step.what;
    wxRect first;
    wxRect marked;
    ASSERT_TRUE(list->GetItemRect(0, first));
    ASSERT_TRUE(list->GetItemRect(selected, marked));
    // There is no horizontal scroll, the first row starts in sight, the marked row lies inside the
    // list's height and it stays marked.
    EXPECT_EQ(list->GetViewStart().x, 0) << step.what;
    EXPECT_GE(first.GetLeft(), 0) << step.what << ": the pictures and names start in sight";
    EXPECT_GE(marked.GetTop(), 0) << step.what;
    EXPECT_LE(marked.GetBottom(), list->GetClientSize().GetHeight()) << step.what;
    EXPECT_NE(list->GetItemState(selected, wxLIST_STATE_SELECTED), 0) << step.what;
  }
}

TEST_F(appSideBarTest, TheOffsetIsTheCupMinusTheHeadCentreShownReadOnlyWhenBothAreKnown)
{
  AddVolume(APP_SIDE_RIGHT);
  appVMEProsthesis *cup = Add("cup", appProsthesisDB::ACETABULAR);
  // The demo cup is loaded from the database.
  ASSERT_EQ(Load(cup, "Demo Implants", "Demo Cup"), QOR_OK);
  qorMatrix cupPose;
  const double cupAt[3] = { 10.5, 20.25, 30.125 };
  qorTransform::SetPosition(cupPose, cupAt);
  cup->SetAbsMatrix(cupPose);
  Bar->VmeSelected(cup);
  // With only a cup the offset stays zero and no rows are made.
  Bar->ComputeOffset();
  EXPECT_EQ(Bar->GetOffset()[0], 0);
  EXPECT_EQ(Bar->GetOffsetPanel(), nullptr);
  // Without the rows the page says how to move the rotation centre itself.
  EXPECT_EQ(Page()->GetSizer()->GetItemCount(), 6u);

  // AddProsthesis does not tell the bar; the VmeAdd below does, and that alone computes the
  // offset, which is read without a ComputeOffset.
  appVMEProsthesis *stem = AddProsthesis(appProsthesisDB::FEMORAL);
  ASSERT_EQ(Load(stem, "Demo Implants", "Demo Stem Right"), QOR_OK);
  qorMatrix stemPose;
  const double stemAt[3] = { -4, 2, 7 };
  qorTransform::SetPosition(stemPose, stemAt);
  stem->SetAbsMatrix(stemPose);
  Bar->VmeAdd(stem);
  double head[6];
  // The head is the stem's last component; its centre is the middle of its bounds. For instance, x
  // bounds -10 and -6 give -8, so the x offset would be 10.5 + 8 = 18.5.
  stem->GetComponent(stem->GetNumberOfComponents() - 1)->GetOutput()->GetBoundsArray(head);
  const double expected[3] = { cupAt[0] - (head[0] + head[1]) / 2, cupAt[1] - (head[2] + head[3]) / 2,
                               cupAt[2] - (head[4] + head[5]) / 2 };
  for (int axis = 0; axis < 3; ++axis)
  {
    EXPECT_NEAR(Bar->GetOffset()[axis], expected[axis], 1e-9) << axis;
  }
  // The selection did not change: the rows come with the next rebuild.
  EXPECT_EQ(Bar->GetOffsetPanel(), nullptr);
  // A rebuild adds the rows, which show the offset rounded to two decimals.
  Bar->ResetVmePanel();
  ASSERT_NE(Bar->GetOffsetPanel(), nullptr);
  ExpectShown(expected);

  // A moved cup shows once the offset is computed again.
  const double moved[3] = { cupAt[0] + 1, cupAt[1], cupAt[2] - 2 };
  qorTransform::SetPosition(cupPose, moved);
  cup->SetAbsMatrix(cupPose);
  // Computing again updates the rows already shown, without a rebuild.
  Bar->ComputeOffset();
  ExpectShown({ expected[0] + 1, expected[1], expected[2] - 2 });

  // Without the stem the offset is zero and the next rebuild drops the rows.
  Bar->VmeRemove(stem);
  // Removing the stem clears the bar's femoral prosthesis.
  EXPECT_EQ(Bar->GetFemoralProsthesis(), nullptr);
  Bar->ComputeOffset();
  EXPECT_EQ(Bar->GetOffset()[2], 0);
  // Selecting the root rebuilds the page, now without rows.
  Bar->VmeSelected(Root());
  EXPECT_EQ(Bar->GetOffsetPanel(), nullptr);
}

TEST_F(appSideBarTest, GoingAwayGivesTheHostedPanelBack)
{
  appVMEProsthesis *cup = Add("cup", appProsthesisDB::ACETABULAR);
  Bar->VmeSelected(cup);
  qorGUI *own = cup->GetGui();
  ASSERT_EQ(own->GetParent(), Page());
  // On destruction the bar hands back the same panel object, still parented and hidden.
  Bar.reset();
  EXPECT_EQ(cup->GetGui(), own);
  EXPECT_NE(own->GetParent(), nullptr);
  EXPECT_FALSE(own->IsShown());
}
