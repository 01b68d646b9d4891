#pragma once

#include <optional>
#include <string>
#include <vector>

// Exchange files made from a known sample: I = n·σ·λ·T·L, computed here
// without the composition engine, so that its tests can ask for n back.
namespace orvellan::forward {

struct Line {
  std::string symbol;
  std::string line;
  std::string state;
  double bindingEnergy;  // eV
  double crossSection;   // σ, or Wagner's S
  double asymmetry;      // β
};

// The physics that makes the intensities, and the parameter lines that
// tell the engine about it; the two are given separately on purpose.
struct Instrument {
  double photonEnergy = 1486.6;  // eV
  double workFunction = 0.0;     // eV
  double imfpExponent = 0.0;     // λ = E^x
  // λ of Seah & Dench's class formulas, instead of E^x: A/E² + B·√(a·E)
  // (a = monolayer in nm; 0 for the organic form A/E² + B·√E).
  std::optional<double> seahDenchA, seahDenchB, seahDenchMonolayer;
  double transmissionExponent = 0.0;     // T = E^x
  std::optional<double> gammaDegrees;    // Reilman's L when given
  bool sensitivityFactors = false;       // I = n·S: nothing else applies
  std::vector<std::string> parameterLines;  // e.g. "EXCI;Al", "CROS;Scofield"
};

// One intensity per line of the sample, for the amounts n (any scale).
std::vector<double> Intensities(const Instrument& instrument, const std::vector<Line>& lines,
                                const std::vector<double>& amounts);

// A whole file: header, title, the instrument's parameter lines, NAME
// labels, the element table and one intensity row per sample (named
// "exp 1", "exp 2", ...).
std::string File(const Instrument& instrument, const std::vector<Line>& lines,
                 const std::vector<std::vector<double>>& amountsPerExperiment);

}  // namespace orvellan::forward
