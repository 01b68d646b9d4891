#include "reader/exchange_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <random>

#include "report/report_text.h"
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
    std::optional<float> version = {};  // the single the header gives, where it matters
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
      // Within a hair of half-way between two singles: one rounding from the
      // text decides, not a double rounded again.
      {"TANDOR;0.999999970197677612304687", ReadStatus::IllegalVersion, "TANDOR   0.999999970197677612304687",
       std::nextafter(1.0f, 0.0f)},
      {"TANDOR;1.100000083446502685546874999999", ReadStatus::Read,
       VersionLine("1.100000083446502685546874999999", "1.1"), 1.1f},
      {"TANDOR;1.000000059604644775390625000001", ReadStatus::Read,
       VersionLine("1.000000059604644775390625000001", "1"), std::nextafter(1.0f, 2.0f)},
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
    EXPECT_EQ(read.result.status, c.status);
    if (c.version) {
      EXPECT_EQ(read.result.version, c.version);
    }
    if (c.status == ReadStatus::Read) {
      EXPECT_EQ(read.report.substr(0, c.report.size()), c.report);
    } else {
      EXPECT_TRUE(SameBytes(c.report, read.report));
      EXPECT_TRUE(read.result.diagnostics.empty());
      EXPECT_EQ(read.result.ElementCount(), 0);
      EXPECT_EQ(read.result.experimentCount, 0);
    }
  }
  // A version a hair above 1.0 is not 1.0: its intensity section is captioned as 1.1's.
  EXPECT_NE(Read("TANDOR;1.000000059604644775390625000001\r\nINTE\r\n1\r\n").report.find("\r\nINTENSITY"),
            std::string::npos);
  EXPECT_NE(Read("TANDOR;1.0\r\nINTE\r\n1\r\n").report.find("\r\nEXPERIMENT"), std::string::npos);
  EXPECT_EQ(RefusalMessage(ReadStatus::IllegalHeader), "Illegal exchange file header");
  EXPECT_EQ(RefusalMessage(ReadStatus::IllegalVersion), "Illegal exchange file version");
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
  EXPECT_EQ(read.result.status, ReadStatus::Read);
  for (const std::string& m : read.AllErrors()) EXPECT_EQ(m.find("Unknown keyword"), std::string::npos) << m;
}

// The dispatch takes the quick word, which skips making the word where the
// first byte shows it is no keyword: it must decide every line as the
// plain word does.
TEST(ReadExchange, QuickWordDecidesEveryLineAsThePlainWord) {
  std::vector<std::string> lines = {"", " ", ";", "\t", ";x", "  ;x", "\tFoo", " END", "END", "end;x", "ENDE",
                                    "En", "Elem", "elements", "ELEM\t1", "inte", "Experiment", "FWHM;", "fwh",
                                    "Title;t", "t", "Si;2p;oxide", "C;1s", "Note 1 on a sample;1;2", "row", "1"};
  // Every first byte before a keyword's rest, and before a row's.
  for (int byte = 0; byte < 256; ++byte) {
    if (byte == '\r' || byte == '\n') continue;  // never inside a line
    for (std::string_view rest : {"ITL;t", "LEM", "ND", "NTE", "WHM", "i;2p", "", ";1"}) {
      lines.push_back(std::string(1, static_cast<char>(byte)) + std::string(rest));
    }
  }
  for (const std::string& line : lines) {
    const std::uint64_t plain = LineWord(line);
    const std::uint64_t quick = QuickLineWord(line);
    EXPECT_EQ(KeywordIndex(quick), KeywordIndex(plain)) << line;
    // Skipped only for a word that is neither a keyword nor empty.
    if (quick != plain) {
      EXPECT_EQ(quick, kNotAKeyword) << line;
    }
    if (quick == kNotAKeyword) {
      EXPECT_EQ(KeywordIndex(plain), kNoKeyword) << line;
    }
  }
  EXPECT_EQ(KeywordIndex(LineWord("Si;2p")), kNoKeyword);
  EXPECT_EQ(KeywordIndex(LineWord("  ;2p")), kEmptyWord);
  EXPECT_GE(KeywordIndex(LineWord("elem")), 0);
}

// The bytes of a file of CR LF lines with other line ends.
std::string WithLineEnds(const std::string& crlf, std::string_view lineEnd) {
  std::string bytes;
  for (std::size_t at = 0, next; at < crlf.size(); at = next + 2) {
    next = std::min(crlf.find("\r\n", at), crlf.size());
    bytes.append(crlf, at, next - at);
    if (next < crlf.size()) bytes += lineEnd;
  }
  return bytes;
}

