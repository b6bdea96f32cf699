/*
 * Tests the planning application's logic, KavorCTLogic, as built by qorLogicFixture. It covers the
 * menus and toolbar, tools enabled by their operations' Accept, selection kept to prostheses and
 * the root, and the side bar. It also covers saving and opening a project, the slicer made after
 * an import, the images folder, the lateral projection chosen by the side tag, the calls made on
 * the planning view, the absent context menu, the first-run database set-up, and undo and redo
 * from the keyboard. Most tests call Start first, which sets up the managers, plugs the operations
 * and an optional recording planning view, then shows and initialises the logic in that order. The
 * helper operations and the view only record what the logic asks of them.
 */
#include "KavorCTLogic.h"

#include "appOp2DMeasure.h"
#include "appOpSelectSideProsthesis.h"
#include "appPlanningLookups.h"
#include "appPlanningViewInterface.h"
#include "appProsthesisArchiveImporter.h"
#include "appProsthesisDB.h"
#include "appSideBar.h"
#include "appVMEProsthesis.h"
#include "appVMEProsthesisComponent.h"
#include "appVMESlicerTransform.h"
#include "qorDesktopHelpers.h"
#include "qorEvent.h"
#include "qorFileChooser.h"
#include "qorIds.h"
#include "qorOpImporterDicomOffis.h"
#include "qorFrame.h"
#include "qorGUIHolder.h"
#include "qorGUIMDIChild.h"
#include "qorGUIMDIFrame.h"
#include "qorMatrix.h"
#include "qorLogicFixture.h"
#include "qorOp.h"
#include "qorOpManager.h"
#include "qorPumpEventsUntil.h"
#include "qorServiceClient.h"
#include "qorTagArray.h"
#include "qorTagItem.h"
#include "qorTestRecorders.h"
#include "qorTestSandbox.h"
#include "qorTestView.h"
#include "qorTransform.h"
#include "qorVMEManager.h"
#include "qorVMERoot.h"
#include "qorVMEVolumeGray.h"
#include "qorViewManager.h"

#include <vtkNew.h>
#include <vtkSphereSource.h>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/eventfilter.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
/** Stands in for the operation that adds archives to the database. */
class qorArchiveOp
  : public qorOp
  , public appProsthesisArchiveImporter
{
public:
  // works is what every ImportArchive call returns, so a test can make the archive import fail or
  // succeed.
  explicit qorArchiveOp(bool works)
    : qorOp("Add Prosthesis to DB")
    , m_Works(works)
  {
  }
  std::unique_ptr<qorOp> Copy() override { return std::make_unique<qorArchiveOp>(m_Works); }
  // Refusing every node keeps it off any selection; the test reaches it only through
  // ImportArchive, which the first-run set-up calls.
  bool Accept(qorVME *) override { return false; }
  bool ImportArchive(const char *archive) override
  {
    Archives().push_back(archive);
    return m_Works;
  }
  // This is a function-local static, so every copy of the operation records into the one list;
  // SetUp empties it before each test.
  static std::vector<std::string> &Archives()
  {
    static std::vector<std::string> archives;
    return archives;
  }

private:
  bool m_Works;
};

/** The planning view as the logic sees it: every call recorded. */
class appTestPlanningView : public appPlanningViewInterface
{
public:
  // Each call is appended as a short string in order, and tests compare the whole sequence, so an
  // extra or reordered call fails them.
  void SetPlanningLayout(int layout) override { Record("layout " + std::to_string(layout)); }
  void OnSlicerMoved() override { Record("slicer moved"); }
  void AdjustSlices() override { Record("adjust"); }
  void SaveState() override { Record("save"); }
  void ResetSlicesCommand() override { Record("reset"); }
  void SetLateralProjection(int projection) override
  {
    Record("projection " + std::to_string(projection));
  }
  bool GetFollowSelected() const override { return Follow; }
  void SetFollowSelected(bool follow) override
  {
    Follow = follow;
    Record(follow ? "follow" : "unfollow");
  }
  void UpdateBlendCTCamera() override { Record("blend camera"); }
  appViewSliceBlendCompound *GetBlendCompound() const override { return nullptr; }
  bool IsSlicerLocked() const override { return Locked; }
  bool AlignToImplantFrontalPlane() override
  {
    Record("align");
    // The answer is HasTransformButtons. In the fit case with a locked slicer and a false answer,
    // a second align and an arbitrary camera update follow.
    return HasTransformButtons;
  }
  void UpdateArbitraryCamera() override { Record("arbitrary camera"); }

  void Record(const std::string &call) { Planning.push_back(call); }
  std::vector<std::string> Planning;
  bool Follow = false;
  bool Locked = false;
  bool HasTransformButtons = true;
};

