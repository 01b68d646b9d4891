#include "json_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <filesystem>
#include <limits>

#include "byte_sources.h"
#include "common/number_text.h"
#include "common/numbers.h"
#include "file_json.h"
#include "common/text.h"
#include "json_writer.h"
#include "reader/exchange_reader.h"
#include "test_support.h"
#include "written_text.h"

namespace orvellan {
namespace {

using Json = nlohmann::json;
using testing_support::WrittenText;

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
        EXPECT_TRUE(same(experiment["intensity"][j], x.intensity.values[j]));
        EXPECT_TRUE(same(experiment["energy"][j], x.energy.values[j]));
        EXPECT_TRUE(same(experiment["fwhm"][j], x.fwhm.values[j]));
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
  EXPECT_EQ(json["errors"][0],
            (Json{{"line", 3}, {"kind", "unknown_keyword"}, {"message", "Unknown keyword: Fo\u00F6"}}));
  EXPECT_EQ(json["errors"][1],
            (Json{{"line", nullptr}, {"kind", "element_section_not_found"}, {"message", "Element section not found"}}));
}

TEST(JsonReport, RefusedAndUnreadableFilesSayWhy) {
  const Json refused = BytesJson("TANDOR;1.2\r\nTITL;t\r\n");
  EXPECT_EQ(refused["status"], "refused");
  EXPECT_EQ(refused["format_version"], 1.2);
  EXPECT_EQ(refused["errors"],
            (Json{{{"line", nullptr}, {"kind", "illegal_version"}, {"message", "Illegal exchange file version"}}}));
  const Json header = BytesJson("VLX;1.1\r\n");
  EXPECT_TRUE(header["format_version"].is_null());
  EXPECT_EQ(header["errors"][0]["message"], "Illegal exchange file header");
  EXPECT_EQ(header["errors"][0]["kind"], "illegal_header");

  const Json unreadable = Json::parse(FileJson("/no/such/file.vlx", ReadExchangeFile("/no/such/file.vlx", '.')).dump());
  EXPECT_EQ(unreadable["status"], "unreadable");
  EXPECT_TRUE(unreadable["format_version"].is_null());
  EXPECT_EQ(unreadable["errors"][0]["message"], "No such file or directory (error 2)");
  // A path that is no regular file has no error number to give.
  const Json device = Json::parse(FileJson("/dev/zero", ReadExchangeFile("/dev/zero", '.')).dump());
  EXPECT_EQ(device["errors"][0], (Json{{"line", nullptr}, {"kind", "unreadable"}, {"message", "Not a regular file"}}));
}

// What the document writes for one value: the streaming writer's reference.
std::string Dumped(const nlohmann::ordered_json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Where two long lines part, with some context; empty when they are equal.
std::string Difference(const std::string& streamed, const std::string& document) {
  if (streamed == document) return "";
  const std::size_t at = static_cast<std::size_t>(
      std::mismatch(streamed.begin(), streamed.end(), document.begin(), document.end()).first - streamed.begin());
  const std::size_t from = at < 80 ? 0 : at - 80;
  return "at " + std::to_string(at) + ": streamed ..." + streamed.substr(from, 160) + "\n document ..." +
         document.substr(from, 160);
}

std::string StreamedNumber(double value) { return NumberText(value, number_style::kJson); }

std::string StreamedString(std::string_view utf8) {
  std::string out;
  AppendJsonString(out, utf8);
  return out;
}

TEST(JsonWriter, WritesNumbersLaidOutAsTheDocumentDoes) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {284.8, "284.8"},
      {0.75, "0.75"},
      {4.0, "4.0"},
      {-2.0, "-2.0"},
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {0.0001, "0.0001"},
      {1e-05, "1e-05"},
      {1.5e-300, "1.5e-300"},
      {1e+14, "100000000000000.0"},
      {1e+15, "1e+15"},
      {-1e+30, "-1e+30"},
      {kInf, "null"},
      {-kInf, "null"},
      {std::nan(""), "null"},
      // A single's shortest decimal, where the document's digits are not the shortest.
      {ShortestDecimalValue(0x1.b1c892p-124f), "7.967344e-38"},
      {ShortestDecimalValue(std::numeric_limits<float>::max()), "3.4028235e+38"},
      {ShortestDecimalValue(std::numeric_limits<float>::denorm_min()), "1e-45"},
  };
  for (const auto& c : cases) EXPECT_EQ(StreamedNumber(c.value), c.text);
  // Any double: the document's layout, digits that read back to the same
  // double and are never more than the document's.
  std::mt19937_64 random(3);
  for (int i = 0; i < 100000; ++i) {
    const std::uint64_t bits = random();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    if (i % 2 == 1) value = ShortestDecimalValue(static_cast<float>(value));
    const std::string streamed = StreamedNumber(value);
    const std::string dumped = Dumped(value);
    ASSERT_EQ(JsonLineDifference(dumped, streamed), "") << dumped;
    ASSERT_LE(streamed.size(), dumped.size()) << dumped;
  }
}

