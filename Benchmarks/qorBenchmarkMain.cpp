#include "qorBenchmark.h"
#include "qorBenchmarkFolder.h"

#include <vtkImageData.h>
#include <vtkMultiThreader.h>
#include <vtkNew.h>
#include <vtkSMPTools.h>
#include <vtkSmartPointer.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
struct qorBenchmarkSettings
{
  bool Quick = false;
  /** All threads. */
  int Threads = 0;
  /** The threads of the row being timed. */
  int Current = 0;
  int Runs = 0;
  std::string Filter;
  std::string TsvPath;
};

qorBenchmarkSettings &Settings()
{
  static qorBenchmarkSettings settings;
  return settings;
}

std::vector<void (*)()> &Registrations()
{
  static std::vector<void (*)()> registrations;
  return registrations;
}

std::vector<qorBenchmarkRow> &Rows()
{
  static std::vector<qorBenchmarkRow> rows;
  return rows;
}

/** A value of /proc/self/status in bytes ("VmHWM", "VmRSS"), 0 if unreadable. */
std::size_t ProcStatusBytes(const char *key)
{
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::size_t keyLength = std::strlen(key);
  while (std::getline(status, line))
  {
    if (line.compare(0, keyLength, key) == 0 && line.size() > keyLength && line[keyLength] == ':')
    {
      return std::strtoull(line.c_str() + keyLength + 1, nullptr, 10) * 1024;
    }
  }
  return 0;
}

/** Deterministic noise in [-1, 1] so every run sees the same phantom. */
float PhantomNoise(std::uint32_t i)
{
  i ^= i >> 16;
  i *= 0x7feb352dU;
  i ^= i >> 15;
  i *= 0x846ca68bU;
  i ^= i >> 16;
  return static_cast<float>(i & 0xffff) / 32767.5f - 1.f;
}

vtkSmartPointer<vtkImageData> MakePhantom(int nx, int ny, int nz)
{
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(nx, ny, nz);
  const double scale = 512.0 / nx;
  image->SetSpacing(0.7 * scale, 0.7 * scale, 400.0 / nz);
  image->SetOrigin(-0.35 * 512, -0.35 * 512, 0);
  image->AllocateScalars(VTK_SHORT, 1);
  auto *voxels = static_cast<short *>(image->GetScalarPointer());

  // Shapes in normalised coordinates: x, y in [-1, 1], z in [0, 1].
  struct Ball
  {
    double X, Y, Z, R;
  };
  const Ball heads[] = { { -0.35, 0.05, 0.55, 0.09 }, { 0.35, 0.05, 0.55, 0.09 } };
  for (int k = 0; k < nz; ++k)
  {
    const double z = (k + 0.5) / nz;
    for (int j = 0; j < ny; ++j)
    {
      const double y = 2.0 * (j + 0.5) / ny - 1.0;
      short *row = voxels + (static_cast<std::size_t>(k) * ny + j) * nx;
      for (int i = 0; i < nx; ++i)
      {
        const double x = 2.0 * (i + 0.5) / nx - 1.0;
        double value = -1000.0;
        const double body = (x * x) / (0.85 * 0.85) + (y * y) / (0.6 * 0.6);
        if (body < 1.0)
        {
          value = 40.0;
          // Pelvic ring: a bony shell around the pelvis in the upper half.
          const double ring = std::sqrt((x * x) / 0.36 + (y * y) / 0.16);
          if (z > 0.5 && ring > 0.85 && ring < 1.0)
          {
            value = 700.0;
          }
          // Femoral shafts below: cortical shell, marrow inside.
          for (const double side : { -0.38, 0.38 })
          {
            const double r = std::hypot(x - side, y - 0.05);
            if (z < 0.5 && r < 0.07)
            {
              value = r > 0.045 ? 1200.0 : 250.0;
            }
          }
          for (const Ball &b : heads)
          {
            const double r = std::sqrt((x - b.X) * (x - b.X) + (y - b.Y) * (y - b.Y) +
                                       (z - b.Z) * (z - b.Z) * 4.0);
            if (r < b.R)
            {
              value = r > b.R * 0.8 ? 1100.0 : 350.0;
            }
          }
        }
        const auto index =
          static_cast<std::uint32_t>((static_cast<std::size_t>(k) * ny + j) * nx + i);
        row[i] = static_cast<short>(value + 20.0 * PhantomNoise(index));
      }
    }
  }
  return image;
}

double Median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

double TimeOnce(const qorBenchmarkRow &row, const std::function<void()> &task)
{
  if (row.Prepare)
  {
    row.Prepare();
  }
  const auto start = std::chrono::steady_clock::now();
  task();
  const auto stop = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::milli>(stop - start).count();
}

