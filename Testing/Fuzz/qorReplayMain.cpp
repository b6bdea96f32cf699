// The main of a fuzz target in the test build, where there is no libFuzzer: it has the target
// write its seeds, replays them, then runs a short, repeatable series of simple mutations of
// them. Files named on the command line are replayed alone, as libFuzzer replays a finding.
// An input that crashes the target is kept as "crash-<target>" in the starting folder.
//
// Options, named as libFuzzer's: -runs=N (mutated inputs, default 2000), -max_total_time=S
// (seconds for the mutations, default 3), -seed=N (of the mutations, default 1).
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define QOR_REPLAY_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QOR_REPLAY_SANITIZED 1
#endif
#endif
#ifdef QOR_REPLAY_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace
{
using Bytes = std::vector<uint8_t>;

// The longest input libFuzzer is given by scripts/run-fuzz.sh.
const size_t MaximumLength = 262144;

// What the crash handler writes out; set before each input runs.
const uint8_t *CurrentData = nullptr;
size_t CurrentSize = 0;
const char *CurrentName = "";
std::string CrashFile;

void Say(const char *text)
{
  const ssize_t ignored = write(STDERR_FILENO, text, std::strlen(text));
  static_cast<void>(ignored);
}

void KeepCrash()
{
  Say("fuzz replay: the input ");
  Say(CurrentName);
  Say(" crashed the target; it is kept in ");
  Say(CrashFile.c_str());
  Say("\n");
  const int file = open(CrashFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (file >= 0)
  {
    const ssize_t ignored = write(file, CurrentData, CurrentSize);
    static_cast<void>(ignored);
    close(file);
  }
}

void OnCrash(int signal)
{
  KeepCrash();
  std::signal(signal, SIG_DFL);
  raise(signal);
}

/** The sanitizers report faults themselves; an abort (an uncaught exception) stays ours. */
void WatchCrashes()
{
#ifdef QOR_REPLAY_SANITIZED
  __sanitizer_set_death_callback(KeepCrash);
  std::signal(SIGABRT, OnCrash);
#else
  for (int s : { SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT })
  {
    std::signal(s, OnCrash);
  }
#endif
}

void Run(const Bytes &input, const char *name)
{
  // A copy of the exact size, so that reading past the end is caught where it can be.
  const std::unique_ptr<uint8_t[]> data(new uint8_t[input.size()]);
  std::copy(input.begin(), input.end(), data.get());
  CurrentData = data.get();
  CurrentSize = input.size();
  CurrentName = name;
  LLVMFuzzerTestOneInput(data.get(), input.size());
}

Bytes ReadFile(const std::filesystem::path &path)
{
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/** The target writes its seeds into `folder` in a process of its own and ends there. */
bool WriteSeeds(const std::filesystem::path &folder, int argc, char **argv)
{
  const pid_t child = fork();
  if (child == 0)
  {
    setenv("QOR_FUZZ_SEEDS", folder.c_str(), 1);
    LLVMFuzzerInitialize(&argc, &argv);
    _exit(2);
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

/** Numbers that readers of sizes and counts get wrong. */
const char *const Numbers[] = { "0",           "-1",         "-5",   "2147483647", "2147483648",
                                "-2147483649", "4294967296", "1e10", "1e39",       "1e308",
                                "nan",         "inf",        "-inf", "3" };
const uint32_t Words[] = { 0, 1, 0x7fffffff, 0x80000000, 0xffffffff, 0x40000000, 255, 256 };

class Mutator
{
public:
  Mutator(const std::vector<Bytes> &seeds, uint64_t seed)
    : m_Seeds(seeds)
    , m_Random(seed)
  {
  }

  Bytes Next()
  {
    Bytes input = m_Seeds[m_Count++ % m_Seeds.size()];
    const int changes = 1 + static_cast<int>(Below(4));
    for (int i = 0; i < changes; ++i)
    {
      Change(input);
    }
    if (input.size() > MaximumLength)
    {
      input.resize(MaximumLength);
    }
    return input;
  }

private:
  size_t Below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(m_Random() % n); }

  void Change(Bytes &input)
  {
    const size_t at = Below(input.size());
    switch (Below(7))
    {
      case 0: // one bit
        if (!input.empty())
        {
          input[at] ^= static_cast<uint8_t>(1u << Below(8));
        }
        break;
      case 1: // a chunk gone
      {
        const size_t length = Below(std::min<size_t>(input.size() - at, 64) + 1);
        input.erase(input.begin() + at, input.begin() + at + length);
        break;
      }
      case 2: // cut short
        input.resize(at);
        break;
      case 3: // a chunk repeated
      {
        const size_t length = Below(std::min<size_t>(input.size() - at, 256) + 1);
        const Bytes chunk(input.begin() + at, input.begin() + at + length);
        input.insert(input.begin() + Below(input.size() + 1), chunk.begin(), chunk.end());
        break;
      }
      case 4: // a number in the text replaced
      {
        size_t start = at;
        while (start < input.size() && !std::isdigit(input[start]))
        {
          ++start;
        }
        size_t end = start;
        while (end < input.size() && (std::isdigit(input[end]) || input[end] == '.'))
        {
          ++end;
        }
        const char *number = Numbers[Below(std::size(Numbers))];
        input.erase(input.begin() + start, input.begin() + end);
        input.insert(input.begin() + start, number, number + std::strlen(number));
        break;
      }
      case 5: // a binary count or offset replaced
        if (input.size() >= 4)
        {
          const uint32_t word = Words[Below(std::size(Words))];
          std::memcpy(input.data() + Below(input.size() - 3), &word, sizeof word);
        }
        break;
      default: // spliced with another seed
      {
        const Bytes &other = m_Seeds[Below(m_Seeds.size())];
        const size_t from = Below(other.size());
        input.resize(at);
        input.insert(input.end(), other.begin() + from, other.end());
        break;
      }
    }
  }

  const std::vector<Bytes> &m_Seeds;
  std::mt19937_64 m_Random;
  size_t m_Count = 0;
};

bool Option(const char *argument, const char *name, long &value)
{
  const size_t length = std::strlen(name);
  if (std::strncmp(argument, name, length) != 0)
  {
    return false;
  }
  value = std::strtol(argument + length, nullptr, 10);
  return true;
}

/**
  Where the sanitizers do not watch memory, a cap on the address space turns a runaway
  allocation into a crash kept as a finding instead of a machine that swaps.
*/
void LimitMemory()
{
#ifndef QOR_REPLAY_SANITIZED
  const rlim_t limit = rlim_t(4) << 30;
  const rlimit bound = { limit, limit };
  setrlimit(RLIMIT_AS, &bound);
#endif
}
} // namespace

int main(int argc, char **argv)
{
  long runs = 2000, seconds = 3, seed = 1;
  std::vector<std::filesystem::path> files;
  for (int i = 1; i < argc; ++i)
  {
    if (!Option(argv[i], "-runs=", runs) && !Option(argv[i], "-max_total_time=", seconds) &&
        !Option(argv[i], "-seed=", seed))
    {
      files.push_back(std::filesystem::absolute(argv[i]));
    }
  }
  const std::string target = std::filesystem::path(argv[0]).filename().string();
  CrashFile = (std::filesystem::current_path() / ("crash-" + target)).string();
  LimitMemory();

  std::vector<Bytes> seeds;
  std::vector<std::string> names;
  if (files.empty())
  {
    std::string pattern = (std::filesystem::temp_directory_path() / "qorFuzzSeedsXXXXXX").string();
    const std::filesystem::path folder = mkdtemp(pattern.data());
    const bool written = WriteSeeds(folder, argc, argv);
    for (const auto &entry : std::filesystem::directory_iterator(folder))
    {
      files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const auto &file : files)
    {
      seeds.push_back(ReadFile(file));
      names.push_back("seed " + file.filename().string());
    }
    std::filesystem::remove_all(folder);
    if (!written || seeds.empty())
    {
      std::fprintf(stderr, "%s: the target wrote no seeds\n", target.c_str());
      return 1;
    }
  }
  else
  {
    for (const auto &file : files)
    {
      seeds.push_back(ReadFile(file));
      names.push_back(file.string());
    }
    runs = 0;
  }

  WatchCrashes();
  LLVMFuzzerInitialize(&argc, &argv);
  for (size_t i = 0; i < seeds.size(); ++i)
  {
    Run(seeds[i], names[i].c_str());
  }

  Mutator mutator(seeds, static_cast<uint64_t>(seed));
  const auto start = std::chrono::steady_clock::now();
  const auto end = start + std::chrono::seconds(seconds);
  long done = 0;
  for (; done < runs && std::chrono::steady_clock::now() < end; ++done)
  {
    Run(mutator.Next(), ("mutation " + std::to_string(done + 1)).c_str());
  }
  std::printf("%s: %zu inputs replayed, %ld mutations run in %.1f s\n",
              target.c_str(),
              seeds.size(),
              done,
              std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  return 0;
}
