/*
 * Tests that start the KavorPlan program inside the test process and check what it does at start,
 * during use and at exit: its main frame, planning view, operations and tools, command-line
 * project, side-bar pages, DICOM import, quitting during start-up, splash picture, pictures, help
 * pages, registry defaults and hot keys. Each program is made through qorSecondApp, which keeps
 * the test's own application object as the toolkit's instance. Its OnInit is then called directly,
 * its state is checked through GetLogic, and OnExit is called. Most tests then pump events until
 * qorGetFrame() is null, because the frame goes only at a later round of events. Helpers in the
 * unnamed namespaces stand in for message boxes, the splash file, the browser launcher and the
 * toolkit's assert handler while a test runs.
 */
#include "KavorPlan.h"

#include "KavorCTLogic.h"
#include "appSideBar.h"
#include "appOpSelectSideProsthesis.h"
#include "appPlanningViewInterface.h"
#include "appVMESlicerTransform.h"
#include "appViewArbitraryBlendCT.h"
#include "appViewArbitrarySlice.h"
#include "qorEvent.h"

#include "qorConfig.h"
#include "qorDesktopHelpers.h"
#include "qorDicomSeriesWriter.h"
#include "qorFrame.h"
#include "qorGUIDicomSettings.h"
#include "qorGUITestHelpers.h"
#include "qorHelpIndex.h"
#include "qorLogicHelp.h"
#include "qorLogicIds.h"
#include "qorOp.h"
#include "qorGUIMDIFrame.h"
#include "qorLogicWindowLayout.h"
#include "qorLogicWithManagers.h"
#include "qorMessagePresenter.h"
#include "qorOpImporterDicomOffis.h"
#include "qorOpManager.h"
#include "qorPictureFactory.h"
#include "qorPumpEventsUntil.h"
#include "qorServiceClient.h"
#include "qorSplashScreenRecorder.h"
#include "qorTestRecorders.h"
#include "qorTestSandbox.h"
#include "qorTransform.h"
#include "qorVMEOutput.h"
#include "qorVMEManager.h"
#include "qorVMERoot.h"
#include "qorVMEVolumeGray.h"
#include "qorWebBrowser.h"
#include "qorView.h"
#include "qorViewManager.h"

#include <gtest/gtest.h>
#include <vtkTimerLog.h>
#include <wx/bitmap.h>
#include <wx/config.h>
#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/notebook.h>
#include <wx/splash.h>
#include <wx/textctrl.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
/**
  The program's application object, made beside the test's own: a GUI application object
  becomes the process's instance when it is made, so the test's is put back at once.
*/
class qorSecondApp
{
public:
  /** The program started with `words` after its name, as the bytes its entry hands on. */
  explicit qorSecondApp(std::vector<std::string> words = {})
    : m_TestApp(wxAppConsole::GetInstance())
  {
    // The program's name goes in front as the first word, as a real command line has it: {"a.hip"}
    // becomes {"Kavor-Plan", "a.hip"}.
    words.insert(words.begin(), "Kavor-Plan");
    // Making the program's object makes it the process's application instance, so the next lines
    // undo that.
    App = std::make_unique<KavorPlan>(std::move(words));
    // No wxEntry runs for this application, so nothing else sets the toolkit's command line.
    App->argc = 0;
    // Put back the instance that was captured before the program was made, so the toolkit keeps
    // working through the test's application while the test reaches the program only through App.
    wxApp::SetInstance(m_TestApp);
  }
  ~qorSecondApp()
  {
    // The program's object is destroyed first, and the test's instance is set again after it, so
    // the code that follows sees the test's application.
    App.reset();
    wxApp::SetInstance(m_TestApp);
  }

private:
  // The application instance found before the program was made; it is not owned here and is only
  // handed back to the toolkit.
  wxAppConsole *m_TestApp;

public:
  // Owns the program for the wrapper's lifetime; tests call OnInit and OnExit on it themselves.
  std::unique_ptr<KavorPlan> App;
};
} // namespace