using appTestView = qorTestViewOf<appTestPlanningView>;

/** Counts the menus that pop up and closes each at once, as a user pressing Escape. */
class appPopupWatch : public wxEventFilter
{
public:
  // Registers as a global event filter for its whole lifetime and unregisters in the destructor,
  // so it watches only while the test's local object lives.
  appPopupWatch() { wxEvtHandler::AddFilter(this); }
  ~appPopupWatch() override { wxEvtHandler::RemoveFilter(this); }
  int FilterEvent(wxEvent &event) override
  {
    if (event.GetEventType() == wxEVT_MENU_OPEN)
    {
      ++Opened;
      // The Escape press is queued with CallAfter, so it is sent after this filter returns and
      // closes the popup instead of leaving the test waiting on it; Event_Skip lets every event
      // carry on as usual.
      wxTheApp->CallAfter([] { wxUIActionSimulator().Char(WXK_ESCAPE); });
    }
    return Event_Skip;
  }

  int Opened = 0;
};

/** Adds a grey volume through the logic, as an import does, and notes whether a slicer was there. */
class appVolumeImportOp : public qorOp
{
public:
  // Holds references to the logic and the result list, and Copy passes them on, so the copy the
  // manager runs reports into the test's vector.
  appVolumeImportOp(KavorCTLogic &logic, std::vector<bool> &slicerAfterAdd)
    : qorOp("Volume import")
    , m_Logic(logic)
    , m_SlicerAfterAdd(slicerAfterAdd)
  {
  }
  std::unique_ptr<qorOp> Copy() override
  {
    return std::make_unique<appVolumeImportOp>(m_Logic, m_SlicerAfterAdd);
  }
  bool Accept(qorVME *node) override { return node != nullptr; }
  void OpRun() override { OpStop(OP_RUN_OK); }
  void OpDo() override
  {
    qorSmartPointer<qorVMEVolumeGray> volume = qorVMEVolumeGray::New();
    volume->SetName("CT");
    m_Logic.VmeAdd(volume);
    // Notes, inside Do, whether the logic already has a slicer right after the volume was added.
    m_SlicerAfterAdd.push_back(m_Logic.GetSlicer() != nullptr);
  }

private:
  KavorCTLogic &m_Logic;
  std::vector<bool> &m_SlicerAfterAdd;
};

class KavorCTLogicTest : public qorLogicFixture<KavorCTLogic>
{
protected:
  void SetUp() override
  {
    // Cleared first so that archives recorded by an earlier test do not count here.
    qorArchiveOp::Archives().clear();
    qorLogicFixture::SetUp();
    UseShippedFiles();
  }

  /** The build writes the shipped database into <build>/Config/DataBase. */
  void UseShippedFiles()
  {
    // The configuration directory is the folder above the database folder, so the logic finds
    // DataBase inside it.
    Logic->SetConfigDirectory(std::filesystem::path(APP_DEMO_DATABASE_FOLDER).parent_path());
  }

  // withView also plugs the recording planning view; View() finds it only in tests that pass true.
  void Start(bool withView = false)
  {
    Logic->SetUpManagers();
    Logic->PlugOperation(std::make_unique<qorOpImporterDicomOffis>("DICOM", true));
    Logic->PlugOperation(std::make_unique<appOp2DMeasure>("2D Measures"));
    if (withView)
    {
      Logic->PlugView(appTestView::Make("Blend CT + Arbitrary Slice"));
    }
    Logic->Show();
    Logic->Init(0, nullptr);
  }

  appTestView *View() const
  {
    // Null when the selected view is not the recording view, or when no view is selected.
    return dynamic_cast<appTestView *>(Logic->GetViewManager()->GetSelectedView());
  }

  void Send(int id, long arg = 0)
  {
    // The fixture itself is the sender, delivering the id and argument to the logic as a menu or
    // tool press would.
    qorEvent event(this, id, arg);
    Logic->OnEvent(&event);
  }

  bool Enabled(int id) const { return Logic->GetToolBar()->GetToolEnabled(id); }

  appVMEProsthesis *AddProsthesis(const char *name, int type)
  {
    qorSmartPointer<appVMEProsthesis> prosthesis = appVMEProsthesis::New();
    prosthesis->SetName(name);
    prosthesis->SetProsthesisType(type);
    // Added through the logic rather than straight into the tree, so the logic's reactions, such
    // as the side bar update, take place.
    Logic->VmeAdd(prosthesis);
    return prosthesis;
  }

  qorVME *Selected() const { return Logic->GetOpManager()->GetSelectedVme(); }

