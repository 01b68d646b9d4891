#include "common/numbers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <limits>
#include <locale>
#include <optional>
#include <sstream>

#include "common/text.h"

namespace orvellan {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A number taken apart: sign, digits in front of and behind the decimal
// mark, and the exponent as written ("" when there is none).
struct DecimalParts {
  bool negative = false;
  bool plainForm = true;  // '+'-free with '.' as the mark: from_chars reads the text as it is
  std::string_view text;  // the characters read
  std::string_view integerDigits;
  std::string_view fractionDigits;
  std::string_view exponent;  // optional sign and digits
};

// Reads [sign] digits [mark digits] [e [sign] digits] from the front of
// text, with digits on at least one side of the mark. Returns the parts and
// how many characters they took, or nothing when the text does not start so.
// An incomplete exponent is left unread.
std::optional<std::pair<DecimalParts, std::size_t>> ReadDecimal(std::string_view text, char mark,
                                                                char otherMark) {
  DecimalParts parts;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    parts.negative = text[i] == '-';
    parts.plainForm = text[i] == '-';
    ++i;
  }
  const std::size_t integerStart = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  parts.integerDigits = text.substr(integerStart, i - integerStart);
  if (i < text.size() && (text[i] == mark || (otherMark != 0 && text[i] == otherMark))) {
    if (text[i] != '.') parts.plainForm = false;
    const std::size_t fractionStart = ++i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    parts.fractionDigits = text.substr(fractionStart, i - fractionStart);
  }
  if (parts.integerDigits.empty() && parts.fractionDigits.empty()) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    const std::size_t exponentStart = j;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    const std::size_t digitsStart = j;
    while (j < text.size() && IsDigit(text[j])) ++j;
    if (j > digitsStart) {
      parts.exponent = text.substr(exponentStart, j - exponentStart);
      i = j;
    }
  }
  parts.text = text.substr(0, i);
  return std::make_pair(parts, i);
}

// True when the value lies at or above 1 in magnitude: decides whether a
// conversion out of range overflowed or underflowed.
bool MagnitudeAtLeastOne(const DecimalParts& parts) {
  long long position;  // decimal position of the first significant digit
  const auto intStart = parts.integerDigits.find_first_not_of('0');
  if (intStart != std::string_view::npos) {
    position = static_cast<long long>(parts.integerDigits.size() - intStart);
  } else {
    const auto fracStart = parts.fractionDigits.find_first_not_of('0');
    if (fracStart == std::string_view::npos) return false;  // zero
    position = -static_cast<long long>(fracStart);
  }
  long long exponent = 0;
  bool negativeExponent = false;
  for (char c : parts.exponent) {
    if (c == '-') negativeExponent = true;
    if (IsDigit(c)) exponent = std::min(exponent * 10 + (c - '0'), 1'000'000'000'000LL);
  }
  return position + (negativeExponent ? -exponent : exponent) > 0;
}

template <typename T>
struct ExactRange;
// Integers up to 2^24 and powers of ten up to 10^10 are exact singles.
template <>
struct ExactRange<float> {
  static constexpr std::uint64_t kMantissa = std::uint64_t{1} << 24;
  static constexpr int kPower = 10;
};
template <>
struct ExactRange<double> {
  static constexpr std::uint64_t kMantissa = std::uint64_t{1} << 53;
  static constexpr int kPower = 22;
};

template <typename T>
constexpr auto kPowersOfTen = [] {
  std::array<T, ExactRange<T>::kPower + 1> powers{};
  T power = 1;
  for (auto& p : powers) {
    p = power;
    power *= 10;
  }
  return powers;
}();

// The quick way for the usual short numbers: an exact integer divided or
// multiplied by an exact power of ten is one correctly rounded operation.
template <typename T>
std::optional<T> ExactQuotient(const DecimalParts& parts) {
  if (parts.exponent.size() > 3) return std::nullopt;
  std::uint64_t mantissa = 0;
  int significant = 0;
  int scale = 0;
  auto take = [&](char c) {
    if (significant == 0 && c == '0') return;
    ++significant;
    mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
  };
  for (char c : parts.integerDigits) take(c);
  for (char c : parts.fractionDigits) {
    take(c);
    --scale;
  }
  if (significant > 19 || mantissa > ExactRange<T>::kMantissa) return std::nullopt;
  int exponent = 0;
  for (char c : parts.exponent) {
    if (IsDigit(c)) exponent = exponent * 10 + (c - '0');
  }
  scale += !parts.exponent.empty() && parts.exponent[0] == '-' ? -exponent : exponent;
  if (mantissa != 0 && (scale < -ExactRange<T>::kPower || scale > ExactRange<T>::kPower)) return std::nullopt;
  T value = static_cast<T>(mantissa);
  if (mantissa != 0) {
    value = scale < 0 ? value / kPowersOfTen<T>[static_cast<std::size_t>(-scale)]
                      : value * kPowersOfTen<T>[static_cast<std::size_t>(scale)];
  }
  return parts.negative ? -value : value;
}

