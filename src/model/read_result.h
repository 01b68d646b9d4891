#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/diagnostics.h"
#include "model/file_failure.h"
#include "model/methods.h"

// What one read of an exchange file found: the file's own content and
// nothing else. Texts are the file's bytes (Windows-1252); a text taken
// into a fixed width (symbol 2, line 3, state 10, label 15) is held cut to
// that width, without the blanks that would fill it.
namespace orvellan {

inline constexpr int kMaxElements = 20;
inline constexpr int kMaxExperiments = 40;

enum class ReadStatus {
  Read,            // read to the end; format errors, if any, are in the diagnostics
  IllegalHeader,   // refused: no magic word
  IllegalVersion,  // refused: version outside 1.0 to 1.1
  Failed,          // the file could not be opened or read
};

enum class LabelKind { Name, Time, Tilt, Temperature };

// An experiment row's labels, each cut to 15 characters; none where the
// file did not declare the kind.
struct Labels {
  std::optional<std::string> name;
  std::optional<std::string> time;
  std::optional<std::string> tilt;
  std::optional<std::string> temperature;
  friend bool operator==(const Labels&, const Labels&) = default;
};

// The kinds the LABE line declared.
struct DeclaredLabels {
  bool name = false;
  bool time = false;
  bool tilt = false;
  bool temperature = false;
  friend bool operator==(const DeclaredLabels&, const DeclaredLabels&) = default;
};

// The numeric fields of an element row, in the file's order.
enum class ElementField { BindingEnergy, CrossSection, Asymmetry, AtomicWeight, Valence, OxidationState };
inline constexpr int kElementFields = 6;

struct Element {
  std::string symbol{};
  std::string line{};
  std::string state{};
  std::optional<float> bindingEnergy{};
  std::optional<float> crossSection{};
  std::optional<float> asymmetry{};
  std::optional<float> atomicWeight{};
  std::optional<std::int16_t> valence{};
  std::optional<std::int16_t> oxidationState{};
  // Fields whose text was no number: they hold the format's 0, which is
  // not the file's value.
  std::bitset<kElementFields> notANumber{};
  // Of those, the fields whose text was a number past what a single holds
  // ("1e39"): a value the file gives, which nothing may take as not given.
  std::bitset<kElementFields> outOfRange{};

  bool NotANumber(ElementField field) const { return notANumber[static_cast<std::size_t>(field)]; }
  bool OutOfRange(ElementField field) const { return outOfRange[static_cast<std::size_t>(field)]; }
  friend bool operator==(const Element&, const Element&) = default;
};

// The three sections that give a value per element and experiment.
enum class Quantity { Intensity, Energy, Fwhm };

using ElementValues = std::array<std::optional<float>, kMaxElements>;

// One quantity's cells of an experiment row, by element.
struct Cells {
  ElementValues values{};
  // Cells whose text was no number: they hold the format's 0.
  std::bitset<kMaxElements> notANumber{};
  // Of those, the cells whose text was a number past what a single holds.
  std::bitset<kMaxElements> outOfRange{};

  bool NotANumber(std::size_t element) const { return element < kMaxElements && notANumber[element]; }
  bool OutOfRange(std::size_t element) const { return element < kMaxElements && outOfRange[element]; }
  friend bool operator==(const Cells&, const Cells&) = default;
};

struct Experiment {
  Labels labels;
  Cells intensity;
  Cells energy;
  Cells fwhm;

  // By kind, through the tables below.
  const std::optional<std::string>& Label(LabelKind kind) const;
  std::optional<std::string>& Label(LabelKind kind);
  const Cells& Of(Quantity quantity) const;
  Cells& Of(Quantity quantity);
  friend bool operator==(const Experiment&, const Experiment&) = default;
};

struct ReadResult {
  ReadStatus status = ReadStatus::Read;
  std::optional<FileFailure> failure;  // for Failed

  std::optional<float> version;  // the header's, once read
  std::optional<std::string> title;  // the last TITL line's
  Parameters parameters;
  DeclaredLabels labelsDeclared;
  std::vector<Element> elements;                   // the stored rows, at most 20
  std::vector<Experiment> experiments;             // the stored rows, at most 40
  // The reference count of experiments as the viewer shows it: the
  // experiment sections' common row count, at most 40.
  int experimentCount = 0;

  // The report is not kept here: the read tells it to a sink
  // (report/report_sink.h). The report's cut is listed all the same.
  Diagnostics diagnostics;

  int ElementCount() const { return static_cast<int>(elements.size()); }
  bool LabelDeclared(LabelKind kind) const;
  friend bool operator==(const ReadResult&, const ReadResult&) = default;
};

// The kinds and what each is called wherever it is written or shown: one
// table a kind, in the file's order.
struct LabelKindNames {
  LabelKind kind;
  std::string_view fileWord;  // on the LABE line, the first four letters
  std::string_view title;     // a column's heading
  std::string_view jsonKey;
  std::optional<std::string> Labels::*label;
  bool DeclaredLabels::*declared;
};
inline constexpr LabelKindNames kLabelKinds[] = {
    {LabelKind::Name, "NAME", "Name", "name", &Labels::name, &DeclaredLabels::name},
    {LabelKind::Time, "TIME", "Time", "time", &Labels::time, &DeclaredLabels::time},
    {LabelKind::Tilt, "TILT", "Tilt", "tilt", &Labels::tilt, &DeclaredLabels::tilt},
    {LabelKind::Temperature, "TEMP", "Temperature", "temperature", &Labels::temperature, &DeclaredLabels::temperature},
};
constexpr const LabelKindNames& NamesOf(LabelKind kind) { return kLabelKinds[static_cast<std::size_t>(kind)]; }

struct QuantityNames {
  Quantity quantity;
  std::string_view title;  // a tab's or column's heading
  std::string_view jsonKey;
  Cells Experiment::*cells;
};
inline constexpr QuantityNames kQuantities[] = {
    {Quantity::Intensity, "Intensity", "intensity", &Experiment::intensity},
    {Quantity::Energy, "Energy", "energy", &Experiment::energy},
    {Quantity::Fwhm, "FWHM", "fwhm", &Experiment::fwhm},
};
constexpr const QuantityNames& NamesOf(Quantity quantity) { return kQuantities[static_cast<std::size_t>(quantity)]; }

// "Name", "Time", "Tilt", "Temperature".
constexpr std::string_view LabelKindTitle(LabelKind kind) { return NamesOf(kind).title; }

inline const std::optional<std::string>& Experiment::Label(LabelKind kind) const { return labels.*NamesOf(kind).label; }
inline std::optional<std::string>& Experiment::Label(LabelKind kind) { return labels.*NamesOf(kind).label; }
inline const Cells& Experiment::Of(Quantity quantity) const { return this->*NamesOf(quantity).cells; }
inline Cells& Experiment::Of(Quantity quantity) { return this->*NamesOf(quantity).cells; }
inline bool ReadResult::LabelDeclared(LabelKind kind) const { return labelsDeclared.*NamesOf(kind).declared; }


}  // namespace orvellan
