#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/read_result.h"

// Why a composition cannot be computed, as a value: a stable kind and what
// it is about. The words are made only where a reason is shown.
namespace orvellan {

enum class RefusalKind : std::uint8_t {
  // The whole file.
  FileRefused,
  FileUnreadable,
  MethodMissing,            // detail: the keyword, e.g. "CROS"
  ParameterFormatError,     // line, detail: the format error's message
  ElementTableIncomplete,
  CrossSectionsUnstated,    // detail: the method word
  EvansNeedsMagnesium,
  EvansNeedsNoAngle,
  WagnerWithImfp,
  WagnerWithAngle,
  WagnerWithTransmission,
  NoImfpFormula,            // detail: the method word
  ImfpClassUnknown,
  ImfpExponentMissing,      // detail: the method word
  TransmissionExponentMissing,  // detail: the method word
  TransmissionInFile,       // detail: the file's name
  AngleNeeded,
  NoAngularFormula,         // detail: the method word
  ContaminationCorrection,  // detail: the method word
  ExcitationMissing,
  ExcitationNotPositive,
  // One experiment.
  IntensityWithoutRow,      // row: the column
  CrossSectionNotANumber,   // row
  CrossSectionMissing,      // row
  SensitivityFactorNotANumber,  // row
  SensitivityFactorMissing,     // row
  BindingEnergyNotANumber,  // row
  BindingEnergyMissing,     // row
  KineticEnergyNotPositive,  // row, value: E in eV
  AsymmetryNotANumber,      // row
  AsymmetryMissing,         // row
  AsymmetryOutOfRange,      // row, value: β
  AngularFactorZero,        // row
  TwoLines,                 // otherRow, row
  ComponentTwice,           // otherRow, row
  NoIntensity,
  NoIntensityOfZeroOrMore,
  AllIntensitiesZero,
  MonolayerDependence,      // value: the largest move in at.%
  OutsideComputable,
  // An overlayer's thickness: the file.
  ThicknessInputMissing,    // detail: what, e.g. "the attenuation length"
  ThicknessRowUnknown,      // detail: the row as given
  ThicknessSameRow,         // row
  AttenuationLengthNotPositive,  // value
  BulkRatioNotPositive,     // value
  TiltNotDeclared,
  // An overlayer's thickness: one experiment.
  TiltNotANumber,           // detail: the label
  EmissionAngleOutOfRange,  // value: θ in degrees
  ThicknessIntensityMissing,      // row
  ThicknessIntensityNotPositive,  // row, value
  NoExperimentForFit,
};

// What the user could change to make a refusal go away.
enum class Remedy { None, GiveAngle, AllowSeahDench };

struct Refusal {
  RefusalKind kind{};
  std::optional<std::size_t> row{};       // an element row or intensity column, from 0
  std::optional<std::size_t> otherRow{};  // the earlier row of a pair
  std::optional<long long> line{};        // a line of the file
  std::string detail{};                   // the file's bytes the words quote
  double value = 0.0;
  Remedy remedy = Remedy::None;
  friend bool operator==(const Refusal&, const Refusal&) = default;
};

// The kind as scripts match it, e.g. "angle_needed"; never changes.
std::string_view RefusalKey(RefusalKind kind);

// The reason in words (UTF-8), without the remedy, which each edge words
// its own way. The result gives the rows' names.
std::string RefusalWords(const ReadResult& result, const Refusal& refusal);

// Several reasons in words, joined by "; ".
std::string RefusalsWords(const ReadResult& result, const std::vector<Refusal>& refusals);

// A number in words: the shortest decimal, and a true minus.
std::string NumberWords(double value);

// A method word of the file in quotation marks (UTF-8).
std::string QuotedWord(std::string_view bytes);

}  // namespace orvellan
