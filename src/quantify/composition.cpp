#include "quantify/composition.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>

#include "common/numbers.h"
#include "common/text.h"
#include "model/names.h"

namespace orvellan {

namespace {

// Photon energies of the two usual anodes (Briggs & Seah, Practical
// Surface Analysis, 2nd ed., 1990, vol. 1, ch. 2).
constexpr double kMgKalpha = 1253.6;  // eV
constexpr double kAlKalpha = 1486.6;  // eV

// Seah & Dench 1979, eqs. for the three classes: λ = A/E² + B·(a·E)^½ in
// monolayers (elements, inorganic compounds), or A/E² + B·E^½ in mg m⁻²
// (organic compounds). By MaterialClassCode.
struct SeahDenchClass {
  double a;
  double b;
  bool monolayers;  // the root holds the monolayer thickness
};
constexpr SeahDenchClass kSeahDenchClasses[] = {
    {538.0, 0.41, true},
    {2170.0, 0.72, true},
    {49.0, 0.11, false},
};
// The ranges of the FAT exponent and the work function (see Assumptions).
constexpr Band kFatRange{-1.0, -0.5};
constexpr Band kWorkFunctionRange{0.0, 5.0};

const SeahDenchClass& SeahDench(const CompositionModel& model) {
  return kSeahDenchClasses[static_cast<std::size_t>(CodeNumber(model.seahDenchClass))];
}

// log(e^a + e^b), without leaving the logarithms.
double LogSum(double a, double b) {
  const double high = std::max(a, b);
  const double low = std::min(a, b);
  return high + std::log1p(std::exp(low - high));
}

template <typename T, typename Code>
const T* ValueOf(const Method<Code>& method) {
  return std::get_if<T>(&method.value);
}

bool IsParameterError(DiagnosticKind kind) {
  switch (kind) {
    case DiagnosticKind::IllegalExcitationCode:
    case DiagnosticKind::InvalidExcitationEnergy:
    case DiagnosticKind::IllegalCrossSectionSet:
    case DiagnosticKind::IllegalImfpMethod:
    case DiagnosticKind::IllegalImfpMaterialClass:
    case DiagnosticKind::IllegalAngularCorrection:
    case DiagnosticKind::IllegalTransmissionCorrection:
    case DiagnosticKind::IllegalContaminationCorrection:
      return true;
    default:
      return false;
  }
}

using Refusals = std::vector<Refusal>;

void Refuse(Refusals& refusals, RefusalKind kind, std::string detail = {}, Remedy remedy = Remedy::None) {
  refusals.push_back({.kind = kind, .detail = std::move(detail), .remedy = remedy});
}

// What stops a file before any method is looked at: the read itself, a
// method keyword missing, a format error on a parameter line, an element
// table cut short.
Refusals FileRefusals(const ReadResult& result) {
  Refusals refusals;
  if (result.status != ReadStatus::Read) {
    Refuse(refusals, result.status == ReadStatus::Failed ? RefusalKind::FileUnreadable : RefusalKind::FileRefused);
    return refusals;
  }
  // Every method but the excitation, which only a kinetic energy needs.
  ForEachMethod(result.parameters, [&](const ParameterKeyword& keyword, const auto& method) {
    if (!method && keyword.keyword != kExcitationKeyword.keyword) {
      Refuse(refusals, RefusalKind::MethodMissing, std::string(keyword.keyword));
    }
  });
  // Run by run: a million rows past the limit are one run, not a million
  // entries to look at.
  bool elementTableIncomplete = false;
  result.diagnostics.ForEachRun([&](const DiagnosticRun& run) {
    elementTableIncomplete = elementTableIncomplete || run.kind == DiagnosticKind::TooManyElements;
    if (!IsParameterError(run.kind)) return;
    for (std::uint32_t step = 0; step < run.count; ++step) {
      refusals.push_back({.kind = RefusalKind::ParameterFormatError,
                          .line = run.firstLine ? std::optional(*run.firstLine + step) : std::nullopt,
                          .detail = std::string(run.detail),
                          .formatError = run.kind});
    }
  });
  if (elementTableIncomplete) Refuse(refusals, RefusalKind::ElementTableIncomplete);
  return refusals;
}

// σ: the meaning of the element table's cross-section column.
void TakeCrossSections(const Parameters& p, CompositionModel& model, Refusals& refusals) {
  const auto& cross = *p.crossSection;
  model.crossSections = cross.code;
  switch (cross.code) {
    case CrossSectionCode::None:
      Refuse(refusals, RefusalKind::CrossSectionsUnstated, cross.word);
      break;
    case CrossSectionCode::Scofield:
    case CrossSectionCode::Nefedov:
      break;
    case CrossSectionCode::Evans:
      // Evans, Pritchard & Thomas measured differential cross sections under
      // Mg Kα at their own geometry: the angular term is inside them.
      if (!p.excitation || p.excitation->code != ExcitationCode::Magnesium) {
        Refuse(refusals, RefusalKind::EvansNeedsMagnesium);
      }
      if (p.angle->code != AngleCode::None) Refuse(refusals, RefusalKind::EvansNeedsNoAngle);
      break;
    case CrossSectionCode::Wagner:
      // Wagner's empirical factors hold λ, the angular term and T ∝ 1/E of
      // the instruments they came from: n ∝ I/S, and under FAT the part of
      // this instrument's T ∝ E^x past 1/E, n ∝ I/(S·E^(x+1)).
      if (p.imfp->code != ImfpCode::None) Refuse(refusals, RefusalKind::WagnerWithImfp);
      if (p.angle->code != AngleCode::None) Refuse(refusals, RefusalKind::WagnerWithAngle);
      if (p.transmission->code != TransmissionCode::None && p.transmission->code != TransmissionCode::Fat) {
        Refuse(refusals, RefusalKind::WagnerWithTransmission);
      }
      break;
  }
}

// λ, relative: only ratios between rows matter.
void TakeImfp(const Method<ImfpCode>& imfp, const CompositionOptions& options, CompositionModel& model,
              Refusals& refusals) {
  model.imfpWord = imfp.word;
  switch (imfp.code) {
    case ImfpCode::None:
      break;
    case ImfpCode::Exponent: {
      const Exponent* exponent = ValueOf<Exponent>(imfp);
      if (exponent == nullptr || !exponent->given) {
        Refuse(refusals, RefusalKind::ImfpExponentMissing, imfp.word);
        break;
      }
      model.imfp = CompositionModel::Imfp::Power;
      model.imfpExponent = exponent->value;
      break;
    }
    case ImfpCode::Jablonski: {
      const MaterialClass* materialClass = ValueOf<MaterialClass>(imfp);
      if (!options.instrument.seahDenchForJabl) {
        Refuse(refusals, RefusalKind::NoImfpFormula, imfp.word, Remedy::AllowSeahDench);
      } else if (materialClass != nullptr && CodeNumber(materialClass->code) >= 0 &&
                 CodeNumber(materialClass->code) < static_cast<int>(std::size(kSeahDenchClasses))) {
        model.imfp = CompositionModel::Imfp::SeahDench;
        model.seahDenchClass = materialClass->code;
      } else {
        Refuse(refusals, RefusalKind::ImfpClassUnknown);
      }
      break;
    }
  }
}

// T, relative.
void TakeTransmission(const Method<TransmissionCode>& transmission, const CompositionOptions& options,
                      CompositionModel& model, Refusals& refusals) {
  switch (transmission.code) {
    case TransmissionCode::None:
      break;
    case TransmissionCode::Fat:
      model.transmission = TransmissionCode::Fat;
      model.transmissionExponent = options.instrument.fatExponent.value_or(kAssumedFatExponent);
      model.fatAssumed = !options.instrument.fatExponent;
      break;
    case TransmissionCode::Frr:
      model.transmission = TransmissionCode::Frr;
      model.transmissionExponent = 1.0;
      break;
    case TransmissionCode::Exponent: {
      const Exponent* exponent = ValueOf<Exponent>(transmission);
      if (exponent == nullptr || !exponent->given) {
        Refuse(refusals, RefusalKind::TransmissionExponentMissing, transmission.word);
        break;
      }
      model.transmission = TransmissionCode::Exponent;
      model.transmissionExponent = exponent->value;
      break;
    }
    case TransmissionCode::File: {
      const TransmissionFile* file = ValueOf<TransmissionFile>(transmission);
      Refuse(refusals, RefusalKind::TransmissionInFile, file != nullptr ? file->name : std::string());
      break;
    }
  }
}

// L, from the dipole formula of Reilman, Msezane & Manson, J. Electron
// Spectrosc. 8 (1976) 389, for unpolarised X-rays.
void TakeAngle(const Method<AngleCode>& angle, const CompositionOptions& options, CompositionModel& model,
               Refusals& refusals) {
  switch (angle.code) {
    case AngleCode::None:
      break;
    case AngleCode::Reilman:
      if (!options.instrument.angleDegrees) {
        Refuse(refusals, RefusalKind::AngleNeeded, {}, Remedy::GiveAngle);
        break;
      }
      model.reilman = true;
      model.gammaDegrees = *options.instrument.angleDegrees;
      if (options.instrument.angleTolerance && *options.instrument.angleTolerance > 0.0) model.angleTolerance = options.instrument.angleTolerance;
      break;
    case AngleCode::Ebel:
      Refuse(refusals, RefusalKind::NoAngularFormula, angle.word);
      break;
  }
}

// E = hν − BE − φ, wherever λ or T depends on it: under Wagner's factors
// wherever the FAT exponent is not −1, given or inside its range.
void TakeEnergy(const Parameters& p, const CompositionOptions& options, CompositionModel& model, Refusals& refusals) {
  model.energyNeeded =
      model.Wagner()
          ? model.transmission == TransmissionCode::Fat &&
                (model.fatAssumed || model.transmissionExponent != kAssumedFatExponent)
          : model.imfp != CompositionModel::Imfp::One || model.transmission != TransmissionCode::None;
  model.workFunction = options.instrument.workFunction.value_or(kAssumedWorkFunction);
  model.workFunctionAssumed = model.energyNeeded && !options.instrument.workFunction;
  if (!model.energyNeeded) return;
  if (!p.excitation) {
    Refuse(refusals, RefusalKind::ExcitationMissing);
    return;
  }
  model.excitation = p.excitation->code;
  switch (p.excitation->code) {
    case ExcitationCode::Magnesium: model.photonEnergy = kMgKalpha; break;
    case ExcitationCode::Aluminium: model.photonEnergy = kAlKalpha; break;
    case ExcitationCode::Other: {
      const ExcitationEnergy* energy = ValueOf<ExcitationEnergy>(*p.excitation);
      model.photonEnergy = energy != nullptr ? ShortestDecimalValue(energy->value) : 0.0;
      if (!(model.photonEnergy > 0.0)) Refuse(refusals, RefusalKind::ExcitationNotPositive);
      break;
    }
  }
}

// What the user set and these methods leave unused: named, so that no one
// believes it applied.
std::vector<UnusedOption> UnusedOptions(const Parameters& p, const CompositionModel& model,
                                        const CompositionOptions& options) {
  std::vector<UnusedOption> unused;
  const auto method = [](Option option, const ParameterKeyword& keyword, const auto& m) {
    return UnusedOption{option, UnusedBecause::Method, std::string(keyword.keyword), m->word};
  };
  if (options.instrument.angleDegrees && !model.reilman) unused.push_back(method(Option::Angle, kAngleKeyword, p.angle));
  if (options.instrument.angleTolerance && !model.reilman) {
    unused.push_back(method(Option::AngleTolerance, kAngleKeyword, p.angle));
  }
  if (options.instrument.fatExponent && p.transmission->code != TransmissionCode::Fat) {
    unused.push_back(method(Option::FatExponent, kTransmissionKeyword, p.transmission));
  }
  if (options.instrument.seahDenchForJabl && model.imfp != CompositionModel::Imfp::SeahDench) {
    unused.push_back(method(Option::SeahDench, kImfpKeyword, p.imfp));
  }
  if (options.instrument.workFunction && !model.energyNeeded) {
    unused.push_back({Option::WorkFunction,
                      model.Wagner() ? UnusedBecause::WagnerNeedsNoEnergy : UnusedBecause::NoEnergyDependence});
  }
  return unused;
}

// The file-level decision: the model, or every reason it cannot be made.
Refusals Decide(const ReadResult& result, const CompositionOptions& options, CompositionModel& model) {
  Refusals refusals = FileRefusals(result);
  if (!refusals.empty()) return refusals;  // what follows reads every method
  const Parameters& p = result.parameters;
  TakeCrossSections(p, model, refusals);
  if (!model.Wagner()) {
    TakeImfp(*p.imfp, options, model, refusals);
    TakeTransmission(*p.transmission, options, model, refusals);
    TakeAngle(*p.angle, options, model, refusals);
  } else if (p.transmission->code == TransmissionCode::Fat) {
    TakeTransmission(*p.transmission, options, model, refusals);
  }
  if (p.contamination->code != ContaminationCode::None) {
    Refuse(refusals, RefusalKind::ContaminationCorrection, p.contamination->word);
  }
  TakeEnergy(p, options, model, refusals);
  return refusals;
}

// A binding energy that the file gives as a number, or nothing.
std::optional<float> GivenBindingEnergy(const Element& element) {
  if (element.NotANumber(ElementField::BindingEnergy)) return std::nullopt;
  return element.bindingEnergy;
}

// E = hν − BE − φ, from the decimals the file and the anode give: the file's
// 1486.6 and the anode's 1486.6 are one number, and BE = hν gives E = 0.
double KineticEnergy(const CompositionModel& plan, const Element& element) {
  return plan.photonEnergy - ShortestDecimalValue(*element.bindingEnergy) - plan.workFunction;
}

// Whether the at.% under the plan, at its own values, depend on E: under
// Wagner's factors not at the FAT exponent −1 they assume, though the
// bands may need E elsewhere.
bool DependsOnEnergy(const CompositionModel& plan) {
  return plan.energyNeeded && (!plan.Wagner() || plan.transmissionExponent != kAssumedFatExponent);
}

// log λ of a row at the monolayer thickness a (nm); a matters only to
// Seah & Dench's monolayer classes.
double LogImfp(const CompositionModel& plan, double logEnergy, double monolayer) {
  switch (plan.imfp) {
    case CompositionModel::Imfp::One: return 0.0;
    case CompositionModel::Imfp::Power: return plan.imfpExponent * logEnergy;
    case CompositionModel::Imfp::SeahDench: {
      const SeahDenchClass& c = SeahDench(plan);
      const double logRoot = 0.5 * (c.monolayers ? std::log(monolayer) + logEnergy : logEnergy);
      return LogSum(std::log(c.a) - 2.0 * logEnergy, std::log(c.b) + logRoot);
    }
  }
  return 0.0;
}

// The logarithms of a row's factors under a plan, for a row the plan can
// take (RowProblems found nothing).
struct LogFactors {
  double sigma = 0.0;    // log σ
  double imfp = 0.0;     // log λ, but for a power of E
  double power = 0.0;    // the exponent of E that λ and T make together
  double energy = 0.0;   // log E, where needed
  double angular = 0.0;  // log L
};

double AngularFactor(const CompositionModel& plan, float asymmetry) {
  const double s = std::sin(plan.gammaDegrees * std::numbers::pi / 180.0);
  return 1.0 + asymmetry / 2.0 * (1.5 * s * s - 1.0);
}

LogFactors RowLogFactors(const CompositionModel& plan, const Element& element, double monolayer) {
  LogFactors f;
  f.sigma = std::log(static_cast<double>(*element.crossSection));
  if (DependsOnEnergy(plan)) {
    // λ ∝ E^x and T ∝ E^y as one power E^(x+y): steep exponents that
    // cancel leave no rounding behind. Wagner's S holds E^−1 already.
    f.energy = std::log(KineticEnergy(plan, element));
    f.power = (plan.transmission != TransmissionCode::None) ? plan.transmissionExponent : 0.0;
    if (plan.Wagner()) f.power -= kAssumedFatExponent;
    if (plan.imfp == CompositionModel::Imfp::Power) {
      f.power += plan.imfpExponent;
    } else {
      f.imfp = LogImfp(plan, f.energy, monolayer);
    }
  }
  if (plan.reilman) f.angular = std::log(AngularFactor(plan, *element.asymmetry));
  return f;
}

// Why a row's factors cannot be had under the plan, in the order the
// factors are taken; empty when they can.
std::vector<Refusal> RowProblems(const CompositionModel& plan, const Element& element, std::size_t row) {
  std::vector<Refusal> problems;
  auto problem = [&](RefusalKind kind, double value = 0.0) {
    problems.push_back({.kind = kind, .row = row, .value = value});
  };
  if (element.OutOfRange(ElementField::CrossSection)) {
    problem(plan.Wagner() ? RefusalKind::SensitivityFactorOutOfSingleRange : RefusalKind::CrossSectionOutOfSingleRange);
  } else if (element.NotANumber(ElementField::CrossSection)) {
    problem(plan.Wagner() ? RefusalKind::SensitivityFactorNotANumber : RefusalKind::CrossSectionNotANumber);
  } else if (!element.crossSection || !(*element.crossSection > 0.0f)) {
    problem(plan.Wagner() ? RefusalKind::SensitivityFactorMissing : RefusalKind::CrossSectionMissing);
  }
  if (plan.energyNeeded) {
    if (element.OutOfRange(ElementField::BindingEnergy)) {
      problem(RefusalKind::BindingEnergyOutOfSingleRange);
    } else if (!DependsOnEnergy(plan) && !GivenBindingEnergy(element)) {
      // Wagner's factors at −1, whose FAT range needs E.
      problems.push_back({.kind = RefusalKind::BindingEnergyMissingForRange,
                          .row = row,
                          .low = kFatRange.low,
                          .high = kFatRange.high,
                          .remedy = Remedy::GiveFatExponent});
    } else if (element.NotANumber(ElementField::BindingEnergy)) {
      problem(RefusalKind::BindingEnergyNotANumber);
    } else if (!element.bindingEnergy) {
      problem(RefusalKind::BindingEnergyMissing);
    } else if (const double energy = KineticEnergy(plan, element); !(energy > 0.0)) {
      problem(RefusalKind::KineticEnergyNotPositive, energy);
    }
  }
  if (plan.reilman) {
    if (element.OutOfRange(ElementField::Asymmetry)) {
      problem(RefusalKind::AsymmetryOutOfSingleRange);
    } else if (element.NotANumber(ElementField::Asymmetry)) {
      problem(RefusalKind::AsymmetryNotANumber);
    } else if (!element.asymmetry) {
      problem(RefusalKind::AsymmetryMissing);
    } else if (!(*element.asymmetry >= -1.0f && *element.asymmetry <= 2.0f)) {
      problem(RefusalKind::AsymmetryOutOfRange, *element.asymmetry);
    } else if (!(AngularFactor(plan, *element.asymmetry) > 0.0)) {
      problem(RefusalKind::AngularFactorZero);
    }
  }
  return problems;
}

// At.% of the included rows at one monolayer thickness. Worked in
// logarithms, log n = log I − log σ − log λ − log T − log L, and scaled by
// the largest before leaving them: a steep E^x overflows no single row.
std::vector<std::optional<double>> Shares(const ReadResult& result, const Experiment& experiment,
                                          const std::vector<RowOutcome>& outcomes, const CompositionModel& plan,
                                          double monolayer) {
  const ElementValues& intensity = experiment.intensity.values;
  std::vector<std::optional<double>> logAmount(outcomes.size());
  double largest = -std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    if (outcomes[i] != RowOutcome::Included) continue;
    const LogFactors f = RowLogFactors(plan, result.elements[i], monolayer);
    double logN = std::log(static_cast<double>(*intensity[i])) - f.sigma;
    if (DependsOnEnergy(plan)) {
      logN -= f.imfp;
      logN -= f.power * f.energy;
    }
    if (plan.reilman) logN -= f.angular;
    logAmount[i] = logN;
    if (logN > largest) largest = logN;
  }
  std::vector<std::optional<double>> share(outcomes.size());
  double total = 0.0;
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    if (!logAmount[i]) continue;
    share[i] = std::exp(*logAmount[i] - largest);  // a zero intensity gives 0
    total += *share[i];
  }
  for (auto& s : share) {
    if (s) *s = 100.0 * *s / total;
  }
  return share;
}

