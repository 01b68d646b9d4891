#include "reader/fields.h"

#include <algorithm>

#include "common/text.h"

namespace orvellan {

void SplitFields(std::string_view line, Fields& fields) {
  int count = 0;
  std::size_t start = 0;
  for (;;) {
    const std::size_t separator = std::min(line.find_first_of("\t;", start), line.size());
    if (++count > kMaxFields) {
      count = kMaxFields + 1;
      break;
    }
    fields.slots[static_cast<std::size_t>(count - 1)] = TrimBlanks(line.substr(start, separator - start));
    if (separator == line.size()) break;
    start = separator + 1;
  }
  for (int k = count + 1; k <= kMaxFields; ++k) fields.slots[static_cast<std::size_t>(k - 1)].clear();
  fields.FieldCount = static_cast<std::int16_t>(count);
}

}  // namespace orvellan
