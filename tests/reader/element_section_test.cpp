#include <gtest/gtest.h>

#include "common/report.h"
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
  EXPECT_EQ(read.store.ElementSetFlag(1), 1);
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

TEST(ElementSection, StoresTheFieldsOfARow) {
  Read read(File({"ELEM", "O;1s;oxide;531.0;;2;15.999;2;-2", "Si;2p3/2"}));
  const Store& s = read.store;
  EXPECT_EQ(s.ElementSymbol(1), "O ");
  EXPECT_EQ(s.ElementLine(1), "1s ");
  EXPECT_EQ(s.ElementState(1), "oxide     ");
  EXPECT_EQ(s.BindingEnergy(1), 531.0f);
  EXPECT_EQ(s.CrossSection(1), -1.0f);  // empty field: stays missing
  EXPECT_EQ(s.Asymmetry(1), 2.0f);
  EXPECT_EQ(s.AtomicWeight(1), 15.999f);
  EXPECT_EQ(s.Valence(1), 2);
  EXPECT_EQ(s.OxidationState(1), -2);
  EXPECT_EQ(s.ElementLine(2), "2p3");
  EXPECT_EQ(s.ElementState(2), Blanks(10));
  EXPECT_EQ(s.BindingEnergy(2), -1.0f);
  EXPECT_EQ(s.ElementState(3), "< - -- - >");
}

TEST(ElementSection, StoresTwentyRowsAndCountsTheRest) {
  std::string bytes = File({"TITL;t", "ELEM"});
  for (int i = 1; i <= 22; ++i) bytes += "E" + std::to_string(i) + ";1s;;" + std::to_string(i) + "\r\n";
  bytes += "INTE\r\n";
  Read read(bytes);
  EXPECT_EQ(read.LineErrors(), std::vector<std::string>(2, "Too many elements"));
  EXPECT_EQ(read.errors.Entries()[0].line, 24);  // E21: header, TITL, ELEM, then rows
  EXPECT_EQ(read.store.ElementCount, 20);
  EXPECT_EQ(read.store.ElementSymbol(20), "E2");
  EXPECT_EQ(read.store.BindingEnergy(20), 20.0f);
  const std::string& report = read.store.ReportText;
  EXPECT_NE(report.find("E2 1s" + Blanks(15) + "20.0"), std::string::npos);
  EXPECT_EQ(report.find("22.0"), std::string::npos);
  // The rejected rows still count for the dash line of a later section.
  EXPECT_TRUE(report.ends_with("\r\n" + std::string(65 + 9 * 22, '-') + "\r\n"));
}

TEST(ElementSection, ARepeatedKeywordContinuesTheNumbering) {
  Read read(File({"ELEM", "C;1s", "PARA", "ELEM", "O;1s", ";skipped", "   "}));
  EXPECT_EQ(read.store.ElementSymbol(2), "O ");
  EXPECT_EQ(read.store.ElementCount, 2);
  EXPECT_EQ(read.store.ElementState(3), "< - -- - >");
}

}  // namespace
}  // namespace orvellan
