/*
 * Fixes texts to a width, upper-cases ASCII words and converts Windows-1252 bytes to Unicode. Both
 * conversions go through Windows1252CodePoint, so UTF-8 and UTF-16 agree on each byte.
 */
#include "common/text.h"

#include <cstring>

namespace orvellan {

void AppendFixed(std::string& out, std::string_view text, std::size_t n) {
  // Cut first, so that the subtractions of the text's size from n below cannot wrap.
  text = text.substr(0, n);
  // The report's fixed texts are short: made on the stack and appended in
  // one call, not two.
  char fixed[32];
  if (n <= sizeof fixed) {
    std::memcpy(fixed, text.data(), text.size());
    std::memset(fixed + text.size(), ' ', n - text.size());
    out.append(fixed, n);
    return;
  }
  out += text;
  out.append(n - text.size(), ' ');
}

std::string FourLetterWord(std::string_view text) {
  std::string word(text.substr(0, 4));
  for (char& c : word) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return word;
}

namespace {

// Code points of the bytes 0x80 to 0x9F; the others equal their byte.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Three bytes are the longest form needed, since no code point that comes here passes 0xFFFF:
// 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

char32_t Windows1252CodePoint(unsigned char byte) {
  return byte >= 0x80 && byte <= 0x9F ? kHighControls[byte - 0x80] : static_cast<char32_t>(byte);
}

std::string Windows1252ToUtf8(std::string_view bytes) {
  std::string out;
  // Bytes from 0x80 up grow to two or three; the extra eighth spares most texts a second
  // allocation and is no limit.
  out.reserve(bytes.size() + bytes.size() / 8);
  for (char byte : bytes) AppendUtf8(out, Windows1252CodePoint(static_cast<unsigned char>(byte)));
  return out;
}

std::size_t Windows1252ToUtf16WithLf(std::string_view bytes, char16_t* out) {
  char16_t* const first = out;
  ForEachPieceWithLf(bytes, [&](std::string_view piece) {
    for (char byte : piece) *out++ = static_cast<char16_t>(Windows1252CodePoint(static_cast<unsigned char>(byte)));
  });
  // At most bytes.size(), as each byte gives one unit and each CR LF loses its CR.
  return static_cast<std::size_t>(out - first);
}

}  // namespace orvellan
