#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/methods.h"
#include "model/read_result.h"
#include "quantify/refusal.h"

// The atomic composition of every stored experiment of a read, for a
// homogeneous sample (Seah, Surf. Interface Anal. 2 (1980) 222; Briggs &
// Seah, Practical Surface Analysis, 2nd ed., 1990, ch. 5):
//
//   n_i ∝ I_i / (σ_i · λ(E_i) · T(E_i) · L_i(γ)),   at.%_i = 100 · n_i / Σ_j n_j
//
// with E_i = hν − BE_i − φ. Right or absent: what the file and the options
// leave open is either an assumption with a published range, shown with
// the band it spans (Assumptions in composition.cpp), or makes the file or
// the experiment NOT CALCULABLE, with every reason as a value (refusal.h). Texts are UTF-8; the file's own
// texts in them are converted from Windows-1252.
namespace orvellan {

// What a spectrometer makes of the composition beyond what the file holds:
// the user's, kept as an instrument preset; nothing here is guessed.
struct InstrumentSettings {
  // Source–analyser angle γ in degrees, an instrument constant the file does
  // not hold; the angular correction REIL needs it.
  std::optional<double> angleDegrees;
  // How far γ may be off, in degrees: the band runs over γ ± this. None: γ
  // is taken as exact.
  std::optional<double> angleTolerance;
  // T ∝ E^x under FAT. None: −1 is assumed, for an ideal analyser at
  // constant pass energy (Seah 1980; Ruffieux et al., Rev. Sci. Instrum. 71
  // (2000) 3634 report E^−1 for most set-ups), and since real ones are
  // commonly put between −0.5 and −1 the band runs over that range. Under
  // Wagner's factors, which hold T ∝ 1/E, the instrument's own x still
  // counts: n ∝ I/(S·E^(x+1)).
  std::optional<double> fatExponent;
  // Read IMFP JABL's class word as a class of Seah & Dench (Surf. Interface
  // Anal. 1 (1979) 2), a stated assumption.
  bool seahDenchForJabl = false;
  // Spectrometer work function φ in eV. None: 0 is assumed, and the band
  // runs over 0 to 5 eV, up to the analyser work functions of about 4 to
  // 5 eV that instruments compensate (NUANCE Center, Northwestern
  // University, Keck-II XPS: principles).
  std::optional<double> workFunction;
  friend bool operator==(const InstrumentSettings&, const InstrumentSettings&) = default;
};

// What the user chose; nothing here is ever guessed from the file.
struct CompositionOptions {
  InstrumentSettings instrument;
  // The element row (from 0) the sensitivity factors are relative to. None:
  // the first F 1s row, else the first C 1s row, else the first row, each
  // only where its factor can be computed.
  std::optional<std::size_t> referenceRow;
  // Element symbols left out of the sum, so that the rest add up to 100
  // (adventitious carbon, say); matched without regard to case.
  std::vector<std::string> exclude;
  // Ratios to give per experiment, e.g. "O/Si" or "3/1" (see ParseRatio).
  std::vector<std::string> ratios;
  // The element a formula is normalised to, e.g. "Si" for SiO1.96.
  std::optional<std::string> formulaBase;
  friend bool operator==(const CompositionOptions&, const CompositionOptions&) = default;
};

// The values taken where the user fixed none.
inline constexpr double kAssumedFatExponent = -1.0;
inline constexpr double kAssumedWorkFunction = 0.0;

enum class RowOutcome { Included, NoIntensity, NegativeIntensity, NotANumber, Excluded };

// The lowest and highest value over the assumptions the tool makes and the
// file does not state.
struct Band {
  double low;
  double high;
  friend bool operator==(const Band&, const Band&) = default;
};

struct ElementShare {
  std::string symbol;    // spelled as its first row in the element table
  double atomicPercent;  // summed over the symbol's rows, whatever their case
  std::optional<Band> band{};
};

// The options of a composition, as the user sets them.
enum class Option { Angle, AngleTolerance, FatExponent, SeahDench, WorkFunction, ReferenceRow, Exclude, Ratio, Formula };

// Why an option the user set does nothing for this file.
enum class UnusedBecause {
  Method,                     // the file's method leaves it unused: `keyword` and `word`, e.g. ANGL and NONE
  WagnerNeedsNoEnergy,        // Wagner's factors need no kinetic energy
  NoEnergyDependence,         // neither λ nor T depends on the kinetic energy
  NoSuchElement,              // no element row has the symbol `word`
};
struct UnusedOption {
  Option option;
  UnusedBecause because;
  std::string keyword{};  // the method keyword (Method)
  std::string word{};     // the file's method word (Method), or the symbol as asked (NoSuchElement)
  friend bool operator==(const UnusedOption&, const UnusedOption&) = default;
};

// The model the file's methods and the options make, every factor a value:
// n ∝ I / (σ · λ(E) · T(E) · L(γ)), or n ∝ I / S under Wagner's factors
// (n ∝ I / (S · E^(x+1)) with TRAN FAT, x the instrument's FAT exponent).
struct CompositionModel {
  CrossSectionCode crossSections = CrossSectionCode::Scofield;  // Scofield, Nefedov, Evans or Wagner
  // E = hν − BE − φ, where λ or T depends on it at the values shown or
  // anywhere in the bands (under Wagner's factors: a FAT exponent other
  // than −1).
  bool energyNeeded = false;
  ExcitationCode excitation = ExcitationCode::Aluminium;  // where hν comes from
  double photonEnergy = 0.0;                               // eV
  double workFunction = 0.0;                               // φ in eV
  bool workFunctionAssumed = false;                        // φ is the tool's 0, varied in the bands
  // λ, relative: only ratios between rows matter.
  enum class Imfp { One, Power, SeahDench };
  Imfp imfp = Imfp::One;
  double imfpExponent = 0.0;                                    // Power: λ ∝ E^x
  MaterialClassCode seahDenchClass = MaterialClassCode::Elements;  // SeahDench
  std::string imfpWord{};                                       // the file's IMFP method word (bytes)
  // T, relative: T ∝ E^x unless None; FAT, FRR and EXP as the file names them.
  // Under Wagner's factors only FAT, and only for the part past their 1/E.
  TransmissionCode transmission = TransmissionCode::None;
  double transmissionExponent = 0.0;
  bool fatAssumed = false;  // FAT's exponent is the tool's −1, varied in the bands
  // L by the dipole formula of Reilman, Msezane & Manson at γ.
  bool reilman = false;
  double gammaDegrees = 0.0;
  std::optional<double> angleTolerance{};  // degrees, when γ is varied in the bands
  bool Wagner() const { return crossSections == CrossSectionCode::Wagner; }
  // Seah & Dench's classes for elements and inorganic compounds hold the
  // monolayer thickness, which the file does not state.
  bool SeahDenchMonolayers() const {
    return imfp == Imfp::SeahDench && seahDenchClass != MaterialClassCode::Polymers;
  }
};

// The monolayer thickness a Seah & Dench class is shown at (nm), and the
// range the bands run over: the file holds no density to give it.
inline constexpr double kShownMonolayer = 0.25;
inline constexpr double kThinMonolayer = 0.15;
inline constexpr double kThickMonolayer = 0.50;

// One assumption the bands run over: its values, both ends included.
struct Assumption {
  enum class Kind { FatExponent, WorkFunction, Angle, Monolayer };
  Kind kind;
  double low;
  double high;
  friend bool operator==(const Assumption&, const Assumption&) = default;
};

// What an element row's intensity is divided by: n ∝ I / S with
// S = σ·λ·T·L. λ, T and S are relative to the reference row; a factor the
// methods do not apply is none (under Wagner's factors, λ, T and L).
struct RowFactors {
  std::optional<double> kineticEnergy{};  // E in eV, where λ or T depends on it
  std::optional<double> crossSection{};   // σ as the file gives it (S itself under Wagner's factors)
  std::optional<double> imfp{};           // λ / λ of the reference row
  std::optional<double> transmission{};   // T / T of the reference row
  std::optional<double> angular{};        // L
  std::optional<double> sensitivity{};    // S / S of the reference row
  std::optional<Refusal> missing{};       // why the row has no S
};

// The row the sensitivity factors are relative to, and how it was chosen.
struct ReferenceRow {
  enum class Choice { User, FirstF1s, FirstC1s, FirstRow };
  std::optional<std::size_t> row;  // none: no row has a factor, or the user's row has none
  Choice choice = Choice::FirstRow;
};

// Why a ratio cannot be given for any experiment.
enum class RatioProblem { None, NotARatio, NoRowNumbered, NoRowIsSymbol };

// A ratio of at.% as the user asked for it, and the rows it sums.
struct RatioDefinition {
  std::string text{};  // as given, e.g. "O/Si"
  // Each term's element rows, from 0. A term none of whose rows has an
  // at.% leaves the ratio unknown, not 0.
  std::vector<std::vector<std::size_t>> numerator{};
  std::vector<std::vector<std::size_t>> denominator{};
  RatioProblem problem = RatioProblem::None;
  std::string term{};  // the term the problem is about
  bool Given() const { return problem == RatioProblem::None; }
};

struct RatioValue {
  double value;
  std::optional<Band> band;
};

// One element of a formula: its atoms per atom of the base element, with
// its band (none for the base, or where nothing is varied).
struct FormulaPart {
  std::string symbol;
  double amount;
  std::optional<Band> band{};
};

struct ExperimentComposition {
  std::vector<Refusal> notCalculable;  // empty when calculable
  // Per element row, when calculable: the outcome, and the at.% of an
  // included row with its band.
  std::vector<RowOutcome> outcomes;
  std::vector<std::optional<double>> atomicPercent;
  std::vector<std::optional<Band>> band;  // none where nothing is varied
  std::vector<ElementShare> elements;     // in order of first appearance
  // By Composition::ratios; none where a term has no at.% or the denominator is 0.
  std::vector<std::optional<RatioValue>> ratios;
  // Empty without a base, or where the base has no atoms; an element with
  // none is left out.
  std::vector<FormulaPart> formula;
  bool Calculable() const { return notCalculable.empty(); }
};

struct Composition {
  CompositionOptions options;          // what it was computed with
  CompositionModel model;              // the factors applied; when calculable
  std::vector<std::string> excluded;   // the symbols left out as asked that the file has, as asked
  std::vector<Assumption> varied;      // the assumptions the bands run over
  std::vector<UnusedOption> unused;    // when calculable
  std::vector<Refusal> notCalculable;  // the file's reasons; empty when calculable
  std::vector<RowFactors> rowFactors;  // per element row, when calculable
  ReferenceRow reference;
  std::vector<RatioDefinition> ratios;  // as the options asked, when calculable
  std::vector<ExperimentComposition> experiments;  // per stored experiment, when the file is calculable
  bool Calculable() const { return notCalculable.empty(); }
};

Composition ComputeComposition(const ReadResult& result, const CompositionOptions& options);

// The symbols of the element table, one per element whatever their case,
// in order of first appearance and spelled as that first row (UTF-8).
std::vector<std::string> ElementSymbols(const ReadResult& result);

// A ratio's two sides: terms joined by "+", each an element symbol or an
// element row number from 1, e.g. "O/Si", "O+N/Si", "3/1". Nothing when
// the text is no ratio.
struct RatioTerms {
  std::vector<std::string> numerator;
  std::vector<std::string> denominator;
};
std::optional<RatioTerms> ParseRatio(std::string_view text);

}  // namespace orvellan
