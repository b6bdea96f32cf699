#include "qorBenchmark.h"
#include "qorBenchmarkDicom.h"
#include "qorBenchmarkFolder.h"

#include "KavorCTLogic.h"
#include "KavorPlan.h"
#include "appOpAddProsthesisToDB.h"
#include "appPlanningInitialize.h"
#include "appPlanningLookups.h"
#include "appProsthesisDB.h"
#include "appVMEProsthesis.h"
#include "qorDemoPelvisPhantom.h"
#include "qorDicomImporter.h"
#include "qorDicomSeriesWriter.h"
#include "qorEvent.h"
#include "qorFileChooser.h"
#include "qorFrame.h"
#include "qorFrameworkInitialize.h"
#include "qorGUIChooser.h"
#include "qorGUIWizard.h"
#include "qorMessagePresenter.h"
#include "qorOp.h"
#include "qorOpImporterDicomOffis.h"
#include "qorOpManager.h"
#include "qorServiceClient.h"
#include "qorTagArray.h"
#include "qorTagItem.h"
#include "qorVMEManager.h"
#include "qorVMEOutput.h"
#include "qorVMERoot.h"
#include "qorVMEVolumeGray.h"

#include <vtkDataSet.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/timer.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

/** Answers the save dialogs with the path set last. */
class PlanningRoadChooser : public qorFileChooser
{
public:
  std::vector<std::string> Choose(const Request &) override { return { Answer }; }
  std::string Answer;
};

/** A row has nobody to answer a message box: messages go to the error stream. */
class PlanningRoadPresenter : public qorMessagePresenter
{
public:
  int Show(const char *message, const char *caption, long) override
  {
    std::fprintf(stderr, "%s: %s\n", caption, message);
    return 0;
  }
};

/**
  The planning road on the demonstration CT, without views: the series imported, the side
  chosen, cup and stem loaded from the demonstration prostheses and placed, the cup moved, the
  project saved plain and compressed and both reopened with the volume's data read back.
*/
class PlanningRoad
{
public:
  PlanningRoad()
  {
    qorFrameworkInitialize();
    appPlanningInitialize();
    WriteSeries();
    InstallProstheses();
  }

  std::string SeriesFolder() const { return (m_Folder.Path() / "DemoCT").string(); }
  const std::vector<std::string> &Files() const { return m_Files; }

  /**
    Drops what the last run left: managers (their working folders), saved projects and the
    frame the prostheses' panels lived in.
  */
  void Clean()
  {
    m_Plan.reset();
    m_Reopened.reset();
    std::error_code ignored;
    fs::remove_all(m_Folder.Path() / "plan", ignored);
    if (m_Frame)
    {
      qorSetFrame(nullptr);
      m_Frame->Destroy();
      m_Frame = nullptr;
    }
  }

  /** A clean start with a hidden main frame, the parent of the prostheses' panels. */
  void Prepare()
  {
    Clean();
    m_Frame = new wxFrame(nullptr, wxID_ANY, "Kavor");
    qorSetFrame(m_Frame);
  }

  /** The whole road; true when each step did what it should. */
  bool Run()
  {
    // The road's log lines would bury the table; failures are printed below.
    wxLogNull quiet;
    const Clock::time_point start = Clock::now();
    qorSmartPointer<qorVME> volume = qorBenchmarkDicom::ImportVolume(SeriesFolder());
    const Clock::time_point imported = Clock::now();
    bool done = volume && Plan(volume);
    const Clock::time_point planned = Clock::now();
    const fs::path folder = m_Folder.Path() / "plan";
    fs::create_directories(folder);
    std::vector<std::string> projects;
    done = done && Save((folder / "case.hip").string(), false, projects) &&
           Save((folder / "case.zhip").string(), true, projects);
    const Clock::time_point saved = Clock::now();
    for (const std::string &project : projects)
    {
      done = Reopen(project) && done;
    }
    const Clock::time_point reopened = Clock::now();
    m_Steps[0] = Milliseconds(start, imported);
    m_Steps[1] = Milliseconds(imported, planned);
    m_Steps[2] = Milliseconds(planned, saved);
    m_Steps[3] = Milliseconds(saved, reopened);
    return done;
  }

  /** The steps' times of the last run. */
  std::string Steps() const
  {
    char text[160];
    std::snprintf(text,
                  sizeof(text),
                  "import %.0f, plan %.0f, save plain+compressed %.0f, reopen both %.0f ms",
                  m_Steps[0],
                  m_Steps[1],
                  m_Steps[2],
                  m_Steps[3]);
    return text;
  }

private:
  static double Milliseconds(Clock::time_point from, Clock::time_point to)
  {
    return std::chrono::duration<double, std::milli>(to - from).count();
  }

