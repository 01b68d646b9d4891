#include <gtest/gtest.h>

#include "report/report_text.h"
#include "read_helper.h"
#include "test_support.h"

namespace orvellan {
namespace {

using readtest::File;
using readtest::Read;
using testing_support::SameBytes;

const std::string kTableHead =
    "\r\nELEMENTS" + Blanks(24) + "\r\nLine   State       B.E.     Cross    Asym.    At.W.  Val.  Ox.\r\n" +
    std::string(65, '-') + "\r\n";

TEST(ElementSection, WritesTheTableHead) {
  Read read(File({"Elements;ignored;fields"}));
  EXPECT_TRUE(SameBytes(kTableHead, read.ReportAfterVersion()));
  EXPECT_EQ(std::string_view("Line   State       B.E.     Cross    Asym.    At.W.  Val.  Ox.").size(), 62u);
}

TEST(ElementSection, LaysOutRowsInFixedColumns) {
  struct Case {
    std::string row;
    char separator;
    std::string expected;
  };
  const Case cases[] = {
      {"C;1s;C-C;284.8;1.00;2.000;12.011;4;0", '.',
       "C  1s  C-C         284.8    1.000     2.000    12.01    4    0"},
      {"O;1s;oxide;531.0;2.93;2;15.999;2;-2", '.',  // a negative oxidation state prints as a star
       "O  1s  oxide       531.0    2.930     2.000    16.00    2    *"},
      {"C;1s;C-C;284.6;0.25;2;12.011;4;0", ',',
       "C  1s  C-C         284,6    0,250     2,000    12,01    4    0"},
      {"Fe", '.',  // only a symbol: every number missing
       "Fe                     *        *         *        *    *    *"},
      {"Abc;2p3/2;chloride-with-long-name;0", '.',  // cut to 2, 3 and 10 characters
       "Ab 2p3 chloride-w    0.0        *         *        *    *    *"},
      {"Si;2p;;12345.67;;;;123;", '.',  // wider values push the rest of the row right
       "Si 2p             12345.7        *         *        *   123    *"},
      {"N;1s;;abc;x;;;y", '.',  // unreadable numbers are 0, without an error
       "N  1s                0.0    0.000         *        *    0    *"},
      {"Ti;2p;TiO2;1486.66;7.81;1.3;47.867;4;4;extra;fields", '.',
       "Ti 2p  TiO2       1486.7    7.810     1.300    47.87    4    4"},
  };
  for (const Case& c : cases) {
    Read read(File({"ELEM", c.row}), c.separator);
    EXPECT_TRUE(SameBytes(kTableHead + c.expected + "\r\n", read.ReportAfterVersion())) << c.row;
    EXPECT_TRUE(read.LineErrors().empty()) << c.row;
  }
}

TEST(ElementSection, KeepsTheFieldsOfARowAsRead) {
  Read read(File({"ELEM", "O;1s;oxide;531.0;;2;15.999;2;-2", "Si;2p3/2", "Abc; 2p ;chloride-with-long-name"}));
  const std::vector<Element>& e = read.result.elements;
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0], (Element{"O", "1s", "oxide", 531.0f, std::nullopt, 2.0f, 15.999f, 2, -2}));
  // Texts cut to 2, 3 and 10 characters; a field the row lacks is empty.
  EXPECT_EQ(e[1], (Element{"Si", "2p3", "", {}, {}, {}, {}, {}, {}}));
  EXPECT_EQ(e[2].symbol, "Ab");
  EXPECT_EQ(e[2].line, "2p");
  EXPECT_EQ(e[2].state, "chloride-w");
}

TEST(ElementSection, MarksFieldsThatAreNoNumber) {
  Read read(File({"ELEM", "N;1s;;abc;x;;;y;1", "C;1s;;284.8;1;2;12;4;0"}));
  const std::vector<Element>& e = read.result.elements;
  ASSERT_EQ(e.size(), 2u);
  // The format's 0 is kept, and said not to be the file's value.
  EXPECT_EQ(e[0].bindingEnergy, 0.0f);
  EXPECT_EQ(e[0].valence, 0);
  EXPECT_EQ(e[0].notANumber, std::bitset<kElementFields>("010011"));
  EXPECT_TRUE(e[0].NotANumber(ElementField::CrossSection));
  EXPECT_FALSE(e[0].NotANumber(ElementField::Asymmetry));  // empty: not given at all
  EXPECT_TRUE(e[1].notANumber.none());
}

// A number past what a single holds is told apart from a text that is no
// number, and the report shows the format's 0 for it, byte for byte as for
// a word. A 16-bit integer field knows no such number.
TEST(ElementSection, MarksNumbersPastTheSingleRangeBesideNoNumber) {
  Read huge(File({"ELEM", "B;1s;;1e39;-4e38;2;1E39;40000"}));
  Read words(File({"ELEM", "B;1s;;x;x;2;x;x"}));
  EXPECT_TRUE(SameBytes(huge.ReportAfterVersion(), words.ReportAfterVersion()));
  const Element& e = huge.result.elements.at(0);
  EXPECT_EQ(e.notANumber, std::bitset<kElementFields>("011011"));
  EXPECT_EQ(e.outOfRange, std::bitset<kElementFields>("001011"));
  EXPECT_TRUE(e.OutOfRange(ElementField::CrossSection));
  EXPECT_FALSE(e.OutOfRange(ElementField::Asymmetry));
  EXPECT_TRUE(words.result.elements.at(0).outOfRange.none());
}

TEST(ElementSection, StoresTwentyRowsAndCountsTheRest) {
  std::string bytes = File({"TITL;t", "ELEM"});
  for (int i = 1; i <= 22; ++i) bytes += "E" + std::to_string(i) + ";1s;;" + std::to_string(i) + "\r\n";
  bytes += "INTE\r\n";
  Read read(bytes);
  EXPECT_EQ(read.LineErrors(), std::vector<std::string>(2, "Too many elements"));
  EXPECT_EQ(read.result.diagnostics[0].line, 24);  // E21: header, TITL, ELEM, then rows
  EXPECT_EQ(read.result.ElementCount(), 20);
  ASSERT_EQ(read.result.elements.size(), 20u);
  EXPECT_EQ(read.result.elements[19].symbol, "E2");
  EXPECT_EQ(read.result.elements[19].bindingEnergy, 20.0f);
  const std::string& report = read.report;
  EXPECT_NE(report.find("E2 1s" + Blanks(15) + "20.0"), std::string::npos);
  EXPECT_EQ(report.find("22.0"), std::string::npos);
  // The rejected rows still count for the dash line of a later section.
  EXPECT_TRUE(report.ends_with("\r\n" + std::string(65 + 9 * 22, '-') + "\r\n"));
}

TEST(ElementSection, ARepeatedKeywordContinuesTheNumbering) {
  Read read(File({"ELEM", "C;1s", "PARA", "ELEM", "O;1s", ";skipped", "   "}));
  ASSERT_EQ(read.result.elements.size(), 2u);
  EXPECT_EQ(read.result.elements[1].symbol, "O");
  EXPECT_EQ(read.result.ElementCount(), 2);
}

}  // namespace
}  // namespace orvellan
