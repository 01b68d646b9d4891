#include "checks.h"

#include <cmath>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "diagnostic_lines.h"
#include "file_json.h"
#include "json_report.h"
#include "quantify/composition.h"
#include "export/composition_csv.h"
#include "export/composition_words.h"
#include "csv_records.h"
#include "byte_sources.h"
#include "common/text.h"
#include "written_text.h"
#include "reader/exchange_reader.h"
#include "reader/reader_state.h"

namespace orvellan::fuzz {

namespace {

// One input's work is bounded by its length: the grid of experiments by
// element rows a file can hold grows with its bytes, and the ranges cost a
// composition per corner of the assumptions for each cell. Past this the
// input is cut: the 20-row example (3.3 KiB) costs about 13 ms under the
// sanitizers and the fuzzer's coverage, a few ms without.
constexpr std::size_t kCompositionBytes = 4 * 1024;

}  // namespace

void CheckComposition(std::string_view bytes) {
  bytes = bytes.substr(0, kCompositionBytes);
  const char separator = bytes.size() % 2 == 0 ? '.' : ',';
  MemorySource source(bytes);
  const ReadResult result = ReadExchange(source, separator);

  // The export never throws and always reads back.
  const std::string json = FileJsonDump(FileJson("fuzz.vlx", result));
  const std::string streamed = FileJsonLine("fuzz.vlx", result);
  Require(nlohmann::json::accept(streamed), "JSON reads back");
  Require(JsonLineDifference(json, streamed).empty(), "streamed JSON as the document's");

  // A composition is a share of 100 or absent, whatever the options.
  // Steep and odd options too: the factors must never overflow into a share.
  constexpr double kFatExponents[] = {-1.0, -0.5, 0.0, 300.0, -1e6, 1e30};
  CompositionOptions options;
  options.instrument.angleDegrees = static_cast<double>(bytes.size() % 181);
  options.instrument.seahDenchForJabl = bytes.size() % 3 == 0;
  // Every fourth input leaves the FAT exponent and φ to the tool, so that
  // the ranges are made; some ask for ratios, a formula, an exclusion.
  if (bytes.size() % 4 != 0) {
    options.instrument.fatExponent = kFatExponents[bytes.size() % std::size(kFatExponents)];
    options.instrument.workFunction = static_cast<double>(bytes.size() % 5);
  }
  if (bytes.size() % 7 == 0) options.instrument.angleTolerance = 5.0;
  if (bytes.size() % 2 == 0) {
    options.ratios = {"O/Si", "1+2/3", "C/O"};
    options.formulaBase = "Si";
    options.exclude = {"C"};
    options.referenceRow = bytes.size() % 4;
  }
  const Composition composition = ComputeComposition(result, options);
  Require(composition.Calculable() == !FactorLines(composition).empty(), "factors or reasons");
  for (const ExperimentComposition& experiment : composition.experiments) {
    if (!experiment.Calculable()) continue;
    double sum = 0;
    for (const auto& share : experiment.atomicPercent) {
      Require(!share || (std::isfinite(*share) && *share >= 0), "a share is a number of 0 or more");
      sum += share.value_or(0);
    }
    Require(std::abs(sum - 100) < 1e-6, "shares add up to 100");
    double byElement = 0;
    for (const ElementShare& element : experiment.elements) {
      Require(std::isfinite(element.atomicPercent) && element.atomicPercent >= 0, "an element's share is a number");
      byElement += element.atomicPercent;
    }
    Require(std::abs(byElement - 100) < 1e-6, "element shares add up to 100");
    // A range holds its value, and is a range of numbers.
    const auto holds = [](const std::optional<Band>& band, double value) {
      return !band || (std::isfinite(band->low) && std::isfinite(band->high) && band->low <= value + 1e-9 &&
                       value <= band->high + 1e-9);
    };
    for (std::size_t i = 0; i < experiment.atomicPercent.size(); ++i) {
      if (experiment.atomicPercent[i]) Require(holds(experiment.band[i], *experiment.atomicPercent[i]), "range holds");
    }
    for (const ElementShare& element : experiment.elements) Require(holds(element.band, element.atomicPercent), "range");
    for (const auto& ratio : experiment.ratios) {
      if (ratio) Require(std::isfinite(ratio->value) && holds(ratio->band, ratio->value), "a ratio's range holds it");
    }
  }
  for (const RowFactors& factors : composition.rowFactors) {
    Require(!factors.sensitivity || (std::isfinite(*factors.sensitivity) && *factors.sensitivity > 0),
            "a sensitivity factor is a positive number");
  }
  // The composition's CSV is RFC 4180, a record per experiment and element row.
  const auto records = ::testing_support::ParseCsv(CompositionCsvHeader(options) +
                                                  CompositionCsvRows("fuzz.vlx", result, composition));
  Require(records.has_value(), "composition CSV reads back");
  Require(records->size() ==
              1 + (result.status == ReadStatus::Read ? result.experiments.size() * result.elements.size() : 0),
          "a record per experiment and element row");
  const std::string withComposition = FileJsonDump(FileJson("fuzz.vlx", result, composition));
  const std::string streamedComposition = FileJsonLine("fuzz.vlx", result, &composition);
  Require(nlohmann::json::accept(streamedComposition), "JSON with composition reads back");
  Require(JsonLineDifference(withComposition, streamedComposition).empty(),
          "streamed JSON with composition as the document's");

  // The error list's quick writer writes what the plain one writes line by line.
  const std::string quickLines =
      testing_support::WrittenText([&](BufferedOutput& out) { WriteDiagnosticLines(out, "fuzz.vlx", result.diagnostics); });
  const std::string plainLines = testing_support::WrittenText([&](BufferedOutput& out) {
    for (const Diagnostic& diagnostic : result.diagnostics) WriteDiagnosticLine(out, "fuzz.vlx", diagnostic);
  });
  Require(quickLines == plainLines, "error lines as the plain writer writes them");
  // Written as the read finds them, never kept: the same lines.
  const std::string foundLines = testing_support::WrittenText([&](BufferedOutput& out) {
    DiagnosticLineWriter writer(out, "fuzz.vlx");
    MemorySource again(bytes);
    ReadExchange(again, separator, nullptr, &writer);
  });
  Require(foundLines == quickLines, "error lines written as found as from the kept list");
  // A list not kept but told to a sink as the read finds it.
  Diagnostics told;
  MemorySource unkeptSource(bytes);
  const ReadResult unkept = ReadExchange(unkeptSource, separator, nullptr, &told);
  Require(unkept.diagnostics.empty() && told == result.diagnostics, "entries told to a sink as kept");
  ReadResult withTold = unkept;
  withTold.diagnostics = told;
  Require(withTold == result, "the same read whether the entries are kept or told");
  const std::string retold = FileJsonLine("fuzz.vlx", unkept, told.size(), [&](DiagnosticSink& again) {
    MemorySource second(bytes);
    ReadExchange(second, separator, nullptr, &again);
  });
  Require(retold == streamed, "JSON of entries told again as of the kept list");
}

}  // namespace orvellan::fuzz