  void WriteSeries()
  {
    qorDicomSeriesWriter writer;
    qorDicomSeriesWriter::Settings &s = writer.GetSettings();
    // The demonstration CT as the script writes it; under --quick its small variant.
    if (qorBenchmark::Quick())
    {
      s.Slices = 48;
      s.SliceSpacing = 8.0;
    }
    qorDemoPelvisPhantom::FitSeries(s, qorBenchmark::Quick() ? 128 : 512);
    s.Threads = qorBenchmark::Threads();
    const std::string folder = SeriesFolder();
    if (!qorDemoPelvisPhantom().WriteSeries(writer, folder))
    {
      std::fprintf(stderr, "writing the demonstration CT failed: %s\n", writer.GetError().c_str());
    }
    m_Files = qorBenchmarkDicom::Files(folder);
  }

  /** The shipped database and the demonstration prostheses, as the program's first start. */
  static void InstallProstheses()
  {
    wxLogNull quiet;
    const fs::path shipped = fs::path(QOR_BENCHMARK_CONFIG_FOLDER) / KavorCTLogic::DATABASE_FOLDER;
    const fs::path database = appProsthesisDB::GetDataBaseDirectory();
    std::error_code error;
    fs::create_directories(database, error);
    fs::copy_file(shipped / appProsthesisDB::FILE_NAME,
                  database / appProsthesisDB::FILE_NAME,
                  fs::copy_options::overwrite_existing,
                  error);
    appOpAddProsthesisToDB adding;
    if (error || !adding.ImportArchive((shipped / "DemoProsthesis.zip").c_str()))
    {
      std::fprintf(
        stderr, "the demonstration prostheses of %s were not installed\n", shipped.c_str());
    }
  }

  std::unique_ptr<qorVMEManager> NewManager() const
  {
    auto manager = std::make_unique<qorVMEManager>();
    manager->AddApplicationStamp("Kavor");
    manager->SetFileExtension("hip");
    return manager;
  }

  /** Side, cup and stem on the volume, the cup moved by its pose entries. */
  bool Plan(qorVME *volume)
  {
    m_Plan = NewManager();
    m_Plan->NewProject();
    qorVMERoot *root = m_Plan->GetRoot();
    if (root->AddChild(volume) != QOR_OK)
    {
      return false;
    }
    root->GetTagArray()->SetTag(APP_TAG_SIDE_PROSTHESIS, APP_SIDE_RIGHT, qorTagItem::STRING);
    appVMEProsthesis *cup = AddProsthesis(volume, appProsthesisDB::ACETABULAR, "Demo Cup");
    appVMEProsthesis *stem = AddProsthesis(volume, appProsthesisDB::FEMORAL, "Demo Stem Right");
    if (!cup || !stem)
    {
      return false;
    }
    const double position[3] = { cup->GetPosition()[0] + 4,
                                 cup->GetPosition()[1] - 3,
                                 cup->GetPosition()[2] + 2.5 };
    const double orientation[3] = { 10, 35, -5 };
    cup->SetPoseEntries(position, orientation);
    cup->ApplyPoseEntries();
    return true;
  }

  /** A prosthesis of the model under the volume, placed on the right hip. */
  static appVMEProsthesis *AddProsthesis(qorVME *volume, int type, const char *model)
  {
    qorSmartPointer<appVMEProsthesis> prosthesis = appVMEProsthesis::New();
    vtkNew<vtkPolyData> empty;
    prosthesis->SetVolume(volume);
    prosthesis->SetProsthesisType(type);
    prosthesis->SetName(APP_NODE_PROSTHESIS);
    if (prosthesis->SetData(empty, 0) != QOR_OK || prosthesis->ReparentTo(volume) != QOR_OK ||
        prosthesis->CheckDB() != QOR_OK)
    {
      return nullptr;
    }
    prosthesis->SetManufacturerName("Demo Implants");
    prosthesis->SetModelName(model);
    if (prosthesis->LoadModel() != QOR_OK)
    {
      std::fprintf(stderr, "the model %s did not load\n", model);
      return nullptr;
    }
    prosthesis->PlaceInitialPose(true);
    return prosthesis;
  }

