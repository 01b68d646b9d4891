#include "common/text.h"

namespace orvellan {

std::string_view TrimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

std::string FixedText(std::string_view text, std::size_t n) {
  std::string fixed(text.substr(0, n));
  fixed.resize(n, ' ');
  return fixed;
}

std::string FourLetterWord(std::string_view text) {
  std::string word(text.substr(0, 4));
  for (char& c : word) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return word;
}

}  // namespace orvellan