TEST(KavorPlan, StartUpShowsTheMainFrameWithANewProject)
{
  // Declared before the program so that, with destruction in reverse order, it outlives the
  // program's object.
  qorTestSandbox sandbox;
  qorSecondApp second;
  KavorPlan &app = *second.App;
  // No event loop or wxEntry runs here, so start-up is driven by calling OnInit directly; a failed
  // start stops the test.
  ASSERT_TRUE(app.OnInit());

  qorLogicWithManagers *logic = app.GetLogic();
  ASSERT_NE(logic, nullptr);
  // The started logic is the one service clients get by default; the check after OnExit shows this
  // is cleared again.
  EXPECT_EQ(qorServiceClient::GetDefaultLogicManager(), logic);
  qorGUIMDIFrame *frame = logic->GetMainFrame();
  EXPECT_EQ(frame->GetTitle(), "Kavor-Plan");
  EXPECT_EQ(app.GetTopWindow(), frame);
  EXPECT_EQ(qorGetFrame(), frame);
  EXPECT_TRUE(frame->IsShown());
  ASSERT_NE(logic->GetVMEManager(), nullptr);
  EXPECT_NE(logic->GetVMEManager()->GetRoot(), nullptr);
  // Right after start the operation manager's selection is the tree's root.
  EXPECT_EQ(logic->GetOpManager()->GetSelectedVme(),
            static_cast<qorVME *>(logic->GetVMEManager()->GetRoot()));
  EXPECT_NE(logic->GetSnapshotManager(), nullptr);
  // The planning view is open and worked with.
  qorView *view = logic->GetViewManager()->GetSelectedView();
  ASSERT_NE(view, nullptr);
  // The view's type name is printed on failure so it shows which view opened instead.
  EXPECT_NE(dynamic_cast<appPlanningViewInterface *>(view), nullptr) << view->GetTypeName();
  EXPECT_EQ(view->GetLabel(), "Blend CT + Arbitrary Slice");

  // The planning steps built so far run from their tools.
  std::vector<std::string> plugged;
  // The type names are gathered in the operation manager's order, and the expected list below is
  // compared whole, so adding, removing or reordering an operation changes this test.
  for (int i = 0; i < logic->GetOpManager()->GetNumberOfOps(); ++i)
  {
    plugged.push_back(logic->GetOpManager()->GetOp(i)->GetTypeName());
  }
  EXPECT_EQ(plugged,
            (std::vector<std::string>{ "qorOpImporterDicomOffis",
                                       "appOpAddProsthesisToDB",
                                       "appOpSelectSideProsthesis",
                                       "appOp2DMeasure",
                                       "appOpBuildAcetabularProsthesis",
                                       "appOpBuildFemoralProsthesis",
                                       "appOpRestartPlanning",
                                       "appOpGenerateReport" }));
  for (int tool : { KavorCTLogic::TOOL_2D_MEASURE,
                    KavorCTLogic::TOOL_SELECT_SIDE,
                    KavorCTLogic::TOOL_ACETABULAR,
                    KavorCTLogic::TOOL_FEMORAL,
                    KavorCTLogic::TOOL_RESTART_PLANNING,
                    KavorCTLogic::TOOL_GENERATE_REPORT })
  {
    // Each planning tool must map, through ToolOperation, to the type name of one of the plugged
    // operations; the tool's number is printed when it does not.
    EXPECT_NE(std::find(plugged.begin(), plugged.end(), KavorCTLogic::ToolOperation(tool)),
              plugged.end())
      << tool;
  }

  // No wizard settings in this program.
  std::unique_ptr<wxConfigBase> config = qorOpenConfig();
  EXPECT_FALSE(config->HasGroup("Wizard_info_boxes"));
  // The test's configuration object is released before the program shuts down.
  config.reset();

  EXPECT_EQ(app.OnExit(), 0);
  EXPECT_EQ(app.GetLogic(), nullptr);
  EXPECT_EQ(qorServiceClient::GetDefaultLogicManager(), nullptr);
  // OnExit leaves the frame to be destroyed by the event loop, so events are pumped until it is
  // gone.
  EXPECT_TRUE(qorPumpEventsUntil([] { return qorGetFrame() == nullptr; }));
}

TEST(KavorPlan, AProjectNamedBeyondAsciiOnTheCommandLineOpens)
{
  qorTestSandbox sandbox;
  // Non-ASCII folder and file names are built from UTF-8 literals, so the path keeps them whatever
  // the narrow encoding is.
  const std::filesystem::path folder = sandbox.Root() / u8"pl\u00e4n \u00fc \u20ac";
  std::filesystem::create_directories(folder);
  const std::filesystem::path document = folder / u8"pl\u00e4n \u00fc \u20ac.hip";
  // A file of the name the arguments' ASCII form gives must not be opened instead.
  const std::filesystem::path mangled = sandbox.Root() / "pl_n _ _" / "pl_n _ _.hip";
  {
    // A first run of the program stores a project at that path; the block ends it, frame included,
    // before the second run starts.
    qorSecondApp first;
    ASSERT_TRUE(first.App->OnInit());
    qorVMEManager *nodes = first.App->GetLogic()->GetVMEManager();
    ASSERT_EQ(nodes->StoreCopy(document.u8string().c_str()), qorVMEManager::PROJECT_OK);
    EXPECT_EQ(first.App->OnExit(), 0);
    ASSERT_TRUE(qorPumpEventsUntil([] { return qorGetFrame() == nullptr; }));
  }
  // A copy of the same project is put at the ASCII name, so opening the wrong file would still
  // succeed and show up only as the wrong file name below, not as an error.
  std::filesystem::create_directories(mangled.parent_path());
  std::filesystem::copy_file(document, mangled);

  // Boxes recorded earlier are cleared so the check below sees only those raised while the second
  // run starts.
  qorMessageRecorder::Installed().Boxes.clear();
  // The path is handed on as UTF-8 bytes, the only word after the program's name.
  qorSecondApp second({ document.u8string() });
  ASSERT_TRUE(second.App->OnInit());
  EXPECT_EQ(std::string(second.App->GetLogic()->GetVMEManager()->GetFileName()),
            document.u8string());
  EXPECT_TRUE(qorMessageRecorder::Installed().Boxes.empty());
  EXPECT_EQ(second.App->OnExit(), 0);
  EXPECT_TRUE(qorPumpEventsUntil([] { return qorGetFrame() == nullptr; }));
}

