#include "quantify/composition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "export/composition_words.h"
#include "forward_model.h"
#include "../reader/read_helper.h"

namespace orvellan {
namespace {

using forward::Instrument;
using forward::Line;

bool Holds(const std::optional<Band>& band, double value) {
  return band && band->low <= value + 1e-9 && value <= band->high + 1e-9;
}

Composition Compose(const std::string& file, const CompositionOptions& options = {}) {
  return ComputeComposition(readtest::Read(file).result, options);
}

std::string Reasons(const std::vector<Refusal>& refusals) {
  std::string all;
  for (const Refusal& r : refusals) all += std::string(RefusalKey(r.kind)) + ' ' + r.detail + " | ";
  return all;
}

// Scofield σ relative to C 1s under Al Kα, and binding energies.
const Line kSi2p{"Si", "2p", "SiO2", 103.4, 0.817, 1.03};
const Line kO1s{"O", "1s", "SiO2", 532.9, 2.93, 2.0};

TEST(Composition, GivesBackTheStoichiometryOfForwardModelledSamples) {
  struct Case {
    const char* name;
    Instrument instrument;
    std::vector<Line> lines;
    std::vector<double> amounts;
    CompositionOptions options;
  };
  Instrument ptfe;
  ptfe.sensitivityFactors = true;
  ptfe.parameterLines = {"EXCI;Al", "CROS;Wagner", "IMFP;None", "ANGL;None", "TRAN;FAT", "CONT;None"};
  Instrument sio2;
  sio2.imfpExponent = 0.75;
  sio2.transmissionExponent = -1.0;
  sio2.parameterLines = {"EXCI;Al", "CROS;Scofield", "IMFP;Exp;0.75", "ANGL;None", "TRAN;FAT", "CONT;None"};
  Instrument tilted = sio2;
  tilted.gammaDegrees = 90.0;
  tilted.parameterLines[3] = "ANGL;Reilman";
  CompositionOptions at90;
  at90.instrument.angleDegrees = 90.0;
  Instrument magnesium;  // given energy, FRR, a work function and a gentler FAT
  magnesium.photonEnergy = 1253.6;
  magnesium.workFunction = 4.5;
  magnesium.imfpExponent = 0.5;
  magnesium.transmissionExponent = 1.0;
  magnesium.parameterLines = {"EXCI;Mg", "CROS;Nefedov", "IMFP;Expo;0.5", "ANGL;None", "TRAN;FRR", "CONT;None"};
  CompositionOptions phi;
  phi.instrument.workFunction = 4.5;
  Instrument other = sio2;
  other.photonEnergy = 1740.0;
  other.transmissionExponent = -0.5;
  other.parameterLines = {"EXCI;Other;1740", "CROS;Scofield", "IMFP;Exp;0.75", "ANGL;Reilman", "TRAN;Exp;-0.5",
                          "CONT;None"};
  other.gammaDegrees = 45.0;
  CompositionOptions at45;
  at45.instrument.angleDegrees = 45.0;
  Instrument polymer;  // Seah & Dench's organic class has no monolayer thickness
  polymer.seahDenchA = 49.0;
  polymer.seahDenchB = 0.11;
  polymer.seahDenchMonolayer = 0.0;
  polymer.transmissionExponent = -1.0;
  polymer.parameterLines = {"EXCI;Al", "CROS;Scofield", "IMFP;JABL;Polymer", "ANGL;None", "TRAN;FAT", "CONT;None"};
  CompositionOptions seahDench;
  seahDench.instrument.seahDenchForJabl = true;
  const std::vector<Case> cases = {
      {"PTFE, Wagner factors under FAT",
       ptfe,
       {{"C", "1s", "CF2", 292.0, 0.25, 2.0}, {"F", "1s", "", 689.0, 1.00, 2.0}},
       {1, 2},
       {}},
      {"SiO2, Scofield, Al Ka, IMFP exponent, FAT", sio2, {kSi2p, kO1s}, {1, 2}, {}},
      {"SiO2, Reilman at 90 degrees", tilted, {kSi2p, kO1s}, {1, 2}, at90},
      {"Al2O3, Mg Ka, FRR, work function", magnesium,
       {{"Al", "2p", "", 74.0, 0.54, 0.9}, {"O", "1s", "", 531.0, 2.93, 2.0}}, {2, 3}, phi},
      {"SiO2, other energy, T exponent, Reilman at 45", other, {kSi2p, kO1s}, {1, 2}, at45},
      {"PMMA-like C5O2, Seah & Dench organic class", polymer,
       {{"C", "1s", "", 285.0, 1.0, 2.0}, {"O", "1s", "", 532.5, 2.93, 2.0}}, {5, 2}, seahDench},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Composition composition = Compose(forward::File(c.instrument, c.lines, {c.amounts}), c.options);
    ASSERT_TRUE(composition.Calculable()) << Reasons(composition.notCalculable);
    ASSERT_EQ(composition.experiments.size(), 1u);
    const ExperimentComposition& experiment = composition.experiments[0];
    ASSERT_TRUE(experiment.Calculable()) << Reasons(experiment.notCalculable);
    double total = 0;
    for (double n : c.amounts) total += n;
    for (std::size_t i = 0; i < c.amounts.size(); ++i) {
      ASSERT_TRUE(experiment.atomicPercent[i]);
      EXPECT_NEAR(*experiment.atomicPercent[i], 100.0 * c.amounts[i] / total, 0.01) << c.lines[i].symbol;
    }
  }
}

TEST(Composition, TheAngleMattersUnderReilman) {
  // The same intensities read at a wrong γ give a wrong answer: that is why
  // no angle is ever assumed.
  Instrument tilted;
  tilted.imfpExponent = 0.75;
  tilted.transmissionExponent = -1.0;
  tilted.gammaDegrees = 90.0;
  tilted.parameterLines = {"EXCI;Al", "CROS;Scofield", "IMFP;Exp;0.75", "ANGL;Reilman", "TRAN;FAT", "CONT;None"};
  const std::string file = forward::File(tilted, {kSi2p, kO1s}, {{1, 2}});
  CompositionOptions magic;
  magic.instrument.angleDegrees = 54.7356;
  const Composition wrong = Compose(file, magic);
  ASSERT_TRUE(wrong.Calculable());
  EXPECT_NEAR(*wrong.experiments[0].atomicPercent[0], 29.5, 0.1);

  const Composition none = Compose(file);
  ASSERT_EQ(none.notCalculable.size(), 1u);
  EXPECT_EQ(none.notCalculable[0].remedy, Remedy::GiveAngle);
  EXPECT_TRUE(FactorLines(none).empty());
}

TEST(Composition, SumsChemicalStatesAndSaysWhichRowsWereLeftOut) {
  Instrument plain;
  plain.parameterLines = {"CROS;Scofield", "IMFP;None", "ANGL;None", "TRAN;None", "CONT;None"};
  const std::string file = forward::File(
      plain, {{"Si", "2p", "bulk", 99.3, 0.817, 1}, {"Si", "2p", "oxide", 103.4, 0.817, 1}, kO1s, {"C", "1s", "", 284.8, 1, 2}},
      {{1, 1, 4, 0}});
  // The C intensity left empty.
  std::string edited = file;
  edited.replace(edited.rfind(";0\r\nEND"), 2, ";");
  const Composition composition = Compose(edited);
  ASSERT_TRUE(composition.Calculable()) << Reasons(composition.notCalculable);
  const ExperimentComposition& experiment = composition.experiments[0];
  ASSERT_TRUE(experiment.Calculable()) << Reasons(experiment.notCalculable);
  EXPECT_NEAR(*experiment.atomicPercent[0], 100.0 / 6, 1e-4);
  EXPECT_EQ(experiment.outcomes[3], RowOutcome::NoIntensity);
  EXPECT_FALSE(experiment.atomicPercent[3]);
  ASSERT_EQ(experiment.elements.size(), 2u);
  EXPECT_EQ(experiment.elements[0].symbol, "Si");
  EXPECT_NEAR(experiment.elements[0].atomicPercent, 100.0 / 3, 1e-4);
  EXPECT_EQ(experiment.elements[1].symbol, "O");

  const Composition negative = Compose(
      "TANDOR;1.1\nCROS;Scof\nIMFP;None\nANGL;None\nTRAN;None\nCONT;None\nELEM\nSi;2p;;99;1\nO;1s;;531;2\n"
      "INTE\n-5;4\nEND\n");
  ASSERT_TRUE(negative.experiments[0].Calculable());
  EXPECT_EQ(negative.experiments[0].outcomes[0], RowOutcome::NegativeIntensity);
  EXPECT_DOUBLE_EQ(*negative.experiments[0].atomicPercent[1], 100.0);
  EXPECT_EQ(OutcomeWords(RowOutcome::NegativeIntensity), "left out: negative intensity");
}

// The parameter lines of a calculable file; each case changes some.
constexpr const char* kCalculable =
    "EXCI;Al\nCROS;Scofield\nIMFP;Exp;0.75\nANGL;None\nTRAN;FAT\nCONT;None\n";

std::string WithParameters(std::string parameters, const std::string& rows = "ELEM\nSi;2p;;103.4;0.817;1.03\n"
                                                                             "O;1s;;532.9;2.93;2\nINTE\n100;200\n") {
  return "TANDOR;1.1\nTITL;t\n" + parameters + rows + "END\n";
}

TEST(Composition, RefusesAFileForEveryReasonOfTheDecisionTable) {
  struct Case {
    std::string parameters;
    RefusalKind kind;
    std::string detail;  // what the reason quotes
    Remedy remedy = Remedy::None;
    std::size_t reasons = 1;
  };
  using K = RefusalKind;
  const Case cases[] = {
      {"EXCI;Al\nIMFP;None\nANGL;None\nTRAN;None\nCONT;None\n", K::MethodMissing, "CROS"},
      {"EXCI;Al\nCROS;Scof\nANGL;None\nTRAN;None\nCONT;None\n", K::MethodMissing, "IMFP"},
      {"EXCI;Al\nCROS;Scof\nIMFP;None\nTRAN;None\nCONT;None\n", K::MethodMissing, "ANGL"},
      {"EXCI;Al\nCROS;Scof\nIMFP;None\nANGL;None\nCONT;None\n", K::MethodMissing, "TRAN"},
      {"EXCI;Al\nCROS;Scof\nIMFP;None\nANGL;None\nTRAN;None\n", K::MethodMissing, "CONT"},
      {"EXCI;Al\nCROS;Scofield\nCROS;Foo\nIMFP;None\nANGL;None\nTRAN;None\nCONT;None\n", K::ParameterFormatError,
       "Illegal cross section set"},
      {"EXCI;Al\nCROS;Scof\nIMFP;JABL;Metal\nANGL;None\nTRAN;None\nCONT;None\n", K::ParameterFormatError,
       "Illegal IMFP material class"},
      {"EXCI;Other;0\nCROS;Scof\nIMFP;None\nANGL;None\nTRAN;None\nCONT;None\n", K::ParameterFormatError,
       "Invalid excitation energy"},
      {"EXCI;Al\nCROS;None\nIMFP;None\nANGL;None\nTRAN;None\nCONT;None\n", K::CrossSectionsUnstated, "None"},
      {"EXCI;Al\nCROS;Evans\nIMFP;None\nANGL;None\nTRAN;None\nCONT;None\n", K::EvansNeedsMagnesium, ""},
      {"EXCI;Mg\nCROS;Evans\nIMFP;None\nANGL;Reilman\nTRAN;None\nCONT;None\n", K::EvansNeedsNoAngle, "", Remedy::None,
       2},  // and REIL wants its angle
      {"EXCI;Al\nCROS;Wagner\nIMFP;Exp;0.7\nANGL;None\nTRAN;FAT\nCONT;None\n", K::WagnerWithImfp, ""},
      {"EXCI;Al\nCROS;Wagner\nIMFP;None\nANGL;Reilman\nTRAN;FAT\nCONT;None\n", K::WagnerWithAngle, ""},
      {"EXCI;Al\nCROS;Wagner\nIMFP;None\nANGL;None\nTRAN;FRR\nCONT;None\n", K::WagnerWithTransmission, ""},
      {"EXCI;Al\nCROS;Scof\nIMFP;JABL;Inorganic\nANGL;None\nTRAN;None\nCONT;None\n", K::NoImfpFormula, "JABL",
       Remedy::AllowSeahDench},
      {"EXCI;Al\nCROS;Scof\nIMFP;None\nANGL;None\nTRAN;File;t.dat\nCONT;None\n", K::TransmissionInFile, "t.dat"},
      {"EXCI;Al\nCROS;Scof\nIMFP;None\nANGL;Ebel\nTRAN;None\nCONT;None\n", K::NoAngularFormula, "Ebel"},
      {"EXCI;Al\nCROS;Scof\nIMFP;None\nANGL;Reil\nTRAN;None\nCONT;None\n", K::AngleNeeded, "", Remedy::GiveAngle},
      {"EXCI;Al\nCROS;Scof\nIMFP;None\nANGL;None\nTRAN;None\nCONT;Evans\n", K::ContaminationCorrection, "Evans"},
      {"EXCI;Al\nCROS;Scof\nIMFP;None\nANGL;None\nTRAN;None\nCONT;Kelt\n", K::ContaminationCorrection, "Kelt"},
      {"CROS;Scof\nIMFP;Exp;0.75\nANGL;None\nTRAN;None\nCONT;None\n", K::ExcitationMissing, ""},
      {"CROS;Scof\nIMFP;None\nANGL;None\nTRAN;FAT\nCONT;None\n", K::ExcitationMissing, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameters);
    const ReadResult result = readtest::Read(WithParameters(c.parameters)).result;
    const Composition composition = ComputeComposition(result, {});
    EXPECT_EQ(composition.notCalculable.size(), c.reasons) << Reasons(composition.notCalculable);
    const auto found = std::find_if(composition.notCalculable.begin(), composition.notCalculable.end(),
                                    [&](const Refusal& r) { return r.kind == c.kind; });
    ASSERT_NE(found, composition.notCalculable.end()) << Reasons(composition.notCalculable);
    EXPECT_NE(RefusalWords(result, *found).find(c.detail), std::string::npos) << RefusalWords(result, *found);
    EXPECT_EQ(found->remedy, c.remedy);
    EXPECT_TRUE(FactorLines(composition).empty());
    EXPECT_TRUE(composition.experiments.empty());
  }

  std::string rows = "ELEM\n";
  for (int i = 0; i < 21; ++i) rows += "C;1s;;284.8;1\n";
  const Composition tooMany = Compose(WithParameters(kCalculable, rows + "INTE\n1\n"));
  ASSERT_EQ(tooMany.notCalculable.size(), 1u);
  EXPECT_EQ(tooMany.notCalculable[0].kind, RefusalKind::ElementTableIncomplete);

  EXPECT_EQ(Compose("not an exchange file\n").notCalculable,
            (std::vector<Refusal>{{.kind = RefusalKind::FileRefused}}));
}

TEST(Composition, FilesThatNeedNothingTheyLackAreCalculable) {
  const char* calculable[] = {
      kCalculable,
      "EXCI;Mg\nCROS;Evans\nIMFP;Exp;0.7\nANGL;None\nTRAN;FAT\nCONT;None\n",
      "EXCI;Al\nCROS;Wagner\nIMFP;None\nANGL;None\nTRAN;None\nCONT;None\n",
      "CROS;Wagner\nIMFP;None\nANGL;None\nTRAN;None\nCONT;None\n",  // S needs no energy
      "CROS;Scof\nIMFP;None\nANGL;None\nTRAN;None\nCONT;None\n",    // nor does σ alone
      "EXCI;Al\nCROS;Nefe\nIMFP;None\nANGL;None\nTRAN;Expo;-0.7\nCONT;None\n",
  };
  for (const char* parameters : calculable) {
    SCOPED_TRACE(parameters);
    const Composition composition = Compose(WithParameters(parameters));
    EXPECT_TRUE(composition.Calculable()) << Reasons(composition.notCalculable);
    EXPECT_FALSE(FactorLines(composition).empty());
    ASSERT_EQ(composition.experiments.size(), 1u);
    EXPECT_TRUE(composition.experiments[0].Calculable()) << Reasons(composition.experiments[0].notCalculable);
  }
}

TEST(Composition, FactorsNameWhatWasApplied) {
  CompositionOptions options;
  options.instrument.angleDegrees = 54.7;
  options.instrument.fatExponent = -0.5;
  const Composition composition = Compose(
      WithParameters("EXCI;Al\nCROS;Scofield\nIMFP;Exp;0.75\nANGL;Reilman\nTRAN;FAT\nCONT;None\n"), options);
  EXPECT_EQ(FactorLines(composition),
            (std::vector<std::string>{"E = h\u03BD \u2212 BE \u2212 \u03C6, h\u03BD = 1486.6 eV (Al K\u03B1), "
                                      "\u03C6 = 0 eV",
                                      "\u03C3 from the file (Scofield)", "\u03BB \u221D E^0.75",
                                      "T \u221D E^\u22120.5 (FAT, exponent given)",
                                      "L: Reilman at \u03B3 = 54.7\u00B0", "no overlayer correction"}));
  EXPECT_EQ(FactorLines(Compose(WithParameters(kCalculable)))[3], "T \u221D E^\u22121 (FAT, assumed)");
}

TEST(Composition, RefusesAnExperimentForEveryReasonAndComputesTheOthers) {
  struct Case {
    const char* parameters;
    const char* rows;  // after the first, calculable experiment
    RefusalKind kind;
    std::optional<std::size_t> row;  // from 0
    CompositionOptions options;
  };
  using K = RefusalKind;
  CompositionOptions grazing;
  grazing.instrument.angleDegrees = 0.0;
  CompositionOptions at90;
  at90.instrument.angleDegrees = 90.0;
  const Case cases[] = {
      {kCalculable, "ELEM\nSi;2p;;103.4;0.817\nO;1s;;532.9\nINTE\n1;-1\n1;2\n", K::CrossSectionMissing, 1, {}},
      {kCalculable, "ELEM\nSi;2p;;103.4;0.817\nO;1s;;532.9;0\nINTE\n1;-1\n1;2\n", K::CrossSectionMissing, 1, {}},
      {kCalculable, "ELEM\nSi;2p;;103.4;0.817\nO;1s;;;2.93\nINTE\n1;-1\n1;2\n", K::BindingEnergyMissing, 1, {}},
      {kCalculable, "ELEM\nSi;2p;;103.4;0.817\nO;1s;;1490;2.93\nINTE\n1;-1\n1;2\n", K::KineticEnergyNotPositive, 1, {}},
      {"EXCI;Al\nCROS;Scof\nIMFP;None\nANGL;Reil\nTRAN;None\nCONT;None\n",
       "ELEM\nSi;2p;;103.4;0.817;1\nO;1s;;532.9;2.93\nINTE\n1;-1\n1;2\n", K::AsymmetryMissing, 1, at90},
      {"EXCI;Al\nCROS;Scof\nIMFP;None\nANGL;Reil\nTRAN;None\nCONT;None\n",
       "ELEM\nSi;2p;;103.4;0.817;1\nO;1s;;532.9;2.93;2.5\nINTE\n1;-1\n1;2\n", K::AsymmetryOutOfRange, 1, at90},
      {"EXCI;Al\nCROS;Scof\nIMFP;None\nANGL;Reil\nTRAN;None\nCONT;None\n",
       "ELEM\nSi;2p;;103.4;0.817;1\nO;1s;;532.9;2.93;2\nINTE\n1;-1\n1;2\n", K::AngularFactorZero, 1, grazing},
      {kCalculable, "ELEM\nSi;2p;;103.4;0.817;1\nO;1s;;532.9;2.93\nLABE;NAME\nINTE\nfirst;1;1\nsecond\n",
       K::NoIntensity, std::nullopt, {}},
      {kCalculable, "ELEM\nSi;2p;;103.4;0.817;1\nO;1s;;532.9;2.93\nINTE\n1;1\n-1;-2\n", K::NoIntensityOfZeroOrMore, std::nullopt, {}},
      {kCalculable, "ELEM\nSi;2p;;103.4;0.817;1\nO;1s;;532.9;2.93\nINTE\n1;1\n0;0\n", K::AllIntensitiesZero, std::nullopt, {}},
      {kCalculable, "ELEM\nSi;2p;;103.4;0.817;1\nO;1s;;532.9;2.93\nINTE\n1;1\n1;1;5\n", K::IntensityWithoutRow, 2, {}},
      {kCalculable, "ELEM\nSi;2p;;103.4;0.817;1\nO;1s;;532.9;2.93\nSi;2s;;154;0.9\nINTE\n1;1;0\n1;1;1\n",
       K::TwoLines, 2, {}},
      {kCalculable, "ELEM\nSi;2p;ox;103.4;0.817;1\nO;1s;;532.9;2.93\nSi;2p;ox;103.4;0.817\nINTE\n1;1;-1\n1;1;1\n",
       K::ComponentTwice, 2, {}},
      // A value past what a single holds is the file's all the same: never
      // left out, whatever its sign.
      {kCalculable, "ELEM\nSi;2p;;103.4;0.817\nO;1s;;532.9;2.93\nINTE\n1;1\n1;1e39\n",
       K::IntensityOutOfSingleRange, 1, {}},
      {kCalculable, "ELEM\nSi;2p;;103.4;0.817\nO;1s;;532.9;2.93\nINTE\n1;1\n-1e39;1\n",
       K::IntensityOutOfSingleRange, 0, {}},
      {kCalculable, "ELEM\nSi;2p;;103.4;0.817\nO;1s;;532.9;1e39\nINTE\n1;-1\n1;2\n",
       K::CrossSectionOutOfSingleRange, 1, {}},
      {"EXCI;Al\nCROS;Wagner\nIMFP;None\nANGL;None\nTRAN;None\nCONT;None\n",
       "ELEM\nSi;2p;;103.4;0.27\nO;1s;;532.9;-4e38\nINTE\n1;-1\n1;2\n", K::SensitivityFactorOutOfSingleRange, 1, {}},
      {kCalculable, "ELEM\nSi;2p;;103.4;0.817\nO;1s;;1e39;2.93\nINTE\n1;-1\n1;2\n",
       K::BindingEnergyOutOfSingleRange, 1, {}},
      {"EXCI;Al\nCROS;Scof\nIMFP;None\nANGL;Reil\nTRAN;None\nCONT;None\n",
       "ELEM\nSi;2p;;103.4;0.817;1\nO;1s;;532.9;2.93;1,5e39\nINTE\n1;-1\n1;2\n", K::AsymmetryOutOfSingleRange, 1,
       at90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    const Composition composition = Compose(WithParameters(c.parameters, c.rows), c.options);
    ASSERT_TRUE(composition.Calculable()) << Reasons(composition.notCalculable);
    ASSERT_EQ(composition.experiments.size(), 2u);
    EXPECT_TRUE(composition.experiments[0].Calculable()) << Reasons(composition.experiments[0].notCalculable);
    const ExperimentComposition& refused = composition.experiments[1];
    ASSERT_EQ(refused.notCalculable.size(), 1u) << Reasons(refused.notCalculable);
    EXPECT_EQ(refused.notCalculable[0].kind, c.kind) << Reasons(refused.notCalculable);
    EXPECT_EQ(refused.notCalculable[0].row, c.row);
    EXPECT_TRUE(refused.atomicPercent.empty());
  }
}

TEST(Composition, SeahDenchMonolayerClassesGiveABandOverTheThickness) {
  Instrument inorganic;
  inorganic.seahDenchA = 2170.0;
  inorganic.seahDenchB = 0.72;
  inorganic.seahDenchMonolayer = 0.25;
  inorganic.parameterLines = {"EXCI;Al", "CROS;Scofield", "IMFP;JABL;Inorganic", "ANGL;None", "TRAN;None",
                              "CONT;None"};
  CompositionOptions options;
  options.instrument.seahDenchForJabl = true;
  // Two lines far apart in energy: 2170/E² weighs differently against the
  // root at each thickness, and the low-energy line moves the answer.
  const Line deep{"Mg", "1s", "", 1303.0, 2.0, 2.0};  // 184 eV kinetic
  const Line shallow{"Fe", "3p", "", 53.0, 0.3, 2.0};
  // Made at either end of the thickness range, the truth lies in the band,
  // which the low-energy line widens past 0.05 at.%.
  for (double monolayer : {0.15, 0.25, 0.5}) {
    SCOPED_TRACE(monolayer);
    inorganic.seahDenchMonolayer = monolayer;
    const Composition far = Compose(forward::File(inorganic, {deep, shallow}, {{1, 1}}), options);
    ASSERT_TRUE(far.Calculable()) << Reasons(far.notCalculable);
    const ExperimentComposition& e = far.experiments[0];
    ASSERT_TRUE(e.Calculable()) << Reasons(e.notCalculable);
    // To the singles' precision the file writes the intensities in.
    EXPECT_LE(e.band[0]->low, 50.0 + 1e-4);
    EXPECT_GE(e.band[0]->high, 50.0 - 1e-4);
    EXPECT_TRUE(Holds(e.band[0], *e.atomicPercent[0]));
    EXPECT_GT(e.band[0]->high - e.band[0]->low, 0.05);
  }
  const Composition far = Compose(forward::File(inorganic, {deep, shallow}, {{1, 1}}), options);
  EXPECT_EQ(VariedLines(far), (std::vector<std::string>{"work function \u03C6 from 0 to 5 eV (0 assumed)",
                                                     "monolayer thickness from 0.15 to 0.5 nm (0.25 shown)"}));

  inorganic.seahDenchMonolayer = 0.25;
  const Composition close = Compose(forward::File(inorganic, {kSi2p, kO1s}, {{1, 2}}), options);
  ASSERT_TRUE(close.experiments[0].Calculable()) << Reasons(close.experiments[0].notCalculable);
  EXPECT_NEAR(*close.experiments[0].atomicPercent[0], 100.0 / 3, 0.01);
  EXPECT_LT(close.experiments[0].band[0]->high - close.experiments[0].band[0]->low, 0.05);
}

// What a scientist reads of one experiment: the at.% by element and the
// rows left out, or every reason it or the file is not calculable.
std::string Outcome(const std::string& file, const CompositionOptions& options) {
  const ReadResult result = readtest::Read(file).result;
  const Composition composition = ComputeComposition(result, options);
  std::string out;
  const auto reasons = [&](const std::vector<Refusal>& refusals) {
    for (const Refusal& r : refusals) out += (&r == &refusals.front() ? "" : "; ") + RefusalWords(result, r);
  };
  if (!composition.Calculable()) {
    out = "file not calculable: ";
    reasons(composition.notCalculable);
    return out;
  }
  const ExperimentComposition& experiment = composition.experiments.at(0);
  if (!experiment.Calculable()) {
    out = "not calculable: ";
    reasons(experiment.notCalculable);
    return out;
  }
  for (const ElementShare& e : experiment.elements) {
    char value[32];
    std::snprintf(value, sizeof value, "%.2f", e.atomicPercent);
    out += (out.empty() ? "" : ", ") + e.symbol + ' ' + value;
  }
  for (std::size_t i = 0; i < experiment.outcomes.size(); ++i) {
    if (experiment.outcomes[i] != RowOutcome::Included) {
      out += "; row " + std::to_string(i + 1) + ' ' + OutcomeWords(experiment.outcomes[i]);
    }
  }
  return out;
}

// Files a lab can write whose composition was once wrong: each gives the
// at.% it must, or the refusal it must.
TEST(Composition, EdgeCasesGiveTheRightNumberOrSayWhyNot) {
  struct Case {
    const char* name;
    const char* parameters;
    const char* rows;
    const char* outcome;
    CompositionOptions options = {};
  };
  constexpr const char* kPlain = "EXCI;Al\nCROS;Scofield\nIMFP;None\nANGL;None\nTRAN;None\nCONT;None\n";
  constexpr const char* kSio2Rows = "ELEM\nSi;2p;;103.4;0.817;1.03\nO;1s;;532.9;2.93;2\nINTE\n";
  CompositionOptions at54;
  at54.instrument.angleDegrees = 54.7;
  CompositionOptions excludeC;
  excludeC.exclude = {"C"};
  const Case cases[] = {
      // A kinetic energy of exactly 0, whatever the word that gives hν.
      {"BE = hν under Al", kCalculable, "ELEM\nC;1s;;1486.6;1\nO;1s;;532.9;2.93\nINTE\n1;1\n",
       "not calculable: row 1 (C 1s): the kinetic energy h\u03BD \u2212 BE \u2212 \u03C6 = 0 eV is not positive"},
      {"BE = hν under Mg", "EXCI;Mg\nCROS;Scofield\nIMFP;Exp;0.75\nANGL;None\nTRAN;FAT\nCONT;None\n",
       "ELEM\nC;1s;;1253.6;1\nO;1s;;532.9;2.93\nINTE\n1;1\n",
       "not calculable: row 1 (C 1s): the kinetic energy h\u03BD \u2212 BE \u2212 \u03C6 = 0 eV is not positive"},
      {"BE = hν under Other", "EXCI;Other;1486.6\nCROS;Scofield\nIMFP;Exp;0.75\nANGL;None\nTRAN;FAT\nCONT;None\n",
       "ELEM\nC;1s;;1486.6;1\nO;1s;;532.9;2.93\nINTE\n1;1\n",
       "not calculable: row 1 (C 1s): the kinetic energy h\u03BD \u2212 BE \u2212 \u03C6 = 0 eV is not positive"},
      // E^100 overflows a double for one row: worked in logarithms.
      {"IMFP exponent 100", "EXCI;Al\nCROS;Scofield\nIMFP;Exp;100\nANGL;None\nTRAN;None\nCONT;None\n",
       "ELEM\nC;1s;;270;1\nO;1s;;285;1\nINTE\n1000;1000\n", "C 22.43, O 77.57"},
      {"exponents of ±3e38 that cancel", "EXCI;Al\nCROS;Scofield\nIMFP;Exp;3e38\nANGL;None\nTRAN;Exp;-3e38\nCONT;None\n",
       "ELEM\nSi;2p;;103.4;1\nO;1s;;532.9;1\nINTE\n1;2\n", "Si 33.33, O 66.67"},
      // Symbols are one element whatever their case; named as the first row.
      {"SI 2p and Si 2s", kPlain, "ELEM\nSI;2p;;99.3;0.817\nO;1s;;532.9;2.93\nSi;2s;;150.5;0.9\nINTE\n1;2;1\n",
       "not calculable: row 1 (SI 2p) and row 3 (Si 2s): one element on two lines, so its atoms would be counted "
       "twice"},
      {"SI and Si states summed", kPlain,
       "ELEM\nSI;2p;bulk;99.3;1\nO;1s;;532.9;1\nSi;2p;oxide;103.4;1\nINTE\n1;2;1\n", "SI 50.00, O 50.00"},
      // Every pair compared: a repeat in rows 2 and 3 after a row 1 of the symbol.
      {"repeat in rows 2 and 3", kPlain,
       "ELEM\nSi;2p;bulk;99.3;1\nSi;2p;ox;103.4;1\nSi;2p;ox;103.4;1\nO;1s;;532.9;1\nINTE\n1;1;1;2\n",
       "not calculable: row 2 (Si 2p (ox)) and row 3 (Si 2p (ox)): the same line, state and binding energy twice, "
       "so its atoms would be counted twice"},
      {"repeat in other case", kPlain, "ELEM\nSi;2p;ox;103.4;1\nsi;2P;OX;103.4;1\nINTE\n1;1\n",
       "not calculable: row 1 (Si 2p (ox)) and row 2 (si 2P (OX)): the same line, state and binding energy twice, "
       "so its atoms would be counted twice"},
      // PET, C10H8O4, as five components without state texts.
      {"PET components", kPlain,
       "ELEM\nC;1s;;284.8;1\nC;1s;;286.4;1\nC;1s;;288.8;1\nO;1s;;531.6;2.93\nO;1s;;533.3;2.93\n"
       "INTE\n6;2;2;5.86;5.86\n",
       "C 71.43, O 28.57"},
      // A text that is no number is not given, whatever the 0 the report shows.
      {"intensity n/a", kPlain, "ELEM\nSi;2p;;103.4;1\nO;1s;;532.9;1\nC;1s;;284.8;1\nINTE\n1;2;n/a\n",
       "Si 33.33, O 66.67; row 3 left out: not a number"},
      {"binding energy n/a", kCalculable, "ELEM\nSi;2p;;n/a;0.817\nO;1s;;532.9;2.93\nINTE\n1;2\n",
       "not calculable: row 1 (Si 2p): the binding energy, which the kinetic energy needs, is not a number"},
      {"binding energy n/a, unused", kPlain, "ELEM\nSi;2p;;n/a;1\nO;1s;;532.9;1\nINTE\n1;2\n", "Si 33.33, O 66.67"},
      // A number past what a single holds is no "not a number": the row is
      // not left out to renormalise the rest.
      {"intensity 1e39", kPlain, "ELEM\nSi;2p;;103.4;1\nO;1s;;532.9;1\nC;1s;;284.8;1\nINTE\n1;2;1e39\n",
       "not calculable: the intensity of row 3 (C 1s) is out of range: past what a single-precision number holds"},
      {"intensity 1e39 and 0 elsewhere", kPlain, "ELEM\nSi;2p;;103.4;1\nO;1s;;532.9;1\nINTE\n0;1e39\n",
       "not calculable: the intensity of row 2 (O 1s) is out of range: past what a single-precision number holds"},
      {"intensity 1e39, excluded", kPlain, "ELEM\nSi;2p;;103.4;1\nO;1s;;532.9;1\nC;1s;;284.8;1\nINTE\n1;2;1e39\n",
       "Si 33.33, O 66.67; row 3 left out: excluded", excludeC},
      {"cross section 1e39", kPlain, "ELEM\nSi;2p;;103.4;1e39\nO;1s;;532.9;1\nINTE\n1;2\n",
       "not calculable: the cross section of row 1 (Si 2p) is out of range: past what a single-precision number "
       "holds"},
      {"binding energy 1e39", kCalculable, "ELEM\nSi;2p;;1e39;0.817\nO;1s;;532.9;2.93\nINTE\n1;2\n",
       "not calculable: the binding energy of row 1 (Si 2p) is out of range: past what a single-precision number "
       "holds"},
      {"binding energy 1e39, unused", kPlain, "ELEM\nSi;2p;;1e39;1\nO;1s;;532.9;1\nINTE\n1;2\n", "Si 33.33, O 66.67"},
      {"asymmetry 1e39 under REIL", "EXCI;Al\nCROS;Scofield\nIMFP;None\nANGL;Reilman\nTRAN;None\nCONT;None\n",
       "ELEM\nSi;2p;;103.4;1;1e39\nO;1s;;532.9;1;2\nINTE\n1;2\n",
       "not calculable: the asymmetry parameter \u03B2 of row 1 (Si 2p) is out of range: past what a single-precision "
       "number holds",
       at54},
      {"cross section n/a", kPlain, "ELEM\nSi;2p;;103.4;x\nO;1s;;532.9;1\nINTE\n1;2\n",
       "not calculable: row 1 (Si 2p): the cross section is not a number"},
      {"asymmetry abc under REIL", "EXCI;Al\nCROS;Scofield\nIMFP;None\nANGL;Reilman\nTRAN;None\nCONT;None\n",
       "ELEM\nSi;2p;;103.4;1;abc\nO;1s;;532.9;1;2\nINTE\n1;2\n",
       "not calculable: row 1 (Si 2p): the asymmetry parameter \u03B2, which the Reilman correction needs, is not a "
       "number",
       at54},
      {"IMFP exponent missing", "EXCI;Al\nCROS;Scofield\nIMFP;Exp;\nANGL;None\nTRAN;None\nCONT;None\n", kSio2Rows,
       "file not calculable: the IMFP method \u201CExp\u201D gives no exponent that reads as a number: \u03BB \u221D "
       "E^x without x"},
      {"IMFP exponent abc", "EXCI;Al\nCROS;Scofield\nIMFP;Exp;abc\nANGL;None\nTRAN;None\nCONT;None\n", kSio2Rows,
       "file not calculable: the IMFP method \u201CExp\u201D gives no exponent that reads as a number: \u03BB \u221D "
       "E^x without x"},
      {"transmission exponent missing", "EXCI;Al\nCROS;Scofield\nIMFP;None\nANGL;None\nTRAN;Exp\nCONT;None\n",
       kSio2Rows,
       "file not calculable: the transmission correction \u201CExp\u201D gives no exponent that reads as a number: "
       "T \u221D E^x without x"},
      // A column without an element row counts only with atoms in it.
      {"0 past the table", kPlain, "ELEM\nSi;2p;;103.4;1\nO;1s;;532.9;1\nINTE\n1;2;0\n", "Si 33.33, O 66.67"},
      {"negative past the table", kPlain, "ELEM\nSi;2p;;103.4;1\nO;1s;;532.9;1\nINTE\n1;2;-1\n", "Si 33.33, O 66.67"},
      {"n/a past the table", kPlain, "ELEM\nSi;2p;;103.4;1\nO;1s;;532.9;1\nINTE\n1;2;n/a\n", "Si 33.33, O 66.67"},
      {"positive past the table", kPlain, "ELEM\nSi;2p;;103.4;1\nO;1s;;532.9;1\nINTE\n1;2;3\n",
       "not calculable: the intensity in column 3 has no element row"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Outcome(WithParameters(c.parameters, c.rows), c.options), c.outcome);
  }
}

TEST(Composition, NamesTheOptionsTheFileLeavesUnused) {
  struct Case {
    const char* parameters;
    CompositionOptions options;
    std::vector<std::pair<Option, std::string>> unused;  // and why, in words
  };
  CompositionOptions all;
  all.instrument.angleDegrees = 54.7;
  all.instrument.fatExponent = -0.7;
  all.instrument.seahDenchForJabl = true;
  all.instrument.workFunction = 4.5;
  const Case cases[] = {
      // The instrument's FAT exponent counts under Wagner's factors too, and
      // so E and φ.
      {"EXCI;Al\nCROS;Wagner\nIMFP;None\nANGL;None\nTRAN;FAT\nCONT;None\n", all,
       {{Option::Angle, "ANGL NONE"}, {Option::SeahDench, "IMFP NONE"}}},
      {"EXCI;Al\nCROS;Wagner\nIMFP;None\nANGL;None\nTRAN;None\nCONT;None\n", all,
       {{Option::Angle, "ANGL NONE"},
        {Option::FatExponent, "TRAN NONE"},
        {Option::SeahDench, "IMFP NONE"},
        {Option::WorkFunction, "Wagner's factors need no kinetic energy"}}},
      {"EXCI;Al\nCROS;Scofield\nIMFP;None\nANGL;None\nTRAN;None\nCONT;None\n", all,
       {{Option::Angle, "ANGL NONE"},
        {Option::FatExponent, "TRAN NONE"},
        {Option::SeahDench, "IMFP NONE"},
        {Option::WorkFunction, "neither \u03BB nor T depends on the kinetic energy"}}},
      {"EXCI;Al\nCROS;Scofield\nIMFP;Exp;0.75\nANGL;Reilman\nTRAN;FAT\nCONT;None\n", all,
       {{Option::SeahDench, "IMFP EXP"}}},
      // The defaults name nothing: they are not the user's choice.
      {"EXCI;Al\nCROS;Wagner\nIMFP;None\nANGL;None\nTRAN;FAT\nCONT;None\n", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameters);
    const Composition composition = Compose(WithParameters(c.parameters), c.options);
    ASSERT_TRUE(composition.Calculable()) << Reasons(composition.notCalculable);
    std::vector<std::pair<Option, std::string>> unused;
    for (const UnusedOption& u : composition.unused) unused.emplace_back(u.option, UnusedReason(u));
    EXPECT_EQ(unused, c.unused);
  }
}

TEST(Refusal, EveryKindHasAKeyAndWordsOfItsOwn) {
  const ReadResult result = readtest::Read(WithParameters(kCalculable)).result;
  std::vector<std::string_view> keys;
  for (int k = 0; k <= static_cast<int>(RefusalKind::BindingEnergyMissingForRange); ++k) {
    const Refusal refusal{.kind = static_cast<RefusalKind>(k), .row = 0, .otherRow = 1, .detail = "X"};
    const std::string_view key = RefusalKey(refusal.kind);
    SCOPED_TRACE(key);
    EXPECT_TRUE(!key.empty() && key.find_first_not_of("abcdefghijklmnopqrstuvwxyz_") == std::string_view::npos);
    EXPECT_EQ(std::count(keys.begin(), keys.end(), key), 0);
    keys.push_back(key);
    const std::string words = RefusalWords(result, refusal);
    EXPECT_NE(words, key);  // worded, not left to the key
    EXPECT_EQ(words.find("a row"), std::string::npos);
  }
}

}  // namespace
}  // namespace orvellan

namespace orvellan {
namespace {

// SiO2 under Al Kα, λ ∝ E^0.75 and FAT with the given true exponent.
Instrument FatSiO2(double exponent) {
  Instrument sio2;
  sio2.imfpExponent = 0.75;
  sio2.transmissionExponent = exponent;
  sio2.parameterLines = {"EXCI;Al", "CROS;Scofield", "IMFP;Exp;0.75", "ANGL;None", "TRAN;FAT", "CONT;None"};
  return sio2;
}

TEST(CompositionBand, HoldsTheTruthOfFilesMadeAtAnyFatExponentInItsRange) {
  for (double exponent : {-0.5, -0.7, -1.0}) {
    SCOPED_TRACE(exponent);
    const std::string file = forward::File(FatSiO2(exponent), {kSi2p, kO1s}, {{1, 2}});
    CompositionOptions known;
    known.instrument.fatExponent = exponent;
    const Composition exact = Compose(file, known);
    ASSERT_TRUE(exact.Calculable() && exact.experiments[0].Calculable());
    EXPECT_NEAR(*exact.experiments[0].atomicPercent[0], 100.0 / 3, 0.01);

    const Composition assumed = Compose(file);
    ASSERT_TRUE(assumed.Calculable());
    const ExperimentComposition& e = assumed.experiments[0];
    ASSERT_TRUE(e.Calculable()) << Reasons(e.notCalculable);
    EXPECT_TRUE(Holds(e.band[0], 100.0 / 3)) << e.band[0]->low << " " << e.band[0]->high;
    EXPECT_TRUE(Holds(e.band[1], 200.0 / 3));
    EXPECT_TRUE(Holds(e.elements[0].band, 100.0 / 3));
    // A band always holds the value shown.
    EXPECT_TRUE(Holds(e.band[0], *e.atomicPercent[0]));
  }
  // The assumed −1 is one end of the band, and −0.5 moves Si by several at.%.
  const Composition assumed = Compose(forward::File(FatSiO2(-1.0), {kSi2p, kO1s}, {{1, 2}}));
  const Band si = *assumed.experiments[0].band[0];
  EXPECT_GT(si.high - si.low, 1.0);
  EXPECT_EQ(VariedLines(assumed), (std::vector<std::string>{"FAT exponent x from \u22121 to \u22120.5 (\u22121 assumed)",
                                                       "work function \u03C6 from 0 to 5 eV (0 assumed)"}));
}

TEST(CompositionBand, NeverVariesWhatTheFileOrTheUserStates) {
  struct Case {
    const char* parameters;
    CompositionOptions options;
    std::size_t varied;
  };
  CompositionOptions fixed;
  fixed.instrument.fatExponent = -0.7;
  fixed.instrument.workFunction = 4.5;
  CompositionOptions tolerance;
  tolerance.instrument.angleDegrees = 54.7;
  tolerance.instrument.angleTolerance = 5.0;
  tolerance.instrument.workFunction = 0.0;
  const Case cases[] = {
      {"EXCI;Al\nCROS;Scofield\nIMFP;Exp;0.75\nANGL;None\nTRAN;FAT\nCONT;None\n", {}, 2},
      {"EXCI;Al\nCROS;Scofield\nIMFP;Exp;0.75\nANGL;None\nTRAN;FAT\nCONT;None\n", fixed, 0},
      {"EXCI;Al\nCROS;Scofield\nIMFP;None\nANGL;None\nTRAN;Exp;-0.5\nCONT;None\n", {}, 1},  // φ only
      {"EXCI;Al\nCROS;Wagner\nIMFP;None\nANGL;None\nTRAN;None\nCONT;None\n", {}, 0},  // no energy needed
      {"EXCI;Al\nCROS;Wagner\nIMFP;None\nANGL;None\nTRAN;FAT\nCONT;None\n", {}, 2},  // the instrument's x, and φ
      {"CROS;Scofield\nIMFP;None\nANGL;Reilman\nTRAN;None\nCONT;None\n", tolerance, 1},  // γ ± 5
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameters);
    const Composition composition = Compose(WithParameters(c.parameters), c.options);
    ASSERT_TRUE(composition.Calculable()) << Reasons(composition.notCalculable);
    EXPECT_EQ(composition.varied.size(), c.varied);
    const ExperimentComposition& e = composition.experiments[0];
    ASSERT_TRUE(e.Calculable());
    for (std::size_t i = 0; i < e.band.size(); ++i) {
      if (c.varied == 0) {
        EXPECT_FALSE(e.band[i]);
      } else if (e.atomicPercent[i]) {
        EXPECT_TRUE(Holds(e.band[i], *e.atomicPercent[i]));
      }
    }
  }
}

// A row that has its factors at the values shown but loses one inside a
// range: the experiment is not calculable, and says at which value.
TEST(CompositionBand, RefusesAnExperimentWhereARangeTakesARowsFactor) {
  struct Case {
    const char* name;
    const char* parameters;
    const char* rows;
    CompositionOptions options;
    std::optional<RefusalKind> kind;  // none: calculable
    double value;
    const char* words;
  };
  CompositionOptions phi;
  phi.instrument.workFunction = 0.0;
  const auto angle = [](double gamma, double tolerance) {
    CompositionOptions o;
    o.instrument.angleDegrees = gamma;
    o.instrument.angleTolerance = tolerance;
    return o;
  };
  CompositionOptions fatGiven;
  fatGiven.instrument.fatExponent = -1.0;
  constexpr const char* kFat = "EXCI;Al\nCROS;Scofield\nIMFP;Exp;0.75\nANGL;None\nTRAN;FAT\nCONT;None\n";
  constexpr const char* kReilman = "CROS;Scofield\nIMFP;None\nANGL;Reilman\nTRAN;None\nCONT;None\n";
  constexpr const char* kWagnerFat = "EXCI;Al\nCROS;Wagner\nIMFP;None\nANGL;None\nTRAN;FAT\nCONT;None\n";
  constexpr const char* kEdge = "ELEM\nC;1s;;284.8;1;2\nX;1s;;1483;2;2\nINTE\n100;300\n";
  constexpr const char* kBetaTwo = "ELEM\nC;1s;;284.8;1;2\nAu;4f;;84;17.1;1\nINTE\n100;1710\n";
  constexpr const char* kNoEnergy = "ELEM\nC;1s;;;0.25;2\nF;1s;;689;1;2\nINTE\n300;2400\n";
  const Case cases[] = {
      {"E = 0 at φ = hν − BE", kFat, kEdge, {}, RefusalKind::KineticEnergyZeroInRange, 3.6,
       "row 2 (X 1s): the kinetic energy h\u03BD \u2212 BE \u2212 \u03C6 falls to 0 at \u03C6 = 3.6 eV, inside the "
       "work function range 0 to 5 eV assumed"},
      {"φ given", kFat, kEdge, phi, std::nullopt, 0.0, ""},
      {"L = 0 at γ = 0 for β = 2", kReilman, kBetaTwo, angle(10, 15), RefusalKind::AngularFactorZeroInRange, 0.0,
       "row 1 (C 1s): the angular factor L falls to 0 at \u03B3 = 0\u00B0, inside the range 0 to 25\u00B0 of "
       "\u03B3 \u00B1 its tolerance"},
      {"and at 180°", kReilman, kBetaTwo, angle(170, 15), RefusalKind::AngularFactorZeroInRange, 180.0,
       "row 1 (C 1s): the angular factor L falls to 0 at \u03B3 = 180\u00B0, inside the range 155 to 180\u00B0 of "
       "\u03B3 \u00B1 its tolerance"},
      {"a range clear of it", kReilman, kBetaTwo, angle(10, 9.5), std::nullopt, 0.0, ""},
      {"Wagner's FAT range needs E", kWagnerFat, kNoEnergy, {}, RefusalKind::BindingEnergyMissingForRange, 0.0,
       "row 1 (C 1s): no binding energy that reads as a number, which the kinetic energy needs at a FAT exponent "
       "other than \u22121 (Wagner's factors hold T \u221D 1/E), inside the range \u22121 to \u22120.5 assumed"},
      {"and at −1 none", kWagnerFat, kNoEnergy, fatGiven, std::nullopt, 0.0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ReadResult result = readtest::Read(WithParameters(c.parameters, c.rows)).result;
    const Composition composition = ComputeComposition(result, c.options);
    ASSERT_TRUE(composition.Calculable()) << Reasons(composition.notCalculable);
    const ExperimentComposition& e = composition.experiments.at(0);
    if (!c.kind) {
      EXPECT_TRUE(e.Calculable()) << Reasons(e.notCalculable);
      continue;
    }
    ASSERT_EQ(e.notCalculable.size(), 1u) << Reasons(e.notCalculable);
    const Refusal& refusal = e.notCalculable[0];
    EXPECT_EQ(refusal.kind, *c.kind);
    EXPECT_NEAR(refusal.value, c.value, 1e-9);
    EXPECT_NE(refusal.remedy, Remedy::None);
    EXPECT_EQ(RefusalWords(result, refusal), c.words);
    EXPECT_TRUE(e.atomicPercent.empty());  // no value without its band
  }
}

// The at.% of each row of a file, at one value of the one assumption
// varied, computed here by hand.
using ByHand = std::vector<double> (*)(double);

std::vector<double> Percent(const std::vector<double>& amounts) {
  double total = 0.0;
  for (double n : amounts) total += n;
  std::vector<double> out;
  for (double n : amounts) out.push_back(100.0 * n / total);
  return out;
}

// C 1s (β 2, σ 1, I 100) beside Au 4f (β 1, σ 17.1, I 1710) under Reilman at γ.
std::vector<double> CarbonBesideGold(double gamma) {
  const double s = std::sin(gamma * std::numbers::pi / 180.0);
  const auto l = [&](double beta) { return 1.0 + beta / 2.0 * (1.5 * s * s - 1.0); };
  return Percent({100.0 / (1.0 * l(2.0)), 1710.0 / (static_cast<double>(17.1f) * l(1.0))});
}

// Na 1s, O 1s and Si 2p under Al Kα, FAT at x, φ = 0: O between the two.
std::vector<double> OxygenBetween(double x) {
  const auto n = [&](double intensity, float sigma, double be) {
    return intensity / static_cast<double>(sigma) * std::pow(1486.6 - be, -x);
  };
  return Percent({n(2000, 8.52f, 1071.8), n(1000, 2.93f, 532.9), n(200, 0.817f, 103.4)});
}

TEST(CompositionBand, FindsTurnsInsideARangeAsADenseGridDoes) {
  struct Case {
    const char* name;
    const char* parameters;
    const char* rows;
    CompositionOptions options;
    ByHand byHand;
    double low;
    double high;
  };
  CompositionOptions tolerance;
  tolerance.instrument.angleDegrees = 70.0;
  tolerance.instrument.angleTolerance = 25.0;
  CompositionOptions phi;
  phi.instrument.workFunction = 0.0;
  const Case cases[] = {
      // L depends on sin²γ, which turns at 90°, between seven samples of 45–95°.
      {"γ over 90°", "CROS;Scofield\nIMFP;None\nANGL;Reilman\nTRAN;None\nCONT;None\n",
       "ELEM\nC;1s;;284.8;1;2\nAu;4f;;84;17.1;1\nINTE\n100;1710\n", tolerance, CarbonBesideGold, 45.0, 95.0},
      // Each at.% is log-concave in x: O peaks between samples.
      {"FAT exponent", "EXCI;Al\nCROS;Scofield\nIMFP;None\nANGL;None\nTRAN;FAT\nCONT;None\n",
       "ELEM\nNa;1s;;1071.8;8.52;2\nO;1s;;532.9;2.93;2\nSi;2p;;103.4;0.817;1.03\nINTE\n2000;1000;200\n", phi,
       OxygenBetween, -1.0, -0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Composition composition = Compose(WithParameters(c.parameters, c.rows), c.options);
    ASSERT_TRUE(composition.Calculable()) << Reasons(composition.notCalculable);
    ASSERT_EQ(composition.varied.size(), 1u);
    const ExperimentComposition& e = composition.experiments.at(0);
    ASSERT_TRUE(e.Calculable()) << Reasons(e.notCalculable);
    // The reference: 2001 evenly spaced values, ends included.
    std::vector<Band> dense;
    for (int step = 0; step <= 2000; ++step) {
      const std::vector<double> at = c.byHand(c.low + (c.high - c.low) * step / 2000.0);
      for (std::size_t i = 0; i < at.size(); ++i) {
        if (step == 0) dense.push_back({at[i], at[i]});
        dense[i] = {std::min(dense[i].low, at[i]), std::max(dense[i].high, at[i])};
      }
    }
    ASSERT_EQ(e.band.size(), dense.size());
    for (std::size_t i = 0; i < dense.size(); ++i) {
      SCOPED_TRACE(i);
      ASSERT_TRUE(e.band[i]);
      EXPECT_NEAR(e.band[i]->low, dense[i].low, 1e-6);
      EXPECT_NEAR(e.band[i]->high, dense[i].high, 1e-6);
    }
  }
  // C at its lowest at 90°, which the samples of 45–95° used to miss.
  const Composition gamma = Compose(WithParameters(cases[0].parameters, cases[0].rows), tolerance);
  EXPECT_NEAR(gamma.experiments[0].band[0]->low, CarbonBesideGold(90.0)[0], 1e-9);
  EXPECT_NEAR(gamma.experiments[0].band[0]->low, 45.4545, 1e-4);

  // Over two axes at once, φ as well: no sample of a 401 × 401 grid lies
  // outside the band, nor far inside it.
  const Composition both = Compose(WithParameters(cases[1].parameters, cases[1].rows));
  ASSERT_EQ(both.varied.size(), 2u);
  const Band o = both.experiments[0].band[1].value();
  double densest = 0.0;
  for (int i = 0; i <= 400; ++i) {
    for (int k = 0; k <= 400; ++k) {
      const double x = -1.0 + 0.5 * i / 400.0;
      const double phiAt = 5.0 * k / 400.0;
      const auto n = [&](double intensity, float sigma, double be) {
        return intensity / static_cast<double>(sigma) * std::pow(1486.6 - be - phiAt, -x);
      };
      densest = std::max(densest, Percent({n(2000, 8.52f, 1071.8), n(1000, 2.93f, 532.9), n(200, 0.817f, 103.4)})[1]);
    }
  }
  EXPECT_GE(o.high, densest - 1e-9);
  EXPECT_LT(o.high - densest, 1e-4);
}

// Wagner's factors hold T ∝ 1/E; under FAT the instrument's own exponent x
// counts past it, n ∝ I/(S·E^(x+1)).
TEST(CompositionBand, VariesTheFatExponentUnderWagnersFactors) {
  constexpr const char* kRows = "ELEM\nC;1s;;292.5;0.25;2\nF;1s;;689;1;2\nINTE\n300;2400\n";
  const auto compose = [&](const char* transmission, std::optional<double> exponent) {
    CompositionOptions options;
    options.instrument.fatExponent = exponent;
    return Compose(WithParameters(std::string("EXCI;Al\nCROS;Wagner\nIMFP;None\nANGL;None\n") + transmission +
                                      "\nCONT;None\n",
                                  kRows),
                   options);
  };
  const Composition none = compose("TRAN;None", std::nullopt);
  const Composition assumed = compose("TRAN;FAT", std::nullopt);
  const Composition minusOne = compose("TRAN;FAT", -1.0);
  const Composition given = compose("TRAN;FAT", -0.7);
  for (const Composition* c : {&none, &assumed, &minusOne, &given}) {
    ASSERT_TRUE(c->Calculable()) << Reasons(c->notCalculable);
    ASSERT_TRUE(c->experiments.at(0).Calculable()) << Reasons(c->experiments[0].notCalculable);
    EXPECT_TRUE(c->unused.empty());
  }
  // At −1, as assumed or given, the values are those of n ∝ I/S to the bit.
  const double carbon = *none.experiments[0].atomicPercent[0];
  EXPECT_NEAR(carbon, 100.0 * (300 / 0.25) / (300 / 0.25 + 2400 / 1.0), 1e-12);
  EXPECT_EQ(*assumed.experiments[0].atomicPercent[0], carbon);
  EXPECT_EQ(*minusOne.experiments[0].atomicPercent[0], carbon);
  EXPECT_TRUE(minusOne.varied.empty());
  EXPECT_FALSE(minusOne.experiments[0].band[0]);
  // Assumed, it spans −1 to −0.5 and φ over 0 to 5 eV; C is highest at the
  // −1 shown, lowest at x = −0.5 and φ = 5 eV, by hand.
  const std::vector<Assumption> varied = {{Assumption::Kind::FatExponent, -1.0, -0.5},
                                          {Assumption::Kind::WorkFunction, 0.0, 5.0}};
  EXPECT_EQ(assumed.varied, varied);
  const auto byHand = [](double x, double phi) {
    const double c = 300 / 0.25 / std::pow(1486.6 - 292.5 - phi, x + 1.0);
    const double f = 2400 / 1.0 / std::pow(1486.6 - 689.0 - phi, x + 1.0);
    return 100.0 * c / (c + f);
  };
  const Band band = assumed.experiments[0].band[0].value();
  EXPECT_EQ(band.high, carbon);
  EXPECT_NEAR(band.low, byHand(-0.5, 5.0), 1e-9);
  // Given, x applies, and φ is the one assumption left.
  EXPECT_NEAR(*given.experiments[0].atomicPercent[0], byHand(-0.7, 0.0), 1e-9);
  ASSERT_EQ(given.varied.size(), 1u);
  EXPECT_EQ(given.varied[0].kind, Assumption::Kind::WorkFunction);
  const std::vector<std::string> factors = FactorLines(given);
  EXPECT_NE(std::find(factors.begin(), factors.end(), "T \u221D E^\u22120.7 (FAT, exponent given)"), factors.end());
}

TEST(CompositionFactors, GiveEachRowsSensitivityRelativeToTheReferenceRow) {
  const Line c1s{"C", "1s", "", 284.8, 1.0, 2.0};
  const Line f1s{"F", "1s", "", 688.0, 4.43, 2.0};
  CompositionOptions options;
  options.instrument.angleDegrees = 90.0;
  Instrument instrument = FatSiO2(-1.0);
  instrument.parameterLines[3] = "ANGL;Reilman";
  const auto factors = [&](const std::vector<Line>& lines, const CompositionOptions& o) {
    std::vector<double> amounts(lines.size(), 1.0);
    return Compose(forward::File(instrument, lines, {amounts}), o);
  };
  // S = σ·λ·T·L by hand: λ ∝ E^0.75, T ∝ E^−1, L = 1 + β/2·(3/2·sin²γ − 1).
  const auto byHand = [](const Line& line) {
    const double e = 1486.6 - line.bindingEnergy;
    return line.crossSection * std::pow(e, 0.75) * std::pow(e, -1.0) * (1.0 + line.asymmetry / 2.0 * 0.5);
  };
  const Composition withC = factors({kSi2p, c1s, kO1s}, options);
  ASSERT_TRUE(withC.Calculable()) << Reasons(withC.notCalculable);
  EXPECT_EQ(withC.reference.row, 1u);
  EXPECT_EQ(withC.reference.choice, ReferenceRow::Choice::FirstC1s);
  const RowFactors& si = withC.rowFactors[0];
  // The file holds singles: agreement to their precision.
  EXPECT_NEAR(*si.sensitivity, byHand(kSi2p) / byHand(c1s), 1e-6);
  EXPECT_NEAR(*si.kineticEnergy, 1486.6 - 103.4, 1e-9);
  EXPECT_NEAR(*si.imfp, std::pow((1486.6 - 103.4) / (1486.6 - 284.8), 0.75), 1e-6);
  EXPECT_NEAR(*si.transmission, (1486.6 - 284.8) / (1486.6 - 103.4), 1e-6);
  EXPECT_NEAR(*si.angular, 1.0 + 1.03 / 2.0 * 0.5, 1e-6);
  EXPECT_EQ(*withC.rowFactors[1].sensitivity, 1.0);

  EXPECT_EQ(factors({kSi2p, c1s, f1s}, options).reference.row, 2u);  // F 1s first, wherever it stands
  EXPECT_EQ(factors({kSi2p, kO1s}, options).reference.choice, ReferenceRow::Choice::FirstRow);
  CompositionOptions chosen = options;
  chosen.referenceRow = 2;
  const Composition byO = factors({kSi2p, c1s, kO1s}, chosen);
  EXPECT_EQ(byO.reference.row, 2u);
  EXPECT_NEAR(*byO.rowFactors[0].sensitivity, byHand(kSi2p) / byHand(kO1s), 1e-6);
  chosen.referenceRow = 7;  // no such row: no relative factors, and no guess
  const Composition none = factors({kSi2p, c1s, kO1s}, chosen);
  EXPECT_FALSE(none.reference.row);
  EXPECT_FALSE(none.rowFactors[0].sensitivity);
}

TEST(CompositionFactors, SayWhyARowHasNone) {
  const Composition composition = Compose(
      WithParameters(kCalculable, "ELEM\nSi;2p;;103.4;0.817;1.03\nO;1s;;532.9;2.93;2\nC;1s;;;1;2\nINTE\n100;200\n"));
  ASSERT_TRUE(composition.Calculable());
  const RowFactors& row = composition.rowFactors.back();
  EXPECT_FALSE(row.sensitivity);
  ASSERT_TRUE(row.missing);
  EXPECT_EQ(row.missing->kind, RefusalKind::BindingEnergyMissing);

  // A steep exponent takes O's factor relative to Si's past a double: none
  // is shown, not 0 or infinity.
  const Composition steep = Compose(WithParameters("EXCI;Al\nCROS;Scofield\nIMFP;None\nANGL;None\nTRAN;Exp;3000\nCONT;None\n"));
  ASSERT_TRUE(steep.Calculable());
  EXPECT_EQ(steep.rowFactors[0].sensitivity, 1.0);
  EXPECT_FALSE(steep.rowFactors[1].sensitivity);
  ASSERT_TRUE(steep.rowFactors[1].missing);
  EXPECT_EQ(steep.rowFactors[1].missing->kind, RefusalKind::OutsideComputable);
}

TEST(CompositionRatios, GiveRatiosAndFormulasWithTheirBands) {
  CompositionOptions options;
  options.ratios = {"O/Si", "2/1", "o+si/SI", "X/Si", "O", "3/1"};
  options.formulaBase = "si";
  const Composition composition = Compose(forward::File(FatSiO2(-0.7), {kSi2p, kO1s}, {{1, 2}}), options);
  ASSERT_TRUE(composition.Calculable());
  ASSERT_EQ(composition.ratios.size(), 6u);
  using Terms = std::vector<std::vector<std::size_t>>;
  EXPECT_EQ(composition.ratios[0].numerator, (Terms{{1}}));
  EXPECT_EQ(composition.ratios[2].numerator, (Terms{{1}, {0}}));
  EXPECT_EQ(RatioProblemWords(composition.ratios[3]), "no element row is X");
  EXPECT_EQ(composition.ratios[4].problem, RatioProblem::NotARatio);
  EXPECT_NE(RatioProblemWords(composition.ratios[4]).find("not a ratio"), std::string::npos);
  EXPECT_EQ(RatioProblemWords(composition.ratios[5]), "no element row 3");
  const ExperimentComposition& e = composition.experiments[0];
  ASSERT_EQ(e.ratios.size(), 6u);
  EXPECT_DOUBLE_EQ(e.ratios[0]->value, e.ratios[1]->value);
  EXPECT_TRUE(Holds(e.ratios[0]->band, 2.0));  // the truth, made at −0.7
  EXPECT_NEAR(e.ratios[2]->value, 1.0 + e.ratios[0]->value, 1e-9);
  EXPECT_FALSE(e.ratios[3]);
  ASSERT_EQ(e.formula.size(), 2u);
  EXPECT_EQ(e.formula[0].symbol, "Si");
  EXPECT_EQ(e.formula[0].amount, 1.0);
  EXPECT_FALSE(e.formula[0].band);
  EXPECT_DOUBLE_EQ(e.formula[1].amount, e.ratios[0]->value);
  // An amount has the band of the ratio it is.
  ASSERT_TRUE(e.formula[1].band && e.ratios[0]->band);
  EXPECT_NEAR(e.formula[1].band->low, e.ratios[0]->band->low, 1e-12);
  EXPECT_NEAR(e.formula[1].band->high, e.ratios[0]->band->high, 1e-12);
  EXPECT_LT(e.formula[1].band->low, e.formula[1].band->high);

  // An element measured at 0 has no atoms in the formula, but its at.% of 0.
  const Line cl2p{"Cl", "2p", "", 199.0, 2.285, 1.0};
  CompositionOptions perSi;
  perSi.formulaBase = "Si";
  const Composition withCl = Compose(forward::File(FatSiO2(-1.0), {kSi2p, kO1s, cl2p}, {{1, 2, 0}}), perSi);
  ASSERT_TRUE(withCl.Calculable() && withCl.experiments[0].Calculable());
  EXPECT_EQ(*withCl.experiments[0].atomicPercent[2], 0.0);
  ASSERT_EQ(withCl.experiments[0].formula.size(), 2u);
  EXPECT_EQ(withCl.experiments[0].formula[1].symbol, "O");

  // An element not measured in an experiment leaves its ratios unknown, not 0.
  CompositionOptions withOxygen;
  withOxygen.ratios = {"O/Si", "Si+O/Si"};
  const Composition unmeasured = Compose(
      WithParameters(kCalculable, "ELEM\nSi;2p;;103.4;0.817;1.03\nO;1s;;532.9;2.93;2\nINTE\n100;\n"), withOxygen);
  ASSERT_TRUE(unmeasured.Calculable() && unmeasured.experiments[0].Calculable());
  EXPECT_FALSE(unmeasured.experiments[0].ratios[0]);
  EXPECT_FALSE(unmeasured.experiments[0].ratios[1]);
}

TEST(CompositionRatios, ReadTermsOfSymbolsAndRowNumbers) {
  const std::pair<const char*, std::optional<RatioTerms>> cases[] = {
      {"O/Si", RatioTerms{{"O"}, {"Si"}}},
      {" O + N / Si ", RatioTerms{{"O", "N"}, {"Si"}}},
      {"3/1", RatioTerms{{"3"}, {"1"}}},
      {"O", std::nullopt},
      {"O/", std::nullopt},
      {"/Si", std::nullopt},
      {"O+/Si", std::nullopt},
      {"O/Si/C", std::nullopt},
  };
  for (const auto& [text, terms] : cases) {
    const std::optional<RatioTerms> read = ParseRatio(text);
    ASSERT_EQ(read.has_value(), terms.has_value()) << text;
    if (read) {
      EXPECT_EQ(read->numerator, terms->numerator) << text;
      EXPECT_EQ(read->denominator, terms->denominator) << text;
    }
  }
}

TEST(CompositionExclude, LeavesTheSymbolOutAndRenormalisesTheRest) {
  const Line c1s{"C", "1s", "", 284.8, 1.0, 2.0};
  CompositionOptions options;
  options.exclude = {"c", "N"};
  options.instrument.fatExponent = -0.7;
  const Composition composition =
      Compose(forward::File(FatSiO2(-0.7), {kSi2p, c1s, kO1s}, {{1, 5, 2}}), options);
  ASSERT_TRUE(composition.Calculable());
  const ExperimentComposition& e = composition.experiments[0];
  ASSERT_TRUE(e.Calculable());
  EXPECT_EQ(e.outcomes[1], RowOutcome::Excluded);
  EXPECT_FALSE(e.atomicPercent[1]);
  EXPECT_NEAR(*e.atomicPercent[0], 100.0 / 3, 0.01);
  const std::vector<std::string> factors = FactorLines(composition);
  EXPECT_NE(std::find(factors.begin(), factors.end(), "left out of the sum, as asked: c"), factors.end());
  ASSERT_EQ(composition.unused.size(), 1u);
  EXPECT_EQ(composition.unused[0].option, Option::Exclude);
  EXPECT_EQ(UnusedReason(composition.unused[0]), "no element row is N");
}

}  // namespace
}  // namespace orvellan
