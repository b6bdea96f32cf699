#include "qorBenchmark.h"
#include "qorBenchmarkFolder.h"

#include "qorCrypt.h"
#include "qorDataVector.h"
#include "qorFileChooser.h"
#include "qorFrameworkInitialize.h"
#include "qorVMEItemVTK.h"
#include "qorVMEManager.h"
#include "qorVMERoot.h"
#include "qorVMEVolumeGray.h"

#include <vtkImageData.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace fs = std::filesystem;

namespace
{
/** Answers the save dialog with the path set last. */
class ProjectBenchmarkChooser : public qorFileChooser
{
public:
  std::vector<std::string> Choose(const Request &) override { return { Answer }; }
  std::string Answer;
};

/** Everything the rows share, made on first use: folder, framework, chooser, a saved project. */
struct ProjectBenchmarkState
{
  ProjectBenchmarkState()
  {
    qorFrameworkInitialize();
    // The bytes the anchors copy and pack: the project as the plain save writes it.
    Save("reference.xdl");
    for (const auto &entry : fs::directory_iterator(Folder.Path() / "reference"))
    {
      ReferenceFiles.push_back(entry.path().string());
      ReferenceBytes += fs::file_size(entry.path());
    }
    Saving.reset();
  }

  /** A new project holding the phantom as a grey volume, saved under the name. */
  void Save(const std::string &name)
  {
    Saving = std::make_unique<qorVMEManager>();
    Saving->AddApplicationStamp("Kavor");
    Saving->NewProject();
    qorVMEVolumeGray *volume = qorVMEVolumeGray::New();
    volume->SetName("CT");
    if (volume->SetData(qorBenchmark::Phantom(), 0, qorVMEGeneric::DATA_REFERENCE) != QOR_OK ||
        Saving->GetRoot()->AddChild(volume) != QOR_OK)
    {
      std::fprintf(stderr, "the volume was refused\n");
    }
    Chooser.Answer = (Folder.Path() / name).string();
    qorFileChooser::SetChooser(&Chooser);
    const bool saved = Saving->SaveProject() == qorVMEManager::PROJECT_OK;
    qorFileChooser::SetChooser(nullptr);
    if (!saved)
    {
      std::fprintf(stderr, "saving %s failed\n", name.c_str());
    }
  }

  /** Opens the project and reads the volume's data in. */
  void Reopen(const fs::path &file)
  {
    Reopened = std::make_unique<qorVMEManager>();
    Reopened->AddApplicationStamp("Kavor");
    if (Reopened->OpenProject(file.c_str()) != 0)
    {
      std::fprintf(stderr, "opening %s failed\n", file.c_str());
      return;
    }
    auto *volume = qorVMEGeneric::SafeDownCast(Reopened->GetRoot()->GetFirstChild());
    auto *item =
      volume ? qorVMEItemVTK::SafeDownCast(volume->GetDataVector()->GetItemByIndex(0)) : nullptr;
    if (!item || !item->GetData())
    {
      std::fprintf(stderr, "the volume of %s could not be read\n", file.c_str());
    }
  }

  /** Drops what the last run left: managers (their working folders) and written files. */
  void Clean(std::initializer_list<const char *> names)
  {
    Saving.reset();
    Reopened.reset();
    for (const char *name : names)
    {
      fs::remove_all(Folder.Path() / name);
    }
  }

