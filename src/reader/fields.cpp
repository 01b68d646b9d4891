#include "reader/fields.h"

#include "common/text.h"

namespace orvellan {

namespace {

// find_first_of would call memchr for every character.
std::size_t NextSeparator(std::string_view line, std::size_t from) {
  for (std::size_t i = from; i < line.size(); ++i) {
    if (line[i] == '\t' || line[i] == ';') return i;
  }
  return line.size();
}

}  // namespace

std::string_view FirstField(std::string_view line) { return TrimBlanks(line.substr(0, NextSeparator(line, 0))); }

void SplitFields(std::string_view line, Fields& fields) {
  int count = 0;
  std::size_t start = 0;
  for (;;) {
    const std::size_t separator = NextSeparator(line, start);
    if (++count > kMaxFields) {
      count = kMaxFields + 1;
      break;
    }
    fields.slots[static_cast<std::size_t>(count - 1)] = TrimBlanks(line.substr(start, separator - start));
    if (separator == line.size()) break;
    start = separator + 1;
  }
  for (int k = count + 1; k <= kMaxFields; ++k) fields.slots[static_cast<std::size_t>(k - 1)] = {};
  fields.FieldCount = static_cast<std::int16_t>(count);
}

}  // namespace orvellan
