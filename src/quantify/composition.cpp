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
const SeahDenchClass& SeahDench(const CompositionModel& model) {
  return kSeahDenchClasses[static_cast<std::size_t>(CodeNumber(model.seahDenchClass))];
}
// The monolayer thickness needs a density the file does not hold: the
// result stands only when it does not move between kThinMonolayer and
// kThickMonolayer by more than this.
constexpr double kMonolayerTolerance = 0.05;  // at.%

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
      // the instruments they came from: n ∝ I/S and nothing else.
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

// E = hν − BE − φ, wherever λ or T depends on it.
void TakeEnergy(const Parameters& p, const CompositionOptions& options, CompositionModel& model, Refusals& refusals) {
  model.energyNeeded =
      !model.Wagner() && (model.imfp != CompositionModel::Imfp::One || model.transmission != TransmissionCode::None);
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
  if (options.instrument.fatExponent && (model.Wagner() || p.transmission->code != TransmissionCode::Fat)) {
    unused.push_back(model.Wagner() ? UnusedOption{Option::FatExponent, UnusedBecause::WagnerAssumesTransmission}
                                    : method(Option::FatExponent, kTransmissionKeyword, p.transmission));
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
  }
  if (p.contamination->code != ContaminationCode::None) {
    Refuse(refusals, RefusalKind::ContaminationCorrection, p.contamination->word);
  }
  TakeEnergy(p, options, model, refusals);
  return refusals;
}

