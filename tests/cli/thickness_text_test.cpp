#include "thickness_text.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

#include "byte_sources.h"
#include "reader/exchange_reader.h"
#include "written_text.h"

namespace orvellan {
namespace {

using Json = nlohmann::json;

ReadResult ReadBytes(std::string_view bytes) {
  MemorySource source(bytes);
  return ReadExchange(source, '.');
}

// A thick layer seen through a long L: R in the thousands, d in the
// hundreds of nm, and one experiment past 60°.
constexpr std::string_view kThick =
    "TANDOR;1.1\nLABE;Name;Tilt\nELEM\nSi;2p;bulk;99.3;1\nSi;2p;SiO2;103.3;1\nINTE\n"
    "big0;0;2;53688.91\nbig30;30;1;2500\nbig45;45;1;4000\nbig75;75;1;3000\nEND\n";

ThicknessRequest Request(bool includeGrazing = false) {
  return {.overlayer = {.number = 1}, .substrate = {.number = 0}, .attenuationLength = 50.0, .bulkRatio = 0.9,
          .tiltIs = TiltIs::Emission, .includeGrazing = includeGrazing};
}

TEST(ThicknessText, ColumnsAreAsWideAsTheirTextAndNeverTouch) {
  const ReadResult result = ReadBytes(kThick);
  const std::string text = ThicknessText(result, ComputeThickness(result, Request()), Request(), '.');
  // d = 50 nm · cos θ · ln(1 + R/0.9); the mean of the first three.
  const std::string table =
      "\n"
      "Experiment  Tilt  \u03B8 (\u00B0)           R  d (nm)  In the mean\n"
      "big0           0   0.00  26844.4550  515.16  yes\n"
      "big30         30  30.00   2500.0000  343.37  yes\n"
      "big45         45  45.00   4000.0000  296.97  yes\n"
      "big75         75  75.00   3000.0000  104.98  left out: \u03B8 past 60\u00B0, where elastic scattering makes the "
      "attenuation depend on the angle\n"
      "\n"
      "Mean of d over 3 experiments with \u03B8 \u2264 60\u00B0 (1 past 60\u00B0 left out): d = 385.167 nm, standard "
      "deviation 114.943 nm, standard deviation of the mean 66.362 nm, largest deviation from the mean 129.993 nm "
      "(experiment 1, big0)\n";
  ASSERT_GE(text.size(), table.size());
  EXPECT_EQ(text.substr(text.size() - table.size()), table) << text;

  // A row that is not calculable says why after its Tilt, in the same columns.
  std::string refused(kThick);
  refused.replace(refused.find("big30;30;1;2500"), 15, "big30;30;1;0");
  const ReadResult other = ReadBytes(refused);
  const std::string text2 = ThicknessText(other, ComputeThickness(other, Request()), Request(), '.');
  EXPECT_NE(text2.find("\nbig30         30  NOT CALCULABLE: row 2 (Si 2p (SiO2)): the intensity 0 is not positive\n"),
            std::string::npos)
      << text2;
}

TEST(ThicknessText, JsonNamesTheEstimateAndTheLimit) {
  const ReadResult result = ReadBytes(kThick);
  for (bool includeGrazing : {false, true}) {
    SCOPED_TRACE(includeGrazing ? "past 60 included" : "past 60 left out");
    const Json json = Json::parse(testing_support::WrittenText([&](BufferedOutput& out) {
      WriteThicknessJson(out, "thick.vlx", result, ComputeThickness(result, Request(includeGrazing)),
                         Request(includeGrazing));
    }))["thickness"];
    EXPECT_EQ(json["inputs"]["include_grazing"], includeGrazing);
    const Json& estimate = json["estimate"];
    EXPECT_EQ(estimate["method"], "mean");
    EXPECT_EQ(estimate["experiments"], includeGrazing ? 4 : 3);
    EXPECT_NEAR(estimate["thickness"].get<double>(), includeGrazing ? 315.1197 : 385.1671, 1e-4);
    EXPECT_EQ(estimate["largest_deviation_experiment"], includeGrazing ? 4 : 1);
    if (includeGrazing) {
      EXPECT_TRUE(estimate["angle_limit"].is_null());
    } else {
      EXPECT_EQ(estimate["angle_limit"], 60.0);
    }
    EXPECT_EQ(json["experiments"][3]["grazing"], true);
    EXPECT_EQ(json["experiments"][3]["in_mean"], includeGrazing);
    EXPECT_NEAR(json["experiments"][3]["thickness"].get<double>(), 104.9774, 1e-4);
    EXPECT_TRUE(json["no_estimate"].is_null());
  }
  // Rows of two lines: the file is refused, with its key.
  const ReadResult twoLines = ReadBytes(
      "TANDOR;1.1\nLABE;Tilt\nELEM\nSi;2p;bulk;99.3;1\nO;1s;SiO2;532.9;2.9\nINTE\n0;1000;500\nEND\n");
  const Json json = Json::parse(testing_support::WrittenText([&](BufferedOutput& out) {
    WriteThicknessJson(out, "two.vlx", twoLines, ComputeThickness(twoLines, Request()), Request());
  }))["thickness"];
  EXPECT_EQ(json["not_calculable"][0]["kind"], "thickness_lines_differ");
  EXPECT_TRUE(json["estimate"].is_null());
}

}  // namespace
}  // namespace orvellan
