#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::RunResult;
using testing_support::SameBytes;

const fs::path kFixtures = CLI_FIXTURES;
const fs::path kExamples = EXAMPLES_DIR;
const fs::path kGolden = CLI_GOLDEN;

RunResult Vlxreport(const std::vector<std::string>& args, const std::map<std::string, std::string>& env = {}) {
  return testing_support::Run(VLXREPORT_PATH, args, kFixtures, env);
}

std::string WithLf(std::string text) {
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) text.erase(at, 1);
  return text;
}

// A golden report: the report exactly as the viewer holds it, CR LF line
// ends and trailing blanks included. With ORVELLAN_UPDATE_GOLDEN=1 the
// actual report is written instead (review the diff before committing it).
std::string GoldenReport(const fs::path& golden, const std::string& actual) {
  if (std::getenv("ORVELLAN_UPDATE_GOLDEN") != nullptr) testing_support::WriteBytes(golden, actual);
  return ReadBytes(golden);
}

struct FileCase {
  std::string fixture;
  std::string err;
  int exitCode;
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.fixture; }

class GoldenReportTest : public ::testing::TestWithParam<FileCase> {};

TEST_P(GoldenReportTest, PrintsTheReportAndTheErrors) {
  const FileCase& c = GetParam();
  const RunResult crlf = Vlxreport({"--decimal-separator=.", "--crlf", c.fixture});
  const std::string golden = GoldenReport(kGolden / (fs::path(c.fixture).stem().string() + ".report"), crlf.out);
  EXPECT_TRUE(SameBytes(golden, crlf.out));
  EXPECT_TRUE(SameBytes(c.err, crlf.err));
  EXPECT_EQ(crlf.exitCode, c.exitCode);

  const RunResult lf = Vlxreport({"--decimal-separator=.", c.fixture});
  EXPECT_TRUE(SameBytes(WithLf(golden), lf.out));
  EXPECT_EQ(lf.err, crlf.err);
  EXPECT_EQ(lf.exitCode, c.exitCode);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, GoldenReportTest,
    ::testing::Values(FileCase{"complete.vlx", "", 0},
                      FileCase{"errors.vlx",
                               // LF LF is one line end: the empty line before Foo is no line.
                               "errors.vlx:4: Unknown keyword: Foo\n"
                               "errors.vlx:5: Unknown keyword: bar\n"
                               "errors.vlx: No experiment section (Intensity, Energy, FWHM) found\n"
                               "errors.vlx: END keyword not found\n",
                               1},
                      // Numbers past what a single holds: the format's 0, as for a word.
                      FileCase{"past_single.vlx", "", 0},
                      FileCase{"bad_header.vlx", "bad_header.vlx: Illegal exchange file header\n", 2},
                      FileCase{"bad_version.vlx", "bad_version.vlx: Illegal exchange file version\n", 2}),
    [](const auto& info) { return fs::path(info.param.fixture).stem().string(); });

const char* const kExampleFiles[] = {"si_wafer_native_oxide.vlx", "angle_resolved_sio2_on_si.vlx",
                                     "tin_coated_steel_depth_profile.vlx", "polyimide_film_v10.vlx",
                                     "sio2_on_si_depth_profile.vlx"};

// What vlxreport writes of a file, and the golden it is kept in.
struct GoldenOutput {
  const char* name;
  std::vector<std::string> options;
  const char* golden;  // after the example's stem
};

// The report under either separator with its own line ends; the JSON; the
// tidy CSV, the same whatever the separator the file was read under; the
// composition as text, in JSON and as CSV.
const GoldenOutput kGoldenOutputs[] = {
    {"report_point", {"--crlf", "--decimal-separator=."}, ".point.report"},
    {"report_comma", {"--crlf", "--decimal-separator=,"}, ".comma.report"},
    {"json", {"--json", "--decimal-separator=."}, ".json"},
    {"csv_point", {"--csv", "--decimal-separator=."}, ".csv"},
    {"csv_comma", {"--csv", "--decimal-separator=,"}, ".csv"},
    {"composition", {"--composition", "--decimal-separator=."}, ".composition"},
    {"composition_json", {"--json", "--composition", "--decimal-separator=."}, ".composition.json"},
    {"composition_csv", {"--csv", "--composition", "--decimal-separator=,"}, ".composition.csv"},
};

struct ExampleCase {
  const char* example;
  const GoldenOutput* output;
};

