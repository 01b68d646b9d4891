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

}  // namespace orvellan
