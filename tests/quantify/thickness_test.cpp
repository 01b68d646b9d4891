/*
 * Checks the layer thickness worked out from angle-resolved intensities, mostly by making data
 * from a chosen thickness and asking for it back. LayerFile writes such a series as text, which
 * goes through the reader into ComputeThickness with a request from Inputs; Estimated skips the
 * file and hands angles and ratios straight to EstimateThickness. LayerFile and Inputs must agree
 * on L, R∞ and the order of the two rows, or the thickness put in cannot come out. Other tests
 * cover refusals, which belong either to the whole result or to one experiment, and the lookup of
 * element rows by number or name.
 */
#include "quantify/thickness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "../reader/read_helper.h"
#include "export/composition_words.h"
#include "export/thickness_table.h"

namespace orvellan {
namespace {

// An angle-resolved file of a uniform overlayer of thickness d on its
// substrate, made with the model's own physics: the substrate's signal
// attenuated through d at θ, the overlayer's grown to R∞ times its bulk.
std::string LayerFile(double d, double length, double bulk, TiltIs tiltIs, const std::vector<double>& thetas) {
  // The substrate is element row 0 and the overlayer row 1, the order of the two intensities
  // written below and of the row numbers in Inputs.
  std::string file =
      "TANDOR;1.1\nTITL;layer\nLABE;Name;Tilt\nELEM\nSi;2p;bulk;99.3;0.87;1.03\nSi;2p;SiO2;103.3;0.87;1.03\nINTE\n";
  for (std::size_t i = 0; i < thetas.size(); ++i) {
    const double cosine = std::cos(thetas[i] * std::numbers::pi / 180.0);
    // The path out through the layer is d/cos θ. For d = 2, L = 3 and θ = 0, exp(−2/3) = 0.5134
    // leaves 5134.171 of the substrate's 10000, and with R∞ = 0.9 the overlayer gets 9000·0.4866 =
    // 4379.246. Past 90° the cosine is negative, the exponential exceeds 1 and the overlayer's
    // intensity turns negative, so such angles only serve tests that expect a refusal.
    const double attenuation = std::exp(-d / (length * cosine));
    // A take-off angle is measured from the surface, so θ = 70 is written as a tilt of 20.
    const double tilt = tiltIs == TiltIs::Emission ? thetas[i] : 90.0 - thetas[i];
    char row[160];
    // Intensities are rounded to seven significant digits here, so thicknesses that pass through a
    // file are compared with wider tolerances than those from Estimated.
    std::snprintf(row, sizeof row, "a%zu;%g;%.7g;%.7g\n", i, tilt, 10000.0 * attenuation,
                  10000.0 * bulk * (1.0 - attenuation));
    file += row;
  }
  return file + "END\n";
}

// A complete request that fits LayerFile's rows, with row numbers as indexes from 0. The refusal
// tests start from it and spoil one field at a time.
ThicknessRequest Inputs(TiltIs tiltIs) {
  return {.overlayer = {.number = 1}, .substrate = {.number = 0}, .attenuationLength = 3.0, .bulkRatio = 0.9,
          .tiltIs = tiltIs};
}

TEST(Thickness, GivesBackTheThicknessOfForwardModelledLayers) {
  // Only 70° lies past 60°, hence the five experiments in the mean and the one left out.
  const std::vector<double> thetas = {0, 10, 25, 40, 55, 70};
  for (double d : {0.5, 2.0, 5.0}) {
    // Both conventions describe the same θ: LayerFile converts it to a tilt and ComputeThickness
    // has to convert it back.
    for (TiltIs tiltIs : {TiltIs::Emission, TiltIs::TakeOff}) {
      SCOPED_TRACE(std::to_string(d) + (tiltIs == TiltIs::Emission ? " nm, emission" : " nm, take-off"));
      const Thickness t =
          ComputeThickness(readtest::Read(LayerFile(d, 3.0, 0.9, tiltIs, thetas)).result, Inputs(tiltIs));
      // Fatal checks, because the loop below indexes experiments by the position of each angle.
      ASSERT_TRUE(t.Calculable());
      ASSERT_EQ(t.experiments.size(), thetas.size());
      for (std::size_t i = 0; i < thetas.size(); ++i) {
        ASSERT_TRUE(t.experiments[i].Calculable());
        EXPECT_NEAR(t.experiments[i].theta, thetas[i], 1e-9);
        EXPECT_NEAR(t.experiments[i].thickness, d, 0.01);
        EXPECT_EQ(t.experiments[i].grazing, thetas[i] > 60.0);
        EXPECT_EQ(t.experiments[i].inMean, thetas[i] <= 60.0);
      }
      ASSERT_TRUE(t.mean && t.mean->standardDeviation);
      EXPECT_EQ(t.mean->experiments, 5u);
      EXPECT_EQ(t.mean->grazingLeftOut, 1u);
      EXPECT_NEAR(t.mean->thickness, d, 0.01);
      EXPECT_LT(*t.mean->standardDeviation, 0.01);  // a uniform layer: the model holds
    }
  }
}

// R made from the physics, R = R∞·(exp(d/(L·cos θ)) − 1), for d = 1.20 nm,
// L = 3 nm and R∞ = 0.9, at the true θ; the estimate is given the θ read.
struct Reading {
  double read;
  double truth;
};
// Stays in doubles from start to end, with no rounding through text, which is why callers can
// compare to 1e-9. Only theta and ratio are filled in; EstimateThickness adds the thickness of
// each point and the mean. At θ = 0 the ratio is 0.9·(exp(0.4) − 1) = 0.4426.
Thickness Estimated(const std::vector<Reading>& readings, bool includeGrazing) {
  Thickness t;
  for (const Reading& r : readings) {
    const double ratio = 0.9 * (std::exp(1.20 / (3.0 * std::cos(r.truth * std::numbers::pi / 180.0))) - 1.0);
    ThicknessPoint& point = t.experiments.emplace_back();
    point.theta = r.read;
    point.ratio = ratio;
  }
  EstimateThickness(t, 3.0, 0.9, includeGrazing);
  return t;
}

TEST(Thickness, TheMeanOfExactDataIsTheLayersThickness) {
  const std::vector<Reading> exact = {{0, 0}, {30, 30}, {45, 45}, {60, 60}, {80, 80}};
  for (bool includeGrazing : {false, true}) {
    SCOPED_TRACE(includeGrazing ? "past 60 included" : "past 60 left out");
    const Thickness t = Estimated(exact, includeGrazing);
    // Checked for the 80° point in both passes: leaving a point out of the mean must not take away
    // its own thickness.
    for (const ThicknessPoint& point : t.experiments) EXPECT_NEAR(point.thickness, 1.20, 1e-9);
    ASSERT_TRUE(t.mean && t.mean->standardDeviation && t.mean->standardError && t.mean->largestDeviation);
    EXPECT_NEAR(t.mean->thickness, 1.20, 1e-9);
    // 60° itself is within the limit, so four experiments remain when 80° is left out.
    EXPECT_EQ(t.mean->experiments, includeGrazing ? 5u : 4u);
    EXPECT_EQ(t.mean->grazingCounted, includeGrazing ? 1u : 0u);
    EXPECT_EQ(t.mean->grazingLeftOut, includeGrazing ? 0u : 1u);
    EXPECT_LT(*t.mean->standardDeviation, 1e-9);
    EXPECT_LT(std::abs(*t.mean->largestDeviation), 1e-9);
  }
}

// An angle read 1° off where it costs most (δd/d = tan θ·δθ): the fit
// through the origin, weighting 80° by 1/cos²θ, was 9 % off and blamed the
// four good experiments.
TEST(Thickness, AGrazingAngleReadOffNeitherDominatesNorHidesFromTheMean) {
  // The last ratio is made at 81° but given as 80°, so its thickness becomes 1.20·cos 80°/cos 81°
  // = 1.332 nm while the other four give 1.20.
  const std::vector<Reading> off = {{0, 0}, {30, 30}, {45, 45}, {60, 60}, {80, 81}};
  const Thickness included = Estimated(off, true);
  ASSERT_TRUE(included.mean && included.mean->largestDeviation);
  EXPECT_EQ(included.mean->experiments, 5u);
  // With equal weights the mean is (4·1.20 + 1.332)/5 = 1.2264 nm, 2.2 % high and just inside the
  // 2.5 % allowed.
  EXPECT_LT(std::abs(included.mean->thickness - 1.20) / 1.20, 0.025) << included.mean->thickness;
  EXPECT_EQ(included.mean->largestDeviationExperiment, 4u);  // the 80° one, not a good one
  // The 80° point lies 1.332 − 1.2264 = 0.106 nm above the mean, the good ones only 0.026 nm below
  // it.
  EXPECT_GT(*included.mean->largestDeviation, 0.1);

  const Thickness limited = Estimated(off, false);
  ASSERT_TRUE(limited.mean);
  // Only the four exact points are left, so the tight tolerance applies again.
  EXPECT_NEAR(limited.mean->thickness, 1.20, 1e-9);
  EXPECT_FALSE(limited.experiments[4].inMean);
  EXPECT_GT(limited.experiments[4].thickness, 1.3);  // still given

  // 89.9° (its R made at 89.8°), which 1/cos²θ would weight 3·10^5 times 0°.
  const Thickness nearlyFlat = Estimated({{0, 0}, {30, 30}, {45, 45}, {60, 60}, {89.9, 89.8}}, false);
  ASSERT_TRUE(nearlyFlat.mean);
  // cos 89.9°/cos 89.8° is about 0.5, so this point gives some 0.6 nm. It has to be calculable,
  // which shows that the limit on θ, and not a refusal, keeps it out of the mean.
  EXPECT_TRUE(nearlyFlat.experiments[4].Calculable() && nearlyFlat.experiments[4].grazing);
  EXPECT_FALSE(nearlyFlat.experiments[4].inMean);
  EXPECT_NEAR(nearlyFlat.mean->thickness, 1.20, 1e-9);

  // The same series from a file: the 80° row is shown, and says why it is
  // not in the mean.
  std::string file = LayerFile(1.20, 3.0, 0.9, TiltIs::Emission, {0, 30, 45, 60, 81});
  // Only the tilt changes; the row keeps the intensities made at 81°, which repeats the misread
  // angle of the first series.
  file.replace(file.find("a4;81;"), 6, "a4;80;");
  const ReadResult result = readtest::Read(file).result;
  const Thickness t = ComputeThickness(result, Inputs(TiltIs::Emission));
  ASSERT_TRUE(t.mean);
  EXPECT_NEAR(t.mean->thickness, 1.20, 1e-6);  // the file's singles
  const TextTable table = ThicknessTable(result, t, '.');
  ASSERT_EQ(table.rows.size(), 5u);
  // Pins the column's title, since the cells below are picked by index.
  EXPECT_EQ(table.header[6], "In the mean");
  EXPECT_EQ(table.rows[0][6].text, "yes");
  EXPECT_EQ(table.rows[4][5].text, "1.33");
  EXPECT_EQ(table.rows[4][6].text,
            "left out: \u03B8 past 60\u00B0, where elastic scattering makes the attenuation depend on the angle");
}

TEST(Thickness, TheLargestDeviationShowsWhereTheUniformLayerModelFails) {
  // Two thicknesses in one series: no single d fits it.
  std::string file = LayerFile(1.0, 3.0, 0.9, TiltIs::Emission, {0, 30});
  const std::string thick = LayerFile(4.0, 3.0, 0.9, TiltIs::Emission, {45, 60});
  // The end marker has to go before more rows can follow; the appended part brings its own.
  file.erase(file.find("END\n"));
  // Skipping the five characters of "INTE\n" takes the rows and the end marker without a second
  // header. The row names then run a0, a1, a0, a1.
  file += thick.substr(thick.find("INTE\n") + 5);
  const Thickness t = ComputeThickness(readtest::Read(file).result, Inputs(TiltIs::Emission));
  ASSERT_TRUE(t.mean && t.mean->standardDeviation && t.mean->standardError && t.mean->largestDeviation);
  // (1 + 1 + 4 + 4)/4 = 2.5, so two thicknesses lie 1.5 below the mean and two 1.5 above.
  EXPECT_NEAR(t.mean->thickness, 2.5, 1e-4);
  EXPECT_NEAR(*t.mean->standardDeviation, std::sqrt(3.0), 1e-4);  // four deviations of 1.5, n − 1 = 3
  // The standard deviation divided by √4 for four experiments, about 0.866.
  EXPECT_NEAR(*t.mean->standardError, std::sqrt(3.0) / 2.0, 1e-4);
  // All four deviations have the same size, so rounding decides which one is the largest; its sign
  // is therefore not tested.
  EXPECT_NEAR(std::abs(*t.mean->largestDeviation), 1.5, 1e-4);
}

TEST(Thickness, SaysTheEstimatorAndWhatItTook) {
  struct Case {
    const char* name;
    std::vector<double> thetas;
    bool includeGrazing;
    const char* sentence;
  };
  // The angles choose the outcome: 0° counts, 70° and 80° count only on request, and 90° and 95°
  // give no thickness at all.
  const Case cases[] = {
      {"one experiment", {0, 70}, false,
       "Mean of d over 1 experiment with \u03B8 \u2264 60\u00B0 (1 past 60\u00B0 left out): d = 2.000 nm, no "
       "standard deviation from one experiment"},
      {"past 60 as asked", {0, 70}, true,
       "Mean of d over 2 experiments, 1 of them past 60\u00B0 as asked: d = 2.000 nm, standard deviation 0.000 nm, "
       "standard deviation of the mean 0.000 nm, largest deviation from the mean"},
      {"all past 60", {70, 80}, false,
       "No mean: no experiment up to 60\u00B0 gives a thickness, and 2 past it are left out"},
      {"none calculable", {90, 95}, false, "No mean: no experiment gives a thickness"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ReadResult result = readtest::Read(LayerFile(2.0, 3.0, 0.9, TiltIs::Emission, c.thetas)).result;
    ThicknessRequest request = Inputs(TiltIs::Emission);
    request.includeGrazing = c.includeGrazing;
    const Thickness t = ComputeThickness(result, request);
    // Only the opening is compared. In the second case both thicknesses are 2 nm, so the largest
    // deviation is a rounding residue and the rest of the sentence depends on it.
    EXPECT_EQ(MeanSentence(result, t, '.').substr(0, std::string_view(c.sentence).size()), c.sentence);
    // Exactly one of mean and noMean is set, so a missing mean comes with its reason.
    EXPECT_EQ(t.noMean.has_value(), !t.mean.has_value());
  }
}

TEST(Thickness, RefusesWhatItCannotTakeFromTheFileOrTheUser) {
  const std::string good = LayerFile(2.0, 3.0, 0.9, TiltIs::Emission, {0, 45});
  // wholeFile tells where the refusal is expected: on the Thickness itself, or on one experiment
  // while the result as a whole stays calculable.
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
  // Index 5 is past the end of the two-row element table.
  rowPast.overlayer = {.number = 5};
  ThicknessRequest same = Inputs(TiltIs::Emission);
  // The overlayer is still index 1, so the name has to be resolved, whatever its case, before the
  // two rows can be compared.
  same.substrate = {.symbol = "si", .line = "2P", .state = "SiO2"};  // row 2 by its name
  ThicknessRequest zeroLength = Inputs(TiltIs::Emission);
  zeroLength.attenuationLength = 0.0;
  ThicknessRequest negativeBulk = Inputs(TiltIs::Emission);
  negativeBulk.bulkRatio = -0.9;
  std::string noTilt = good;
  // The tilt values stay in the rows; only the label that declares them goes.
  noTilt.replace(noTilt.find("LABE;Name;Tilt"), 14, "LABE;Name");
  std::string wordTilt = good;
  wordTilt.replace(wordTilt.find("a0;0;"), 5, "a0;flat;");
  // The 0° row stays good, so just the second experiment is refused.
  std::string perpendicular = LayerFile(2.0, 3.0, 0.9, TiltIs::Emission, {0, 90});
  std::string missing = good;
  // Replaces everything after "a0;0;" up to the line end, giving "a0;0;;5": an empty substrate
  // field and an overlayer of 5.
  missing.replace(missing.find("a0;0;") + 5, missing.find('\n', missing.find("a0;0;")) - missing.find("a0;0;") - 5,
                  ";5");
  std::string zero = good;
  // The overlayer's 0 is present but not positive, a different refusal from the empty field above.
  zero.replace(zero.find("a0;0;"), zero.find('\n', zero.find("a0;0;")) - zero.find("a0;0;"), "a0;0;100;0");
  // Works on a copy of good, so each call starts from the unspoiled file. The deduced return type
  // is a string by value, although replace returns a reference to the local one.
  const auto withFirstRow = [&good](const char* row) {
    std::string file = good;
    const std::size_t at = file.find("a0;0;");
    return file.replace(at, file.find('\n', at) - at, row);
  };
  // The largest single is about 3.4·10^38, so 1e39 is past it though it fits a double.
  const std::string hugeSubstrate = withFirstRow("a0;0;1e39;100");
  // Negative as well as too large in size: the range has to be reported first, not the sign.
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
      // Just the first refusal is compared, so further ones may follow it.
      EXPECT_EQ(t.notCalculable.front().kind, c.kind);
      EXPECT_FALSE(t.mean);
      EXPECT_FALSE(RefusalWords(result, t.notCalculable.front()).empty());
    } else {
      // One bad row must not make the whole result incalculable, and the refusal has to sit on
      // that experiment.
      ASSERT_TRUE(t.Calculable());
      ASSERT_FALSE(t.experiments.empty());
      const auto refused = std::find_if(t.experiments.begin(), t.experiments.end(),
                                        [](const ThicknessPoint& p) { return !p.Calculable(); });
      // Guards the dereference below when no experiment was refused.
      ASSERT_NE(refused, t.experiments.end());
      EXPECT_EQ(refused->notCalculable.front().kind, c.kind) << RefusalKey(refused->notCalculable.front().kind);
    }
  }
  // Out of range, not missing: in words, the row named.
  const ReadResult huge = readtest::Read(hugeSubstrate).result;
  const Thickness hugeThickness = ComputeThickness(huge, Inputs(TiltIs::Emission));
  // Exactly one refusal: a value out of range must not be reported as missing or not positive as
  // well.
  ASSERT_EQ(hugeThickness.experiments.at(0).notCalculable.size(), 1u);
  EXPECT_EQ(RefusalWords(huge, hugeThickness.experiments[0].notCalculable[0]),
            "the intensity of row 1 (Si 2p (bulk)) is out of range: past what a single-precision number holds");
  EXPECT_TRUE(hugeThickness.experiments.at(1).Calculable());
  // Every experiment refused: no mean, and why.
  const Thickness none = ComputeThickness(readtest::Read(good).result, Inputs(TiltIs::TakeOff));
  // Read as take-off angles, the tilts 0 and 45 become θ = 90 and 45, so only the first experiment
  // drops out.
  EXPECT_FALSE(none.experiments[0].Calculable());
  EXPECT_TRUE(none.experiments[1].Calculable());  // 90 - 45
  // Both angles are at or past 90°, which leaves nothing to average.
  std::string allRefused = LayerFile(2.0, 3.0, 0.9, TiltIs::Emission, {90, 95});
  const Thickness noMean = ComputeThickness(readtest::Read(allRefused).result, Inputs(TiltIs::Emission));
  ASSERT_TRUE(noMean.noMean);
  EXPECT_EQ(noMean.noMean->kind, RefusalKind::NoExperimentForMean);
}

// One L and one R∞ hold for one core level in two chemical states: rows of
// two lines are refused, whatever the case of their names.
TEST(Thickness, RefusesRowsOfTwoLines) {
  // Tilt is the sole label, so the intensity row is the tilt 0 followed by one value for each of
  // the six element rows.
  const ReadResult result = readtest::Read(
      "TANDOR;1.1\nLABE;Tilt\nELEM\nSi;2p;bulk;99.3;1\nSi;2p;SiO2;103.3;1\nO;1s;SiO2;532.9;2.9\n"
      "si;2P;oxide;103.9;1\nSi;2s;SiO2;154.8;1\nGe;2p;oxide;1220;1\nINTE\n0;1000;500;900;400;300;200\nEND\n").result;
  // The substrate is index 0, Si 2p. Indexes 1 and 3 are the same line, 3 in another case; 4
  // shares only the element and 5 only the level, so both parts of the name have to match.
  const struct {
    std::size_t overlayer;
    bool refused;
  } cases[] = {{1, false}, {3, false}, {2, true}, {4, true}, {5, true}};
  for (const auto& c : cases) {
    // Shown counted from 1, as rows are in the refusal texts.
    SCOPED_TRACE(c.overlayer + 1);
    ThicknessRequest request = Inputs(TiltIs::Emission);
    request.overlayer = {.number = c.overlayer};
    const Thickness t = ComputeThickness(result, request);
    if (!c.refused) {
      EXPECT_TRUE(t.Calculable()) << RefusalsWords(result, t.notCalculable);
      continue;
    }
    ASSERT_EQ(t.notCalculable.size(), 1u);
    EXPECT_EQ(t.notCalculable[0].kind, RefusalKind::ThicknessLinesDiffer);
    // otherRow holds the overlayer and row the substrate, both as indexes from 0.
    EXPECT_EQ(t.notCalculable[0].otherRow, c.overlayer);
    EXPECT_EQ(t.notCalculable[0].row, 0u);
  }
  ThicknessRequest oxygen = Inputs(TiltIs::Emission);
  oxygen.overlayer = {.number = 2};
  EXPECT_EQ(RefusalsWords(result, ComputeThickness(result, oxygen).notCalculable),
            "the overlayer's row 3 (O 1s (SiO2)) and the substrate's row 1 (Si 2p (bulk)) are different lines: one "
            "attenuation length L and the bulk ratio R\u221E hold only for one core level in two chemical states");
}

TEST(Thickness, FindsRowsByNumberOrBySymbolLineAndState) {
  const ReadResult result =
      readtest::Read("TANDOR;1.1\nELEM\nSi;2p;bulk;99.3;1\nSi;2p;SiO2;103.3;1\nO;1s;;532.9;2.9\nEND\n").result;
  // Typed numbers count from 1 and results from 0, so "2" finds index 1 and "0" finds nothing. "O
  // 1s" matches the row with an empty state, while "Si 2p" picks neither of the two rows that have
  // one.
  const std::pair<const char*, std::optional<std::size_t>> cases[] = {
      {"2", 1}, {" 3 ", 2}, {"0", std::nullopt}, {"4", std::nullopt}, {"si 2p sio2", 1},
      {"Si 2p bulk", 0}, {"O 1s", 2}, {"Si 2p", std::nullopt}, {"C 1s", std::nullopt}, {"", std::nullopt},
      // Tabs separate words as spaces do, however many.
      {"Si\t2p\tSiO2", 1}, {"\tO 1s ", 2}, {"Si \t 2p\t\tbulk\t", 0},
  };
  for (const auto& [text, row] : cases) {
    const std::optional<ElementRowName> name = ParseElementRowName(text);
    // An empty result may come from the parsing or from the search; the loop below tests the
    // parsing alone.
    EXPECT_EQ(name ? FindElementRow(result, *name) : std::nullopt, row) << '"' << text << '"';
  }
  // One word or four words are no name, and a trailing tab adds no word: "Si\t" still lacks its
  // line.
  for (const char* text : {"", "0", "Si", "a b c d", "-1", "\t", "Si\t", "a\tb c\td"}) EXPECT_FALSE(ParseElementRowName(text)) << text;
}

// A row keeps its name, not its number: a state with blanks, a row twice,
// and a file that lacks the row each find what they should.
TEST(Thickness, ARowsNameCarriesOverOnlyToAFileThatHasThatRow) {
  // Indexes 1 and 2 share symbol, line and state and differ only in energy, so a name needs a
  // count to tell them apart.
  const ReadResult first = readtest::Read(
      "TANDOR;1.1\nELEM\nC;1s;adv carbon;284.8;1\nSi;2p;oxide;103.3;1\nSi;2p;oxide;103.9;1\nEND\n").result;
  const ReadResult second =
      readtest::Read("TANDOR;1.1\nELEM\nSi;2p;OXIDE;103.3;1\nC;1s;adv carbon;284.8;1\nEND\n").result;
  const ElementRowName carbon = NameOfRow(first, 0);
  // The state is kept whole with its blank. Typed as text, this name would have four words, the
  // shape ParseElementRowName turns down above.
  EXPECT_EQ(carbon.state, "adv carbon");
  EXPECT_EQ(FindElementRow(first, carbon), 0u);
  EXPECT_EQ(FindElementRow(second, carbon), 1u);
  const ElementRowName secondOxide = NameOfRow(first, 2);
  // Counts from 1 among the rows of the same name, so the second oxide row is 2.
  EXPECT_EQ(secondOxide.occurrence, 2u);
  EXPECT_EQ(ElementRowNameText(secondOxide), "Si 2p oxide #2");
  EXPECT_EQ(FindElementRow(first, secondOxide), 2u);
  EXPECT_EQ(FindElementRow(second, secondOxide), std::nullopt);  // one such row there: never another row
  // The first oxide row finds OXIDE in the other file: names match without regard to case, and the
  // index moves from 1 to 0.
  EXPECT_EQ(FindElementRow(second, NameOfRow(first, 1)), 0u);
  const Thickness missing = ComputeThickness(
      second, {.overlayer = secondOxide, .substrate = carbon, .attenuationLength = 3, .bulkRatio = 1,
               .tiltIs = TiltIs::Emission});
  // This file has no Tilt label and no intensities either, so only the first refusal is looked at;
  // it has to be the missing row.
  ASSERT_FALSE(missing.notCalculable.empty());
  EXPECT_EQ(RefusalWords(second, missing.notCalculable.front()), "no element row is \u201CSi 2p oxide #2\u201D");
}

}  // namespace
}  // namespace orvellan
