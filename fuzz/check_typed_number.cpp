#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "checks.h"
#include "common/number_text.h"
#include "common/typed_number.h"

namespace orvellan::fuzz {

namespace {

// An input of odd length is typed text of one byte a character (Latin-1,
// as most fields see it); of even length, UTF-16 code units, so blanks and
// signs beyond Latin-1 come in too.
std::u16string TypedText(std::string_view bytes) {
  std::u16string text;
  if (bytes.size() % 2 == 1) {
    for (const char c : bytes) text += static_cast<char16_t>(static_cast<unsigned char>(c));
  } else {
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
      text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                    static_cast<unsigned char>(bytes[i + 1]) << 8);
    }
  }
  return text;
}

// What a person means by a number, spelt out on its own: a sign, digits
// with at most one mark, an exponent of digits; blanks only around it.
bool LooksLikeANumber(std::u16string_view text, std::string& ascii) {
  while (!text.empty() && IsTypedBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsTypedBlank(text.back())) text.remove_suffix(1);
  int marks = 0;
  int exponents = 0;
  bool digitBefore = false;
  bool digitAfter = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    const bool signPlace = i == 0 || text[i - 1] == u'e' || text[i - 1] == u'E';
    if (c >= u'0' && c <= u'9') {
      (exponents == 0 ? digitBefore : digitAfter) = true;
      ascii += static_cast<char>(c);
    } else if ((c == u'.' || c == u',') && exponents == 0) {
      if (++marks > 1) return false;
      ascii += '.';
    } else if ((c == u'e' || c == u'E') && exponents == 0) {
      ++exponents;
      ascii += 'e';
    } else if ((c == u'+' || c == u'-' || c == u'\u2212') && signPlace) {
      ascii += c == u'+' ? '+' : '-';
    } else {
      return false;
    }
  }
  return digitBefore && (exponents == 0 || digitAfter);
}

}  // namespace

void CheckTypedNumber(std::string_view bytes) {
  const std::u16string text = TypedText(bytes);
  const TypedNumber typed = ReadTypedNumber(text);
  std::string ascii;
  const bool looks = LooksLikeANumber(text, ascii);
  Require(!(typed.value && typed.outOfRange), "a number or out of range, never both");
  Require((typed.value || typed.outOfRange) == looks, "taken exactly when it is written as a number");
  if (looks) {
    // The C library's reading of the same digits is the reference: ERANGE
    // past a double and below its least subnormal (and for some subnormals,
    // which are numbers all the same).
    errno = 0;
    const double reference = std::strtod(ascii.c_str(), nullptr);
    const bool range = errno == ERANGE;
    Require(!typed.outOfRange || range, "out of range only where the C library says so");
    Require(!typed.value || (*typed.value == reference &&
                             (!range || std::fpclassify(reference) == FP_SUBNORMAL)),
            "the value the C library reads");
  }
  if (typed.value) {
    Require(std::isfinite(*typed.value), "a taken number is finite");
    // The other mark gives the same number.
    std::u16string other = text;
    for (char16_t& c : other) {
      if (c == u'.') c = u',';
      else if (c == u',') c = u'.';
    }
    const TypedNumber swapped = ReadTypedNumber(other);
    Require(swapped.value && std::bit_cast<std::uint64_t>(*swapped.value) ==
                                 std::bit_cast<std::uint64_t>(*typed.value),
            "'.' and ',' give the same number");
  }

  // A value shown for editing reads back to exactly that value, under
  // either mark.
  if (bytes.size() >= sizeof(double)) {
    double value = 0;
    std::memcpy(&value, bytes.data(), sizeof value);
    if (std::isfinite(value)) {
      for (const DecimalSeparator mark : {'.', ','}) {
        const std::string shown = NumberText(value, number_style::kEditable, mark);
        const TypedNumber back = ReadTypedNumber(std::u16string(shown.begin(), shown.end()));
        Require(back.value && (*back.value == value), "an editable number reads back as the value");
      }
    }
  }
}

}  // namespace orvellan::fuzz
