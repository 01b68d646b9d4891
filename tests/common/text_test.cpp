#include "common/text.h"

#include <gtest/gtest.h>

namespace orvellan {
namespace {

TEST(Text, FixedTextAndFourLetterWords) {
  EXPECT_EQ(FixedText("2p3/2", 3), "2p3");
  EXPECT_EQ(FixedText("C", 2), "C ");
  EXPECT_EQ(FixedText("", 3), "   ");
  EXPECT_EQ(FourLetterWord("Elements"), "ELEM");
  EXPECT_EQ(FourLetterWord("end"), "END");
  EXPECT_EQ(FourLetterWord("Mg Ka"), "MG K");
  EXPECT_EQ(FourLetterWord("\xE9lem"), "\xE9LEM");
}

TEST(Windows1252ToUtf8, DecodesEveryByte) {
  EXPECT_EQ(Windows1252ToUtf8("Si 2p"), "Si 2p");
  EXPECT_EQ(Windows1252ToUtf8("25\xB0" "C"), "25\u00B0C");
  EXPECT_EQ(Windows1252ToUtf8("\x80\x8A\x96\x9F"), "\u20AC\u0160\u2013\u0178");
  EXPECT_EQ(Windows1252ToUtf8("\x81\x9D"), "\u0081\u009D");  // unassigned: the C1 control
  EXPECT_EQ(Windows1252ToUtf8("\xE9\xFF"), "\u00E9\u00FF");
  EXPECT_EQ(Windows1252ToUtf8(std::string_view("a\0b", 3)), std::string("a\0b", 3));
}

}  // namespace
}  // namespace orvellan
