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

}  // namespace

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
                                                 : std::string("\u03B8 = 90\u00B0 \u2212 tilt"));
}

TextTable ThicknessTable(const ReadResult& result, const Thickness& thickness, DecimalSeparator separator) {
  TextTable table;
  if (result.status != ReadStatus::Read) return table;
  const bool names = result.labelsDeclared.name;
  table.header = {"Experiment"};
  if (names) table.header.emplace_back("Name");
  for (const char* heading : {"Tilt", "\u03B8 (\u00B0)", "R", "d (nm)", "Not calculable"}) table.header.emplace_back(heading);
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
      row.emplace_back();
    } else {
      row.insert(row.end(), {TableCell(), TableCell(), TableCell("NOT CALCULABLE")});
      row.emplace_back(thickness.Calculable() && point != nullptr ? RefusalsWords(result, point->notCalculable)
                                                                  : fileReasons);
    }
    table.rows.push_back(std::move(row));
  }
  return table;
}

std::string FitSentence(const ReadResult& result, const Thickness& thickness, DecimalSeparator separator) {
  if (!thickness.Calculable()) return {};
  if (thickness.fitThickness && thickness.fitSlope && thickness.largestResidual) {
    return "Fit of ln(1 + R/R\u221E) against 1/cos \u03B8 through the origin: d = " +
           NumberText(*thickness.fitThickness, number_style::kTwoDecimals, separator) + " nm, slope d/L = " +
           NumberText(*thickness.fitSlope, number_style::kFourDecimals, separator) + ", largest residual " +
           NumberText(*thickness.largestResidual, number_style::kTwoDecimals, separator) + " nm";
  }
  if (thickness.noFit) return "No fit: " + RefusalWords(result, *thickness.noFit);
  return {};
}

PlotData MakeThicknessPlot(const ReadResult& result, const Thickness& thickness) {
  PlotData plot;
  plot.xTitle = "Emission angle \u03B8 (\u00B0)";
  plot.yTitle = "Thickness d (nm)";
  if (result.status != ReadStatus::Read || !thickness.Calculable()) return plot;
  PlotData::Series points{"d of each experiment", {}, {}};
  for (std::size_t e = 0; e < thickness.experiments.size(); ++e) {
    const ThicknessPoint& point = thickness.experiments[e];
    if (!point.Calculable()) continue;
    points.points.emplace_back(point.theta, point.thickness);
    points.experiments.push_back(e);
  }
  if (points.points.empty()) return plot;
  const auto [low, high] = std::minmax_element(points.points.begin(), points.points.end());
  const double from = low->first;
  const double to = high->first;
  plot.series.push_back(std::move(points));
  if (thickness.fitThickness) {
    plot.series.push_back({"d of the fit", {{from, *thickness.fitThickness}, {to, *thickness.fitThickness}}, {}});
  }
  return plot;
}

std::string ThicknessCsvHeader() {
  std::vector<std::string> columns = {"file",    "experiment", "name",   "tilt", "theta", "ratio",
                                      "thickness", "outcome",  "reason"};
  for (ThicknessInput input : kThicknessInputs) columns.emplace_back(NamesOf(input).csvColumn);
  for (const char* fit : {"fit_thickness", "fit_slope", "largest_residual"}) columns.emplace_back(fit);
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
  const std::vector<std::string> settings = {
      row(request.overlayer), row(request.substrate), Csv(request.attenuationLength, kCsvExact),
      Csv(request.bulkRatio, kCsvExact), request.tiltIs ? std::string(TiltIsWord(*request.tiltIs)) : std::string(),
      Csv(thickness.fitThickness, kCsv), Csv(thickness.fitSlope, kCsv), Csv(thickness.largestResidual, kCsv)};
  const std::string fileReasons = RefusalsWords(result, thickness.notCalculable);
  for (std::size_t i = 0; i < result.experiments.size(); ++i) {
    const Labels& labels = result.experiments[i].labels;
    std::vector<std::string> record = {std::string(path), std::to_string(i + 1), Label(labels.name), Label(labels.tilt)};
    const ThicknessPoint* point =
        thickness.Calculable() && i < thickness.experiments.size() ? &thickness.experiments[i] : nullptr;
    if (point != nullptr && point->Calculable()) {
      record.insert(record.end(), {Csv(point->theta, kCsv), Csv(point->ratio, kCsvExact), Csv(point->thickness, kCsv),
                                   "ok", ""});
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
