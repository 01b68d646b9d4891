#include "reader/fields.h"

#include "common/text.h"

namespace orvellan {

void SplitFields(std::string_view line, Fields& fields) {
  const char* const data = line.data();
  const std::size_t size = line.size();
  int count = 0;
  std::size_t i = 0;
  for (;;) {
    // One pass a field: past the leading blanks, then to the separator,
    // remembering where the last non-blank character ended.
    while (i < size && data[i] == ' ') ++i;
    const std::size_t first = i;
    std::size_t end = i;
    while (i < size && data[i] != '\t' && data[i] != ';') {
      if (data[i] != ' ') end = i + 1;
      ++i;
    }
    if (++count > kMaxFields) {
      count = kMaxFields + 1;
      break;
    }
    fields.slots[static_cast<std::size_t>(count - 1)] = std::string_view(data + first, end - first);
    if (i == size) break;
    ++i;  // the separator
  }
  for (int k = count + 1; k <= kMaxFields; ++k) fields.slots[static_cast<std::size_t>(k - 1)] = {};
  fields.FieldCount = static_cast<std::int16_t>(count);
}

}  // namespace orvellan