bool Excluded(const CompositionOptions& options, const Element& element) {
  const std::string symbol = Windows1252ToUtf8(element.symbol);
  return std::any_of(options.exclude.begin(), options.exclude.end(),
                     [&](const std::string& excluded) { return EqualIgnoringCase(excluded, symbol); });
}

// The row indices of each element symbol, by ElementSymbols.
std::vector<std::size_t> SymbolOfRows(const ReadResult& result, const std::vector<std::string>& symbols) {
  std::vector<std::size_t> symbolOf;
  for (const Element& element : result.elements) {
    const std::string symbol = Windows1252ToUtf8(element.symbol);
    symbolOf.push_back(static_cast<std::size_t>(
        std::find_if(symbols.begin(), symbols.end(), [&](const std::string& s) { return EqualIgnoringCase(s, symbol); }) -
        symbols.begin()));
  }
  return symbolOf;
}

// What one set of at.% gives beyond the rows: the symbols' sums and the ratios.
struct Derived {
  std::vector<double> bySymbol;  // by ElementSymbols; 0 for a symbol without an at.%
  std::vector<bool> symbolShown;
  std::vector<std::optional<double>> ratios;
  std::vector<std::optional<double>> formula;  // by symbol: its atoms per atom of the base; none for the base
};

Derived Derive(const std::vector<std::optional<double>>& shares, const std::vector<std::size_t>& symbolOf,
               std::size_t symbols, const std::vector<RatioDefinition>& ratios, std::optional<std::size_t> base) {
  Derived d;
  d.bySymbol.assign(symbols, 0.0);
  d.symbolShown.assign(symbols, false);
  for (std::size_t i = 0; i < shares.size(); ++i) {
    if (!shares[i]) continue;
    d.bySymbol[symbolOf[i]] += *shares[i];
    d.symbolShown[symbolOf[i]] = true;
  }
  for (const RatioDefinition& ratio : ratios) {
    bool known = ratio.Given();
    const auto sum = [&](const std::vector<std::vector<std::size_t>>& terms) {
      double total = 0.0;
      for (const std::vector<std::size_t>& term : terms) {
        bool measured = false;
        for (std::size_t i : term) {
          if (!shares[i]) continue;
          total += *shares[i];
          measured = true;
        }
        known = known && measured;
      }
      return total;
    };
    const double top = sum(ratio.numerator);
    const double bottom = sum(ratio.denominator);
    d.ratios.push_back(known && bottom > 0.0 ? std::optional<double>(top / bottom) : std::nullopt);
  }
  d.formula.resize(symbols);
  if (base && d.symbolShown[*base] && d.bySymbol[*base] > 0.0) {
    for (std::size_t k = 0; k < symbols; ++k) {
      if (k != *base && d.symbolShown[k]) d.formula[k] = d.bySymbol[k] / d.bySymbol[*base];
    }
  }
  return d;
}

