#include <gtest/gtest.h>

#include <random>

#include "report/report_text.h"
#include "common/text.h"
#include "read_helper.h"
#include "test_support.h"

namespace orvellan {
namespace {

using readtest::File;
using readtest::Read;
using testing_support::SameBytes;

const std::string kPlaceholder = "< - - - - - - > ";
const std::string kNoLabels = kPlaceholder + kPlaceholder + kPlaceholder + kPlaceholder;

std::string Label(std::string_view text) {
  std::string label;
  AppendFixed(label, text, 15);
  return label + " ";
}

std::string SectionHead(std::string_view title, std::string_view headerEnd, long long elementRows) {
  return "\r\n" + std::string(title) + Blanks(32 - static_cast<long long>(title.size())) +
         "\r\nName            Time            Tilt            Temperature     " + std::string(headerEnd) +
         "\r\n" + std::string(static_cast<std::size_t>(65 + 9 * elementRows), '-') + "\r\n";
}

TEST(LabelSets, DeclareKindsAndReportEachWord) {
  struct Case {
    std::string line;
    std::string report;
    std::vector<std::string> errors;
    DeclaredLabels declared;  // name, time, tilt, temperature
  };
  const Case cases[] = {
      {"LABE;NAME;TEMP",
       "Labels          NAME            (Set: 1)\r\n                TEMP            (Set: 4)\r\n", {}, {true, false, false, true}},
      {"Labels;Temperature;Name",
       "Labels          Temperature     (Set: 4)\r\n                Name            (Set: 1)\r\n", {}, {true, false, false, true}},
      {"LABE;Date;Name", "                Name            (Set: 1)\r\n", {"Illegal label set"}, {true, false, false, false}},
      {"LABE;;NAME", "                NAME            (Set: 1)\r\n", {"Illegal label set"}, {true, false, false, false}},
      {"LABE;time;Tilt angle;Name;name",
       "Labels          time            (Set: 2)\r\n                Tilt angle      (Set: 3)\r\n"
       "                Name            (Set: 1)\r\n                name            (Set: 1)\r\n",
       {}, {true, true, true, false}},
      {"LABE", "Labels" + Blanks(26) + "\r\n", {}, {false, false, false, false}},
      {"LABE;", "", {"Illegal label set"}, {false, false, false, false}},
  };
  for (const Case& c : cases) {
    Read read(File({c.line}));
    EXPECT_TRUE(SameBytes(c.report, read.ReportAfterVersion())) << c.line;
    EXPECT_EQ(read.LineErrors(), c.errors) << c.line;
    EXPECT_EQ(read.result.labelsDeclared, c.declared) << c.line;
  }
}

TEST(LabelSets, ExamineAtMostTwentyFourFields) {
  std::string line = "LABE";
  for (int i = 0; i < 29; ++i) line += ";x";
  Read read(File({line}));
  EXPECT_EQ(read.LineErrors(), std::vector<std::string>(23, "Illegal label set"));
}

TEST(ExperimentSections, WriteTitleHeaderAndDashLine) {
  struct Case {
    std::string header, keyword, title, headerEnd;
  };
  const Case cases[] = {
      {"TANDOR;1.1", "INTE", "INTENSITY", " Intensity"},
      {"TANDOR;1.1", "Experiments", "INTENSITY", " Intensity"},  // the title follows the version
      {"TANDOR;1.0", "Intensity", "EXPERIMENT", " Intensity"},
      {"TANDOR;1", "EXPE", "EXPERIMENT", " Intensity"},
      {"TANDOR;1.00", "INTE", "EXPERIMENT", " Intensity"},
      {"TANDOR;1.05", "INTE", "INTENSITY", " Intensity"},
      {"TANDOR;1.0", "Energies", "ENERGY", " Energy"},
      {"TANDOR;1.0", "fwhm;ignored", "FWHM", " FWHM"},
  };
  for (const Case& c : cases) {
    Read before(File({c.keyword}, c.header));
    EXPECT_TRUE(SameBytes(SectionHead(c.title, c.headerEnd, 0), before.ReportAfterVersion())) << c.keyword;
    Read after(File({"ELEM", "C", "O", "Si", c.keyword}, c.header));
    EXPECT_TRUE(after.ReportAfterVersion().ends_with(SectionHead(c.title, c.headerEnd, 3))) << c.keyword;
  }
}

TEST(ExperimentSections, LayOutRowsOfLabelsAndValues) {
  struct Case {
    std::vector<std::string> lines;  // after ELEM;C and the section keyword
    std::string section;
    std::string row;
  };
  const Case cases[] = {
      {{"1200;;950"}, "INTE", kNoLabels + "   1200.0        *    950.0"},
      {{"1234.56;-3;1234567.8;12345678"}, "INTE", kNoLabels + "   1234.6        *1234567.812345678.0"},
      {{"284,8;-1;0"}, "ENER", kNoLabels + "   284.80        *     0.00"},
      {{"1.255"}, "FWHM", kNoLabels + "     1.25"},  // 1.255f lies just below the tie
      // Labels come in kind order, whatever the order on LABE.
      {{"LABE;Temperature;Name", "INTE", "sample1;300;5"}, "", Label("sample1") + kPlaceholder + kPlaceholder + Label("300") + "      5.0"},
      // Fewer fields than labels: blank label slots and no values.
      {{"LABE;NAME;TIME;TILT", "INTE", "s1"}, "", Label("s1") + Label("") + Label("") + kPlaceholder},
      {{"LABE;TIME", "INTE", "a very long time label;1"}, "",
       kPlaceholder + Label("a very long time label") + kPlaceholder + kPlaceholder + "      1.0"},
  };
  for (const Case& c : cases) {
    std::vector<std::string_view> lines{"ELEM", "C"};
    if (!c.section.empty()) lines.push_back(c.section);
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    std::string bytes = "TANDOR;1.1\r\n";
    for (std::string_view l : lines) bytes += std::string(l) + "\r\n";
    Read read(bytes);
    EXPECT_TRUE(read.ReportAfterVersion().ends_with("-\r\n" + c.row + "\r\n"))
        << testing_support::Visible(read.ReportAfterVersion()) << "expected row\n" << testing_support::Visible(c.row);
    EXPECT_TRUE(read.LineErrors().empty()) << c.row;
  }
}

TEST(ExperimentSections, KeepValuesAndSharedLabels) {
  Read read(File({"LABE;NAME", "ELEM", "C", "O", "INTE", "a;1200;;950", "b;1;2", "ENER", "a2;284.8", "FWHM", "a3;;1.5"}));
  const std::vector<Experiment>& x = read.result.experiments;
  ASSERT_EQ(x.size(), 2u);
  const ElementValues& intensity = x[0].intensity.values;
  EXPECT_EQ(intensity[0], 1200.0f);
  EXPECT_EQ(intensity[1], std::nullopt);  // an empty field gives nothing
  EXPECT_EQ(intensity[2], 950.0f);
  EXPECT_EQ(intensity[3], std::nullopt);
  EXPECT_EQ(x[1].intensity.values[1], 2.0f);
  EXPECT_EQ(x[0].energy.values[0], 284.8f);
  EXPECT_EQ(x[0].fwhm.values[0], std::nullopt);
  EXPECT_EQ(x[0].fwhm.values[1], 1.5f);
  EXPECT_EQ(x[1].fwhm.values[1], std::nullopt);
  // The three sections share the labels: the last row written wins, while
  // the intensity table already printed keeps the earlier name.
  EXPECT_EQ(x[0].labels.name, "a3");
  EXPECT_EQ(x[1].labels.name, "b");
  EXPECT_EQ(x[0].labels.time, std::nullopt);
  EXPECT_NE(read.report.find(Label("a") + kPlaceholder), std::string::npos);
}

TEST(ExperimentSections, MarkCellsThatAreNoNumber) {
  Read read(File({"ELEM", "C", "O", "N", "INTE", "n/a;;3", "ENER", "1;x", "INTE", "4;5;6"}));
  const std::vector<Experiment>& x = read.result.experiments;
  ASSERT_EQ(x.size(), 2u);
  EXPECT_EQ(x[0].intensity.values[0], 0.0f);  // the format's 0, as the report shows it
  EXPECT_TRUE(x[0].intensity.NotANumber(0));
  EXPECT_FALSE(x[0].intensity.NotANumber(1));
  EXPECT_FALSE(x[0].intensity.NotANumber(2));
  EXPECT_TRUE(x[0].energy.NotANumber(1));
  EXPECT_FALSE(x[1].intensity.NotANumber(0));
}

TEST(ExperimentSections, MarkCellsPastTheSingleRangeBesideNoNumber) {
  Read huge(File({"ELEM", "C", "O", "N", "INTE", "1e39;-3.5E38;7", "FWHM", "1;1,5e40"}));
  Read words(File({"ELEM", "C", "O", "N", "INTE", "n/a;x;7", "FWHM", "1;x"}));
  // The report keeps the format's 0, byte for byte as for a word.
  EXPECT_TRUE(SameBytes(huge.report, words.report));
  const Experiment& x = huge.result.experiments.at(0);
  EXPECT_TRUE(x.intensity.NotANumber(0) && x.intensity.OutOfRange(0));
  EXPECT_TRUE(x.intensity.NotANumber(1) && x.intensity.OutOfRange(1));
  EXPECT_FALSE(x.intensity.NotANumber(2) || x.intensity.OutOfRange(2));
  EXPECT_TRUE(x.fwhm.OutOfRange(1));
  EXPECT_TRUE(words.result.experiments.at(0).intensity.outOfRange.none());
}

TEST(ExperimentSections, RowsBeforeTheElementSectionAreKeptWithOneError) {
  Read read(File({"INTE", "1", "2", "ELEM", "C", "ENER", "3", "FWHM", "4"}));
  EXPECT_EQ(read.LineErrors(), std::vector<std::string>{"Element section must precede experiment sections"});
  EXPECT_EQ(read.result.diagnostics[0].line, 3);
  EXPECT_EQ(read.result.experiments.at(1).intensity.values[0], 2.0f);
  EXPECT_NE(read.report.find(kNoLabels + "      1.0\r\n"), std::string::npos);

  Read noElements(File({"TITL;t", "FWHM", "1", "2", "END"}));
  EXPECT_EQ(noElements.AllErrors(), (std::vector<std::string>{"Element section must precede experiment sections",
                                                              "Element section not found"}));
}

TEST(ExperimentSections, StoreFortyRowsAndCountTheRest) {
  std::string bytes = File({"TITL;t", "ELEM", "C", "EXPE"}, "TANDOR;1.0");
  for (int r = 1; r <= 42; ++r) bytes += std::to_string(r) + "\r\n";
  bytes += "END\r\n";
  Read read(bytes);
  EXPECT_EQ(read.AllErrors(), std::vector<std::string>(2, "Too many experiments in INTENSITY section"));
  ASSERT_EQ(read.result.experiments.size(), 40u);
  EXPECT_EQ(read.result.experiments[39].intensity.values[0], 40.0f);
  EXPECT_EQ(read.report.find("     41.0"), std::string::npos);
  EXPECT_NE(read.report.find("\r\nEXPERIMENT "), std::string::npos);
  EXPECT_EQ(read.result.experimentCount, 40);
}

TEST(ExperimentSections, ARepeatedKeywordContinuesTheNumbering) {
  Read read(File({"ELEM", "C", "INTE", "1", "ENER", "5", "INTE", "2"}));
  ASSERT_EQ(read.result.experiments.size(), 2u);
  EXPECT_EQ(read.result.experiments[1].intensity.values[0], 2.0f);
  EXPECT_EQ(read.result.experiments[0].energy.values[0], 5.0f);
}

// A row whose values are all numbers of the quick form, or empty, is read
// in one pass without cutting the line into fields; any other row field by
// field. The plain read cuts every row: both give the same result and the
// same report, whatever labels are declared and whatever a row holds.
TEST(ExperimentSections, RowsReadInOnePassAsFieldByField) {
  std::vector<std::string> rows = {
      "exp 1;30;1013.71;1027.41;-0,5;;7", "  exp 2 ; 60 ;1;2", "a", "a;b", "a;b;", "a;b;c;1", ";;;1", "",
      "x;y;1;2 ;3", "x;y;1; 2;3", "x;y;1e5;2", "x;y;+1;2", "x;y;1,5,3;2", "x;y;-;.", "x;y;16777217;0.00000000001",
      "a very long label text;b;1", "x\ty\t1.5\t\t2", "x;y;1;n/a;3", "x;y;1;-1e39;3", "x;y;1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;20;21;22;23;24;25"};
  std::mt19937 random(1013);
  const std::string labels[] = {"exp 1", "", " s ", "30", "a label longer than fifteen"};
  const std::string values[] = {"1013.71", "-0.5", "280,00", "7", "", " 3", "x", "1e2", "9."};
  for (int i = 0; i < 300; ++i) {
    std::string row = labels[random() % std::size(labels)] + ";" + labels[random() % std::size(labels)];
    const int count = static_cast<int>(random() % 24);
    for (int k = 0; k < count; ++k) row += ";" + values[random() % 4 != 0 ? random() % 4 : random() % std::size(values)];
    rows.push_back(row);
  }
  const std::string labelLines[] = {"", "LABE;NAME", "LABE;TIME;NAME", "LABE;TEMP;TILT;TIME;NAME", "LABE;TILT"};
  for (const std::string& labelLine : labelLines) {
    // Forty rows a section, each stored.
    for (std::size_t first = 0; first < rows.size(); first += 120) {
      std::string bytes = "TANDOR;1.1\r\n" + labelLine + "\r\nELEM\r\nC\r\nO\r\nSi\r\n";
      for (std::size_t s = 0; s < 3; ++s) {
        bytes += std::string(s == 0 ? "INTE" : s == 1 ? "ENER" : "FWHM") + "\r\n";
        for (std::size_t r = first + 40 * s; r < std::min(first + 40 * (s + 1), rows.size()); ++r) bytes += rows[r] + "\r\n";
      }
      bytes += "END\r\n";
      const char separator = first % 240 == 0 ? '.' : ',';
      MemorySource plainSource(bytes);
      std::string plainReport;
      FixedPitchReport plainSink(plainReport);
      const ReadResult plain = ReadExchangePlain(plainSource, separator, &plainSink);
      MemorySource quickSource(bytes);
      std::string quickReport;
      FixedPitchReport quickSink(quickReport);
      EXPECT_TRUE(ReadExchange(quickSource, separator, &quickSink) == plain) << labelLine << " " << separator;
      EXPECT_TRUE(SameBytes(quickReport, plainReport)) << labelLine << " " << separator;
      MemorySource unreported(bytes);
      EXPECT_TRUE(ReadExchange(unreported, separator) == plain) << labelLine << " " << separator;
    }
  }
}

std::vector<std::string> Repeated(std::vector<std::pair<std::string, int>> runs) {
  std::vector<std::string> messages;
  for (const auto& [message, times] : runs) messages.insert(messages.end(), times, message);
  return messages;
}

TEST(FinalChecks, CompareTheRowCountsOfTheSections) {
  struct Case {
    int intensity, energy, fwhm;  // rows, or -1 for no section
    int elements;
    std::vector<std::string> errors;
    int experimentCount, elementCount;
  };
  const Case cases[] = {
      {5, 5, 4, 2, {"Number of experiments not equal in sections"}, 5, 2},
      {-1, 3, 4, 1, {"Number of experiments not equal in sections"}, 3, 1},
      {3, 3, 3, 3, {}, 3, 3},
      {45, 45, 45, 25,
       Repeated({{"Too many elements", 5},
                 {"Too many experiments in INTENSITY section", 5},
                 {"Too many experiments in ENERGY section", 5},
                 {"Too many experiments in FWHM section", 5}}),
       40, 20},
      {-1, -1, -1, 1, {"No experiment section (Intensity, Energy, FWHM) found"}, 0, 1},
  };
  for (const Case& c : cases) {
    std::string bytes = "TANDOR;1.1\r\nTITL;t\r\nELEM\r\n";
    for (int n = 0; n < c.elements; ++n) bytes += "C\r\n";
    const std::pair<const char*, int> sections[] = {{"INTE", c.intensity}, {"ENER", c.energy}, {"FWHM", c.fwhm}};
    for (const auto& [keyword, rows] : sections) {
      if (rows < 0) continue;
      bytes += std::string(keyword) + "\r\n";
      for (int r = 0; r < rows; ++r) bytes += "1\r\n";
    }
    bytes += "END\r\n";
    Read read(bytes);
    EXPECT_EQ(read.AllErrors(), c.errors);
    EXPECT_EQ(read.result.experimentCount, c.experimentCount);
    EXPECT_EQ(read.result.ElementCount(), c.elementCount);
  }
}

}  // namespace
}  // namespace orvellan
