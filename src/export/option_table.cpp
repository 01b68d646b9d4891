#include "export/option_table.h"

#include <algorithm>

#include "common/number_text.h"
#include "model/names.h"

namespace orvellan {

namespace {

// By Option.
constexpr OptionNames kOptionNames[] = {
    {"--angle", "DEG",
     "Source-analyser angle in degrees, for the angular correction REIL (not given: never assumed, REIL is not "
     "calculable)",
     "Source\u2013analyser angle \u03B3", "\u00B0", NumberRange{0.0, 180.0}, "angle", "angle", "angle"},
    {"--angle-tolerance", "DEG",
     "How far the angle may be off, in degrees: ranges over the angle +- DEG (not given: none, the angle is exact)",
     "Tolerance of \u03B3", "\u00B0", NumberRange{0.0, 90.0}, "angle_tolerance", "angleTolerance", "angle_tolerance"},
    {"--fat-exponent", "X", "T ~ E^X under FAT (not given: -1 assumed, and the range runs over -1 to -0.5)",
     "Transmission exponent under FAT", "", NumberRange{-10.0, 10.0}, "fat_exponent", "fatExponent", "fat_exponent"},
    {"--jabl", "seah-dench",
     "Read IMFP JABL's class word as a class of Seah & Dench 1979 (their monolayer, which no file holds: 0.15 to "
     "0.50 nm, a range)",
     "Seah & Dench for IMFP JABL", "", std::nullopt, "jabl", "seahDenchForJabl", "jabl"},
    {"--work-function", "EV",
     "Spectrometer work function in eV (not given: 0 assumed, and the range runs over 0 to 5 eV)",
     "Work function \u03C6", " eV", NumberRange{0.0, 100.0}, "work_function", "workFunction", "work_function"},
    {"--reference-row", "N",
     "Element row (from 1) the sensitivity factors are relative to (not given: the first F 1s row, else C 1s, else "
     "the first row)",
     "Reference row", "", std::nullopt, "reference_row", "", "reference_row"},
    {"--exclude", "SYMBOL", "Leave the element out of the sum (several allowed)", "Left out of the sum", "",
     std::nullopt, "exclude", "exclude", "exclude"},
    {"--ratio", "A/B", "Give the ratio of at.%, e.g. O/Si, O+N/Si or 3/1 (element rows; several allowed)", "Ratios",
     "", std::nullopt, "ratios", "ratios", ""},
    {"--formula", "SYMBOL", "Give each experiment's formula normalised to this element", "Formula per", "",
     std::nullopt, "formula_base", "formulaBase", ""},
};
static_assert(std::size(kOptionNames) == std::size(kCompositionOptions));

// By ThicknessInput.
constexpr OptionNames kThicknessNames[] = {
    {"--overlayer", "ROW", "The overlayer's element row: N, or \"SYMBOL LINE STATE\"", "Overlayer row", "",
     std::nullopt, "overlayer_row", "overlayerRow", "overlayer_row"},
    {"--substrate", "ROW", "The substrate's element row: N, or \"SYMBOL LINE STATE\"", "Substrate row", "",
     std::nullopt, "substrate_row", "substrateRow", "substrate_row"},
    {"--attenuation-length", "NM", "Attenuation length of the electrons in the overlayer, in nm",
     "Attenuation length L", " nm", std::nullopt, "attenuation_length", "attenuationLength", "attenuation_length"},
    {"--bulk-ratio", "R", "Ratio of the overlayer's and the substrate's bulk intensities", "Bulk ratio R\u221E", "",
     std::nullopt, "bulk_ratio", "bulkRatio", "bulk_ratio"},
    {"--tilt-is", "emission|take-off", "How the Tilt label gives the emission angle", "\u03B8 from Tilt", "",
     std::nullopt, "tilt_is", "tiltIs", "tilt_is"},
    {"--include-grazing", "", "Take the experiments past 60 degrees into the mean too",
     "Include experiments past 60\u00B0", "", std::nullopt, "include_grazing", "includeGrazing", "include_grazing"},
};
static_assert(std::size(kThicknessNames) == std::size(kThicknessInputs));
static_assert(kGrazingLimit == 60.0, "--include-grazing's help and label name the limit");

constexpr std::string_view kTiltIsWords[] = {"emission", "take-off"};  // by TiltIs

}  // namespace

std::string NumberRefusal(const OptionNames& names, std::string_view text, std::optional<double> number) {
  if (number && names.TakesNumber(*number)) return {};
  if (names.range) {
    return "Value " + std::string(text) + " not in range " + std::to_string(names.range->low) + " to " +
           std::to_string(names.range->high);
  }
  if (!number) return {};
  const bool digits = std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  return "Value " + std::string(text) + (std::isinf(*number) && digits ? " out of range" : " not a finite number");
}

const OptionNames& NamesOf(Option option) { return kOptionNames[static_cast<std::size_t>(option)]; }

const OptionNames& NamesOf(ThicknessInput input) { return kThicknessNames[static_cast<std::size_t>(input)]; }

std::string_view TiltIsWord(TiltIs tiltIs) { return kTiltIsWords[static_cast<std::size_t>(tiltIs)]; }

std::optional<TiltIs> TiltIsOfWord(std::string_view word) {
  for (TiltIs tiltIs : {TiltIs::Emission, TiltIs::TakeOff}) {
    if (word == TiltIsWord(tiltIs)) return tiltIs;
  }
  return std::nullopt;
}

std::string CompositionCsvSetting(const ReadResult& result, const Composition& composition, Option option) {
  const auto given = [](const std::optional<double>& value) {
    return value ? NumberText(*value, number_style::kCsvExact) : std::string();
  };
  const InstrumentSettings& instrument = composition.options.instrument;
  switch (option) {
    case Option::Angle: return given(instrument.angleDegrees);
    case Option::AngleTolerance: return given(instrument.angleTolerance);
    case Option::FatExponent: return given(instrument.fatExponent);
    case Option::SeahDench: return instrument.seahDenchForJabl ? std::string(kSeahDenchWord) : std::string();
    case Option::WorkFunction: return given(instrument.workFunction);
    case Option::ReferenceRow: {
      // As used: the user's row or the one chosen, none where no row has a factor.
      const std::optional<std::size_t> row = composition.reference.row;
      if (!row || *row >= result.elements.size()) return {};
      return std::to_string(*row + 1) + " (" + ElementHeading(result.elements[*row]) + ")";
    }
    case Option::Exclude: {
      // As given, in the list form --exclude takes.
      std::string symbols;
      for (const std::string& symbol : composition.options.exclude) symbols += (symbols.empty() ? "" : ",") + symbol;
      return symbols;
    }
    case Option::Ratio:
    case Option::Formula: return {};
  }
  return {};
}

}  // namespace orvellan
