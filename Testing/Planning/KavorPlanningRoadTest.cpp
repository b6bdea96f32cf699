/*
 * Drives the planning program from start to finish through its events, as a user would: it imports
 * a generated demonstration CT, picks the side, builds a cup and a stem through their choosers,
 * poses them, measures, takes snapshots, writes reports, then saves and reopens the project and
 * checks that the plan comes back the same. The fixture starts the logic on the shipped
 * configuration folder, switches every DICOM importer to test mode, points the report at the
 * shipped templates and then captures standard error so GtkCriticals can scan it at the end. Modal
 * steps are answered in advance: appRoadChooser answers file questions from a queue, while
 * WhenChoosing and ChooseRightSide queue actions with CallAfter before sending the event that
 * opens the dialog. Tree turns the whole node tree into text, so a saved plan and a reopened one
 * can be compared as strings. The second test restarts the planning and walks undo and redo back
 * and forth, comparing what the user sees each time.
 */
#include "KavorCTLogic.h"
#include "KavorPlan.h"

#include "appGUITransformMouse.h"
#include "appOp2DMeasure.h"
#include "appOpGenerateReport.h"
#include "appOpSelectSideProsthesis.h"
#include "appPlanningLookups.h"
#include "appPlanningViewPixels.h"
#include "appSideBar.h"
#include "appVMEProsthesis.h"
#include "appVMEProsthesisComponent.h"
#include "appViewArbitraryBlendCT.h"
#include "appViewBlendCT.h"
#include "appViewRX.h"
#include "qorDemoPelvisPhantom.h"
#include "qorDesktopHelpers.h"
#include "qorDicomSeriesWriter.h"
#include "qorEvent.h"
#include "qorFileChooser.h"
#include "qorGUIDialog.h"
#include "qorGUIHolder.h"
#include "qorGUITestHelpers.h"
#include "qorInteractionIds.h"
#include "qorInteractor2DAngle.h"
#include "qorInteractor2DDistance.h"
#include "qorInteractor2DIndicator.h"
#include "qorInteractor2DMeasureTestScene.h"
#include "qorInteractorCompositorMouse.h"
#include "qorInteractorGenericMouse.h"
#include "qorLogicFixture.h"
#include "qorLogicIds.h"
#include "qorOpImporterDicomOffis.h"
#include "qorOpManager.h"
#include "qorSmartPointer.h"
#include "qorTagArray.h"
#include "qorTagItem.h"
#include "qorTestSandbox.h"
#include "qorVMEManager.h"
#include "qorVMEOutput.h"
#include "qorVMERoot.h"
#include "qorVMEVolumeGray.h"
#include "qorViewManager.h"
#include "qorWebBrowser.h"

#include <vtkDataSet.h>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
namespace fs = std::filesystem;

/** Answers the save and open questions with the paths queued, in order. */
class appRoadChooser : public qorFileChooser
{
public:
  // Registers itself as the file chooser for as long as it lives; the destructor clears the
  // registration again.
  appRoadChooser() { SetChooser(this); }
  ~appRoadChooser() override { SetChooser(nullptr); }
  std::vector<std::string> Choose(const Request &) override
  {
    // An empty queue means the program asked a question the test did not plan for: the test fails,
    // and no path is returned so the run can go on.
    if (Answers.empty())
    {
      ADD_FAILURE() << "an unexpected file question";
      return {};
    }
    // Answers go first in, first out, so a test queues them in the order the program asks. For
    // example, in the first test the project's name is queued before Report queues the report's
    // file, because the report saves the project first.
    const std::string answer = Answers.front();
    Answers.pop_front();
    return { answer };
  }
  // Filled by the tests before each step that asks for a file.
  std::deque<std::string> Answers;
};

// Registered as the browser launcher: it ignores the path and reports success, so a written report
// opens nothing outside the test.
bool appRoadOpenReport(const char *)
{
  return true;
}

