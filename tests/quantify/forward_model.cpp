/*
 * Turns known amounts into photoelectron intensities and writes them out as the text of an
 * exchange file. File calls Intensities once for each amounts vector, so the intensity columns
 * keep the order of the element table. The physics comes from the numeric fields of Instrument,
 * while parameterLines is copied into the text unread; nothing here checks one against the other.
 */
#include "forward_model.h"

#include <cmath>
#include <cstdio>

namespace orvellan::forward {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Reilman, Msezane & Manson 1976 in the Legendre form,
// L = 1 − (β/4)·(3·cos²γ − 1), the same as 1 + (β/2)·(3/2·sin²γ − 1).
double AngularFactor(double beta, double gammaDegrees) {
  // At 54.7° 3·cos²γ is 1 and the factor is 1 whatever β is; with β = 1 it runs from 0.5 at 0° to
  // 1.25 at 90°.
  const double c = std::cos(gammaDegrees * kPi / 180.0);
  return 1.0 - beta / 4.0 * (3.0 * c * c - 1.0);
}

std::string Decimal(double value) {
  char text[40];
  // Nine significant digits carry a single-precision value through text unchanged.
  std::snprintf(text, sizeof text, "%.9g", value);
  return text;
}

}  // namespace

// amounts is indexed by line without a length check, so it needs at least one entry per line.
std::vector<double> Intensities(const Instrument& instrument, const std::vector<Line>& lines,
                                const std::vector<double>& amounts) {
  std::vector<double> intensities;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Line& line = lines[i];
    if (instrument.sensitivityFactors) {
      intensities.push_back(amounts[i] * line.crossSection);
      continue;
    }
    const double kinetic = instrument.photonEnergy - line.bindingEnergy - instrument.workFunction;
    // E^x through exp and log, so kinetic must be above 0; the default x = 0 gives 1.
    double imfp = std::exp(instrument.imfpExponent * std::log(kinetic));
    // Setting seahDenchA commits the caller to all three values: the other two are dereferenced
    // without a test.
    if (instrument.seahDenchA) {
      const double root = *instrument.seahDenchMonolayer > 0 ? std::sqrt(*instrument.seahDenchMonolayer * kinetic)
                                                             : std::sqrt(kinetic);
      imfp = *instrument.seahDenchA / (kinetic * kinetic) + *instrument.seahDenchB * root;
    }
    const double transmission = std::exp(instrument.transmissionExponent * std::log(kinetic));
    const double angular = instrument.gammaDegrees ? AngularFactor(line.asymmetry, *instrument.gammaDegrees) : 1.0;
    intensities.push_back(amounts[i] * line.crossSection * imfp * transmission * angular);
  }
  return intensities;
}

std::string File(const Instrument& instrument, const std::vector<Line>& lines,
                 const std::vector<std::vector<double>>& amountsPerExperiment) {
  std::string file = "TANDOR;1.1\r\nTITL;forward model\r\nPARA\r\n";
  for (const std::string& line : instrument.parameterLines) file += line + "\r\n";
  file += "LABE;NAME\r\nELEM\r\n";
  for (const Line& line : lines) {
    file += line.symbol + ";" + line.line + ";" + line.state + ";" + Decimal(line.bindingEnergy) + ";" +
            Decimal(line.crossSection) + ";" + Decimal(line.asymmetry) + ";1;1;0\r\n";
  }
  file += "INTE\r\n";
  for (std::size_t e = 0; e < amountsPerExperiment.size(); ++e) {
    file += "exp " + std::to_string(e + 1);
    for (double intensity : Intensities(instrument, lines, amountsPerExperiment[e])) file += ";" + Decimal(intensity);
    file += "\r\n";
  }
  return file + "END\r\n";
}

}  // namespace orvellan::forward
