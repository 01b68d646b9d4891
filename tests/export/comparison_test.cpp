#include <gtest/gtest.h>

#include "table_texts.h"

#include <functional>
#include <string>

#include "export/comparison.h"
#include "export/composition_csv.h"
#include "export/composition_table.h"
#include "reader/exchange_reader.h"

namespace {

using namespace orvellan;
using Points = std::vector<std::pair<double, double>>;

// A read file of the rows given (symbol, line, state), one experiment per
// tilt, each row's intensity 100 * (row + 1) + experiment.
ReadResult MadeRead(std::optional<std::string> title, std::vector<Element> rows, std::vector<std::string> tilts) {
  ReadResult result;
  result.title = std::move(title);
  result.labelsDeclared = {true, false, true, false};  // Name, Tilt
  result.elements = std::move(rows);
  for (std::size_t e = 0; e < tilts.size(); ++e) {
    Experiment experiment;
    experiment.labels.tilt = tilts[e];
    for (std::size_t j = 0; j < result.elements.size(); ++j) {
      experiment.intensity.values[j] = static_cast<float>(100 * (j + 1) + e);
    }
    result.experiments.push_back(experiment);
  }
  return result;
}

ComparedFile Made(std::string path, std::optional<std::string> title, std::vector<Element> rows,
                  std::vector<std::string> tilts) {
  const std::string name = path.substr(path.rfind('/') + 1);
  return KeepForComparison(path, name, MadeRead(std::move(title), std::move(rows), std::move(tilts)),
                           CompositionOptions{}, {});
}

ComparedFile NotRead(std::string path, ReadStatus status, std::string why) {
  ReadResult result;
  result.status = status;
  const std::string name = path.substr(path.rfind('/') + 1);
  return KeepForComparison(path, name, result, CompositionOptions{}, std::move(why));
}

const Element kSiOxide{.symbol = "Si", .line = "2p", .state = "SiO2"};
const Element kSiBulk{.symbol = "Si", .line = "2p", .state = "bulk"};
const Element kO{.symbol = "O", .line = "1s", .state = "SiO2"};

TEST(Comparison, NamesEachFileByItsTitleElseItsName) {
  struct Case {
    const char* what;
    std::vector<ComparedFile> files;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"titles, and a file without one",
       {Made("/a/x.vlx", "Wafer", {}, {}), Made("/a/y.vlx", std::nullopt, {}, {}), Made("/a/z.vlx", "", {}, {})},
       {"Wafer", "y.vlx", "z.vlx"}},
      {"a shared title takes the file name",
       {Made("/a/x.vlx", "Wafer", {}, {}), Made("/a/y.vlx", "Wafer", {}, {}), Made("/a/z.vlx", "Film", {}, {})},
       {"Wafer (x.vlx)", "Wafer (y.vlx)", "Film"}},
      {"a shared title and name take the path",
       {Made("/a/x.vlx", "Wafer", {}, {}), Made("/b/x.vlx", "Wafer", {}, {})},
       {"Wafer (/a/x.vlx)", "Wafer (/b/x.vlx)"}},
      {"untitled files of one name",
       {Made("/a/x.vlx", std::nullopt, {}, {}), Made("/b/x.vlx", std::nullopt, {}, {})},
       {"/a/x.vlx", "/b/x.vlx"}},
      {"a file not read has its name",
       {NotRead("/a/bad.vlx", ReadStatus::IllegalHeader, "refused"), Made("/a/x.vlx", "Wafer", {}, {})},
       {"bad.vlx", "Wafer"}},
  };
  for (const Case& c : cases) EXPECT_EQ(LegendNames(c.files), c.names) << c.what;
}

