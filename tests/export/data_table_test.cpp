#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>

#include "common/number_text.h"
#include "common/text.h"
#include "export/data_table.h"
#include "reader/exchange_reader.h"
#include "table_texts.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace orvellan;

const fs::path kExamples = EXAMPLES_DIR;

// RFC 4180 as a spreadsheet reads it: quoted fields may hold commas, quotes
// (doubled) and line ends; records end in CR LF.
std::vector<std::vector<std::string>> ParseCsv(std::string_view text) {
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> record;
  std::string field;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"' && field.empty()) {
      quoted = true;
    } else if (c == ',') {
      record.push_back(std::move(field));
      field.clear();
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      record.push_back(std::move(field));
      field.clear();
      records.push_back(std::move(record));
      record.clear();
      ++i;
    } else {
      // A bare quote, CR or LF outside quotes would be misread.
      if (c == '"' || c == '\r' || c == '\n') ADD_FAILURE() << "unquoted " << testing_support::Visible(std::string(1, c)) << " at " << i;
      field += c;
    }
  }
  EXPECT_TRUE(field.empty() && record.empty() && !quoted) << "the text does not end a record";
  return records;
}

std::optional<float> ReadBack(const std::string& text) {
  if (text.empty()) return std::nullopt;
  float value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  EXPECT_TRUE(error == std::errc() && end == text.data() + text.size()) << text;
  return value;
}

TEST(DataTable, QuotesOnlyWhatACsvReaderWouldMisread) {
  struct Case {
    std::string field;
    std::string written;
  };
  const Case cases[] = {
      {"", ""},
      {"plain", "plain"},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\r\nlines", "\"two\r\nlines\""},
      {"lf\nonly", "\"lf\nonly\""},
      {" blanks kept ", " blanks kept "},
  };
  for (const Case& c : cases) {
    std::string out;
    AppendCsvField(out, c.field);
    EXPECT_EQ(out, c.written);
    std::string record;
    AppendCsvRecord(record, {c.field, "x"});
    const auto parsed = ParseCsv(record);
    ASSERT_EQ(parsed.size(), 1u);
    EXPECT_EQ(parsed[0], (std::vector<std::string>{c.field, "x"}));
  }
}

TEST(DataTable, WritesTheShortestDecimalThatReadsBack) {
  struct Case {
    float value;
    char separator;
    std::string text;
  };
  const Case cases[] = {
      {0.1f, '.', "0.1"},   {0.1f, ',', "0,1"},   {531.0f, '.', "531"},    {-1.0f, '.', "-1"},
      {-2.5f, ',', "-2,5"}, {28.086f, '.', "28.086"}, {16777217.0f, '.', "16777216"},
      {1e-7f, '.', "1e-07"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NumberText(c.value, number_style::kFileValue, c.separator), c.text) << c.value;
  }
}

TEST(DataTable, HeadsElementColumnsBySymbolLineAndState) {
  struct Case {
    Element element;
    std::string heading;
  };
  const Case cases[] = {
      {{.symbol = "Si", .line = "2p", .state = "SiO2"}, "Si 2p (SiO2)"},
      {{.symbol = "C", .line = "1s", .state = ""}, "C 1s"},
      {{.symbol = "Fe", .line = "", .state = ""}, "Fe"},
      {{.symbol = "Sn", .line = "3d5", .state = "\xb5-oxide"}, "Sn 3d5 (\xc2\xb5-oxide)"},  // Windows-1252 to UTF-8
  };
  for (const Case& c : cases) EXPECT_EQ(ElementHeading(c.element), c.heading);
}

TEST(DataTable, ShowsValuesAsReadAndLeavesMissingOnesEmpty) {
  ReadResult result;
  result.labelsDeclared.tilt = true;
  result.elements = {{.symbol = "O", .line = "1s", .state = "", .bindingEnergy = -3.5f, .valence = std::int16_t{-2}}};
  Experiment experiment;
  experiment.labels.tilt = "7,5";
  experiment.labels.name = "not declared";
  experiment.energy.values[0] = -1.0f;
  result.experiments = {experiment, Experiment{}};

  const TextTable elements = ElementTable(result, ',');
  ASSERT_EQ(elements.rows.size(), 1u);
  EXPECT_EQ(testing_support::Texts(elements.rows[0]), (std::vector<std::string>{"O", "1s", "", "-3,5", "", "", "", "-2", ""}));

  EXPECT_EQ(LeadingColumns(result), 2);
  const TextTable energy = ExperimentTable(result, Quantity::Energy, '.');
  EXPECT_EQ(energy.header, (std::vector<std::string>{"Experiment", "Tilt", "O 1s"}));
  EXPECT_EQ(testing_support::Texts(energy.rows), (std::vector<std::vector<std::string>>{{"1", "7,5", "-1"}, {"2", "", ""}}));
  const TextTable intensity = ExperimentTable(result, Quantity::Intensity, '.');
  EXPECT_EQ(testing_support::Texts(intensity.rows), (std::vector<std::vector<std::string>>{{"1", "7,5", ""}, {"2", "", ""}}));
}

