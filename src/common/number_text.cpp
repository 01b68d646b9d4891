#include "common/number_text.h"

#include <algorithm>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <string_view>

namespace orvellan {

namespace {

// Past this a fixed form would print digits no double holds; an exponent
// form says the same in a few characters.
constexpr double kLargestFixed = 1e15;
// The most decimals any style writes; with kLargestFixed it bounds every
// text below kBufferSize.
constexpr int kMostDecimals = 20;
constexpr int kMostSignificant = 17;
constexpr std::size_t kBufferSize = 64;
// Fewer leading zeros than this in a Significant style's fixed form.
constexpr int kMostSignificantDecimals = 12;

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10,
                                   1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20};

int Clamp(int value, int low, int high) { return std::min(std::max(value, low), high); }

// The text of to_chars, which cannot fail here: every form is bounded above.
struct Digits {
  char text[kBufferSize];
  std::size_t size = 0;
  std::string_view View() const { return {text, size}; }
};

template <typename... Format>
Digits ToChars(double value, Format... format) {
  Digits d;
  const auto written = std::to_chars(d.text, d.text + sizeof d.text, value, format...);
  d.size = written.ec == std::errc() ? static_cast<std::size_t>(written.ptr - d.text) : 0;
  return d;
}

Digits ToCharsSingle(float value) {
  Digits d;
  const auto written = std::to_chars(d.text, d.text + sizeof d.text, value);
  d.size = written.ec == std::errc() ? static_cast<std::size_t>(written.ptr - d.text) : 0;
  return d;
}

bool AllZeros(std::string_view text) { return text.find_first_not_of("-0.") == std::string_view::npos; }

// The JSON layout of a nonzero finite value's shortest digits: the decimal
// point inside or after the digits while the exponent lies between −4 and
// 15, else one digit, the rest after a point and an exponent of two digits
// at least ("1e-05", "1.5e+16").
void AppendJsonLayout(std::string& out, double value) {
  if (std::signbit(value)) out += '-';
  const Digits scientific = ToChars(std::abs(value), std::chars_format::scientific);
  const std::string_view text = scientific.View();
  const std::size_t e = text.find('e');
  std::string digits;
  for (char c : text.substr(0, e)) {
    if (c != '.') digits += c;
  }
  int exponent = 0;
  std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);
  const int k = static_cast<int>(digits.size());
  const int n = exponent + 1;  // where the point goes, counted from the first digit
  if (k <= n && n <= 15) {
    out += digits;
    out.append(static_cast<std::size_t>(n - k), '0');
    out += ".0";
  } else if (0 < n && n <= 15) {
    out.append(digits, 0, static_cast<std::size_t>(n));
    out += '.';
    out.append(digits, static_cast<std::size_t>(n));
  } else if (-4 < n && n <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-n), '0');
    out += digits;
  } else {
    out += digits[0];
    if (k > 1) {
      out += '.';
      out.append(digits, 1);
    }
    out += 'e';
    out += n - 1 < 0 ? '-' : '+';
    const int shown = std::abs(n - 1);
    if (shown < 10) out += '0';
    out += std::to_string(shown);
  }
}

void AppendNonFinite(std::string& out, double value, const NumberStyle& style) {
  const bool negative = std::signbit(value);
  switch (style.nonFinite) {
    case NumberStyle::NonFinite::Null: out += "null"; return;
    case NumberStyle::NonFinite::Csv: out += std::isnan(value) ? "nan" : negative ? "-inf" : "inf"; return;
    case NumberStyle::NonFinite::Symbols:
      if (std::isnan(value)) {
        out += "NaN";
        return;
      }
      if (negative) out += style.trueMinus ? "\u2212" : "-";
      out += "\u221E";
      return;
  }
}

// The value as a rounding style writes it.
double Rounded(double value, const NumberStyle& style) {
  if (style.roundTo < 0) return value;
  const double rounded = RoundedToDecimals(value, style.roundTo);
  return style.smallKept && rounded == 0.0 && value != 0.0 ? value : rounded;
}

