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
// intensities. One L and one R∞ hold for one core level in two chemical
// states, so both rows must be of one line. Everything the file does not
// hold comes from the user and is never assumed; what is missing makes the
// file or an experiment NOT CALCULABLE, with its reasons.
namespace orvellan {

// Past this emission angle (degrees) elastic scattering makes the
// attenuation length depend on the angle, so the one-L model no longer
// holds: Jablonski and Powell, Surf. Sci. Rep. 47 (2002) 33, find the
// attenuation length for overlayer thickness practically constant only up
// to about 60°. There an error in θ also costs most (δd/d = tan θ·δθ).
inline constexpr double kGrazingLimit = 60.0;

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
  bool includeGrazing = false;  // experiments past kGrazingLimit count in the mean too
  friend bool operator==(const ThicknessRequest&, const ThicknessRequest&) = default;
};

struct ThicknessPoint {
  std::vector<Refusal> notCalculable;  // empty when calculable
  double theta = 0.0;                  // degrees
  double ratio = 0.0;                  // R
  double thickness = 0.0;              // d in nm
  bool grazing = false;                // calculable, with θ past kGrazingLimit
  bool inMean = false;                 // calculable and counted in the mean
  bool Calculable() const { return notCalculable.empty(); }
};

// The estimate of d: the arithmetic mean of the experiments' d, with the
// experimental standard deviation s and that of the mean, s/√n (JCGM
// 100:2008, GUM, 4.2.1 to 4.2.3). Each experiment is one observation of d;
// a fit of ln(1 + R/R∞) against 1/cos θ would weight it by 1/cos²θ and so
// hand the mean to the grazing angles, where the model holds least.
struct ThicknessMean {
  std::size_t experiments = 0;               // n, the experiments in it
  double thickness = 0.0;                    // d̄ in nm
  std::optional<double> standardDeviation;   // s in nm; n ≥ 2
  std::optional<double> standardError;       // s/√n in nm; n ≥ 2
  std::optional<double> largestDeviation;    // d − d̄ of the experiment furthest from d̄, in nm; n ≥ 2
  std::size_t largestDeviationExperiment = 0;  // that experiment, from 0
  std::size_t grazingCounted = 0;            // of the n, those past kGrazingLimit, as asked
  std::size_t grazingLeftOut = 0;            // calculable experiments past kGrazingLimit not in it
};

struct Thickness {
  // The rows the request's names pick in the file, where it has them.
  std::optional<std::size_t> overlayerRow;
  std::optional<std::size_t> substrateRow;
  std::vector<Refusal> notCalculable;       // the file's reasons; empty when calculable
  std::vector<ThicknessPoint> experiments;  // per stored experiment, when the file is calculable
  std::optional<ThicknessMean> mean;
  std::optional<Refusal> noMean;  // why there is no mean, when the file is calculable
  bool Calculable() const { return notCalculable.empty(); }
};

Thickness ComputeThickness(const ReadResult& result, const ThicknessRequest& request);

// ComputeThickness's last step, for experiments however their θ and R were
// read: d of each calculable one, which of them the mean takes, and the
// mean or why there is none.
void EstimateThickness(Thickness& thickness, double attenuationLength, double bulkRatio, bool includeGrazing);

}  // namespace orvellan
