#include "reader/exchange_reader.h"

#include <gtest/gtest.h>

#include "common/report.h"
#include "reader/reader_state.h"
#include "read_helper.h"
#include "test_support.h"

namespace orvellan {
namespace {

using testing_support::SameBytes;
using testing_support::TempDir;
using readtest::Read;

std::string VersionLine(std::string_view field, std::string_view value) {
  std::string line;
  AddReportLine(line, 1, "Version", field, "Value", value);
  return line;
}

TEST(ReadExchange, ChecksHeaderAndVersion) {
  struct Case {
    std::string_view bytes;
    ReadStatus status;
    std::string report;  // for refused files the whole report, else its first line
  };
  const Case cases[] = {
      {"TANDOR;1.0\r\n", ReadStatus::Read, VersionLine("1.0", "1")},
      {"TANDOR\t1.1\r\n", ReadStatus::Read, VersionLine("1.1", "1.1")},
      {"TANDOR;1.10", ReadStatus::Read, VersionLine("1.10", "1.1")},
      {"TANDOR;1,1", ReadStatus::Read, VersionLine("1,1", "1")},  // reading stops at the comma
      {"TANDOR;1;extra;fields", ReadStatus::Read, VersionLine("1", "1")},
      {"TANDOR; 1 . 05 ", ReadStatus::Read, VersionLine("1 . 05", "1.05")},
      {"TANDOR;+1.1e0", ReadStatus::Read, VersionLine("+1.1e0", "1.1")},
      {"xyTANDOR;1.0", ReadStatus::Read, VersionLine("1.0", "1")},
      {"\xEF\xBB\xBFTANDOR;1.0", ReadStatus::Read, VersionLine("1.0", "1")},  // byte-order mark
      {"\r\n\n\r\nTANDOR;1.1", ReadStatus::Read, VersionLine("1.1", "1.1")},  // empty lines skipped
      {"TANDOR;1.2", ReadStatus::IllegalVersion, "TANDOR   1.2"},
      {"TANDOR;0.9", ReadStatus::IllegalVersion, "TANDOR   0.9"},
      {"TANDOR;1.105", ReadStatus::IllegalVersion, "TANDOR   1.105"},
      {"TANDOR;0.99999", ReadStatus::IllegalVersion, "TANDOR   0.99999"},
      {"TANDOR;-1.0", ReadStatus::IllegalVersion, "TANDOR   -1.0"},
      {"TANDOR;1e999", ReadStatus::IllegalVersion, "TANDOR   1e999"},
      {"TANDOR;1e38", ReadStatus::IllegalVersion, "TANDOR   1e38"},  // x 100 overflows
      {"TANDOR;v1.0", ReadStatus::IllegalVersion, "TANDOR   v1.0"},
      {"TANDOR", ReadStatus::IllegalVersion, "TANDOR   "},
      {"abcTANDOR;", ReadStatus::IllegalVersion, "TANDOR   "},
      {"tandor;1.0", ReadStatus::IllegalHeader, ""},
      {"TANDORX;1.0", ReadStatus::IllegalHeader, ""},
      {"   \r\nTANDOR;1.0", ReadStatus::IllegalHeader, ""},  // a line of blanks is not empty
      {"", ReadStatus::IllegalHeader, ""},
      {"\r\n\r\n\n", ReadStatus::IllegalHeader, ""},
      {"\x01\x02\xFF", ReadStatus::IllegalHeader, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing_support::Visible(c.bytes));
    Read read(c.bytes);
    EXPECT_EQ(read.outcome.status, c.status);
    if (c.status == ReadStatus::Read) {
      EXPECT_EQ(read.store.ReportText.substr(0, c.report.size()), c.report);
    } else {
      EXPECT_TRUE(SameBytes(c.report, read.store.ReportText));
      EXPECT_TRUE(read.errors.Empty());
      EXPECT_EQ(read.store.ElementCount, 0);
      EXPECT_EQ(read.store.ExperimentCount, 0);
    }
  }
  EXPECT_EQ(RefusalMessage(ReadStatus::IllegalHeader), "Illegal exchange file header    ");
  EXPECT_EQ(RefusalMessage(ReadStatus::IllegalVersion), "Illegal exchange file version    ");
}

constexpr std::string_view kComplete =
    "TANDOR;1.1\r\nTITL;t\r\nELEM\r\nC;1s\r\nINTE\r\n1\r\nEND\r\n";

TEST(ReadExchange, DispatchesEveryKeywordInAnyCase) {
  // None of these lines is an unknown keyword; the rows after the section
  // keywords go to the section's row handler.
  Read read(
      "TANDOR;1.1\r\n"
      "Title;t\r\nParameters\r\nexcitation;Al\r\nCROSS;x\r\nimfp\r\nAngle\r\nTransmission\r\n"
      "Contamination\r\nLabels;Name\r\nElements\r\nC;1s\r\nIntensity\r\nrow\r\nExperiments\r\n"
      "Energies\r\nrow\r\nfwhm\r\nrow\r\nend\r\n");
  EXPECT_EQ(read.outcome.status, ReadStatus::Read);
  for (const std::string& m : read.AllErrors()) EXPECT_EQ(m.find("Unknown keyword"), std::string::npos) << m;
}

TEST(ReadExchange, ReportsUnknownKeywordsOutsideSections) {
  Read read("TANDOR;1.0\r\n\r\nFoo;1\r\n  bar baz ;2\r\nELEM\r\nFoo;1\r\nPARA\r\nENDE\r\nENDING\r\nEND;x\r\n");
  ASSERT_GE(read.errors.Entries().size(), 3u);
  const auto& entries = read.errors.Entries();
  EXPECT_EQ(entries[0].message, "Unknown keyword: Foo");
  EXPECT_EQ(entries[0].line, 3);
  EXPECT_EQ(entries[1].message, "Unknown keyword: bar baz");
  EXPECT_EQ(entries[1].line, 4);
  EXPECT_EQ(entries[2].message, "Unknown keyword: ENDE");
  EXPECT_EQ(entries[3].message, "Unknown keyword: ENDING");
  EXPECT_EQ(entries[3].line, 9);
  EXPECT_TRUE(read.errors.Text().starts_with(" - Unknown keyword: Foo\r\n - Unknown keyword: bar baz\r\n"));
  // The report holds the indented star lines in the order of the file.
  const std::string report = read.store.ReportText;
  EXPECT_NE(report.find("   **********   Foo" + Blanks(13) + "\r\n   **********   bar baz" + Blanks(9) + "\r\n"),
            std::string::npos);
  EXPECT_TRUE(report.ends_with("\r\nEND" + Blanks(29) + "\r\n"));
}

TEST(ReadExchange, StopsAtEndAndIgnoresLinesWithEmptyFieldOne) {
  Read read("TANDOR;1.1\r\n;x\r\n   \r\n\tFoo\r\nTITL;t\r\nELEM\r\nC;1s\r\nINTE\r\n1\r\nEND\r\nFoo\r\nBar\r\n");
  EXPECT_TRUE(read.errors.Empty()) << read.errors.Text();
  EXPECT_TRUE(read.store.ReportText.ends_with("\r\nEND" + Blanks(29) + "\r\n"));
}

TEST(ReadExchange, ReadsALastLineOfOneCharacter) {
  Read read("TANDOR;1.0\nX");
  EXPECT_EQ(read.AllErrors().front(), "Unknown keyword: X");
  EXPECT_EQ(read.errors.Entries().front().line, 2);
}

TEST(ReadExchange, CountsLinesAsTheLineReaderSplitsThem) {
  // CR CR is one line end; CR LF CR LF holds an empty line.
  Read read("\r\nTANDOR;1.0\r\rA\r\n\r\nB\n\nC");
  const auto& entries = read.errors.Entries();
  ASSERT_GE(entries.size(), 3u);
  EXPECT_EQ(entries[0].line, 3);
  EXPECT_EQ(entries[1].line, 5);
  EXPECT_EQ(entries[2].line, 6);
}

TEST(ReadExchange, FinalChecksComeLastInTheirOrder) {
  Read read("TANDOR;1.0\r\nFoo\r\n");
  EXPECT_EQ(read.AllErrors(), (std::vector<std::string>{
                                 "Unknown keyword: Foo",
                                 "TITLE keyword not found",
                                 "Element section not found",
                                 "No experiment section (Intensity, Energy, FWHM) found",
                                 "END keyword not found",
                             }));
  EXPECT_EQ(read.errors.Entries()[1].line, 0);
  EXPECT_TRUE(SameBytes(
      " - Unknown keyword: Foo\r\n - TITLE keyword not found\r\n - Element section not found\r\n"
      " - No experiment section (Intensity, Energy, FWHM) found\r\n - END keyword not found\r\n",
      read.errors.Text()));
  EXPECT_EQ(read.store.ExperimentCount, 0);
}

TEST(FinalChecks, CompareTheSectionsFoundWithTheFirstOfThem) {
  struct Case {
    bool intensity, energy, fwhm;
    long long rowsIntensity, rowsEnergy, rowsFwhm;
    long long reference;
    bool unequal;
  };
  const Case cases[] = {
      {true, true, true, 5, 5, 4, 5, true},
      {true, true, true, 5, 5, 5, 5, false},
      {false, true, true, 0, 3, 4, 3, true},
      {false, true, false, 7, 3, 9, 3, false},  // sections not found take no part
      {true, false, true, 45, 0, 45, 45, false},
      {true, true, true, 2, 3, 4, 2, true},  // one entry, however many differ
  };
  for (const Case& c : cases) {
    ReaderState state;
    state.SectionFound(kFoundTitle) = state.SectionFound(kFoundElements) = state.SectionFound(kFoundEnd) = true;
    state.SectionFound(kFoundIntensity) = c.intensity;
    state.SectionFound(kFoundEnergy) = c.energy;
    state.SectionFound(kFoundFwhm) = c.fwhm;
    state.RowCount(kIntensitySection) = c.rowsIntensity;
    state.RowCount(kEnergySection) = c.rowsEnergy;
    state.RowCount(kFwhmSection) = c.rowsFwhm;
    ErrorLog errors;
    EXPECT_EQ(RunFinalChecks(state, errors), c.reference);
    EXPECT_EQ(errors.Text(), c.unequal ? " - Number of experiments not equal in sections\r\n" : "");
  }
}

TEST(ReadExchange, ResetsTheStoreAndKeepsTheKeptTables) {
  Store store;
  ErrorLog errors;
  store.BindingEnergy(5) = 284.8f;
  store.Intensity(40, 20) = 1.0f;
  store.LabelValue(3, 2) = FixedText("x", 15);
  store.LabelSetFlag(2) = 1;
  store.ParameterCode(2) = 1;
  store.ElementCount = 7;
  store.ReportText = "old report";
  errors.Add(1, "old entry");
  ASSERT_EQ(ReadExchangeBytes(kComplete, store, errors, '.').status, ReadStatus::Read);
  EXPECT_EQ(store.BindingEnergy(5), -1.0f);
  EXPECT_EQ(store.Intensity(40, 20), -1.0f);
  EXPECT_EQ(store.LabelValue(3, 2), "< - - - - - - >");
  EXPECT_EQ(store.LabelSetFlag(2), 0);
  EXPECT_EQ(store.ParameterCode(2), 1);  // kept from read to read
  EXPECT_TRUE(store.ReportText.starts_with("Version "));
  EXPECT_EQ(errors.Text().find("old entry"), std::string::npos);
}

TEST(ReadExchangeFile, AFailedOpenComesBackAsAFailure) {
  TempDir dir;
  Store store;
  ErrorLog errors;
  store.ReportText = "earlier report";
  store.BindingEnergy(1) = 5.0f;
  store.LabelSetFlag(3) = 1;
  errors.Add(2, "earlier entry");
  const ReadOutcome outcome = ReadExchangeFile((dir.path() / "none.vlx").string(), store, errors, '.');
  EXPECT_EQ(outcome.status, ReadStatus::Failed);
  EXPECT_EQ(outcome.failure.number, ENOENT);
  EXPECT_EQ(outcome.failure.description, "No such file or directory");
  // The error list and label flags are reset before the open; the rest after it.
  EXPECT_TRUE(errors.Empty());
  EXPECT_EQ(store.LabelSetFlag(3), 0);
  EXPECT_EQ(store.ReportText, "earlier report");
  EXPECT_EQ(store.BindingEnergy(1), 5.0f);

  EXPECT_EQ(ReadExchangeFile(dir.path().string(), store, errors, '.').status, ReadStatus::Failed);
  const auto file = dir.File("complete.vlx", kComplete);
  EXPECT_EQ(ReadExchangeFile(file.string(), store, errors, '.').status, ReadStatus::Read);
  EXPECT_TRUE(store.ReportText.starts_with(VersionLine("1.1", "1.1")));
}

}  // namespace
}  // namespace orvellan

