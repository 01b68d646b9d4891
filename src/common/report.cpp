/*
 * Builds fixed-column text: report lines padded with blanks to set columns, and numbers printed
 * with std::to_chars, which pays no heed to the C locale. AddReportLine appends to the caller's
 * string, while the other functions return new ones. Blanks turns a negative count into nothing,
 * so a text too long for its column pushes the next one along instead of failing.
 */
#include "common/report.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>

namespace orvellan {

std::string Blanks(long long n) { return n > 0 ? std::string(static_cast<std::size_t>(n), ' ') : std::string(); }

std::string QualifierText(std::int16_t value) { return std::to_string(value); }

std::string QualifierText(float value) {
  // %.7G, but whatever the C locale says the decimal point is. A negative
  // zero adds +0 and becomes 0.
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, static_cast<double>(value) + 0.0,
                                    std::chars_format::general, 7);
  std::string written(text, result.ptr);
  std::replace(written.begin(), written.end(), 'e', 'E');
  return written;
}

void AddReportLine(std::string& report, int style, std::string_view name, std::string_view value,
                   std::string_view qualifierName, std::string_view qualifierText) {
  // The padding after the name gives the indent back, so the value starts at the same column in
  // either style: with style 2 a 4-character name gets 16 - 3 - 4 = 9 blanks.
  const long long indent = style == 2 ? 3 : 0;
  report += Blanks(indent);
  report += name;
  report += Blanks(16 - indent - static_cast<long long>(name.size()));
  report += value;
  report += Blanks(16 - static_cast<long long>(value.size()));
  if (!qualifierName.empty()) {
    report += '(';
    report += qualifierName;
    report += ": ";
    report += qualifierText;
    report += ')';
  }
  report += kLineEnd;
}

std::string FormatNumber(double value, const NumberPattern& pattern, DecimalSeparator separator) {
  // Tested on the unrounded value, so -0.001 gives the star even where its decimals would print
  // only zeros.
  if (pattern.starForNegative() && value < 0) return "*";
  value += 0.0;  // -0 prints like 0
  // Fixed form of the exact binary value, correctly rounded: as %.Nf does.
  char buffer[DBL_MAX_10_EXP + NumberPattern::kMaxDecimals + 8];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                                    pattern.decimals());
  std::string text(buffer, result.ptr);

  const std::size_t digitsStart = text.front() == '-' ? 1 : 0;
  const std::size_t point = text.find('.');
  const std::size_t integerDigits = (point == std::string::npos ? text.size() : point) - digitsStart;
  const std::size_t wanted = static_cast<std::size_t>(std::max(1, pattern.minIntegerDigits()));
  // The zeros go in after the sign: -5.25 with three wanted digits becomes -005.25.
  if (integerDigits < wanted) text.insert(digitsStart, wanted - integerDigits, '0');
  if (point != std::string::npos) std::replace(text.begin(), text.end(), '.', separator);
  return text;
}

// A text wider than the width comes back whole, not cut.
std::string RightAligned(std::string_view text, long long width) {
  std::string cell = Blanks(width - static_cast<long long>(text.size()));
  cell += text;
  return cell;
}

}  // namespace orvellan
