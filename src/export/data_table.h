#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/numbers.h"
#include "common/text.h"
#include "model/names.h"
#include "model/read_result.h"

// The read's numbers as tables and CSV, for the viewer's companion windows
// and vlxreport --csv. Texts from the file come out as UTF-8; numbers as the
// shortest decimal that reads back to the same single.
namespace orvellan {

// A cell as a table shows it: its text, and the number it stands for, so
// that a view sorts and copies by the value and never reads its own text
// back. An empty text is an empty cell.
struct TableCell {
  std::string text;
  std::optional<double> number{};  // none for a word, a label that is no number, an empty cell
  // What a copy gives, a text a column, where that is not the text alone:
  // a value with its band gives the value and the band's two ends.
  std::vector<std::string> copied{};
  TableCell() = default;
  TableCell(std::string shown) : text(std::move(shown)) {}  // NOLINT: a word is a cell
  TableCell(const char* shown) : text(shown) {}             // NOLINT
  TableCell(std::string shown, std::optional<double> value) : text(std::move(shown)), number(value) {}
  friend bool operator==(const TableCell&, const TableCell&) = default;
};

// One table: a header row and the rows under it.
struct TextTable {
  std::vector<std::string> header;
  std::vector<std::vector<TableCell>> rows;
  // Per column, the headings a copy gives where its cells give several
  // texts (a value and its band's ends); empty: the heading alone.
  std::vector<std::vector<std::string>> copiedHeader{};
};

// The element table: one row per stored element, values as read.
TextTable ElementTable(const ReadResult& result, DecimalSeparator separator);

// One experiment section: the experiment number, the declared labels, then
// one column per stored element.
TextTable ExperimentTable(const ReadResult& result, Quantity quantity, DecimalSeparator separator);
// How many columns of an ExperimentTable lead before the value columns.
int LeadingColumns(const ReadResult& result);

// CSV (RFC 4180): a field quoted when it holds a comma, a quote or a line
// end; records end in CR LF.
void AppendCsvField(std::string& out, std::string_view field);
void AppendCsvRecord(std::string& out, const std::vector<std::string>& fields);

// One row of the tidy table: a stored experiment and an element of the
// element table, its texts in UTF-8 (empty where the file gives none) and
// its numbers as read. The CSV writes these, the Python module hands them on.
struct TidyRow {
  std::size_t experiment;  // from 1
  std::string name;
  std::string time;
  std::string tilt;
  std::string temperature;
  std::size_t element;  // from 1
  std::string symbol;
  std::string line;
  std::string state;
  std::optional<float> bindingEnergy;
  std::optional<float> intensity;
  std::optional<float> energy;
  std::optional<float> fwhm;
};

// The tidy rows of one file, in the CSV's order; none for a file refused
// or not read.
template <typename Visit>
void ForEachTidyRow(const ReadResult& result, Visit&& visit);

// The tidy CSV's columns, and its header row; then the rows of one file:
// one per stored experiment and element in the element table.
inline constexpr std::string_view kTidyColumns[] = {
    "file",   "experiment", "name", "time",  "tilt",           "temperature", "element",
    "symbol", "line",       "state", "binding_energy", "intensity", "energy",      "fwhm"};
std::string TidyCsvHeader();
std::string TidyCsvRows(std::string_view path, const ReadResult& result);

// The same tidy rows of one file held by their parts, for an edge that fills
// columns of many files at once: the row of experiment i and element j
// (both from 0) is i * elements + j, and its texts are those of experiment
// i and element j. Equal to ForEachTidyRow's rows, which stay the plain
// form the tests compare this with.
struct TidyParts {
  std::size_t elements = 0;
  std::vector<std::array<std::string, 4>> labels;  // per experiment: name, time, tilt, temperature
  std::vector<std::array<std::string, 3>> texts;   // per element: symbol, line, state
  std::vector<std::optional<float>> bindingEnergy;  // per element
  std::vector<std::optional<float>> intensity;      // per row, and so on
  std::vector<std::optional<float>> energy;
  std::vector<std::optional<float>> fwhm;
  std::size_t Rows() const { return labels.size() * elements; }
};
// Empty for a file refused or not read.
TidyParts TidyPartsOf(const ReadResult& result);

template <typename Visit>
void ForEachTidyRow(const ReadResult& result, Visit&& visit) {
  if (result.status != ReadStatus::Read) return;
  const auto label = [](const Experiment& experiment, LabelKind kind) {
    const std::optional<std::string>& text = experiment.Label(kind);
    return text ? Windows1252ToUtf8(*text) : std::string();
  };
  for (std::size_t i = 0; i < result.experiments.size(); ++i) {
    const Experiment& experiment = result.experiments[i];
    for (std::size_t j = 0; j < result.elements.size(); ++j) {
      const Element& element = result.elements[j];
      visit(TidyRow{i + 1, label(experiment, LabelKind::Name), label(experiment, LabelKind::Time),
                    label(experiment, LabelKind::Tilt), label(experiment, LabelKind::Temperature), j + 1,
                    Windows1252ToUtf8(element.symbol), Windows1252ToUtf8(element.line),
                    Windows1252ToUtf8(element.state), element.bindingEnergy, experiment.intensity.values[j],
                    experiment.energy.values[j], experiment.fwhm.values[j]});
    }
  }
}

}  // namespace orvellan
