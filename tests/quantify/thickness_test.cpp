#include "quantify/thickness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "../reader/read_helper.h"
#include "export/composition_words.h"

namespace orvellan {
namespace {

// An angle-resolved file of a uniform overlayer of thickness d on its
// substrate, made with the model's own physics: the substrate's signal
// attenuated through d at θ, the overlayer's grown to R∞ times its bulk.
std::string LayerFile(double d, double length, double bulk, TiltIs tiltIs, const std::vector<double>& thetas) {
  std::string file =
      "TANDOR;1.1\nTITL;layer\nLABE;Name;Tilt\nELEM\nSi;2p;bulk;99.3;0.87;1.03\nSi;2p;SiO2;103.3;0.87;1.03\nINTE\n";
  for (std::size_t i = 0; i < thetas.size(); ++i) {
    const double cosine = std::cos(thetas[i] * std::numbers::pi / 180.0);
    const double attenuation = std::exp(-d / (length * cosine));
    const double tilt = tiltIs == TiltIs::Emission ? thetas[i] : 90.0 - thetas[i];
    char row[160];
    std::snprintf(row, sizeof row, "a%zu;%g;%.7g;%.7g\n", i, tilt, 10000.0 * attenuation,
                  10000.0 * bulk * (1.0 - attenuation));
    file += row;
  }
  return file + "END\n";
}

ThicknessRequest Inputs(TiltIs tiltIs) {
  return {.overlayer = {.number = 1}, .substrate = {.number = 0}, .attenuationLength = 3.0, .bulkRatio = 0.9,
          .tiltIs = tiltIs};
}

TEST(Thickness, GivesBackTheThicknessOfForwardModelledLayers) {
  const std::vector<double> thetas = {0, 10, 25, 40, 55, 70};
  for (double d : {0.5, 2.0, 5.0}) {
    for (TiltIs tiltIs : {TiltIs::Emission, TiltIs::TakeOff}) {
      SCOPED_TRACE(std::to_string(d) + (tiltIs == TiltIs::Emission ? " nm, emission" : " nm, take-off"));
      const Thickness t =
          ComputeThickness(readtest::Read(LayerFile(d, 3.0, 0.9, tiltIs, thetas)).result, Inputs(tiltIs));
      ASSERT_TRUE(t.Calculable());
      ASSERT_EQ(t.experiments.size(), thetas.size());
      for (std::size_t i = 0; i < thetas.size(); ++i) {
        ASSERT_TRUE(t.experiments[i].Calculable());
        EXPECT_NEAR(t.experiments[i].theta, thetas[i], 1e-9);
        EXPECT_NEAR(t.experiments[i].thickness, d, 0.01);
      }
      ASSERT_TRUE(t.fitThickness && t.fitSlope);
      EXPECT_NEAR(*t.fitThickness, d, 0.01);
      EXPECT_NEAR(*t.fitSlope, d / 3.0, 0.01 / 3.0);
      EXPECT_LT(*t.largestResidual, 0.01);  // a uniform layer: the model holds
    }
  }
}

TEST(Thickness, TheResidualShowsWhereTheUniformLayerModelFails) {
  // Two thicknesses in one series: no single d fits it.
  std::string file = LayerFile(1.0, 3.0, 0.9, TiltIs::Emission, {0, 30});
  const std::string thick = LayerFile(4.0, 3.0, 0.9, TiltIs::Emission, {60, 70});
  file.erase(file.find("END\n"));
  file += thick.substr(thick.find("INTE\n") + 5);
  const Thickness t = ComputeThickness(readtest::Read(file).result, Inputs(TiltIs::Emission));
  ASSERT_TRUE(t.fitThickness);
  EXPECT_GT(*t.largestResidual, 1.0);
}

TEST(Thickness, RefusesWhatItCannotTakeFromTheFileOrTheUser) {
  const std::string good = LayerFile(2.0, 3.0, 0.9, TiltIs::Emission, {0, 45});
  struct Case {
    const char* name;
    std::string file;
    ThicknessRequest options;
    RefusalKind kind;
    bool wholeFile;
  };
  ThicknessRequest noOverlayer = Inputs(TiltIs::Emission);
  noOverlayer.overlayer = {};
  ThicknessRequest noSubstrate = Inputs(TiltIs::Emission);
  noSubstrate.substrate = {};
  ThicknessRequest noLength = Inputs(TiltIs::Emission);
  noLength.attenuationLength.reset();
  ThicknessRequest noBulk = Inputs(TiltIs::Emission);
  noBulk.bulkRatio.reset();
  ThicknessRequest noConvention = Inputs(TiltIs::Emission);
  noConvention.tiltIs.reset();
  ThicknessRequest rowPast = Inputs(TiltIs::Emission);
  rowPast.overlayer = {.number = 5};
  ThicknessRequest same = Inputs(TiltIs::Emission);
  same.substrate = {.symbol = "si", .line = "2P", .state = "SiO2"};  // row 2 by its name
  ThicknessRequest zeroLength = Inputs(TiltIs::Emission);
  zeroLength.attenuationLength = 0.0;
  ThicknessRequest negativeBulk = Inputs(TiltIs::Emission);
  negativeBulk.bulkRatio = -0.9;
  std::string noTilt = good;
  noTilt.replace(noTilt.find("LABE;Name;Tilt"), 14, "LABE;Name");
  std::string wordTilt = good;
  wordTilt.replace(wordTilt.find("a0;0;"), 5, "a0;flat;");
  std::string perpendicular = LayerFile(2.0, 3.0, 0.9, TiltIs::Emission, {0, 90});
  std::string missing = good;
  missing.replace(missing.find("a0;0;") + 5, missing.find('\n', missing.find("a0;0;")) - missing.find("a0;0;") - 5,
                  ";5");
  std::string zero = good;
  zero.replace(zero.find("a0;0;"), zero.find('\n', zero.find("a0;0;")) - zero.find("a0;0;"), "a0;0;100;0");
  const auto withFirstRow = [&good](const char* row) {
    std::string file = good;
    const std::size_t at = file.find("a0;0;");
    return file.replace(at, file.find('\n', at) - at, row);
  };
  const std::string hugeSubstrate = withFirstRow("a0;0;1e39;100");
  const std::string hugeOverlayer = withFirstRow("a0;0;100;-4e38");
  const Case cases[] = {
      {"no overlayer row", good, noOverlayer, RefusalKind::OverlayerRowMissing, true},
      {"no substrate row", good, noSubstrate, RefusalKind::SubstrateRowMissing, true},
      {"no attenuation length", good, noLength, RefusalKind::AttenuationLengthMissing, true},
      {"no bulk ratio", good, noBulk, RefusalKind::BulkRatioMissing, true},
      {"no tilt convention", good, noConvention, RefusalKind::TiltConventionMissing, true},
      {"a row past the table", good, rowPast, RefusalKind::ThicknessRowUnknown, true},
      {"one row for both", good, same, RefusalKind::ThicknessSameRow, true},
      {"L of 0", good, zeroLength, RefusalKind::AttenuationLengthNotPositive, true},
      {"a negative R-infinity", good, negativeBulk, RefusalKind::BulkRatioNotPositive, true},
      {"no Tilt label", noTilt, Inputs(TiltIs::Emission), RefusalKind::TiltNotDeclared, true},
      {"a tilt that is a word", wordTilt, Inputs(TiltIs::Emission), RefusalKind::TiltNotANumber, false},
      {"theta of 90", perpendicular, Inputs(TiltIs::Emission), RefusalKind::EmissionAngleOutOfRange, false},
      {"a take-off tilt of 0", good, Inputs(TiltIs::TakeOff), RefusalKind::EmissionAngleOutOfRange, false},  // theta 90
      {"no substrate intensity", missing, Inputs(TiltIs::Emission), RefusalKind::ThicknessIntensityMissing, false},
      {"an overlayer intensity of 0", zero, Inputs(TiltIs::Emission), RefusalKind::ThicknessIntensityNotPositive,
       false},
      {"a substrate intensity past a single", hugeSubstrate, Inputs(TiltIs::Emission),
       RefusalKind::ThicknessIntensityOutOfSingleRange, false},
      {"an overlayer intensity past a single", hugeOverlayer, Inputs(TiltIs::Emission),
       RefusalKind::ThicknessIntensityOutOfSingleRange, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ReadResult result = readtest::Read(c.file).result;
    const Thickness t = ComputeThickness(result, c.options);
    if (c.wholeFile) {
      ASSERT_FALSE(t.Calculable());
      EXPECT_EQ(t.notCalculable.front().kind, c.kind);
      EXPECT_FALSE(t.fitThickness);
      EXPECT_FALSE(RefusalWords(result, t.notCalculable.front()).empty());
    } else {
      ASSERT_TRUE(t.Calculable());
      ASSERT_FALSE(t.experiments.empty());
      const auto refused = std::find_if(t.experiments.begin(), t.experiments.end(),
                                        [](const ThicknessPoint& p) { return !p.Calculable(); });
      ASSERT_NE(refused, t.experiments.end());
      EXPECT_EQ(refused->notCalculable.front().kind, c.kind) << RefusalKey(refused->notCalculable.front().kind);
    }
  }
  // Out of range, not missing: in words, the row named.
  const ReadResult huge = readtest::Read(hugeSubstrate).result;
  const Thickness hugeThickness = ComputeThickness(huge, Inputs(TiltIs::Emission));
  ASSERT_EQ(hugeThickness.experiments.at(0).notCalculable.size(), 1u);
  EXPECT_EQ(RefusalWords(huge, hugeThickness.experiments[0].notCalculable[0]),
            "the intensity of row 1 (Si 2p (bulk)) is out of range: past what a single-precision number holds");
  EXPECT_TRUE(hugeThickness.experiments.at(1).Calculable());
  // Every experiment refused: no fit, and why.
  const Thickness none = ComputeThickness(readtest::Read(good).result, Inputs(TiltIs::TakeOff));
  EXPECT_FALSE(none.experiments[0].Calculable());
  EXPECT_TRUE(none.experiments[1].Calculable());  // 90 - 45
  std::string allRefused = LayerFile(2.0, 3.0, 0.9, TiltIs::Emission, {90, 95});
  const Thickness noFit = ComputeThickness(readtest::Read(allRefused).result, Inputs(TiltIs::Emission));
  ASSERT_TRUE(noFit.noFit);
  EXPECT_EQ(noFit.noFit->kind, RefusalKind::NoExperimentForFit);
}

TEST(Thickness, FindsRowsByNumberOrBySymbolLineAndState) {
  const ReadResult result =
      readtest::Read("TANDOR;1.1\nELEM\nSi;2p;bulk;99.3;1\nSi;2p;SiO2;103.3;1\nO;1s;;532.9;2.9\nEND\n").result;
  const std::pair<const char*, std::optional<std::size_t>> cases[] = {
      {"2", 1}, {" 3 ", 2}, {"0", std::nullopt}, {"4", std::nullopt}, {"si 2p sio2", 1},
      {"Si 2p bulk", 0}, {"O 1s", 2}, {"Si 2p", std::nullopt}, {"C 1s", std::nullopt}, {"", std::nullopt},
  };
  for (const auto& [text, row] : cases) {
    const std::optional<ElementRowName> name = ParseElementRowName(text);
    EXPECT_EQ(name ? FindElementRow(result, *name) : std::nullopt, row) << '"' << text << '"';
  }
  for (const char* text : {"", "0", "Si", "a b c d", "-1"}) EXPECT_FALSE(ParseElementRowName(text)) << text;
}

// A row keeps its name, not its number: a state with blanks, a row twice,
// and a file that lacks the row each find what they should.
TEST(Thickness, ARowsNameCarriesOverOnlyToAFileThatHasThatRow) {
  const ReadResult first = readtest::Read(
      "TANDOR;1.1\nELEM\nC;1s;adv carbon;284.8;1\nSi;2p;oxide;103.3;1\nSi;2p;oxide;103.9;1\nEND\n").result;
  const ReadResult second =
      readtest::Read("TANDOR;1.1\nELEM\nSi;2p;OXIDE;103.3;1\nC;1s;adv carbon;284.8;1\nEND\n").result;
  const ElementRowName carbon = NameOfRow(first, 0);
  EXPECT_EQ(carbon.state, "adv carbon");
  EXPECT_EQ(FindElementRow(first, carbon), 0u);
  EXPECT_EQ(FindElementRow(second, carbon), 1u);
  const ElementRowName secondOxide = NameOfRow(first, 2);
  EXPECT_EQ(secondOxide.occurrence, 2u);
  EXPECT_EQ(ElementRowNameText(secondOxide), "Si 2p oxide #2");
  EXPECT_EQ(FindElementRow(first, secondOxide), 2u);
  EXPECT_EQ(FindElementRow(second, secondOxide), std::nullopt);  // one such row there: never another row
  EXPECT_EQ(FindElementRow(second, NameOfRow(first, 1)), 0u);
  const Thickness missing = ComputeThickness(
      second, {.overlayer = secondOxide, .substrate = carbon, .attenuationLength = 3, .bulkRatio = 1,
               .tiltIs = TiltIs::Emission});
  ASSERT_FALSE(missing.notCalculable.empty());
  EXPECT_EQ(RefusalWords(second, missing.notCalculable.front()), "no element row is \u201CSi 2p oxide #2\u201D");
}

}  // namespace
}  // namespace orvellan
