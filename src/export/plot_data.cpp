#include "export/plot_data.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "export/data_table.h"
#include "common/text.h"

namespace orvellan {

std::string_view PlotYTitle(PlotY y) {
  switch (y) {
    case PlotY::Intensity: return "Intensity";
    case PlotY::Energy: return "Peak energy (eV)";
    case PlotY::Fwhm: return "FWHM (eV)";
    case PlotY::IntensityShare:
      return "Intensity / cross section, share (%)\nuncorrected, not a composition";
    case PlotY::AtomicPercent: return "Atomic %";
  }
  return {};
}

std::optional<double> LabelNumber(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (text.empty() || std::count_if(text.begin(), text.end(), [](char c) { return c == '.' || c == ','; }) > 1) {
    return std::nullopt;
  }
  std::string point(text);
  std::replace(point.begin(), point.end(), ',', '.');
  if (point.front() == '+') point.erase(0, 1);
  double value = 0;
  const auto [end, error] = std::from_chars(point.data(), point.data() + point.size(), value,
                                            std::chars_format::fixed);
  // from_chars takes "nan" and "inf" too: no place on an axis.
  if (error != std::errc() || end != point.data() + point.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::vector<LabelKind> NumericLabelKinds(const ReadResult& result) {
  std::vector<LabelKind> kinds;
  if (result.experiments.empty()) return kinds;
  for (LabelKind kind : {LabelKind::Time, LabelKind::Tilt, LabelKind::Temperature}) {
    if (!result.LabelDeclared(kind)) continue;
    const bool numeric = std::all_of(result.experiments.begin(), result.experiments.end(), [&](const Experiment& e) {
      return e.Label(kind) && LabelNumber(*e.Label(kind));
    });
    if (numeric) kinds.push_back(kind);
  }
  return kinds;
}

bool PlotData::Empty() const {
  return std::all_of(series.begin(), series.end(), [](const Series& s) { return s.points.empty(); });
}

namespace {

// Each element's intensity over its cross section, as a share of their sum
// in the experiment; none unless every element has both, positive.
std::vector<std::optional<double>> Shares(const ReadResult& result, const Experiment& experiment) {
  std::vector<std::optional<double>> shares(result.elements.size());
  std::vector<double> ratios;
  double sum = 0;
  for (std::size_t j = 0; j < result.elements.size(); ++j) {
    const std::optional<float>& intensity = experiment.Values(Quantity::Intensity)[j];
    const std::optional<float>& crossSection = result.elements[j].crossSection;
    if (!intensity || !crossSection || *intensity < 0 || *crossSection <= 0) return shares;
    // The format's 0 for a text that is no number is not the file's value.
    if (experiment.NotANumber(Quantity::Intensity, j) || result.elements[j].NotANumber(ElementField::CrossSection)) {
      return shares;
    }
    ratios.push_back(double{*intensity} / double{*crossSection});
    sum += ratios.back();
  }
  if (!(sum > 0)) return shares;
  for (std::size_t j = 0; j < ratios.size(); ++j) shares[j] = 100.0 * ratios[j] / sum;
  return shares;
}

}  // namespace

PlotData MakePlot(const ReadResult& result, PlotY y, std::optional<LabelKind> x, const Composition* composition) {
  PlotData plot;
  plot.yTitle = PlotYTitle(y);
  if (x) {
    plot.xTitle = LabelKindTitle(*x);
  } else {
    plot.xTitle = "Experiment";
    for (std::size_t i = 0; i < result.experiments.size(); ++i) {
      const std::optional<std::string>& name = result.experiments[i].Label(LabelKind::Name);
      plot.categories.push_back(result.LabelDeclared(LabelKind::Name) && name && !name->empty()
                                    ? Windows1252ToUtf8(*name)
                                    : std::to_string(i + 1));
    }
  }
  if (result.status != ReadStatus::Read) return plot;
  if (y == PlotY::AtomicPercent) {
    if (composition == nullptr || !composition->Calculable()) return plot;
    for (std::size_t i = 0; i < result.experiments.size() && i < composition->experiments.size(); ++i) {
      std::optional<double> at = static_cast<double>(i + 1);
      if (x) at = result.experiments[i].Label(*x) ? LabelNumber(*result.experiments[i].Label(*x)) : std::nullopt;
      if (!at) continue;
      for (const ElementShare& share : composition->experiments[i].elements) {
        auto series = std::find_if(plot.series.begin(), plot.series.end(),
                                   [&](const PlotData::Series& s) { return s.name == share.symbol; });
        if (series == plot.series.end()) series = plot.series.insert(plot.series.end(), {share.symbol, {}});
        series->points.emplace_back(*at, share.atomicPercent);
      }
    }
    return plot;
  }
  for (const Element& element : result.elements) plot.series.push_back({ElementHeading(element), {}});
  for (std::size_t i = 0; i < result.experiments.size(); ++i) {
    const Experiment& experiment = result.experiments[i];
    std::optional<double> at = static_cast<double>(i + 1);
    if (x) at = experiment.Label(*x) ? LabelNumber(*experiment.Label(*x)) : std::nullopt;
    if (!at) continue;
    const std::vector<std::optional<double>> shares =
        y == PlotY::IntensityShare ? Shares(result, experiment) : std::vector<std::optional<double>>();
    for (std::size_t j = 0; j < result.elements.size(); ++j) {
      std::optional<double> value;
      if (y == PlotY::IntensityShare) {
        value = shares[j];
      } else {
        const Quantity q = y == PlotY::Intensity ? Quantity::Intensity : y == PlotY::Energy ? Quantity::Energy : Quantity::Fwhm;
        if (experiment.Values(q)[j]) value = *experiment.Values(q)[j];
      }
      if (value) plot.series[j].points.emplace_back(*at, *value);
    }
  }
  return plot;
}

}  // namespace orvellan