// One policy for what the file does not state: every such assumption is a
// range, its value shown at the tool's choice and the band spanning the
// range; nothing stated is ever varied. The ranges:
// - the FAT exponent x, −1 for an ideal analyser at constant pass energy
//   (Seah 1980; Ruffieux et al. 2000 report E^−1 for most set-ups), over −1
//   to −0.5 where real ones are commonly put; under Wagner's factors,
//   which hold T ∝ 1/E, the same x gives n ∝ I/(S·E^(x+1));
// - the work function φ, 0, over 0 to 5 eV, up to the analyser work
//   functions of about 4 to 5 eV that instruments compensate (NUANCE
//   Center, Northwestern University, Keck-II XPS: principles);
// - γ ± the tolerance the user gives (Reilman, Msezane & Manson 1976);
// - the monolayer thickness of Seah & Dench's classes (Seah & Dench 1979),
//   0.25 nm, over 0.15 to 0.50 nm, since the file holds no density.
// Where a row loses a factor somewhere inside a range (RangeProblem), the
// experiment is not calculable: no value is shown without its band.
std::vector<Assumption> Assumptions(const CompositionModel& plan) {
  std::vector<Assumption> varied;
  if (plan.fatAssumed) varied.push_back({Assumption::Kind::FatExponent, kFatRange.low, kFatRange.high});
  if (plan.workFunctionAssumed) {
    varied.push_back({Assumption::Kind::WorkFunction, kWorkFunctionRange.low, kWorkFunctionRange.high});
  }
  if (plan.reilman && plan.angleTolerance) {
    const double gamma = plan.gammaDegrees;
    varied.push_back({Assumption::Kind::Angle, std::max(0.0, gamma - *plan.angleTolerance),
                      std::min(180.0, gamma + *plan.angleTolerance)});
  }
  if (plan.SeahDenchMonolayers()) {
    varied.push_back({Assumption::Kind::Monolayer, kThinMonolayer, kThickMonolayer});
  }
  return varied;
}

