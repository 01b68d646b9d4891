#include "quantify/refusal.h"

#include <charconv>

#include "common/text.h"
#include "model/names.h"

namespace orvellan {

namespace {

// In RefusalKind's order.
constexpr std::string_view kKeys[] = {
    "file_refused",
    "file_unreadable",
    "method_missing",
    "parameter_format_error",
    "element_table_incomplete",
    "cross_sections_unstated",
    "evans_needs_magnesium",
    "evans_needs_no_angle",
    "wagner_with_imfp",
    "wagner_with_angle",
    "wagner_with_transmission",
    "no_imfp_formula",
    "imfp_class_unknown",
    "imfp_exponent_missing",
    "transmission_exponent_missing",
    "transmission_in_file",
    "angle_needed",
    "no_angular_formula",
    "contamination_correction",
    "excitation_missing",
    "excitation_not_positive",
    "intensity_without_row",
    "cross_section_not_a_number",
    "cross_section_missing",
    "sensitivity_factor_not_a_number",
    "sensitivity_factor_missing",
    "binding_energy_not_a_number",
    "binding_energy_missing",
    "kinetic_energy_not_positive",
    "asymmetry_not_a_number",
    "asymmetry_missing",
    "asymmetry_out_of_range",
    "angular_factor_zero",
    "two_lines",
    "component_twice",
    "no_intensity",
    "no_intensity_of_zero_or_more",
    "all_intensities_zero",
    "monolayer_dependence",
    "outside_computable",
    "thickness_input_missing",
    "thickness_row_unknown",
    "thickness_same_row",
    "attenuation_length_not_positive",
    "bulk_ratio_not_positive",
    "tilt_not_declared",
    "tilt_not_a_number",
    "emission_angle_out_of_range",
    "thickness_intensity_missing",
    "thickness_intensity_not_positive",
    "no_experiment_for_fit",
};
static_assert(std::size(kKeys) == static_cast<std::size_t>(RefusalKind::NoExperimentForFit) + 1);

// What each method keyword names, as a missing one is reported.
struct MethodKeyword {
  std::string_view keyword;
  std::string_view what;
};
constexpr MethodKeyword kMethodKeywords[] = {
    {"CROS", "cross-section set"},
    {"IMFP", "IMFP method"},
    {"ANGL", "angular correction"},
    {"TRAN", "transmission correction"},
    {"CONT", "contamination correction"},
};

std::string RowName(const ReadResult& result, std::optional<std::size_t> row) {
  if (!row || *row >= result.elements.size()) return "a row";
  return "row " + std::to_string(*row + 1) + " (" + ElementHeading(result.elements[*row]) + ")";
}

std::string Pair(const ReadResult& result, const Refusal& refusal) {
  return RowName(result, refusal.otherRow) + " and " + RowName(result, refusal.row);
}

}  // namespace

std::string NumberWords(double value) {
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, static_cast<float>(value));
  std::string out(text, written.ptr);
  if (!out.empty() && out[0] == '-') out.replace(0, 1, "\u2212");
  return out;
}

std::string QuotedWord(std::string_view bytes) { return "\u201C" + Windows1252ToUtf8(bytes) + "\u201D"; }

std::string_view RefusalKey(RefusalKind kind) {
  const auto index = static_cast<std::size_t>(kind);
  return index < std::size(kKeys) ? kKeys[index] : std::string_view("unknown");
}