TEST(KavorPlan, StartsAndShowsEverySideBarPageWithoutGtkWarnings)
{
  qorTestSandbox sandbox;
  qorSecondApp second;
  KavorPlan &app = *second.App;
  // GTK tells of a control laid out below its minimum only on the standard error.
  testing::internal::CaptureStderr();
  const bool started = app.OnInit();
  // Each step is guarded instead of asserted, since an assert would return with the standard error
  // still captured; all asserts come after the capture ends.
  auto *sideBar = started ? dynamic_cast<appSideBar *>(app.GetLogic()->GetSideBar()) : nullptr;
  wxNotebook *pages = sideBar ? sideBar->GetNotebook() : nullptr;
  std::vector<size_t> unseen;
  for (size_t page = 0; pages && page < pages->GetPageCount(); ++page)
  {
    pages->SetSelection(page);
    // A page counts as seen once the pumped events have put it on screen; pages that never get
    // there are recorded by index.
    if (!qorPumpEventsUntil([pages, page] { return pages->GetPage(page)->IsShownOnScreen(); }))
    {
      unseen.push_back(page);
    }
  }
  const std::string printed = testing::internal::GetCapturedStderr();
  // The captured output is printed again so it still reaches the test's log.
  std::cerr << printed;

  ASSERT_TRUE(started);
  ASSERT_NE(pages, nullptr);
  EXPECT_EQ(pages->GetPageCount(), 3u);
  EXPECT_TRUE(unseen.empty());
  std::vector<std::string> warnings;
  std::istringstream lines(printed);
  for (std::string line; std::getline(lines, line);)
  {
    // Only lines with GTK's critical or warning tags count; any other output is ignored.
    if (line.find("Gtk-CRITICAL") != std::string::npos ||
        line.find("Gtk-WARNING") != std::string::npos)
    {
      warnings.push_back(line);
    }
  }
  // The whole list is compared, so a failure prints each warning line.
  EXPECT_EQ(warnings, std::vector<std::string>{});
  EXPECT_EQ(app.OnExit(), 0);
  EXPECT_TRUE(qorPumpEventsUntil([] { return qorGetFrame() == nullptr; }));
}

// The started program imports a DICOM folder with its import tool through the DICOM importer,
// the first operation, which then refuses the tree holding the new grey volume.
TEST(KavorPlan, StartedProgramImportsADicomFolder)
{
  qorTestSandbox sandbox;
  qorSecondApp second;
  KavorPlan &app = *second.App;
  ASSERT_TRUE(app.OnInit());
  qorOpManager *ops = app.GetLogic()->GetOpManager();
  ASSERT_GE(ops->GetNumberOfOps(), 1);
  // The importer is expected to be the first operation; the cast gives null when it is not, and
  // the test stops.
  auto *importer = qorOpImporterDicomOffis::SafeDownCast(ops->GetOp(0));
  ASSERT_NE(importer, nullptr);
  EXPECT_STREQ(importer->GetLabel().GetCStr(), "DICOM");
  ASSERT_TRUE(dynamic_cast<qorGUIDicomSettings *>(importer->GetSettingsPage()));
  EXPECT_STREQ(importer->GetSettingsPage()->GetLabel(), "DICOM");

  // Writes a series of 4 slices of 16 x 16 samples; the filler is called per slice and sets all
  // 256 = 16 x 16 values to 100.
  qorDicomSeriesWriter writer;
  qorDicomSeriesWriter::Settings &s = writer.GetSettings();
  s.Columns = 16;
  s.Rows = 16;
  s.Slices = 4;
  const std::string folder = (sandbox.Root() / "ct").string();
  ASSERT_TRUE(writer.Write(folder,
                           [](int, int, float *values) { std::fill_n(values, 256, 100.0f); }))
    << writer.GetError();
  qorFakeChooser chooser;
  // The fake chooser is given the written series' folder as UTF-8.
  chooser.Folder = wxString::FromUTF8(folder);
  importer->SetTestMode(true);
  qorVMERoot *root = app.GetLogic()->GetVMEManager()->GetRoot();
  // Before the import the importer accepts the empty root.
  ASSERT_TRUE(importer->Accept(root));
  // The planning logic's import tool runs it.
  qorEvent tool(nullptr, KavorCTLogic::TOOL_IMPORT_DICOM);
  // The tool's event goes through the planning logic, not straight to the importer.
  app.GetLogic()->OnEvent(&tool);
  // Exactly one node, a grey volume, is added below the root.
  ASSERT_EQ(root->GetNumberOfChildren(), 1);
  EXPECT_TRUE(qorVMEVolumeGray::SafeDownCast(root->GetChild(0)));
  EXPECT_FALSE(importer->Accept(root));

  // The layout with the arbitrary slice shows the slicer there, on the CT's frontal plane.
  qorEvent layout(nullptr, KavorCTLogic::TOOL_VIEW_BLENDCT_ARBITRARY);
  app.GetLogic()->OnEvent(&layout);
  auto *view =
    appViewArbitraryBlendCT::SafeDownCast(app.GetLogic()->GetViewManager()->GetSelectedView());
  ASSERT_NE(view, nullptr);
  appVMESlicerTransform *slicer = app.GetLogic()->GetSlicer();
  ASSERT_NE(slicer, nullptr);
  // The view's arbitrary slice uses the logic's own slicer, not a copy.
  EXPECT_EQ(view->GetArbitrarySliceView()->GetSlicer(), slicer);
  double angles[3];
  qorTransform::GetOrientation(*slicer->GetOutput()->GetAbsMatrix(), angles);
  // Of the three orientation angles read from the slicer's absolute matrix only the first is
  // checked, to be -90 degrees within 1e-6.
  EXPECT_NEAR(angles[0], -90, 1e-6);

  EXPECT_EQ(app.OnExit(), 0);
  EXPECT_TRUE(qorPumpEventsUntil([] { return qorGetFrame() == nullptr; }));
}