  qorTestSandbox Sandbox;
};
} // namespace

TEST_F(KavorCTLogicTest, ThePlanningMenusAndTools)
{
  Start();
  EXPECT_STREQ(Logic->GetFileExtension(), "hip");
  EXPECT_STREQ(Logic->GetVersion().GetCStr(), "2.0");
  wxMenuBar *bar = Logic->GetMenuBar();
  std::vector<std::string> titles;
  for (size_t i = 0; i < bar->GetMenuCount(); ++i)
  {
    titles.push_back(bar->GetMenuLabel(i).utf8_string());
  }
  EXPECT_EQ(titles,
            (std::vector<std::string>{ "&File", "&Edit", "&View", "&Operations", "&Help" }));
  // None of the cut, delete, find or reparent commands appears in any menu.
  for (int absent : { static_cast<int>(OP_CUT), static_cast<int>(OP_DELETE),
                      static_cast<int>(MENU_EDIT_FIND_VME), static_cast<int>(OP_REPARENT_TO) })
  {
    EXPECT_EQ(bar->FindItem(absent), nullptr) << absent;
  }
  EXPECT_EQ(bar->FindMenuItem("&File", "Export"), wxNOT_FOUND);
  EXPECT_FALSE(Logic->GetMainFrame()->DockPaneIsShown("logbar"));

  // Each row holds a tool's id, its short help and the type name that ToolOperation maps it to.
  // View Slices runs no operation, and EXPECT_STREQ treats two null pointers as equal.
  const struct
  {
    int Id;
    const char *Help;
    const char *Operation;
  } tools[] = {
    { KavorCTLogic::TOOL_IMPORT_DICOM, "Importer DICOM", "qorOpImporterDicomOffis" },
    { KavorCTLogic::TOOL_2D_MEASURE, "2D Measures", "appOp2DMeasure" },
    { KavorCTLogic::TOOL_SELECT_SIDE, "Select Side Prosthesis", "appOpSelectSideProsthesis" },
    { KavorCTLogic::TOOL_ACETABULAR, "Add Acetabular Prosthesis", "appOpBuildAcetabularProsthesis" },
    { KavorCTLogic::TOOL_FEMORAL, "Add Femoral Prosthesis", "appOpBuildFemoralProsthesis" },
    { KavorCTLogic::TOOL_RESTART_PLANNING, "Restart Planinng", "appOpRestartPlanning" },
    { KavorCTLogic::TOOL_GENERATE_REPORT, "Generate Report", "appOpGenerateReport" },
    { KavorCTLogic::TOOL_VIEW_SLICES, "View Slices", nullptr },
  };
  for (const auto &tool : tools)
  {
    SCOPED_TRACE(tool.Help);
    ASSERT_NE(Logic->GetToolBar()->FindById(tool.Id), nullptr);
    EXPECT_EQ(Logic->GetToolBar()->GetToolShortHelp(tool.Id), tool.Help);
    EXPECT_STREQ(KavorCTLogic::ToolOperation(tool.Id), tool.Operation);
  }
}

TEST_F(KavorCTLogicTest, EachToolFollowsItsOperationsAcceptAndRunsIt)
{
  Start();
  // The root is selected: only the importer takes it; operations not plugged stay off.
  EXPECT_TRUE(Enabled(KavorCTLogic::TOOL_IMPORT_DICOM));
  EXPECT_FALSE(Enabled(KavorCTLogic::TOOL_2D_MEASURE)) << "no volume to measure on yet";
  EXPECT_FALSE(Enabled(KavorCTLogic::TOOL_GENERATE_REPORT));

  qorSmartPointer<qorVMEVolumeGray> volume = qorVMEVolumeGray::New();
  volume->SetName("CT");
  Logic->VmeAdd(volume);
  appVMEProsthesis *cup = AddProsthesis("cup", appProsthesisDB::ACETABULAR);
  // Though the cup is selected, 2D Measures turns on because a volume exists, and it runs on that
  // volume, as the next checks show.
  Logic->VmeSelect(cup);
  ASSERT_EQ(Selected(), cup);
  EXPECT_TRUE(Enabled(KavorCTLogic::TOOL_2D_MEASURE));

  Send(KavorCTLogic::TOOL_2D_MEASURE);
  ASSERT_TRUE(Logic->IsOperationRunning());
  EXPECT_STREQ(Logic->GetOpManager()->GetRunningOp()->GetTypeName(), "appOp2DMeasure");
  EXPECT_EQ(Logic->GetOpManager()->GetRunningOp()->GetInput(), volume.Get())
    << "the measures are taken on the volume";
  EXPECT_FALSE(Enabled(KavorCTLogic::TOOL_IMPORT_DICOM)) << "nothing starts while one runs";
  // Stopping every operation frees the tools again.
  Logic->GetOpManager()->StopAllOperations();
  EXPECT_FALSE(Logic->IsOperationRunning());
  EXPECT_TRUE(Enabled(KavorCTLogic::TOOL_2D_MEASURE));
}

