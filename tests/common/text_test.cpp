/*
 * Checks the text helpers and CopyShort on small inputs with known results: cutting and padding to
 * a width, four-letter words, decoding Windows-1252, and turning CR LF into LF. The line-end cases
 * run through both the piecewise and the UTF-16 conversion, which must agree.
 */
#include "common/text.h"

#include <gtest/gtest.h>

#include "common/short_copy.h"

namespace orvellan {
namespace {

// The leading bar shows that AppendFixed adds to the string and does not replace what it holds.
std::string Fixed(std::string_view text, std::size_t n) {
  std::string out = "|";
  AppendFixed(out, text, n);
  return out;
}

TEST(Text, FixedTextsAndFourLetterWords) {
  EXPECT_EQ(Fixed("2p3/2", 3), "|2p3");
  EXPECT_EQ(Fixed("C", 2), "|C ");
  EXPECT_EQ(Fixed("", 3), "|   ");
  // What a fixed text holds, without its filling blanks: padding it again
  // gives the fixed text back.
  EXPECT_EQ(CutText("2p3/2", 3), "2p3");
  // The first two characters are "A" and a blank, and the blank is then dropped as filling.
  EXPECT_EQ(CutText("A B", 2), "A");
  EXPECT_EQ(CutText("", 10), "");
  EXPECT_EQ(Fixed(CutText("A B", 2), 2), Fixed("A B", 2));
  EXPECT_EQ(TrimTrailingBlanks("  a b  "), "  a b");
  EXPECT_EQ(FourLetterWord("Elements"), "ELEM");
  EXPECT_EQ(FourLetterWord("end"), "END");
  EXPECT_EQ(FourLetterWord("Mg Ka"), "MG K");
  // Only ASCII letters are raised: the byte E9 stays, though Windows-1252 has a capital for it.
  EXPECT_EQ(FourLetterWord("\xE9lem"), "\xE9LEM");
}

TEST(Windows1252, DecodesEveryByteToUtf8AndUtf16) {
  struct Case {
    std::string_view bytes;
    std::string utf8;
    std::u16string utf16;
  };
  const Case cases[] = {
      {"Si 2p", "Si 2p", u"Si 2p"},
      {"25\xB0" "C", "25\u00B0C", u"25\u00B0C"},
      {"\x80\x8A\x96\x9F", "\u20AC\u0160\u2013\u0178", u"\u20AC\u0160\u2013\u0178"},
      {"\x81\x9D", "\u0081\u009D", u"\u0081\u009D"},  // unassigned: the C1 control
      {"\xE9\xFF", "\u00E9\u00FF", u"\u00E9\u00FF"},
      {std::string_view("a\0b", 3), std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Windows1252ToUtf8(c.bytes), c.utf8);
    // One unit per byte is room enough, as no byte decodes to more; the returned count then trims
    // the string.
    std::u16string utf16(c.bytes.size(), u'?');
    utf16.resize(Windows1252ToUtf16WithLf(c.bytes, utf16.data()));
    EXPECT_EQ(utf16, c.utf16);
  }
}

TEST(LineEnds, EveryCrLfBecomesLfAndLoneCrsStay) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"a\r\nb\r\n", "a\nb\n"}, {"\r\n\r\n", "\n\n"}, {"a\rb\n\r", "a\rb\n\r"}, {"", ""}, {"\r\r\n", "\r\n"},
  };
  for (const auto& [bytes, expected] : cases) {
    std::string joined;
    // Only the joined text is compared, so the pieces may be split anywhere.
    ForEachPieceWithLf(bytes, [&](std::string_view piece) { joined += piece; });
    EXPECT_EQ(joined, expected);
    std::u16string utf16(bytes.size(), u'?');
    utf16.resize(Windows1252ToUtf16WithLf(bytes, utf16.data()));
    // Widening char by char is right here because the expected texts are all ASCII.
    EXPECT_EQ(utf16, std::u16string(expected.begin(), expected.end()));
  }
}

}  // namespace
}  // namespace orvellan

// Every length about the steps of the copy: the bytes copied, none around them touched.
TEST(CopyShort, CopiesExactlyTheBytes) {
  std::string from(70, '\0');
  // The letters run from 'A' to 'r' and never include '-', so a stray byte in the margins would
  // show.
  for (std::size_t i = 0; i < from.size(); ++i) from[i] = static_cast<char>('A' + i % 50);
  for (std::size_t n = 0; n <= 64; ++n) {
    std::string to(n + 8, '-');
    // Four guard bytes stand on each side. The source starts at 3 and the target at 4, so the two
    // are aligned differently; the longest read ends at 67 of 70.
    orvellan::CopyShort(to.data() + 4, from.data() + 3, n);
    EXPECT_EQ(to, "----" + from.substr(3, n) + "----") << n;
  }
}