/**
  One sample of a task: short tasks are repeated until about 10 ms have been timed, so that
  clock resolution and scheduling noise do not decide a sub-millisecond row.
*/
double TimeSample(const qorBenchmarkRow &row, const std::function<void()> &task)
{
  const double first = TimeOnce(row, task);
  if (first >= 10.0)
  {
    return first;
  }
  const int repeats = std::min(1000, static_cast<int>(10.0 / std::max(first, 1e-3)) + 1);
  double total = first;
  for (int i = 1; i < repeats; ++i)
  {
    total += TimeOnce(row, task);
  }
  return total / repeats;
}

bool ParseArguments(int argc, char **argv)
{
  qorBenchmarkSettings &s = Settings();
  for (int i = 1; i < argc; ++i)
  {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--quick")
    {
      s.Quick = true;
    }
    else if (arg == "--threads" && hasValue)
    {
      s.Threads = std::atoi(argv[++i]);
    }
    else if (arg == "--runs" && hasValue)
    {
      s.Runs = std::atoi(argv[++i]);
    }
    else if (arg == "--filter" && hasValue)
    {
      s.Filter = argv[++i];
    }
    else if (arg == "--tsv" && hasValue)
    {
      s.TsvPath = argv[++i];
    }
    else
    {
      std::cerr << "usage: qorBenchmarks [--quick] [--threads N] [--runs N] [--filter TEXT]"
                   " [--tsv FILE]\n";
      return false;
    }
  }
  if (s.Threads <= 0)
  {
    s.Threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  }
  if (s.Runs <= 0)
  {
    s.Runs = s.Quick ? 1 : 5;
  }
  return true;
}
/** A GUI application without windows: rows whose nodes make panels need one. */
class qorBenchmarkApp : public wxApp
{
public:
  bool OnInit() override { return true; }
};

/** A failed check of the GUI library is reported, never shown in a dialog nobody answers. */
void PrintAssert(const wxString &file,
                 int line,
                 const wxString &function,
                 const wxString &condition,
                 const wxString &message)
{
  std::fprintf(stderr,
               "%s:%d: %s: check failed: %s %s\n",
               file.utf8_str().data(),
               line,
               function.utf8_str().data(),
               condition.utf8_str().data(),
               message.utf8_str().data());
}

/**
  Starts the GUI library for the rows: with a display, a GUI application (rows whose nodes make
  panels need one), else the base library only. Held for the whole run, so that no row's own
  start and end of the library ends it early.
*/
std::unique_ptr<wxInitializer> StartToolkit(char *program)
{
  wxSetAssertHandler(&PrintAssert);
  int argc = 1;
  char *argv[] = { program, nullptr };
  if (std::getenv("DISPLAY"))
  {
    wxApp::SetInstance(new qorBenchmarkApp);
    auto toolkit = std::make_unique<wxInitializer>(argc, argv);
    if (toolkit->IsOk() && wxTheApp->CallOnInit())
    {
      // Log lines would otherwise wait for a window that never shows.
      delete wxLog::SetActiveTarget(new wxLogStderr);
      return toolkit;
    }
    std::fprintf(stderr, "qorBenchmarks: no GUI on display %s\n", std::getenv("DISPLAY"));
    toolkit.reset();
  }
  return std::make_unique<wxInitializer>(argc, argv);
}
} // namespace

void qorBenchmark::Add(qorBenchmarkRow row)
{
  Rows().push_back(std::move(row));
}

bool qorBenchmark::Defer(void (*addRows)())
{
  Registrations().push_back(addRows);
  return true;
}

bool qorBenchmark::Quick()
{
  return Settings().Quick;
}

int qorBenchmark::Threads()
{
  return Settings().Current;
}

vtkImageData *qorBenchmark::Phantom()
{
  static vtkSmartPointer<vtkImageData> phantom =
    Quick() ? MakePhantom(64, 64, 50) : MakePhantom(512, 512, 400);
  return phantom;
}

std::size_t qorBenchmark::PeakMemory(const std::function<void()> &task)
{
  // Writing 5 to clear_refs restarts the peak (VmHWM) from the current resident size.
  {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
  }
  const std::size_t before = ProcStatusBytes("VmRSS");
  task();
  const std::size_t peak = ProcStatusBytes("VmHWM");
  return peak > before ? peak - before : 0;
}

std::string qorBenchmark::FormatBytes(std::size_t bytes)
{
  char text[32];
  std::snprintf(text, sizeof(text), "%.1f MiB", static_cast<double>(bytes) / (1024.0 * 1024.0));
  return text;
}

