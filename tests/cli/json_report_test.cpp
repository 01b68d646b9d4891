#include "json_report.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "byte_sources.h"
#include "reader/exchange_reader.h"

namespace orvellan {
namespace {

using Json = nlohmann::json;

ReadResult ReadBytes(std::string_view bytes) {
  MemorySource source(bytes);
  return ReadExchange(source, '.');
}

// Read, exported and parsed back, as a script would see it.
Json BytesJson(std::string_view bytes, const std::string& name = "memory.vlx") {
  return Json::parse(FileJson(name, ReadBytes(bytes)).dump());
}

float Single(const Json& number) { return static_cast<float>(number.get<double>()); }

TEST(JsonReport, EveryNumberReadsBackToTheSameSingle) {
  const auto same = [](const Json& number, const std::optional<float>& value) {
    return value ? number.is_number() && Single(number) == *value : number.is_null();
  };
  for (const auto& entry : std::filesystem::directory_iterator(EXAMPLES_DIR)) {
    SCOPED_TRACE(entry.path().string());
    const ReadResult result = ReadExchangeFile(entry.path().string(), '.');
    const Json json = Json::parse(FileJson(entry.path().string(), result).dump());
    ASSERT_EQ(json["status"], "ok");
    ASSERT_EQ(json["elements"].size(), result.elements.size());
    for (std::size_t n = 0; n < result.elements.size(); ++n) {
      const Json& element = json["elements"][n];
      const Element& e = result.elements[n];
      EXPECT_TRUE(same(element["binding_energy"], e.bindingEnergy));
      EXPECT_TRUE(same(element["cross_section"], e.crossSection));
      EXPECT_TRUE(same(element["asymmetry"], e.asymmetry));
      EXPECT_TRUE(same(element["atomic_weight"], e.atomicWeight));
    }
    ASSERT_EQ(json["experiments"].size(), result.experiments.size());
    for (std::size_t r = 0; r < result.experiments.size(); ++r) {
      const Json& experiment = json["experiments"][r];
      const Experiment& x = result.experiments[r];
      for (std::size_t j = 0; j < result.elements.size(); ++j) {
        EXPECT_TRUE(same(experiment["intensity"][j], x.Values(Quantity::Intensity)[j]));
        EXPECT_TRUE(same(experiment["energy"][j], x.Values(Quantity::Energy)[j]));
        EXPECT_TRUE(same(experiment["fwhm"][j], x.Values(Quantity::Fwhm)[j]));
      }
    }
  }
}

TEST(JsonReport, WritesShortestDecimals) {
  const std::string text = FileJson("x", ReadBytes("TANDOR;1.1\r\nELEM\r\nC;1s;;284.8;0.1;1e10\r\n")).dump();
  EXPECT_NE(text.find("\"binding_energy\":284.8,"), std::string::npos) << text;
  EXPECT_NE(text.find("\"cross_section\":0.1,"), std::string::npos) << text;
  EXPECT_NE(text.find("\"format_version\":1.1,"), std::string::npos) << text;
}

TEST(JsonReport, TellsAMissingValueFromANegativeOne) {
  const Json json = BytesJson(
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
  const Json json = BytesJson(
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

  const Json exponent = BytesJson("TANDOR;1.1\r\nIMFP;Exp;0.75\r\nTRAN;EXPO;-0,5\r\n");
  EXPECT_EQ(exponent["parameters"]["imfp"], (Json{{"method", "Exp"}, {"code", 2}, {"exponent", 0.75}}));
  EXPECT_EQ(exponent["parameters"]["transmission"], (Json{{"method", "EXPO"}, {"code", 3}, {"exponent", -0.5}}));
}

TEST(JsonReport, NeverShowsWhatAnEarlierFileLeft) {
  BytesJson("TANDOR;1.1\r\nTITL;first\r\nEXCI;Other;1253.6\r\nLABE;Name\r\nELEM\r\nC;1s\r\nINTE\r\na;1\r\n");
  const Json second = BytesJson("TANDOR;1.0\r\nELEM\r\n");
  EXPECT_TRUE(second["title"].is_null());
  for (const auto& [key, value] : second["parameters"].items()) EXPECT_TRUE(value.is_null()) << key;
  EXPECT_EQ(second["labels"], Json::array());
  EXPECT_EQ(second["elements"], Json::array());
  EXPECT_EQ(second["experiments"], Json::array());
  EXPECT_EQ(second["format_version"], 1.0);
}

TEST(JsonReport, ConvertsTextsFromWindows1252) {
  const Json json = BytesJson("TANDOR;1.1\r\nTITL;25\xB0" "C \x96 300\xB0" "C\r\nFo\xF6;1\r\n");
  EXPECT_EQ(json["title"], "25\u00B0C \u2013 300\u00B0C");
  EXPECT_EQ(json["errors"][0], (Json{{"line", 3}, {"message", "Unknown keyword: Fo\u00F6"}}));
  EXPECT_EQ(json["errors"][1], (Json{{"line", nullptr}, {"message", "Element section not found"}}));
}

TEST(JsonReport, RefusedAndUnreadableFilesSayWhy) {
  const Json refused = BytesJson("TANDOR;1.2\r\nTITL;t\r\n");
  EXPECT_EQ(refused["status"], "refused");
  EXPECT_EQ(refused["format_version"], 1.2);
  EXPECT_EQ(refused["errors"], (Json{{{"line", nullptr}, {"message", "Illegal exchange file version"}}}));
  const Json header = BytesJson("VLX;1.1\r\n");
  EXPECT_TRUE(header["format_version"].is_null());
  EXPECT_EQ(header["errors"][0]["message"], "Illegal exchange file header");

  const Json unreadable = Json::parse(FileJson("/no/such/file.vlx", ReadExchangeFile("/no/such/file.vlx", '.')).dump());
  EXPECT_EQ(unreadable["status"], "unreadable");
  EXPECT_TRUE(unreadable["format_version"].is_null());
  EXPECT_EQ(unreadable["errors"][0]["message"], "No such file or directory (error 2)");
  // A path that is no regular file has no error number to give.
  const Json device = Json::parse(FileJson("/dev/zero", ReadExchangeFile("/dev/zero", '.')).dump());
  EXPECT_EQ(device["errors"][0], (Json{{"line", nullptr}, {"message", "Not a regular file"}}));
}

}  // namespace
}  // namespace orvellan
