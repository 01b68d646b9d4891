#pragma once

#include <cstddef>
#include <optional>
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

struct ThicknessOptions {
  std::optional<std::size_t> overlayerRow;  // element rows, from 0
  std::optional<std::size_t> substrateRow;
  std::optional<double> attenuationLength;  // L in nm
  std::optional<double> bulkRatio;          // R∞
  std::optional<TiltIs> tiltIs;
  friend bool operator==(const ThicknessOptions&, const ThicknessOptions&) = default;
};

struct ThicknessPoint {
  std::vector<Refusal> notCalculable;  // empty when calculable
  double theta = 0.0;                  // degrees
  double ratio = 0.0;                  // R
  double thickness = 0.0;              // d in nm
  bool Calculable() const { return notCalculable.empty(); }
};

struct Thickness {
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

Thickness ComputeThickness(const ReadResult& result, const ThicknessOptions& options);

// The same, with the rows as a user names them (FindElementRow's text;
// empty: not given). A name the file's element table lacks is a reason
// that quotes it, so a row kept from another file says why it is missing.
Thickness ComputeThickness(const ReadResult& result, ThicknessOptions options, std::string_view overlayer,
                           std::string_view substrate);

// An element row as a user names it: its number from 1, or its symbol, line
// and state separated by blanks as in the element table ("Si 2p SiO2"; the
// state may be left out where it is empty), compared without regard to case.
std::optional<std::size_t> FindElementRow(const ReadResult& result, std::string_view text);

}  // namespace orvellan