void PrintTo(const ExampleCase& c, std::ostream* os) { *os << c.example << ", " << c.output->name; }

std::vector<ExampleCase> EveryExampleAndOutput() {
  std::vector<ExampleCase> cases;
  for (const char* example : kExampleFiles) {
    for (const GoldenOutput& output : kGoldenOutputs) cases.push_back({example, &output});
  }
  return cases;
}

class ExampleGoldenTest : public ::testing::TestWithParam<ExampleCase> {};

// Every example reads without a format error, and every output of it is the
// golden one, byte for byte.
TEST_P(ExampleGoldenTest, MatchesTheGolden) {
  const ExampleCase& c = GetParam();
  std::vector<std::string> arguments = c.output->options;
  arguments.emplace_back(c.example);
  const RunResult run = testing_support::Run(VLXREPORT_PATH, arguments, kExamples);
  const fs::path golden = kGolden / (fs::path(c.example).stem().string() + c.output->golden);
  EXPECT_TRUE(SameBytes(GoldenReport(golden, run.out), run.out));
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exitCode, 0);
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleGoldenTest, ::testing::ValuesIn(EveryExampleAndOutput()),
                         [](const auto& info) {
                           return fs::path(info.param.example).stem().string() + "_" + info.param.output->name;
                         });

// A comma locale generated into a folder of the test's own, so the test
// needs no locale installed on the machine.
TEST(Vlxreport, TakesTheSeparatorFromTheLocaleByDefault) {
  testing_support::TempDir locales;
  const RunResult made = testing_support::Run("/usr/bin/localedef", {"-i", "de_DE", "-f", "UTF-8", (locales.path() / "de_DE.UTF-8").string()});
  ASSERT_EQ(made.exitCode, 0) << made.err;
  const std::string example = "si_wafer_native_oxide.vlx";
  const RunResult comma = testing_support::Run(VLXREPORT_PATH, {"--crlf", example}, kExamples,
                              {{"LOCPATH", locales.path().string()}, {"LC_ALL", "de_DE.UTF-8"}});
  EXPECT_TRUE(SameBytes(ReadBytes(kGolden / "si_wafer_native_oxide.comma.report"), comma.out));
  const RunResult point = testing_support::Run(VLXREPORT_PATH, {"--crlf", example}, kExamples, {{"LC_ALL", "C"}});
  EXPECT_TRUE(SameBytes(ReadBytes(kGolden / "si_wafer_native_oxide.point.report"), point.out));
  // A locale that is not there falls back to the C locale's point.
  const RunResult missing = testing_support::Run(VLXREPORT_PATH, {"--crlf", example}, kExamples, {{"LC_ALL", "xx_XX.UTF-8"}});
  EXPECT_TRUE(SameBytes(point.out, missing.out));
}

TEST(Vlxreport, RefusesPathsItCannotRead) {
  const RunResult missing = Vlxreport({"missing.vlx"});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, "missing.vlx: No such file or directory (error 2)\n");

  const RunResult folder = Vlxreport({"."});
  EXPECT_EQ(folder.exitCode, 2);
  EXPECT_EQ(folder.err, ".: Is a directory (error 21)\n");

  const RunResult device = Vlxreport({"/dev/zero"});
  EXPECT_EQ(device.exitCode, 2);
  EXPECT_EQ(device.err, "/dev/zero: Not a regular file\n");  // no system error number to give
}

TEST(Vlxreport, HeadsEachReportWhenGivenSeveralFiles) {
  const RunResult run = Vlxreport({"--decimal-separator=.", "bad_version.vlx", "missing.vlx", "complete.vlx"});
  const std::string complete = WithLf(ReadBytes(kGolden / "complete.report"));
  EXPECT_TRUE(SameBytes("==> bad_version.vlx <==\nTANDOR   1.2\n==> missing.vlx <==\n\n==> complete.vlx <==\n" +
                            complete,
                        run.out));
  EXPECT_EQ(run.err,
            "bad_version.vlx: Illegal exchange file version\n"
            "missing.vlx: No such file or directory (error 2)\n");
  EXPECT_EQ(run.exitCode, 2);  // the highest of 2, 2 and 0

  const RunResult mixed = Vlxreport({"complete.vlx", "errors.vlx"});
  EXPECT_EQ(mixed.exitCode, 1);
}

