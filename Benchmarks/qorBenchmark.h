#ifndef qorBenchmark_h
#define qorBenchmark_h

#include <cstddef>
#include <functional>
#include <string>

class vtkImageData;

/**
  One row of the speed table: a task of ours timed against the VTK or ITK class a user would
  pick instead, on the same data, with the same thread count, in the same run.
*/
struct qorBenchmarkRow
{
  /** What is timed, e.g. "orthogonal slice, Z axis". */
  std::string Task;
  /** The class timed against, e.g. "vtkImageReslice". */
  std::string Anchor;
  /** Largest acceptable ratio of our time to the anchor's; 0 for a row that only reports. */
  double Goal = 1.0;
  /**
    Either side runs on more than one thread: the row is timed twice, on 2 threads and on all
    threads, so that a task that does not scale with the cores shows.
  */
  bool Threaded = false;
  /** Untimed, before each timed call of either side (fresh inputs, modified flags...). */
  std::function<void()> Prepare;
  /** Timed: our task. */
  std::function<void()> Ours;
  /** Timed: the same work done by the anchor class. */
  std::function<void()> AnchorRun;
  /** Untimed, after all runs: extra text for the table (peak memory, counts...). */
  std::function<std::string()> Note;
};

/** The benchmark run's shared state and helpers. */
namespace qorBenchmark
{
/** Adds a row; rows are called from registration functions after start-up. */
void Add(qorBenchmarkRow row);

/** Registers a function that adds rows; use through QOR_BENCHMARK_ROWS. */
bool Defer(void (*addRows)());

/** True under --quick: small phantom, few runs (used by the test suite so rows never rot). */
bool Quick();

/**
  Threads the row being timed may use: all threads (--threads N, default: all cores), or 2 while
  a threaded row is timed on 2. The VTK libraries are held to it; ITK filters must be set to it.
*/
int Threads();

/**
  The synthetic CT phantom shared by all rows: 512x512x400 signed short, spacing 0.7 x 0.7 x 1
  mm, air around a body with soft tissue, bone shells and two femoral heads (64x64x50 under
  --quick). Made once, on first use; callers must not modify it.
*/
vtkImageData *Phantom();

/** Bytes by which the process's resident memory peaked above its start while `task` ran. */
std::size_t PeakMemory(const std::function<void()> &task);

/** "123.4 MiB". */
std::string FormatBytes(std::size_t bytes);
} // namespace qorBenchmark

#define qorBenchmarkConcat2(a, b) a##b
#define qorBenchmarkConcat(a, b) qorBenchmarkConcat2(a, b)

/**
  Registers `addRows` (a function calling qorBenchmark::Add) with the benchmark program. The
  function runs after start-up, in the order of the rows' task names.
*/
#define QOR_BENCHMARK_ROWS(addRows)                                                              \
  static const bool qorBenchmarkConcat(qorBenchmarkRegistered, __COUNTER__) =                       \
    qorBenchmark::Defer(addRows)

#endif
