#include "common/number_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <vector>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <string_view>

namespace orvellan {
namespace {

namespace style = number_style;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kSubnormal = 4.9406564584124654e-324;

struct Case {
  const char* name;
  const NumberStyle& numberStyle;
  double value;
  char separator;
  const char* expected;
};

// Every named style over the values that broke hand-made formatters: zero
// of both signs, a subnormal, huge values past any fixed buffer, infinities
// and NaN, beside the ordinary ones each style is for.
const Case kCases[] = {
    {"percent", style::kPercent, 33.333333, '.', "33.33"},
    {"percent", style::kPercent, 33.335, ',', "33,34"},
    {"percent", style::kPercent, -0.001, '.', "0.00"},
    {"percent", style::kPercent, -0.0, '.', "0.00"},
    {"percent", style::kPercent, kSubnormal, '.', "0.00"},
    {"percent", style::kPercent, 3e76, '.', "3.00e+76"},
    {"percent", style::kPercent, -1e300, ',', "-1,00e+300"},
    {"percent", style::kPercent, 999999999999999.0, '.', "999999999999999.00"},
    {"percent", style::kPercent, 1e15, '.', "1.00e+15"},
    {"percent", style::kPercent, kInf, '.', "\u221E"},
    {"percent", style::kPercent, -kInf, '.', "-\u221E"},
    {"percent", style::kPercent, kNaN, '.', "NaN"},
    {"factor", style::kFactor, 0.83714, '.', "0.8371"},
    {"factor", style::kFactor, 1e161, '.', "1.0000e+161"},
    {"factor", style::kFactor, 1.6e-160, ',', "1,6000e-160"},
    {"factor", style::kFactor, 0.00005, '.', "0.0001"},
    {"factor", style::kFactor, 0.0, '.', "0.0000"},
    {"two decimals", style::kTwoDecimals, 1201.8, '.', "1201.80"},
    {"four decimals", style::kFourDecimals, 2.0 / 3.0, ',', "0,6667"},
    {"formula amount", style::kFormulaAmount, 1.9555, '.', "1.96"},
    {"formula amount", style::kFormulaAmount, 3.0000002003608115e76, '.', "3.00e+76"},
    {"ratio", style::kRatio, 1.9555, '.', "1.96"},
    {"ratio", style::kRatio, 0.28571, '.', "0.286"},
    {"ratio", style::kRatio, 0.0012345, ',', "0,00123"},
    {"ratio", style::kRatio, 12.5, '.', "12.50"},
    {"ratio", style::kRatio, 0.0, '.', "0.00"},
    {"ratio", style::kRatio, 3e76, '.', "3.00e+76"},
    {"ratio", style::kRatio, 1.5e-20, '.', "1.50e-20"},
    {"ratio", style::kRatio, kSubnormal, '.', "4.94e-324"},
    {"ratio", style::kRatio, kInf, '.', "\u221E"},
    {"file value", style::kFileValue, static_cast<double>(284.8f), ',', "284,8"},
    {"file value", style::kFileValue, 1e300, '.', "1e+300"},
    {"file value", style::kFileValue, -0.0, '.', "0"},
    {"words", style::kWords, -0.5, '.', "\u22120.5"},
    {"words", style::kWords, 1486.6, ',', "1486.6"},
    {"words", style::kWords, -1e39, '.', "\u22121e+39"},
    {"words", style::kWords, -kInf, '.', "\u2212\u221E"},
    {"editable", style::kEditable, 54.7, ',', "54,7"},
    {"editable", style::kEditable, -0.1, '.', "-0.1"},
    {"editable", style::kEditable, 1e20, '.', "1e+20"},
    {"plot value", style::kPlotValue, 1234567.0, '.', "1.23457e+06"},
    {"plot value", style::kPlotValue, 0.5, ',', "0,5"},
    {"csv", style::kCsv, 54.0, ',', "54.0"},
    {"csv", style::kCsv, 33.333333333, '.', "33.3333"},
    {"csv", style::kCsv, -0.00004, '.', "-4e-05"},
    {"csv", style::kCsv, 0.00005, '.', "1e-04"},
    {"csv", style::kCsv, -0.0, '.', "0.0"},
    {"csv", style::kCsv, 1e305, '.', "1e+305"},
    {"csv", style::kCsv, 3e76, '.', "3e+76"},
    {"csv", style::kCsv, kInf, '.', "inf"},
    {"csv", style::kCsv, -kInf, '.', "-inf"},
    {"csv", style::kCsv, kNaN, '.', "nan"},
    {"csv exact", style::kCsvExact, 54.0, '.', "54"},
    {"csv exact", style::kCsvExact, 1.0 / 3.0, '.', "0.3333333333333333"},
    {"json", style::kJson, 4.0, '.', "4.0"},
    {"json", style::kJson, -0.0, '.', "-0.0"},
    {"json", style::kJson, 0.0001, '.', "0.0001"},
    {"json", style::kJson, 0.00001, '.', "1e-05"},
    {"json", style::kJson, 123.456, ',', "123.456"},
    {"json", style::kJson, 1e14, '.', "100000000000000.0"},
    {"json", style::kJson, 1e15, '.', "1e+15"},
    {"json", style::kJson, 1.5e15, '.', "1.5e+15"},
    {"json", style::kJson, 1.5e300, '.', "1.5e+300"},
    {"json", style::kJson, kSubnormal, '.', "5e-324"},
    {"json", style::kJson, 7.967344e-38, '.', "7.967344e-38"},
    {"json", style::kJson, kNaN, '.', "null"},
    {"json rounded", style::kJsonRounded, 33.333333, '.', "33.3333"},
    {"json rounded", style::kJsonRounded, 1e305, '.', "1e+305"},
    {"json rounded", style::kJsonRounded, 4.9714e-85, '.', "4.9714e-85"},
    {"json rounded", style::kJsonRounded, 0.00004999, '.', "4.999e-05"},
};

TEST(NumberText, EveryStyleGivesItsTextForEveryKindOfDouble) {
  for (const Case& c : kCases) {
    EXPECT_EQ(NumberText(c.value, c.numberStyle, c.separator), c.expected) << c.name << " of " << c.value;
  }
}

// Well-formed UTF-8 of printable characters: nothing unwritten or cut.
bool ValidText(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    std::size_t length = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xE ? 3 : 0;
    if (length == 0 || i + length > text.size() || (length == 1 && (byte < 0x20 || byte == 0x7F))) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return !text.empty();
}

TEST(NumberText, IsTotalOverEveryDouble) {
  const NumberStyle* styles[] = {&style::kPercent,  &style::kRatio,     &style::kFormulaAmount, &style::kFactor,
                                 &style::kTwoDecimals, &style::kFourDecimals, &style::kFileValue, &style::kWords,
                                 &style::kEditable, &style::kPlotValue, &style::kCsv,           &style::kCsvExact,
                                 &style::kJson,     &style::kJsonRounded};
  std::mt19937_64 random(20261217);
  std::vector<double> values = {0.0, -0.0, kSubnormal, -kSubnormal, std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::lowest(), std::numeric_limits<double>::min(), kInf,
                                -kInf, kNaN, 1e15, -1e15, 999999999999999.9, 1e-5, 0.5e-4};
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t bits = random();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    values.push_back(value);
  }
  for (const NumberStyle* numberStyle : styles) {
    for (double value : values) {
      const std::string text = NumberText(value, *numberStyle, ',');
      ASSERT_TRUE(ValidText(text)) << value;
      ASSERT_LE(text.size(), 40u) << value << ": " << text;
      if (!std::isfinite(value)) continue;
      // What reads as a number has the value's magnitude (below 1 a fixed style may round to 0).
      std::string point = text;
      std::replace(point.begin(), point.end(), ',', '.');
      if (point.starts_with("\u2212")) point.replace(0, 3, "-");
      double read = 0.0;
      const auto [end, error] = std::from_chars(point.data(), point.data() + point.size(), read);
      // Rounded to its style's digits, the largest double may read past the range.
      ASSERT_TRUE(error == std::errc() || error == std::errc::result_out_of_range) << text;
      ASSERT_EQ(end, point.data() + point.size()) << text;
      if (error != std::errc()) continue;
      if (std::abs(value) >= 1.0 && std::abs(value) < 1e300) {
        ASSERT_LT(std::abs(read / value - 1.0), 0.9) << value << ": " << text;
      }
    }
  }
}

TEST(NumberText, ExactStylesReadBackToTheSameDouble) {
  std::mt19937_64 random(17);
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t bits = random();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value)) continue;
    for (const NumberStyle* numberStyle : {&style::kJson, &style::kCsvExact, &style::kEditable}) {
      const std::string text = NumberText(value, *numberStyle);
      double read = 0.0;
      std::from_chars(text.data(), text.data() + text.size(), read);
      ASSERT_EQ(read, value) << text;
    }
  }
}

TEST(NumberText, BandEndsTakeTheirValuesDecimals) {
  const NumberStyle ends = FixedLike(style::kRatio, 0.2857);
  EXPECT_EQ(NumberText(0.31, ends), "0.310");
  EXPECT_EQ(NumberText(0.3, FixedLike(style::kRatio, 2.5e-20)), "3.00e-01");
  EXPECT_EQ(RoundedToDecimals(1e300, 4), 1e300);
  EXPECT_EQ(RoundedToDecimals(0.123456, 4), 0.1235);
}

}  // namespace
}  // namespace orvellan
