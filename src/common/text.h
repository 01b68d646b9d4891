#pragma once

#include <string>
#include <string_view>

// Small text helpers shared by the reader and whatever shows its texts.
// Texts are bytes: one byte is one character.
namespace orvellan {

// Text without the blanks (spaces) at either end; other characters stay.
inline std::string_view TrimBlanks(std::string_view text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && text[first] == ' ') ++first;
  while (last > first && text[last - 1] == ' ') --last;
  return text.substr(first, last - first);
}

// Text without the blanks at its end.
inline std::string_view TrimTrailingBlanks(std::string_view text) {
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// What a fixed text of n characters holds of a text, without the blanks
// that would fill it: the first n characters, trailing blanks dropped.
inline std::string_view CutText(std::string_view text, std::size_t n) { return TrimTrailingBlanks(text.substr(0, n)); }

// Appends the text as a fixed text of exactly n characters: cut, or filled
// with blanks on the right.
void AppendFixed(std::string& out, std::string_view text, std::size_t n);

// True when the texts differ at most in the case of ASCII letters: element
// symbols and lines are one whatever their case ("SI", "Si").
inline bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

// The first four characters (the whole text when shorter), upper-cased:
// how keywords, method words and label words are matched.
std::string FourLetterWord(std::string_view text);

// The code point a byte of the exchange file's 8-bit code page
// (Windows-1252) stands for; the five bytes that code page leaves
// unassigned stand for the C1 controls of the same number. Every one lies
// in the Basic Multilingual Plane.
char32_t Windows1252CodePoint(unsigned char byte);

// Bytes of the exchange file's code page as UTF-8.
std::string Windows1252ToUtf8(std::string_view bytes);

// Bytes of the exchange file's code page as UTF-16, one unit a byte, with
// every CR LF taken as LF; writes into out (room for bytes.size() units)
// and returns the units written.
std::size_t Windows1252ToUtf16WithLf(std::string_view bytes, char16_t* out);

// Calls write(piece) for the pieces of text that make it with every CR LF
// taken as LF; lone CRs stay.
template <typename Write>
void ForEachPieceWithLf(std::string_view text, Write write) {
  std::size_t start = 0;
  for (std::size_t cr = text.find("\r\n"); cr != std::string_view::npos; cr = text.find("\r\n", start)) {
    write(text.substr(start, cr - start));
    start = cr + 1;  // the LF starts the next piece
  }
  write(text.substr(start));
}

}  // namespace orvellan
