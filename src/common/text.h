#pragma once

#include <string>
#include <string_view>

// Small text helpers shared by the reader and the store. Texts are bytes:
// one byte is one character.
namespace orvellan {

// Text without the blanks (spaces) at either end; other characters stay.
std::string_view TrimBlanks(std::string_view text);

// A text of exactly n characters: cut, or filled with blanks on the right.
std::string FixedText(std::string_view text, std::size_t n);

// The first four characters (the whole text when shorter), upper-cased:
// how keywords, method words and label words are matched.
std::string FourLetterWord(std::string_view text);

// Bytes of the exchange file's 8-bit code page (Windows-1252) as UTF-8.
// The five bytes that code page leaves unassigned become the C1 controls of
// the same number.
std::string Windows1252ToUtf8(std::string_view bytes);

}  // namespace orvellan
