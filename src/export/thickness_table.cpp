#include "export/thickness_table.h"

#include <algorithm>

#include "common/number_text.h"
#include "common/text.h"
#include "export/composition_words.h"
#include "export/option_table.h"

namespace orvellan {

namespace {

TableCell NumberCell(double value, const NumberStyle& style, DecimalSeparator separator) {
  return {NumberText(value, style, separator), value};
}

std::string Csv(const std::optional<double>& value, const NumberStyle& style) {
  return value ? NumberText(*value, style) : std::string();
}

std::string Label(const std::optional<std::string>& label) { return label ? Windows1252ToUtf8(*label) : std::string(); }

// The mean and its spread in a sentence: to the picometre, past what any
// series here resolves, so that s/√n of a good series is no 0.
constexpr NumberStyle kMeanStyle{.form = NumberStyle::Form::Fixed, .digits = 3, .userMark = true, .trueMinus = true};

std::string Limit() { return NumberText(kGrazingLimit, number_style::kWords) + "\u00B0"; }

std::string Experiments(std::size_t n) { return std::to_string(n) + (n == 1 ? " experiment" : " experiments"); }

// Whether an experiment is in the mean, and why not: "yes", "left out: θ
// past 60°, ..."; empty for one that is not calculable.
std::string InMeanWords(const ThicknessPoint& point) {
  if (!point.Calculable()) return {};
  if (!point.grazing) return "yes";
  return (point.inMean ? "yes, as asked; " : "left out: ") + GrazingWords();
}

}  // namespace

std::string GrazingWords() {
  return "\u03B8 past " + Limit() + ", where elastic scattering makes the attenuation depend on the angle";
}

std::string ThicknessModelSentence() {
  return "d = L\u00B7cos \u03B8\u00B7ln(1 + R/R\u221E), R = I(overlayer)/I(substrate) (Hill et al., "
         "Chem. Phys. Lett. 44 (1976) 225)";
}

std::string TiltConventionWords(const std::optional<TiltIs>& tiltIs) {
  if (!tiltIs) return "not given";
  return *tiltIs == TiltIs::Emission ? "\u03B8 = tilt (the tilt is the emission angle)"
                                     : "\u03B8 = 90\u00B0 \u2212 tilt (the tilt is the take-off angle)";
}

std::string ThicknessInputWords(const ThicknessRequest& request) {
  const auto given = [](const std::optional<double>& value, std::string_view unit) {
    return value ? NumberText(*value, number_style::kWords) + std::string(unit) : std::string("not given");
  };
  const auto row = [](const ElementRowName& name) {
    return name.Given() ? ElementRowNameText(name) : std::string("not given");
  };
  return "overlayer " + row(request.overlayer) + ", substrate " + row(request.substrate) + ", L = " +
         given(request.attenuationLength, " nm") + ", R\u221E = " + given(request.bulkRatio, "") + ", " +
         (!request.tiltIs                          ? std::string("\u03B8 from Tilt not given")
          : *request.tiltIs == TiltIs::Emission ? std::string("\u03B8 = tilt")
                                                 : std::string("\u03B8 = 90\u00B0 \u2212 tilt")) +
         ", experiments past " + Limit() + (request.includeGrazing ? " in the mean" : " left out of the mean");
}

TextTable ThicknessTable(const ReadResult& result, const Thickness& thickness, DecimalSeparator separator) {
  TextTable table;
  if (result.status != ReadStatus::Read) return table;
  const bool names = result.labelsDeclared.name;
  table.header = {"Experiment"};
  if (names) table.header.emplace_back("Name");
  for (const char* heading : {"Tilt", "\u03B8 (\u00B0)", "R", "d (nm)", "In the mean", "Not calculable"}) {
    table.header.emplace_back(heading);
  }
  const std::string fileReasons = RefusalsWords(result, thickness.notCalculable);
  for (std::size_t i = 0; i < result.experiments.size(); ++i) {
    const Labels& labels = result.experiments[i].labels;
    std::vector<TableCell> row{{std::to_string(i + 1), static_cast<double>(i + 1)}};
    if (names) row.emplace_back(Label(labels.name));
    const std::string tilt = Label(labels.tilt);
    row.emplace_back(tilt, LabelNumber(tilt));
    const ThicknessPoint* point = i < thickness.experiments.size() ? &thickness.experiments[i] : nullptr;
    if (thickness.Calculable() && point != nullptr && point->Calculable()) {
      row.push_back(NumberCell(point->theta, number_style::kTwoDecimals, separator));
      row.push_back(NumberCell(point->ratio, number_style::kFourDecimals, separator));
      row.push_back(NumberCell(point->thickness, number_style::kTwoDecimals, separator));
      row.emplace_back(InMeanWords(*point));
      row.emplace_back();
    } else {
      row.insert(row.end(), {TableCell(), TableCell(), TableCell("NOT CALCULABLE"), TableCell()});
      row.emplace_back(thickness.Calculable() && point != nullptr ? RefusalsWords(result, point->notCalculable)
                                                                  : fileReasons);
    }
    table.rows.push_back(std::move(row));
  }
  return table;
}

std::string MeanSentence(const ReadResult& result, const Thickness& thickness, DecimalSeparator separator) {
  if (!thickness.Calculable()) return {};
  if (thickness.noMean) return "No mean: " + RefusalWords(result, *thickness.noMean);
  if (!thickness.mean) return {};
  const ThicknessMean& mean = *thickness.mean;
  const auto nm = [&](double value) { return NumberText(value, kMeanStyle, separator) + " nm"; };
  std::string out = MeanName(mean) + ": d = " + nm(mean.thickness);
  if (!mean.standardDeviation || !mean.standardError || !mean.largestDeviation) {
    return out + ", no standard deviation from one experiment";
  }
  out += ", standard deviation " + nm(*mean.standardDeviation) + ", standard deviation of the mean " +
         nm(*mean.standardError) + ", largest deviation from the mean " + nm(*mean.largestDeviation) +
         " (experiment " + std::to_string(mean.largestDeviationExperiment + 1);
  const std::size_t e = mean.largestDeviationExperiment;
  const std::string name = e < result.experiments.size() ? Label(result.experiments[e].labels.name) : std::string();
  return out + (name.empty() ? std::string() : ", " + name) + ")";
}

std::string MeanName(const ThicknessMean& mean) {
  std::string name = "Mean of d over " + Experiments(mean.experiments);
  if (mean.grazingCounted > 0) {
    return name + ", " + std::to_string(mean.grazingCounted) + " of them past " + Limit() + " as asked";
  }
  name += " with \u03B8 \u2264 " + Limit();
  if (mean.grazingLeftOut > 0) name += " (" + std::to_string(mean.grazingLeftOut) + " past " + Limit() + " left out)";
  return name;
}

PlotData MakeThicknessPlot(const ReadResult& result, const Thickness& thickness) {
  PlotData plot;
  plot.xTitle = "Emission angle \u03B8 (\u00B0)";
  plot.yTitle = "Thickness d (nm)";
  if (result.status != ReadStatus::Read || !thickness.Calculable()) return plot;
  // Short names: the legend stands beside the chart.
  const bool grazingCounted = thickness.mean && thickness.mean->grazingCounted > 0;
  PlotData::Series counted{"d in the mean", {}, {}};
  PlotData::Series grazing{"d past " + Limit() + (grazingCounted ? ", in the mean" : ", left out"), {}, {}};
  std::vector<double> thetas;
  for (std::size_t e = 0; e < thickness.experiments.size(); ++e) {
    const ThicknessPoint& point = thickness.experiments[e];
    if (!point.Calculable()) continue;
    PlotData::Series& series = point.grazing ? grazing : counted;
    series.points.emplace_back(point.theta, point.thickness);
    series.experiments.push_back(e);
    thetas.push_back(point.theta);
  }
  if (!counted.points.empty()) plot.series.push_back(std::move(counted));
  if (thickness.mean) {
    // The mean as a level across every θ drawn, so that each point's
    // deviation from it shows, those left out too.
    const auto [low, high] = std::minmax_element(thetas.begin(), thetas.end());
    plot.level = plot.series.size();
    const std::string n = "n = " + std::to_string(thickness.mean->experiments);
    plot.series.push_back({"Mean of d (" + n +
                               (grazingCounted ? ", " + std::to_string(thickness.mean->grazingCounted) + " past "
                                               : ", \u03B8 \u2264 ") +
                               Limit() + ")",
                           {{*low, thickness.mean->thickness}, {*high, thickness.mean->thickness}},
                           {}});
  }
  if (!grazing.points.empty()) plot.series.push_back(std::move(grazing));
  return plot;
}

std::string ThicknessCsvHeader() {
  std::vector<std::string> columns = {"file",    "experiment", "name",   "tilt", "theta", "ratio",
                                      "thickness", "outcome",  "reason"};
  for (ThicknessInput input : kThicknessInputs) columns.emplace_back(NamesOf(input).csvColumn);
  for (const char* mean : {"mean_thickness", "mean_experiments", "standard_deviation", "standard_error",
                           "largest_deviation", "largest_deviation_experiment", "angle_limit"}) {
    columns.emplace_back(mean);
  }
  std::string out;
  AppendCsvRecord(out, columns);
  return out;
}

std::string ThicknessCsvRows(std::string_view path, const ReadResult& result, const Thickness& thickness,
                             const ThicknessRequest& request) {
  std::string out;
  if (result.status != ReadStatus::Read) return out;
  using namespace number_style;
  const auto row = [](const ElementRowName& name) { return name.Given() ? ElementRowNameText(name) : std::string(); };
  const std::optional<ThicknessMean>& mean = thickness.mean;
  const std::vector<std::string> settings = {
      row(request.overlayer),
      row(request.substrate),
      Csv(request.attenuationLength, kCsvExact),
      Csv(request.bulkRatio, kCsvExact),
      request.tiltIs ? std::string(TiltIsWord(*request.tiltIs)) : std::string(),
      request.includeGrazing ? "true" : "false",
      mean ? Csv(mean->thickness, kCsv) : std::string(),
      mean ? std::to_string(mean->experiments) : std::string(),
      mean ? Csv(mean->standardDeviation, kCsv) : std::string(),
      mean ? Csv(mean->standardError, kCsv) : std::string(),
      mean ? Csv(mean->largestDeviation, kCsv) : std::string(),
      mean && mean->largestDeviation ? std::to_string(mean->largestDeviationExperiment + 1) : std::string(),
      request.includeGrazing ? std::string() : NumberText(kGrazingLimit, kCsvExact)};
  const std::string fileReasons = RefusalsWords(result, thickness.notCalculable);
  for (std::size_t i = 0; i < result.experiments.size(); ++i) {
    const Labels& labels = result.experiments[i].labels;
    std::vector<std::string> record = {std::string(path), std::to_string(i + 1), Label(labels.name), Label(labels.tilt)};
    const ThicknessPoint* point =
        thickness.Calculable() && i < thickness.experiments.size() ? &thickness.experiments[i] : nullptr;
    if (point != nullptr && point->Calculable()) {
      record.insert(record.end(), {Csv(point->theta, kCsv), Csv(point->ratio, kCsv), Csv(point->thickness, kCsv),
                                   point->inMean ? "ok" : "left out", point->inMean ? "" : GrazingWords()});
    } else {
      record.insert(record.end(), {"", "", "", "not calculable",
                                   point != nullptr ? RefusalsWords(result, point->notCalculable) : fileReasons});
    }
    record.insert(record.end(), settings.begin(), settings.end());
    AppendCsvRecord(out, record);
  }
  return out;
}

}  // namespace orvellan