// Nearest T to the exact decimal value (ties to even); out of range gives
// an infinity for an overflow and a zero for an underflow, both signed.
template <typename T>
T ToNearest(const DecimalParts& parts) {
  if (const std::optional<T> quick = ExactQuotient<T>(parts)) return *quick;
  // Most numbers need no rewriting; the others become [-]digits.digits[e...].
  std::string canonical;
  std::string_view text = parts.text;
  if (!parts.plainForm) {
    canonical.reserve(parts.integerDigits.size() + parts.fractionDigits.size() + parts.exponent.size() + 4);
    if (parts.negative) canonical += '-';
    canonical += parts.integerDigits.empty() ? std::string_view("0") : parts.integerDigits;
    canonical += '.';
    canonical += parts.fractionDigits.empty() ? std::string_view("0") : parts.fractionDigits;
    if (!parts.exponent.empty()) {
      canonical += 'e';
      canonical += parts.exponent;
    }
    text = canonical;
  }
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  (void)end;
  if (ec == std::errc::result_out_of_range) {
    value = MagnitudeAtLeastOne(parts) ? std::numeric_limits<T>::infinity() : T{0};
    return parts.negative ? -value : value;
  }
  return value;
}

// The whole trimmed text as one number under the separator: the decimal
// mark is the separator, and under "," a text without "," may use ".".
std::optional<DecimalParts> StrictDecimal(std::string_view text, DecimalSeparator separator) {
  const char otherMark = (separator == ',' && text.find(',') == std::string_view::npos) ? '.' : 0;
  auto read = ReadDecimal(text, separator, otherMark);
  if (!read || read->second != text.size()) return std::nullopt;
  return read->first;
}

// True where the whole text reads the quick way.
bool QuickSingle(std::string_view text, float& value) {
  return !text.empty() && QuickSinglePrefix(text, value) == text.size();
}

// Kept out of line so that the quick path stays small.
[[gnu::noinline]] float GeneralTextToSingle(std::string_view trimmed, bool& number) {
  // Under "." a text without "." reads its commas as points; under "," a
  // text without "," may use a point. Either way a number has one mark, and
  // both rules accept exactly the texts that are numbers with "." or ","
  // as that mark.
  number = false;
  const auto read = ReadDecimal(trimmed, '.', ',');
  if (!read || read->second != trimmed.size()) return 0.0f;
  const float value = ToNearest<float>(read->first);
  if (!std::isfinite(value)) return 0.0f;
  number = true;
  return value;
}

}  // namespace

float TextToSingle(std::string_view text, bool& number) {
  const std::string_view trimmed = TrimBlanks(text);
  if (trimmed.empty()) {
    number = false;
    return 0.0f;
  }
  if (float quick; QuickSingle(trimmed, quick)) {
    number = true;
    return quick;
  }
  return GeneralTextToSingle(trimmed, number);
}

bool PastSingleRange(std::string_view text) {
  const std::string_view trimmed = TrimBlanks(text);
  const auto read = ReadDecimal(trimmed, '.', ',');
  return read && read->second == trimmed.size() && std::isinf(ToNearest<float>(read->first));
}

float TextToSingle(std::string_view text) {
  bool number;
  return TextToSingle(text, number);
}

std::optional<std::int16_t> TextToIntegerIfNumber(std::string_view text, DecimalSeparator separator) {
  const std::string_view trimmed = TrimBlanks(text);
  if (trimmed.empty()) return std::nullopt;
  const auto parts = StrictDecimal(trimmed, separator);
  if (!parts) return std::nullopt;
  const double value = ToNearest<double>(*parts);
  if (!std::isfinite(value)) return std::nullopt;
  const double rounded = std::nearbyint(value);  // default mode: half to even
  if (rounded < -32768.0 || rounded > 32767.0) return std::nullopt;
  return static_cast<std::int16_t>(rounded);
}

std::int16_t TextToInteger(std::string_view text, DecimalSeparator separator) {
  return TextToIntegerIfNumber(text, separator).value_or(std::int16_t{0});
}

float LeadingSingle(std::string_view text) {
  std::string compact;
  compact.reserve(text.size());
  std::copy_if(text.begin(), text.end(), std::back_inserter(compact), [](char c) { return c != ' '; });
  const auto read = ReadDecimal(compact, '.', 0);
  if (!read) return 0.0f;
  return ToNearest<float>(read->first);
}

double ShortestDecimalValue(float value) {
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, value);
  double shortest = 0.0;
  std::from_chars(text, written.ptr, shortest);
  return shortest;
}

DecimalSeparator DecimalSeparatorOf(std::string_view textOfOnePointOne) {
  return textOfOnePointOne.find('.') != std::string_view::npos ? '.' : ',';
}

std::string UserLocaleTextOfOnePointOne() {
  try {
    std::ostringstream out;
    out.imbue(std::locale(""));
    out << 1.1;
    return out.str();
  } catch (const std::exception&) {
    return "1.1";  // the user's locale is not installed: the C locale's form
  }
}

DecimalSeparator DetectDecimalSeparator() {
  return DecimalSeparatorOf(UserLocaleTextOfOnePointOne());
}

std::string_view SeparatorWord(DecimalSeparator separator) {
  return separator == '.' ? "Point" : "Comma";
}

}  // namespace orvellan