// Reads the whole file as raw bytes; a missing file gives an empty string, because the failed
// stream yields an empty iterator range.
std::string appRoadReadFile(const fs::path &path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/**
  The planning program's logic with its operations and first view, on the shipped files of
  the build; a user who walks the planning from the CT to the reopened project.
*/
class KavorPlanningRoadTest : public qorLogicFixture<KavorCTLogic>
{
protected:
  // The order matters: the managers exist before the operations are plugged, the operations before
  // they are adjusted, and the views before the logic is shown and initialised.
  void SetUp() override
  {
    qorLogicFixture::SetUp();
    qorWebBrowser::SetLauncher(&appRoadOpenReport);
    // The shipped configuration, including the templates below, lies one folder above the
    // demonstration database.
    const fs::path shipped = fs::path(APP_DEMO_DATABASE_FOLDER).parent_path();
    Logic->SetConfigDirectory(shipped.string());
    Logic->SetUseSnapshotManager(true);
    Logic->SetUpManagers();
    KavorPlan::PlugOperations(*Logic);
    qorOpManager *manager = Logic->GetOpManager();
    // Goes through every operation by index, because plugging gives no direct handle to the
    // importer or the report.
    for (int i = 0; i < manager->GetNumberOfOps(); ++i)
    {
      if (auto *importer = dynamic_cast<qorOpImporterDicomOffis *>(manager->GetOp(i)))
      {
        importer->SetTestMode(true);
      }
      if (auto *report = dynamic_cast<appOpGenerateReport *>(manager->GetOp(i)))
      {
        // The report reads its templates from the shipped folder next to the build, not from an
        // installed one.
        report->SetTemplateDirectory((shipped / "Templates").string());
      }
    }
    KavorPlan::PlugViews(*Logic);
    Logic->Show();
    Logic->Init(0, nullptr);
    // GTK tells of a widget used after it lost its window only on the standard error.
    testing::internal::CaptureStderr();
    // Marks the capture as open; the capture can be read only once, so this flag keeps TearDown
    // from reading it after GtkCriticals already has.
    m_Capturing = true;
  }

  void TearDown() override
  {
    // When a test ends before GtkCriticals, for instance through a failed ASSERT, the capture is
    // still open: it is ended here and its text is passed on to the real standard error.
    if (m_Capturing)
    {
      std::cerr << testing::internal::GetCapturedStderr();
    }
    qorWebBrowser::SetLauncher(nullptr);
    qorLogicFixture::TearDown();
  }

  /** The GTK and GDK criticals printed since the set-up; what was printed is passed on. */
  std::vector<std::string> GtkCriticals()
  {
    // Ends the capture; clearing the flag stops TearDown from ending it a second time.
    const std::string printed = testing::internal::GetCapturedStderr();
    m_Capturing = false;
    std::cerr << printed;
    std::vector<std::string> criticals;
    std::istringstream lines(printed);
    for (std::string line; std::getline(lines, line);)
    {
      // Matches by substring on each line, so any prefix such as a process name or an id before
      // the marker still counts.
      if (line.find("Gtk-CRITICAL") != std::string::npos ||
          line.find("Gdk-CRITICAL") != std::string::npos)
      {
        criticals.push_back(line);
      }
    }
    return criticals;
  }

  // Sends a logic event with the fixture as sender, as a menu or a tool button would; the argument
  // defaults to 0.
  void Send(int id, long arg = 0)
  {
    qorEvent event(this, id, arg);
    Logic->OnEvent(&event);
  }

  qorVMERoot *Root() const { return Logic->GetVMEManager()->GetRoot(); }
  // Null once a tool has finished; the tests check this after each tool to be sure that no dialog
  // or operation is left open.
  qorOp *Running() const { return Logic->GetOpManager()->GetRunningOp(); }

  /** The last node of the tree of that type. */
  qorVME *Last(const char *typeName) const
  {
    // Walks the whole tree and overwrites on each match, so the last node in walking order wins;
    // the result is null when nothing matches.
    qorVME *found = nullptr;
    qorOp::ForEachInSubtree(Root(),
                            [&](qorVME *node)
                            {
                              if (node->IsATypeName(typeName))
                              {
                                found = node;
                              }
                            });
    return found;
  }

  appVMEProsthesis *Prosthesis(int type) const
  {
    // Keeps the last prosthesis of that type in walking order; the result is null when none is
    // present.
    appVMEProsthesis *found = nullptr;
    qorOp::ForEachInSubtree(Root(),
                            [&](qorVME *node)
                            {
                              auto *prosthesis = appVMEProsthesis::SafeDownCast(node);
                              if (prosthesis && prosthesis->GetProsthesisType() == type)
                              {
                                found = prosthesis;
                              }
                            });
    return found;
  }

  static qorMatrix Pose(qorVME *node)
  {
    // The absolute pose, which is what the drags, undo and reopening are checked against.
    qorMatrix pose;
    node->GetOutput()->GetAbsMatrix(pose);
    return pose;
  }

  /**
    Every node of the tree in order: depth, type, name, absolute pose, bounds and tags; what
    a reopened project must give back.
  */
  std::string Tree() const
  {
    std::ostringstream text;
    qorOp::ForEachInSubtree(Root(),
                            [&text](qorVME *node)
                            {
                              // Counts the ancestors: the root is at depth 0 and its children at
                              // depth 1, which indents them by two spaces.
                              int depth = 0;
                              for (qorVME *up = node->GetParent(); up; up = up->GetParent())
                              {
                                ++depth;
                              }
                              text << std::string(2 * depth, ' ') << node->GetTypeName() << " \""
                                   << node->GetName() << "\"";
                              const qorMatrix pose = Pose(node);
                              char number[32];
                              // Prints the first 12 of the matrix's 16 elements to six decimals;
                              // for example, 0.1234567 prints as 0.123457, so differences below
                              // that precision do not show.
                              for (int i = 0; i < 12; ++i)
                              {
                                std::snprintf(
                                  number, sizeof(number), " %.6f", pose.GetElements()[i]);
                                text << number;
                              }
                              // Bounds are printed to four decimals, with the same effect on small
                              // differences.
                              double bounds[6];
                              node->GetOutput()->GetBoundsArray(bounds);
                              text << " [";
                              for (double b : bounds)
                              {
                                std::snprintf(number, sizeof(number), " %.4f", b);
                                text << number;
                              }
                              text << " ]";
                              // A prosthesis opened from a project writes its lock state as a tag:
                              // compared as state.
                              if (auto *prosthesis = appVMEProsthesis::SafeDownCast(node))
                              {
                                text << " locked=" << prosthesis->GetLocked();
                              }
                              // Tags are printed in the order the tag array lists them, so a
                              // reopened project must give them back in that order too.
                              std::vector<std::string> tags;
                              node->GetTagArray()->GetTagList(tags);
                              for (const std::string &name : tags)
                              {
                                // The lock tag is skipped because the lock state has already been
                                // printed from the prosthesis itself, so only its value is
                                // compared, not whether the tag exists.
                                if (name == APP_TAG_PROSTHESIS_LOCKED)
                                {
                                  continue;
                                }
                                qorTagItem item;
                                node->GetTagArray()->GetTag(name.c_str(), item);
                                text << " " << name << "=" << item.GetValue();
                              }
                              text << "\n";
                            });
    return text.str();
  }

  /**
    Whether the prosthesis shows over the CT in the planning view's frontal projection: in its
    colour, highlighted or not, where it lies on the projected CT.
  */
  void ExpectDrawnOverTheCT(appVMEProsthesis *prosthesis)
  {
    // The selected view must be the arbitrary blend view; a failed ASSERT returns from this method
    // only, and the test goes on.
    auto *view = dynamic_cast<appViewArbitraryBlendCT *>(Logic->GetViewManager()->GetSelectedView());
    ASSERT_NE(view, nullptr) << "the planning view is open";
    // Reads the pixels of the blend view's first projection.
    const appPlanningViewPixels pixels(view->GetBlendCTView()->GetRXView(0));
    double ct[6];
    // Uses the last grey volume in the tree as the CT whose projection must show.
    Last("qorVMEVolumeGray")->GetOutput()->GetVMEBoundsArray(ct);
    EXPECT_TRUE(pixels.ShowsImage(ct)) << "the CT is projected";
    double bounds[6];
    prosthesis->GetOutput()->GetVMEBoundsArray(bounds);
    // Adds the component-coloured and the highlighted pixels over the prosthesis's bounds, so the
    // check passes whether the prosthesis is selected or not.
    const int drawn = pixels.CountOver(bounds, &appPlanningViewPixels::IsComponent) +
                      pixels.CountOver(bounds, &appPlanningViewPixels::IsHighlighted);
    // More than five pixels are required, so one or two stray pixels do not count as drawn.
    EXPECT_GT(drawn, 5) << prosthesis->GetName() << " over the CT";
  }

  /** The size list of the prosthesis's first component; null without one. */
  static wxListBox *SizeList(appVMEProsthesis *prosthesis)
  {
    appVMEProsthesisComponent *first = prosthesis->GetComponent(0);
    // Searches only the first component's panel for the size list's control id.
    auto lists = first ? qorFindControls<wxListBox>(first->GetGui(),
                                                    appVMEProsthesisComponent::ID_SIZE_LIST)
                       : std::vector<wxListBox *>{};
    // Exactly one match is required; with none or with several, the result is null.
    return lists.size() == 1 ? lists[0] : nullptr;
  }

  /** The entries and the selection of each size list the side bar shows, in order. */
  std::vector<std::string> ShownSizeLists() const
  {
    std::vector<std::string> shown;
    auto *sideBar = dynamic_cast<appSideBar *>(Logic->GetSideBar());
    // With no side bar or no hosted page, nothing is walked and the list stays empty.
    wxWindow *page = sideBar ? sideBar->GetProsthesisPanel()->GetHostedPanel() : nullptr;
    // The walk is a std::function so that the lambda can call itself for each child.
    std::function<void(wxWindow *)> walk = [&](wxWindow *window)
    {
      for (wxWindow *child : window->GetChildren())
      {
        // Hidden lists are skipped, so only what the user can see is compared.
        if (auto *list = dynamic_cast<wxListBox *>(child); list && list->IsShown())
        {
          std::string entries;
          for (const wxString &entry : list->GetStrings())
          {
            // Each entry gets a trailing comma, so four sizes give "44 mm,48 mm,52 mm,56 mm,"
            // before " selected " and the selection.
            entries += entry.utf8_string() + ",";
          }
          shown.push_back(entries + " selected " + list->GetStringSelection().utf8_string());
        }
        // The walk goes depth first through the children in order, which fixes the order of the
        // result.
        walk(child);
      }
    };
    if (page)
    {
      walk(page);
    }
    return shown;
  }

  /** Builds a prosthesis through its tool, picking the model on the chooser's second page. */
  void Build(int tool, const char *model)
  {
    // Both chooser pages are answered by queued actions: the first picks the catalogue and presses
    // Next, and the second picks the model and presses Finish.
    WhenChoosing(
      [this, model](appVMEProsthesis *building)
      {
        // Queued before Next is pressed, so it waits in the queue until the model page can be
        // found.
        WhenChoosing([model](appVMEProsthesis *prosthesis)
                     { Choose(prosthesis, model, appVMEProsthesis::ID_FINISH); });
        Choose(building, "Demo Implants", appVMEProsthesis::ID_NEXT);
      });
    // The queued actions run while the tool's chooser is open; once it returns, the tool must have
    // ended.
    Send(tool);
    EXPECT_EQ(Running(), nullptr);
  }

  /** Picks the entry on the open chooser page and presses the button; closes it without. */
  static void Choose(appVMEProsthesis *prosthesis, const char *entry, int button)
  {
    wxListBox *list = prosthesis->GetChooserList();
    // SetStringSelection returns false when the entry is missing; the dialog is then closed so
    // that the test does not stay inside the chooser.
    if (!list->SetStringSelection(entry))
    {
      ADD_FAILURE() << "no " << entry << " among " << list->GetCount() << " entries, first "
                    << (list->IsEmpty() ? wxString() : list->GetString(0));
      prosthesis->GetChooserDialog()->Close();
      return;
    }
    // The button is pressed only after the entry has been selected, so the prosthesis reads the
    // chosen entry.
    EXPECT_TRUE(qorPressButton(prosthesis->GetChooserDialog(), button));
  }

  /** Runs `action` on the prosthesis whose chooser page shows, once it shows. */
  void WhenChoosing(std::function<void(appVMEProsthesis *)> action)
  {
    // CallAfter queues the action for a later turn of the event loop, which is the loop running
    // while the chooser is open; the action is captured by value so that it outlives this call.
    wxTheApp->CallAfter(
      [this, action]
      {
        appVMEProsthesis *building = nullptr;
        qorOp::ForEachInSubtree(Root(),
                                [&building](qorVME *node)
                                {
                                  auto *prosthesis = appVMEProsthesis::SafeDownCast(node);
                                  // Finds the prosthesis whose chooser dialog is open at the
                                  // moment the action runs, not when it was queued.
                                  if (prosthesis && prosthesis->GetChooserDialog())
                                  {
                                    building = prosthesis;
                                  }
                                });
        // A failed ASSERT returns only from this lambda, so the action is not run without a
        // prosthesis.
        ASSERT_NE(building, nullptr) << "no chooser page";
        action(building);
      });
  }

  /** Runs the report tool and ends it with OK into `file`; the report's text. */
  std::string Report(const fs::path &file)
  {
    // Queues the report's file; when the project has no name yet, its name must already be queued
    // ahead of this one.
    Chooser.Answers.push_back(file.string());
    Send(KavorCTLogic::TOOL_GENERATE_REPORT);
    // The report tool stays running after its event, waiting for OK; if it is not running, the
    // report's text is empty.
    auto *report = dynamic_cast<appOpGenerateReport *>(Running());
    EXPECT_NE(report, nullptr) << "the report runs until OK";
    if (!report)
    {
      return {};
    }
    // OK goes straight to the operation, as its dialog's button would send it.
    qorEvent ok(this, wxOK);
    report->OnEvent(&ok);
    EXPECT_EQ(Running(), nullptr);
    return appRoadReadFile(file);
  }

  /** The demonstration CT, in its small variant, through the import tool. */
  void ImportDemoCT()
  {
    // Written into the sandbox, so every run starts from a fresh series.
    const fs::path series = Sandbox.Root() / "DemoCT";
    qorDicomSeriesWriter writer;
    qorDicomSeriesWriter::Settings &settings = writer.GetSettings();
    // Forty-eight slices spaced 8 apart span 47 gaps, which makes the volume 376 deep; the test
    // checks exactly this.
    settings.Slices = 48;
    settings.SliceSpacing = 8.0;
    settings.Threads = 2;
    qorDemoPelvisPhantom::FitSeries(settings, 128);
    ASSERT_TRUE(qorDemoPelvisPhantom().WriteSeries(writer, series.string())) << writer.GetError();
    // Answers the import's folder question with the series folder; it stays alive until the end of
    // this method, which covers the Send below.
    qorFakeChooser folders;
    folders.Folder = wxString::FromUTF8(series.string());
    Send(KavorCTLogic::TOOL_IMPORT_DICOM);
    EXPECT_EQ(Running(), nullptr);
  }

  /** The side tool, answered "Right". */
  void ChooseRightSide()
  {
    // Queued before the side tool starts, so it runs while the side dialog is open and presses
    // Right.
    wxTheApp->CallAfter(
      [this]
      {
        auto *side = dynamic_cast<appOpSelectSideProsthesis *>(Running());
        ASSERT_NE(side, nullptr);
        EXPECT_TRUE(qorPressButton(side->GetDialog(), appOpSelectSideProsthesis::ID_RIGHT));
      });
    Send(KavorCTLogic::TOOL_SELECT_SIDE);
  }

  /** Opens the project, as the recent files or the open dialog do. */
  void Open(const fs::path &file)
  {
    // Starts a new document first and requires an empty tree, so the tree compared afterwards
    // holds only the opened project.
    Send(MENU_FILE_NEW);
    ASSERT_EQ(Root()->GetNumberOfChildren(), 0);
    qorString name(file.string().c_str());
    // The file name travels as the event's data, which is how a recent-files entry opens a
    // project.
    qorEvent open(this, MENU_FILE_OPEN, &name);
    Logic->OnEvent(&open);
  }

  qorTestSandbox Sandbox;
  // Lives as long as the fixture, so it is the registered chooser for the whole test.
  appRoadChooser Chooser;

private:
  // Whether standard error is still being captured.
  bool m_Capturing = false;
};
} // namespace