// Fixed or scientific digits of a finite value, before the mark and the sign are dressed.
Digits Written(double value, const NumberStyle& style) {
  using Form = NumberStyle::Form;
  switch (style.form) {
    case Form::Fixed: {
      const int decimals = Clamp(style.digits, 0, kMostDecimals);
      const double size = std::abs(value);
      const bool small = style.smallKept && size > 0.0 && size < 0.5 / kPowersOfTen[decimals];
      if (!(size < kLargestFixed) || small) return ToChars(value, std::chars_format::scientific, decimals);
      return ToChars(value, std::chars_format::fixed, decimals);
    }
    case Form::Scientific: return ToChars(value, std::chars_format::scientific, Clamp(style.digits, 0, kMostDecimals));
    case Form::Significant: return Written(value, FixedLike(style, value));
    case Form::Shortest: {
      const double shown = Rounded(value, style);
      return ToChars(style.negativeZero ? shown : shown + 0.0);
    }
    case Form::ShortestSingle:
      // A double past the single range keeps its own digits: never an infinity for a finite value.
      if (std::abs(value) > static_cast<double>(FLT_MAX)) return ToChars(value);
      return ToCharsSingle(static_cast<float>(value));
    case Form::General:
      return ToChars(value, std::chars_format::general, Clamp(style.digits, 1, kMostSignificant));
    case Form::Json: break;  // laid out by AppendJsonLayout
  }
  return {};
}

}  // namespace

double RoundedToDecimals(double value, int decimals) {
  if (!(std::abs(value) < kLargestFixed)) return value;
  const double scale = kPowersOfTen[Clamp(decimals, 0, kMostDecimals)];
  return std::round(value * scale) / scale;
}

NumberStyle FixedLike(const NumberStyle& style, double value) {
  if (style.form != NumberStyle::Form::Significant) return style;
  NumberStyle fixed = style;
  fixed.form = NumberStyle::Form::Fixed;
  const int significant = Clamp(style.digits, 1, kMostSignificant);
  const double size = std::abs(value);
  if (!(size > 0.0) || !std::isfinite(size)) {
    fixed.digits = style.minDecimals;
    return fixed;
  }
  const int decimals = significant - 1 - static_cast<int>(std::floor(std::log10(size)));
  if (decimals > kMostSignificantDecimals || !(size < kLargestFixed)) {
    fixed.form = NumberStyle::Form::Scientific;
    fixed.digits = significant - 1;
    return fixed;
  }
  fixed.digits = Clamp(decimals, style.minDecimals, kMostDecimals);
  return fixed;
}

void AppendNumberText(std::string& out, double value, const NumberStyle& style, DecimalSeparator separator) {
  if (!std::isfinite(value)) {
    AppendNonFinite(out, value, style);
    return;
  }
  if (style.form == NumberStyle::Form::Json) {
    double shown = Rounded(value, style);
    if (!style.negativeZero) shown += 0.0;
    if (shown == 0.0) {
      out += std::signbit(shown) ? "-0.0" : "0.0";
    } else {
      AppendJsonLayout(out, shown);
    }
    return;
  }
  const Digits digits = Written(value, style);
  std::string_view text = digits.View();
  if (!style.negativeZero && text.starts_with('-') && AllZeros(text)) text.remove_prefix(1);
  if (text.starts_with('-')) {
    out += style.trueMinus ? "\u2212" : "-";
    text.remove_prefix(1);
  }
  const std::size_t start = out.size();
  out += text;
  if (style.pointZero && text.find_first_of(".e") == std::string_view::npos) out += ".0";
  if (style.userMark && separator != '.') std::replace(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(), '.', separator);
}

std::string NumberText(double value, const NumberStyle& style, DecimalSeparator separator) {
  std::string out;
  AppendNumberText(out, value, style, separator);
  return out;
}

}  // namespace orvellan
