#pragma once

#include <string>
#include <string_view>

#include "common/numbers.h"
#include "export/data_table.h"
#include "export/plot_data.h"
#include "quantify/thickness.h"

// An overlayer's thickness as tables, sentences, a plot and CSV: what the
// viewer's Thickness tab shows and what vlxreport --thickness prints. UTF-8;
// numbers in the decimal separator given (CSV: ".").
namespace orvellan {

// The model and its source: "d = L·cos θ·ln(1 + R/R∞), R = I(overlayer)/
// I(substrate) (Hill et al., Chem. Phys. Lett. 44 (1976) 225)".
std::string ThicknessModelSentence();

// How the Tilt label gives θ: "θ = tilt (the tilt is the emission angle)",
// "θ = 90° − tilt (the tilt is the take-off angle)", or "not given".
std::string TiltConventionWords(const std::optional<TiltIs>& tiltIs);

// The inputs in words, for a saved image's description: "overlayer Si 2p
// SiO2, substrate Si 2p bulk, L = 3 nm, R∞ = 0.9, θ = tilt"; "not given"
// for each that is not.
std::string ThicknessInputWords(const ThicknessRequest& request);

// One row per stored experiment: its number, name (when the file declares
// names), Tilt, θ (°), R, d (nm) and why it is not calculable; for a file
// that is not calculable every row says NOT CALCULABLE with the file's
// reasons. Empty for a file not read.
TextTable ThicknessTable(const ReadResult& result, const Thickness& thickness, DecimalSeparator separator);

// "Fit of ln(1 + R/R∞) against 1/cos θ through the origin: d = 2.00 nm,
// slope d/L = 0.6667, largest residual 0.00 nm", or "No fit: " and why;
// empty while the file is not calculable.
std::string FitSentence(const ReadResult& result, const Thickness& thickness, DecimalSeparator separator);

// d against θ (°), a point per calculable experiment; then, when there is a
// fit, its d as a level line across the same θ.
PlotData MakeThicknessPlot(const ReadResult& result, const Thickness& thickness);

// The thickness as tidy CSV (RFC 4180, CR LF, "."), as vlxreport
// --thickness --csv writes it and the viewer saves it: the header, then
// per file one record per stored experiment with θ, R and d (computed
// numbers with four decimals, R and the inputs as the shortest decimal that
// reads back), outcome and reason, the inputs and the fit, so a record
// carries how it was made.
std::string ThicknessCsvHeader();
std::string ThicknessCsvRows(std::string_view path, const ReadResult& result, const Thickness& thickness,
                             const ThicknessRequest& request);

}  // namespace orvellan
