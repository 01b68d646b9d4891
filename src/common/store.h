#pragma once

#include <array>
#include <bitset>
#include <cassert>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/text.h"

// The reduced data store that a read fills, and the report buffer beside it.
// Slots are numbered from 1, as the exchange format numbers elements,
// experiments and parameter slots.
namespace orvellan {

inline constexpr int kMaxElements = 20;
inline constexpr int kMaxExperiments = 40;
inline constexpr int kLabelSlots = 8;

// A numeric cell that no field has filled.
inline constexpr float kMissingValue = -1.0f;
inline constexpr std::int16_t kMissingInteger = -1;

inline constexpr std::string_view kStatePlaceholder = "< - -- - >";
inline constexpr std::string_view kLabelPlaceholder = "< - - - - - - >";

// Slots 1..N.
template <typename T, int N>
class Slots {
 public:
  T& operator()(int i) {
    assert(i >= 1 && i <= N);
    return values_[static_cast<std::size_t>(i - 1)];
  }
  const T& operator()(int i) const {
    assert(i >= 1 && i <= N);
    return values_[static_cast<std::size_t>(i - 1)];
  }
  void Fill(const T& value) { values_.fill(value); }

 private:
  std::array<T, N> values_{};
};

// Cells (1..Rows, 1..Columns).
template <typename T, int Rows, int Columns>
class Grid {
 public:
  T& operator()(int row, int column) {
    assert(row >= 1 && row <= Rows && column >= 1 && column <= Columns);
    return values_[static_cast<std::size_t>((row - 1) * Columns + (column - 1))];
  }
  const T& operator()(int row, int column) const {
    assert(row >= 1 && row <= Rows && column >= 1 && column <= Columns);
    return values_[static_cast<std::size_t>((row - 1) * Columns + (column - 1))];
  }
  void Fill(const T& value) { values_.fill(value); }

 private:
  std::array<T, static_cast<std::size_t>(Rows) * Columns> values_{};
};

// The six method keywords, as FileRecord numbers them.
enum MethodKeyword : int {
  kExcitationMethod,
  kCrossSectionMethod,
  kImfpMethod,
  kAngleMethod,
  kTransmissionMethod,
  kContaminationMethod,
  kMethodKeywords,
};

// What the last read found in the file itself, beside the store's cells:
// a cell's -1 cannot tell a value never read from a -1 read, and the kept
// slots may hold values of earlier files. Reset with the values at every
// read; only exports look at it.
struct FileRecord {
  std::optional<float> version;  // the header's version, once read
  bool title = false;            // a TITL line was read
  // Fields 2 and 3 of the last line of each method keyword.
  std::array<std::optional<std::array<std::string, 2>>, kMethodKeywords> methods;
  // Element fields 4 to 9 (bits 0 to 5) that held a value.
  Slots<std::bitset<6>, kMaxElements> elementNumbers;
  // Label slots written by an experiment row.
  Grid<bool, kMaxExperiments, kLabelSlots> labels;
  // Intensity, energy and FWHM cells read, and rows stored per section.
  std::array<Grid<bool, kMaxExperiments, kMaxElements>, 3> values;
  std::array<int, 3> rowsStored{};
};

// One store lives as long as its owner (the viewer keeps one for the
// program's life). Tables marked "kept" are not reset by a read: they hold
// earlier values until a handler of the current read overwrites them.
struct Store {
  Store();

  // Element table, element 1..20.
  Slots<std::string, kMaxElements> ElementSymbol;  // 2 characters, kept
  Slots<std::string, kMaxElements> ElementLine;    // 3 characters, kept
  Slots<std::string, kMaxElements> ElementState;   // 10 characters
  Slots<float, kMaxElements> BindingEnergy;
  Slots<float, kMaxElements> CrossSection;
  Slots<float, kMaxElements> Asymmetry;
  Slots<float, kMaxElements> AtomicWeight;
  Slots<std::int16_t, kMaxElements> Valence;
  Slots<std::int16_t, kMaxElements> OxidationState;

  // Experiment tables, experiment 1..40 by element 1..20.
  Grid<float, kMaxExperiments, kMaxElements> Intensity;
  Grid<float, kMaxExperiments, kMaxElements> PeakEnergy;
  Grid<float, kMaxExperiments, kMaxElements> PeakFwhm;
  Grid<std::string, kMaxExperiments, kLabelSlots> LabelValue;  // 15 characters
  Slots<std::int16_t, kLabelSlots> LabelSetFlag;

  // Quantification parameters, kept.
  Slots<std::int16_t, 11> ParameterCode;
  Slots<float, 7> ParameterValue;
  Slots<std::string, 2> ParameterText;
  Slots<std::int16_t, 4> ElementSetFlag;

  std::int16_t ElementCount = 0;
  std::int16_t ExperimentCount = 0;

  // The report of the last read: CR LF line ends, fixed-pitch columns.
  std::string ReportText;

  FileRecord Found;

  // First reset step of a read, before the file is opened.
  void ResetLabelSetFlags();
  // Second step, once the file is open: element and experiment values.
  void ResetValues();
  // Third step: an empty report and zero counts.
  void ResetReport();
};

}  // namespace orvellan