TEST_F(KavorCTLogicTest, OnlyProsthesesAndTheRootAreSelected)
{
  Start();
  qorVME *root = Logic->GetVMEManager()->GetRoot();
  appVMEProsthesis *stem = AddProsthesis("stem", appProsthesisDB::FEMORAL);
  qorSmartPointer<appVMEProsthesisComponent> part = appVMEProsthesisComponent::New();
  part->SetName("neck");
  EXPECT_EQ(stem->AddChild(part), QOR_OK);
  qorSmartPointer<qorVMEVolumeGray> volume = qorVMEVolumeGray::New();
  volume->SetName("CT");
  Logic->VmeAdd(volume);

  Logic->VmeSelect(part);
  EXPECT_EQ(Selected(), stem) << "a component selects its prosthesis";
  Logic->VmeSelect(volume);
  EXPECT_EQ(Selected(), stem) << "a volume is not selected";
  Logic->VmeSelect(root);
  EXPECT_EQ(Selected(), root);

  appVMEProsthesis *cup = AddProsthesis("cup", appProsthesisDB::ACETABULAR);
  appVMEProsthesis *second = AddProsthesis("second stem", appProsthesisDB::FEMORAL);
  // The list-select event carries the prosthesis type as its argument; with two stems, the one
  // added later is selected.
  Send(appSideBar::GetProsthesisListSelectId(), appProsthesisDB::FEMORAL);
  EXPECT_EQ(Selected(), second) << "the last of the type stays selected";
  Send(appSideBar::GetProsthesisListSelectId(), appProsthesisDB::ACETABULAR);
  EXPECT_EQ(Selected(), cup);
}

TEST_F(KavorCTLogicTest, ThePlanningSideBarListsTheProsthesesAndFollowsTheirEvents)
{
  Start();
  auto *bar = dynamic_cast<appSideBar *>(Logic->GetSideBar());
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetNotebook()->GetPageText(0), "Prosthesis");
  EXPECT_TRUE(Logic->GetMainFrame()->DockPaneIsShown("sidebar"));
  appVMEProsthesis *stem = AddProsthesis("stem", appProsthesisDB::FEMORAL);
  appVMEProsthesis *cup = AddProsthesis("cup", appProsthesisDB::ACETABULAR);
  EXPECT_EQ(bar->GetFemoralProsthesis(), stem);
  EXPECT_EQ(bar->GetAcetabularProsthesis(), cup);
  Logic->VmeSelect(cup);
  EXPECT_EQ(bar->GetNotebook()->GetSelection(), appSideBar::PAGE_PROSTHESIS);
  ASSERT_NE(bar->GetProsthesisList(), nullptr);
  // Both prostheses are listed, stem first because it was added first.
  ASSERT_EQ(bar->GetProsthesisList()->GetItemCount(), 2);

  // A pick in the list selects the picked prosthesis, listed first though it is a stem.
  bar->GetProsthesisList()->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  EXPECT_EQ(Selected(), stem);

  // A reset rebuilds the page for the same selection; a change recomputes the offset.
  wxWindow *page = bar->GetProsthesisPanel()->GetHostedPanel();
  Send(appVMEProsthesis::GetProsthesisResetId());
  // The reset builds a new hosted panel, so the old page pointer no longer matches.
  EXPECT_NE(bar->GetProsthesisPanel()->GetHostedPanel(), page);
  ASSERT_NE(bar->GetOffsetPanel(), nullptr);
  qorMatrix moved;
  const double position[3] = { 0, 0, 12.5 };
  qorTransform::SetPosition(moved, position);
  cup->SetAbsMatrix(moved);
  qorSmartPointer<appVMEProsthesisComponent> head = appVMEProsthesisComponent::New();
  vtkNew<vtkSphereSource> ball;
  ball->SetCenter(1, 2, 3);
  ball->Update();
  // The source is updated first so its output holds the sphere before the component takes it.
  ASSERT_EQ(head->SetData(ball->GetOutput(), 0), QOR_OK);
  ASSERT_EQ(stem->AddChild(head), QOR_OK);
  // The stem takes its component up on its next update and tells the logic it changed.
  stem->Update();
  ASSERT_EQ(stem->GetNumberOfComponents(), 1);
  // The cup sits at (0, 0, 12.5) and the head is centred on (1, 2, 3); the expected offsets equal
  // the cup's position minus the head centre on the checked axes: 0 − 1 = −1 and 12.5 − 3 = 9.5.
  EXPECT_NEAR(bar->GetOffset()[0], -1, 1e-6);
  EXPECT_NEAR(bar->GetOffset()[2], 9.5, 1e-6);
}