// E = hν − BE − φ, from the decimals the file and the anode give: the file's
// 1486.6 and the anode's 1486.6 are one number, and BE = hν gives E = 0.
double KineticEnergy(const CompositionModel& plan, const Element& element) {
  return plan.photonEnergy - ShortestDecimalValue(*element.bindingEnergy) - plan.workFunction;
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
  if (plan.energyNeeded) {
    // λ ∝ E^x and T ∝ E^y as one power E^(x+y): steep exponents that
    // cancel leave no rounding behind.
    f.energy = std::log(KineticEnergy(plan, element));
    f.power = (plan.transmission != TransmissionCode::None) ? plan.transmissionExponent : 0.0;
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
    if (plan.energyNeeded) {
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

// A binding energy that the file gives as a number, or nothing.
std::optional<float> GivenBindingEnergy(const Element& element) {
  if (element.NotANumber(ElementField::BindingEnergy)) return std::nullopt;
  return element.bindingEnergy;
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
};

Derived Derive(const std::vector<std::optional<double>>& shares, const std::vector<std::size_t>& symbolOf,
               std::size_t symbols, const std::vector<RatioDefinition>& ratios) {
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
  return d;
}

// The assumptions the tool makes under this plan and the file does not
// state: never a value the file or the user gives.
std::vector<Assumption> Assumptions(const CompositionModel& plan) {
  std::vector<Assumption> varied;
  if (plan.fatAssumed) varied.push_back({Assumption::Kind::FatExponent, -1.0, -0.5});
  if (plan.workFunctionAssumed) varied.push_back({Assumption::Kind::WorkFunction, 0.0, 5.0});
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

// Each assumption at this many evenly spaced values: the at.% move smoothly
// and, over these ranges, steadily, so the ends bound them.
constexpr int kBandSteps = 7;

struct BandResult {
  std::vector<std::optional<Band>> rows;
  std::vector<std::optional<Band>> symbols;
  std::vector<std::optional<Band>> ratios;
  std::optional<Refusal> missing;
};

void Widen(std::optional<Band>& band, double value) {
  if (!band) {
    band = Band{value, value};
  } else {
    band->low = std::min(band->low, value);
    band->high = std::max(band->high, value);
  }
}

// The at.% and what derives from them at every combination of the
// assumptions' values; their lowest and highest. The shown values are
// included, so a band always holds its value.
BandResult Bands(const ReadResult& result, const Experiment& experiment, const std::vector<RowOutcome>& outcomes,
                 const CompositionModel& plan, const std::vector<Assumption>& varied, const std::vector<std::size_t>& symbolOf,
                 const Derived& shown, const std::vector<std::optional<double>>& shownShares,
                 const std::vector<RatioDefinition>& ratios) {
  BandResult out;
  out.rows.resize(outcomes.size());
  out.symbols.resize(shown.bySymbol.size());
  out.ratios.resize(ratios.size());
  if (varied.empty()) return out;
  auto take = [&](const std::vector<std::optional<double>>& shares, const Derived& d) {
    for (std::size_t i = 0; i < shares.size(); ++i) {
      if (shares[i]) Widen(out.rows[i], *shares[i]);
    }
    for (std::size_t k = 0; k < d.bySymbol.size(); ++k) {
      if (d.symbolShown[k]) Widen(out.symbols[k], d.bySymbol[k]);
    }
    for (std::size_t r = 0; r < d.ratios.size(); ++r) {
      if (d.ratios[r]) Widen(out.ratios[r], *d.ratios[r]);
    }
  };
  take(shownShares, shown);

  std::vector<int> step(varied.size(), 0);
  for (;;) {
    CompositionModel at = plan;
    double monolayer = kShownMonolayer;
    for (std::size_t k = 0; k < varied.size(); ++k) {
      const Assumption& a = varied[k];
      const double value = a.low + (a.high - a.low) * step[k] / (kBandSteps - 1);
      switch (a.kind) {
        case Assumption::Kind::FatExponent: at.transmissionExponent = value; break;
        case Assumption::Kind::WorkFunction: at.workFunction = value; break;
        case Assumption::Kind::Angle: at.gammaDegrees = value; break;
        case Assumption::Kind::Monolayer: monolayer = value; break;
      }
    }
    // A corner of the assumptions may leave a row without its factors
    // (E ≤ 0 at a larger φ, L = 0 at another γ): then there is no band.
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
      if (outcomes[i] != RowOutcome::Included) continue;
      const std::vector<Refusal> problems = RowProblems(at, result.elements[i], i);
      if (!problems.empty()) {
        out = BandResult{};
        out.rows.resize(outcomes.size());
        out.symbols.resize(shown.bySymbol.size());
        out.ratios.resize(ratios.size());
        out.missing = problems.front();
        return out;
      }
    }
    const std::vector<std::optional<double>> shares = Shares(result, experiment, outcomes, at, monolayer);
    for (const auto& share : shares) {
      if (share && !std::isfinite(*share)) {
        out = BandResult{};
        out.rows.resize(outcomes.size());
        out.symbols.resize(shown.bySymbol.size());
        out.ratios.resize(ratios.size());
        out.missing = Refusal{.kind = RefusalKind::OutsideComputable};
        return out;
      }
    }
    take(shares, Derive(shares, symbolOf, shown.bySymbol.size(), ratios));
    std::size_t k = 0;
    while (k < varied.size() && ++step[k] == kBandSteps) step[k++] = 0;
    if (k == varied.size()) break;
  }
  return out;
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
    for (const Refusal& problem : RowProblems(plan, result.elements[i], i)) out.notCalculable.push_back(problem);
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
  if (plan.SeahDenchMonolayers()) {
    const auto thin = Shares(result, experiment, outcomes, plan, kThinMonolayer);
    const auto thick = Shares(result, experiment, outcomes, plan, kThickMonolayer);
    double moved = 0.0;
    for (std::size_t i = 0; i < rows; ++i) {
      if (thin[i]) moved = std::max(moved, std::abs(*thin[i] - *thick[i]));
    }
    if (moved > kMonolayerTolerance) {
      refuse(RefusalKind::MonolayerDependence, std::nullopt, moved);
    }
  }
  for (const auto& share : shares) {
    if (share && !std::isfinite(*share)) {
      refuse(RefusalKind::OutsideComputable);
      break;
    }
  }
  if (!out.notCalculable.empty()) return out;

  const std::vector<std::string> symbols = ElementSymbols(result);
  const std::vector<std::size_t> symbolOf = SymbolOfRows(result, symbols);
  const Derived shown = Derive(shares, symbolOf, symbols.size(), ratios);
  BandResult bands = Bands(result, experiment, outcomes, plan, varied, symbolOf, shown, shares, ratios);
  out.bandMissing = bands.missing;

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
  if (options.formulaBase) {
    const auto base = std::find_if(out.elements.begin(), out.elements.end(),
                                   [&](const ElementShare& e) { return EqualIgnoringCase(e.symbol, *options.formulaBase); });
    if (base != out.elements.end() && base->atomicPercent > 0.0) {
      // The base first, as a formula is written; the rest in table order.
      out.formula.push_back({base->symbol, 1.0});
      for (const ElementShare& e : out.elements) {
        if (&e != &*base) out.formula.push_back({e.symbol, e.atomicPercent / base->atomicPercent});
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
    return f.sigma + (plan.energyNeeded ? f.imfp + f.power * f.energy : 0.0) + (plan.reilman ? f.angular : 0.0);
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
