#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "common/numbers.h"
#include "export/data_table.h"
#include "export/plot_data.h"
#include "quantify/thickness.h"

// What the windows show of an overlayer's thickness: the user's inputs, the
// engine's answer as a table, the fit in words and the points to plot.
// Texts are UTF-8; numbers in the decimal separator given.
namespace orvellan::forms {

// What the user gave; nothing has a default. The rows are kept by name
// (RowKey), so a choice carries over to the next file that has that row.
struct ThicknessInputs {
  std::string overlayer;  // empty: not chosen
  std::string substrate;
  std::optional<double> attenuationLength;  // L in nm
  std::optional<double> bulkRatio;          // R∞
  std::optional<TiltIs> tiltIs;
  friend bool operator==(const ThicknessInputs&, const ThicknessInputs&) = default;
};

// The name a row is kept under: symbol, line and state ("Si 2p SiO2", "C 1s"
// for an empty state), as FindElementRow reads it back; its number from 1
// where that name would find another row or none (a blank inside the state,
// a row repeated).
std::string RowKey(const ReadResult& result, std::size_t row);

// The inputs in words, for a saved image's description: "overlayer Si 2p
// SiO2, substrate Si 2p bulk, L = 3 nm, R∞ = 0.9, θ = tilt"; "not given"
// for each that is not.
std::string ThicknessInputWords(const ThicknessInputs& inputs);

// The engine's thickness of the read under the inputs.
Thickness ThicknessOf(const ReadResult& result, const ThicknessInputs& inputs);

// The model and its source, as the command line states them.
std::string ThicknessModelWords();

// One row per stored experiment: its number, name (when the file declares
// names), Tilt, θ (°), R, d (nm) and why it is not calculable; for a file
// that is not calculable every row says NOT CALCULABLE with the file's reasons.
TextTable ThicknessTable(const ReadResult& result, const Thickness& thickness, DecimalSeparator separator);

// "Fit of ln(1 + R/R∞) against 1/cos θ through the origin: d = 2.00 nm,
// slope d/L = 0.6667, largest residual 0.00 nm", or why there is no fit;
// empty while the file is not calculable.
std::string FitWords(const ReadResult& result, const Thickness& thickness, DecimalSeparator separator);

// d against θ (°), a point per calculable experiment; then, when there is a
// fit, its d as a level line across the same θ.
PlotData MakeThicknessPlot(const ReadResult& result, const Thickness& thickness);

// The thickness as tidy CSV (RFC 4180, CR LF): a header row, then one
// record per stored experiment with θ, R and d (four decimals, R as the
// shortest decimal that reads back), outcome and reason, the inputs it was
// computed with and the fit, so a record carries how it was made.
std::string ThicknessCsv(std::string_view path, const ReadResult& result, const Thickness& thickness,
                         const ThicknessInputs& inputs);

}  // namespace orvellan::forms