TEST_F(KavorCTLogicTest, AnOpenedProjectShowsItsPlanningNodesWithoutTheVolumeAddedActions)
{
  Start(true);
  appTestView *view = View();
  ASSERT_NE(view, nullptr);
  qorSmartPointer<qorVMEVolumeGray> volume = qorVMEVolumeGray::New();
  volume->SetName("CT");
  view->Planning.clear();
  Logic->VmeAdd(volume);
  // A volume added by hand gives reset, projection 0, reset and save; the open below is checked
  // against this.
  EXPECT_EQ(view->Planning, (std::vector<std::string>{ "reset", "projection 0", "reset", "save" }))
    << "a volume added by the user resets the slices";
  AddProsthesis("cup", appProsthesisDB::ACETABULAR);
  AddProsthesis("stem", appProsthesisDB::FEMORAL);
  Logic->VmeSelect(Logic->GetVMEManager()->GetRoot());

  const std::string project = (Sandbox.Root() / "case.hip").string();
  // Answers any file request with Path, so saving writes there without a dialog.
  struct Chooser : qorFileChooser
  {
    std::vector<std::string> Choose(const Request &) override { return { Path }; }
    std::string Path;
  } chooser;
  chooser.Path = project;
  qorFileChooser::SetChooser(&chooser);
  Send(MENU_FILE_SAVE);
  qorFileChooser::SetChooser(nullptr);
  // The name is read back from the node manager, because a new project's document need not sit at
  // the chosen path.
  const std::string document = Logic->GetVMEManager()->GetFileName();
  ASSERT_TRUE(std::filesystem::exists(document));
  Send(MENU_FILE_NEW);
  // New leaves the root without children, so whatever appears next comes from the opened file.
  ASSERT_EQ(Logic->GetVMEManager()->GetRoot()->GetNumberOfChildren(), 0);

  view->Planning.clear();
  qorString name(document.c_str());
  // The open event carries the document's name as its string.
  qorEvent open(this, MENU_FILE_OPEN, &name);
  Logic->OnEvent(&open);
  // The title is the application name, three spaces and the document's path.
  EXPECT_EQ(Logic->GetMainFrame()->GetTitle().utf8_string(),
            std::string(Logic->GetApplicationName().GetCStr()) + "   " + document);
  qorVME *selected = Selected();
  // The stem was added after the cup, so it is the last prosthesis.
  ASSERT_NE(appVMEProsthesis::SafeDownCast(selected), nullptr) << "the last prosthesis";
  EXPECT_STREQ(selected->GetName(), "stem");
  EXPECT_EQ(std::count(view->Planning.begin(), view->Planning.end(), "save"), 0)
    << "opening does not reset the slices";
  EXPECT_NE(std::find(view->Planning.begin(), view->Planning.end(), "projection 0"),
            view->Planning.end())
    << "the opened volume is shown";

  EXPECT_FALSE(Logic->GetVMEManager()->IsModified()) << "an opened project holds no unsaved work";

  // The recent-files list opens it the same way.
  Send(MENU_FILE_NEW);
  ASSERT_EQ(Logic->GetVMEManager()->GetRoot()->GetNumberOfChildren(), 0);
  view->Planning.clear();
  Send(5050);
  // The loaded file must be the very document saved above.
  EXPECT_STREQ(Logic->GetVMEManager()->GetFileName(), document.c_str());
  ASSERT_NE(appVMEProsthesis::SafeDownCast(Selected()), nullptr);
  EXPECT_STREQ(Selected()->GetName(), "stem");
  EXPECT_EQ(std::count(view->Planning.begin(), view->Planning.end(), "save"), 0);
}