namespace
{
/**
  Answers the start-up's first message box (the warning that the log folder is unusable) with
  a quit, taken there and then or at the next round of events, as a user's Ctrl+Q is.
*/
class qorQuittingPresenter : public qorMessagePresenter
{
public:
  // Saves the presenter in use and installs itself, so every message box of the start-up comes
  // here until this object is destroyed.
  qorQuittingPresenter(KavorPlan &app, bool posted)
    : m_App(app)
    , m_Posted(posted)
    , m_Previous(qorMessagePresenter::GetPresenter())
  {
    qorMessagePresenter::SetPresenter(this);
  }
  ~qorQuittingPresenter() override { qorMessagePresenter::SetPresenter(m_Previous); }
  qorQuittingPresenter(const qorQuittingPresenter &) = delete;
  qorQuittingPresenter &operator=(const qorQuittingPresenter &) = delete;

  // Every message is recorded, but only the first one asks for a quit, so boxes raised by the quit
  // itself are only recorded; each box is answered with wxOK.
  int Show(const char *message, const char *, long) override
  {
    Messages.emplace_back(message);
    if (Messages.size() == 1)
    {
      if (m_Posted)
      {
        // CallAfter runs the quit at the next round of events, after the box's caller has gone on,
        // instead of inside it.
        wxTheApp->CallAfter([this] { Quit(); });
      }
      else
      {
        Quit();
      }
    }
    return wxOK;
  }

  std::vector<std::string> Messages;

private:
  // Sends the file menu's quit through the program's logic, the same path a menu or key press
  // takes.
  void Quit()
  {
    qorEvent quit(nullptr, MENU_FILE_QUIT);
    m_App.GetLogic()->OnEvent(&quit);
  }

  // The program answered for; it must outlive this presenter.
  KavorPlan &m_App;
  bool m_Posted;
  // The presenter that was in use before, put back by the destructor.
  qorMessagePresenter *m_Previous;
};
} // namespace

TEST(KavorPlan, AQuitDuringStartUpWaitsForItsEndAndEndsTheProgram)
{
  // Both the quit inside the warning and the posted quit must give the same end state.
  for (bool posted : { false, true })
  {
    SCOPED_TRACE(posted ? "quit at the next round of events" : "quit inside the warning");
    qorTestSandbox sandbox;
    // The log folder is set below a path the test never creates, so start-up warns that it cannot
    // make its log file.
    qorOpenConfig()->Write("LogFolder",
                           wxString::FromUTF8((sandbox.Root() / "no" / "logs").string()));
    qorSecondApp second;
    KavorPlan &app = *second.App;
    // Installed before OnInit so it answers the start-up's own boxes.
    qorQuittingPresenter presenter(app, posted);
    // OnInit still reports success when a quit came during it.
    ASSERT_TRUE(app.OnInit());
    ASSERT_FALSE(presenter.Messages.empty());
    // rfind with position 0 checks that the first message begins with that text.
    EXPECT_EQ(presenter.Messages[0].rfind("Unable to create log file", 0), 0u);
    // The start-up ran to its end with its managers; then the quit took them and the frame.
    KavorCTLogic *logic = app.GetLogic();
    // After the quit the logic no longer holds its managers or main frame.
    EXPECT_EQ(logic->GetViewManager(), nullptr);
    EXPECT_EQ(logic->GetVMEManager(), nullptr);
    EXPECT_EQ(logic->GetMainFrame(), nullptr);
    // The quit wrote the window layout file.
    EXPECT_TRUE(std::filesystem::exists(qorLogicWindowLayout::GetLayoutFileName()));
    EXPECT_TRUE(qorPumpEventsUntil([] { return qorGetFrame() == nullptr; }));
    // OnExit after a completed quit still ends with 0.
    EXPECT_EQ(app.OnExit(), 0);
  }
}

TEST(KavorPlan, ExitReleasesVTKsTimerLogForTheRendersThatFollow)
{
  // Here OnExit is called without OnInit; only its effect on VTK's timer log is checked.
  qorSecondApp second;
  // A mark makes sure the table holds at least one event before the exit.
  vtkTimerLog::MarkEvent("before the exit");
  ASSERT_GT(vtkTimerLog::GetNumberOfEvents(), 0);
  EXPECT_EQ(second.App->OnExit(), 0);
  // The table is empty, and the next mark makes a new one instead of writing into the old.
  ASSERT_EQ(vtkTimerLog::GetNumberOfEvents(), 0);
  vtkTimerLog::MarkEvent("after the exit");
  // Exactly one event, the mark made after the exit, is in the table.
  ASSERT_EQ(vtkTimerLog::GetNumberOfEvents(), 1);
  EXPECT_STREQ(vtkTimerLog::GetEventString(0), "after the exit");
}

