#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/numbers.h"
#include "export/data_table.h"
#include "export/plot_data.h"
#include "model/read_result.h"
#include "quantify/composition.h"

// Many files side by side: one quantity of every file in one plot, and the
// at.% of every file and experiment in one table. Texts are UTF-8.
namespace orvellan {

// Short texts kept one after another: a few bytes each, where a string
// apiece would cost its own 32 and more.
class PackedTexts {
 public:
  void Add(std::string_view text);
  std::size_t size() const { return ends_.size(); }
  std::string_view operator[](std::size_t i) const;
  friend bool operator==(const PackedTexts&, const PackedTexts&) = default;

 private:
  std::string bytes_;
  std::vector<std::uint32_t> ends_;
};

// What a comparison keeps of a file: what Compare draws and tabulates of
// it, never the file's rows, report, format errors or composition whole,
// so that thousands of files fit. The rows' values are the file's singles;
// the at.% and ratios the engine's doubles, as the Tables window has them.
struct ComparedFile {
  std::string path;     // as given; the composition CSV names the file so
  std::string name;     // the file's name as shown
  std::string notRead;  // why it was refused or could not be read; empty when read
  bool read = false;
  std::optional<std::string> title;
  PackedTexts headings;  // per element row: "Si 2p (SiO2)"
  PackedTexts symbols;   // ElementSymbols
  std::size_t experiments = 0;  // stored
  DeclaredLabels labelsDeclared;
  std::vector<LabelKind> numericLabels;  // NumericLabelKinds
  PackedTexts labels;  // per experiment, its label of each kind declared, in kLabelKinds order
  std::vector<float> values;  // per quantity, experiment and row; NaN where the file gives none

  // The composition under the comparison's options.
  std::vector<std::string> ratiosAsked;  // as the options ask, e.g. "O/Si"
  bool calculable = false;
  std::string notCalculable;  // the file's reasons, in words
  // When calculable: per ratio asked, why it cannot be given (empty when it
  // can); the experiments that have a composition, those not calculable
  // with their reasons; per experiment and symbol the at.%, or the outcome
  // of the symbol's first row where it has none; per experiment and ratio
  // its value. NaN: none.
  std::vector<std::string> ratioProblems;
  std::size_t composed = 0;
  std::vector<std::pair<std::size_t, std::string>> experimentsNotCalculable;
  std::vector<double> percent;
  std::vector<std::int8_t> leftOut;  // a RowOutcome, or -1 for no row
  std::vector<double> ratioValues;

  bool Read() const { return read; }
  std::optional<float> Value(Quantity quantity, std::size_t experiment, std::size_t row) const;
  // The experiment's label of that kind; empty where it has none.
  std::string_view Label(std::size_t experiment, LabelKind kind) const;
  // Why the experiment is not calculable; none when it is.
  const std::string* ExperimentWhy(std::size_t experiment) const;
};

// The file as a comparison keeps it, with its composition computed under
// the options, or already computed. `notRead` as the caller words a
// refusal or a failure.
ComparedFile KeepForComparison(std::string path, std::string name, const ReadResult& result,
                               const Composition& composition, std::string notRead);
ComparedFile KeepForComparison(std::string path, std::string name, const ReadResult& result,
                               const CompositionOptions& options, std::string notRead);

// Each file's name in a legend: its title, the file name without one; the
// title and the file name where two files share a title, the path where
// even that is shared.
std::vector<std::string> LegendNames(const std::vector<ComparedFile>& files);

// What can be drawn for every file read: the element row headings ("Si 2p
// (SiO2)") and the element symbols, each in order of first appearance,
// symbols one per element whatever their case; the label kinds that read
// as numbers in every file read (NumericLabelKinds).
std::vector<std::string> ComparedRowHeadings(const std::vector<ComparedFile>& files);
std::vector<std::string> ComparedSymbols(const std::vector<ComparedFile>& files);
std::vector<LabelKind> CommonNumericLabelKinds(const std::vector<ComparedFile>& files);

enum class CompareY { Intensity, Energy, Fwhm, AtomicPercent, Ratio };

// What to draw: a quantity of an element row (by heading), the at.% of an
// element (by symbol), or a ratio asked for in the options (as asked, "O/Si").
struct CompareQuantity {
  CompareY y = CompareY::Intensity;
  std::string subject;
};

struct ComparePlot {
  PlotData plot;                         // a series per file with points, named as in LegendNames
  std::vector<std::string> lacking;      // files read without the row, the element or the ratio's rows
  std::vector<std::string> withoutValue; // "NAME: why" for files that have it but give no point
};

// How many files read have the row, the element, or the ratio's rows:
// how widely a choice is shared, without drawing it.
std::size_t FilesHaving(const std::vector<ComparedFile>& files, const CompareQuantity& quantity);

// One series per file read against x: a label kind of
// CommonNumericLabelKinds, or none for the experiment number (categories
// "1", "2", ... up to the most experiments of a file).
ComparePlot MakeComparePlot(const std::vector<ComparedFile>& files, const CompareQuantity& quantity,
                            std::optional<LabelKind> x);

// One row per file and stored experiment, one for a file not read or
// without experiments: "File", "Title", "Experiment", the label kinds any
// file read declares, the at.% of every element of ComparedSymbols with two
// decimals, and "Reason", which says why cells are empty. Stable: the
// columns follow the files' order. A row is made when asked for, so that a
// window shows a summary of thousands of files without holding its texts.
class CompareSummary {
 public:
  // The files are kept by reference: they outlive the summary.
  CompareSummary(const std::vector<ComparedFile>& files, DecimalSeparator separator);
  const std::vector<std::string>& Header() const { return header_; }
  std::size_t SymbolCount() const { return symbols_.size(); }
  std::size_t RowCount() const { return rowsBefore_.empty() ? 0 : rowsBefore_.back(); }
  std::vector<std::string> Row(std::size_t row) const;

 private:
  const std::vector<ComparedFile>& files_;
  DecimalSeparator separator_;
  std::vector<LabelKind> kinds_;
  std::vector<std::string> symbols_;
  std::vector<std::string> header_;
  std::vector<std::size_t> rowsBefore_;  // per file and one past the last: the rows of the files before it
};

// The whole summary at once.
TextTable CompareSummaryTable(const std::vector<ComparedFile>& files, DecimalSeparator separator);

}  // namespace orvellan