  /** Saves the plan under `name` (as a new name when `as`), adding the written document. */
  bool Save(const std::string &name, bool as, std::vector<std::string> &projects)
  {
    m_Chooser.Answer = name;
    qorFileChooser::SetChooser(&m_Chooser);
    const bool saved =
      (as ? m_Plan->SaveProjectAs() : m_Plan->SaveProject()) == qorVMEManager::PROJECT_OK;
    qorFileChooser::SetChooser(nullptr);
    if (!saved)
    {
      std::fprintf(stderr, "saving %s failed\n", name.c_str());
      return false;
    }
    projects.push_back(m_Plan->GetFileName());
    return true;
  }

  /** Opens the project and reads the volume's data and both prostheses back. */
  bool Reopen(const std::string &project)
  {
    m_Reopened = NewManager();
    if (m_Reopened->OpenProject(project.c_str()) != 0)
    {
      std::fprintf(stderr, "opening %s failed\n", project.c_str());
      return false;
    }
    bool data = false;
    int prostheses = 0;
    // As a view showing the plan would: each node's output brought up to date.
    qorOp::ForEachInSubtree(m_Reopened->GetRoot(),
                            [&data, &prostheses](qorVME *node)
                            {
                              node->GetOutput()->Update();
                              if (qorVMEVolumeGray::SafeDownCast(node))
                              {
                                vtkDataSet *volume = node->GetOutput()->GetVTKData();
                                data = volume && volume->GetNumberOfPoints() > 0;
                              }
                              auto *prosthesis = appVMEProsthesis::SafeDownCast(node);
                              prostheses += prosthesis && prosthesis->GetNumberOfComponents() > 0;
                            });
    if (!data || prostheses != 2)
    {
      std::fprintf(stderr, "%s came back without its volume or prostheses\n", project.c_str());
    }
    return data && prostheses == 2;
  }

  qorBenchmarkFolder m_Folder{ "qorPlanningRoadBenchmark" };
  std::vector<std::string> m_Files;
  PlanningRoadChooser m_Chooser;
  std::unique_ptr<qorVMEManager> m_Plan;
  std::unique_ptr<qorVMEManager> m_Reopened;
  wxFrame *m_Frame = nullptr;
  double m_Steps[4] = { 0, 0, 0, 0 };
};

/** Answers the folder chooser with the demonstration CT's folder. */
class WizardImportChooser : public qorGUIChooser
{
public:
  bool ChooseFolder(wxWindow *, const wxString &, const wxPoint &, wxString &folder) override
  {
    folder = wxString::FromUTF8(Folder);
    return true;
  }
  bool ChooseColour(wxWindow *, wxColour &) override { return false; }
  bool AskText(wxWindow *, const wxString &, const wxString &, wxString &, bool) override
  {
    return false;
  }
  std::string Folder;
};

/**
  The planning program's DICOM import as a user runs it, on the program's logic and main
  frame, without views: the import tool, the folder chosen, the wizard with the studies and
  series listed and the first slice previewed, "Crop >" and "Finish" pressed as soon as the
  wizard waits, the volume built and put into the tree.
*/
class WizardImport : public wxTimer
{
public:
  /** A new project for the next import: the restricted importer takes no second volume. */
  void Prepare()
  {
    // The frame's tool bar names pictures the benchmark does not add; the log would bury the
    // table.
    wxLogNull quiet;
    if (!m_Logic)
    {
      m_Logic = std::make_unique<KavorCTLogic>();
      qorServiceClient::SetDefaultLogicManager(m_Logic.get());
      m_Logic->SetUpManagers();
      KavorPlan::PlugOperations(*m_Logic);
      m_Logic->Show();
    }
    m_Logic->GetVMEManager()->NewProject();
    m_Logic->GetOpManager()->ClearUndoStack();
  }

  /** The import of `folder`; true when it put a grey volume into the tree. */
  bool Run(const std::string &folder)
  {
    wxLogNull quiet;
    m_Chooser.Folder = folder;
    qorGUIChooser::SetChooser(&m_Chooser);
    StartOnce(1);
    qorEvent tool(m_Logic.get(), KavorCTLogic::TOOL_IMPORT_DICOM);
    m_Logic->OnEvent(&tool);
    Stop();
    qorGUIChooser::SetChooser(nullptr);
    return qorDicomImporter::FindGrayVolume(m_Logic->GetVMEManager()->GetRoot()) != nullptr;
  }