// Why a row that has its factors at the values shown loses one inside a
// range, from the closed forms: E = hν − BE − φ reaches 0 at φ = hν − BE,
// and L = 1 + β/2·(3/2·sin²γ − 1) at sin²γ = 2/3·(1 − 2/β).
std::optional<Refusal> RangeProblem(const CompositionModel& plan, const std::vector<Assumption>& varied,
                                    const Element& element, std::size_t row) {
  for (const Assumption& a : varied) {
    if (a.kind == Assumption::Kind::WorkFunction && plan.energyNeeded) {
      CompositionModel at = plan;
      at.workFunction = a.high;
      if (!(KineticEnergy(at, element) > 0.0)) {
        return Refusal{.kind = RefusalKind::KineticEnergyZeroInRange,
                       .row = row,
                       .value = plan.photonEnergy - ShortestDecimalValue(*element.bindingEnergy),
                       .low = a.low,
                       .high = a.high,
                       .remedy = Remedy::GiveWorkFunction};
      }
    }
    if (a.kind == Assumption::Kind::Angle) {
      const double beta = *element.asymmetry;
      const double sine2 = beta > 0.0 ? 2.0 / 3.0 * (1.0 - 2.0 / beta) : -1.0;
      if (sine2 < 0.0 || sine2 > 1.0) continue;
      // L ≤ 0 from 0° to γ0 and from 180° − γ0 to 180°.
      const double gamma0 = std::asin(std::sqrt(sine2)) * 180.0 / std::numbers::pi;
      const double lost = a.low <= gamma0 ? gamma0 : a.high >= 180.0 - gamma0 ? 180.0 - gamma0 : -1.0;
      if (lost >= 0.0) {
        return Refusal{.kind = RefusalKind::AngularFactorZeroInRange,
                       .row = row,
                       .value = lost,
                       .low = a.low,
                       .high = a.high,
                       .remedy = Remedy::NarrowAngleTolerance};
      }
    }
  }
  return std::nullopt;
}