// Rows are the same row by symbol, line and state; the others say they
// lack it; a file not read is in no list of the plot's.
TEST(Comparison, DrawsTheRowOfEveryFileThatHasIt) {
  const std::vector<ComparedFile> files = {
      Made("/a/one.vlx", "One", {kSiBulk, kSiOxide}, {"0", "30"}),
      Made("/a/two.vlx", "Two", {kO, kSiOxide}, {"0", "45,5", "60"}),
      Made("/a/three.vlx", "Three", {kSiBulk, kO}, {"10"}),
      NotRead("/a/gone.vlx", ReadStatus::Failed, "could not be read"),
  };
  EXPECT_EQ(ComparedRowHeadings(files), (std::vector<std::string>{"Si 2p (bulk)", "Si 2p (SiO2)", "O 1s (SiO2)"}));
  EXPECT_EQ(ComparedSymbols(files), (std::vector<std::string>{"Si", "O"}));
  EXPECT_EQ(CommonNumericLabelKinds(files), std::vector<LabelKind>{LabelKind::Tilt});
  EXPECT_EQ(FilesHaving(files, {CompareY::Fwhm, "Si 2p (SiO2)"}), 2u);
  EXPECT_EQ(FilesHaving(files, {CompareY::AtomicPercent, "si"}), 3u);

  const ComparePlot byTilt = MakeComparePlot(files, {CompareY::Intensity, "Si 2p (SiO2)"}, LabelKind::Tilt);
  EXPECT_EQ(byTilt.plot.xTitle, "Tilt");
  EXPECT_EQ(byTilt.plot.yTitle, "Intensity of Si 2p (SiO2)");
  ASSERT_EQ(byTilt.plot.series.size(), 2u);
  EXPECT_EQ(byTilt.plot.series[0].name, "One");
  EXPECT_EQ(byTilt.plot.series[0].points, (Points{{0.0, 200.0}, {30.0, 201.0}}));  // the second row
  EXPECT_EQ(byTilt.plot.series[1].name, "Two");
  EXPECT_EQ(byTilt.plot.series[1].points, (Points{{0.0, 200.0}, {45.5, 201.0}, {60.0, 202.0}}));
  EXPECT_EQ(byTilt.places, (std::vector<std::size_t>{0, 1}));
  EXPECT_EQ(byTilt.lacking, std::vector<std::string>{"Three"});
  EXPECT_TRUE(byTilt.withoutValue.empty());

  // Against the experiment: as many places as the longest file has.
  const ComparePlot byExperiment = MakeComparePlot(files, {CompareY::Energy, "Si 2p (bulk)"}, std::nullopt);
  EXPECT_EQ(byExperiment.plot.categories, (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_TRUE(byExperiment.plot.series.empty());  // no file gives an energy
  EXPECT_EQ(byExperiment.withoutValue,
            (std::vector<std::string>{"One: no experiment gives a value", "Three: no experiment gives a value"}));
  EXPECT_EQ(byExperiment.lacking, std::vector<std::string>{"Two"});
  // Each line keeps its file's place, whichever files draw none.
  const ComparePlot oxygen = MakeComparePlot(files, {CompareY::Intensity, "O 1s (SiO2)"}, std::nullopt);
  ASSERT_EQ(oxygen.plot.series.size(), 2u);
  EXPECT_EQ(oxygen.plot.series[1].name, "Three");
  EXPECT_EQ(oxygen.places, (std::vector<std::size_t>{1, 2}));

  // A label that is a name in one file is no common axis.
  std::vector<ComparedFile> named = files;
  named[1] = Made("/a/two.vlx", "Two", {kO, kSiOxide}, {"0", "steep", "60"});
  EXPECT_TRUE(CommonNumericLabelKinds(named).empty());
  // Unless that file draws nothing for the y chosen.
  EXPECT_EQ(CommonNumericLabelKinds(named, {CompareY::Intensity, "Si 2p (bulk)"}), std::vector<LabelKind>{LabelKind::Tilt});
  EXPECT_TRUE(CommonNumericLabelKinds(named, {CompareY::Intensity, "Si 2p (SiO2)"}).empty());
  EXPECT_TRUE(CommonNumericLabelKinds(named, {CompareY::Energy, "Si 2p (bulk)"}).empty());  // no file draws
}

// The at.% and ratios are the engine's own, matched by symbol whatever its
// case; a file whose composition cannot be computed says why.
TEST(Comparison, DrawsTheEnginesAtomicPercentAndRatios) {
  CompositionOptions options;
  options.ratios = {"O/Si"};
  std::vector<ComparedFile> files;
  std::vector<ReadResult> reads;
  for (const char* name : {"sio2_on_si_depth_profile.vlx", "si_wafer_native_oxide.vlx", "polyimide_film_v10.vlx"}) {
    const std::string path = std::string(EXAMPLES_DIR) + "/" + name;
    reads.push_back(ReadExchangeFile(path, '.'));
    files.push_back(KeepForComparison(path, name, reads.back(), options, {}));
  }
  ASSERT_TRUE(files[0].calculable);
  ASSERT_FALSE(files[1].calculable);  // REIL without an angle
  const std::vector<std::string> names = LegendNames(files);

  const ComparePlot silicon = MakeComparePlot(files, {CompareY::AtomicPercent, "SI"}, LabelKind::Time);
  ASSERT_EQ(silicon.plot.series.size(), 1u);
  EXPECT_EQ(silicon.plot.series[0].name, names[0]);
  const Composition own = ComputeComposition(reads[0], options);
  Points expected;
  for (std::size_t e = 0; e < own.experiments.size(); ++e) {
    for (const ElementShare& share : own.experiments[e].elements) {
      if (share.symbol == "Si") {
        expected.emplace_back(*LabelNumber(*reads[0].experiments[e].labels.time), share.atomicPercent);
      }
    }
  }
  EXPECT_EQ(silicon.plot.series[0].points, expected);
  EXPECT_EQ(silicon.lacking, std::vector<std::string>{names[2]});
  ASSERT_EQ(silicon.withoutValue.size(), 1u);
  EXPECT_TRUE(silicon.withoutValue[0].starts_with(names[1] + ": not calculable: ")) << silicon.withoutValue[0];

  EXPECT_EQ(FilesHaving(files, {CompareY::Ratio, "O/Si"}), 1u);  // only where it is calculable
  const ComparePlot ratio = MakeComparePlot(files, {CompareY::Ratio, "O/Si"}, std::nullopt);
  EXPECT_EQ(ratio.plot.yTitle, "Ratio O/Si");
  ASSERT_EQ(ratio.plot.series.size(), 1u);
  for (const auto& [x, value] : ratio.plot.series[0].points) {
    const auto& given = own.experiments[static_cast<std::size_t>(x) - 1].ratios[0];
    ASSERT_TRUE(given);
    EXPECT_EQ(value, given->value);
  }
  EXPECT_EQ(ratio.plot.series[0].points.size(), 10u);  // the last experiment has no O
}

TEST(Comparison, SummarisesEveryFileAndExperimentWithWhyACellIsEmpty) {
  CompositionOptions options;
  options.exclude = {"C"};
  options.ratios = {"C/Si", "O/Si"};
  std::vector<ComparedFile> files;
  std::vector<ReadResult> reads;
  for (const char* name : {"sio2_on_si_depth_profile.vlx", "si_wafer_native_oxide.vlx"}) {
    const std::string path = std::string(EXAMPLES_DIR) + "/" + name;
    reads.push_back(ReadExchangeFile(path, ','));
    files.push_back(KeepForComparison(path, name, reads.back(), options, {}));
  }
  files.push_back(NotRead("/a/gone.vlx", ReadStatus::Failed, "could not be read (No such file or directory, error 2)"));

  const TextTable table = CompareSummaryTable(files, ',');
  EXPECT_EQ(table.header, (std::vector<std::string>{"File", "Title", "Experiment", "Name", "Time", "C (at.%)", "O (at.%)",
                                                    "Si (at.%)", "Reason"}));
  const std::size_t experiments = reads[0].experiments.size() + reads[1].experiments.size();
  ASSERT_EQ(table.rows.size(), experiments + 1);

  // A calculable experiment: the engine's sums, C left out and saying so.
  const std::vector<std::string> first = testing_support::Texts(table.rows[0]);
  EXPECT_EQ(first[0], "sio2_on_si_depth_profile.vlx");
  EXPECT_EQ(first[2], "1");
  EXPECT_EQ(first[3], "as received");
  EXPECT_EQ(first[4], "0");
  EXPECT_EQ(first[5], "");
  EXPECT_EQ(first[8], "C left out: excluded");
  const Composition own = ComputeComposition(reads[0], options);
  for (const ElementShare& share : own.experiments[0].elements) {
    const std::size_t column = share.symbol == "O" ? 6 : 7;
    EXPECT_EQ(table.rows[0][column].number, share.atomicPercent) << share.symbol;
  }
  // O of 50.30 and Si of 25.70, the C 1s row left out; each with its range,
  // as the Tables window shows the file's totals.
  EXPECT_EQ(first[6], "66,18 (66,18\u201370,22)");
  EXPECT_EQ(first[7], "33,82 (29,78\u201333,82)");
  const TextTable own_table = CompositionTable(reads[0], own, ',');
  const auto total = [&](const char* heading) {
    const auto at = std::find(own_table.header.begin(), own_table.header.end(), heading);
    return at == own_table.header.end() ? std::string("no column") : own_table.rows[0][static_cast<std::size_t>(at - own_table.header.begin())].text;
  };
  EXPECT_EQ(first[6], total("O total (at.%)"));
  EXPECT_EQ(first[7], total("Si total (at.%)"));
  EXPECT_EQ(table.rows[0][6].copied.size(), 3u);  // a copy takes the value and the ends as columns

  // The element left out says so where the plot lists the files without a value.
  const ComparePlot carbon = MakeComparePlot(files, {CompareY::AtomicPercent, "C"}, std::nullopt);
  EXPECT_TRUE(carbon.plot.series.empty());
  ASSERT_EQ(carbon.withoutValue.size(), 2u);
  EXPECT_EQ(carbon.withoutValue[0], LegendNames(files)[0] + ": C left out: excluded");
  // And the ratio of a term left out; the other ratio is drawn.
  const ComparePlot carbonRatio = MakeComparePlot(files, {CompareY::Ratio, "C/Si"}, std::nullopt);
  EXPECT_TRUE(carbonRatio.plot.series.empty());
  ASSERT_FALSE(carbonRatio.withoutValue.empty());
  EXPECT_EQ(carbonRatio.withoutValue[0], LegendNames(files)[0] + ": C left out: excluded");
  EXPECT_EQ(MakeComparePlot(files, {CompareY::Ratio, "O/Si"}, std::nullopt).plot.series.size(), 1u);
  // A file that is not calculable: its rows, empty, each with the reason.
  const std::vector<std::string> wafer = testing_support::Texts(table.rows[reads[0].experiments.size()]);
  EXPECT_EQ(wafer[0], "si_wafer_native_oxide.vlx");
  EXPECT_EQ(wafer[2], "1");
  EXPECT_EQ(wafer[3], "spot 1");
  for (std::size_t c = 5; c < 8; ++c) EXPECT_EQ(wafer[c], "") << c;
  EXPECT_TRUE(wafer[8].starts_with("not calculable: ")) << wafer[8];
  // A file not read: one row, and why.
  EXPECT_EQ(testing_support::Texts(table.rows.back()),
            (std::vector<std::string>{"gone.vlx", "", "", "", "", "", "", "", "could not be read (No such file or directory, error 2)"}));
}

// What a comparison keeps of a file's values comes back exactly: three
// bytes a value where they are decimals of a few places, a single's four
// where not.
TEST(Comparison, KeepsEachValueExactlyInFewBytes) {
  struct Case {
    const char* what;
    std::vector<std::optional<float>> values;
    std::size_t bytesEach;
  };
  const Case cases[] = {
      {"decimals, and none", {1014.31f, 1027.7f, std::nullopt, -0.05f, 0.0f}, 3},
      {"whole numbers up to 23 bits", {8388607.0f, -8388607.0f, 40.0f}, 3},
      {"six places", {0.000123f, 1.5f}, 3},
      {"no decimal of six places", {1.5f, 1.0f / 3.0f}, 4},
      {"past 23 bits", {8388608.0f, 1.0f}, 4},
      {"none at all", {std::nullopt, std::nullopt}, 3},
  };
  for (const Case& c : cases) {
    const CompactValues kept(c.values);
    ASSERT_EQ(kept.size(), c.values.size()) << c.what;
    EXPECT_EQ(kept.Bytes(), c.values.size() * c.bytesEach) << c.what;
    for (std::size_t i = 0; i < c.values.size(); ++i) EXPECT_EQ(kept[i], c.values[i]) << c.what << " " << i;
  }
}

// Files of the same rows and labels keep them once between them, and
// their reasons too; each its own values.
TEST(Comparison, KeepsWhatFilesHaveAlikeOnce) {
  ComparedParts parts;
  const auto keep = [&parts](const char* path, const ReadResult& read) {
    return KeepForComparison(path, "x.vlx", read, ComputeComposition(read, {}), {}, &parts);
  };
  const ReadResult one = MadeRead("One", {kSiBulk, kO}, {"0", "30"});
  ReadResult two = MadeRead("Two", {kSiBulk, kO}, {"0", "30"});
  two.experiments[1].intensity.values[0] = 7.5f;
  const ComparedFile a = keep("/a/one.vlx", one);
  const ComparedFile b = keep("/a/two.vlx", two);
  const ComparedFile c = keep("/a/three.vlx", MadeRead("Three", {kSiBulk, kSiOxide}, {"0", "30"}));
  EXPECT_EQ(a.layout, b.layout);
  EXPECT_NE(a.layout, c.layout);
  EXPECT_EQ(a.notCalculable, b.notCalculable);
  ASSERT_FALSE(a.calculable);
  EXPECT_EQ(a.Value(Quantity::Intensity, 1, 0), std::optional<float>(101.0f));
  EXPECT_EQ(b.Value(Quantity::Intensity, 1, 0), std::optional<float>(7.5f));
  EXPECT_EQ(b.Value(Quantity::Energy, 1, 0), std::nullopt);
  EXPECT_EQ(c.Layout().headings[1], "Si 2p (SiO2)");
}

// A composition made under other settings is never written as this CSV's.
TEST(CompositionCsvWriter, RecomputesACompositionOfOtherSettings) {
  const std::string path = std::string(EXAMPLES_DIR) + "/sio2_on_si_depth_profile.vlx";
  const ReadResult result = ReadExchangeFile(path, '.');
  CompositionOptions asked;
  asked.exclude = {"C"};
  const auto write = [&](const std::function<void(CompositionCsvWriter&)>& add) {
    std::string csv;
    CompositionCsvWriter writer(asked, [&csv](std::string_view part) { csv += part; });
    add(writer);
    return csv;
  };
  const std::string fresh = write([&](CompositionCsvWriter& w) { w.Add(path, result); });
  EXPECT_EQ(write([&](CompositionCsvWriter& w) { w.Add(path, result, ComputeComposition(result, {})); }), fresh);
  EXPECT_EQ(write([&](CompositionCsvWriter& w) { w.Add(path, result, ComputeComposition(result, asked)); }), fresh);
  EXPECT_NE(fresh.find("excluded"), std::string::npos);
}

}  // namespace
