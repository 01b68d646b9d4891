#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orvellan {

// memcpy for the short texts of a line (a word, an error line), inline: a
// million lines make a million calls of memcpy otherwise, each costing more
// than the copy. Sixteen bytes a step, the last sixteen overlapping the ones
// before; shorter texts as two words that may overlap. The two texts must
// not overlap.
[[gnu::always_inline]] inline void CopyShort(char* to, const char* from, std::size_t n) {
  const auto copy = [&](auto word, std::size_t at) {
    std::memcpy(&word, from + at, sizeof word);
    std::memcpy(to + at, &word, sizeof word);
  };
#if defined(__SSE2__)
  if (n >= 16) {
    for (std::size_t at = 0; at + 16 < n; at += 16) copy(__m128i{}, at);
    copy(__m128i{}, n - 16);
    return;
  }
#endif
  if (n >= 8) {
    copy(std::uint64_t{}, 0);
    copy(std::uint64_t{}, n - 8);
  } else if (n >= 4) {
    copy(std::uint32_t{}, 0);
    copy(std::uint32_t{}, n - 4);
  } else {
    for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
  }
}

}  // namespace orvellan
