#include "json_report.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/report.h"

namespace orvellan {
namespace {

using Json = nlohmann::json;

struct JsonRead {
  Store store;
  ErrorLog errors;

  // Read, exported and parsed back, as a script would see it.
  Json Bytes(std::string_view bytes, const std::string& name = "memory.vlx") {
    const ReadOutcome outcome = ReadExchangeBytes(bytes, store, errors, '.');
    return Json::parse(FileJson(name, outcome, store, errors).dump());
  }
};

float Single(const Json& number) { return static_cast<float>(number.get<double>()); }

TEST(JsonReport, EveryNumberReadsBackToTheSameSingle) {
  for (const auto& entry : std::filesystem::directory_iterator(EXAMPLES_DIR)) {
    SCOPED_TRACE(entry.path().string());
    Store store;
    ErrorLog errors;
    const ReadOutcome outcome = ReadExchangeFile(entry.path().string(), store, errors, '.');
    const Json json = Json::parse(FileJson(entry.path().string(), outcome, store, errors).dump());
    ASSERT_EQ(json["status"], "ok");
    ASSERT_EQ(json["elements"].size(), static_cast<std::size_t>(store.ElementCount));
    for (int n = 1; n <= store.ElementCount; ++n) {
      const Json& element = json["elements"][static_cast<std::size_t>(n - 1)];
      EXPECT_EQ(Single(element["binding_energy"]), store.BindingEnergy(n));
      EXPECT_EQ(Single(element["cross_section"]), store.CrossSection(n));
      EXPECT_EQ(Single(element["asymmetry"]), store.Asymmetry(n));
      EXPECT_EQ(Single(element["atomic_weight"]), store.AtomicWeight(n));
    }
    ASSERT_EQ(json["experiments"].size(), static_cast<std::size_t>(store.ExperimentCount));
    for (int r = 1; r <= store.ExperimentCount; ++r) {
      const Json& experiment = json["experiments"][static_cast<std::size_t>(r - 1)];
      for (int j = 1; j <= store.ElementCount; ++j) {
        const auto at = static_cast<std::size_t>(j - 1);
        const std::pair<const char*, float> cells[] = {
            {"intensity", store.Intensity(r, j)}, {"energy", store.PeakEnergy(r, j)}, {"fwhm", store.PeakFwhm(r, j)}};
        for (const auto& [section, value] : cells) {
          const Json& number = experiment[section][at];
          if (!number.is_null()) {
            EXPECT_EQ(Single(number), value) << section;
          }
        }
      }
    }
  }
}

TEST(JsonReport, WritesShortestDecimals) {
  JsonRead read;
  const std::string text =
      FileJson("x", ReadExchangeBytes("TANDOR;1.1\r\nELEM\r\nC;1s;;284.8;0.1;1e10\r\n", read.store, read.errors, '.'),
               read.store, read.errors)
          .dump();
  EXPECT_NE(text.find("\"binding_energy\":284.8,"), std::string::npos) << text;
  EXPECT_NE(text.find("\"cross_section\":0.1,"), std::string::npos) << text;
  EXPECT_NE(text.find("\"format_version\":1.1,"), std::string::npos) << text;
}

TEST(JsonReport, TellsAMissingValueFromANegativeOne) {
  JsonRead read;
  const Json json = read.Bytes(
      "TANDOR;1.1\r\nLABE;Time\r\nELEM\r\nC;1s;;-1;;;;-1;-2\r\nO\r\nINTE\r\n;skipped\r\n0;-1;;5\r\nENER\r\n1\r\n");
  const Json& c = json["elements"][0];
  EXPECT_EQ(c["symbol"], "C");
  EXPECT_EQ(c["state"], "");
  EXPECT_EQ(c["binding_energy"], -1.0);
  EXPECT_TRUE(c["cross_section"].is_null());
  EXPECT_EQ(c["valence"], -1);
  EXPECT_EQ(c["oxidation_state"], -2);
  EXPECT_TRUE(json["elements"][1]["binding_energy"].is_null());

  const Json& first = json["experiments"][0];
  // The energy row wrote the shared time label last.
  EXPECT_EQ(first["labels"], (Json{{"name", nullptr}, {"time", "1"}, {"tilt", nullptr}, {"temperature", nullptr}}));
  // Three values over two elements: the arrays cover the widest row.
  EXPECT_EQ(first["intensity"], (Json{-1.0, nullptr, 5.0}));
  EXPECT_EQ(first["energy"], (Json{nullptr, nullptr, nullptr}));  // "1" was its time label
  EXPECT_EQ(first["fwhm"], (Json{nullptr, nullptr, nullptr}));
  EXPECT_EQ(json["labels"], (Json{"time"}));
}

TEST(JsonReport, ShowsParametersWithTheirValues) {
  JsonRead read;
  const Json json = read.Bytes(
      "TANDOR;1.1\r\nTITL;t\r\nEXCI;Other;1253.6\r\nIMFP;JABL;Inorganic\r\nIMFP;Jablonski;Polymer\r\n"
      "TRAN;File;trans.dat\r\nCROS;bogus\r\nANGL;Exp\r\n");
  const Json& p = json["parameters"];
  EXPECT_EQ(p["excitation"], (Json{{"method", "Other"}, {"code", 2}, {"energy", 1253.6}}));
  EXPECT_EQ(p["imfp"],
            (Json{{"method", "Jablonski"}, {"code", 4}, {"material_class", {{"word", "Polymer"}, {"code", 2}}}}));
  EXPECT_EQ(p["transmission"], (Json{{"method", "File"}, {"code", 4}, {"file", "trans.dat"}}));
  EXPECT_EQ(p["cross_section"], (Json{{"method", "bogus"}, {"code", 0}}));
  EXPECT_EQ(p["angle"], (Json{{"method", "Exp"}, {"code", 0}}));
  EXPECT_TRUE(p["contamination"].is_null());
  EXPECT_EQ(json["title"], "t");

  const Json exponent = read.Bytes("TANDOR;1.1\r\nIMFP;Exp;0.75\r\nTRAN;EXPO;-0,5\r\n");
  EXPECT_EQ(exponent["parameters"]["imfp"], (Json{{"method", "Exp"}, {"code", 2}, {"exponent", 0.75}}));
  EXPECT_EQ(exponent["parameters"]["transmission"], (Json{{"method", "EXPO"}, {"code", 3}, {"exponent", -0.5}}));
}

TEST(JsonReport, NeverShowsWhatAnEarlierFileLeft) {
  JsonRead read;
  read.Bytes("TANDOR;1.1\r\nTITL;first\r\nEXCI;Other;1253.6\r\nLABE;Name\r\nELEM\r\nC;1s\r\nINTE\r\na;1\r\n");
  const Json second = read.Bytes("TANDOR;1.0\r\nELEM\r\n");
  EXPECT_TRUE(second["title"].is_null());
  for (const auto& [key, value] : second["parameters"].items()) EXPECT_TRUE(value.is_null()) << key;
  EXPECT_EQ(second["labels"], Json::array());
  EXPECT_EQ(second["elements"], Json::array());
  EXPECT_EQ(second["experiments"], Json::array());
  EXPECT_EQ(second["format_version"], 1.0);
}

TEST(JsonReport, ConvertsTextsFromWindows1252) {
  JsonRead read;
  const Json json = read.Bytes("TANDOR;1.1\r\nTITL;25\xB0" "C \x96 300\xB0" "C\r\nFo\xF6;1\r\n");
  EXPECT_EQ(json["title"], "25\u00B0C \u2013 300\u00B0C");
  EXPECT_EQ(json["errors"][0], (Json{{"line", 3}, {"message", "Unknown keyword: Fo\u00F6"}}));
  EXPECT_EQ(json["errors"][1], (Json{{"line", nullptr}, {"message", "Element section not found"}}));
}

TEST(JsonReport, RefusedAndUnreadableFilesSayWhy) {
  JsonRead read;
  const Json refused = read.Bytes("TANDOR;1.2\r\nTITL;t\r\n");
  EXPECT_EQ(refused["status"], "refused");
  EXPECT_EQ(refused["format_version"], 1.2);
  EXPECT_EQ(refused["errors"], (Json{{{"line", nullptr}, {"message", "Illegal exchange file version"}}}));
  const Json header = read.Bytes("VLX;1.1\r\n");
  EXPECT_TRUE(header["format_version"].is_null());
  EXPECT_EQ(header["errors"][0]["message"], "Illegal exchange file header");

  const ReadOutcome failed = ReadExchangeFile("/no/such/file.vlx", read.store, read.errors, '.');
  const Json unreadable = Json::parse(FileJson("/no/such/file.vlx", failed, read.store, read.errors).dump());
  EXPECT_EQ(unreadable["status"], "unreadable");
  EXPECT_TRUE(unreadable["format_version"].is_null());
  EXPECT_EQ(unreadable["errors"][0]["message"], "No such file or directory (error 2)");
}

}  // namespace
}  // namespace orvellan