std::string RefusalWords(const ReadResult& result, const Refusal& refusal) {
  const std::string row = RowName(result, refusal.row);
  const std::string word = QuotedWord(refusal.detail);
  switch (refusal.kind) {
    case RefusalKind::FileRefused: return "the file was refused";
    case RefusalKind::FileUnreadable: return "the file could not be read";
    case RefusalKind::MethodMissing: {
      std::string_view what = refusal.detail;
      for (const MethodKeyword& m : kMethodKeywords) {
        if (m.keyword == refusal.detail) what = m.what;
      }
      return "the file states no " + std::string(what) + " (no " + refusal.detail + " line)";
    }
    case RefusalKind::ParameterFormatError:
      return "format error in the parameters" +
             (refusal.line ? " on line " + std::to_string(*refusal.line) : std::string()) + ": " + refusal.detail;
    case RefusalKind::ElementTableIncomplete:
      return "the element table is incomplete: the file has more than " + std::to_string(kMaxElements) +
             " element rows";
    case RefusalKind::CrossSectionsUnstated:
      return "the cross-section set is " + word + ": the meaning of the cross-section column is not stated";
    case RefusalKind::EvansNeedsMagnesium:
      return "the Evans cross sections were measured under Mg K\u03B1, and the excitation is not Mg K\u03B1";
    case RefusalKind::EvansNeedsNoAngle:
      return "the Evans cross sections already hold the angular factor, so the angular correction must be None";
    case RefusalKind::WagnerWithImfp:
      return "the Wagner sensitivity factors already contain the IMFP, so the IMFP method must be None";
    case RefusalKind::WagnerWithAngle:
      return "the Wagner sensitivity factors already contain the angular term, so the angular correction must be "
             "None";
    case RefusalKind::WagnerWithTransmission:
      return "the Wagner sensitivity factors already contain T \u221D 1/E, so the transmission correction must be "
             "None or FAT";
    case RefusalKind::NoImfpFormula: return "no formula is known for the IMFP method " + word;
    case RefusalKind::ImfpClassUnknown: return "the IMFP material class is not one of ELEM, INOR, POLY";
    case RefusalKind::ImfpExponentMissing:
      return "the IMFP method " + word + " gives no exponent that reads as a number: \u03BB \u221D E^x without x";
    case RefusalKind::TransmissionExponentMissing:
      return "the transmission correction " + word +
             " gives no exponent that reads as a number: T \u221D E^x without x";
    case RefusalKind::TransmissionInFile:
      return "the transmission function is in a file outside the exchange file (" + word + "), which is never opened";
    case RefusalKind::AngleNeeded:
      return "the Reilman angular correction needs the source\u2013analyser angle \u03B3, which the file does not "
             "hold";
    case RefusalKind::NoAngularFormula: return "no published formula is known for the angular correction " + word;
    case RefusalKind::ContaminationCorrection:
      return "the contamination correction " + word +
             " needs an overlayer thickness and attenuation lengths, which the file does not hold";
    case RefusalKind::ExcitationMissing:
      return "\u03BB or T depends on the kinetic energy, and the file states no excitation (no EXCI line)";
    case RefusalKind::ExcitationNotPositive: return "the excitation energy is not greater than 0";
    case RefusalKind::IntensityWithoutRow:
      return "the intensity in column " + std::to_string(refusal.row.value_or(0) + 1) + " has no element row";
    case RefusalKind::CrossSectionNotANumber: return row + ": the cross section is not a number";
    case RefusalKind::CrossSectionMissing: return row + ": an intensity but no positive cross section";
    case RefusalKind::SensitivityFactorNotANumber: return row + ": the sensitivity factor is not a number";
    case RefusalKind::SensitivityFactorMissing: return row + ": an intensity but no positive sensitivity factor";
    case RefusalKind::BindingEnergyNotANumber:
      return row + ": the binding energy, which the kinetic energy needs, is not a number";
    case RefusalKind::BindingEnergyMissing: return row + ": no binding energy, which the kinetic energy needs";
    case RefusalKind::KineticEnergyNotPositive:
      return row + ": the kinetic energy h\u03BD \u2212 BE \u2212 \u03C6 = " + NumberWords(refusal.value) +
             " eV is not positive";
    case RefusalKind::AsymmetryNotANumber:
      return row + ": the asymmetry parameter \u03B2, which the Reilman correction needs, is not a number";
    case RefusalKind::AsymmetryMissing:
      return row + ": no asymmetry parameter \u03B2, which the Reilman correction needs";
    case RefusalKind::AsymmetryOutOfRange:
      return row + ": the asymmetry parameter \u03B2 = " + NumberWords(refusal.value) + " lies outside \u22121 to 2";
    case RefusalKind::AngularFactorZero: return row + ": the angular factor L is 0 at this angle";
    case RefusalKind::TwoLines:
      return Pair(result, refusal) + ": one element on two lines, so its atoms would be counted twice";
    case RefusalKind::ComponentTwice:
      return Pair(result, refusal) +
             ": the same line, state and binding energy twice, so its atoms would be counted twice";
    case RefusalKind::NoIntensity: return "no row has an intensity";
    case RefusalKind::NoIntensityOfZeroOrMore: return "no row has an intensity of 0 or more";
    case RefusalKind::AllIntensitiesZero: return "all intensities are 0";
    case RefusalKind::MonolayerDependence:
      return "the result depends on the unknown monolayer thickness: an at.% moves by " + NumberWords(refusal.value) +
             " between 0.15 and 0.50 nm";
    case RefusalKind::OutsideComputable: return "the numbers lie outside what can be computed";
    case RefusalKind::ThicknessInputMissing: return refusal.detail + " is not given, and is never assumed";
    case RefusalKind::ThicknessRowUnknown: return "no element row is " + word;
    case RefusalKind::ThicknessSameRow: return "the overlayer and the substrate are the same " + row;
    case RefusalKind::AttenuationLengthNotPositive:
      return "the attenuation length " + NumberWords(refusal.value) + " nm is not positive";
    case RefusalKind::BulkRatioNotPositive: return "the bulk ratio " + NumberWords(refusal.value) + " is not positive";
    case RefusalKind::TiltNotDeclared: return "the file declares no Tilt label, which gives the emission angle";
    case RefusalKind::TiltNotANumber: return "the Tilt label " + word + " is not a number";
    case RefusalKind::EmissionAngleOutOfRange:
      return "the emission angle \u03B8 = " + NumberWords(refusal.value) + "\u00B0 lies outside 0 to below 90\u00B0";
    case RefusalKind::ThicknessIntensityMissing: return row + ": no intensity";
    case RefusalKind::ThicknessIntensityNotPositive:
      return row + ": the intensity " + NumberWords(refusal.value) + " is not positive";
    case RefusalKind::NoExperimentForFit: return "no experiment gives a thickness to fit";
  }
  return std::string(RefusalKey(refusal.kind));
}

std::string RefusalsWords(const ReadResult& result, const std::vector<Refusal>& refusals) {
  std::string words;
  for (const Refusal& refusal : refusals) {
    if (!words.empty()) words += "; ";
    words += RefusalWords(result, refusal);
  }
  return words;
}

}  // namespace orvellan