TEST(Vlxreport, WritesOneJsonLineAFile) {
  const RunResult run = Vlxreport({"--json", "complete.vlx", "errors.vlx", "missing.vlx", "bad_header.vlx"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err, "");  // everything about a file is in its object
  std::vector<std::string> lines;
  for (std::size_t start = 0, end; start < run.out.size(); start = end + 1) {
    end = run.out.find('\n', start);
    lines.push_back(run.out.substr(start, end - start));
  }
  ASSERT_EQ(lines.size(), 4u);
  const char* expected[][2] = {{"complete.vlx", "ok"}, {"errors.vlx", "errors"}, {"missing.vlx", "unreadable"},
                               {"bad_header.vlx", "refused"}};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_TRUE(lines[i].starts_with(std::string("{\"file\":\"") + expected[i][0] + "\",\"status\":\"" + expected[i][1] + "\""))
        << lines[i];
  }
  EXPECT_EQ(Vlxreport({"--json", "errors.vlx"}).exitCode, 1);
}

TEST(Vlxreport, WritesOneCsvTableForSeveralFiles) {
  const RunResult run = Vlxreport({"--csv", "--decimal-separator=.", "complete.vlx", "missing.vlx", "bad_header.vlx",
                                   "errors.vlx"});
  const std::string header =
      "file,experiment,name,time,tilt,temperature,element,symbol,line,state,binding_energy,intensity,energy,fwhm\r\n";
  // complete.vlx: two experiments of three elements; only intensities are given.
  EXPECT_TRUE(SameBytes(header +
                            "complete.vlx,1,spot 1,,,,1,C,1s,C-C,284.8,1200,,\r\n"
                            "complete.vlx,1,spot 1,,,,2,O,1s,oxide,531,3400.5,,\r\n"
                            "complete.vlx,1,spot 1,,,,3,Si,2p,substrate,99.3,5120,,\r\n"
                            "complete.vlx,2,spot 2,,,,1,C,1s,C-C,284.8,1187,,\r\n"
                            "complete.vlx,2,spot 2,,,,2,O,1s,oxide,531,3352,,\r\n"
                            "complete.vlx,2,spot 2,,,,3,Si,2p,substrate,99.3,5098,,\r\n",
                        run.out));
  EXPECT_EQ(run.err,
            "missing.vlx: No such file or directory (error 2)\n"
            "bad_header.vlx: Illegal exchange file header\n"
            "errors.vlx:4: Unknown keyword: Foo\n"
            "errors.vlx:5: Unknown keyword: bar\n"
            "errors.vlx: No experiment section (Intensity, Energy, FWHM) found\n"
            "errors.vlx: END keyword not found\n");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(Vlxreport({"--csv", "errors.vlx"}).exitCode, 1);
  EXPECT_EQ(Vlxreport({"--csv", "complete.vlx"}).exitCode, 0);
}