TEST(JsonWriter, EscapesStringsAsTheDocumentDoes) {
  // Every string of one and two bytes, then strings of up to four bytes
  // over the bytes where escaping or UTF-8 decoding changes its course.
  for (int a = 0; a < 256; ++a) {
    const std::string one(1, static_cast<char>(a));
    ASSERT_EQ(StreamedString(one), Dumped(one)) << a;
    for (int b = 0; b < 256; ++b) {
      const std::string two{static_cast<char>(a), static_cast<char>(b)};
      ASSERT_EQ(StreamedString(two), Dumped(two)) << a << ' ' << b;
    }
  }
  const unsigned char edges[] = {0x00, 0x01, 0x08, 0x09, 0x0A, 0x0C, 0x0D, 0x1F, 0x20, 0x22, 0x2F, 0x5C, 0x7F,
                                 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xE1, 0xEC,
                                 0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xFF, 'a'};
  std::string text(4, ' ');
  for (const unsigned char a : edges) {
    for (const unsigned char b : edges) {
      for (const unsigned char c : edges) {
        for (const unsigned char d : edges) {
          text = {static_cast<char>(a), static_cast<char>(b), static_cast<char>(c), static_cast<char>(d)};
          ASSERT_EQ(StreamedString(text), Dumped(text)) << Json::binary({a, b, c, d}).dump();
        }
      }
    }
  }
  // Longer texts are scanned eight bytes a step: each edge byte at each place.
  for (const unsigned char edge : edges) {
    for (std::size_t at = 0; at < 20; ++at) {
      std::string text(20, 'a');
      text[at] = static_cast<char>(edge);
      ASSERT_EQ(StreamedString(text), Dumped(text)) << int{edge} << " at " << at;
      std::string streamed;
      AppendJsonWindows1252(streamed, text);
      ASSERT_EQ(streamed, Dumped(Windows1252ToUtf8(text))) << int{edge} << " at " << at;
    }
  }
  for (const std::string_view valid : {"\u00E9t\u00E9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80 and \xF4\x8F\xBF\xBF", "plain text"}) {
    EXPECT_EQ(StreamedString(valid), Dumped(std::string(valid)));
  }
}

// The quick copy of an entry's detail takes exactly the texts that JSON
// writes as they are, whatever their length and wherever a byte that needs
// escaping or converting lies.
TEST(JsonWriter, CopiesPlainTextsAsTheyAreWritten) {
  for (std::size_t size = 0; size <= 40; ++size) {
    for (std::size_t at = 0; at <= size; ++at) {
      for (const unsigned char edge : {0x00, 0x1F, 0x20, 0x22, 0x5C, 0x7E, 0x7F, 0x80, 0xE9, 0xFF}) {
        std::string text(size, 'a');
        if (at < size) text[at] = static_cast<char>(edge);
        std::string written;
        AppendJsonWindows1252Characters(written, text);
        std::string copied(size + 16, '#');
        const bool plain = CopyPlainJsonText(copied.data(), text);
        EXPECT_EQ(plain, written == text) << size << " " << at << " " << int{edge};
        if (plain) {
          EXPECT_EQ(copied.substr(0, size), text);
          EXPECT_EQ(copied.substr(size), std::string(16, '#'));  // nothing written past it
        }
      }
    }
  }
}

