#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "export/plot_data.h"
#include "model/read_result.h"
#include "quantify/composition.h"

namespace orvellan {

// The atomic % against x (as in MakeQuantityPlot): one series per element
// symbol, a point per calculable experiment; no series when the file is not
// calculable.
PlotData MakeAtomicPercentPlot(const ReadResult& result, const Composition& composition, std::optional<LabelKind> x);

// The band of every point of MakeAtomicPercentPlot's series, in the same
// order: none where the engine gives none.
std::vector<std::vector<std::optional<Band>>> AtomicPercentBands(const ReadResult& result,
                                                                 const Composition& composition,
                                                                 std::optional<LabelKind> x);

// One ratio of the composition against x: one series named as the ratio
// was asked, a point per experiment that has a value; and its bands.
struct RatioPlot {
  PlotData plot;
  std::vector<std::optional<Band>> bands;  // per point
};
RatioPlot MakeRatioPlot(const ReadResult& result, const Composition& composition, std::size_t ratio,
                        std::optional<LabelKind> x);

}  // namespace orvellan