class CsvRoundTripTest : public ::testing::TestWithParam<const char*> {};

// Every cell of an example's CSV, read back by a CSV reader, gives the very
// text or single the read holds.
TEST_P(CsvRoundTripTest, ReadsBackToTheStoredValues) {
  const fs::path path = kExamples / GetParam();
  const ReadResult result = ReadExchangeFile(path.string(), '.');
  ASSERT_EQ(result.status, ReadStatus::Read);
  const auto records = ParseCsv(TidyCsvHeader() + TidyCsvRows(GetParam(), result));
  ASSERT_EQ(records.size(), 1 + result.experiments.size() * result.elements.size());
  const std::vector<std::string>& header = records[0];
  ASSERT_EQ(header.size(), 14u);
  const auto label = [](const Experiment& e, LabelKind kind) {
    return e.Label(kind) ? Windows1252ToUtf8(*e.Label(kind)) : std::string();
  };
  std::size_t r = 1;
  for (std::size_t i = 0; i < result.experiments.size(); ++i) {
    const Experiment& e = result.experiments[i];
    for (std::size_t j = 0; j < result.elements.size(); ++j, ++r) {
      const std::vector<std::string>& row = records[r];
      ASSERT_EQ(row.size(), header.size()) << r;
      EXPECT_EQ(row[0], GetParam());
      EXPECT_EQ(row[1], std::to_string(i + 1));
      EXPECT_EQ(row[2], label(e, LabelKind::Name));
      EXPECT_EQ(row[3], label(e, LabelKind::Time));
      EXPECT_EQ(row[4], label(e, LabelKind::Tilt));
      EXPECT_EQ(row[5], label(e, LabelKind::Temperature));
      EXPECT_EQ(row[6], std::to_string(j + 1));
      EXPECT_EQ(row[7], Windows1252ToUtf8(result.elements[j].symbol));
      EXPECT_EQ(row[8], Windows1252ToUtf8(result.elements[j].line));
      EXPECT_EQ(row[9], Windows1252ToUtf8(result.elements[j].state));
      EXPECT_EQ(ReadBack(row[10]), result.elements[j].bindingEnergy);
      EXPECT_EQ(ReadBack(row[11]), e.intensity.values[j]);
      EXPECT_EQ(ReadBack(row[12]), e.energy.values[j]);
      EXPECT_EQ(ReadBack(row[13]), e.fwhm.values[j]);
    }
  }
}

// The rows held by their parts are the plain rows, cell for cell.
TEST_P(CsvRoundTripTest, PartsHoldTheSameRows) {
  const ReadResult result = ReadExchangeFile((kExamples / GetParam()).string(), '.');
  const TidyParts parts = TidyPartsOf(result);
  std::size_t rows = 0;
  ForEachTidyRow(result, [&](const TidyRow& row) {
    const std::size_t i = row.experiment - 1;
    const std::size_t j = row.element - 1;
    const std::size_t r = i * parts.elements + j;
    ASSERT_EQ(r, rows++);
    EXPECT_EQ(parts.labels[i], (std::array<std::string, 4>{row.name, row.time, row.tilt, row.temperature}));
    EXPECT_EQ(parts.texts[j], (std::array<std::string, 3>{row.symbol, row.line, row.state}));
    EXPECT_EQ(parts.bindingEnergy[j], row.bindingEnergy);
    EXPECT_EQ(parts.intensity[r], row.intensity);
    EXPECT_EQ(parts.energy[r], row.energy);
    EXPECT_EQ(parts.fwhm[r], row.fwhm);
  });
  EXPECT_EQ(parts.Rows(), rows);
  EXPECT_GT(rows, 0u);
}

TEST(TidyParts, NoneForAFileNotRead) {
  ReadResult refused;
  refused.status = ReadStatus::IllegalHeader;
  EXPECT_EQ(TidyPartsOf(refused).Rows(), 0u);
  EXPECT_TRUE(TidyPartsOf(refused).texts.empty());
}

INSTANTIATE_TEST_SUITE_P(Examples, CsvRoundTripTest,
                         ::testing::Values("si_wafer_native_oxide.vlx", "angle_resolved_sio2_on_si.vlx",
                                           "tin_coated_steel_depth_profile.vlx", "polyimide_film_v10.vlx",
                                           "sio2_on_si_depth_profile.vlx"),
                         [](const auto& info) { return fs::path(info.param).stem().string(); });

}  // namespace