TEST(JsonWriter, ConvertsWindows1252AsTheDocumentDoes) {
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; b += 17) {
      const std::string bytes{'x', static_cast<char>(a), static_cast<char>(b)};
      std::string streamed;
      AppendJsonWindows1252(streamed, bytes);
      ASSERT_EQ(streamed, Dumped(Windows1252ToUtf8(bytes))) << a << ' ' << b;
    }
  }
}

// The streamed line against the document's dump, for reads whose JSON
// takes every path: runs of entries whose line numbers gain a digit,
// entries without a line, hostile texts, refusals and failures.
TEST(JsonReport, StreamsTheDocumentsBytes) {
  std::string overLimit = "TANDOR;1.1\r\nTITL;rows \"past\" the\\limit\x01\x96\r\nELEM\r\n";
  for (int row = 0; row < 1200; ++row) overLimit += row % 500 == 7 ? "No\xFFkey\t\"word\";1\r\n" : "C;1s;;284.8\r\n";
  std::string runFirst = "TANDOR;1.1\r\nTITL;t\r\nELEM\r\n";
  for (int row = 0; row < 30; ++row) runFirst += "O;1s\r\n";
  const std::string inputs[] = {
      overLimit,
      runFirst,
      "TANDOR;1.1\r\nLABE;Name;Time;Tilt;Temp\r\nELEM\r\nSi;2p;\x80\x81;99.3;0.817;;28.086;4;-2\r\n"
      "INTE\r\n\x93quoted\x94;1,5;0;25;1e-05;2;3\r\nENER\r\na;;;;99.31\r\nFWHM\r\nb;;;;1e30\r\n",
      "TANDOR;1.0\r\nEXCI;Other;1253.6\r\nIMFP;JABL;Inorganic\r\nTRAN;File;t\x01.dat\r\nCROS;bogus\r\n",
      "TANDOR;1e99\r\n",
      "VLX;1.1\r\n",
      "",
  };
  for (const std::string& bytes : inputs) {
    const ReadResult result = ReadBytes(bytes);
    const Composition composition = ComputeComposition(result, {});
    for (const std::string path : {"memory.vlx", "bad\xC3(\xFF\x01\".vlx"}) {
      EXPECT_EQ(JsonLineDifference(FileJsonDump(FileJson(path, result)), FileJsonLine(path, result)), "");
      EXPECT_EQ(JsonLineDifference(FileJsonDump(FileJson(path, result, composition)), FileJsonLine(path, result, &composition)),
                "");
    }
  }
  for (const char* path : {"/no/such/file.vlx", "/dev/zero"}) {
    const ReadResult result = ReadExchangeFile(path, '.');
    EXPECT_EQ(JsonLineDifference(FileJsonDump(FileJson(path, result)), FileJsonLine(path, result)), "");
  }
}