// Entries no longer wanted: only whether there were any before.
class Unwanted final : public DiagnosticSink {
 public:
  bool Wanted() const override { return false; }

 private:
  void Take(std::optional<long long>, DiagnosticKind, std::string_view) override {}
  void TakeRun(long long, std::size_t, DiagnosticKind, std::string_view) override {}
};

// ReadExchange takes some lines in quicker loops than the dispatch: every
// file, in one block or in blocks of a few bytes, with any line ends, with
// or without a report, its errors kept or told to a sink of their own, must
// read as it does with every line dispatched; and a sink that wants no
// entries spares the read nothing else.
void ExpectReadsAsEachLineDispatched(const std::string& crlf, std::size_t reportLimit = kReportLimit) {
  for (std::string_view lineEnd : {"\r\n", "\n", "\r", "\n\r", "\r\r"}) {
    const std::string bytes = WithLineEnds(crlf, lineEnd);
    SCOPED_TRACE(bytes.substr(0, 200));
    MemorySource plainSource(bytes);
    std::string plainReport;
    FixedPitchReport plainSink(plainReport, reportLimit);
    const ReadResult plain = ReadExchangePlain(plainSource, '.', &plainSink);
    MemorySource quickSource(bytes);
    std::string quickReport;
    FixedPitchReport quickSink(quickReport, reportLimit);
    EXPECT_TRUE(ReadExchange(quickSource, '.', &quickSink) == plain);
    EXPECT_EQ(quickReport, plainReport);
    MemorySource unreported(bytes);
    ReportCounter counter(reportLimit);
    EXPECT_TRUE(ReadExchange(unreported, '.', reportLimit == kReportLimit ? nullptr : &counter) == plain);

    MemorySource toldSource(bytes);
    std::string toldReport;
    FixedPitchReport toldSink(toldReport, reportLimit);
    Diagnostics told;
    ReadResult toldRead = ReadExchange(toldSource, '.', &toldSink, &told);
    EXPECT_TRUE(toldRead.diagnostics.empty());
    EXPECT_TRUE(told == plain.diagnostics);
    toldRead.diagnostics = told;
    EXPECT_TRUE(toldRead == plain);
    EXPECT_EQ(toldReport, plainReport);

    MemorySource unwantedSource(bytes);
    Unwanted unwanted;
    ReadResult unwantedRead = ReadExchange(unwantedSource, '.', nullptr, &unwanted);
    unwantedRead.diagnostics = plain.diagnostics;
    EXPECT_TRUE(unwantedRead == plain);

    if (bytes.size() > 100'000) continue;
    for (std::size_t blockSize : {1, 2, 3, 7, 64}) {
      BlockSource blocks(bytes, blockSize);
      std::string blockReport;
      FixedPitchReport blockSink(blockReport, reportLimit);
      EXPECT_TRUE(ReadExchange(blocks, '.', &blockSink) == plain) << blockSize;
      EXPECT_EQ(blockReport, plainReport) << blockSize;
    }
  }
}

std::string Lines(std::string_view line, int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += std::string(line) + "\r\n";
  return text;
}

TEST(ReadExchange, RowsPastTheLimitsReadAsWhenEachIsDispatched) {
  const std::string head = "TANDOR;1.1\r\nTITL;t\r\n";
  const std::string elements = "ELEM\r\n" + Lines("Si;2p;oxide;103.4;0.817;1.03;28.086;4;4", 30);
  const std::string files[] = {
      head + elements + "INTE\r\n" + Lines("a;1;2", 45) + "END\r\n",
      // Keywords, empty field 1, blanks and rows of keyword letters among the rows.
      head + elements + "c;1s\r\n\r\n;x\r\n  \t\r\n Si;2p\r\nZn;3d\r\nelem\r\nO;1s\r\ninte\r\n" + Lines("1;2", 50) +
          "Energy\r\n" + Lines("e;1", 41) + "FWHM\r\n" + Lines("Fe;2", 60) + "TITL;u\r\n" + Lines("x", 3) + "end\r\nrow\r\n",
      // Experiment rows before the element section get one entry of their own.
      head + "INTE\r\n" + Lines("1;2", 50) + elements + "ENER\r\n" + Lines("1", 42),
      // The last row without its line end.
      head + elements + "Si;2p",
      // Past the million entries that are listed.
      head + "ELEM\r\n" + Lines("C;1s", 1'000'050) + "END\r\n",
  };
  for (const std::string& file : files) ExpectReadsAsEachLineDispatched(file);
}

// Unknown words outside the sections are taken in a loop of their own,
// one word on many lines in a row told once: as when each is dispatched,
// wherever the report is cut and past the limits of the error list.
TEST(ReadExchange, UnknownWordsReadAsWhenEachIsDispatched) {
  const std::string head = "TANDOR;1.1\r\n";
  std::string distinct;
  for (int i = 0; i < 300; ++i) distinct += "Note " + std::to_string(i * 7919 % 1000) + " on a sample;1;2\r\n";
  for (int n = 1; n <= 40; ++n) distinct += "w" + std::string(static_cast<std::size_t>(n - 1), static_cast<char>('a' + n % 26)) + ";1\r\n";
  const std::string mixed =
      // The same line again, the same word in other lines, blanks around
      // it, words of keyword letters, keywords and empty field 1 between.
      Lines("XXXX;1", 40) + Lines("XXXX;2", 3) + "  XXXX ;1\r\nXXXX\r\nXXXX\tx\r\nXXXXY;1\r\nENDE;1\r\nEn\r\n" +
      // A line the same as the one before its word's previous line, then repeated.
      "Zz;1\r\nZz;2\r\n" + Lines("Zz;1", 4) +
      Lines("Title-like", 5) + "TITL;t\r\n" + Lines("Ex", 5) + "\r\n;x\r\n   \r\n" + Lines("PARAMETER", 4) + "PARA\r\n" +
      Lines("\xE9t\xE9", 20) + Lines(std::string(40, 'L') + "; long", 6) + "ELEM\r\nC;1s\r\n" + Lines("x", 3);
  const std::string files[] = {
      head + mixed + "END\r\n" + Lines("after END", 3),
      head + distinct + mixed,
      head + Lines("XXXX;1", 20) + "XXXX;1",  // the last line without its line end
      head + Lines("A", 1'000'010) + "END\r\n",  // past the million entries that are listed
      head + Lines(std::string(70'000, 'w'), 1'000) + "END\r\n",  // past the detail limit
  };
  for (const std::string& file : files) ExpectReadsAsEachLineDispatched(file);

  // The report cut anywhere in a run of one word, or between runs.
  const std::string cut = head + "TITL;t\r\n" + Lines("XXXX;1", 30) + Lines("Foo", 2) + Lines("XXXX", 30) + "END\r\n";
  std::string whole;
  FixedPitchReport wholeSink(whole);
  MemorySource wholeSource(cut);
  ReadExchange(wholeSource, '.', &wholeSink);
  for (std::size_t limit = 0; limit <= whole.size() + 1; limit += 7) {
    SCOPED_TRACE(limit);
    ExpectReadsAsEachLineDispatched(cut, limit);
  }
}

TEST(ReadExchange, ReportsUnknownKeywordsOutsideSections) {
  Read read("TANDOR;1.0\r\n\r\nFoo;1\r\n  bar baz ;2\r\nELEM\r\nFoo;1\r\nPARA\r\nENDE\r\nENDING\r\nEND;x\r\n");
  const Diagnostics& d = read.result.diagnostics;
  ASSERT_GE(d.size(), 4u);
  EXPECT_EQ(d[0], (Diagnostic{3, DiagnosticKind::UnknownKeyword, "Foo"}));
  EXPECT_EQ(d[1], (Diagnostic{4, DiagnosticKind::UnknownKeyword, "bar baz"}));
  EXPECT_EQ(d[2], (Diagnostic{8, DiagnosticKind::UnknownKeyword, "ENDE"}));
  EXPECT_EQ(d[3], (Diagnostic{9, DiagnosticKind::UnknownKeyword, "ENDING"}));
  EXPECT_EQ(Message(d[1]), "Unknown keyword: bar baz");
  // The report holds the indented star lines in the order of the file.
  const std::string report = read.report;
  EXPECT_NE(report.find("   **********   Foo" + Blanks(13) + "\r\n   **********   bar baz" + Blanks(9) + "\r\n"),
            std::string::npos);
  EXPECT_TRUE(report.ends_with("\r\nEND" + Blanks(29) + "\r\n"));
}

TEST(ReadExchange, StopsAtEndAndIgnoresLinesWithEmptyFieldOne) {
  Read read("TANDOR;1.1\r\n;x\r\n   \r\n\tFoo\r\nTITL;t\r\nELEM\r\nC;1s\r\nINTE\r\n1\r\nEND\r\nFoo\r\nBar\r\n");
  EXPECT_TRUE(read.result.diagnostics.empty());
  EXPECT_TRUE(read.report.ends_with("\r\nEND" + Blanks(29) + "\r\n"));
}

TEST(ReadExchange, ReadsALastLineOfOneCharacter) {
  Read read("TANDOR;1.0\nX");
  EXPECT_EQ(read.result.diagnostics[0], (Diagnostic{2, DiagnosticKind::UnknownKeyword, "X"}));
}

TEST(ReadExchange, CountsLinesAsTheLineReaderSplitsThem) {
  // CR CR is one line end; CR LF CR LF holds an empty line.
  Read read("\r\nTANDOR;1.0\r\rA\r\n\r\nB\n\nC");
  const Diagnostics& entries = read.result.diagnostics;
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
  EXPECT_EQ(read.result.diagnostics[1].line, std::nullopt);
  EXPECT_EQ(read.result.experimentCount, 0);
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
    state.titleFound = state.endFound = state.Tally(Section::Elements).found = true;
    state.Tally(Section::Intensity) = {c.intensity, c.rowsIntensity};
    state.Tally(Section::Energy) = {c.energy, c.rowsEnergy};
    state.Tally(Section::Fwhm) = {c.fwhm, c.rowsFwhm};
    Diagnostics diagnostics;
    EXPECT_EQ(RunFinalChecks(state, diagnostics), c.reference);
    Diagnostics expected;
    if (c.unequal) expected.Add(std::nullopt, DiagnosticKind::UnequalExperimentCounts);
    EXPECT_EQ(diagnostics, expected);
  }
}

TEST(ReadExchangeFile, AFailedOpenComesBackAsAFailureOnly) {
  TempDir dir;
  const ReadResult missing = ReadExchangeFile((dir.path() / "none.vlx").string(), '.');
  EXPECT_EQ(missing.status, ReadStatus::Failed);
  EXPECT_EQ(missing.failure, FileFailure(SystemError{ENOENT}));
  ReadResult expected;
  expected.status = ReadStatus::Failed;
  expected.failure = SystemError{ENOENT};
  EXPECT_EQ(missing, expected);  // and nothing else

  EXPECT_EQ(ReadExchangeFile(dir.path().string(), '.').failure, FileFailure(SystemError{EISDIR}));
  const auto file = dir.File("complete.vlx", kComplete);
  std::string report;
  FixedPitchReport sink(report);
  const ReadResult read = ReadExchangeFile(file.string(), '.', &sink);
  EXPECT_EQ(read.status, ReadStatus::Read);
  EXPECT_TRUE(report.starts_with(VersionLine("1.1", "1.1")));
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
  EXPECT_EQ(read.result.status, ReadStatus::Read);
  const std::string& report = read.report;
  EXPECT_LE(report.size(), kReportLimit);
  EXPECT_GT(report.size(), kReportLimit - 1'000'000);
  EXPECT_TRUE(report.ends_with("\r\n"));
  const auto messages = read.AllErrors();
  EXPECT_EQ(std::count(messages.begin(), messages.end(), "Report too long: cut after 64 MB"), 1);
  EXPECT_EQ(messages.back(), "Unknown keyword: Foo");  // reading went on to the end
  EXPECT_TRUE(report.ends_with("\r\n"));
  EXPECT_EQ(read.result.ElementCount(), 20);
  MemorySource unreported(bytes);  // no report made, the same cut listed
  EXPECT_EQ(ReadExchange(unreported, '.'), read.result);
}

// The report as a string, as pieces handed on, and only counted: the same
// bytes, cut at the same line end, and the cut listed at the same place of
// the error list, wherever the limit falls.
TEST(ReadExchange, CutsTheReportAlikeInEverySink) {
  const std::string files[] = {
      "TANDOR;1.1\r\nTITL;t\r\nPARA\r\nEXCI;OTHER;1486.6\r\nIMFP;JABL;POLY\r\nTRAN;FILE;t.dat\r\nLABE;TIME;X;NAME\r\n"
      "LABE\r\nELEM\r\nSi;2p;oxide;103.4;0.817;1.03;28.086;4;4\r\nO;1s;;531;-2;x;16\r\nINTE\r\n1;a;100.5;-3\r\n"
      "2;b;1e30;;7\r\nFoo;1\r\nENER\r\n1;a;99.1\r\nFWHM\r\n1\r\nBar\r\nEND\r\n",
      "TANDOR;1.0\r\nELEM\r\nC\r\nC\r\nC\r\nINTE\r\nINTE\r\nQux\r\nINTE\r\n1;2\r\n",
  };
  for (const std::string& bytes : files) {
    std::string whole;
    FixedPitchReport wholeSink(whole);
    MemorySource wholeSource(bytes);
    ReadExchange(wholeSource, '.', &wholeSink);
    for (std::size_t limit = 0; limit <= whole.size() + 1; ++limit) {
      SCOPED_TRACE(limit);
      std::string kept;
      FixedPitchReport keptSink(kept, limit);
      MemorySource keptSource(bytes);
      const ReadResult read = ReadExchange(keptSource, '.', &keptSink);

      std::string passed;
      std::size_t largestPiece = 0;
      FixedPitchReport passedSink(
          [&](std::string_view piece) {
            EXPECT_TRUE(piece.ends_with("\r\n"));
            largestPiece = std::max(largestPiece, piece.size());
            passed += piece;
          },
          limit);
      MemorySource passedSource(bytes);
      EXPECT_EQ(ReadExchange(passedSource, '.', &passedSink), read);
      EXPECT_EQ(passed, kept);
      EXPECT_LT(largestPiece, 600u);  // a few lines, never the report

      ReportCounter counter(limit);
      MemorySource countedSource(bytes);
      EXPECT_EQ(ReadExchange(countedSource, '.', &counter), read);

      const std::size_t lastLineEnd = std::string_view(whole).substr(0, limit).rfind("\r\n");
      const bool cut = whole.size() > limit;
      EXPECT_EQ(kept, cut ? whole.substr(0, lastLineEnd == std::string::npos ? 0 : lastLineEnd + 2) : whole);
      const auto messages = Read(bytes).AllErrors();
      std::vector<std::string> keptMessages;
      for (const Diagnostic& d : read.diagnostics) keptMessages.push_back(Message(d));
      EXPECT_EQ(std::count(keptMessages.begin(), keptMessages.end(), "Report too long: cut after 64 MB"), cut ? 1 : 0);
      std::erase(keptMessages, "Report too long: cut after 64 MB");
      EXPECT_EQ(keptMessages, messages);
    }
  }
}

TEST(ReadExchange, CountsErrorsBeyondAMillion) {
  std::string bytes = "TANDOR;1.1\r\nELEM\r\n";
  for (int i = 0; i < 1'000'025; ++i) bytes += "C\n";
  readtest::Read read(bytes);
  const Diagnostics& entries = read.result.diagnostics;
  // 20 rows stored, 1,000,005 too many: a million listed, five counted.
  ASSERT_EQ(entries.size(), 1'000'000u + 1 + 3);
  EXPECT_EQ(entries[0], (Diagnostic{23, DiagnosticKind::TooManyElements, ""}));
  EXPECT_EQ(entries[999'999], (Diagnostic{1'000'022, DiagnosticKind::TooManyElements, ""}));
  EXPECT_EQ(Message(entries[1'000'000]), "5 more errors not listed");
  EXPECT_EQ(entries[1'000'000].line, std::nullopt);
  EXPECT_EQ(Message(entries[1'000'001]), "TITLE keyword not found");
  EXPECT_EQ(entries.Found(), 1'000'005u + 3);  // the rows and the final checks, not the note
}

}  // namespace
}  // namespace orvellan

namespace orvellan {
namespace {

// Nothing of one read reaches the next: every example and fixture, read in
// several orders one after another, gives what a first read of it gives.
TEST(ReadExchangeFile, GivesTheSameResultWhateverWasReadBefore) {
  std::vector<std::string> paths;
  for (const char* dir : {EXAMPLES_DIR, CLI_FIXTURES}) {
    for (const auto& entry : std::filesystem::directory_iterator(dir)) paths.push_back(entry.path().string());
  }
  std::sort(paths.begin(), paths.end());
  ASSERT_GE(paths.size(), 8u);
  for (const char separator : {'.', ','}) {
    std::map<std::string, ReadResult> fresh;
    for (const std::string& path : paths) fresh[path] = ReadExchangeFile(path, separator);
    std::vector<std::string> order = paths;
    std::mt19937 random(7);
    for (int round = 0; round < 4; ++round) {
      if (round == 1) std::reverse(order.begin(), order.end());
      if (round >= 2) std::shuffle(order.begin(), order.end(), random);
      for (const std::string& path : order) EXPECT_EQ(ReadExchangeFile(path, separator), fresh[path]) << path;
    }
  }
}

}  // namespace
}  // namespace orvellan
