// LABE and the three experiment sections (intensity, energy, FWHM). One
// keyword handler and one row handler serve all three sections.
#include <algorithm>

#include "common/report.h"
#include "common/text.h"
#include "reader/handlers.h"

namespace orvellan {

namespace {

// By LabelKind.
constexpr std::string_view kLabelWords[] = {"NAME", "TIME", "TILT", "TEMP"};
constexpr std::string_view kLabelPlaceholder = "< - - - - - - >";

constexpr std::string_view kLabelHeader =
    "Name            Time            Tilt            Temperature     ";

struct ExperimentSection {
  std::string_view title;
  std::string_view headerEnd;
  NumberPattern pattern;
  Quantity quantity;
};

// By Section, from Intensity.
constexpr ExperimentSection kSections[] = {
    {"INTENSITY", " Intensity", "######0.0;\\*", Quantity::Intensity},
    {"ENERGY", " Energy", "#####0.00;\\*", Quantity::Energy},
    {"FWHM", " FWHM", "#####0.00;\\*", Quantity::Fwhm},
};

// A value the file did not give shows as a negative value does.
constexpr double kNoValue = -1.0;

const ExperimentSection& SectionOf(const LineContext& line) {
  return kSections[static_cast<std::size_t>(line.state.section) - static_cast<std::size_t>(Section::Intensity)];
}

// A version 1.0 file calls its intensity section EXPERIMENT.
std::string_view TitleOf(const LineContext& line) {
  const bool versionOne = line.state.fileVersion * 100.0f == 100.0f;
  if (line.state.section == Section::Intensity && versionOne) return "EXPERIMENT";
  return SectionOf(line).title;
}

}  // namespace

void HandleLabels(LineContext& line) {
  std::string_view name = "Labels";
  const int last = std::min<int>(line.FieldCount(), kMaxFields);
  for (int k = 2; k <= last; ++k) {
    const std::string word = FourLetterWord(line.Field(k));
    const auto* kind = std::find(std::begin(kLabelWords), std::end(kLabelWords), word);
    if (kind == std::end(kLabelWords)) {
      line.Error(DiagnosticKind::IllegalLabelSet);
    } else {
      const auto q = static_cast<std::size_t>(kind - std::begin(kLabelWords));
      line.result.labelsDeclared[q] = true;
      AddReportLine(line.Report(), 1, name, line.Field(k), "Set", QualifierText(static_cast<std::int16_t>(q + 1)));
    }
    name = "";
  }
  if (line.FieldCount() == 1) AddReportLine(line.Report(), 1, "Labels", "");
}

void HandleExperimentKeyword(LineContext& line) {
  std::string& report = line.Report();
  report += kLineEnd;
  AddReportLine(report, 1, TitleOf(line), "");
  report += kLabelHeader;
  report += SectionOf(line).headerEnd;
  report += kLineEnd;
  const auto dashes = static_cast<std::size_t>(65 + 9 * line.state.Tally(Section::Elements).rows);
  if (line.RoomInReport(dashes)) report.append(dashes, '-');
  report += kLineEnd;
}

void HandleExperimentRow(LineContext& line) {
  ReaderState& state = line.state;
  const ExperimentSection& section = SectionOf(line);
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
  ElementValues& cells = experiment.Values(section.quantity);
  auto& notANumber = experiment.notANumber[static_cast<std::size_t>(section.quantity)];
  const bool anyNotANumber = notANumber.any();
  for (int j = 0; j < values; ++j) {
    const std::string_view field = line.Field(c + j + 1);
    if (field.empty()) continue;
    bool number;
    cells[static_cast<std::size_t>(j)] = TextToSingle(field, line.separator, number);
    // Rare: the common row touches no bit.
    if (!number || anyNotANumber) notANumber[static_cast<std::size_t>(j)] = !number;
  }

  std::string& report = line.Report();
  for (const std::optional<std::string>& label : experiment.labels) {
    AppendFixed(report, label ? std::string_view(*label) : kLabelPlaceholder, 15);
    report += ' ';
  }
  for (int j = 0; j < values; ++j) {
    AppendNumber(report, cells[static_cast<std::size_t>(j)].value_or(kNoValue), section.pattern, line.separator, 9);
  }
  report += kLineEnd;
}

}  // namespace orvellan