// A read that kept no list has its entries told again by a second read
// where the object comes to them: the same line as from the kept list, and
// the document's bytes however the entries follow each other (one kind on
// consecutive lines with details of every length and escape, runs, the
// number gaining a digit, entries without a line between).
TEST(JsonReport, RetoldErrorsAsTheKeptList) {
  std::string words = "TANDOR;1.1\r\n";
  for (int line = 2; line <= 1'100; ++line) {
    const int n = line % 97;
    if (n == 5) {
      words += "XXXX;1\r\nXXXX;2\r\nXXXX\r\n";
    } else if (n == 50) {
      words += "TITL;t\r\n";
    } else {
      std::string word = "w" + std::string(static_cast<std::size_t>(n % 41), "ab\"\\\x01\x96\xE9" "c"[n % 8]);
      words += word + ";x\r\n";
    }
  }
  std::string rows = "TANDOR;1.1\r\nELEM\r\n";
  for (int row = 0; row < 120; ++row) rows += row % 40 == 39 ? "INTE\r\nFoo;1\r\nELEM\r\n" : "C;1s\r\n";
  const std::string inputs[] = {words, rows, "TANDOR;1.1\r\nFoo\r\n", "TANDOR;1.1\r\nTITL;t\r\nELEM\r\nC\r\nINTE\r\n1\r\nEND\r\n"};
  for (const std::string& bytes : inputs) {
    const ReadResult kept = ReadBytes(bytes);
    EXPECT_EQ(JsonLineDifference(FileJsonDump(FileJson("memory.vlx", kept)), FileJsonLine("memory.vlx", kept)), "");
    Diagnostics counted;
    MemorySource source(bytes);
    const ReadResult unkept = ReadExchange(source, '.', nullptr, &counted);
    ASSERT_TRUE(unkept.diagnostics.empty());
    const std::string retold = FileJsonLine("memory.vlx", unkept, counted.size(), [&](DiagnosticSink& again) {
      MemorySource second(bytes);
      ReadExchange(second, '.', nullptr, &again);
    });
    EXPECT_EQ(Difference(retold, FileJsonLine("memory.vlx", kept)), "");
  }

  // vlxreport's way: from a file, the list kept while small, else told
  // again; every budget writes what the kept list gives.
  ::testing_support::TempDir dir;
  std::vector<std::string> paths = {(dir.path() / "missing.vlx").string()};
  for (std::size_t i = 0; i < std::size(inputs); ++i) {
    paths.push_back((dir.path() / ("f" + std::to_string(i) + ".vlx")).string());
    ::testing_support::WriteBytes(paths.back(), inputs[i]);
  }
  paths.push_back((dir.path() / "refused.vlx").string());
  ::testing_support::WriteBytes(paths.back(), "VLX;1.1\r\nFoo\r\n");
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    const ReadResult read = ReadExchangeFile(path, '.');
    for (std::size_t budget : {std::size_t{0}, std::size_t{5'000}, kKeptErrorBytes}) {
      JsonFileRead written{};
      const std::string line =
          WrittenText([&](BufferedOutput& out) { written = WriteFileJsonOfFile(out, path, '.', budget); });
      EXPECT_EQ(Difference(line, FileJsonLine(path, read)), "") << budget;
      EXPECT_EQ(written.status, read.status);
      EXPECT_EQ(written.formatErrors, !read.diagnostics.empty());
    }
  }
}

TEST(JsonReport, StreamsTheExamplesWithEveryOption) {
  CompositionOptions withOptions;
  withOptions.instrument.angleDegrees = 54.7;
  withOptions.instrument.seahDenchForJabl = true;
  withOptions.instrument.fatExponent = -0.5;
  withOptions.instrument.workFunction = 4.5;
  for (const auto& entry : std::filesystem::directory_iterator(EXAMPLES_DIR)) {
    SCOPED_TRACE(entry.path().string());
    const std::string path = entry.path().string();
    for (const char separator : {'.', ','}) {
      const ReadResult result = ReadExchangeFile(path, separator);
      EXPECT_EQ(JsonLineDifference(FileJsonDump(FileJson(path, result)), FileJsonLine(path, result)), "");
      for (const CompositionOptions& options : {CompositionOptions{}, withOptions}) {
        const Composition composition = ComputeComposition(result, options);
        EXPECT_EQ(JsonLineDifference(FileJsonDump(FileJson(path, result, composition)), FileJsonLine(path, result, &composition)),
                  "");
      }
    }
  }
}

}  // namespace
}  // namespace orvellan