TEST(Vlxreport, ComputesTheCompositionWithTheOptionsGiven) {
  const std::string wafer = "si_wafer_native_oxide.vlx";
  const RunResult refused = testing_support::Run(VLXREPORT_PATH, {"--composition", wafer}, kExamples);
  EXPECT_NE(refused.out.find("NOT CALCULABLE\n- the Reilman angular correction needs the source\u2013analyser angle "
                             "\u03B3, which the file does not hold (give it with --angle=DEG)\n"),
            std::string::npos)
      << refused.out;

  const RunResult at90 = testing_support::Run(
      VLXREPORT_PATH, {"--composition", "--angle=90", "--decimal-separator=,", "--fat-exponent=-0.5", wafer}, kExamples);
  EXPECT_EQ(at90.exitCode, 0);
  EXPECT_NE(at90.out.find("L: Reilman at \u03B3 = 90\u00B0\n"), std::string::npos) << at90.out;
  EXPECT_NE(at90.out.find("T \u221D E^\u22120.5 (FAT, exponent given)\n"), std::string::npos);
  EXPECT_NE(at90.out.find("Experiment 1   Name: spot 1\n   C 1s (C-C)           "), std::string::npos);
  EXPECT_EQ(at90.out.find("NOT CALCULABLE"), std::string::npos);
  EXPECT_NE(at90.out.find(','), std::string::npos);  // the decimal comma in force

  const RunResult polymer = testing_support::Run(
      VLXREPORT_PATH, {"--json", "--composition", "--jabl=seah-dench", "polyimide_film_v10.vlx"}, kExamples);
  EXPECT_NE(polymer.out.find("\"composition\":{\"factors\":[],\"not_calculable\":[{\"kind\":\"contamination_correction\","
                             "\"reason\":\"the contamination correction \u201CKelt\u201D needs"),
            std::string::npos)
      << polymer.out;
  EXPECT_EQ(polymer.out.find("JABL"), polymer.out.rfind("JABL"));  // in its parameter only: no reason names it

  // What the user derives: ratios, a formula, a symbol left out, another
  // reference row; in the text as in the CSV.
  const RunResult derived = testing_support::Run(
      VLXREPORT_PATH,
      {"--composition", "--ratio=O/Si", "--ratio=1/3", "--formula=Si", "--exclude=C", "--reference-row=3",
       "--decimal-separator=.", "sio2_on_si_depth_profile.vlx"},
      kExamples);
  EXPECT_EQ(derived.exitCode, 0) << derived.err;
  EXPECT_NE(derived.out.find("   left out of the sum, as asked: C\n"), std::string::npos) << derived.out;
  EXPECT_NE(derived.out.find("relative to row 3 (Si 2p (SiO2)), chosen\n"), std::string::npos);
  EXPECT_NE(derived.out.find("   C 1s (adventit.)  left out: excluded\n"), std::string::npos);
  EXPECT_NE(derived.out.find("   Ratios\n   O/Si                 1.96 (1.96\u20132.36)\n"), std::string::npos);
  EXPECT_NE(derived.out.find("   1/3               not given: a term has no at.% here, or the denominator is 0\n"),
            std::string::npos);
  EXPECT_NE(derived.out.find("   Formula           SiO1.96 (O 1.96\u20132.36)\n"), std::string::npos);

  // Errors and exit status as for the report.
  const RunResult errors = Vlxreport({"--composition", "errors.vlx", "missing.vlx"});
  EXPECT_EQ(errors.exitCode, 2);
  EXPECT_NE(errors.err.find("errors.vlx:4: Unknown keyword: Foo\n"), std::string::npos);
  EXPECT_NE(errors.err.find("missing.vlx: No such file or directory (error 2)\n"), std::string::npos);
  EXPECT_NE(errors.out.find("==> errors.vlx <==\nCOMPOSITION (at.%)\nNOT CALCULABLE\n"), std::string::npos)
      << errors.out;
}

TEST(Vlxreport, GivesTheOverlayerThicknessFromTheUsersInputsOnly) {
  const std::string series = "angle_resolved_sio2_on_si.vlx";
  const std::vector<std::string> inputs = {"--thickness",         "--overlayer=Si 2p SiO2", "--substrate=1",
                                           "--attenuation-length=3", "--bulk-ratio=0.9",   "--tilt-is=emission",
                                           "--decimal-separator=."};
  // The text, JSON and CSV of the example, each byte for byte.
  for (const auto& [form, golden] : {std::pair<std::string, const char*>{"", ".thickness"},
                                     {"--json", ".thickness.json"},
                                     {"--csv", ".thickness.csv"}}) {
    SCOPED_TRACE(golden);
    std::vector<std::string> arguments = inputs;
    if (!form.empty()) arguments.push_back(form);
    arguments.push_back(series);
    const RunResult given = testing_support::Run(VLXREPORT_PATH, arguments, kExamples);
    EXPECT_EQ(given.exitCode, 0) << given.err;
    const fs::path path = kGolden / (fs::path(series).stem().string() + golden);
    EXPECT_TRUE(SameBytes(GoldenReport(path, given.out), given.out));
  }
  std::vector<std::string> grazing = inputs;
  grazing.insert(grazing.end(), {"--include-grazing", series});
  const RunResult included = testing_support::Run(VLXREPORT_PATH, grazing, kExamples);
  EXPECT_NE(included.out.find("\nMean of d over 5 experiments, 1 of them past 60\u00B0 as asked: d = 1.206 nm, "),
            std::string::npos)
      << included.out;

  // Nothing assumed: each missing input and an unknown row is a reason.
  const RunResult missing = testing_support::Run(
      VLXREPORT_PATH, {"--thickness", "--overlayer=Si 2p oxide", "--json", series}, kExamples);
  EXPECT_EQ(missing.exitCode, 0);
  for (const char* reason : {"no element row is \u201CSi 2p oxide\u201D", "the substrate row is not given",
                             "the attenuation length L is not given", "the bulk ratio R\u221E is not given",
                             "how the Tilt label gives \u03B8 is not given"}) {
    EXPECT_NE(missing.out.find(reason), std::string::npos) << reason << "\n" << missing.out;
  }
  EXPECT_NE(missing.out.find("\"estimate\":null"), std::string::npos);
}