// Every at.%, symbol sum, ratio and formula amount in one list, so that a
// band is found for each alike.
std::vector<std::optional<double>> Outputs(const std::vector<std::optional<double>>& shares, const Derived& d) {
  std::vector<std::optional<double>> out = shares;
  for (std::size_t k = 0; k < d.bySymbol.size(); ++k) {
    out.push_back(d.symbolShown[k] ? std::optional<double>(d.bySymbol[k]) : std::nullopt);
  }
  out.insert(out.end(), d.ratios.begin(), d.ratios.end());
  out.insert(out.end(), d.formula.begin(), d.formula.end());
  return out;
}

// The plan at one value of each varied assumption, and the monolayer.
CompositionModel PlanAt(const CompositionModel& plan, const std::vector<Assumption>& varied,
                        const std::vector<double>& point, double& monolayer) {
  CompositionModel at = plan;
  monolayer = kShownMonolayer;
  for (std::size_t k = 0; k < varied.size(); ++k) {
    switch (varied[k].kind) {
      case Assumption::Kind::FatExponent: at.transmissionExponent = point[k]; break;
      case Assumption::Kind::WorkFunction: at.workFunction = point[k]; break;
      case Assumption::Kind::Angle: at.gammaDegrees = point[k]; break;
      case Assumption::Kind::Monolayer: monolayer = point[k]; break;
    }
  }
  return at;
}

// The value an assumption is shown at.
double ShownValue(const CompositionModel& plan, const Assumption& a) {
  switch (a.kind) {
    case Assumption::Kind::FatExponent: return plan.transmissionExponent;
    case Assumption::Kind::WorkFunction: return plan.workFunction;
    case Assumption::Kind::Angle: return plan.gammaDegrees;
    case Assumption::Kind::Monolayer: return kShownMonolayer;
  }
  return a.low;
}

// Each assumption is sampled at this many evenly spaced values, both ends
// included, and at its shown value and the interior extrema the model has
// in closed form: L depends on γ through sin²γ, which turns at 90°.
constexpr int kBandSteps = 7;
// A search along one axis stops when its interval is this part of the range.
constexpr double kSearchWidth = 1e-7;
// Rounds of the search over all axes, at most.
constexpr int kSearchRounds = 10;

struct BandResult {
  std::vector<std::optional<Band>> rows;
  std::vector<std::optional<Band>> symbols;
  std::vector<std::optional<Band>> ratios;
  std::vector<std::optional<Band>> formula;  // by symbol
  bool computable = true;                    // no value computed lay outside what a double holds
};

void Widen(std::optional<Band>& band, double value) {
  if (!band) {
    band = Band{value, value};
  } else {
    band->low = std::min(band->low, value);
    band->high = std::max(band->high, value);
  }
}

