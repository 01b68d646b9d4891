#pragma once

#include "report/report_text.h"

// The report's number patterns by column, which the viewer's tables show
// their numbers in too, so a value reads alike in both.
namespace orvellan {

inline constexpr NumberPattern kBindingEnergyPattern = "###0.0;\\*";
inline constexpr NumberPattern kCrossSectionPattern = "#0.000;\\*";
inline constexpr NumberPattern kAsymmetryPattern = "#0.000;\\*";
inline constexpr NumberPattern kAtomicWeightPattern = "##0.00;\\*";
inline constexpr NumberPattern kSmallIntegerPattern = "#0;\\*";

// The experiment sections' cells, by Quantity.
inline constexpr NumberPattern kSectionPatterns[] = {"######0.0;\\*", "#####0.00;\\*", "#####0.00;\\*"};

}  // namespace orvellan
