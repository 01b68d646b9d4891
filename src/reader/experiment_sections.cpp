// LABE and the three experiment sections (intensity, energy, FWHM). One
// keyword handler and one row handler serve all three sections.
#include <algorithm>

#include "common/text.h"
#include "reader/handlers.h"

namespace orvellan {

namespace {

// By LabelKind.
constexpr std::string_view kLabelWords[] = {"NAME", "TIME", "TILT", "TEMP"};

// By Section, from Intensity.
constexpr Quantity kQuantities[] = {Quantity::Intensity, Quantity::Energy, Quantity::Fwhm};

Quantity QuantityOf(const LineContext& line) {
  return kQuantities[static_cast<std::size_t>(line.state.section) - static_cast<std::size_t>(Section::Intensity)];
}

}  // namespace

void HandleLabels(LineContext& line) {
  const int last = std::min<int>(line.FieldCount(), kMaxFields);
  for (int k = 2; k <= last; ++k) {
    const std::string word = FourLetterWord(line.Field(k));
    const auto* kind = std::find(std::begin(kLabelWords), std::end(kLabelWords), word);
    if (kind == std::end(kLabelWords)) {
      line.Error(DiagnosticKind::IllegalLabelSet);
    } else {
      const auto q = static_cast<std::size_t>(kind - std::begin(kLabelWords));
      line.result.labelsDeclared[q] = true;
      line.report.Label(k == 2, line.Field(k), static_cast<std::int16_t>(q + 1));
    }
  }
  if (line.FieldCount() == 1) line.report.NoLabels();
}

void HandleExperimentKeyword(LineContext& line) {
  const bool versionOneZero = line.state.fileVersion * 100.0f == 100.0f;
  line.report.ExperimentHead(QuantityOf(line), versionOneZero, line.state.Tally(Section::Elements).rows);
}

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
  if (experiments.size() < static_cast<std::size_t>(count)) experiments.resize(static_cast<std::size_t>(count));
  Experiment& experiment = experiments[static_cast<std::size_t>(count - 1)];

  // Label fields come first, in kind order, whatever the order on LABE.
  int c = 0;
  for (std::size_t k = 0; k < experiment.labels.size(); ++k) {
    if (line.result.labelsDeclared[k]) experiment.labels[k] = std::string(CutText(line.Field(++c), 15));
  }
  const int values = std::clamp(line.FieldCount() - c, 0, kMaxElements);
  ElementValues& cells = experiment.Values(quantity);
  auto& notANumber = experiment.notANumber[static_cast<std::size_t>(quantity)];
  const bool anyNotANumber = notANumber.any();
  for (int j = 0; j < values; ++j) {
    const std::string_view field = line.Field(c + j + 1);
    if (field.empty()) continue;
    bool number;
    cells[static_cast<std::size_t>(j)] = TextToSingle(field, line.separator, number);
    // Rare: the common row touches no bit.
    if (!number || anyNotANumber) notANumber[static_cast<std::size_t>(j)] = !number;
  }

  line.report.ExperimentRow(experiment, quantity, values, line.separator);
}

}  // namespace orvellan