  /** The logic and its frame go while the GUI library still runs. */
  void Clean()
  {
    m_Logic.reset();
    qorServiceClient::SetDefaultLogicManager(nullptr);
  }

private:
  /** Presses on through the wizard once it waits for the user; until then looks again. */
  void Notify() override
  {
    auto *op = dynamic_cast<qorOpImporterDicomOffis *>(m_Logic->GetOpManager()->GetRunningOp());
    qorGUIWizard *wizard = op ? op->GetWizard() : nullptr;
    if (!wizard || !wizard->IsModal())
    {
      StartOnce(1);
      return;
    }
    for (int page = 0; page < 2; ++page)
    {
      if (wxWindow *next = wizard->FindWindow(wxID_FORWARD))
      {
        wxCommandEvent press(wxEVT_BUTTON, next->GetId());
        press.SetEventObject(next);
        next->GetEventHandler()->ProcessEvent(press);
      }
    }
  }

  std::unique_ptr<KavorCTLogic> m_Logic;
  WizardImportChooser m_Chooser;
};

WizardImport &Wizard()
{
  static WizardImport wizard;
  return wizard;
}

PlanningRoad &Road()
{
  static PlanningRoadPresenter presenter;
  static PlanningRoad road = []
  {
    qorMessagePresenter::SetPresenter(&presenter);
    return PlanningRoad();
  }();
  return road;
}

/**
  The planning road on the demonstration CT from the series to the reopened projects, and its
  DICOM import alone, each against the toolkit reading the same files. The prostheses' panels
  are windows: without a GUI application the rows are left out.
*/
void AddPlanningRoadRows()
{
  if (!wxTheApp || !wxTheApp->IsGUI())
  {
    std::fprintf(stderr, "the planning road rows need a display\n");
    return;
  }
  auto completed = std::make_shared<bool>(true);
  qorBenchmarkRow road;
  road.Task = "planning road on the demonstration CT, import to reopened project";
  road.Anchor = "DCMTK reading file after file";
  // The road does far more than read the files: the row reports, the import row has the goal.
  road.Goal = 0;
  road.Prepare = []() { Road().Prepare(); };
  road.Ours = [completed]() { *completed = Road().Run() && *completed; };
  road.AnchorRun = []() { qorBenchmarkDicom::ReadWithToolkit(Road().Files(), false); };
  road.Note = [completed]()
  {
    const std::string note = qorBenchmark::FormatBytes(qorBenchmarkDicom::Bytes(Road().Files())) +
                             " of files; " + Road().Steps() + (*completed ? "" : "; A STEP FAILED");
    // The plan's panels and frame are windows: they go while the GUI library still runs.
    Road().Clean();
    return note;
  };
  qorBenchmark::Add(road);

  auto volume = std::make_shared<qorSmartPointer<qorVME>>();
  qorBenchmarkRow importRow;
  importRow.Task = "planning road on the demonstration CT, its DICOM import";
  importRow.Anchor = "DCMTK reading file after file";
  importRow.Goal = 2.0;
  importRow.Prepare = [volume]()
  {
    Road().Clean();
    volume->Reset();
  };
  importRow.Ours = [volume]() { *volume = qorBenchmarkDicom::ImportVolume(Road().SeriesFolder()); };
  importRow.AnchorRun = []() { qorBenchmarkDicom::ReadWithToolkit(Road().Files(), false); };
  importRow.Note = [volume]()
  {
    *volume = qorBenchmarkDicom::ImportVolume(Road().SeriesFolder());
    const bool built = *volume;
    volume->Reset();
    return std::string(built ? "" : "NO VOLUME BUILT");
  };
  qorBenchmark::Add(importRow);

  auto imported = std::make_shared<bool>(true);
  qorBenchmarkRow wizard;
  wizard.Task = "planning road on the demonstration CT, its DICOM import through the wizard";
  wizard.Anchor = "DCMTK reading file after file";
  wizard.Goal = 2.0;
  wizard.Prepare = []()
  {
    Road().Clean();
    Wizard().Prepare();
  };
  wizard.Ours = [imported]() { *imported = Wizard().Run(Road().SeriesFolder()) && *imported; };
  wizard.AnchorRun = []() { qorBenchmarkDicom::ReadWithToolkit(Road().Files(), false); };
  wizard.Note = [imported]()
  {
    Wizard().Clean();
    return std::string(*imported ? "main frame without views" : "NO VOLUME IMPORTED");
  };
  qorBenchmark::Add(wizard);
}
} // namespace

QOR_BENCHMARK_ROWS(AddPlanningRoadRows);