  qorBenchmarkFolder Folder{ "qorProjectBenchmark" };
  ProjectBenchmarkChooser Chooser;
  std::unique_ptr<qorVMEManager> Saving;
  std::unique_ptr<qorVMEManager> Reopened;
  std::vector<std::string> ReferenceFiles;
  std::uintmax_t ReferenceBytes = 0;
};

ProjectBenchmarkState &ProjectBenchmark()
{
  static ProjectBenchmarkState state;
  return state;
}

/** Runs a program with fixed arguments (no shell); true when it exits with 0. */
bool RunProjectBenchmarkTool(const std::vector<std::string> &arguments)
{
  std::vector<char *> argv;
  for (const std::string &argument : arguments)
  {
    argv.push_back(const_cast<char *>(argument.c_str()));
  }
  argv.push_back(nullptr);
  // The tools' own output would garble the table.
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, argv[0], &quiet, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&quiet);
  if (spawned != 0)
  {
    return false;
  }
  int status = 0;
  return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool ProjectBenchmarkHasZip()
{
  static const bool found =
    RunProjectBenchmarkTool({ "zip", "-v" }) && RunProjectBenchmarkTool({ "unzip", "-v" });
  return found;
}

std::string ProjectBenchmarkPath(const char *name)
{
  return (ProjectBenchmark().Folder.Path() / name).string();
}

/** `zip -1` of the reference project into the archive. */
void ProjectBenchmarkZip(const std::string &archive)
{
  std::vector<std::string> arguments{ "zip", "-1", "-q", "-j", archive };
  const std::vector<std::string> &files = ProjectBenchmark().ReferenceFiles;
  arguments.insert(arguments.end(), files.begin(), files.end());
  RunProjectBenchmarkTool(arguments);
}

std::string ProjectBenchmarkNote(bool zip)
{
  std::string note = qorBenchmark::FormatBytes(ProjectBenchmark().ReferenceBytes) + " of project";
  if (zip && !ProjectBenchmarkHasZip())
  {
    note += "; zip or unzip is missing, so the anchor does not pack";
  }
  return note;
}

/**
  The time one MD5 pass over the project's files takes (the fastest of three): the file format
  records the sum of each data file, so a save sums what it writes and an open what it reads.
*/
std::string ProjectBenchmarkChecksumNote()
{
  double fastest = 0;
  for (int pass = 0; pass < 3; ++pass)
  {
    const auto start = std::chrono::steady_clock::now();
    for (const std::string &file : ProjectBenchmark().ReferenceFiles)
    {
      std::string sum;
      qorCalculateFileChecksum(file.c_str(), sum);
    }
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    fastest = pass == 0 ? took.count() : std::min(fastest, took.count());
  }
  char text[64];
  std::snprintf(text, sizeof(text), "; one MD5 pass %.0f ms", fastest);
  return text;
}

void AddProjectSaveRows()
{
  // The anchor does what the plain save and open must: copy the files, sum them once written
  // and again when opened.
  qorBenchmarkRow plain;
  plain.Task = "CT project save and reopen, plain";
  plain.Anchor = "cp + md5sum, md5sum";
  plain.Goal = 1.5;
  plain.Prepare = []() { ProjectBenchmark().Clean({ "plain", "copy" }); };
  plain.Ours = []()
  {
    ProjectBenchmark().Save("plain.xdl");
    ProjectBenchmark().Reopen(ProjectBenchmarkPath("plain/plain.xdl"));
  };
  plain.AnchorRun = []()
  {
    RunProjectBenchmarkTool(
      { "cp", "-R", ProjectBenchmarkPath("reference"), ProjectBenchmarkPath("copy") });
    std::vector<std::string> sum{ "md5sum" };
    for (const std::string &file : ProjectBenchmark().ReferenceFiles)
    {
      sum.push_back((fs::path(ProjectBenchmarkPath("copy")) / fs::path(file).filename()).string());
    }
    RunProjectBenchmarkTool(sum);
    RunProjectBenchmarkTool(sum);
  };
  plain.Note = [prepare = plain.Prepare, ours = plain.Ours]()
  {
    prepare();
    return ProjectBenchmarkNote(false) + ProjectBenchmarkChecksumNote() + "; peak " +
           qorBenchmark::FormatBytes(qorBenchmark::PeakMemory(ours));
  };
  qorBenchmark::Add(plain);

  // The anchor does the same work with the standard tools: copy the bytes, pack, unpack.
  qorBenchmarkRow compressed;
  compressed.Task = "CT project save and reopen, compressed";
  compressed.Anchor = "cp + zip -1 + unzip";
  compressed.Goal = 1.5;
  compressed.Prepare = []() {
    ProjectBenchmark().Clean({ "packed.zxdl", "copy", "copy.zip", "unpacked" });
  };
  compressed.Ours = []()
  {
    ProjectBenchmark().Save("packed.zxdl");
    ProjectBenchmark().Reopen(ProjectBenchmarkPath("packed.zxdl"));
  };
  compressed.AnchorRun = []()
  {
    RunProjectBenchmarkTool(
      { "cp", "-R", ProjectBenchmarkPath("reference"), ProjectBenchmarkPath("copy") });
    if (ProjectBenchmarkHasZip())
    {
      ProjectBenchmarkZip(ProjectBenchmarkPath("copy.zip"));
      RunProjectBenchmarkTool({ "unzip",
                                "-q",
                                ProjectBenchmarkPath("copy.zip"),
                                "-d",
                                ProjectBenchmarkPath("unpacked") });
    }
  };
  compressed.Note = []() { return ProjectBenchmarkNote(true); };
  qorBenchmark::Add(compressed);

  qorBenchmarkRow packing;
  packing.Task = "CT project, packing step of the compressed save";
  packing.Anchor = "zip -1";
  packing.Goal = 0;
  packing.Prepare = []() { ProjectBenchmark().Clean({ "ours.zip", "theirs.zip" }); };
  packing.Ours = []()
  {
    std::vector<qorString> files;
    for (const std::string &file : ProjectBenchmark().ReferenceFiles)
    {
      files.emplace_back(file.c_str());
    }
    if (!qorVMEManager::MakeZip(ProjectBenchmarkPath("ours.zip").c_str(), files))
    {
      std::fprintf(stderr, "packing failed\n");
    }
  };
  packing.AnchorRun = []()
  {
    if (ProjectBenchmarkHasZip())
    {
      ProjectBenchmarkZip(ProjectBenchmarkPath("theirs.zip"));
    }
  };
  packing.Note = [packOurs = packing.Ours, packTheirs = packing.AnchorRun]()
  {
    packOurs();
    packTheirs();
    std::error_code error;
    const auto ours = fs::file_size(ProjectBenchmarkPath("ours.zip"), error);
    std::error_code anchorError;
    const auto theirs = fs::file_size(ProjectBenchmarkPath("theirs.zip"), anchorError);
    return ProjectBenchmarkNote(true) + "; archive " + qorBenchmark::FormatBytes(error ? 0 : ours) +
           ", anchor's " + qorBenchmark::FormatBytes(anchorError ? 0 : theirs);
  };
  qorBenchmark::Add(packing);
}
} // namespace

QOR_BENCHMARK_ROWS(AddProjectSaveRows);
