#include "export/composition_words.h"

#include "common/number_text.h"
#include "common/text.h"
#include "model/names.h"
#include "quantify/thickness.h"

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
    "intensity_out_of_single_range",
    "cross_section_not_a_number",
    "cross_section_out_of_single_range",
    "cross_section_missing",
    "sensitivity_factor_not_a_number",
    "sensitivity_factor_out_of_single_range",
    "sensitivity_factor_missing",
    "binding_energy_not_a_number",
    "binding_energy_out_of_single_range",
    "binding_energy_missing",
    "kinetic_energy_not_positive",
    "asymmetry_not_a_number",
    "asymmetry_out_of_single_range",
    "asymmetry_missing",
    "asymmetry_out_of_range",
    "angular_factor_zero",
    "two_lines",
    "component_twice",
    "no_intensity",
    "no_intensity_of_zero_or_more",
    "all_intensities_zero",
    "outside_computable",
    "kinetic_energy_zero_in_range",
    "angular_factor_zero_in_range",
    "binding_energy_missing_for_range",
    "thickness_input_missing",  // the overlayer row
    "thickness_input_missing",  // the substrate row
    "thickness_input_missing",  // L
    "thickness_input_missing",  // R∞
    "thickness_input_missing",  // how the tilt gives θ
    "thickness_row_unknown",
    "thickness_same_row",
    "thickness_lines_differ",
    "attenuation_length_not_positive",
    "bulk_ratio_not_positive",
    "tilt_not_declared",
    "tilt_not_a_number",
    "emission_angle_out_of_range",
    "thickness_intensity_missing",
    "thickness_intensity_out_of_single_range",
    "thickness_intensity_not_positive",
    "no_experiment_for_fit",
};
static_assert(std::size(kKeys) == static_cast<std::size_t>(RefusalKind::NoExperimentForMean) + 1);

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

std::string Words(double value) { return NumberText(value, number_style::kWords); }
// A number the tool computed, in a sentence.
std::string Computed(double value) { return NumberText(value, number_style::kComputedWords); }

std::string NotGiven(std::string_view what) { return std::string(what) + " is not given, and is never assumed"; }

// A value of the file that no single holds, which is never taken as not given.
std::string OutOfSingleRange(std::string_view what, const std::string& row) {
  return "the " + std::string(what) + " of " + row + " is out of range: past what a single-precision number holds";
}

std::string Pair(const ReadResult& result, const Refusal& refusal) {
  return RowName(result, refusal.otherRow) + " and " + RowName(result, refusal.row);
}

// Seah & Dench's classes, by MaterialClassCode.
constexpr std::string_view kSeahDenchClassNames[] = {"elements", "inorganic compounds", "organic compounds"};

std::string ExcitationSource(ExcitationCode code) {
  switch (code) {
    case ExcitationCode::Magnesium: return " (Mg K\u03B1)";
    case ExcitationCode::Aluminium: return " (Al K\u03B1)";
    case ExcitationCode::Other: return " (from the file)";
  }
  return {};
}

}  // namespace

