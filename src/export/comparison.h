#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/numbers.h"
#include "export/data_table.h"
#include "export/plot_data.h"
#include "model/read_result.h"
#include "quantify/composition.h"

// Many files side by side: one quantity of every file in one plot, and the
// at.% of every file and experiment in one table. Texts are UTF-8.
namespace orvellan {

// What a comparison keeps of a file: its numbers and its composition,
// never a report or the format errors.
struct ComparedFile {
  std::string path;     // as given; the composition CSV names the file so
  std::string name;     // the file's name as shown
  std::string notRead;  // why it was refused or could not be read; empty when read
  ReadResult result;    // without its format errors
  Composition composition;
  bool Read() const { return result.status == ReadStatus::Read; }
};

// The file as a comparison keeps it, its composition computed under the
// options. `notRead` as the caller words a refusal or a failure.
ComparedFile KeepForComparison(std::string path, std::string name, ReadResult result,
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
// columns follow the files' order.
TextTable CompareSummaryTable(const std::vector<ComparedFile>& files, DecimalSeparator separator);

}  // namespace orvellan