// Well-formed UTF-8, nothing below a blank but line ends and tabs: no byte
// left unwritten.
bool CleanUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const std::size_t length = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xE ? 3 : (byte >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    if (length == 1 && byte < 0x20 && byte != '\n' && byte != '\r' && byte != '\t') return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

// Factors and ratios far past what a fixed-size buffer or a "%.2f" holds
// come out whole, of the right magnitude, in every form.
TEST(Vlxreport, WritesNumbersOfAnyMagnitudeWhole) {
  struct Case {
    const char* fixture;
    std::vector<std::string> args;
    std::vector<std::string> expected;
  };
  const std::vector<std::string> options = {"--composition", "--ratio=C/O", "--formula=O", "--decimal-separator=."};
  const auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> all = options;
    all.insert(all.end(), more.begin(), more.end());
    return all;
  };
  const Case cases[] = {
      {"huge_factor.vlx", with({}), {"   2 O 1s       1180.00  1  6.0576e+160  1.0510e-160  1.0000  6.3667\n"}},
      {"huge_factor.vlx", with({"--json"}), {"\"imfp\":6.057607024775793e+160", "\"transmission\":1.05"}},
      {"huge_ratio.vlx", with({}),
       {"   C/O         3.01e+76 (3.01e+76\u20138.64e+77)\n", "   Formula     OC3.01e+76 (C 3.01e+76\u20138.64e+77)\n"}},
      {"huge_ratio.vlx", with({"--json"}),
       {"\"formula\":\"OC3.01e+76\",\"formula_range\":{\"C\":[3.0114772434749476e+76,8.64213166014387e+77]}",
        "{\"value\":3.0114772434749476e+76,"}},
      {"huge_ratio.vlx", with({"--csv"}),
       {",3.0114772434749476e+76,3.0114772434749476e+76,8.64213166014387e+77,OC3.01e+76,OC3.01e+76,OC8.64e+77\r\n"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back(c.fixture);
    const RunResult run = Vlxreport(args);
    SCOPED_TRACE(std::string(c.fixture) + " " + args[args.size() - 2]);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(CleanUtf8(run.out)) << run.out;
    for (const std::string& text : c.expected) EXPECT_NE(run.out.find(text), std::string::npos) << text << "\n" << run.out;
  }
}

// What the file leaves open is a range wherever the output shows values,
// or the experiment says where a range takes a row's factor.
TEST(Vlxreport, ShowsEveryAssumptionAsARangeOrSaysWhereItFails) {
  struct Case {
    const char* fixture;
    std::vector<std::string> args;
    std::vector<std::string> expected;
    std::vector<std::string> absent;
  };
  const std::string edge =
      "row 3 (X 1s (edge)): the kinetic energy h\u03BD \u2212 BE \u2212 \u03C6 falls to 0 at \u03C6 = 3.6 eV, inside "
      "the work function range 0 to 5 eV assumed";
  const Case cases[] = {
      // sin²γ turns at 90°, inside 45–95°.
      {"angle_turn.vlx", {"--angle=70", "--angle-tolerance=25"}, {"   C 1s          46.74 (45.45\u201353.85)\n"}, {}},
      // O peaks between the FAT exponent's samples.
      {"fat_peak.vlx", {"--work-function=0", "--json"}, {"[42.7456,43.222]"}, {}},
      {"band_edge.vlx", {}, {"   NOT CALCULABLE\n   - " + edge + " (give the work function with --work-function=EV)\n",
                            "   C 1s (\u00B5-C)     60.82 (58.02\u201360.82)\n"}, {"No range"}},
      {"band_edge.vlx", {"--csv"}, {",,,,,not calculable,\"" + edge + "\","}, {}},
      {"band_edge.vlx", {"--json"}, {"{\"kind\":\"kinetic_energy_zero_in_range\",\"reason\":\"" + edge}, {"no_range"}},
      {"band_edge.vlx", {"--work-function=3"}, {"   X 1s (edge)    "}, {"NOT CALCULABLE"}},
      // Wagner's factors under FAT: the instrument's exponent is as unknown.
      {"wagner_fat.vlx", {"--formula=C"},
       {"   C 1s (CF2)    33.33 (28.99\u201333.33)\n", "   Formula     CF2.00 (F 2.00\u20132.45)\n"}, {"Cl0.00"}},
      {"wagner_fat.vlx", {"--fat-exponent=-1"}, {"   C 1s (CF2)    33.33\n"}, {"not used", "Ranges"}},
      {"wagner_fat.vlx", {"--fat-exponent=-0.7", "--work-function=4.5"}, {"T \u221D E^\u22120.7 (FAT, exponent given)"},
       {"not used", "Ranges"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--composition", "--decimal-separator=."};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.emplace_back(c.fixture);
    const RunResult run = Vlxreport(args);
    SCOPED_TRACE(std::string(c.fixture) + " " + args[args.size() - 2]);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    for (const std::string& text : c.expected) EXPECT_NE(run.out.find(text), std::string::npos) << text << "\n" << run.out;
    for (const std::string& text : c.absent) EXPECT_EQ(run.out.find(text), std::string::npos) << text << "\n" << run.out;
  }
}

TEST(Vlxreport, AnswersUsageVersionAndHelp) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
  };
  const Case usage[] = {
      {{}, 64},
      {{"--decimal-separator=x", "complete.vlx"}, 64},
      {{"--decimal-separator", "complete.vlx"}, 64},
      {{"--no-such-option", "complete.vlx"}, 64},
      {{"--csv", "--json", "complete.vlx"}, 64},
      {{"--composition", "--ratio=O", "complete.vlx"}, 64},
      {{"--composition", "--reference-row=0", "complete.vlx"}, 64},
      {{"--composition", "--angle-tolerance=-1", "complete.vlx"}, 64},
      {{"--exclude=C", "complete.vlx"}, 64},
      {{"--thickness", "--composition", "complete.vlx"}, 64},
      {{"--thickness", "--tilt-is=sideways", "complete.vlx"}, 64},
      {{"--overlayer=1", "complete.vlx"}, 64},
      {{"--include-grazing", "complete.vlx"}, 64},
      {{"--angle=45", "complete.vlx"}, 64},  // composition options need --composition
      {{"--composition", "--angle=200", "complete.vlx"}, 64},
      {{"--composition", "--jabl=other", "complete.vlx"}, 64},
      {{"--composition", "--fat-exponent=x", "complete.vlx"}, 64},
  };
  for (const Case& c : usage) {
    const RunResult run = Vlxreport(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err, "");
  }
  const RunResult version = Vlxreport({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, "vlxreport " PROJECT_VERSION_TEXT "\n");

  const RunResult help = Vlxreport({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("Usage: vlxreport [OPTIONS] FILE..."), std::string::npos);
  EXPECT_NE(help.out.find("--decimal-separator"), std::string::npos);
  // What is assumed when an option is not given, never a "default" that
  // giving it would keep.
  EXPECT_NE(help.out.find("  --fat-exponent X            T ~ E^X under FAT (not given: -1 assumed, and the range runs "
                          "over -1 to -0.5)\n"),
            std::string::npos)
      << help.out;
  EXPECT_EQ(help.out.find("default: -1"), std::string::npos);
}

// Every number option takes a finite number only: NaN and the infinities,
// which CLI11 reads as numbers, are usage errors in the words of one out of
// range, as is a number past what a double holds.
TEST(Vlxreport, RefusesNonFiniteValuesOfEveryNumberOption) {
  struct Case {
    const char* mode;
    const char* flag;
    const char* refusal;  // after the value
  };
  const Case options[] = {
      {"--composition", "--angle", " not in range 0.000000 to 180.000000"},
      {"--composition", "--angle-tolerance", " not in range 0.000000 to 90.000000"},
      {"--composition", "--fat-exponent", " not in range -10.000000 to 10.000000"},
      {"--composition", "--work-function", " not in range 0.000000 to 100.000000"},
      {"--thickness", "--attenuation-length", " not a finite number"},
      {"--thickness", "--bulk-ratio", " not a finite number"},
  };
  for (const Case& c : options) {
    for (const char* value : {"nan", "inf", "-inf", "NaN", "-Infinity"}) {
      const RunResult run = Vlxreport({c.mode, std::string(c.flag) + "=" + value, "complete.vlx"});
      SCOPED_TRACE(std::string(c.flag) + "=" + value);
      EXPECT_EQ(run.exitCode, 64);
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err, std::string(c.flag) + ": Value " + value + c.refusal + "\nRun with --help for more information.\n");
    }
  }
  const RunResult overflow = Vlxreport({"--thickness", "--bulk-ratio=1e400", "complete.vlx"});
  EXPECT_EQ(overflow.exitCode, 64);
  EXPECT_EQ(overflow.err, "--bulk-ratio: Value 1e400 out of range\nRun with --help for more information.\n");
  // A finite value outside the range keeps its words, and one inside passes.
  EXPECT_EQ(Vlxreport({"--composition", "--angle=400", "complete.vlx"}).err,
            "--angle: Value 400 not in range 0.000000 to 180.000000\nRun with --help for more information.\n");
  EXPECT_EQ(Vlxreport({"--thickness", "--bulk-ratio=-2", "--attenuation-length=1e300", "complete.vlx"}).exitCode, 0);
}

// A row or a ratio that does not read is a usage error in the words of
// what it takes; a tab between a row's words is a blank like a space.
TEST(Vlxreport, RefusesRowsAndRatiosThatDoNotReadInTheWordsOfWhatTheyTake) {
  const std::pair<std::vector<std::string>, std::string> refused[] = {
      {{"--thickness", "--overlayer=Si"}, "--overlayer: not a row: give N, or \"SYMBOL LINE STATE\""},
      {{"--thickness", "--substrate=0"}, "--substrate: not a row: give N, or \"SYMBOL LINE STATE\""},
      {{"--composition", "--ratio=O+/Si"}, "--ratio: not a ratio: give it as O/Si, O+N/Si or 3/1"},
  };
  for (const auto& [args, words] : refused) {
    std::vector<std::string> all = args;
    all.push_back("complete.vlx");
    const RunResult run = Vlxreport(all);
    SCOPED_TRACE(args.back());
    EXPECT_EQ(run.exitCode, 64);
    EXPECT_EQ(run.err, words + "\nRun with --help for more information.\n");
  }
  EXPECT_NE(Vlxreport({"--thickness", "--overlayer=Si\t2p", "--substrate=1", "complete.vlx"}).exitCode, 64);
}

// A value past what a single holds is the file's all the same: the
// composition and the thickness refuse it rather than leave it out and
// renormalise the rest; the factor table says why a row has no factor.
TEST(Vlxreport, RefusesValuesPastASingleRatherThanLeavingThemOut) {
  const RunResult composition = Vlxreport({"--composition", "--decimal-separator=.", "past_single.vlx"});
  EXPECT_EQ(composition.exitCode, 0) << composition.err;
  for (const char* text :
       {"   4 C 1s (adventit.)       \u2014     \u2014       \u2014       \u2014       \u2014       \u2014  the cross "
        "section of row 4 (C 1s (adventit.)) is out of range: past what a single-precision number holds\n",
        "Experiment 2   Name: b   Tilt: 45\n   NOT CALCULABLE\n   - the intensity of row 2 (Si 2p (SiO2)) is out of "
        "range: past what a single-precision number holds\n",
        "Experiment 3   Name: c   Tilt: 60\n   NOT CALCULABLE\n   - the cross section of row 4 (C 1s (adventit.)) is "
        "out of range: past what a single-precision number holds\n"}) {
    EXPECT_NE(composition.out.find(text), std::string::npos) << text << "\n" << composition.out;
  }
  EXPECT_EQ(composition.out.find("not a number"), std::string::npos);

  const RunResult json = Vlxreport({"--json", "--composition", "past_single.vlx"});
  EXPECT_NE(json.out.find("\"not_calculable\":[{\"kind\":\"intensity_out_of_single_range\",\"reason\":\"the intensity "
                          "of row 2 (Si 2p (SiO2)) is out of range"),
            std::string::npos)
      << json.out;
  EXPECT_NE(json.out.find("{\"kind\":\"cross_section_out_of_single_range\""), std::string::npos);

  const RunResult thickness =
      Vlxreport({"--thickness", "--overlayer=2", "--substrate=1", "--attenuation-length=3.5", "--bulk-ratio=0.7",
                 "--tilt-is=emission", "--decimal-separator=.", "past_single.vlx"});
  EXPECT_EQ(thickness.exitCode, 0) << thickness.err;
  EXPECT_NE(thickness.out.find("b             45  NOT CALCULABLE: the intensity of row 2 (Si 2p (SiO2)) is out of "
                               "range: past what a single-precision number holds\n"),
            std::string::npos)
      << thickness.out;
}

}  // namespace
