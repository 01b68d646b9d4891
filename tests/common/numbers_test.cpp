#include "common/numbers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <utility>
#include <random>
#include <vector>

namespace orvellan {
namespace {

struct SingleCase {
  const char* text;
  float expected;
};

class TextToSingleTest : public ::testing::TestWithParam<SingleCase> {};

TEST_P(TextToSingleTest, ConvertsToNearestSingle) {
  const SingleCase& c = GetParam();
  const float value = TextToSingle(c.text);
  EXPECT_EQ(value, c.expected) << "text \"" << c.text << "\"";
  EXPECT_EQ(std::signbit(value), std::signbit(c.expected)) << c.text;
  // The format's 0 for no number is TextToSingleIfNumber's nothing.
  EXPECT_EQ(TextToSingleIfNumber(c.text).value_or(0.0f), value) << c.text;
}

TEST(IfNumber, TellsTheFormatsZeroFromAZero) {
  const std::pair<const char*, std::optional<float>> cases[] = {
      {"0", 0.0f},       {"-0,0", -0.0f}, {"1e-50", 0.0f},        {"1,5", 1.5f},        {"", std::nullopt},
      {"   ", std::nullopt}, {"n/a", std::nullopt}, {"1E39", std::nullopt}, {"1,2,3", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(TextToSingleIfNumber(text), expected) << text;
  const std::pair<const char*, std::optional<std::int16_t>> integers[] = {
      {"0.5", std::int16_t{0}}, {"-2", std::int16_t{-2}}, {"x", std::nullopt}, {"40000", std::nullopt}, {"", std::nullopt},
  };
  for (const auto& [text, expected] : integers) EXPECT_EQ(TextToIntegerIfNumber(text, '.'), expected) << text;
}

// A number past the single range is told from a text that is no number,
// under either mark, whatever its sign; an underflow is a number (its
// nearest single), so it is neither.
TEST(PastSingleRange, IsANumberTooLargeForASingleAndNothingElse) {
  const std::pair<const char*, bool> cases[] = {
      {"1e39", true},          {"-1E39", true},   {" 3.4028236E38 ", true}, {"1,5e40", true},
      {"1e99999999999999999999", true},           {"3.4028235E38", false},  {"1e-50", false},
      {"284.8", false},        {"n/a", false},    {"inf", false},           {"nan", false},
      {"", false},             {"1e39x", false},  {"1,2e39,3", false},      {"0x1p200", false},
  };
  for (const auto& [text, past] : cases) EXPECT_EQ(PastSingleRange(text), past) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextToSingleTest,
    ::testing::Values(
        // A comma reads as the decimal mark when no point is there, and the other way round.
        SingleCase{"1,5", 1.5f}, SingleCase{"1.5", 1.5f}, SingleCase{"-0,25", -0.25f},
        SingleCase{"1E3", 1000.0f}, SingleCase{"", 0.0f}, SingleCase{"   ", 0.0f},
        SingleCase{"abc", 0.0f}, SingleCase{"1,2,3", 0.0f}, SingleCase{"1.2,3", 0.0f},
        SingleCase{"  2.5  ", 2.5f}, SingleCase{"+2", 2.0f}, SingleCase{"1.", 1.0f},
        SingleCase{".5", 0.5f}, SingleCase{"1e-2", 0.01f}, SingleCase{"2E+2", 200.0f},
        SingleCase{"1.1", 1.1f}, SingleCase{"-0", -0.0f}, SingleCase{"284.8", 284.8f},
        // Not numbers: incomplete exponent, grouping, inner blanks, words, hex.
        SingleCase{"1e", 0.0f}, SingleCase{"1e+", 0.0f}, SingleCase{"1 000", 0.0f},
        SingleCase{"- 1", 0.0f}, SingleCase{"inf", 0.0f}, SingleCase{"nan", 0.0f},
        SingleCase{"0x10", 0.0f}, SingleCase{".", 0.0f}, SingleCase{"-", 0.0f},
        SingleCase{"1.5.", 0.0f}, SingleCase{"\xA0" "1", 0.0f}, SingleCase{"1-", 0.0f},
        // Range: overflow gives 0, underflow keeps the nearest single.
        SingleCase{"1E39", 0.0f}, SingleCase{"-1E39", 0.0f},
        SingleCase{"3.4028235E38", FLT_MAX}, SingleCase{"3.40282356E38", FLT_MAX},
        SingleCase{"3.4028236E38", 0.0f}, SingleCase{"1e-50", 0.0f},
        SingleCase{"-1e-50", -0.0f}, SingleCase{"7.1e-46", std::numeric_limits<float>::denorm_min()},
        SingleCase{"1e99999999999999999999", 0.0f},
        // Rounded straight from the decimal text (a double in between would
        // land on the tie and round down to 1), and ties go to even.
        SingleCase{"1.0000000596046447753906251", 1.00000012f},
        SingleCase{"16777217", 16777216.0f}, SingleCase{"16777219", 16777220.0f},
        // Grouping is no number, with either mark.
        SingleCase{"1.234,5", 0.0f}, SingleCase{"1,234.5", 0.0f}, SingleCase{"1,5E2", 150.0f}));

// Every decimal text converts to the single that a correctly rounding
// parser gives for it, whichever internal path it takes.
TEST(TextToSingle, RoundsEveryDecimalTextCorrectly) {
  std::mt19937 random(1486);
  auto digits = [&](int most) {
    std::string text;
    const int n = std::uniform_int_distribution<int>(0, most)(random);
    for (int i = 0; i < n; ++i) text += static_cast<char>('0' + random() % 10);
    return text;
  };
  for (int i = 0; i < 200000; ++i) {
    std::string text = (random() % 4 == 0 ? "-" : "") + digits(9) + "." + digits(9);
    if (random() % 3 == 0) text += "e" + std::string(random() % 2 ? "-" : "") + std::to_string(random() % 45);
    if (text.find_first_of("0123456789") == std::string::npos) continue;  // "." alone is no number
    float reference = 0;
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), reference);
    if (parsed.ec != std::errc()) continue;  // out of range: covered by the table
    ASSERT_EQ(TextToSingle(text), reference) << text;
    std::string comma = text;
    std::replace(comma.begin(), comma.end(), '.', ',');
    ASSERT_EQ(TextToSingle(comma), reference) << comma;
  }
}

// What QuickSinglePrefix should do, said the plain way: the longest
// [-]digits[mark digits] at the front, read exactly (from_chars), where its
// digits make an integer up to 2^24 with at most 10 decimals; else 0.
std::size_t ExpectedQuickPrefix(const std::string& text, float& value) {
  const auto digitsEnd = [&](std::size_t from) { return std::min(text.find_first_not_of("0123456789", from), text.size()); };
  const std::string sign = text.starts_with('-') ? "-" : "";
  std::size_t end = digitsEnd(sign.size());
  const std::string integer = text.substr(sign.size(), end - sign.size());
  std::string fraction;
  if (end < text.size() && (text[end] == '.' || text[end] == ',')) {
    const std::size_t fractionStart = end + 1;
    end = digitsEnd(fractionStart);
    fraction = text.substr(fractionStart, end - fractionStart);
  }
  const std::string digits = integer + fraction;
  const std::string significant = digits.substr(std::min(digits.find_first_not_of('0'), digits.size()));
  if (digits.empty() || digits.size() > 19 || fraction.size() > 10 || significant.size() > 8 ||
      (!significant.empty() && std::stoul(significant) > (1u << 24))) {
    return 0;
  }
  const std::string plain = sign + (integer.empty() ? "0" : integer) + "." + fraction + "0";
  std::from_chars(plain.data(), plain.data() + plain.size(), value);
  return end;
}

TEST(QuickSinglePrefix, ReadsTheNumberAtTheFrontAsFromCharsDoes) {
  std::vector<std::string> texts = {
      "1013.71;2", "-0,5\t", "5.", ".5;", "-.5", "-0", "0", "-;", ".;", "-", "", " 1", "+1", "1.5.3", "1,5,3",
      "1e5", "16777216", "16777217", "16777216.0", "1677721.7", "0.0000000001", "0.00000000001",
      "0000000000000000001", "00000000000000000001", "99999999999999999999", "12345678901234567890123;1"};
  std::mt19937 random(2402);
  const std::string alphabet = "0123456789.,-e; \t";
  for (int i = 0; i < 200000; ++i) {
    std::string text;
    const std::size_t length = random() % 16;
    for (std::size_t k = 0; k < length; ++k) {
      // Mostly digits, so that many texts start with a number.
      text += random() % 3 != 0 ? static_cast<char>('0' + random() % 10) : alphabet[random() % alphabet.size()];
    }
    texts.push_back(text);
  }
  int read = 0;
  for (const std::string& text : texts) {
    float expected = 0;
    const std::size_t expectedLength = ExpectedQuickPrefix(text, expected);
    float value = 0;
    const std::size_t length = QuickSinglePrefix(text, value);
    ASSERT_EQ(length, expectedLength) << text;
    if (length == 0) continue;
    ++read;
    ASSERT_EQ(value, expected) << text;
    ASSERT_EQ(std::signbit(value), std::signbit(expected)) << text;
  }
  EXPECT_GT(read, 50000);  // the random texts reach the quick way often
}

TEST(TextToSingle, WorksOnACopyOfTheText) {
  const std::string field = "1486,6";
  EXPECT_EQ(TextToSingle(field), 1486.6f);
  EXPECT_EQ(field, "1486,6");
}

struct IntegerCase {
  const char* text;
  char separator;
  std::int16_t expected;
};

class TextToIntegerTest : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(TextToIntegerTest, RoundsHalfToEvenWithinSixteenBits) {
  const IntegerCase& c = GetParam();
  EXPECT_EQ(TextToInteger(c.text, c.separator), c.expected) << "text \"" << c.text << "\" under '"
                                                              << c.separator << "'";
  EXPECT_EQ(TextToIntegerIfNumber(c.text, c.separator).value_or(std::int16_t{0}), c.expected) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextToIntegerTest,
    ::testing::Values(IntegerCase{"7", '.', 7}, IntegerCase{"-2", '.', -2}, IntegerCase{"2.5", '.', 2},
                      IntegerCase{"3.5", '.', 4}, IntegerCase{"-2.5", '.', -2}, IntegerCase{"0.5", '.', 0},
                      IntegerCase{"1.6", '.', 2}, IntegerCase{"40000", '.', 0}, IntegerCase{"", '.', 0},
                      IntegerCase{"  ", '.', 0}, IntegerCase{"x", '.', 0}, IntegerCase{" 12 ", '.', 12},
                      IntegerCase{"1e2", '.', 100}, IntegerCase{"32767", '.', 32767},
                      IntegerCase{"-32768", '.', -32768}, IntegerCase{"32767.5", '.', 0},
                      IntegerCase{"-32768.5", '.', -32768}, IntegerCase{"1e999", '.', 0},
                      // No comma is replaced here, whatever the separator.
                      IntegerCase{"2,5", '.', 0}, IntegerCase{"2,5", ',', 2}, IntegerCase{"3,5", ',', 4},
                      IntegerCase{"3.5", ',', 4}, IntegerCase{"1.000,5", ',', 0}));

struct LeadingCase {
  const char* text;
  float expected;
};

TEST(LeadingSingle, ReadsTheNumberATextBeginsWith) {
  const LeadingCase cases[] = {
      {"1.0", 1.0f},   {"1.1", 1.1f},   {"1,1", 1.0f},     {" 1 . 1 0", 1.1f}, {"", 0.0f},
      {"abc", 0.0f},   {"-1", -1.0f},   {"+1.05", 1.05f},  {"1e", 1.0f},       {"1e+", 1.0f},
      {"1e2", 100.0f}, {"1 e 2", 100},  {"1.1x", 1.1f},    {".5", 0.5f},       {"1.", 1.0f},
      {".", 0.0f},     {"-", 0.0f},     {"1.10abc", 1.1f}, {"1.2.3", 1.2f},    {"0.011E2", 1.1f},
      // Within a hair of the half-way point between two singles: rounding
      // through a double first would go the other way.
      {"0.999999970197677612304687", std::nextafter(1.0f, 0.0f)},
      {"1.100000083446502685546874999999", 1.1f},
      {"1.000000059604644775390625000001", std::nextafter(1.0f, 2.0f)},
  };
  for (const LeadingCase& c : cases) EXPECT_EQ(LeadingSingle(c.text), c.expected) << c.text;
  EXPECT_EQ(LeadingSingle("1e39"), std::numeric_limits<float>::infinity());
  EXPECT_EQ(LeadingSingle("-1e999"), -std::numeric_limits<float>::infinity());
}

// glibc's strtof rounds correctly from the whole decimal text; it is the
// reference for texts at, just above and just below the half-way points.
TEST(LeadingSingle, RoundsOnceAsStrtofDoesAtHalfWayPoints) {
  std::mt19937 random(16);
  std::uniform_real_distribution<float> versions(0.5f, 2.0f);
  for (int i = 0; i < 20000; ++i) {
    const float low = versions(random);
    const double halfway = (static_cast<double>(low) + std::nextafter(low, 4.0f)) / 2;  // exact in a double
    char exact[80];
    std::snprintf(exact, sizeof exact, "%.60f", halfway);
    std::string text(exact);
    text.erase(text.find_last_not_of('0') + 1);  // a dyadic fraction: ends in 5
    std::string below = text;
    below.back() = '4';
    below += "999999";
    for (const std::string& t : {text, text + "000001", below}) {
      ASSERT_EQ(LeadingSingle(t), std::strtof(t.c_str(), nullptr)) << t;
    }
  }
}

TEST(DecimalSeparator, IsPointOnlyWhenTheLocalesTextHoldsAPoint) {
  EXPECT_EQ(DecimalSeparatorOf("1.1"), '.');
  EXPECT_EQ(DecimalSeparatorOf("1,1"), ',');
  EXPECT_EQ(DecimalSeparatorOf("1\xD9\xAB" "1"), ',');  // Arabic decimal mark
  EXPECT_EQ(SeparatorWord('.'), "Point");
  EXPECT_EQ(SeparatorWord(','), "Comma");
}

}  // namespace
}  // namespace orvellan
