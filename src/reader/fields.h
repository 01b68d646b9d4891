#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/text.h"

// A line cut into at most 24 fields at tabs and semicolons.
namespace orvellan {

inline constexpr int kMaxFields = 24;

struct Fields {
  // 1 to 24, or 25 when the line holds more than 24 fields (the first 24
  // are kept). Never 0: an empty line has one empty field.
  std::int16_t FieldCount = 1;

  // Field k (1-based), trimmed of blanks; "" for a field the line does not
  // have. Views into the line: valid as long as the line is.
  std::string_view operator()(int k) const { return slots[static_cast<std::size_t>(k - 1)]; }

  std::array<std::string_view, kMaxFields> slots;
};

void SplitFields(std::string_view line, Fields& fields);

// Field 1 of the line, as SplitFields would give it. Inline: it runs on
// every line.
inline std::string_view FirstField(std::string_view line) {
  std::size_t end = 0;
  while (end < line.size() && line[end] != '\t' && line[end] != ';') ++end;
  return TrimBlanks(line.substr(0, end));
}

}  // namespace orvellan
