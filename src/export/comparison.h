#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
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

// One quantity's values of a file, per experiment and row, in as few bytes
// as read back exactly: three a value where every value is a decimal of at
// most six places within 23 bits, as instruments write them, else a
// single's four. None where the file gives no value.
class CompactValues {
 public:
  CompactValues() = default;
  explicit CompactValues(const std::vector<std::optional<float>>& values);
  std::optional<float> operator[](std::size_t i) const;
  std::size_t size() const { return bytes_.size() / (decimals_ < 0 ? 4 : 3); }
  std::size_t Bytes() const { return bytes_.size(); }
  friend bool operator==(const CompactValues&, const CompactValues&) = default;

 private:
  int decimals_ = -1;  // none: singles
  std::vector<std::uint8_t> bytes_;
};

// What the files of a set mostly have alike: their element rows and their
// labels, kept once for all the files that have them (ComparedParts).
struct ComparedLayout {
  PackedTexts headings;  // per element row: "Si 2p (SiO2)"
  PackedTexts symbols;   // ElementSymbols
  std::size_t experiments = 0;  // stored
  DeclaredLabels labelsDeclared;
  std::vector<LabelKind> numericLabels;  // NumericLabelKinds
  PackedTexts labels;  // per experiment, its label of each kind declared, in kLabelKinds order
  friend bool operator==(const ComparedLayout&, const ComparedLayout&) = default;
};

// The composition of a calculable file as a comparison keeps it: per ratio
// asked, why it cannot be given (empty when it can); the experiments that
// have a composition, those not calculable with their reasons; per
// experiment and symbol the at.% and its band, or the outcome of the
// symbol's first row where it has none; per experiment and ratio its value.
// NaN: none.
struct ComparedComposition {
  std::vector<std::string> ratioProblems;
  std::size_t composed = 0;
  std::vector<std::pair<std::size_t, std::string>> experimentsNotCalculable;
  std::vector<double> percent;
  std::vector<std::optional<Band>> bands;  // as percent
  std::vector<std::int8_t> leftOut;  // a RowOutcome, or -1 for no row
  std::vector<double> ratioValues;
  // Per ratio, why an experiment gives none where a term's rows are all
  // left out ("C left out: excluded"); empty when none is.
  std::vector<std::string> ratioLeftOut;
};

// What a comparison keeps of a file: what Compare draws and tabulates of
// it, never the file's rows, report, format errors or composition whole,
// so that thousands of files fit. The rows' values are the file's singles;
// the at.% and ratios the engine's doubles, as the Tables window has them.
// Copies share the parts that never change.
struct ComparedFile {
  std::string path;     // as given; the composition CSV names the file so
  std::string name;     // the file's name as shown
  std::string notRead;  // why it was refused or could not be read; empty when read
  bool read = false;
  bool calculable = false;  // the composition, under the comparison's options
  std::optional<std::string> title;
  std::shared_ptr<const ComparedLayout> layout;  // when read
  std::array<CompactValues, std::size(kQuantities)> values;  // by quantity
  std::vector<std::string> ratiosAsked;               // as the options ask, e.g. "O/Si"
  std::shared_ptr<const std::string> notCalculable;   // the file's reasons, in words
  std::shared_ptr<const ComparedComposition> composition;  // when calculable

  bool Read() const { return read; }
  // None before a read.
  const ComparedLayout& Layout() const;
  std::optional<float> Value(Quantity quantity, std::size_t experiment, std::size_t row) const;
  // The experiment's label of that kind; empty where it has none.
  std::string_view Label(std::size_t experiment, LabelKind kind) const;
  // Why the experiment is not calculable; none when it is.
  const std::string* ExperimentWhy(std::size_t experiment) const;
};

// The parts files of a set have alike, each kept once: a set of thousands
// costs their numbers, not their rows' and labels' texts and reasons again
// and again. Safe from several threads.
class ComparedParts {
 public:
  std::shared_ptr<const ComparedLayout> Layout(ComparedLayout layout);
  std::shared_ptr<const std::string> Words(std::string words);

 private:
  std::mutex mutex_;
  std::unordered_multimap<std::size_t, std::shared_ptr<const ComparedLayout>> layouts_;  // by a hash of their texts
  std::unordered_map<std::string, std::shared_ptr<const std::string>> words_;
};

// The file as a comparison keeps it, with its composition computed under
// the options, or already computed. `notRead` as the caller words a
// refusal or a failure. With `parts`, what it has alike with other files
// is kept once.
ComparedFile KeepForComparison(std::string path, std::string name, const ReadResult& result,
                               const Composition& composition, std::string notRead, ComparedParts* parts = nullptr);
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

// The same for the files that draw a line for the quantity: those that
// draw nothing take no label kind away.
std::vector<LabelKind> CommonNumericLabelKinds(const std::vector<ComparedFile>& files, const CompareQuantity& quantity);

struct ComparePlot {
  PlotData plot;                         // a series per file with points, named as in LegendNames
  std::vector<std::size_t> places;       // per series, its file's place in the set: its style whatever is drawn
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
// decimals and its band where the composition gives one, headed "Si
// (at.%)", and "Reason", which says why cells are empty. Stable: the
// columns follow the files' order. A row is made when asked for, so that a
// window shows a summary of thousands of files without holding its texts.
class CompareSummary {
 public:
  // The files are kept by reference: they outlive the summary.
  CompareSummary(const std::vector<ComparedFile>& files, DecimalSeparator separator);
  const std::vector<std::string>& Header() const { return header_; }
  std::size_t SymbolCount() const { return symbols_.size(); }
  std::size_t RowCount() const { return rowsBefore_.empty() ? 0 : rowsBefore_.back(); }
  std::vector<TableCell> Row(std::size_t row) const;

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