// Each output's lowest and highest over the box the assumptions span. A
// band is made only of values computed, so it never claims more than the
// model gives; how close it comes to the true extremes:
// - every combination of the sampled values is computed, so an output
//   monotone along each axis (most are: each factor is a power of E, or
//   moves with sin²γ) has its extremes at corners of the box, found exactly;
// - where an output's lowest or highest sample is not at a corner, it turns
//   inside the box (the FAT exponent, in which each at.% is log-concave, can
//   make a row between two others in energy peak between samples; three
//   rows of different β can turn between samples of γ): from that sample,
//   a golden-section search along each axis over the intervals beside it,
//   repeated over the axes until it no longer moves, finds the turn to
//   within kSearchWidth of the range, which is well under 1e-6 at.%.
// An output with two turns between neighbouring samples is not promised
// more than its samples. Every value computed, on the grid or in a search,
// widens every band; the shown values are among the samples.
BandResult Bands(const ReadResult& result, const Experiment& experiment, const std::vector<RowOutcome>& outcomes,
                 const CompositionModel& plan, const std::vector<Assumption>& varied,
                 const std::vector<std::size_t>& symbolOf, std::size_t symbols,
                 const std::vector<RatioDefinition>& ratios, std::optional<std::size_t> base) {
  BandResult out;
  const std::size_t rows = outcomes.size();
  const std::size_t outputs = rows + symbols + ratios.size() + symbols;
  std::vector<std::optional<Band>> bands(outputs);
  const auto split = [&] {
    const auto part = [&](std::size_t from, std::size_t count) {
      return std::vector<std::optional<Band>>(bands.begin() + static_cast<std::ptrdiff_t>(from),
                                              bands.begin() + static_cast<std::ptrdiff_t>(from + count));
    };
    out.rows = part(0, rows);
    out.symbols = part(rows, symbols);
    out.ratios = part(rows + symbols, ratios.size());
    out.formula = part(rows + symbols + ratios.size(), symbols);
    return out;
  };
  if (varied.empty()) return split();

  // The outputs at one point, each widening its band; empty where a value
  // lies outside what can be computed.
  const auto evaluate = [&](const std::vector<double>& point) {
    double monolayer = kShownMonolayer;
    const CompositionModel at = PlanAt(plan, varied, point, monolayer);
    const std::vector<std::optional<double>> shares = Shares(result, experiment, outcomes, at, monolayer);
    if (std::any_of(shares.begin(), shares.end(), [](const auto& s) { return s && !std::isfinite(*s); })) {
      out.computable = false;
      return std::vector<std::optional<double>>();
    }
    std::vector<std::optional<double>> values = Outputs(shares, Derive(shares, symbolOf, symbols, ratios, base));
    for (std::size_t j = 0; j < outputs; ++j) {
      if (values[j]) Widen(bands[j], *values[j]);
    }
    return values;
  };

  std::vector<std::vector<double>> grid(varied.size());
  for (std::size_t k = 0; k < varied.size(); ++k) {
    const Assumption& a = varied[k];
    for (int step = 0; step < kBandSteps; ++step) grid[k].push_back(a.low + (a.high - a.low) * step / (kBandSteps - 1));
    grid[k].back() = a.high;
    grid[k].push_back(ShownValue(plan, a));
    if (a.kind == Assumption::Kind::Angle && a.low < 90.0 && 90.0 < a.high) grid[k].push_back(90.0);
    std::sort(grid[k].begin(), grid[k].end());
    grid[k].erase(std::unique(grid[k].begin(), grid[k].end()), grid[k].end());
  }

  // Where each output is lowest and highest on the grid.
  struct Extreme {
    double value = 0.0;
    std::vector<std::size_t> at;
    bool found = false;
  };
  std::vector<Extreme> lowest(outputs);
  std::vector<Extreme> highest(outputs);
  std::vector<std::size_t> index(varied.size(), 0);
  std::vector<double> point(varied.size());
  for (;;) {
    for (std::size_t k = 0; k < varied.size(); ++k) point[k] = grid[k][index[k]];
    const std::vector<std::optional<double>> values = evaluate(point);
    if (!out.computable) return split();
    for (std::size_t j = 0; j < outputs; ++j) {
      if (!values[j]) continue;
      if (!lowest[j].found || *values[j] < lowest[j].value) lowest[j] = {*values[j], index, true};
      if (!highest[j].found || *values[j] > highest[j].value) highest[j] = {*values[j], index, true};
    }
    std::size_t k = 0;
    while (k < varied.size() && ++index[k] == grid[k].size()) index[k++] = 0;
    if (k == varied.size()) break;
  }

  // From a sample inside the box, along each axis in turn (sign −1: the
  // lowest).
  const auto search = [&](std::size_t j, const Extreme& start, double sign) {
    std::vector<double> at(varied.size());
    for (std::size_t k = 0; k < varied.size(); ++k) at[k] = grid[k][start.at[k]];
    double best = sign * start.value;
    const auto value = [&](std::size_t k, double x) {
      std::vector<double> moved = at;
      moved[k] = x;
      const std::vector<std::optional<double>> values = evaluate(moved);
      return out.computable && values[j] ? sign * *values[j] : -std::numeric_limits<double>::infinity();
    };
    for (int round = 0; round < kSearchRounds && out.computable; ++round) {
      bool moved = false;
      for (std::size_t k = 0; k < varied.size() && out.computable; ++k) {
        const std::size_t i = start.at[k];
        double a = grid[k][i > 0 ? i - 1 : 0];
        double b = grid[k][std::min(i + 1, grid[k].size() - 1)];
        const double width = kSearchWidth * (varied[k].high - varied[k].low);
        constexpr double kGolden = 0.6180339887498949;
        double c = b - kGolden * (b - a);
        double d = a + kGolden * (b - a);
        double fc = value(k, c);
        double fd = value(k, d);
        while (b - a > width && out.computable) {
          if (fc >= fd) {
            b = d;
            d = c;
            fd = fc;
            c = b - kGolden * (b - a);
            fc = value(k, c);
          } else {
            a = c;
            c = d;
            fc = fd;
            d = a + kGolden * (b - a);
            fd = value(k, d);
          }
        }
        const double x = fc >= fd ? c : d;
        const double fx = std::max(fc, fd);
        if (fx > best + 1e-12 * std::max(1.0, std::abs(best))) {
          best = fx;
          at[k] = x;
          moved = true;
        }
      }
      if (!moved) break;
    }
  };
  const auto corner = [&](const Extreme& e) {
    for (std::size_t k = 0; k < varied.size(); ++k) {
      if (e.at[k] != 0 && e.at[k] + 1 != grid[k].size()) return false;
    }
    return true;
  };
  for (std::size_t j = 0; j < outputs && out.computable; ++j) {
    if (lowest[j].found && !corner(lowest[j])) search(j, lowest[j], -1.0);
    if (highest[j].found && !corner(highest[j])) search(j, highest[j], 1.0);
  }
  return split();
}

