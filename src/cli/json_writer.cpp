#include "json_writer.h"


#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/numbers.h"
#include "common/text.h"

namespace orvellan {

namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

bool Plain(unsigned char byte) { return byte >= 0x20 && byte < 0x80 && byte != '"' && byte != '\\'; }

// Where the first byte that is not Plain lies at or after i. Eight bytes a
// step while none can be one (a message of 40 plain bytes is the usual
// case, a million times over); the bytewise loop finds the exact place.
std::size_t PlainUntil(const char* bytes, std::size_t i, std::size_t size) {
#if defined(__SSE2__)
  // Sixteen a step where SSE2 is there: a byte of 0x80 or more is below
  // 0x20 as a signed byte.
  const __m128i space = _mm_set1_epi8(0x20);
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const auto specials = [&](std::size_t at) {
    const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
    return _mm_movemask_epi8(
        _mm_or_si128(_mm_cmplt_epi8(w, space), _mm_or_si128(_mm_cmpeq_epi8(w, quote), _mm_cmpeq_epi8(w, backslash))));
  };
  if (size >= 16) {
    for (; i + 16 <= size; i += 16) {
      const int hits = specials(i);
      if (hits != 0) return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(hits)));
    }
    if (i == size) return size;
    // The last few through the sixteen bytes that end with them.
    const int hits = specials(size - 16) >> (16 - (size - i));
    return hits != 0 ? i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(hits))) : size;
  }
#endif
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighs = 0x8080808080808080u;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, bytes + i, 8);
    const std::uint64_t quote = w ^ (kOnes * '"');
    const std::uint64_t backslash = w ^ (kOnes * '\\');
    // A byte of 0x80 or more, below 0x20, or equal to 0 after the xor
    // sets its high bit here (a borrow may flag bytes after it, too).
    const std::uint64_t special =
        w | ((w - kOnes * 0x20) & ~w) | ((quote - kOnes) & ~quote) | ((backslash - kOnes) & ~backslash);
    if (special & kHighs) break;
  }
  while (i < size && Plain(static_cast<unsigned char>(bytes[i]))) ++i;
  return i;
}

// An ASCII byte, escaped where JSON needs it.
void AppendAscii(std::string& out, unsigned char byte) {
  switch (byte) {
    case '\b': out += "\\b"; return;
    case '\t': out += "\\t"; return;
    case '\n': out += "\\n"; return;
    case '\f': out += "\\f"; return;
    case '\r': out += "\\r"; return;
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    default: break;
  }
  if (byte < 0x20) {
    constexpr char kHex[] = "0123456789abcdef";
    out += "\\u00";
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
    return;
  }
  out += static_cast<char>(byte);
}

// Bytes of a character started by a lead byte, and the range its second
// byte must lie in (the others lie in 0x80..0xBF); 0 for no lead byte.
struct Lead {
  int length;
  unsigned char low, high;
};
Lead LeadOf(unsigned char byte) {
  if (byte >= 0xC2 && byte <= 0xDF) return {2, 0x80, 0xBF};
  if (byte == 0xE0) return {3, 0xA0, 0xBF};
  if (byte == 0xED) return {3, 0x80, 0x9F};  // no surrogates
  if (byte >= 0xE1 && byte <= 0xEF) return {3, 0x80, 0xBF};
  if (byte == 0xF0) return {4, 0x90, 0xBF};
  if (byte >= 0xF1 && byte <= 0xF3) return {4, 0x80, 0xBF};
  if (byte == 0xF4) return {4, 0x80, 0x8F};  // up to U+10FFFF
  return {0, 0, 0};
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view utf8) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
  const std::size_t size = utf8.size();
  out += '"';
  std::size_t i = 0;
  while (i < size) {
    const std::size_t plain = PlainUntil(utf8.data(), i, size);
    out.append(utf8.data() + i, plain - i);
    i = plain;
    if (i == size) break;
    if (bytes[i] < 0x80) {
      AppendAscii(out, bytes[i++]);
      continue;
    }
    const Lead lead = LeadOf(bytes[i]);
    if (lead.length == 0) {
      out += kReplacement;
      ++i;
      continue;
    }
    // A byte that cannot go on the character ends the piece and is read
    // again; a piece cut off by the end is one replacement.
    int taken = 1;
    while (taken < lead.length && i + taken < size) {
      const unsigned char next = bytes[i + taken];
      const bool fits = taken == 1 ? next >= lead.low && next <= lead.high : next >= 0x80 && next <= 0xBF;
      if (!fits) break;
      ++taken;
    }
    if (taken == lead.length) {
      out.append(utf8.data() + i, static_cast<std::size_t>(taken));
    } else {
      out += kReplacement;
    }
    i += static_cast<std::size_t>(taken);
  }
  out += '"';
}

void AppendJsonWindows1252(std::string& out, std::string_view bytes) {
  out += '"';
  AppendJsonWindows1252Characters(out, bytes);
  out += '"';
}

bool CopyPlainJsonText(char* out, std::string_view bytes) {
#if defined(__SSE2__)
  // Looked at and copied in one pass, sixteen bytes a step, the last
  // sixteen overlapping the ones before (copied again alike).
  if (bytes.size() >= 16) {
    const __m128i space = _mm_set1_epi8(0x20);
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const auto copy = [&](std::size_t at) {
      const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + at));
      const __m128i special = _mm_or_si128(_mm_cmplt_epi8(w, space),
                                           _mm_or_si128(_mm_cmpeq_epi8(w, quote), _mm_cmpeq_epi8(w, backslash)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), w);
      return _mm_movemask_epi8(special) == 0;
    };
    for (std::size_t at = 0; at + 16 < bytes.size(); at += 16) {
      if (!copy(at)) return false;
    }
    return copy(bytes.size() - 16);
  }
#endif
  if (PlainUntil(bytes.data(), 0, bytes.size()) != bytes.size()) return false;
  if (!bytes.empty()) std::memcpy(out, bytes.data(), bytes.size());  // an empty text may have no data
  return true;
}

void AppendJsonWindows1252Characters(std::string& out, std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::size_t plain = PlainUntil(bytes.data(), i, bytes.size());
    out.append(bytes.data() + i, plain - i);
    i = plain;
    if (i == bytes.size()) break;
    const auto byte = static_cast<unsigned char>(bytes[i++]);
    if (byte < 0x80) {
      AppendAscii(out, byte);
      continue;
    }
    // Every code point of the code page lies in the Basic Multilingual
    // Plane, above the controls that JSON escapes.
    const char32_t c = Windows1252CodePoint(byte);
    if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void JsonWriter::Single(float value) { Number(ShortestDecimalValue(value)); }

}  // namespace orvellan
