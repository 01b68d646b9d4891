#include <cstddef>
#include <string>

#include "byte_sources.h"
#include "checks.h"
#include "common/text.h"
#include "reader/exchange_reader.h"
#include "reader/reader_state.h"
#include "written_text.h"

namespace orvellan::fuzz {

namespace {

// One read with its report kept, under the separator the input's size picks.
struct Read {
  explicit Read(std::string_view bytes) : separator(bytes.size() % 2 == 0 ? '.' : ',') {
    MemorySource source(bytes);
    FixedPitchReport sink(report);
    result = ReadExchange(source, separator, &sink);
  }
  char separator;
  std::string report;
  ReadResult result;
};

}  // namespace

void CheckRead(std::string_view bytes) {
  const Read read(bytes);
  const ReadResult& result = read.result;
  Require(result.ElementCount() <= kMaxElements, "element count");
  Require(result.experimentCount >= 0 && result.experimentCount <= kMaxExperiments, "experiment count");
  Require(result.experiments.size() <= kMaxExperiments, "experiments stored");
  Require(read.report.size() <= kReportLimit, "report limit");
  Require(result.status != ReadStatus::Failed, "bytes cannot fail");
}

// Each fast way of reading against its plain reference: five more reads of
// the same bytes, so a target of its own and the read alone stays quick.
void CheckReadPairs(std::string_view bytes) {
  const Read read(bytes);
  const char separator = read.separator;
  const std::string& report = read.report;
  const ReadResult& result = read.result;

  // The report with LF line ends, straight into the buffer.
  const std::string quickLf = testing_support::WrittenText([&](BufferedOutput& out) { out.PutWithLf(report); });
  const std::string plainLf = testing_support::WrittenText(
      [&](BufferedOutput& out) { ForEachPieceWithLf(report, [&](std::string_view piece) { out << piece; }); });
  Require(quickLf == plainLf, "the report with LF as the plain writer has it");

  // The same bytes coming in small blocks, as reads of a file bring them,
  // give the same result.
  BlockSource blocks(bytes, 1 + bytes.size() % 7);
  std::string passed;
  FixedPitchReport passedSink([&](std::string_view piece) { passed += piece; });
  Require(ReadExchange(blocks, separator, &passedSink) == result, "same result in blocks");
  Require(passed == report, "the report handed on as the report kept");
  // Rows past a limit read as when each line is dispatched.
  MemorySource plain(bytes);
  std::string plainReport;
  FixedPitchReport plainSink(plainReport);
  Require(ReadExchangePlain(plain, separator, &plainSink) == result, "same result as the plain read");
  Require(plainReport == report, "same report as the plain read");
  // Without a report the read is the same, the report's cut included, at
  // any limit.
  MemorySource unreported(bytes);
  Require(ReadExchange(unreported, separator) == result, "same result without a report");
  const std::size_t limit = report.size() / 2;
  std::string kept;
  FixedPitchReport keptSink(kept, limit);
  MemorySource keptSource(bytes);
  const ReadResult cutRead = ReadExchange(keptSource, separator, &keptSink);
  ReportCounter counter(limit);
  MemorySource counted(bytes);
  Require(ReadExchange(counted, separator, &counter) == cutRead, "a counted cut where the report's cut is");
  // (A refused file's one line is never cut.)
  Require((kept.size() <= limit || result.status != ReadStatus::Read) && report.starts_with(kept),
          "the cut keeps the report's first lines");
}

}  // namespace orvellan::fuzz
