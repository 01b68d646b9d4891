#include "export/composition_plot.h"

#include <algorithm>

namespace orvellan {

PlotData MakeAtomicPercentPlot(const ReadResult& result, const Composition& composition, std::optional<LabelKind> x) {
  PlotData plot = PlotAxes(result, PlotY::AtomicPercent, x);
  if (result.status != ReadStatus::Read || !composition.Calculable()) return plot;
  for (std::size_t i = 0; i < result.experiments.size() && i < composition.experiments.size(); ++i) {
    const std::optional<double> at = PlotX(result, i, x);
    if (!at) continue;
    for (const ElementShare& share : composition.experiments[i].elements) {
      auto series = std::find_if(plot.series.begin(), plot.series.end(),
                                 [&](const PlotData::Series& s) { return s.name == share.symbol; });
      if (series == plot.series.end()) series = plot.series.insert(plot.series.end(), {share.symbol, {}, {}});
      series->points.emplace_back(*at, share.atomicPercent);
      series->experiments.push_back(i);
    }
  }
  return plot;
}

std::vector<std::vector<std::optional<Band>>> AtomicPercentBands(const ReadResult& result,
                                                                 const Composition& composition,
                                                                 std::optional<LabelKind> x) {
  // The series and points in the order MakeAtomicPercentPlot makes them.
  std::vector<std::string> names;
  std::vector<std::vector<std::optional<Band>>> bands;
  if (result.status != ReadStatus::Read || !composition.Calculable()) return bands;
  for (std::size_t i = 0; i < result.experiments.size() && i < composition.experiments.size(); ++i) {
    if (!PlotX(result, i, x)) continue;
    for (const ElementShare& share : composition.experiments[i].elements) {
      auto name = std::find(names.begin(), names.end(), share.symbol);
      if (name == names.end()) {
        names.push_back(share.symbol);
        bands.emplace_back();
        name = names.end() - 1;
      }
      bands[static_cast<std::size_t>(name - names.begin())].push_back(share.band);
    }
  }
  return bands;
}

RatioPlot MakeRatioPlot(const ReadResult& result, const Composition& composition, std::size_t ratio,
                        std::optional<LabelKind> x) {
  RatioPlot out{PlotAxes(result, PlotY::AtomicPercent, x), {}};
  if (result.status != ReadStatus::Read || !composition.Calculable() || ratio >= composition.ratios.size()) return out;
  const RatioDefinition& definition = composition.ratios[ratio];
  out.plot.yTitle = definition.text + " (ratio of at.%)";
  PlotData::Series series{definition.text, {}, {}};
  for (std::size_t i = 0; i < result.experiments.size() && i < composition.experiments.size(); ++i) {
    const ExperimentComposition& experiment = composition.experiments[i];
    const std::optional<double> at = PlotX(result, i, x);
    if (!at || !experiment.Calculable() || ratio >= experiment.ratios.size() || !experiment.ratios[ratio]) continue;
    series.points.emplace_back(*at, experiment.ratios[ratio]->value);
    series.experiments.push_back(i);
    out.bands.push_back(experiment.ratios[ratio]->band);
  }
  if (!series.points.empty()) out.plot.series.push_back(std::move(series));
  return out;
}

}  // namespace orvellan