ExperimentComposition ComputeExperiment(const ReadResult& result, const Experiment& experiment, const CompositionModel& plan,
                                        const CompositionOptions& options, const std::vector<RatioDefinition>& ratios,
                                        const std::vector<Assumption>& varied) {
  ExperimentComposition out;
  auto refuse = [&](RefusalKind kind, std::optional<std::size_t> row = std::nullopt, double value = 0.0,
                    std::optional<std::size_t> otherRow = std::nullopt) {
    out.notCalculable.push_back({.kind = kind, .row = row, .otherRow = otherRow, .value = value});
  };
  const std::size_t rows = result.elements.size();
  const ElementValues& intensity = experiment.intensity.values;

  // A column past the element table counts only where it would add atoms.
  for (std::size_t j = rows; j < intensity.size(); ++j) {
    if (intensity[j] && *intensity[j] > 0.0f && !experiment.intensity.NotANumber(j)) {
      refuse(RefusalKind::IntensityWithoutRow, j);
    }
  }
  bool anyIntensity = false;
  bool anyNonZero = false;
  std::vector<RowOutcome> outcomes(rows, RowOutcome::NoIntensity);
  for (std::size_t i = 0; i < rows; ++i) {
    if (!intensity[i]) continue;
    if (Excluded(options, result.elements[i])) {
      outcomes[i] = RowOutcome::Excluded;
      continue;
    }
    anyIntensity = true;
    // A number too large to hold is the file's value all the same: left
    // out, the largest signal would vanish from the sum unnoticed.
    if (experiment.intensity.OutOfRange(i)) {
      refuse(RefusalKind::IntensityOutOfSingleRange, i);
      anyNonZero = true;
      continue;
    }
    if (experiment.intensity.NotANumber(i)) {
      outcomes[i] = RowOutcome::NotANumber;
      continue;
    }
    if (*intensity[i] < 0.0f) {
      outcomes[i] = RowOutcome::NegativeIntensity;
      continue;
    }
    outcomes[i] = RowOutcome::Included;
    anyNonZero = anyNonZero || *intensity[i] > 0.0f;
    const std::vector<Refusal> problems = RowProblems(plan, result.elements[i], i);
    out.notCalculable.insert(out.notCalculable.end(), problems.begin(), problems.end());
    if (problems.empty()) {
      if (std::optional<Refusal> lost = RangeProblem(plan, varied, result.elements[i], i)) {
        out.notCalculable.push_back(*lost);
      }
    }
  }
  // One element's atoms may stand in several rows only as components of
  // one line (chemical states, or peaks at their own binding energies):
  // two lines, or one component twice, would count them twice. Every pair.
  for (std::size_t i = 0; i < rows; ++i) {
    if (outcomes[i] != RowOutcome::Included || !(*intensity[i] > 0.0f)) continue;
    const Element& a = result.elements[i];
    for (std::size_t k = 0; k < i; ++k) {
      if (outcomes[k] != RowOutcome::Included || !(*intensity[k] > 0.0f)) continue;
      const Element& b = result.elements[k];
      if (!EqualIgnoringCase(a.symbol, b.symbol)) continue;
      if (!EqualIgnoringCase(a.line, b.line)) {
        refuse(RefusalKind::TwoLines, i, 0.0, k);
      } else if (EqualIgnoringCase(a.state, b.state) && GivenBindingEnergy(a) == GivenBindingEnergy(b)) {
        refuse(RefusalKind::ComponentTwice, i, 0.0, k);
      }
    }
  }
  if (!anyIntensity) {
    refuse(RefusalKind::NoIntensity);
  } else if (!anyNonZero) {
    refuse(std::find(outcomes.begin(), outcomes.end(), RowOutcome::Included) == outcomes.end()
               ? RefusalKind::NoIntensityOfZeroOrMore
               : RefusalKind::AllIntensitiesZero);
  }
  if (!out.notCalculable.empty()) return out;

  std::vector<std::optional<double>> shares = Shares(result, experiment, outcomes, plan, kShownMonolayer);
  for (const auto& share : shares) {
    if (share && !std::isfinite(*share)) {
      refuse(RefusalKind::OutsideComputable);
      break;
    }
  }
  if (!out.notCalculable.empty()) return out;

  const std::vector<std::string> symbols = ElementSymbols(result);
  const std::vector<std::size_t> symbolOf = SymbolOfRows(result, symbols);
  std::optional<std::size_t> base;
  for (std::size_t k = 0; k < symbols.size() && options.formulaBase && !base; ++k) {
    if (EqualIgnoringCase(symbols[k], *options.formulaBase)) base = k;
  }
  const Derived shown = Derive(shares, symbolOf, symbols.size(), ratios, base);
  BandResult bands = Bands(result, experiment, outcomes, plan, varied, symbolOf, symbols.size(), ratios, base);
  if (!bands.computable) {
    refuse(RefusalKind::OutsideComputable);
    return out;
  }

  out.outcomes = std::move(outcomes);
  out.atomicPercent = std::move(shares);
  out.band = std::move(bands.rows);
  // Symbols in order of their first row with an at.%.
  for (std::size_t i = 0; i < rows; ++i) {
    if (!out.atomicPercent[i]) continue;
    const std::size_t k = symbolOf[i];
    const bool listed = std::any_of(out.elements.begin(), out.elements.end(),
                                    [&](const ElementShare& e) { return e.symbol == symbols[k]; });
    if (!listed) out.elements.push_back({symbols[k], shown.bySymbol[k], bands.symbols[k]});
  }
  for (std::size_t r = 0; r < ratios.size(); ++r) {
    if (shown.ratios[r]) out.ratios.push_back(RatioValue{*shown.ratios[r], bands.ratios[r]});
    else out.ratios.push_back(std::nullopt);
  }
  if (base && shown.symbolShown[*base] && shown.bySymbol[*base] > 0.0) {
    // The base first, as a formula is written; the rest in table order,
    // but an element without atoms.
    out.formula.push_back({symbols[*base], 1.0});
    for (const ElementShare& e : out.elements) {
      const std::size_t k = static_cast<std::size_t>(std::find(symbols.begin(), symbols.end(), e.symbol) - symbols.begin());
      if (k != *base && shown.formula[k] && *shown.formula[k] != 0.0) {
        out.formula.push_back({e.symbol, *shown.formula[k], bands.formula[k]});
      }
    }
  }
  return out;
}

bool IsRow(const Element& element, std::string_view symbol, std::string_view line) {
  return EqualIgnoringCase(element.symbol, symbol) && EqualIgnoringCase(element.line, line);
}