TEST_F(KavorPlanningRoadTest, FromTheCTToTheReopenedProjectThePlanStaysTheSame)
{
  // Checks for the marker that the first start of the program left in the application data folder.
  EXPECT_TRUE(fs::exists(fs::path(qorGetAppDataDirectory()) / "firstRun"))
    << "the first start installed the demonstration prostheses";

  ImportDemoCT();
  auto *volume = qorVMEVolumeGray::SafeDownCast(Last("qorVMEVolumeGray"));
  ASSERT_NE(volume, nullptr) << "the series is imported";
  // The output is brought up to date before its scalar range is read.
  volume->GetOutput()->Update();
  double range[2];
  volume->GetOutput()->GetVTKData()->GetScalarRange(range);
  EXPECT_LT(range[0], -900) << "air";
  EXPECT_GT(range[1], 1000) << "cortical bone";
  double bounds[6];
  volume->GetOutput()->GetBoundsArray(bounds);
  // The depth is 47 gaps of 8, that is 376.
  EXPECT_NEAR(bounds[5] - bounds[4], 47 * 8.0, 1e-3);

  ChooseRightSide();
  // The chosen side is stored as a tag on the root.
  qorTagItem *sideTag = Root()->GetTagArray()->GetTag(APP_TAG_SIDE_PROSTHESIS);
  ASSERT_NE(sideTag, nullptr);
  EXPECT_STREQ(sideTag->GetValue(), APP_SIDE_RIGHT);

  Build(KavorCTLogic::TOOL_ACETABULAR, "Demo Cup");
  appVMEProsthesis *cup = Prosthesis(appProsthesisDB::ACETABULAR);
  ASSERT_NE(cup, nullptr);
  EXPECT_GT(cup->GetNumberOfComponents(), 0);
  ExpectDrawnOverTheCT(cup);
  // A larger cup than the first size, picked in its list.
  wxListBox *cupSizes = SizeList(cup);
  ASSERT_NE(cupSizes, nullptr);
  ASSERT_GT(cupSizes->GetCount(), 3u);
  // In wxWidgets, SetSelection sends no event, so the list event is sent by hand, as a click would
  // send it; index 3 is the fourth size.
  cupSizes->SetSelection(3);
  qorSendCommand(cupSizes, wxEVT_LISTBOX, 3);
  const wxString cupSize = cupSizes->GetString(3);
  // The component must have taken the picked size from the list event.
  ASSERT_EQ(cup->GetComponent(0)->GetSelectedSize().ToWx(), cupSize);
  Build(KavorCTLogic::TOOL_FEMORAL, "Demo Stem");
  appVMEProsthesis *stem = Prosthesis(appProsthesisDB::FEMORAL);
  ASSERT_NE(stem, nullptr);
  ExpectDrawnOverTheCT(stem);

  // The cup is posed by its panel's values, then dragged by its first component, which the
  // logic records for undo.
  Logic->VmeSelect(cup);
  // Shifts the position by 4, -3 and 2.5 from where the cup was built.
  const double position[3] = { cup->GetPosition()[0] + 4,
                               cup->GetPosition()[1] - 3,
                               cup->GetPosition()[2] + 2.5 };
  const double orientation[3] = { 10, 35, -5 };
  // Entering the values alone does not move the cup; ApplyPoseEntries does.
  cup->SetPoseEntries(position, orientation);
  cup->ApplyPoseEntries();
  const qorMatrix entered = Pose(cup);
  appGUITransformMouse *panel = cup->GetTransformGui(0);
  ASSERT_NE(panel, nullptr);
  // The drag events carry the middle-button behaviour as their sender, as a real drag from that
  // button would.
  qorInteractorGenericMouse *behaviour =
    panel->GetCompositor()->GetBehavior(qorInteractorCompositorMouse::MOUSE_MIDDLE);
  // Four steps, the first and last without a shift; the two moves of 4 and 6 must add up, so the
  // pose's element 3 grows by 10, as checked below.
  for (const auto &[phase, dx] : { std::pair{ 0L, 0.0 }, { 1L, 4.0 }, { 1L, 6.0 }, { 2L, 0.0 } })
  {
    qorSmartPointer<qorMatrix> step = qorMatrix::New();
    // Each step carries its shift in element 3, the same element the check reads from the pose.
    step->GetElements()[3] = dx;
    step->Modified();
    qorEvent drag(behaviour, DRAG_TRANSFORM, step.Get());
    drag.SetArg(phase);
    panel->OnEvent(&drag);
  }
  const qorMatrix moved = Pose(cup);
  EXPECT_NEAR(moved.GetElements()[3], entered.GetElements()[3] + 10, 1e-9);
  // One undo returns the entered pose, so the whole four-step drag was recorded as a single step.
  Logic->GetOpManager()->OpRunByMenuId(OP_UNDO);
  EXPECT_TRUE(Pose(cup).Equals(&entered));
  Logic->GetOpManager()->OpRunByMenuId(OP_REDO);
  EXPECT_TRUE(Pose(cup).Equals(&moved));

  // A distance, an angle and an indicator, each drawn with Ctrl held and kept as a picture.
  {
    qorInteractor2DMeasureTestScene scene;
    Send(KavorCTLogic::TOOL_2D_MEASURE);
    auto *measure = dynamic_cast<appOp2DMeasure *>(Running());
    ASSERT_NE(measure, nullptr);
    // Tells the operation that a panel control changed, as if the user had used it; the value must
    // already be set.
    const auto panel = [measure](int id)
    {
      qorEvent event(measure->GetGui(), id);
      measure->OnEvent(&event);
    };
    // Drags with Ctrl held; the second line lies 20 beside the first, or across it.
    const auto draw = [&scene](qorInteractor2DMeasure *interactor, int lines, bool across)
    {
      // The interaction manager took the switch; the scene's mouse stands in for the view's.
      qorEvent pop(nullptr, PER_POP);
      // Ends the current interaction and starts the given interactor on the scene, so each measure
      // is drawn by its own interactor.
      scene.FollowRouter(&pop);
      qorEvent push(nullptr, PER_PUSH, interactor);
      scene.FollowRouter(&push);
      // When across, the second line starts where the first begins and lies at a right angle to
      // it, which gives the 90 of the expected angle.
      const double from[2][2] = { { 100, 100 }, { across ? 100.0 : 130.0, across ? 100.0 : 20.0 } };
      const double to[2][2] = { { 100, 160 }, { across ? 160.0 : 140.0, across ? 100.0 : 130.0 } };
      for (int i = 0; i < lines; ++i)
      {
        scene.Drag(from[i],
                   to[i],
                   qorInteractor2DMeasureTestScene::VIEW_A,
                   0,
                   qorInteractor2DMeasureTestScene::CTRL);
      }
    };
    // Each category is set and then announced through the panel before drawing, so the next drag
    // makes a measure of that category.
    measure->SetCategory(appOp2DMeasure::RESECTION);
    panel(appOp2DMeasure::ID_CATEGORY);
    draw(measure->GetDistanceInteractor(), 2, false);
    measure->SetCategory(appOp2DMeasure::ANTEVERSION);
    panel(appOp2DMeasure::ID_CATEGORY);
    draw(measure->GetAngleInteractor(), 2, true);
    measure->SetCategory(appOp2DMeasure::OTHER_MEASURES);
    panel(appOp2DMeasure::ID_CATEGORY);
    measure->SetOtherType(qorOp2DMeasure::INDICATOR);
    panel(appOp2DMeasure::ID_OTHER_TYPE);
    draw(measure->GetIndicatorInteractor(), 1, false);
    // The arrow's label goes where the next Ctrl click is.
    scene.Press(150,
                150,
                qorInteractor2DMeasureTestScene::VIEW_A,
                qorInteractor2DMeasureTestScene::LEFT,
                qorInteractor2DMeasureTestScene::CTRL);
    // The press and the release at the same point form a Ctrl click, which places the indicator's
    // label.
    scene.Release(150,
                  150,
                  qorInteractor2DMeasureTestScene::VIEW_A,
                  qorInteractor2DMeasureTestScene::LEFT,
                  qorInteractor2DMeasureTestScene::CTRL);
    EXPECT_EQ(measure->GetListEntries(),
              (std::vector<std::string>{
                "20mm_Resection", "90\xC2\xB0_Anteversion", "0\xC2\xB0_Indicator" }));
    // OK ends the operation and keeps the three measures.
    panel(wxOK);
    EXPECT_EQ(Running(), nullptr);
  }
  qorVME *measures = Root()->FindInTreeByName("Measures");
  ASSERT_NE(measures, nullptr);
  // One node for each measure: the distance, the angle and the indicator.
  EXPECT_EQ(measures->GetNumberOfChildren(), 3);

  // Two snapshots, which the report counts as pictures later.
  Send(CREATE_SNAPSHOT);
  Send(CREATE_SNAPSHOT);
  qorVME *snapshots = Root()->FindInTreeByName(APP_NODE_SNAPSHOTS);
  ASSERT_NE(snapshots, nullptr);
  EXPECT_EQ(snapshots->GetNumberOfChildren(), 2);

  // The report saves the project first: its name is asked then.
  const fs::path plain = Sandbox.Root() / "plan" / "case.hip";
  // The chooser only gives back a path, so the project's folder must exist before it is saved
  // there.
  fs::create_directories(plain.parent_path());
  // Queued ahead of the report's file, because the first report asks for the project's name first.
  Chooser.Answers.push_back(plain.string());
  const std::string rtf = Report(Sandbox.Root() / "report.rtf");
  const std::string csv = Report(Sandbox.Root() / "report.csv");
  // The name the project was saved under, which is later opened again.
  const std::string document = Logic->GetVMEManager()->GetFileName();
  ASSERT_TRUE(fs::exists(document));
  EXPECT_NE(rtf.find("Demo Stem Right"), std::string::npos);
  EXPECT_NE(csv.find("Demo Cup"), std::string::npos);
  size_t pictures = 0;
  // Each search starts one past the last match, so the same picture is never counted twice.
  for (size_t at = rtf.find("\\pict"); at != std::string::npos; at = rtf.find("\\pict", at + 1))
  {
    ++pictures;
  }
  EXPECT_EQ(pictures, 5u) << "the three measures and the two snapshots";

  // Saves again under the same name, then saves under the compressed name below.
  Send(MENU_FILE_SAVE);
  const fs::path compressed = Sandbox.Root() / "case.zhip";
  Chooser.Answers.push_back(compressed.string());
  Send(MENU_FILE_SAVEAS);
  ASSERT_TRUE(fs::exists(compressed));
  // After Save As the plan counts as unchanged.
  EXPECT_FALSE(Logic->GetVMEManager()->IsModified());
  // The reference tree, taken after both saves.
  const std::string tree = Tree();

  for (const std::string &project : { document, compressed.string() })
  {
    SCOPED_TRACE(project);
    // Each pass starts from a new, empty document.
    Open(project);
    EXPECT_FALSE(Logic->GetVMEManager()->IsModified()) << "just opened";
    EXPECT_EQ(Tree(), tree);
    // Building the tree text only reads the plan, so it must not mark the plan as modified.
    EXPECT_FALSE(Logic->GetVMEManager()->IsModified()) << "opened and looked at, not changed";
    // The nodes were replaced by the opened project, so the earlier pointers are looked up again.
    cup = Prosthesis(appProsthesisDB::ACETABULAR);
    ASSERT_NE(cup, nullptr);
    EXPECT_TRUE(Pose(cup).Equals(&moved));
    ExpectDrawnOverTheCT(cup);
    ExpectDrawnOverTheCT(Prosthesis(appProsthesisDB::FEMORAL));
    Logic->VmeSelect(cup);
    ASSERT_NE(SizeList(cup), nullptr);
    EXPECT_EQ(SizeList(cup)->GetStringSelection(), cupSize) << "the panel shows the stored size";
    // The side bar shows the cup's single size list, with the size picked before saving.
    EXPECT_EQ(ShownSizeLists(),
              std::vector<std::string>{ "44 mm,48 mm,52 mm,56 mm, selected " + cupSize.utf8_string() });
    // The project now has a name, so each report asks only for its file, and its text must match
    // the first one byte for byte.
    EXPECT_EQ(Report(Sandbox.Root() / "again.rtf"), rtf);
    EXPECT_EQ(Report(Sandbox.Root() / "again.csv"), csv);
  }
  // Each report told where it went; nothing else was asked or reported.
  EXPECT_EQ(Boxes().Boxes.size(), 6u);
  // Six messages: two reports before the loop and two for each of the two projects.
  for (const qorMessageRecorder::Box &box : Boxes().Boxes)
  {
    // An rfind at position 0 returns 0 only when the message starts with that text.
    EXPECT_EQ(box.Message.rfind("The report was written to", 0), 0u) << box.Message;
  }
  // Adding the prostheses, the drag, the selections and the reopened projects left GTK whole.
  EXPECT_EQ(GtkCriticals(), std::vector<std::string>{});
}