TEST_F(KavorCTLogicTest, TheSlicerIsMadeOnceWhenTheImportEndsNotWhileItsVolumeIsAdded)
{
  std::vector<bool> slicerAfterAdd;
  Start(true);
  // The pointer is kept before the logic takes ownership, so the test can run this operation by
  // hand.
  auto plugged = std::make_unique<appVolumeImportOp>(*Logic, slicerAfterAdd);
  qorOp *import = plugged.get();
  Logic->PlugOperation(std::move(plugged));
  EXPECT_EQ(Logic->EnsureSlicer(), nullptr) << "no volume to slice";

  // Run directly: the slicer was absent while Do added the volume, and it exists once the run has
  // ended.
  Logic->GetOpManager()->OpRun(import);
  ASSERT_EQ(slicerAfterAdd, std::vector<bool>{ false });
  appVMESlicerTransform *slicer = Logic->GetSlicer();
  ASSERT_NE(slicer, nullptr);
  EXPECT_STREQ(slicer->GetName(), "slicer");
  // The slicer is placed under the imported volume and slices that parent.
  EXPECT_TRUE(qorVMEVolumeGray::SafeDownCast(slicer->GetParent()));
  EXPECT_EQ(slicer->GetSlicedVME(), slicer->GetParent());

  // A second import keeps the one slicer.
  Logic->GetOpManager()->OpRun(import);
  // On the second run the first slicer is already there during Do, and no second one is made.
  EXPECT_EQ(slicerAfterAdd, (std::vector<bool>{ false, true }));
  EXPECT_EQ(Logic->GetSlicer(), slicer);
  EXPECT_EQ(Logic->EnsureSlicer(), slicer);
  int slicers = 0;
  // Counts slicers over the whole tree, so a second slicer anywhere would show.
  for (qorVME *node : appTreeNodes(Logic->GetVMEManager()->GetRoot()))
  {
    slicers += appVMESlicerTransform::SafeDownCast(node) ? 1 : 0;
  }
  EXPECT_EQ(slicers, 1);
}

TEST_F(KavorCTLogicTest, TheImagesFolderNeedsAProjectName)
{
  Start();
  const std::filesystem::path project = Sandbox.Root() / "case" / "hip.hip";
  std::filesystem::create_directories(project.parent_path());

  struct Chooser : qorFileChooser
  {
    // Returns whatever Answer holds; it is empty at first, so no project name is chosen.
    std::vector<std::string> Choose(const Request &) override { return Answer; }
    std::vector<std::string> Answer;
  } chooser;
  qorFileChooser::SetChooser(&chooser);
  // Starts non-empty, so the check below shows that the logic wrote an empty answer.
  qorString answer("untouched");
  qorEvent request(this, KavorCTLogic::GetImagesFolderId(), &answer);
  Logic->OnEvent(&request);
  EXPECT_STREQ(answer.GetCStr(), "") << "no folder while the project has no name";
  // An unnamed project must not lead to an images folder at the file system root.
  EXPECT_FALSE(std::filesystem::exists("/images"));

  chooser.Answer = { project.string() };
  Logic->OnEvent(&request);
  qorFileChooser::SetChooser(nullptr);
  // A new project is saved in a folder of its own; the images go beside its document.
  const std::filesystem::path document = project.parent_path() / "hip" / "hip.hip";
  EXPECT_TRUE(std::filesystem::exists(document));
  // The answer is the images folder beside the document, ending with a slash.
  EXPECT_EQ(std::string(answer.GetCStr()), (document.parent_path() / "images").string() + "/");
  EXPECT_TRUE(std::filesystem::is_directory(document.parent_path() / "images"));
}

TEST_F(KavorCTLogicTest, TheSideTagPicksTheLateralProjection)
{
  // Quoted and parenthesised forms of Left and Right map like the plain words; anything else,
  // including a trailing caret or an empty tag, gives 0.
  const struct
  {
    const char *Side;
    int Projection;
  } cases[] = {
    { "Left", 1 }, { "Right", 2 }, { "(\"Right\")", 2 }, { "(\"Left\")", 1 },
    { "Right^", 0 }, { "Both", 0 }, { "", 0 },
  };
  for (const auto &c : cases)
  {
    EXPECT_EQ(KavorCTLogic::LateralProjection(c.Side), c.Projection) << c.Side;
  }

  Start(true);
  appTestView *view = View();
  ASSERT_NE(view, nullptr) << "the planning view opens at the start";
  view->Planning.clear();
  Send(appOpSelectSideProsthesis::GetSideChangedId());
  // With no side tag on the root, the change resets the slices and picks projection 0.
  EXPECT_EQ(view->Planning, (std::vector<std::string>{ "reset", "projection 0" }));

  view->Planning.clear();
  Logic->GetVMEManager()->GetRoot()->GetTagArray()->SetTag(
    qorTagItem("SideProsthesis", "Left", qorTagItem::STRING));
  Send(appOpSelectSideProsthesis::GetSideChangedId());
  // Once the root's tag says Left, the slices are adjusted instead of reset, and projection 1
  // follows.
  EXPECT_EQ(view->Planning, (std::vector<std::string>{ "adjust", "projection 1" }));
}