namespace orvellan {
namespace {

// A hostile file cannot make the reader hold more than it can show: past
// the limits the read goes on, the report is cut at a line end and the
// further entries are counted.
TEST(ReadExchange, CutsAReportThatWouldOutgrowMemory) {
  std::string bytes = "TANDOR;1.1\r\nTITL;t\r\nELEM\r\n";
  for (int i = 0; i < 100'000; ++i) bytes += "C\r\n";
  for (int i = 0; i < 100; ++i) bytes += "INTE\r\n";  // 900 kB of dashes each
  bytes += "1\r\nPARA\r\nFoo\r\nEND\r\n";
  readtest::Read read(bytes);
  EXPECT_EQ(read.outcome.status, ReadStatus::Read);
  const std::string& report = read.store.ReportText;
  EXPECT_LE(report.size(), kReportLimit);
  EXPECT_GT(report.size(), kReportLimit - 1'000'000);
  EXPECT_TRUE(report.ends_with("\r\n"));
  const auto messages = read.AllErrors();
  EXPECT_EQ(std::count(messages.begin(), messages.end(), "Report too long: cut after 64 MB"), 1);
  EXPECT_EQ(messages.back(), "Unknown keyword: Foo");  // reading went on to the end
  EXPECT_TRUE(report.ends_with("\r\n"));
  EXPECT_EQ(read.store.ElementCount, 20);
}

TEST(ReadExchange, CountsErrorsBeyondAMillion) {
  std::string bytes = "TANDOR;1.1\r\nELEM\r\n";
  for (int i = 0; i < 1'000'025; ++i) bytes += "C\n";
  readtest::Read read(bytes);
  const auto entries = read.errors.Entries();
  // 20 rows stored, 1,000,005 too many: a million listed, five counted.
  ASSERT_EQ(entries.size(), 1'000'000u + 1 + 3);
  EXPECT_EQ(entries[999'999].message, "Too many elements");
  EXPECT_EQ(entries[1'000'000].message, "5 more errors not listed");
  EXPECT_EQ(entries[1'000'000].line, 0);
  EXPECT_EQ(entries[1'000'001].message, "TITLE keyword not found");
}

}  // namespace
}  // namespace orvellan
