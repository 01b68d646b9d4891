// LABE and the three experiment sections (intensity, energy, FWHM). One
// keyword handler and one row handler serve all three sections.
#include <algorithm>

#include "common/text.h"
#include "reader/handlers.h"

namespace orvellan {

namespace {

Quantity QuantityOf(const LineContext& line) {
  switch (line.state.section) {
    case Section::Energy: return Quantity::Energy;
    case Section::Fwhm: return Quantity::Fwhm;
    default: return Quantity::Intensity;
  }
}

}  // namespace

void HandleLabels(LineContext& line) {
  const int last = std::min<int>(line.FieldCount(), kMaxFields);
  for (int k = 2; k <= last; ++k) {
    const std::string word = FourLetterWord(line.Field(k));
    const auto* kind = std::find_if(std::begin(kLabelKinds), std::end(kLabelKinds),
                                    [&](const LabelKindNames& names) { return names.fileWord == word; });
    if (kind == std::end(kLabelKinds)) {
      line.Error(DiagnosticKind::IllegalLabelSet);
    } else {
      line.result.labelsDeclared.*kind->declared = true;
      // The report numbers the kinds from 1, in the table's order.
      line.report.Label(k == 2, line.Field(k), static_cast<std::int16_t>(kind - std::begin(kLabelKinds) + 1));
    }
  }
  if (line.FieldCount() == 1) line.report.NoLabels();
}

void HandleExperimentKeyword(LineContext& line) {
  const bool versionOneZero = line.state.fileVersion * 100.0f == 100.0f;
  line.report.ExperimentHead(QuantityOf(line), versionOneZero, line.state.Tally(Section::Elements).rows);
}

namespace {

// The row's labels and cells, field by field; returns how many of the
// quantity's cells the row gives.
int ReadRow(LineContext& line, Labels& labels, Cells& row) {
  // Label fields come first, in kind order, whatever the order on LABE.
  int c = 0;
  for (const LabelKindNames& kind : kLabelKinds) {
    if (line.result.labelsDeclared.*kind.declared) labels.*kind.label = std::string(CutText(line.Field(++c), 15));
  }
  const int values = std::clamp(line.FieldCount() - c, 0, kMaxElements);
  ElementValues& cells = row.values;
  auto& notANumber = row.notANumber;
  const bool anyNotANumber = notANumber.any();
  for (int j = 0; j < values; ++j) {
    const std::string_view field = line.Field(c + j + 1);
    if (field.empty()) continue;
    bool number;
    cells[static_cast<std::size_t>(j)] = TextToSingle(field, number);
    // Rare: the common row touches no bit. A cell out of range is also
    // not a number, so the row's bits are clear together.
    if (!number || anyNotANumber) {
      notANumber[static_cast<std::size_t>(j)] = !number;
      row.outOfRange[static_cast<std::size_t>(j)] = !number && PastSingleRange(field);
    }
  }
  return values;
}

// Labels and values never reach past the fields a line keeps.
static_assert(static_cast<int>(std::size(kLabelKinds)) + kMaxElements <= kMaxFields);

// The same for the usual row, whose values are all numbers of the quick
// form or empty: the line is not cut into fields, the values are read in
// one pass. False where the row is of another kind; what it wrote then is
// what ReadRow writes too.
bool ReadRowQuickly(LineContext& line, Labels& labels, Cells& row, int& values) {
  if (row.notANumber.any()) return false;  // ReadRow would clear the bits of numbers
  FieldCursor fields(line.text);
  for (const LabelKindNames& kind : kLabelKinds) {
    if (line.result.labelsDeclared.*kind.declared) labels.*kind.label = std::string(CutText(fields.Next(), 15));
  }
  values = fields.AnyLeft() ? QuickNumberFields(fields.Rest(), row.values) : 0;
  return values >= 0;
}

}  // namespace

void HandleExperimentRow(LineContext& line) {
  ReaderState& state = line.state;
  const Quantity quantity = QuantityOf(line);
  if (!state.Tally(Section::Elements).found && !state.orderErrorReported) {
    line.Error(DiagnosticKind::ElementSectionNotFirst);
    state.orderErrorReported = true;
  }
  long long& rows = state.Tally(state.section).rows;
  if (const std::optional<DiagnosticKind> entry = PastLimitEntry(state)) {
    ++rows;
    line.Error(*entry);
    return;
  }
  const long long count = ++rows;
  std::vector<Experiment>& experiments = line.result.experiments;
  if (experiments.size() < static_cast<std::size_t>(count)) {
    // Room for all at once: rows of 600 bytes are not moved as the store grows.
    if (experiments.empty()) experiments.reserve(kMaxExperiments);
    experiments.resize(static_cast<std::size_t>(count));
  }
  Experiment& experiment = experiments[static_cast<std::size_t>(count - 1)];

  Cells& row = experiment.Of(quantity);
  int values;
  if (!line.quickRows || !ReadRowQuickly(line, experiment.labels, row, values)) {
    values = ReadRow(line, experiment.labels, row);
  }

  line.report.ExperimentRow(experiment, quantity, values, line.separator);
}

}  // namespace orvellan
