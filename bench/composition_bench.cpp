// The composition of a typical file (20 element rows, 120 experiments)
// with its bands over three and four assumptions the file leaves open: the
// grid of samples in every combination, and the searches between them.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_files.h"
#include "quantify/composition.h"
#include "reader/exchange_reader.h"

namespace orvellan {
namespace {

// The typical file under methods that leave the FAT exponent, the work
// function and the Seah & Dench monolayer open, and REIL where asked.
ReadResult RangedFile(bool reilman) {
  std::string file = bench::TypicalFile();
  const auto set = [&](const std::string& from, const std::string& to) { file.replace(file.find(from), from.size(), to); };
  set("EXCITATION;Other;1486.6", "EXCITATION;Al");
  set("ANGLE;Reilman", reilman ? "ANGLE;Reilman" : "ANGLE;None");
  set("TRANSMISSION;Exp;-0.5", "TRANSMISSION;FAT");
  set("CONTAMINATION;Evans", "CONTAMINATION;None");
  return ReadExchangeFile(bench::WriteTempFile("ranged.vlx", file), '.');
}

void Compose(benchmark::State& state, bool reilman) {
  const ReadResult result = RangedFile(reilman);
  CompositionOptions options;
  options.instrument.seahDenchForJabl = true;
  if (reilman) {
    options.instrument.angleDegrees = 54.7;
    options.instrument.angleTolerance = 5.0;
  }
  const Composition first = ComputeComposition(result, options);
  if (!first.Calculable() || first.varied.size() != (reilman ? 4u : 3u) || !first.experiments[0].Calculable()) {
    state.SkipWithError("the file is not calculable over the ranges");
    return;
  }
  for (auto _ : state) {
    Composition composition = ComputeComposition(result, options);
    benchmark::DoNotOptimize(composition);
  }
  state.counters["experiments"] = static_cast<double>(first.experiments.size());
}

void BM_ComposeThreeRanges(benchmark::State& state) { Compose(state, false); }
BENCHMARK(BM_ComposeThreeRanges)->Unit(benchmark::kMillisecond);

void BM_ComposeFourRanges(benchmark::State& state) { Compose(state, true); }
BENCHMARK(BM_ComposeFourRanges)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvellan

BENCHMARK_MAIN();
