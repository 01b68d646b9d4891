#include "forms/thickness_view.h"

#include <algorithm>
#include <charconv>

#include "common/text.h"
#include "export/composition_table.h"
#include "quantify/composition.h"
#include "model/names.h"
#include "quantify/refusal.h"

namespace orvellan::forms {

namespace {

// Four decimals at most, point as the mark; empty for none.
std::string Number(const std::optional<double>& value, bool rounded = true) {
  if (!value) return {};
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, (rounded ? FourDecimals(*value) : *value) + 0.0);
  return std::string(text, written.ptr);
}

}  // namespace

std::string RowKey(const ReadResult& result, std::size_t row) {
  const Element& element = result.elements[row];
  std::string key = Windows1252ToUtf8(element.symbol) + ' ' + Windows1252ToUtf8(element.line);
  if (!TrimBlanks(element.state).empty()) key += ' ' + Windows1252ToUtf8(element.state);
  if (FindElementRow(result, key) == row) return key;
  return std::to_string(row + 1);
}

std::string ThicknessInputWords(const ThicknessInputs& inputs) {
  const auto given = [](const std::optional<double>& value) {
    return value ? NumberWords(*value) : std::string("not given");
  };
  return "overlayer " + (inputs.overlayer.empty() ? std::string("not given") : inputs.overlayer) + ", substrate " +
         (inputs.substrate.empty() ? std::string("not given") : inputs.substrate) + ", L = " +
         given(inputs.attenuationLength) + (inputs.attenuationLength ? " nm" : "") + ", R\u221E = " +
         given(inputs.bulkRatio) + ", " +
         (!inputs.tiltIs                          ? std::string("\u03B8 from Tilt not given")
          : *inputs.tiltIs == TiltIs::Emission ? std::string("\u03B8 = tilt")
                                                : std::string("\u03B8 = 90\u00B0 \u2212 tilt"));
}

Thickness ThicknessOf(const ReadResult& result, const ThicknessInputs& inputs) {
  ThicknessOptions options;
  options.attenuationLength = inputs.attenuationLength;
  options.bulkRatio = inputs.bulkRatio;
  options.tiltIs = inputs.tiltIs;
  return ComputeThickness(result, options, inputs.overlayer, inputs.substrate);
}

std::string ThicknessModelWords() {
  return "d = L\u00B7cos \u03B8\u00B7ln(1 + R/R\u221E), R = I(overlayer)/I(substrate) (Hill et al., "
         "Chem. Phys. Lett. 44 (1976) 225)";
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
    std::vector<std::string> row{std::to_string(i + 1)};
    if (names) row.push_back(labels.name ? Windows1252ToUtf8(*labels.name) : std::string());
    row.push_back(labels.tilt ? Windows1252ToUtf8(*labels.tilt) : std::string());
    const ThicknessPoint* point = i < thickness.experiments.size() ? &thickness.experiments[i] : nullptr;
    if (thickness.Calculable() && point != nullptr && point->Calculable()) {
      row.push_back(Decimals(point->theta, 2, separator));
      row.push_back(Decimals(point->ratio, 4, separator));
      row.push_back(Decimals(point->thickness, 2, separator));
      row.emplace_back();
    } else {
      row.insert(row.end(), {std::string(), std::string(), "NOT CALCULABLE"});
      row.push_back(thickness.Calculable() && point != nullptr ? RefusalsWords(result, point->notCalculable) : fileReasons);
    }
    table.rows.push_back(std::move(row));
  }
  return table;
}

std::string FitWords(const ReadResult& result, const Thickness& thickness, DecimalSeparator separator) {
  if (!thickness.Calculable()) return {};
  if (thickness.fitThickness && thickness.fitSlope && thickness.largestResidual) {
    return "Fit of ln(1 + R/R\u221E) against 1/cos \u03B8 through the origin: d = " +
           Decimals(*thickness.fitThickness, 2, separator) + " nm, slope d/L = " +
           Decimals(*thickness.fitSlope, 4, separator) + ", largest residual " +
           Decimals(*thickness.largestResidual, 2, separator) + " nm";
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

std::string ThicknessCsv(std::string_view path, const ReadResult& result, const Thickness& thickness,
                         const ThicknessInputs& inputs) {
  std::string out;
  AppendCsvRecord(out, {"file", "experiment", "name", "tilt", "theta", "ratio", "thickness", "outcome", "reason",
                        "overlayer_row", "substrate_row", "attenuation_length", "bulk_ratio", "tilt_is",
                        "fit_thickness", "fit_slope", "largest_residual"});
  if (result.status != ReadStatus::Read) return out;
  const std::string tiltIs = !inputs.tiltIs ? "" : *inputs.tiltIs == TiltIs::Emission ? "emission" : "take-off";
  const std::string fileReasons = RefusalsWords(result, thickness.notCalculable);
  for (std::size_t i = 0; i < result.experiments.size(); ++i) {
    const Labels& labels = result.experiments[i].labels;
    std::vector<std::string> record = {std::string(path), std::to_string(i + 1),
                                       labels.name ? Windows1252ToUtf8(*labels.name) : std::string(),
                                       labels.tilt ? Windows1252ToUtf8(*labels.tilt) : std::string()};
    const ThicknessPoint* point =
        thickness.Calculable() && i < thickness.experiments.size() ? &thickness.experiments[i] : nullptr;
    if (point != nullptr && point->Calculable()) {
      record.insert(record.end(), {Number(point->theta), Number(point->ratio, false), Number(point->thickness), "ok", ""});
    } else {
      record.insert(record.end(), {"", "", "", "not calculable",
                                   point != nullptr ? RefusalsWords(result, point->notCalculable) : fileReasons});
    }
    record.insert(record.end(), {inputs.overlayer, inputs.substrate, Number(inputs.attenuationLength, false),
                                 Number(inputs.bulkRatio, false), tiltIs, Number(thickness.fitThickness),
                                 Number(thickness.fitSlope), Number(thickness.largestResidual)});
    AppendCsvRecord(out, record);
  }
  return out;
}

}  // namespace orvellan::forms
