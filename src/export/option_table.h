#pragma once

#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "quantify/composition.h"
#include "quantify/thickness.h"

// The options of a composition and of a thickness as every edge names them:
// vlxreport's flags and help, the settings dialog's labels, the settings
// file's keys, JSON's keys and the CSV's columns, one row an option.
namespace orvellan {

// A number's accepted values, both ends in; never NaN or an infinity.
struct NumberRange {
  double low;
  double high;
  bool Holds(double value) const { return std::isfinite(value) && value >= low && value <= high; }
};

struct OptionNames {
  std::string_view flag;         // vlxreport's, "--angle"
  std::string_view valueName;    // in its help, "DEG"
  std::string_view help;         // vlxreport's help
  std::string_view label;        // the viewer's, "Source–analyser angle γ"
  std::string_view unit;         // after a number, "°", " eV", " nm"; empty: none
  std::optional<NumberRange> range;  // a number's accepted values, wherever it is given
  std::string_view jsonKey;      // in JSON's settings or inputs
  std::string_view settingsKey;  // in the settings file; empty: not kept
  std::string_view csvColumn;    // among the composition CSV's settings; empty: not there

  // Whether a number option takes the value: finite, and within its range
  // where it has one. The one check every edge makes of a number.
  bool TakesNumber(double value) const { return std::isfinite(value) && (!range || range->Holds(value)); }
};

// Why a number given as `text` for the option is not taken, in the words
// every edge gives ("Value 200 not in range 0.000000 to 180.000000", "Value
// nan not a finite number", "Value 1e400 out of range"); empty when it is
// taken, or when the text is no number at all and the option has no range
// (the edge says so in its own way). `number` is the text read, if it reads.
std::string NumberRefusal(const OptionNames& names, std::string_view text, std::optional<double> number);

// What a row or a ratio that does not parse is told.
inline constexpr std::string_view kNotARowWords = "not a row: give N, or \"SYMBOL LINE STATE\"";
inline constexpr std::string_view kNotARatioWords = "not a ratio: give it as O/Si, O+N/Si or 3/1";

// The composition's options, in the order JSON and the CSV give them.
inline constexpr Option kCompositionOptions[] = {Option::Angle,      Option::AngleTolerance, Option::FatExponent,
                                                  Option::SeahDench,  Option::WorkFunction,   Option::ReferenceRow,
                                                  Option::Exclude,    Option::Ratio,          Option::Formula};
const OptionNames& NamesOf(Option option);

// The thickness's inputs, in the order JSON and the CSV give them.
enum class ThicknessInput { Overlayer, Substrate, AttenuationLength, BulkRatio, TiltIs, IncludeGrazing };
inline constexpr ThicknessInput kThicknessInputs[] = {
    ThicknessInput::Overlayer, ThicknessInput::Substrate, ThicknessInput::AttenuationLength,
    ThicknessInput::BulkRatio, ThicknessInput::TiltIs,    ThicknessInput::IncludeGrazing};
const OptionNames& NamesOf(ThicknessInput input);

// The word --jabl takes, and JSON and the CSV write, for Seah & Dench.
inline constexpr std::string_view kSeahDenchWord = "seah-dench";

// The words of the tilt conventions ("emission", "take-off"), as --tilt-is,
// JSON, the CSV and the settings file give them; and back.
std::string_view TiltIsWord(TiltIs tiltIs);
std::optional<TiltIs> TiltIsOfWord(std::string_view word);

// An option's value in the composition CSV's settings columns, for a file's
// composition: the number or the symbols as given ("C,N"), "seah-dench",
// the reference row as used ("1 (C 1s)"), or empty.
std::string CompositionCsvSetting(const ReadResult& result, const Composition& composition, Option option);

}  // namespace orvellan