namespace
{
/** Holds `bytes`, or a named pipe, at the splash picture's place while it lives. */
class qorSplashFile
{
public:
  // Puts the given bytes, or a named pipe, at the path the program reads its splash picture from,
  // and removes it when destroyed.
  explicit qorSplashFile(const std::string &bytes, bool pipe = false)
    : Path(KavorPlan::GetSplashFileName())
  {
    // What a run that died left there would hold this one.
    std::error_code ignored;
    // symlink_status also sees a dangling link or a pipe left there, which exists would miss.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(Path, ignored)))
      << "a picture is in the way: " << Path;
    std::filesystem::remove(Path, ignored);
    // Walks up to the topmost folder that does not exist yet: for Path /a/b/c/s.bmp with only /a
    // present, m_Made ends as /a/b; when the parent folder already exists, m_Made is that folder
    // and m_FolderMade stays false.
    m_Made = Path.parent_path();
    while (!std::filesystem::exists(m_Made.parent_path()))
    {
      m_Made = m_Made.parent_path();
    }
    m_FolderMade = !std::filesystem::exists(m_Made);
    // Only the folders that were missing are made, and only they are removed again by the
    // destructor.
    std::filesystem::create_directories(Path.parent_path());
    if (pipe)
    {
      // The pipe has no writer, so a reader that opens it waits until one comes.
      EXPECT_EQ(mkfifo(Path.c_str(), 0600), 0);
    }
    else
    {
      // The temporary stream writes the bytes and is closed at the end of the statement, before
      // the program starts.
      std::ofstream(Path, std::ios::binary) << bytes;
    }
  }
  ~qorSplashFile()
  {
    std::error_code ignored;
    // Errors are ignored so the destructor never throws, even when the file is already gone.
    std::filesystem::remove(Path, ignored);
    if (m_FolderMade)
    {
      // Removes the whole folder tree this object made, starting at its topmost made folder.
      std::filesystem::remove_all(m_Made, ignored);
    }
  }
  qorSplashFile(const qorSplashFile &) = delete;
  qorSplashFile &operator=(const qorSplashFile &) = delete;