TEST_F(KavorCTLogicTest, ViewToolsAndHotKeysActOnThePlanningView)
{
  Start(true);
  appTestView *view = View();
  ASSERT_NE(view, nullptr);
  // The logic puts the view in layout 0 when it starts.
  EXPECT_EQ(view->Planning.front(), "layout 0");
  const struct
  {
    int Tool;
    const char *Layout;
  } tools[] = {
    { KavorCTLogic::TOOL_VIEW_ARBITRARY_SLICE, "layout 2" },
    { KavorCTLogic::TOOL_VIEW_BLENDCT_ARBITRARY, "layout 1" },
    { KavorCTLogic::TOOL_VIEW_SLICES, "layout 3" },
    { KavorCTLogic::TOOL_VIEW_BLENDCT, "layout 0" },
  };
  for (const auto &tool : tools)
  {
    view->Planning.clear();
    Send(tool.Tool);
    // Each tool asks for exactly one layout change and nothing else.
    EXPECT_EQ(view->Planning, (std::vector<std::string>{ tool.Layout }));
  }
  EXPECT_EQ(Logic->GetViewManager()->GetList()->GetNext(), nullptr) << "one planning view";

  // Each case sets the view's answers, triggers one action and lists the calls expected, in order.
  const struct
  {
    const char *Action;
    bool Follow;
    bool Locked;
    bool Buttons;
    std::vector<std::string> Calls;
  } cases[] = {
    { "fit", false, false, true, { "adjust", "save", "align" } },
    { "fit", false, true, false, { "adjust", "save", "align", "align", "arbitrary camera" } },
    { "changed", false, false, true, { "blend camera", "arbitrary camera" } },
    { "changed", true, true, true, { "adjust", "save", "align" } },
    { "follow", false, false, true, { "follow", "adjust", "save" } },
    { "reset", false, false, true, { "reset", "save" } },
    { "slicer", false, false, true, { "slicer moved" } },
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.Action);
    view->Planning.clear();
    view->Follow = c.Follow;
    view->Locked = c.Locked;
    view->HasTransformButtons = c.Buttons;
    const std::string action = c.Action;
    // Each action name maps to the event or logic call that triggers it; slicer falls to the last
    // branch.
    if (action == "fit")
    {
      Send(appVMEProsthesis::GetProsthesisResetId());
    }
    else if (action == "changed")
    {
      Send(appVMEProsthesis::GetProsthesisChangedId());
    }
    else if (action == "follow")
    {
      Logic->ToggleFollowSelection();
    }
    else if (action == "reset")
    {
      Logic->ResetBlendSlices();
    }
    else
    {
      Send(appVMESlicerTransform::GetSlicerMovedId());
    }
    EXPECT_EQ(view->Planning, c.Calls);
  }
}

TEST_F(KavorCTLogicTest, ThePlanningViewOpensNoContextMenu)
{
  Start(true);
  ASSERT_NE(View(), nullptr);
  auto *frame = dynamic_cast<qorGUIMDIChild *>(View()->GetFrame());
  ASSERT_NE(frame, nullptr);
  // Events are pumped until the planning view's frame is the active child, so the clicks below
  // reach a live view.
  ASSERT_TRUE(qorPumpEventsUntil([this, frame]
                                 { return Logic->GetMainFrame()->GetActiveChild() == frame; }));
  appVMEProsthesis *cup = AddProsthesis("cup", appProsthesisDB::ACETABULAR);
  Logic->VmeSelect(cup);

  // What a right click without a drag sends, on the selected prosthesis and beside it.
  appPopupWatch menus;
  for (bool onNode : { true, false })
  {
    // The node and the argument tell whether the click landed on the selected prosthesis.
    qorEvent click(this, SHOW_VIEW_CONTEXTUAL_MENU, onNode ? cup : nullptr, onNode);
    Logic->OnEvent(&click);
  }
  EXPECT_EQ(menus.Opened, 0);
  // No menu command took effect either: the cup keeps its parent, and the selection is unchanged.
  EXPECT_EQ(cup->GetParent(), Logic->GetVMEManager()->GetRoot());
  EXPECT_EQ(Selected(), cup);
}