namespace
{
/** Holds VTK's threads and SMP back end to `threads` for the rows timed next. */
void UseThreads(int threads)
{
  Settings().Current = threads;
  vtkMultiThreader::SetGlobalMaximumNumberOfThreads(threads);
  vtkSMPTools::Initialize(threads);
}

/** Times the row on the threads in use; prints its line and adds it to the TSV. */
bool TimeRow(const qorBenchmarkRow &row, std::FILE *tsv)
{
  const qorBenchmarkSettings &s = Settings();
  std::vector<double> ours, anchor;
  for (int run = 0; run < s.Runs; ++run)
  {
    // Alternate which side goes first so caches and clocks favour neither.
    if (run % 2 == 0)
    {
      ours.push_back(TimeSample(row, row.Ours));
      anchor.push_back(TimeSample(row, row.AnchorRun));
    }
    else
    {
      anchor.push_back(TimeSample(row, row.AnchorRun));
      ours.push_back(TimeSample(row, row.Ours));
    }
  }
  const double oursMs = Median(ours);
  const double anchorMs = Median(anchor);
  const double ratio = anchorMs > 0 ? oursMs / anchorMs : 0.0;
  const bool reportOnly = row.Goal <= 0;
  const bool ok = reportOnly || ratio <= row.Goal;
  const std::string note = row.Note ? row.Note() : std::string();
  char goal[16] = "-";
  if (!reportOnly)
  {
    std::snprintf(goal, sizeof(goal), "%.2f", row.Goal);
  }
  char threads[16] = "-";
  if (row.Threaded)
  {
    std::snprintf(threads, sizeof(threads), "%d", s.Current);
  }
  std::printf("%-56s %7s %10.2f  %-28s %10.2f %7.2f %6s%s%s%s\n",
              row.Task.c_str(),
              threads,
              oursMs,
              row.Anchor.c_str(),
              anchorMs,
              ratio,
              goal,
              ok ? "" : "  OVER",
              note.empty() ? "" : "  ",
              note.c_str());
  if (tsv)
  {
    std::fprintf(tsv,
                 "%s\t%s\t%.3f\t%s\t%.3f\t%.3f\t%s\t%s\t%s\n",
                 row.Task.c_str(),
                 threads,
                 oursMs,
                 row.Anchor.c_str(),
                 anchorMs,
                 ratio,
                 goal,
                 reportOnly ? "report"
                 : ok       ? "ok"
                            : "over",
                 note.c_str());
  }
  std::fflush(stdout);
  return ok;
}
} // namespace

int main(int argc, char **argv)
{
  if (!ParseArguments(argc, argv))
  {
    return 2;
  }
  const qorBenchmarkSettings &s = Settings();
  UseThreads(s.Threads);
  // Rows never read or write the user's settings or data.
  qorBenchmarkFolder::Home();
  const std::unique_ptr<wxInitializer> toolkit = StartToolkit(argv[0]);

  for (auto *addRows : Registrations())
  {
    addRows();
  }
  std::vector<qorBenchmarkRow> &rows = Rows();
  std::stable_sort(rows.begin(),
                   rows.end(),
                   [](const qorBenchmarkRow &a, const qorBenchmarkRow &b)
                   { return a.Task < b.Task; });

  std::FILE *tsv = nullptr;
  if (!s.TsvPath.empty())
  {
    tsv = std::fopen(s.TsvPath.c_str(), "w");
    if (!tsv)
    {
      std::cerr << "qorBenchmarks: cannot write " << s.TsvPath << "\n";
      return 1;
    }
    std::fprintf(tsv, "task\tthreads\tours_ms\tanchor\tanchor_ms\tratio\tgoal\tstatus\tnote\n");
  }

  // Threaded rows run on 2 threads, then on all; the others on all.
  std::vector<int> threadCounts{ s.Threads };
  if (s.Threads > 2)
  {
    threadCounts.insert(threadCounts.begin(), 2);
  }
  std::printf("threaded rows on %s thread(s), others on %d; %d run(s) per row, phantom %s\n\n",
              threadCounts.size() > 1 ? ("2 and " + std::to_string(s.Threads)).c_str()
                                      : std::to_string(s.Threads).c_str(),
              s.Threads,
              s.Runs,
              s.Quick ? "64x64x50 (quick)" : "512x512x400");
  std::printf("%-56s %7s %10s  %-28s %10s %7s %6s\n",
              "task",
              "threads",
              "ours ms",
              "anchor",
              "anchor ms",
              "ratio",
              "goal");
  int over = 0;
  for (const qorBenchmarkRow &row : rows)
  {
    if (!s.Filter.empty() && row.Task.find(s.Filter) == std::string::npos)
    {
      continue;
    }
    for (const int threads : row.Threaded ? threadCounts : std::vector<int>{ s.Threads })
    {
      UseThreads(threads);
      over += TimeRow(row, tsv) ? 0 : 1;
    }
    UseThreads(s.Threads);
  }
  if (tsv)
  {
    std::fclose(tsv);
  }
  if (over)
  {
    std::printf("\n%d row(s) over their goal\n", over);
  }
  // Rows over their goal are work to do, not a failed run: timings on a loaded machine vary.
  return 0;
}
