#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/read_result.h"

// Why a composition or a thickness cannot be computed, as a value: a kind
// and what it is about. The words are made only where a reason is shown
// (export/composition_words.h).
namespace orvellan {

enum class RefusalKind : std::uint8_t {
  // The whole file.
  FileRefused,
  FileUnreadable,
  MethodMissing,            // detail: the keyword, e.g. "CROS"
  ParameterFormatError,     // line, formatError and detail: the format error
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
  IntensityOutOfSingleRange,  // row
  CrossSectionNotANumber,   // row
  CrossSectionOutOfSingleRange,  // row
  CrossSectionMissing,      // row
  SensitivityFactorNotANumber,  // row
  SensitivityFactorOutOfSingleRange,  // row
  SensitivityFactorMissing,     // row
  BindingEnergyNotANumber,  // row
  BindingEnergyOutOfSingleRange,  // row
  BindingEnergyMissing,     // row
  KineticEnergyNotPositive,  // row, value: E in eV
  AsymmetryNotANumber,      // row
  AsymmetryOutOfSingleRange,  // row
  AsymmetryMissing,         // row
  AsymmetryOutOfRange,      // row, value: β
  AngularFactorZero,        // row
  TwoLines,                 // otherRow, row
  ComponentTwice,           // otherRow, row
  NoIntensity,
  NoIntensityOfZeroOrMore,
  AllIntensitiesZero,
  OutsideComputable,
  // A row that has its factors at the values shown but loses one inside a
  // range the tool assumes; low and high: that range.
  KineticEnergyZeroInRange,      // row, value: the work function φ at which E = 0, in eV
  AngularFactorZeroInRange,      // row, value: the angle γ at which L = 0, in degrees
  BindingEnergyMissingForRange,  // row: Wagner's factors under a FAT exponent other than −1
  // An overlayer's thickness: the file.
  OverlayerRowMissing,
  SubstrateRowMissing,
  AttenuationLengthMissing,
  BulkRatioMissing,
  TiltConventionMissing,
  ThicknessRowUnknown,      // detail: the row as given
  ThicknessSameRow,         // row
  ThicknessLinesDiffer,     // otherRow: the overlayer's, row: the substrate's
  AttenuationLengthNotPositive,  // value
  BulkRatioNotPositive,     // value
  TiltNotDeclared,
  // An overlayer's thickness: one experiment.
  TiltNotANumber,           // detail: the label
  EmissionAngleOutOfRange,  // value: θ in degrees
  ThicknessIntensityMissing,      // row
  ThicknessIntensityOutOfSingleRange,  // row
  ThicknessIntensityNotPositive,  // row, value
  NoExperimentForMean,      // value: the experiments left out past the grazing limit
};

// What the user could change to make a refusal go away.
enum class Remedy { None, GiveAngle, AllowSeahDench, GiveWorkFunction, NarrowAngleTolerance, GiveFatExponent };

struct Refusal {
  RefusalKind kind{};
  std::optional<std::size_t> row{};       // an element row or intensity column, from 0
  std::optional<std::size_t> otherRow{};  // the earlier row of a pair
  std::optional<long long> line{};        // a line of the file
  std::string detail{};                   // the file's or the user's text the words quote
  DiagnosticKind formatError{};           // ParameterFormatError: the format error's kind
  double value = 0.0;
  double low = 0.0;   // the range an assumption runs over, where the kind names one
  double high = 0.0;
  Remedy remedy = Remedy::None;
  friend bool operator==(const Refusal&, const Refusal&) = default;
};

}  // namespace orvellan