TEST_F(KavorCTLogicTest, TheFirstRunCopiesTheDatabaseOnceAndMarksOnlySuccess)
{
  Start();
  const std::filesystem::path marker = std::filesystem::path(qorGetAppDataDirectory()) / "firstRun";
  const std::filesystem::path database =
    std::filesystem::path(appProsthesisDB::GetDataBaseDirectory()) / appProsthesisDB::FILE_NAME;
  // Started without the operation that imports the demonstration prostheses.
  EXPECT_TRUE(std::filesystem::exists(database));
  EXPECT_FALSE(std::filesystem::exists(marker)) << "the set-up is tried again at the next start";
  EXPECT_EQ(std::filesystem::path(appProsthesisDB::GetDataBaseDirectory()).filename(), "DataBase");

  // The user's own database is never replaced.
  std::ofstream(database) << "<DB Version=\"1.1\"/>\n";
  Logic->PlugOperation(std::make_unique<qorArchiveOp>(false));
  EXPECT_FALSE(Logic->FirstRunSetUp());
  EXPECT_FALSE(std::filesystem::exists(marker));

  EndLogic();
  // A new logic plays the next start. It needs the configuration directory again, and only its
  // managers before the set-up.
  NewLogic();
  UseShippedFiles();
  Logic->SetUpManagers();
  Logic->PlugOperation(std::make_unique<qorArchiveOp>(true));
  EXPECT_TRUE(Logic->FirstRunSetUp());
  EXPECT_TRUE(std::filesystem::exists(marker));
  std::ifstream in(database);
  // The user's database survives the successful set-up byte for byte.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "<DB Version=\"1.1\"/>\n");
  EXPECT_EQ(qorArchiveOp::Archives().back(),
            std::string(APP_DEMO_DATABASE_FOLDER) + "/DemoProsthesis.zip");

  const size_t imports = qorArchiveOp::Archives().size();
  // A third call succeeds at once because the marker exists.
  EXPECT_TRUE(Logic->FirstRunSetUp());
  EXPECT_EQ(qorArchiveOp::Archives().size(), imports) << "done once per user";
}

TEST_F(KavorCTLogicTest, WithoutTheShippedDatabaseNothingIsMarked)
{
  // A folder that does not exist holds no shipped database.
  Logic->SetConfigDirectory((Sandbox.Root() / "nowhere").string());
  Logic->SetUpManagers();
  Logic->PlugOperation(std::make_unique<qorArchiveOp>(true));
  EXPECT_FALSE(Logic->FirstRunSetUp());
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(qorGetAppDataDirectory()) / "firstRun"));
  EXPECT_TRUE(qorArchiveOp::Archives().empty());
}

namespace
{
/** Adds a group under the root, counting its do and undo steps. */
class qorCountingOp : public qorOp
{
public:
  // Holds references to the test's counters, passed on by Copy, so the copy the manager runs
  // counts into them.
  qorCountingOp(int &dos, int &undos)
    : qorOp("Counting")
    , m_Dos(dos)
    , m_Undos(undos)
  {
  }
  std::unique_ptr<qorOp> Copy() override
  {
    return std::make_unique<qorCountingOp>(m_Dos, m_Undos);
  }
  bool Accept(qorVME *node) override { return node != nullptr; }
  void OpRun() override { OpStop(OP_RUN_OK); }
  void OpDo() override { ++m_Dos; }
  void OpUndo() override { ++m_Undos; }

private:
  int &m_Dos;
  int &m_Undos;
};
} // namespace

TEST_F(KavorCTLogicTest, RealInputTheEditMenusKeysUndoAndRedo)
{
  int dos = 0;
  int undos = 0;
  Logic->SetUpManagers();
  Logic->PlugOperation(std::make_unique<qorOpImporterDicomOffis>("DICOM", true));
  Logic->PlugOperation(std::make_unique<qorCountingOp>(dos, undos));
  Logic->PlugView(appTestView::Make("Blend CT + Arbitrary Slice"));
  Logic->Show();
  Logic->Init(0, nullptr);
  // Index 1 is the counting operation, plugged after the importer; one Do confirms the run.
  Logic->GetOpManager()->OpRun(Logic->GetOpManager()->GetOp(1));
  ASSERT_EQ(dos, 1);
  qorGUIMDIFrame *frame = Logic->GetMainFrame();
  // Raises and focuses the frame until it is active, giving up at the limit passed, because
  // simulated keys go to the focused window.
  const bool focused = qorPumpEventsUntil(
    [frame]
    {
      frame->Raise();
      frame->SetFocus();
      return frame->IsActive();
    },
    1000);
  if (!focused)
  {
    GTEST_SKIP() << "no keyboard focus on this display";
  }
  wxUIActionSimulator keys;
  // Ctrl+Z undoes the counting run, and Ctrl+Shift+Z then does it again.
  keys.Char('Z', wxMOD_CONTROL);
  EXPECT_TRUE(qorPumpEventsUntil([&] { return undos == 1; }));
  keys.Char('Z', wxMOD_CONTROL | wxMOD_SHIFT);
  EXPECT_TRUE(qorPumpEventsUntil([&] { return dos == 2; })) << "Ctrl+Shift+Z redoes";
}