TEST_F(KavorPlanningRoadTest, UndoOfARestartGivesThePlanBack)
{
  ImportDemoCT();
  ChooseRightSide();
  Build(KavorCTLogic::TOOL_ACETABULAR, "Demo Cup");
  Build(KavorCTLogic::TOOL_FEMORAL, "Demo Stem");
  appVMEProsthesis *cup = Prosthesis(appProsthesisDB::ACETABULAR);
  appVMEProsthesis *stem = Prosthesis(appProsthesisDB::FEMORAL);
  ASSERT_NE(cup, nullptr);
  ASSERT_NE(stem, nullptr);
  Logic->VmeSelect(cup);
  const qorMatrix placed = Pose(cup);
  // A typed move of the cup, recorded for undo.
  const double position[3] = { cup->GetPosition()[0] + 5, cup->GetPosition()[1], cup->GetPosition()[2] };
  cup->SetPoseEntries(position, cup->GetOrientation());
  // Sent as if it came from the first pose entry on the cup's panel, which is the path that
  // records the move for undo.
  qorEvent typed(cup->GetGui(), appVMEProsthesis::GetPoseEntryId(0));
  cup->OnEvent(&typed);
  const qorMatrix moved = Pose(cup);
  ASSERT_FALSE(moved.Equals(&placed));

  // What the user sees of the plan: the tree, the tools, the side bar and the views.
  auto *sideBar = dynamic_cast<appSideBar *>(Logic->GetSideBar());
  ASSERT_NE(sideBar, nullptr);
  qorView *view = Logic->GetViewManager()->GetSelectedView();
  ASSERT_NE(view, nullptr);
  // Captures by reference, so it reads the cup and the stem as they are whenever it is called.
  const auto seen = [&]
  {
    std::ostringstream text;
    // There must be a selected node, or reading its name fails.
    text << Tree() << "selected " << Logic->GetOpManager()->GetSelectedVme()->GetName() << "\n";
    // Reads every tool id from the import tool to the report tool, in that order.
    for (int id = KavorCTLogic::TOOL_IMPORT_DICOM; id <= KavorCTLogic::TOOL_GENERATE_REPORT; ++id)
    {
      text << "tool " << id << " " << Logic->GetToolBar()->GetToolEnabled(id) << "\n";
    }
    wxListCtrl *list = sideBar->GetProsthesisList();
    // Without a prosthesis list, no entries are listed.
    for (long item = 0; list && item < list->GetItemCount(); ++item)
    {
      text << "listed " << list->GetItemText(item) << " "
           << list->GetItemState(item, wxLIST_STATE_SELECTED) << "\n";
    }
    // Records only whether the offset panel and the hosted panel exist, as 0 or 1.
    text << "offset rows " << (sideBar->GetOffsetPanel() != nullptr) << " panel "
         << (sideBar->GetProsthesisPanel()->GetHostedPanel() != nullptr) << "\n";
    for (appVMEProsthesis *prosthesis : { cup, stem })
    {
      for (int i = 0; i < prosthesis->GetNumberOfComponents(); ++i)
      {
        // Each component's status in the selected view shows whether it is drawn.
        text << "shown " << prosthesis->GetComponent(i)->GetName() << " "
             << view->GetNodeStatus(prosthesis->GetComponent(i)) << "\n";
      }
    }
    return text.str();
  };
  const std::string before = seen();

  Send(KavorCTLogic::TOOL_RESTART_PLANNING);
  EXPECT_EQ(Prosthesis(appProsthesisDB::ACETABULAR), nullptr);
  EXPECT_EQ(Prosthesis(appProsthesisDB::FEMORAL), nullptr);
  // The restart can be undone, and undoing it gives back the same tree, selection, tools, side bar
  // and views.
  Logic->GetOpManager()->OpRunByMenuId(OP_UNDO);
  EXPECT_EQ(seen(), before);
  ExpectDrawnOverTheCT(cup);
  ExpectDrawnOverTheCT(stem);
  // Redo removes the plan again, and the next undo must give it back just as the first one did.
  Logic->GetOpManager()->OpRunByMenuId(OP_REDO);
  EXPECT_EQ(Prosthesis(appProsthesisDB::ACETABULAR), nullptr);
  Logic->GetOpManager()->OpRunByMenuId(OP_UNDO);
  EXPECT_EQ(seen(), before);

  // The next undo is the typed move, with the plan and its side bar whole.
  const auto undo = [this] { Logic->GetOpManager()->OpRunByMenuId(OP_UNDO); };
  const auto redo = [this] { Logic->GetOpManager()->OpRunByMenuId(OP_REDO); };
  // Undoing the typed move returns the cup to where it was built.
  undo();
  EXPECT_TRUE(Pose(cup).Equals(&placed));
  const std::string placedSeen = seen();
  const std::string listed = "selected " + std::string(cup->GetName()) + "\n";
  EXPECT_NE(placedSeen.find(listed), std::string::npos) << placedSeen;
  for (qorVME *prosthesis : { static_cast<qorVME *>(cup), static_cast<qorVME *>(stem) })
  {
    // Only the cup must be listed as selected; the stem must be listed with no state.
    const long state = prosthesis == cup ? wxLIST_STATE_SELECTED : 0;
    EXPECT_NE(placedSeen.find("listed " + std::string(prosthesis->GetName()) + " " +
                              std::to_string(state) + "\n"),
              std::string::npos)
      << placedSeen;
  }

  // Back to the side alone and forward again: each prosthesis comes back shown, and the redo
  // list holds to the end.
  undo(); // the cup's selection
  undo(); // the stem
  EXPECT_EQ(Prosthesis(appProsthesisDB::FEMORAL), nullptr);
  // Removing the stem leaves the cup selected.
  EXPECT_EQ(Logic->GetOpManager()->GetSelectedVme(), cup);
  undo(); // the cup
  EXPECT_EQ(Prosthesis(appProsthesisDB::ACETABULAR), nullptr);
  // With the cup gone, its tool can be used again.
  EXPECT_TRUE(Logic->GetToolBar()->GetToolEnabled(KavorCTLogic::TOOL_ACETABULAR));
  redo();
  // Redo gives back the same object, not a copy, so the old pointer is still valid.
  ASSERT_EQ(Prosthesis(appProsthesisDB::ACETABULAR), cup);
  ExpectDrawnOverTheCT(cup);
  redo();
  ASSERT_EQ(Prosthesis(appProsthesisDB::FEMORAL), stem);
  ExpectDrawnOverTheCT(stem);
  // The third redo gives back the cup's selection, and with it the same view of the plan as
  // before.
  redo();
  EXPECT_EQ(seen(), placedSeen);
  // The last redo is the typed move.
  redo();
  EXPECT_TRUE(Pose(cup).Equals(&moved));

  // Saved and opened again, the panels offer the sizes of the plan given back.
  const fs::path saved = Sandbox.Root() / "restarted.hip";
  // Answers the Save As question with the new name.
  Chooser.Answers.push_back(saved.string());
  Send(MENU_FILE_SAVEAS);
  // Opens whatever name the logic now holds, which must be the name just saved.
  Open(Logic->GetVMEManager()->GetFileName());
  cup = Prosthesis(appProsthesisDB::ACETABULAR);
  stem = Prosthesis(appProsthesisDB::FEMORAL);
  ASSERT_NE(cup, nullptr);
  ASSERT_NE(stem, nullptr);
  // The stem's panel shows three size lists, each with its first entry selected.
  const std::vector<std::string> stemSizes{ "Size 1,Size 2,Size 3, selected Size 1",
                                            "Short,Long, selected Short",
                                            "28 mm,32 mm,36 mm, selected 28 mm" };
  Logic->VmeSelect(stem);
  EXPECT_EQ(ShownSizeLists(), stemSizes);
  Logic->VmeSelect(cup);
  // The cup was built without picking a size, so its first size is selected.
  EXPECT_EQ(ShownSizeLists(),
            std::vector<std::string>{ "44 mm,48 mm,52 mm,56 mm, selected 44 mm" });
  // No GTK or GDK critical was printed during the whole test.
  EXPECT_EQ(GtkCriticals(), std::vector<std::string>{});
}
