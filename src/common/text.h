#pragma once

#include <string>
#include <string_view>

// Small text helpers shared by the reader and the store. Texts are bytes:
// one byte is one character.
namespace orvellan {

// Text without the blanks (spaces) at either end; other characters stay.
inline std::string_view TrimBlanks(std::string_view text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && text[first] == ' ') ++first;
  while (last > first && text[last - 1] == ' ') --last;
  return text.substr(first, last - first);
}

// A text of exactly n characters: cut, or filled with blanks on the right.
std::string FixedText(std::string_view text, std::size_t n);

// The first four characters (the whole text when shorter), upper-cased:
// how keywords, method words and label words are matched.
std::string FourLetterWord(std::string_view text);

// The code point a byte of the exchange file's 8-bit code page
// (Windows-1252) stands for; the five bytes that code page leaves
// unassigned stand for the C1 controls of the same number.
char32_t Windows1252CodePoint(unsigned char byte);

// Bytes of the exchange file's 8-bit code page (Windows-1252) as UTF-8.
// The five bytes that code page leaves unassigned become the C1 controls of
// the same number.
std::string Windows1252ToUtf8(std::string_view bytes);

}  // namespace orvellan
