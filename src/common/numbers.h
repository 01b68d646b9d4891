#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Text to number under the user's decimal separator. No conversion ever fails
// towards its caller: a blank field and a field that is no number both give 0.
namespace orvellan {

// "." or ","; fixed once at start by DetectDecimalSeparator.
using DecimalSeparator = char;

// Field to single. Either "." or "," is the decimal mark, whatever the
// user's separator: a number has one mark, so files written with decimal
// commas read the same everywhere. The caller's text is never changed.
float TextToSingle(std::string_view text);

// The same reading, and whether the text was a number: false where the 0
// stands for a blank text, a text that is no number, or a magnitude past the
// single range. The report keeps the format's 0; the composition must not
// count it. (A flag, not an optional: this is the reader's hottest call.)
float TextToSingle(std::string_view text, bool& number);

// Whether a text TextToSingle takes as no number is a number all the same,
// one whose magnitude lies past the single range ("1e39"): a value the file
// gives that cannot be held, never to be taken as not given. Asked only of
// the rare text that is no number, so the hot call stays as it is.
bool PastSingleRange(std::string_view text);

// The same as a value: nothing where TextToSingle's 0 stands for no number.
inline std::optional<float> TextToSingleIfNumber(std::string_view text) {
  bool number;
  const float value = TextToSingle(text, number);
  return number ? std::optional<float>(value) : std::nullopt;
}

// Powers of ten up to 10^10, each an exact single.
inline constexpr float kExactSinglePowersOfTen[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                                    1e6f, 1e7f, 1e8f, 1e9f, 1e10f};

// The quick way TextToSingle tries first: [-]digits[mark digits] read from
// the front of the text, whose digits make an integer of at most 2^24 with
// at most 10 decimals. The integer and the power of ten are then exact
// singles, so one division rounds correctly. Returns how many characters
// it read, or 0 where the text does not start so or its digits are too
// many; what follows them is the caller's to judge. Inline, as a row of
// numbers is read with it in one loop. (Eight characters at a time as one
// word took fewer instructions but more time here.)
inline std::size_t QuickSinglePrefix(std::string_view text, float& value) {
  const char* p = text.data();
  const char* const end = p + text.size();
  const bool negative = p != end && *p == '-';
  if (negative) ++p;
  // Unsigned: a run of more than 19 digits wraps around harmlessly, and is
  // turned away below.
  std::uint64_t mantissa = 0;
  auto digitsFrom = [&](const char* from) {
    for (p = from; p != end; ++p) {
      const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
      if (digit > 9) break;
      mantissa = mantissa * 10 + digit;
    }
    return p - from;
  };
  std::ptrdiff_t digits = digitsFrom(p);
  std::ptrdiff_t decimals = 0;
  if (p != end && (*p == '.' || *p == ',')) {
    decimals = digitsFrom(p + 1);
    digits += decimals;
  }
  if (digits == 0 || digits > 19 || mantissa > (1u << 24) || decimals > 10) return 0;
  const float single = static_cast<float>(mantissa) / kExactSinglePowersOfTen[decimals];
  value = negative ? -single : single;
  return static_cast<std::size_t>(p - text.data());
}

// Field to 16-bit integer, rounded half to even; 0 outside -32768..32767.
std::int16_t TextToInteger(std::string_view text, DecimalSeparator separator);

// As TextToInteger, with nothing where its 0 stands for no number (a blank
// text, no number, outside -32768..32767).
std::optional<std::int16_t> TextToIntegerIfNumber(std::string_view text, DecimalSeparator separator);

// The number a text begins with, "." as the decimal point whatever the
// locale; blanks anywhere are skipped. Used for the header's version field.
// Rounded once, straight from the decimal text to the nearest single: going
// through a double first would round twice. Overflow gives an infinity, no
// number at all gives 0.
float LeadingSingle(std::string_view text);

// The double nearest to the shortest decimal that reads back to the single:
// 284.8f gives 284.8, not 284.799987. A file's numbers as it wrote them.
double ShortestDecimalValue(float value);

// "." when the locale's text for 1.1 holds a ".", "," for anything else.
DecimalSeparator DecimalSeparatorOf(std::string_view textOfOnePointOne);

// 1.1 written by the user's locale (LC_ALL, LC_NUMERIC, LANG), as the
// viewer shows numbers; "1.1" when the locale cannot be loaded.
std::string UserLocaleTextOfOnePointOne();

DecimalSeparator DetectDecimalSeparator();

// "Point" or "Comma", as the status bar shows the separator.
std::string_view SeparatorWord(DecimalSeparator separator);

}  // namespace orvellan
