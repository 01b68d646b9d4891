#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/read_result.h"
#include "quantify/refusal.h"

// The thickness of a uniform overlayer from an angle-resolved series, by
// the model of Hill, Royce, Fadley, Wagner and Grunthaner, Chem. Phys.
// Lett. 44 (1976) 225 (the form ISO 14701 uses for SiO2 on Si):
//
//   d = L · cos θ · ln(1 + R / R∞)
//
// with R = I(overlayer row) / I(substrate row) in one experiment, θ the
// emission angle from the surface normal, L the attenuation length of the
// electrons in the overlayer and R∞ the ratio of the two bulk materials'
// intensities. Everything the file does not hold comes from the user and
// is never assumed; what is missing makes the file or an experiment NOT
// CALCULABLE, with its reasons.
namespace orvellan {

// How the file's Tilt label gives θ.
enum class TiltIs { Emission, TakeOff };  // θ = tilt; θ = 90° − tilt

// An element row as a user names it: by its number in a file (from 0), as
// a command line gives it for each file alike, or by its symbol, line and
// state and which of the rows so named it is, so that a choice carries over
// to another file only where that file has such a row.
struct ElementRowName {
  std::optional<std::size_t> number{};
  std::string symbol{};  // UTF-8
  std::string line{};
  std::string state{};
  std::size_t occurrence = 1;  // the first, second, ... row of that symbol, line and state
  bool Given() const { return number.has_value() || !symbol.empty(); }
  friend bool operator==(const ElementRowName&, const ElementRowName&) = default;
};

// The name of a row of the file: its symbol, line, state and occurrence.
ElementRowName NameOfRow(const ReadResult& result, std::size_t row);

// The row a name picks in the file, symbols, lines and states compared
// without regard to case; none where the file has no such row.
std::optional<std::size_t> FindElementRow(const ReadResult& result, const ElementRowName& name);

// A name as a user types it: the row's number from 1, or its symbol, line
// and state separated by blanks ("Si 2p SiO2"; the state left out where it
// is empty). Nothing for any other text.
std::optional<ElementRowName> ParseElementRowName(std::string_view text);

// A name as the user would type it again: "3", "Si 2p SiO2", and "#2" after
// a second row of the same name.
std::string ElementRowNameText(const ElementRowName& name);

// What a thickness is computed from; everything the file does not hold is
// the user's, and nothing has a default.
struct ThicknessRequest {
  ElementRowName overlayer{};  // not Given(): not chosen
  ElementRowName substrate{};
  std::optional<double> attenuationLength{};  // L in nm
  std::optional<double> bulkRatio{};          // R∞
  std::optional<TiltIs> tiltIs{};
  friend bool operator==(const ThicknessRequest&, const ThicknessRequest&) = default;
};

struct ThicknessPoint {
  std::vector<Refusal> notCalculable;  // empty when calculable
  double theta = 0.0;                  // degrees
  double ratio = 0.0;                  // R
  double thickness = 0.0;              // d in nm
  bool Calculable() const { return notCalculable.empty(); }
};

struct Thickness {
  // The rows the request's names pick in the file, where it has them.
  std::optional<std::size_t> overlayerRow;
  std::optional<std::size_t> substrateRow;
  std::vector<Refusal> notCalculable;       // the file's reasons; empty when calculable
  std::vector<ThicknessPoint> experiments;  // per stored experiment, when the file is calculable
  // ln(1 + R/R∞) against 1/cos θ through the origin: slope d/L. Its d, and
  // the largest |d − d of the fit| of an experiment, in nm.
  std::optional<double> fitSlope;  // d/L
  std::optional<double> fitThickness;
  std::optional<double> largestResidual;
  std::optional<Refusal> noFit;
  bool Calculable() const { return notCalculable.empty(); }
};

Thickness ComputeThickness(const ReadResult& result, const ThicknessRequest& request);

}  // namespace orvellan
