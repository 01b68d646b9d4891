// A folder of many typical files found and summarised as the Files list
// does it: in a child process, so that its peak memory is its own, on two
// threads.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "bench_files.h"
#include "fileset/file_set.h"

namespace {

void BM_SummariseFolder(benchmark::State& state) {
  const std::string folder = orvellan::bench::FolderOfTypicalFiles(static_cast<int>(state.range(0)));
  double peak = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
      const auto summaries = orvellan::SummariseFiles(orvellan::ExpandFolders({folder}), {.threads = 2});
      bool read = summaries.size() == static_cast<std::size_t>(state.range(0));
      for (const orvellan::FileSummary& summary : summaries) read = read && summary.experiments == 40;
      _exit(read ? 0 : 1);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("not every file summarised");
    peak = static_cast<double>(usage.ru_maxrss) / 1024.0;
  }
  state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_SummariseFolder)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