  const std::filesystem::path Path;

private:
  // The topmost folder this object made, for removal.
  std::filesystem::path m_Made;
  bool m_FolderMade = false;
};

/** The splash screens the program shows while it starts, its own closed after. */
std::vector<qorSplashScreenRecorder::Shown> StartAndRecordSplashes(KavorPlan &app, bool &started)
{
  // Runs OnInit with splash screens recorded, destroys any splash still open, ends the program and
  // returns what was shown; started reports OnInit's result.
  std::vector<qorSplashScreenRecorder::Shown> shown;
  {
    // The recorder lives only across OnInit, and its screens are copied out before it goes.
    qorSplashScreenRecorder splashes;
    started = app.OnInit();
    shown = splashes.Screens;
  }
  // A splash stays up for its timeout, so any one still open is destroyed here before the
  // program's exit.
  for (wxWindow *window : wxTopLevelWindows)
  {
    if (auto *open = dynamic_cast<wxSplashScreen *>(window))
    {
      open->Destroy();
    }
  }
  EXPECT_EQ(app.OnExit(), 0);
  EXPECT_TRUE(qorPumpEventsUntil([] { return qorGetFrame() == nullptr; }));
  return shown;
}

/** A BMP file's headers declaring the picture, a palette for 8 bits and `payload` bytes. */
std::string DeclaredBmp(int32_t width, int32_t height, uint16_t bits, uint32_t compression,
                        size_t payload)
{
  std::string bytes;
  // Appends value as size bytes, lowest first, as BMP stores its numbers: put(54, 4) appends 54,
  // 0, 0, 0.
  auto put = [&bytes](uint32_t value, int size) {
    for (int i = 0; i < size; ++i)
    {
      bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
  };
  // Only 8-bit pictures get a palette, of 256 four-byte entries, 1024 bytes.
  const uint32_t palette = bits == 8 ? 256 * 4 : 0;
  // Pixel data starts after the 14-byte file header, the 40-byte info header and the palette: 54
  // for 24 bits, 1078 for 8 bits.
  const uint32_t offset = 14 + 40 + palette;
  bytes += "BM";
  // Declared file size: 54 + 64 = 118 for the 24-bit cases, 1078 + 1300 = 2378 for the run-length
  // case.
  put(static_cast<uint32_t>(offset + payload), 4);
  put(0, 4);
  put(offset, 4);
  put(40, 4);
  // Signed sizes are written by their bits, so -5 is stored as 0xFFFFFFFB and read back as -5.
  put(static_cast<uint32_t>(width), 4);
  put(static_cast<uint32_t>(height), 4);
  put(1, 2);
  put(bits, 2);
  put(compression, 4);
  put(static_cast<uint32_t>(payload), 4);
  put(2835, 4);
  put(2835, 4);
  // Colours used: 256 for the 8-bit palette, 0 otherwise.
  put(bits == 8 ? 256 : 0, 4);
  put(0, 4);
  bytes.append(palette, '\x40');
  // Run-length codes of 255 samples each, or plain samples.
  for (size_t i = 0; i < payload; i += 2)
  {
    bytes += compression == 1 ? "\xff\x20" : "\x20\x20";
  }
  // Trims the loop's last two bytes when payload is odd, so the file is exactly as long as its
  // header declares.
  bytes.resize(offset + payload);
  return bytes;
}

int &FailedAssertions()
{
  // A function-local static, so the count lives across handler calls and tests; the splash test
  // resets it before use.
  static int count = 0;
  return count;
}

// An assert handler that ignores where and why a toolkit assertion failed and only counts it.
void CountFailedAssertion(const wxString &, int, const wxString &, const wxString &,
                          const wxString &)
{
  ++FailedAssertions();
}
} // namespace

TEST(KavorPlan, StartUpShowsTheSplashPictureOfTheConfigurationFolder)
{
  // The build ships the picture in its configuration folder.
  const std::filesystem::path shipped =
    std::filesystem::path(APP_DEMO_DATABASE_FOLDER).parent_path() / "KavorCTSplash.bmp";
  // The toolkit's own decoding of the picture is what the shown splash is compared against.
  const wxBitmap picture(wxString::FromUTF8(shipped.string()), wxBITMAP_TYPE_BMP);
  ASSERT_TRUE(picture.IsOk()) << shipped;
  std::ifstream in(shipped, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  // The test program's configuration folder holds it while the program starts.
  ASSERT_EQ(std::filesystem::path(KavorPlan::GetSplashFileName()).filename(), "KavorCTSplash.bmp");
  // Made before the sandbox and the program, so it is removed only after both are gone.
  qorSplashFile splash(bytes);
  qorTestSandbox sandbox;
  qorSecondApp second;
  bool started = false;
  const std::vector<qorSplashScreenRecorder::Shown> shown =
    StartAndRecordSplashes(*second.App, started);

  ASSERT_TRUE(started);
  ASSERT_EQ(shown.size(), 1u);
  // The splash is shown for 2000 ms.
  EXPECT_EQ(shown[0].Timeout, 2000);
  const wxImage expected = picture.ConvertToImage();
  ASSERT_EQ(shown[0].Picture.GetSize(), expected.GetSize());
  // Compares the RGB bytes, three per pixel, over the whole picture.
  EXPECT_TRUE(
    std::equal(shown[0].Picture.GetData(),
               shown[0].Picture.GetData() + 3 * expected.GetWidth() * expected.GetHeight(),
               expected.GetData()));
}

TEST(KavorPlan, ASplashPictureThatDoesNotFitTheScreenOrIsNoFileOnlyMeansNoSplash)
{
  const struct
  {
    const char *Name;
    std::string Bytes;
    bool Pipe;
  } cases[] = {
    { "30000 x 30000", DeclaredBmp(30000, 30000, 24, 0, 64), false },
    { "32767 x 32767", DeclaredBmp(32767, 32767, 24, 0, 64), false },
    { "-5 x 10", DeclaredBmp(-5, 10, 24, 0, 64), false },
    { "run-length coded 20000 x 20000 in 1.3 KB", DeclaredBmp(20000, 20000, 8, 1, 1300), false },
    { "a named pipe", "", true },
  };
  // Each case gets a fresh splash file, sandbox and program.
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.Name);
    qorSplashFile splash(c.Bytes, c.Pipe);
    qorTestSandbox sandbox;
    qorSecondApp second;
    // A start held by the pipe is let go after a while, and it is known that it waited.
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    bool readerWaited = false;
    std::thread writer([&] {
      std::unique_lock<std::mutex> lock(mutex);
      if (c.Pipe && !ended.wait_for(lock, std::chrono::seconds(10), [&] { return done; }))
      {
        // A non-blocking open for writing succeeds only while a reader has the pipe open, so
        // success shows the start is held reading it; closing the write end then ends that read.
        const int end = open(splash.Path.c_str(), O_WRONLY | O_NONBLOCK);
        readerWaited = end >= 0;
        if (end >= 0)
        {
          close(end);
        }
      }
    });
    FailedAssertions() = 0;
    // Toolkit assertions during the start are counted instead of shown; the previous handler is
    // put back right after.
    const wxAssertHandler_t previous = wxSetAssertHandler(&CountFailedAssertion);
    bool started = false;
    const std::vector<qorSplashScreenRecorder::Shown> shown =
      StartAndRecordSplashes(*second.App, started);
    wxSetAssertHandler(previous);
    {
      std::lock_guard<std::mutex> lock(mutex);
      // Set under the lock so the thread's wait sees it; the thread is then woken and joined
      // before the checks.
      done = true;
    }
    ended.notify_one();
    writer.join();

    EXPECT_TRUE(started);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(FailedAssertions(), 0);
    // The start must never have been held on the pipe.
    EXPECT_FALSE(readerWaited);
  }
}

TEST(KavorPlan, PicturesHaveTheirSizes)
{
  // Registers the program's pictures with the picture factory; no program object is needed.
  KavorPlan::AddPictures();
  const struct
  {
    const char *Id;
    int Width;
    int Height;
  } pictures[] = {
    { "FRAME_ICON16x16", 16, 16 },
    { "FRAME_ICON32x32", 32, 32 },
    { "MDICHILD_ICON", 16, 16 },
    { "CAMERA", 20, 20 },
    { "IMPORT_DICOM", 20, 20 },
    { "GENERATE_FEMORAL", 20, 20 },
    { "GENERATE_ACETABULAR", 20, 20 },
    { "REPLAN", 20, 20 },
    { "GENERATE_REPORT", 20, 20 },
    { "VIEW_ARBITRARY", 20, 20 },
    { "VIEW_BLENDCT_ARBITRARY", 20, 20 },
    { "VIEW_BLENDCT", 20, 20 },
    { "VIEW_SLICES", 20, 20 },
    { "SIDE_PROSTHESIS", 20, 20 },
    { "MEASURES_2D", 20, 20 },
    { "FILE_SAVE_RED", 20, 20 },
    { "ARROW_DOWN", 25, 25 },
    { "ARROW_UP", 25, 25 },
    { "SHOW_VOLUME_ON_ICON", 23, 22 },
    { "SHOW_VOLUME_OFF_ICON", 23, 22 },
    { "SHOW_VOLUME_LEFT_ON_ICON", 23, 22 },
    { "SHOW_VOLUME_LEFT_OFF_ICON", 23, 22 },
    { "SHOW_VOLUME_RIGHT_ON_ICON", 23, 22 },
    { "SHOW_VOLUME_RIGHT_OFF_ICON", 23, 22 },
    { "CALCULATE", 20, 20 },
    { "ACETABULAR_ICON", 15, 15 },
    { "FEMORAL_ICON", 15, 15 },
  };
  for (const auto &picture : pictures)
  {
    SCOPED_TRACE(picture.Id);
    // Each named picture must exist in the factory and have the listed size; the trace names the
    // one that failed.
    const wxBitmap bitmap = qorPictureFactory::GetPictureFactory()->GetBmp(picture.Id);
    ASSERT_TRUE(bitmap.IsOk());
    EXPECT_EQ(bitmap.GetWidth(), picture.Width);
    EXPECT_EQ(bitmap.GetHeight(), picture.Height);
  }
}

