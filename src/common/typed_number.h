#pragma once

#include <optional>
#include <string_view>

// A number as a user types it into a field, whatever the locale, read from
// the field's UTF-16 text. The viewer's fields wrap it for QString.
namespace orvellan {

// Blanks around it, an optional sign (ASCII or U+2212), digits with one '.'
// or ',' as the decimal mark, an optional exponent. Nothing for any other
// text, for grouped digits ("1,000.5") and for a value beyond a double;
// outOfRange tells a text written as a number that lies past what a double
// holds ("1e400", "1e-400") from one that is no number.
struct TypedNumber {
  std::optional<double> value;
  bool outOfRange = false;
};
TypedNumber ReadTypedNumber(std::u16string_view text);

// Whether the code unit is a blank around a typed text: Unicode's white
// space, as a field trims it.
bool IsTypedBlank(char16_t c);

}  // namespace orvellan
