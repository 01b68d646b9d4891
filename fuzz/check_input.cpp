#include "check_input.h"

#include <cstdio>
#include <cstdlib>

#include "json_report.h"
#include "reader/exchange_reader.h"
#include "reader/reader_state.h"

namespace orvellan::fuzz {

namespace {

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

}  // namespace

void CheckInput(std::string_view bytes) {
  // One store for every input, as the viewer keeps one for its life.
  static Store store;
  static ErrorLog errors;
  const char separator = bytes.size() % 2 == 0 ? '.' : ',';
  const ReadOutcome outcome = ReadExchangeBytes(bytes, store, errors, separator);

  Require(store.ElementCount >= 0 && store.ElementCount <= kMaxElements, "element count");
  Require(store.ExperimentCount >= 0 && store.ExperimentCount <= kMaxExperiments, "experiment count");
  Require(store.ReportText.size() <= kReportLimit, "report limit");
  Require(outcome.status != ReadStatus::Failed, "bytes cannot fail");

  // The export never throws and always reads back.
  const std::string json =
      FileJson("fuzz.vlx", outcome, store, errors).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  Require(nlohmann::json::accept(json), "JSON reads back");

  // The same bytes coming in small blocks, as reads of a file bring them,
  // give the same result.
  const std::string report = store.ReportText;
  const std::string errorText = errors.Text();
  Store blocks;
  ErrorLog blockErrors;
  const std::size_t blockSize = 1 + bytes.size() % 7;
  const ReadOutcome again = ReadExchangeBytes(bytes, blocks, blockErrors, separator, blockSize);
  Require(again.status == outcome.status, "same outcome in blocks");
  Require(blocks.ReportText == report, "same report in blocks");
  Require(blockErrors.Text() == errorText, "same errors in blocks");
}

}  // namespace orvellan::fuzz