TEST(KavorPlan, EveryPictureTheProgramReadsIsShipped)
{
  // The shipped files of the build, where the program of the build tree finds them.
  const std::filesystem::path shipped = std::filesystem::path(APP_DEMO_DATABASE_FOLDER).parent_path();
  const std::string side = appOpSelectSideProsthesis::GetPicturePath();
  const std::string config = qorGetConfigDirectory();
  // The side picture's path must start with the configuration directory.
  ASSERT_EQ(side.compare(0, config.size(), config), 0);
  for (const std::string &name :
       { side.substr(config.size() + 1), std::string("ExampleAppAbout.bmp"), std::string("KavorCTSplash.bmp") })
  {
    const wxString path = wxString::FromUTF8((shipped / name).string());
    wxImage picture;
    EXPECT_TRUE(wxFileExists(path) && picture.LoadFile(path)) << name;
    // A picture that did not load counts as 0 wide, so a failure still reports its name.
    EXPECT_GT(picture.IsOk() ? picture.GetWidth() : 0, 100) << name;
  }
}

namespace
{
// Function-local static list of the addresses the launcher was asked to open, kept across calls
// until a test clears it.
std::vector<std::string> &OpenedPages()
{
  static std::vector<std::string> pages;
  return pages;
}

// Stands in for the web browser: records the address and reports it as opened.
bool RecordPage(const char *url)
{
  OpenedPages().push_back(url);
  return true;
}
} // namespace

TEST(KavorPlan, HelpOpensTheShippedPageWithAnEntryForEveryPlanningStep)
{
  // The build ships the page in Help/ of the build folder, above the program's own folder.
  const std::filesystem::path shipped =
    std::filesystem::path(APP_DEMO_DATABASE_FOLDER).parent_path().parent_path() / "Help" /
    "Kavor_help.html";
  ASSERT_TRUE(std::filesystem::is_regular_file(shipped)) << shipped;

  qorTestSandbox sandbox;
  qorSecondApp second;
  KavorPlan &app = *second.App;
  ASSERT_TRUE(app.OnInit());
  KavorCTLogic *logic = app.GetLogic();
  qorHelpIndex *index = logic->GetHelpIndex();
  ASSERT_NE(index, nullptr);
  // The test program reads its page from its own help folder.
  const std::filesystem::path page = index->GetHelpFile();
  // The test copies the page in itself, so a page already there would hide whether the copy is
  // read.
  ASSERT_FALSE(std::filesystem::exists(page)) << "a help page is in the way: " << page;
  std::filesystem::create_directories(page.parent_path());
  std::filesystem::copy_file(shipped, page);
  // The index is parsed again after the copy, since the page was not there when the program
  // started.
  index->ParseHelpFile();

  OpenedPages().clear();
  // Addresses go to RecordPage instead of a browser until the launcher is reset below.
  qorWebBrowser::SetLauncher(&RecordPage);
  qorEvent help(nullptr, MENU_HELP_INDEX);
  logic->OnEvent(&help);
  // Each planning step's panel offers help, which opens the page at its entry.
  qorOpManager *ops = logic->GetOpManager();
  std::vector<std::string> withoutHelp;
  for (int i = 0; i < ops->GetNumberOfOps(); ++i)
  {
    qorString type(ops->GetOp(i)->GetTypeName());
    // Each operation is asked whether help exists for its type name; an argument of 1 after the
    // logic handled the event means it does.
    qorEvent query(ops->GetOp(i), OP_HELP_QUERY, &type);
    logic->OnEvent(&query);
    if (query.GetArg() != 1)
    {
      withoutHelp.push_back(type.GetCStr());
    }
  }
  qorString measure("appOp2DMeasure");
  // Opening the measuring step's help is the second address recorded.
  qorEvent open(nullptr, OP_HELP_OPEN, &measure);
  logic->OnEvent(&open);
  qorWebBrowser::SetLauncher(nullptr);
  // Everything checked is read before OnExit, since the logic and its help index go with the
  // program.
  const int operations = ops->GetNumberOfOps();
  const std::string url = index->GetHelpURL();
  std::ifstream redirect(qorLogicHelp::GetRedirectPageName());
  const std::string redirectText((std::istreambuf_iterator<char>(redirect)),
                                 std::istreambuf_iterator<char>());
  std::error_code ignored;
  std::filesystem::remove(page, ignored);
  // Removing the folder succeeds only when it is empty, so a folder holding other files stays.
  std::filesystem::remove(page.parent_path(), ignored);
  EXPECT_EQ(app.OnExit(), 0);
  EXPECT_TRUE(qorPumpEventsUntil([] { return qorGetFrame() == nullptr; }));

  EXPECT_EQ(operations, 8);
  EXPECT_EQ(withoutHelp, std::vector<std::string>{});
  ASSERT_EQ(OpenedPages().size(), 2u);
  // The index opens the help address itself, and the step's help opens the redirect page, whose
  // text points to that address with the step's type name as anchor.
  EXPECT_EQ(OpenedPages().front(), url);
  EXPECT_NE(redirectText.find(url + "#appOp2DMeasure\""), std::string::npos) << redirectText;
}

