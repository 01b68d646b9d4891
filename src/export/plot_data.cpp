#include "export/plot_data.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "common/text.h"
#include "model/names.h"

namespace orvellan {

std::string_view PlotYTitle(PlotY y) {
  switch (y) {
    case PlotY::Intensity: return "Intensity (arb. units)";
    case PlotY::Energy: return "Peak energy (eV)";
    case PlotY::Fwhm: return "FWHM (eV)";
    case PlotY::IntensityShare:
      return "Intensity / cross section, share (%)\nuncorrected, not a composition";
    case PlotY::AtomicPercent: return "Atomic concentration (at.%)";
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
    const std::optional<float>& intensity = experiment.intensity.values[j];
    const std::optional<float>& crossSection = result.elements[j].crossSection;
    if (!intensity || !crossSection || *intensity < 0 || *crossSection <= 0) return shares;
    // The format's 0 for a text that is no number is not the file's value.
    if (experiment.intensity.NotANumber(j) || result.elements[j].NotANumber(ElementField::CrossSection)) {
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

PlotData PlotAxes(const ReadResult& result, PlotY y, std::optional<LabelKind> x) {
  PlotData plot;
  plot.yTitle = PlotYTitle(y);
  if (x) {
    plot.xTitle = LabelKindTitle(*x);
  } else {
    plot.xTitle = "Experiment";
    for (std::size_t i = 0; i < result.experiments.size(); ++i) {
      const std::optional<std::string>& name = result.experiments[i].labels.name;
      plot.categories.push_back(result.labelsDeclared.name && name && !name->empty()
                                    ? Windows1252ToUtf8(*name)
                                    : std::to_string(i + 1));
    }
  }
  return plot;
}

std::optional<double> PlotX(const ReadResult& result, std::size_t experiment, std::optional<LabelKind> x) {
  if (!x) return static_cast<double>(experiment + 1);
  const std::optional<std::string>& label = result.experiments[experiment].Label(*x);
  return label ? LabelNumber(*label) : std::nullopt;
}

PlotData MakeQuantityPlot(const ReadResult& result, PlotY y, std::optional<LabelKind> x) {
  PlotData plot = PlotAxes(result, y, x);
  if (result.status != ReadStatus::Read || y == PlotY::AtomicPercent) return plot;
  for (const Element& element : result.elements) plot.series.push_back({ElementHeading(element), {}, {}});
  for (std::size_t i = 0; i < result.experiments.size(); ++i) {
    const Experiment& experiment = result.experiments[i];
    const std::optional<double> at = PlotX(result, i, x);
    if (!at) continue;
    const std::vector<std::optional<double>> shares =
        y == PlotY::IntensityShare ? Shares(result, experiment) : std::vector<std::optional<double>>();
    for (std::size_t j = 0; j < result.elements.size(); ++j) {
      std::optional<double> value;
      if (y == PlotY::IntensityShare) {
        value = shares[j];
      } else {
        const Quantity q = y == PlotY::Intensity ? Quantity::Intensity : y == PlotY::Energy ? Quantity::Energy : Quantity::Fwhm;
        if (experiment.Of(q).values[j]) value = *experiment.Of(q).values[j];
      }
      if (value) {
        plot.series[j].points.emplace_back(*at, *value);
        plot.series[j].experiments.push_back(i);
      }
    }
  }
  return plot;
}

}  // namespace orvellan