std::string RowName(const ReadResult& result, std::optional<std::size_t> row) {
  if (!row || *row >= result.elements.size()) return "a row";
  return "row " + std::to_string(*row + 1) + " (" + ElementHeading(result.elements[*row]) + ")";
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
             (refusal.line ? " on line " + std::to_string(*refusal.line) : std::string()) + ": " +
             Windows1252ToUtf8(Message(Diagnostic{refusal.line, refusal.formatError, refusal.detail}));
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
    case RefusalKind::IntensityOutOfSingleRange: return OutOfSingleRange("intensity", row);
    case RefusalKind::CrossSectionNotANumber: return row + ": the cross section is not a number";
    case RefusalKind::CrossSectionOutOfSingleRange: return OutOfSingleRange("cross section", row);
    case RefusalKind::CrossSectionMissing: return row + ": an intensity but no positive cross section";
    case RefusalKind::SensitivityFactorNotANumber: return row + ": the sensitivity factor is not a number";
    case RefusalKind::SensitivityFactorOutOfSingleRange: return OutOfSingleRange("sensitivity factor", row);
    case RefusalKind::SensitivityFactorMissing: return row + ": an intensity but no positive sensitivity factor";
    case RefusalKind::BindingEnergyNotANumber:
      return row + ": the binding energy, which the kinetic energy needs, is not a number";
    case RefusalKind::BindingEnergyOutOfSingleRange: return OutOfSingleRange("binding energy", row);
    case RefusalKind::BindingEnergyMissing: return row + ": no binding energy, which the kinetic energy needs";
    case RefusalKind::KineticEnergyNotPositive:
      return row + ": the kinetic energy h\u03BD \u2212 BE \u2212 \u03C6 = " + Words(refusal.value) +
             " eV is not positive";
    case RefusalKind::AsymmetryNotANumber:
      return row + ": the asymmetry parameter \u03B2, which the Reilman correction needs, is not a number";
    case RefusalKind::AsymmetryOutOfSingleRange: return OutOfSingleRange("asymmetry parameter \u03B2", row);
    case RefusalKind::AsymmetryMissing:
      return row + ": no asymmetry parameter \u03B2, which the Reilman correction needs";
    case RefusalKind::AsymmetryOutOfRange:
      return row + ": the asymmetry parameter \u03B2 = " + Words(refusal.value) + " lies outside \u22121 to 2";
    case RefusalKind::AngularFactorZero: return row + ": the angular factor L is 0 at this angle";
    case RefusalKind::TwoLines:
      return Pair(result, refusal) + ": one element on two lines, so its atoms would be counted twice";
    case RefusalKind::ComponentTwice:
      return Pair(result, refusal) +
             ": the same line, state and binding energy twice, so its atoms would be counted twice";
    case RefusalKind::NoIntensity: return "no row has an intensity";
    case RefusalKind::NoIntensityOfZeroOrMore: return "no row has an intensity of 0 or more";
    case RefusalKind::AllIntensitiesZero: return "all intensities are 0";
    case RefusalKind::OutsideComputable: return "the numbers lie outside what can be computed";
    case RefusalKind::KineticEnergyZeroInRange:
      return row + ": the kinetic energy h\u03BD \u2212 BE \u2212 \u03C6 falls to 0 at \u03C6 = " +
             Computed(refusal.value) + " eV, inside the work function range " + Computed(refusal.low) + " to " +
             Computed(refusal.high) + " eV assumed";
    case RefusalKind::AngularFactorZeroInRange:
      return row + ": the angular factor L falls to 0 at \u03B3 = " + Computed(refusal.value) +
             "\u00B0, inside the range " + Computed(refusal.low) + " to " + Computed(refusal.high) +
             "\u00B0 of \u03B3 \u00B1 its tolerance";
    case RefusalKind::BindingEnergyMissingForRange:
      return row + ": no binding energy that reads as a number, which the kinetic energy needs at a FAT exponent "
             "other than " + Computed(kAssumedFatExponent) + " (Wagner's factors hold T \u221D 1/E), inside the range " +
             Computed(refusal.low) + " to " + Computed(refusal.high) + " assumed";
    case RefusalKind::OverlayerRowMissing: return NotGiven("the overlayer row");
    case RefusalKind::SubstrateRowMissing: return NotGiven("the substrate row");
    case RefusalKind::AttenuationLengthMissing: return NotGiven("the attenuation length L");
    case RefusalKind::BulkRatioMissing: return NotGiven("the bulk ratio R\u221E");
    case RefusalKind::TiltConventionMissing: return NotGiven("how the Tilt label gives \u03B8");
    case RefusalKind::ThicknessRowUnknown: return "no element row is " + word;
    case RefusalKind::ThicknessSameRow: return "the overlayer and the substrate are the same " + row;
    case RefusalKind::ThicknessLinesDiffer:
      return "the overlayer's " + RowName(result, refusal.otherRow) + " and the substrate's " + row +
             " are different lines: one attenuation length L and the bulk ratio R\u221E hold only for one core "
             "level in two chemical states";
    case RefusalKind::AttenuationLengthNotPositive:
      return "the attenuation length " + Words(refusal.value) + " nm is not positive";
    case RefusalKind::BulkRatioNotPositive: return "the bulk ratio " + Words(refusal.value) + " is not positive";
    case RefusalKind::TiltNotDeclared: return "the file declares no Tilt label, which gives the emission angle";
    case RefusalKind::TiltNotANumber: return "the Tilt label " + word + " is not a number";
    case RefusalKind::EmissionAngleOutOfRange:
      return "the emission angle \u03B8 = " + Words(refusal.value) + "\u00B0 lies outside 0 to below 90\u00B0";
    case RefusalKind::ThicknessIntensityMissing: return row + ": no intensity";
    case RefusalKind::ThicknessIntensityOutOfSingleRange: return OutOfSingleRange("intensity", row);
    case RefusalKind::ThicknessIntensityNotPositive:
      return row + ": the intensity " + Words(refusal.value) + " is not positive";
    case RefusalKind::NoExperimentForMean:
      if (refusal.value > 0.0) {
        return "no experiment up to " + Words(kGrazingLimit) + "\u00B0 gives a thickness, and " + Words(refusal.value) +
               (refusal.value == 1.0 ? " past it is" : " past it are") + " left out";
      }
      return "no experiment gives a thickness";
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

std::string_view OutcomeReason(RowOutcome outcome) {
  switch (outcome) {
    case RowOutcome::Included: return "";
    case RowOutcome::NoIntensity: return "no intensity";
    case RowOutcome::NegativeIntensity: return "negative intensity";
    case RowOutcome::NotANumber: return "not a number";
    case RowOutcome::Excluded: return "excluded";
  }
  return "";
}

std::string OutcomeWords(RowOutcome outcome) {
  return outcome == RowOutcome::Included ? std::string() : "left out: " + std::string(OutcomeReason(outcome));
}

std::vector<std::string> FactorLines(const Composition& composition) {
  std::vector<std::string> lines;
  if (!composition.Calculable()) return lines;
  const CompositionModel& m = composition.model;
  if (m.energyNeeded) {
    lines.push_back("E = h\u03BD \u2212 BE \u2212 \u03C6, h\u03BD = " + Words(m.photonEnergy) + " eV" +
                    ExcitationSource(m.excitation) + ", \u03C6 = " + Words(m.workFunction) + " eV");
  }
  switch (m.crossSections) {
    case CrossSectionCode::Scofield: lines.emplace_back("\u03C3 from the file (Scofield)"); break;
    case CrossSectionCode::Nefedov: lines.emplace_back("\u03C3 from the file (Nefedov)"); break;
    case CrossSectionCode::Evans:
      lines.emplace_back("\u03C3 from the file (Evans: differential, Mg K\u03B1, angular factor included)");
      break;
    case CrossSectionCode::Wagner:
      if (m.transmission == TransmissionCode::Fat) {
        lines.emplace_back("S from the file (Wagner sensitivity factors, holding T \u221D 1/E): n \u221D I/(S\u00B7E^(x+1))");
        lines.emplace_back("\u03BB and L not applied: S contains them");
        lines.push_back("T \u221D E^" + Words(m.transmissionExponent) +
                        (m.fatAssumed ? " (FAT, assumed)" : " (FAT, exponent given)"));
      } else {
        lines.emplace_back("S from the file (Wagner sensitivity factors): n \u221D I/S");
        lines.emplace_back("\u03BB, T and L not applied: S contains them");
      }
      break;
    case CrossSectionCode::None: break;  // never calculable
  }
  if (!m.Wagner()) {
    switch (m.imfp) {
      case CompositionModel::Imfp::One: lines.emplace_back("\u03BB = 1 (IMFP: None)"); break;
      case CompositionModel::Imfp::Power: lines.push_back("\u03BB \u221D E^" + Words(m.imfpExponent)); break;
      case CompositionModel::Imfp::SeahDench:
        lines.push_back("\u03BB: Seah & Dench, " +
                        std::string(kSeahDenchClassNames[static_cast<std::size_t>(CodeNumber(m.seahDenchClass))]) +
                        (m.SeahDenchMonolayers() ? " (a monolayer of " + Words(kShownMonolayer) + " nm)" : "") +
                        " (assumed for " + QuotedWord(m.imfpWord) + ")");
        break;
    }
    switch (m.transmission) {
      case TransmissionCode::None: lines.emplace_back("T = 1 (transmission: None)"); break;
      case TransmissionCode::Fat:
        lines.push_back("T \u221D E^" + Words(m.transmissionExponent) +
                        (m.fatAssumed ? " (FAT, assumed)" : " (FAT, exponent given)"));
        break;
      case TransmissionCode::Frr: lines.emplace_back("T \u221D E (FRR)"); break;
      case TransmissionCode::Exponent: lines.push_back("T \u221D E^" + Words(m.transmissionExponent)); break;
      case TransmissionCode::File: break;  // never calculable
    }
    if (m.reilman) {
      lines.push_back("L: Reilman at \u03B3 = " + Words(m.gammaDegrees) + "\u00B0");
    } else if (m.crossSections != CrossSectionCode::Evans) {
      lines.emplace_back("L = 1 (angular correction: None)");
    }
  }
  lines.emplace_back("no overlayer correction");
  for (const std::string& symbol : composition.excluded) lines.push_back("left out of the sum, as asked: " + symbol);
  return lines;
}

std::vector<std::string> VariedLines(const Composition& composition) {
  std::vector<std::string> lines;
  const CompositionModel& m = composition.model;
  for (const Assumption& a : composition.varied) {
    const std::string range = Words(a.low) + " to " + Words(a.high);
    switch (a.kind) {
      case Assumption::Kind::FatExponent:
        lines.push_back("FAT exponent x from " + range + " (" + Words(kAssumedFatExponent) + " assumed)");
        break;
      case Assumption::Kind::WorkFunction:
        lines.push_back("work function \u03C6 from " + range + " eV (" + Words(kAssumedWorkFunction) + " assumed)");
        break;
      case Assumption::Kind::Angle:
        lines.push_back("\u03B3 from " + range + "\u00B0 (" + Words(m.gammaDegrees) + " \u00B1 " +
                        Words(m.angleTolerance.value_or(0.0)) + ")");
        break;
      case Assumption::Kind::Monolayer:
        lines.push_back("monolayer thickness from " + range + " nm (" + Words(kShownMonolayer) + " shown)");
        break;
    }
  }
  return lines;
}

std::string UnusedReason(const UnusedOption& unused) {
  switch (unused.because) {
    case UnusedBecause::Method: return unused.keyword + ' ' + FourLetterWord(unused.word);
    case UnusedBecause::WagnerNeedsNoEnergy: return "Wagner's factors need no kinetic energy";
    case UnusedBecause::NoEnergyDependence: return "neither \u03BB nor T depends on the kinetic energy";
    case UnusedBecause::NoSuchElement: return "no element row is " + unused.word;
  }
  return {};
}

std::string UnusedLine(const UnusedOption& unused, std::string_view optionName) {
  return std::string(optionName) + " not used: " + UnusedReason(unused);
}

std::string RatioProblemWords(const RatioDefinition& ratio) {
  switch (ratio.problem) {
    case RatioProblem::None: return {};
    case RatioProblem::NotARatio: return "not a ratio: give it as O/Si, O+N/Si or 3/1 (element row numbers)";
    case RatioProblem::NoRowNumbered: return "no element row " + ratio.term;
    case RatioProblem::NoRowIsSymbol: return "no element row is " + ratio.term;
  }
  return {};
}

std::string RatioNotGivenWords() { return "not given: a term has no at.% here, or the denominator is 0"; }

std::string FormulaNotGivenWords(std::string_view base) { return "not given: no " + std::string(base) + " in the sum"; }

std::string_view ReferenceChoiceWords(ReferenceRow::Choice choice) {
  switch (choice) {
    case ReferenceRow::Choice::User: return "chosen";
    case ReferenceRow::Choice::FirstF1s: return "the first F 1s row";
    case ReferenceRow::Choice::FirstC1s: return "the first C 1s row";
    case ReferenceRow::Choice::FirstRow: return "the first row with a factor";
  }
  return "";
}

}  // namespace orvellan
