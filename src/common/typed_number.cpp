/*
 * Reads a typed number by rewriting it as plain ASCII while checking its form, then handing the
 * result to std::from_chars. The scan moves one index over the trimmed text and must end exactly
 * at its end.
 */
#include "common/typed_number.h"

#include <charconv>
#include <cmath>
#include <string>

namespace orvellan {

bool IsTypedBlank(char16_t c) {
  // The separators and controls QChar::isSpace takes, so the core trims as
  // the field's own trimmed() did.
  return (c >= u'\t' && c <= u'\r') || c == u' ' || c == u'\u0085' || c == u'\u00A0' || c == u'\u1680' ||
         (c >= u'\u2000' && c <= u'\u200A') || c == u'\u2028' || c == u'\u2029' || c == u'\u202F' ||
         c == u'\u205F' || c == u'\u3000';
}

TypedNumber ReadTypedNumber(std::u16string_view text) {
  while (!text.empty() && IsTypedBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsTypedBlank(text.back())) text.remove_suffix(1);
  std::size_t i = 0;
  // Gives 0 past the end, which no test below matches, so the scan needs no bounds checks of its
  // own.
  const auto at = [&](std::size_t k) { return k < text.size() ? text[k] : char16_t{0}; };
  const auto isSign = [](char16_t c) { return c == u'+' || c == u'-' || c == u'\u2212'; };
  // Rewritten with '.' as the mark for from_chars.
  std::string ascii;
  const auto digits = [&] {
    const std::size_t start = i;
    for (; at(i) >= u'0' && at(i) <= u'9'; ++i) ascii += static_cast<char>(at(i));
    return i - start;
  };
  if (isSign(at(i))) {
    // A plus is dropped, as from_chars takes no leading one; U+2212 becomes the ASCII minus.
    if (at(i) != u'+') ascii += '-';
    ++i;
  }
  ascii += '0';  // so that ".5" and "5." read as from_chars wants them
  std::size_t mantissa = digits();
  if (at(i) == u'.' || at(i) == u',') {
    ascii += '.';
    ++i;
    mantissa += digits();
    // With the leading zero this leaves digits on both sides of the mark: "1,5e+3" is rewritten as
    // "01.50e3".
    ascii += '0';
  }
  // Counts typed digits only, so a lone "." or "-" is refused despite the added zeros.
  if (mantissa == 0) return {};
  if (at(i) == u'e' || at(i) == u'E') {
    ascii += 'e';
    ++i;
    if (isSign(at(i))) {
      if (at(i) != u'+') ascii += '-';
      ++i;
    }
    if (digits() == 0) return {};
  }
  // Refuses leftovers, such as the second mark of "1,000.5".
  if (i != text.size()) return {};
  double value = 0;
  const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
  if (end != ascii.data() + ascii.size()) return {};
  if (error == std::errc::result_out_of_range) return {.value = std::nullopt, .outOfRange = true};
  if (error != std::errc() || !std::isfinite(value)) return {};
  return {.value = value};
}

}  // namespace orvellan
