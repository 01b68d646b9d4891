#include <gtest/gtest.h>

#include <functional>

#include "common/report.h"
#include "read_helper.h"
#include "test_support.h"

namespace orvellan {
namespace {

using readtest::File;
using readtest::Read;
using testing_support::SameBytes;

// A report line as AddReportLine writes it, spelled out by hand.
std::string Line(std::string_view text) { return std::string(text) + "\r\n"; }

struct ParameterCase {
  std::string line;
  std::string report;               // after the version line
  std::vector<std::string> errors;  // found on the line
  std::function<void(const Store&)> check;
};

void PrintTo(const ParameterCase& c, std::ostream* os) { *os << c.line; }

class ParameterLineTest : public ::testing::TestWithParam<ParameterCase> {};

TEST_P(ParameterLineTest, StoresReportsAndComplains) {
  const ParameterCase& c = GetParam();
  Read read(File({c.line}));
  EXPECT_TRUE(SameBytes(c.report, read.ReportAfterVersion()));
  EXPECT_EQ(read.LineErrors(), c.errors);
  if (c.check) c.check(read.store);
}

const std::string kSpaces16(16, ' ');

INSTANTIATE_TEST_SUITE_P(
    Excitation, ParameterLineTest,
    ::testing::Values(
        ParameterCase{"EXCI;Mg", Line("Excitation      Mg              (Code: 0)"), {},
                      [](const Store& s) { EXPECT_EQ(s.ParameterCode(2), 0); }},
        ParameterCase{"Excitation;al", Line("Excitation      al              (Code: 1)"), {},
                      [](const Store& s) { EXPECT_EQ(s.ParameterCode(2), 1); }},
        // "Mg Ka" forms the word "MG K", which is no word of the table.
        ParameterCase{"EXCI;Mg Ka", Line("Excitation      Mg Ka           (Code: 0)"), {"Illegal excitation code"},
                      [](const Store& s) { EXPECT_EQ(s.ParameterCode(2), 0); }},
        ParameterCase{"EXCI;Other;1253.6",
                      Line("Excitation      Other           (Code: 2)") +
                          Line("   Energy       1253.6          (Value: 1253.6)"),
                      {},
                      [](const Store& s) {
                        EXPECT_EQ(s.ParameterCode(2), 2);
                        EXPECT_EQ(s.ParameterValue(7), 1253.6f);
                      }},
        ParameterCase{"EXCI;Other",
                      Line("Excitation      Other           (Code: 2)") + Line("   Energy       " + kSpaces16 + "(Value: 0)"),
                      {"Invalid excitation energy"},
                      [](const Store& s) { EXPECT_EQ(s.ParameterValue(7), 0.0f); }},
        ParameterCase{"EXCI;Other;0",
                      Line("Excitation      Other           (Code: 2)") + Line("   Energy       0               (Value: 0)"),
                      {"Invalid excitation energy"}, nullptr},
        ParameterCase{"EXCI;Other;-5",
                      Line("Excitation      Other           (Code: 2)") + Line("   Energy       -5              (Value: -5)"),
                      {"Invalid excitation energy"},
                      [](const Store& s) {
                        EXPECT_EQ(s.ParameterCode(2), 2);
                        EXPECT_EQ(s.ParameterValue(7), -5.0f);
                      }},
        ParameterCase{"EXCI;Other;abc",
                      Line("Excitation      Other           (Code: 2)") + Line("   Energy       abc             (Value: 0)"),
                      {"Invalid excitation energy"}, nullptr},
        // The field is shown as written, the value as read.
        ParameterCase{"EXCI;Other;1486,6",
                      Line("Excitation      Other           (Code: 2)") +
                          Line("   Energy       1486,6          (Value: 1486.6)"),
                      {},
                      [](const Store& s) { EXPECT_EQ(s.ParameterValue(7), 1486.6f); }},
        ParameterCase{"EXCI", Line("Excitation      " + kSpaces16 + "(Code: 0)"), {"Illegal excitation code"}, nullptr}));

INSTANTIATE_TEST_SUITE_P(
    MethodWords, ParameterLineTest,
    ::testing::Values(
        ParameterCase{"CROS;None", Line("Cross sect.     None            (Code: 0)"), {},
                      [](const Store& s) { EXPECT_EQ(s.ParameterCode(3), 0); }},
        ParameterCase{"CROSS SECTIONS;Scofield", Line("Cross sect.     Scofield        (Code: 1)"), {},
                      [](const Store& s) { EXPECT_EQ(s.ParameterCode(3), 1); }},
        ParameterCase{"CROS;Evans", Line("Cross sect.     Evans           (Code: 2)"), {},
                      [](const Store& s) { EXPECT_EQ(s.ParameterCode(3), 2); }},
        ParameterCase{"CROS;wagner", Line("Cross sect.     wagner          (Code: 3)"), {},
                      [](const Store& s) { EXPECT_EQ(s.ParameterCode(3), 3); }},
        ParameterCase{"CROS;Nefedov", Line("Cross sect.     Nefedov         (Code: 4)"), {},
                      [](const Store& s) { EXPECT_EQ(s.ParameterCode(3), 4); }},
        ParameterCase{"CROS;Sco", Line("Cross sect.     Sco             (Code: 0)"), {"Illegal cross section set"},
                      nullptr},
        ParameterCase{"ANGL;None", Line("Angle           None            (Code: 0)"), {}, nullptr},
        ParameterCase{"ANGLE;Reilman", Line("Angle           Reilman         (Code: 1)"), {},
                      [](const Store& s) { EXPECT_EQ(s.ParameterCode(7), 1); }},
        ParameterCase{"ANGL;Ebel", Line("Angle           Ebel            (Code: 2)"), {},
                      [](const Store& s) { EXPECT_EQ(s.ParameterCode(7), 2); }},
        ParameterCase{"ANGL", Line("Angle           " + kSpaces16 + "(Code: 0)"), {"Illegal angular correction method"},
                      [](const Store& s) { EXPECT_EQ(s.ParameterCode(7), 0); }},
        ParameterCase{"CONT;None", Line("Contamination   None            (Code: 0)"), {}, nullptr},
        ParameterCase{"CONT;Evans", Line("Contamination   Evans           (Code: 1)"), {},
                      [](const Store& s) { EXPECT_EQ(s.ParameterCode(6), 1); }},
        ParameterCase{"CONTAMINATION;Kelt", Line("Contamination   Kelt            (Code: 2)"), {},
                      [](const Store& s) { EXPECT_EQ(s.ParameterCode(6), 2); }},
        ParameterCase{"CONT;Scofield", Line("Contamination   Scofield        (Code: 0)"),
                      {"Illegal contamination correction method"}, nullptr},
        // Words of the method tables are matched on four upper-cased letters.
        ParameterCase{"CONT;None of these", Line("Contamination   None of these   (Code: 0)"), {}, nullptr}));

INSTANTIATE_TEST_SUITE_P(
    Imfp, ParameterLineTest,
    ::testing::Values(
        ParameterCase{"IMFP;None", Line("IMFP            None            (Code: 0)"), {}, nullptr},
        ParameterCase{"IMFP;Exp;0.75",
                      Line("IMFP            Exp             (Code: 2)") + Line("   Exponent     0.75            (Value: 0.75)"),
                      {},
                      [](const Store& s) {
                        EXPECT_EQ(s.ParameterCode(4), 2);
                        EXPECT_EQ(s.ParameterValue(1), 0.75f);
                      }},
        ParameterCase{"IMFP;EXPO;0.75",
                      Line("IMFP            EXPO            (Code: 2)") + Line("   Exponent     0.75            (Value: 0.75)"),
                      {}, nullptr},
        ParameterCase{"IMFP;exponential;0,75",
                      Line("IMFP            exponential     (Code: 2)") + Line("   Exponent     0,75            (Value: 0.75)"),
                      {}, nullptr},
        ParameterCase{"IMFP;Exp", Line("IMFP            Exp             (Code: 2)") + Line("   Exponent     " + kSpaces16 + "(Value: 0)"),
                      {}, [](const Store& s) { EXPECT_EQ(s.ParameterValue(1), 0.0f); }},
        // "Exp." forms the word "EXP.": illegal, no Exponent line, the exponent untouched.
        ParameterCase{"IMFP;Exp.;0.75", Line("IMFP            Exp.            (Code: 0)"), {"Illegal IMFP method"},
                      [](const Store& s) {
                        EXPECT_EQ(s.ParameterCode(4), 0);
                        EXPECT_EQ(s.ParameterValue(1), 0.0f);
                      }},
        ParameterCase{"IMFP;JABL;Inorganic",
                      Line("IMFP            JABL            (Code: 4)") + Line("   Class        Inorganic       (Code: 1)"),
                      {},
                      [](const Store& s) {
                        EXPECT_EQ(s.ParameterCode(4), 4);
                        EXPECT_EQ(s.ParameterCode(5), 1);
                      }},
        ParameterCase{"IMFP;Jablonski;elements",
                      Line("IMFP            Jablonski       (Code: 4)") + Line("   Class        elements        (Code: 0)"),
                      {}, nullptr},
        ParameterCase{"IMFP;JABL;Polymer",
                      Line("IMFP            JABL            (Code: 4)") + Line("   Class        Polymer         (Code: 2)"),
                      {}, [](const Store& s) { EXPECT_EQ(s.ParameterCode(5), 2); }},
        ParameterCase{"IMFP;JABL",
                      Line("IMFP            JABL            (Code: 4)") + Line("   Class        " + kSpaces16 + "(Code: 0)"),
                      {"Illegal IMFP material class"},
                      [](const Store& s) {
                        EXPECT_EQ(s.ParameterCode(4), 4);
                        EXPECT_EQ(s.ParameterCode(5), 0);
                      }}));

INSTANTIATE_TEST_SUITE_P(
    Transmission, ParameterLineTest,
    ::testing::Values(
        ParameterCase{"TRAN;None", Line("Transmission    None            (Code: 0)"), {}, nullptr},
        ParameterCase{"TRAN;FAT", Line("Transmission    FAT             (Code: 1)"), {},
                      [](const Store& s) { EXPECT_EQ(s.ParameterCode(8), 1); }},
        ParameterCase{"TRAN;frr", Line("Transmission    frr             (Code: 2)"), {},
                      [](const Store& s) { EXPECT_EQ(s.ParameterCode(8), 2); }},
        ParameterCase{"TRAN;Fat1", Line("Transmission    Fat1            (Code: 0)"), {"Illegal transmission correction"},
                      nullptr},
        ParameterCase{"TRAN;Exp;-0.5",
                      Line("Transmission    Exp             (Code: 3)") + Line("   Exponent     -0.5            (Value: -0.5)"),
                      {},
                      [](const Store& s) {
                        EXPECT_EQ(s.ParameterCode(8), 3);
                        EXPECT_EQ(s.ParameterValue(6), -0.5f);
                      }},
        ParameterCase{"TRAN;File;trans.dat",
                      Line("Transmission    File            (Code: 4)") + Line("   File         trans.dat       "), {},
                      [](const Store& s) {
                        EXPECT_EQ(s.ParameterCode(8), 4);
                        EXPECT_EQ(s.ParameterText(2), "trans.dat");
                      }},
        ParameterCase{"TRAN;File", Line("Transmission    File            (Code: 4)") + Line("   File         " + kSpaces16), {},
                      [](const Store& s) { EXPECT_EQ(s.ParameterText(2), ""); }}));

INSTANTIATE_TEST_SUITE_P(
    TitleAndParameters, ParameterLineTest,
    ::testing::Values(
        ParameterCase{"TITL;Sample A;batch 2", Line("TITLE           Sample A        "), {},
                      [](const Store& s) { EXPECT_EQ(s.ParameterText(1), "Sample A"); }},
        ParameterCase{"Title", Line("TITLE           " + kSpaces16), {},
                      [](const Store& s) { EXPECT_EQ(s.ParameterText(1), ""); }},
        ParameterCase{"para;anything;123", "\r\n" + Line("PARAMETERS      " + kSpaces16) + Line(std::string(50, '-')),
                      {}, nullptr}));

TEST(ParameterKeywords, LastOccurrenceDecidesWhileTheReportShowsAll) {
  Read read(File({"TITL;first", "IMFP;JABL;Polymer", "TITLE;second", "IMFP;bogus"}));
  EXPECT_EQ(read.store.ParameterText(1), "second");
  EXPECT_EQ(read.store.ParameterCode(4), 0);  // an illegal word resets the code
  EXPECT_EQ(read.store.ParameterCode(5), 2);  // the class is written only on the JABL path
  const std::string report = read.ReportAfterVersion();
  EXPECT_NE(report.find("TITLE           first"), std::string::npos);
  EXPECT_NE(report.find("TITLE           second"), std::string::npos);
  EXPECT_TRUE(report.ends_with(Line("IMFP            bogus           (Code: 0)")));
}

TEST(ParameterKeywords, SlotsSurviveIntoTheNextRead) {
  Store store;
  ErrorLog errors;
  ReadExchangeBytes(File({"EXCI;Other;1253.6", "TRAN;File;t.dat"}), store, errors, '.');
  ReadExchangeBytes(File({"TITL;no parameters here"}), store, errors, '.');
  EXPECT_EQ(store.ParameterCode(2), 2);
  EXPECT_EQ(store.ParameterValue(7), 1253.6f);
  EXPECT_EQ(store.ParameterText(2), "t.dat");
  EXPECT_EQ(store.ReportText.find("Excitation"), std::string::npos);  // the report shows only this read
  ReadExchangeBytes(File({"EXCI;Mg"}), store, errors, '.');
  EXPECT_EQ(store.ParameterCode(2), 0);
  EXPECT_EQ(store.ParameterValue(7), 1253.6f);  // written only together with code 2
}

TEST(ParameterKeywords, EndARowSectionEvenWhenTheyLookLikeARow) {
  // "Parameters 1" in an intensity section is the PARA keyword, not a row
  // named so; the row after it is then outside any section.
  Read read(File({"ELEM", "C;1s", "INTE", "Parameters 1;5", "x;1"}));
  EXPECT_EQ(read.LineErrors(), std::vector<std::string>{"Unknown keyword: x"});
  EXPECT_NE(read.store.ReportText.find("PARAMETERS"), std::string::npos);
}

}  // namespace
}  // namespace orvellan
