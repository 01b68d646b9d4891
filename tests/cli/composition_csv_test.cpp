#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <random>

#include "byte_sources.h"
#include "csv_records.h"
#include "export/composition_csv.h"
#include "json_report.h"
#include "reader/exchange_reader.h"

namespace orvellan {
namespace {

using Json = nlohmann::json;
using testing_support::ParseCsv;

// The option sets the exports are compared under.
std::vector<CompositionOptions> OptionSets() {
  CompositionOptions fixed;
  fixed.instrument.fatExponent = -0.7;
  fixed.instrument.workFunction = 4.5;
  CompositionOptions angled;
  angled.instrument.angleDegrees = 54.7;
  angled.instrument.angleTolerance = 5.0;
  angled.instrument.seahDenchForJabl = true;
  CompositionOptions derived;
  derived.exclude = {"C"};
  derived.ratios = {"O/Si", "Sn/O", "2/1"};
  derived.formulaBase = "Si";
  derived.referenceRow = 1;
  return {{}, fixed, angled, derived};
}

// Files like the examples, with random intensities, some missing or negative.
std::vector<std::string> GeneratedFiles() {
  std::mt19937 random(2211);
  std::vector<std::string> files;
  const char* parameters[] = {
      "EXCI;Al\nCROS;Scofield\nIMFP;Exp;0.75\nANGL;None\nTRAN;FAT\nCONT;None\n",
      "EXCI;Mg\nCROS;Scofield\nIMFP;JABL;Inorganic\nANGL;Reilman\nTRAN;Exp;-0.5\nCONT;None\n",
  };
  for (const char* p : parameters) {
    std::string file = std::string("TANDOR;1.1\nTITL;generated\n") + p +
                       "LABE;Name\nELEM\nC;1s;adv;284.8;1;2\nO;1s;ox;532.9;2.93;2\nSi;2p;ox;103.4;0.817;1.03\nINTE\n";
    for (int e = 0; e < 6; ++e) {
      file += "run " + std::to_string(e);
      for (int j = 0; j < 3; ++j) {
        const int kind = static_cast<int>(random() % 8);
        file += ';';
        if (kind == 0) continue;  // no intensity
        file += std::to_string((kind == 1 ? -1.0 : 1.0) * (random() % 100000) / 7.0);
      }
      file += '\n';
    }
    files.push_back(file + "END\n");
  }
  return files;
}

// The CSV's at.%, ranges, sensitivities and ratios, text for text, against
// the JSON of the same read and options: the same digits wherever both
// give a number, empty exactly where the JSON has none.
void ExpectSameNumbers(const std::string& path, const ReadResult& result, const CompositionOptions& options) {
  const Composition composition = ComputeComposition(result, options);
  const std::optional<std::vector<std::vector<std::string>>> records =
      ParseCsv(CompositionCsvHeader(options) + CompositionCsvRows(path, result, composition));
  ASSERT_TRUE(records) << "not RFC 4180";
  const std::vector<std::string>& header = (*records)[0];
  std::map<std::string, std::size_t> column;
  for (std::size_t c = 0; c < header.size(); ++c) column[header[c]] = c;
  ASSERT_EQ(records->size(), 1 + result.experiments.size() * result.elements.size());
  const Json json = Json::parse(FileJsonLine(path, result, &composition));
  const auto text = [](const Json& number) { return number.is_null() ? std::string() : number.dump(); };
  std::size_t n = 1;
  for (std::size_t e = 0; e < result.experiments.size(); ++e) {
    const Json& experiment = json["experiments"][e];
    for (std::size_t j = 0; j < result.elements.size(); ++j, ++n) {
      SCOPED_TRACE("experiment " + std::to_string(e + 1) + ", row " + std::to_string(j + 1));
      const std::vector<std::string>& record = (*records)[n];
      ASSERT_EQ(record.size(), header.size());
      EXPECT_EQ(record[column["file"]], path);
      const Json& share = experiment["atomic_percent"].is_array() ? experiment["atomic_percent"][j] : Json();
      EXPECT_EQ(record[column["atomic_percent"]], text(share));
      const bool ranged = experiment.contains("range") && !experiment["range"][j].is_null();
      EXPECT_EQ(record[column["atomic_percent_min"]], ranged ? text(experiment["range"][j][0]) : "");
      EXPECT_EQ(record[column["atomic_percent_max"]], ranged ? text(experiment["range"][j][1]) : "");
      const Json& factors = json["composition"].contains("row_factors") ? json["composition"]["row_factors"][j] : Json();
      EXPECT_EQ(record[column["sensitivity"]], factors.is_null() ? "" : text(factors["sensitivity"]));
      EXPECT_EQ(record[column["outcome"]], share.is_number() ? "ok"
                                           : experiment["not_calculable"].empty() ? "left out"
                                                                                 : "not calculable");
      const Json reference = json["composition"].contains("reference") ? json["composition"]["reference"]["row"] : Json();
      EXPECT_EQ(record[column["reference_row"]].substr(0, record[column["reference_row"]].find(' ')), text(reference));
      for (std::size_t r = 0; r < options.ratios.size(); ++r) {
        const Json ratio = experiment.contains("ratios") ? experiment["ratios"][r] : Json();
        EXPECT_EQ(record[column[options.ratios[r]]], ratio.is_null() ? "" : text(ratio["value"]));
      }
    }
  }
}

TEST(CompositionCsv, AgreesWithTheJsonOnEveryNumber) {
  for (const CompositionOptions& options : OptionSets()) {
    for (const auto& entry : std::filesystem::directory_iterator(EXAMPLES_DIR)) {
      SCOPED_TRACE(entry.path().string());
      ExpectSameNumbers(entry.path().string(), ReadExchangeFile(entry.path().string(), '.'), options);
    }
    for (const std::string& file : GeneratedFiles()) {
      SCOPED_TRACE(file);
      MemorySource source(file);
      ExpectSameNumbers("generated.vlx", ReadExchange(source, '.'), options);
    }
  }
}

TEST(CompositionCsv, QuotesWhatNeedsItAndCarriesTheSettings) {
  CompositionOptions options;
  options.instrument.angleDegrees = 54.7;
  options.instrument.seahDenchForJabl = true;
  options.ratios = {"O+N/Si"};
  MemorySource source(
      "TANDOR;1.1\nTITL;t\nEXCI;Al\nCROS;Scofield\nIMFP;None\nANGL;Reilman\nTRAN;None\nCONT;None\nLABE;Name\n"
      "ELEM\nSi;2p;\"ox, 1\";103.4;0.817;1.03\nO;1s;;532.9;2.93;2\nINTE\nsample \"A\";100;200\nEND\n");
  const ReadResult result = ReadExchange(source, '.');
  const Composition composition = ComputeComposition(result, options);
  const auto records = ParseCsv(CompositionCsvHeader(options) + CompositionCsvRows("a,b.vlx", result, composition));
  ASSERT_TRUE(records);
  ASSERT_EQ(records->size(), 3u);
  const std::vector<std::string>& si = (*records)[1];
  EXPECT_EQ(si[0], "a,b.vlx");
  EXPECT_EQ(si[2], "sample \"A\"");
  EXPECT_EQ(si[9], "\"ox, 1\"");
  EXPECT_EQ((*records)[0].back(), "O+N/Si_max");
  // angle, angle_tolerance, fat_exponent, jabl, work_function: as given,
  // empty where assumed; then the reference row as used and no exclusion.
  EXPECT_EQ(std::vector<std::string>(si.begin() + 18, si.begin() + 25),
            (std::vector<std::string>{"54.7", "", "", "seah-dench", "", "1 (Si 2p (\"ox, 1\"))", ""}));
}

// Every record carries how it was made: the angle tolerance, what was left
// out as asked, the reference row as used, and why its experiment has no
// range where assumptions are varied.
TEST(CompositionCsv, SaysHowEachRecordWasMade) {
  CompositionOptions options;
  options.instrument.angleTolerance = 2.5;  // as given, though ANGL NONE leaves it unused
  options.exclude = {"N", "c"};
  MemorySource source(
      "TANDOR;1.1\nTITL;t\nEXCI;Al\nCROS;Scofield\nIMFP;Exp;0.75\nANGL;None\nTRAN;FAT\nCONT;None\n"
      "ELEM\nC;1s;;284.8;1\nO;1s;;533.0;2.93\nX;1s;edge;1483.6;2\nINTE\n100;200;300\n100;200;\nEND\n");
  const ReadResult result = ReadExchange(source, '.');
  const auto records =
      ParseCsv(CompositionCsvHeader(options) + CompositionCsvRows("f.vlx", result, ComputeComposition(result, options)));
  ASSERT_TRUE(records);
  ASSERT_EQ(records->size(), 7u);
  const std::vector<std::string> columns(records->front().begin() + 17, records->front().end());
  EXPECT_EQ(columns, (std::vector<std::string>{"reason", "angle", "angle_tolerance", "fat_exponent", "jabl", "work_function",
                                               "reference_row", "exclude"}));
  const auto made = [&](std::size_t record) {
    return std::vector<std::string>((*records)[record].begin() + 18, (*records)[record].end());
  };
  // The first experiment's X 1s has E = 3 eV, gone at the work functions
  // the range runs over: refused, and says at which; the second has no X 1s
  // intensity and its range. Every record carries the settings.
  for (std::size_t record : {1u, 2u, 3u}) {
    EXPECT_EQ((*records)[record][16], "not calculable");
    EXPECT_NE((*records)[record][17].find("\u03C6 = 3 eV"), std::string::npos) << (*records)[record][17];
  }
  for (std::size_t record : {1u, 2u, 3u, 4u, 5u, 6u}) {
    EXPECT_EQ(made(record), (std::vector<std::string>{"", "2.5", "", "", "", "1 (C 1s)", "N,c"}));
  }
}

}  // namespace
}  // namespace orvellan