TEST(KavorPlan, RegistryDefaultsAreWrittenOnceAndKept)
{
  qorTestSandbox sandbox;
  // Runs on the sandbox's configuration without a program object.
  KavorPlan::WriteRegistryDefaults();
  std::unique_ptr<wxConfigBase> config = qorOpenConfig();
  config->SetPath("/Importer Dicom");
  EXPECT_EQ(config->ReadLong("EnableTimeBar", -1), 0);
  EXPECT_EQ(config->ReadLong("EnableTypeImage", -1), 0);

  // A value the user changed stays; one that is no number is written again.
  config->Write("EnableTimeBar", 1L);
  config->Write("EnableTypeImage", "yes");
  // Released so the second call reads what this one wrote.
  config.reset();
  KavorPlan::WriteRegistryDefaults();
  config = qorOpenConfig();
  config->SetPath("/Importer Dicom");
  EXPECT_EQ(config->ReadLong("EnableTimeBar", -1), 1);
  // The user's 1 stays, while "yes" cannot be read as a number and is set back to 0.
  EXPECT_EQ(config->ReadLong("EnableTypeImage", -1), 0);
}

TEST(KavorPlan, HotKeysNeverTakeWhatIsTypedIntoATextField)
{
  qorTestSandbox sandbox;
  qorSecondApp second;
  KavorPlan &app = *second.App;
  ASSERT_TRUE(app.OnInit());
  KavorCTLogic *logic = app.GetLogic();
  // The main frame owns the field as its parent window and destroys it with itself.
  auto *field = new wxTextCtrl(logic->GetMainFrame(), wxID_ANY);
  const auto key = [](wxEventType type, int code, bool control)
  {
    wxKeyEvent event(type);
    event.m_keyCode = code;
    event.m_controlDown = control;
    return event;
  };
  // Result is what FilterKey returns (-1 for a key passed on, 1 for one taken), and PickerMode is
  // the logic's mode after that case; the mode carries over from case to case, so their order
  // matters.
  const struct
  {
    const char *Case;
    wxKeyEvent Event;
    wxWindow *Focus;
    int Result;
    bool PickerMode;
  } cases[] = {
    { "O typed into a field", key(wxEVT_KEY_DOWN, 'O', false), field, -1, false },
    { "Ctrl+A in a field selects its text", key(wxEVT_KEY_DOWN, 'A', true), field, -1, false },
    { "A without Ctrl", key(wxEVT_KEY_DOWN, 'A', false), nullptr, -1, false },
    { "Ctrl+A", key(wxEVT_KEY_DOWN, 'A', true), nullptr, 1, false },
    { "Ctrl+F", key(wxEVT_KEY_DOWN, 'F', true), nullptr, 1, false },
    { "Ctrl+R", key(wxEVT_KEY_DOWN, 'R', true), nullptr, 1, false },
    { "Ctrl+O opens a project", key(wxEVT_KEY_DOWN, 'O', true), nullptr, -1, false },
    { "O down", key(wxEVT_KEY_DOWN, 'O', false), nullptr, 1, true },
    { "O up", key(wxEVT_KEY_UP, 'O', false), nullptr, -1, false },
  };
  // O down switches the picker-only mode on and O up switches it off again, so every case after O
  // up starts with it off.
  for (const auto &c : cases)
  {
    EXPECT_EQ(app.FilterKey(c.Event, c.Focus), c.Result) << c.Case;
    EXPECT_EQ(logic->GetPickerOnlyMode(), c.PickerMode) << c.Case;
  }

  // While an operation runs O neither switches the mode on nor, released, off.
  qorEvent starting(nullptr, OP_RUN_STARTING);
  logic->OnEvent(&starting);
  // While an operation runs, O down is passed on and leaves the mode off.
  EXPECT_EQ(app.FilterKey(key(wxEVT_KEY_DOWN, 'O', false), nullptr), -1);
  EXPECT_FALSE(logic->GetPickerOnlyMode());
  qorEvent terminated(nullptr, OP_RUN_TERMINATED);
  logic->OnEvent(&terminated);
  // With no operation running, O down switches the mode on again before the next run starts.
  app.FilterKey(key(wxEVT_KEY_DOWN, 'O', false), nullptr);
  logic->OnEvent(&starting);
  // O up during a run is passed on and leaves the mode on.
  EXPECT_EQ(app.FilterKey(key(wxEVT_KEY_UP, 'O', false), nullptr), -1);
  EXPECT_TRUE(logic->GetPickerOnlyMode());
  // The run is ended before the exit.
  logic->OnEvent(&terminated);

  EXPECT_EQ(app.OnExit(), 0);
  EXPECT_TRUE(qorPumpEventsUntil([] { return qorGetFrame() == nullptr; }));
}
