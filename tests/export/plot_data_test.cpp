#include <gtest/gtest.h>

#include "export/composition_plot.h"
#include "export/plot_data.h"

namespace {

using namespace orvellan;

TEST(PlotData, ReadsLabelsAsNumbersUnderEitherMark) {
  struct Case {
    const char* text;
    std::optional<double> number;
  };
  const Case cases[] = {
      {"30", 30.0},   {"7.5", 7.5},   {"7,5", 7.5},      {" -3 ", -3.0},      {"+2", 2.0},
      {"", {}},       {"ARXPS-1", {}}, {"1,000.5", {}},  {"12 s", {}},        {"1e3", {}},
      {"nan", {}},    {"inf", {}},     {".", {}},        {"-", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(LabelNumber(c.text), c.number) << '"' << c.text << '"';
}

// Two elements, two experiments; labels as given.
ReadResult Series(std::optional<std::string> time0, std::optional<std::string> time1) {
  ReadResult result;
  result.labelsDeclared = {true, true, false, false};  // Name, Time
  result.elements = {{.symbol = "Si", .line = "2p", .state = "", .crossSection = 0.5f},
                     {.symbol = "O", .line = "1s", .state = "", .crossSection = 2.0f}};
  result.experiments.resize(2);
  result.experiments[0].labels.name = "a";
  result.experiments[0].labels.time = time0;
  result.experiments[1].labels.time = time1;
  result.experiments[0].intensity.values = {100.0f, 200.0f};
  result.experiments[1].intensity.values = {50.0f};  // no O
  result.experiments[1].fwhm.values = {1.5f, 1.25f};
  return result;
}

TEST(PlotData, TakesTheXFromLabelsThatAllReadAsNumbers) {
  struct Case {
    std::optional<std::string> time0, time1;
    std::vector<LabelKind> numeric;
  };
  const Case cases[] = {
      {"0", "1,5", {LabelKind::Time}},
      {"0", "late", {}},
      {"0", std::nullopt, {}},  // an experiment without the label
  };
  for (const Case& c : cases) EXPECT_EQ(NumericLabelKinds(Series(c.time0, c.time1)), c.numeric);
}

TEST(PlotData, PlotsEachElementAgainstTheChosenX) {
  const ReadResult result = Series("0", "1,5");
  const PlotData byTime = MakeQuantityPlot(result, PlotY::Intensity, LabelKind::Time);
  EXPECT_EQ(byTime.xTitle, "Time");
  EXPECT_EQ(byTime.yTitle, "Intensity (arb. units)");
  EXPECT_TRUE(byTime.categories.empty());
  ASSERT_EQ(byTime.series.size(), 2u);
  EXPECT_EQ(byTime.series[0].name, "Si 2p");
  using Points = std::vector<std::pair<double, double>>;
  EXPECT_EQ(byTime.series[0].points, (Points{{0.0, 100.0}, {1.5, 50.0}}));
  EXPECT_EQ(byTime.series[1].points, (Points{{0.0, 200.0}}));  // a missing value is no point
  EXPECT_EQ(byTime.series[0].experiments, (std::vector<std::size_t>{0, 1}));

  const PlotData byExperiment = MakeQuantityPlot(result, PlotY::Fwhm, std::nullopt);
  EXPECT_EQ(byExperiment.xTitle, "Experiment");
  EXPECT_EQ(byExperiment.yTitle, "FWHM (eV)");
  EXPECT_EQ(byExperiment.categories, (std::vector<std::string>{"a", "2"}));  // the name, else the number
  EXPECT_EQ(byExperiment.series[1].points, (Points{{2.0, 1.25}}));
  EXPECT_EQ(byExperiment.series[1].experiments, std::vector<std::size_t>{1});  // the first had none

  EXPECT_TRUE(MakeQuantityPlot(result, PlotY::Energy, std::nullopt).Empty());
}

// The share is intensity over cross section as a part of their sum in one
// experiment, and only where every element has both.
TEST(PlotData, SharesAreRatiosOfTheFilesNumbersOnly) {
  const PlotData share = MakeQuantityPlot(Series("0", "1"), PlotY::IntensityShare, LabelKind::Time);
  EXPECT_NE(share.yTitle.find("uncorrected, not a composition"), std::string::npos);
  ASSERT_EQ(share.series[0].points.size(), 1u);  // experiment 2 lacks O's intensity
  // 100 / 0.5 = 200 and 200 / 2 = 100: two thirds and one third.
  EXPECT_DOUBLE_EQ(share.series[0].points[0].second, 200.0 / 3.0);
  EXPECT_DOUBLE_EQ(share.series[1].points[0].second, 100.0 / 3.0);

  ReadResult noCrossSection = Series("0", "1");
  noCrossSection.elements[1].crossSection.reset();
  EXPECT_TRUE(MakeQuantityPlot(noCrossSection, PlotY::IntensityShare, LabelKind::Time).Empty());

  // A field that was no number reads as 0 but is not given.
  ReadResult unreadable = Series("0", "1");
  unreadable.elements[1].notANumber.set(static_cast<std::size_t>(ElementField::CrossSection));
  EXPECT_TRUE(MakeQuantityPlot(unreadable, PlotY::IntensityShare, LabelKind::Time).Empty());
  unreadable = Series("0", "1");
  unreadable.experiments[0].intensity.notANumber.set(0);
  EXPECT_TRUE(MakeQuantityPlot(unreadable, PlotY::IntensityShare, LabelKind::Time).Empty());
}

TEST(PlotData, PlotsNothingOfARefusedRead) {
  ReadResult refused = Series("0", "1");
  refused.status = ReadStatus::IllegalVersion;
  EXPECT_TRUE(MakeQuantityPlot(refused, PlotY::Intensity, std::nullopt).Empty());
}

TEST(CompositionPlot, OneSeriesPerSymbolAndAPointPerCalculableExperiment) {
  ReadResult result = Series("0", "2,5");
  Composition composition;
  composition.experiments.resize(2);
  composition.experiments[0].elements = {{"Si", 40.0}, {"O", 60.0}};
  composition.experiments[1].notCalculable.push_back({.kind = RefusalKind::FileRefused});  // no shares
  composition.experiments[1].elements = {};
  const PlotData byTime = MakeAtomicPercentPlot(result, composition, LabelKind::Time);
  EXPECT_EQ(byTime.xTitle, "Time");
  EXPECT_EQ(byTime.yTitle, "Atomic concentration (at.%)");
  ASSERT_EQ(byTime.series.size(), 2u);
  EXPECT_EQ(byTime.series[0].name, "Si");
  EXPECT_EQ(byTime.series[1].points, (std::vector<std::pair<double, double>>{{0.0, 60.0}}));
  EXPECT_EQ(byTime.series[1].experiments, std::vector<std::size_t>{0});

  // A file that is not calculable plots nothing, against the experiment too.
  composition.notCalculable.push_back({.kind = RefusalKind::FileRefused});
  const PlotData refused = MakeAtomicPercentPlot(result, composition, std::nullopt);
  EXPECT_TRUE(refused.Empty());
  EXPECT_EQ(refused.categories, (std::vector<std::string>{"a", "2"}));
}

}  // namespace