// Each row's factors at the shown values, relative to the reference row.
void ComputeRowFactors(const ReadResult& result, const CompositionModel& plan, const CompositionOptions& options, Composition& out) {
  const std::size_t rows = result.elements.size();
  std::vector<std::optional<LogFactors>> logs(rows);
  out.rowFactors.assign(rows, RowFactors{});
  for (std::size_t i = 0; i < rows; ++i) {
    const Element& element = result.elements[i];
    RowFactors& f = out.rowFactors[i];
    if (!element.NotANumber(ElementField::CrossSection) && element.crossSection) {
      f.crossSection = ShortestDecimalValue(*element.crossSection);
    }
    const std::vector<Refusal> problems = RowProblems(plan, element, i);
    if (!problems.empty()) {
      f.missing = problems.front();
      continue;
    }
    logs[i] = RowLogFactors(plan, element, kShownMonolayer);
    if (plan.energyNeeded) f.kineticEnergy = KineticEnergy(plan, element);
    if (!plan.Wagner() && plan.reilman) f.angular = std::exp(logs[i]->angular);
    if (!plan.Wagner() && !plan.reilman) f.angular = 1.0;
  }

  ReferenceRow& reference = out.reference;
  const auto first = [&](auto&& fits) -> std::optional<std::size_t> {
    for (std::size_t i = 0; i < rows; ++i) {
      if (logs[i] && fits(result.elements[i])) return i;
    }
    return std::nullopt;
  };
  if (options.referenceRow) {
    reference.choice = ReferenceRow::Choice::User;
    if (*options.referenceRow < rows && logs[*options.referenceRow]) reference.row = options.referenceRow;
  } else if ((reference.row = first([](const Element& e) { return IsRow(e, "F", "1s"); }))) {
    reference.choice = ReferenceRow::Choice::FirstF1s;
  } else if ((reference.row = first([](const Element& e) { return IsRow(e, "C", "1s"); }))) {
    reference.choice = ReferenceRow::Choice::FirstC1s;
  } else {
    reference.row = first([](const Element&) { return true; });
    reference.choice = ReferenceRow::Choice::FirstRow;
  }
  if (!reference.row) return;

  // log λ and log T of a row; under one power of E they are told apart
  // again for the table.
  const auto logImfp = [&](const LogFactors& f) {
    return f.imfp + (plan.imfp == CompositionModel::Imfp::Power ? plan.imfpExponent * f.energy : 0.0);
  };
  const auto logTransmission = [&](const LogFactors& f) {
    return (plan.transmission != TransmissionCode::None) ? plan.transmissionExponent * f.energy : 0.0;
  };
  const auto logSensitivity = [&](const LogFactors& f) {
    return f.sigma + (DependsOnEnergy(plan) ? f.imfp + f.power * f.energy : 0.0) + (plan.reilman ? f.angular : 0.0);
  };
  const LogFactors& ref = *logs[*reference.row];
  // A steep exponent can take a ratio of factors past what a double holds
  // (the at.% stay computable in logarithms): such a row shows no factor.
  const auto relative = [](double logRatio) -> std::optional<double> {
    const double value = std::exp(logRatio);
    return std::isfinite(value) && value > 0.0 ? std::optional<double>(value) : std::nullopt;
  };
  for (std::size_t i = 0; i < rows; ++i) {
    if (!logs[i]) continue;
    RowFactors& f = out.rowFactors[i];
    f.sensitivity = relative(logSensitivity(*logs[i]) - logSensitivity(ref));
    if (!plan.Wagner()) {
      f.imfp = relative(logImfp(*logs[i]) - logImfp(ref));
      f.transmission = relative(logTransmission(*logs[i]) - logTransmission(ref));
    }
    if (!f.sensitivity || (!plan.Wagner() && (!f.imfp || !f.transmission))) {
      f = RowFactors{.crossSection = f.crossSection, .missing = Refusal{.kind = RefusalKind::OutsideComputable,
                                                                         .row = i}};
    }
  }
}

// The ratios as asked, their terms resolved to element rows.
std::vector<RatioDefinition> ResolveRatios(const ReadResult& result, const std::vector<std::string>& texts) {
  std::vector<RatioDefinition> ratios;
  for (const std::string& text : texts) {
    RatioDefinition ratio{.text = text};
    const std::optional<RatioTerms> terms = ParseRatio(text);
    if (!terms) {
      ratio.problem = RatioProblem::NotARatio;
      ratios.push_back(std::move(ratio));
      continue;
    }
    const auto resolve = [&](const std::vector<std::string>& side, std::vector<std::vector<std::size_t>>& resolved) {
      for (const std::string& term : side) {
        std::vector<std::size_t>& rows = resolved.emplace_back();
        std::size_t number = 0;
        const auto [end, error] = std::from_chars(term.data(), term.data() + term.size(), number);
        if (error == std::errc() && end == term.data() + term.size()) {
          if (number < 1 || number > result.elements.size()) {
            ratio.problem = RatioProblem::NoRowNumbered;
            ratio.term = term;
            return;
          }
          rows.push_back(number - 1);
          continue;
        }
        for (std::size_t i = 0; i < result.elements.size(); ++i) {
          if (EqualIgnoringCase(Windows1252ToUtf8(result.elements[i].symbol), term)) rows.push_back(i);
        }
        if (rows.empty()) {
          ratio.problem = RatioProblem::NoRowIsSymbol;
          ratio.term = term;
          return;
        }
      }
    };
    resolve(terms->numerator, ratio.numerator);
    if (ratio.Given()) resolve(terms->denominator, ratio.denominator);
    ratios.push_back(std::move(ratio));
  }
  return ratios;
}

}  // namespace

std::vector<std::string> ElementSymbols(const ReadResult& result) {
  std::vector<std::string> symbols;
  for (const Element& element : result.elements) {
    std::string symbol = Windows1252ToUtf8(element.symbol);
    const bool known = std::any_of(symbols.begin(), symbols.end(),
                                   [&](const std::string& s) { return EqualIgnoringCase(s, symbol); });
    if (!known) symbols.push_back(std::move(symbol));
  }
  return symbols;
}

std::optional<RatioTerms> ParseRatio(std::string_view text) {
  const auto split = [](std::string_view side) -> std::optional<std::vector<std::string>> {
    std::vector<std::string> terms;
    for (;;) {
      const std::size_t plus = side.find('+');
      const std::string_view term = TrimBlanks(side.substr(0, plus));
      if (term.empty()) return std::nullopt;
      terms.emplace_back(term);
      if (plus == std::string_view::npos) return terms;
      side.remove_prefix(plus + 1);
    }
  };
  const std::size_t slash = text.find('/');
  if (slash == std::string_view::npos || text.find('/', slash + 1) != std::string_view::npos) return std::nullopt;
  std::optional<std::vector<std::string>> numerator = split(text.substr(0, slash));
  std::optional<std::vector<std::string>> denominator = split(text.substr(slash + 1));
  if (!numerator || !denominator) return std::nullopt;
  return RatioTerms{std::move(*numerator), std::move(*denominator)};
}

Composition ComputeComposition(const ReadResult& result, const CompositionOptions& options) {
  Composition out;
  out.options = options;
  CompositionModel model;
  out.notCalculable = Decide(result, options, model);
  if (!out.Calculable()) return out;
  out.model = model;
  out.unused = UnusedOptions(result.parameters, model, options);
  for (const std::string& symbol : options.exclude) {
    const bool found = std::any_of(result.elements.begin(), result.elements.end(), [&](const Element& element) {
      return EqualIgnoringCase(Windows1252ToUtf8(element.symbol), symbol);
    });
    if (found) {
      out.excluded.push_back(symbol);
    } else {
      out.unused.push_back({Option::Exclude, UnusedBecause::NoSuchElement, {}, symbol});
    }
  }
  ComputeRowFactors(result, model, options, out);
  out.varied = Assumptions(model);
  out.ratios = ResolveRatios(result, options.ratios);
  out.experiments.reserve(result.experiments.size());
  for (const Experiment& experiment : result.experiments) {
    out.experiments.push_back(ComputeExperiment(result, experiment, model, options, out.ratios, out.varied));
  }
  return out;
}

}  // namespace orvellan
