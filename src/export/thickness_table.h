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
// SiO2, substrate Si 2p bulk, L = 3 nm, R∞ = 0.9, θ = tilt, experiments
// past 60° left out of the mean"; "not given" for each that is not.
std::string ThicknessInputWords(const ThicknessRequest& request);

// Why an experiment past the grazing limit is set apart: "θ past 60°, where
// elastic scattering makes the attenuation depend on the angle".
std::string GrazingWords();

// One row per stored experiment: its number, name (when the file declares
// names), Tilt, θ (°), R, d (nm), whether it is in the mean ("yes", "left
// out: " and GrazingWords()) and why it is not calculable; for a file that
// is not calculable every row says NOT CALCULABLE with the file's reasons.
// Empty for a file not read.
TextTable ThicknessTable(const ReadResult& result, const Thickness& thickness, DecimalSeparator separator);

// The estimator by name, with n and the angles it takes: "Mean of d over 4
// experiments with θ ≤ 60° (1 past 60° left out)", "Mean of d over 5
// experiments, 1 of them past 60° as asked".
std::string MeanName(const ThicknessMean& mean);

// MeanName(), then "d = 1.233 nm, standard deviation 0.009 nm, standard
// deviation of the mean 0.005 nm, largest deviation from the mean
// −0.011 nm (experiment 4, ARXPS-4)", or for one experiment "d = 1.233 nm,
// no standard deviation from one experiment"; "No mean: " and why; empty
// while the file is not calculable.
std::string MeanSentence(const ReadResult& result, const Thickness& thickness, DecimalSeparator separator);

// d against θ (°): the experiments in the mean ("d in the mean"), then the
// mean as a level line across every θ drawn (PlotData::level; "Mean of d
// (n = 4, θ ≤ 60°)"), then the experiments past the grazing limit as a
// series of their own ("d past 60°, left out").
PlotData MakeThicknessPlot(const ReadResult& result, const Thickness& thickness);

// The thickness as tidy CSV (RFC 4180, CR LF, "."), as vlxreport
// --thickness --csv writes it and the viewer saves it: the header, then
// per file one record per stored experiment with θ, R and d (computed
// numbers with four decimals, R and the inputs as the shortest decimal that
// reads back), outcome ("ok", "left out" past the grazing limit, "not
// calculable") and reason, the inputs and the mean, so a record carries how
// it was made.
std::string ThicknessCsvHeader();
std::string ThicknessCsvRows(std::string_view path, const ReadResult& result, const Thickness& thickness,
                             const ThicknessRequest& request);

}  // namespace orvellan
