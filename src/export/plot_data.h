#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/read_result.h"

// What the Plot window draws, from the read alone: one series per element
// against a label kind that reads as numbers, or against the experiment.
namespace orvellan {

enum class PlotY { Intensity, Energy, Fwhm, IntensityShare, AtomicPercent };
inline constexpr PlotY kPlotYs[] = {PlotY::Intensity, PlotY::Energy, PlotY::Fwhm, PlotY::IntensityShare,
                                    PlotY::AtomicPercent};

// The axis title of a y choice. The share is only intensity over cross
// section, normalised per experiment: no correction, so no composition.
// Its second line says so.
std::string_view PlotYTitle(PlotY y);

// A label's text as a number, under either decimal mark ("7.5", "7,5",
// " -3 "); nothing for a name, an empty text or a mixed "1,000.5".
std::optional<double> LabelNumber(std::string_view text);

// Time, Tilt and Temperature, when declared and every stored experiment's
// text of it reads as a number.
std::vector<LabelKind> NumericLabelKinds(const ReadResult& result);

struct PlotData {
  struct Series {
    std::string name;  // the element's heading
    std::vector<std::pair<double, double>> points;  // in experiment order
    std::vector<std::size_t> experiments;  // the experiment (from 0) of each point, where the maker tells
  };
  std::string xTitle;
  std::string yTitle;
  // Against the experiment: x is its number, and these are the labels at
  // 1, 2, ... (its name where it has one).
  std::vector<std::string> categories;
  std::vector<Series> series;
  std::optional<std::size_t> level;  // a series that is a level across the others, not measurements
  bool Empty() const;
};

// The axes' titles and, against the experiment, its categories; no series.
PlotData PlotAxes(const ReadResult& result, PlotY y, std::optional<LabelKind> x);
// Where an experiment stands on the x axis: its number, or its label of
// kind x as a number; none when that label is no number.
std::optional<double> PlotX(const ReadResult& result, std::size_t experiment, std::optional<LabelKind> x);

// One series per element row of the quantity y (Intensity, Energy, Fwhm or
// IntensityShare) against x, a kind of NumericLabelKinds, or none for the
// experiment. Nothing to plot for AtomicPercent: see composition_plot.h.
PlotData MakeQuantityPlot(const ReadResult& result, PlotY y, std::optional<LabelKind> x);

}  // namespace orvellan
