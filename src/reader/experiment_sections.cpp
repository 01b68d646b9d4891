// LABE and the three experiment sections (intensity, energy, FWHM). One
// keyword handler and one row handler serve all three sections.
#include <algorithm>

#include "common/report.h"
#include "reader/handlers.h"

namespace orvellan {

namespace {

// Label kinds 1 to 4; kind k lives in LabelSetFlag and LabelValue slot k + 1.
constexpr std::string_view kLabelWords[] = {"NAME", "TIME", "TILT", "TEMP"};
constexpr int kLabelKinds = 4;

constexpr std::string_view kLabelHeader =
    "Name            Time            Tilt            Temperature     ";

struct ExperimentSection {
  std::string_view title;
  std::string_view headerEnd;
  NumberPattern pattern;
  std::string_view limitError;
  Grid<float, kMaxExperiments, kMaxElements> Store::*cells;
};

// Indexed by Section - kIntensitySection.
constexpr ExperimentSection kSections[] = {
    {"INTENSITY", " Intensity", "######0.0;\\*", "Too many experiments in INTENSITY section", &Store::Intensity},
    {"ENERGY", " Energy", "#####0.00;\\*", "Too many experiments in ENERGY section", &Store::PeakEnergy},
    {"FWHM", " FWHM", "#####0.00;\\*", "Too many experiments in FWHM section", &Store::PeakFwhm},
};

const ExperimentSection& SectionOf(const LineContext& line) {
  return kSections[line.state.Section - kIntensitySection];
}

// A version 1.0 file calls its intensity section EXPERIMENT.
std::string_view TitleOf(const LineContext& line) {
  const bool versionOne = line.state.FileVersion * 100.0f == 100.0f;
  if (line.state.Section == kIntensitySection && versionOne) return "EXPERIMENT";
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
      line.Error("Illegal label set");
    } else {
      const int q = static_cast<int>(kind - std::begin(kLabelWords)) + 1;
      line.state.LabelPresent(q) = true;
      line.store.LabelSetFlag(q + 1) = 1;
      AddReportLine(line.Report(), 1, name, line.Field(k), "Set", QualifierText(static_cast<std::int16_t>(q)));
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
  const auto dashes = static_cast<std::size_t>(65 + 9 * line.state.RowCount(kElementSection));
  if (line.RoomInReport(dashes)) report.append(dashes, '-');
  report += kLineEnd;
}

void HandleExperimentRow(LineContext& line) {
  ReaderState& state = line.state;
  const ExperimentSection& section = SectionOf(line);
  if (!state.SectionFound(kFoundElements) && !state.OrderErrorReported) {
    line.Error("Element section must precede experiment sections");
    state.OrderErrorReported = true;
  }
  const long long count = ++state.RowCount(state.Section);
  if (count > kMaxExperiments) {
    line.Error(section.limitError);
    return;
  }
  const int r = static_cast<int>(count);
  Store& store = line.store;
  const int sectionIndex = state.Section - kIntensitySection;
  store.Found.rowsStored[static_cast<std::size_t>(sectionIndex)] = r;

  // Label fields come first, in kind order, whatever the order on LABE.
  int c = 0;
  for (int k = 1; k <= kLabelKinds; ++k) {
    if (!state.LabelPresent(k)) continue;
    store.LabelValue(r, k + 1) = FixedText(line.Field(++c), 15);
    store.Found.labels(r, k + 1) = true;
  }
  const int values = std::clamp(line.FieldCount() - c, 0, kMaxElements);
  auto& cells = store.*section.cells;
  for (int j = 1; j <= values; ++j) {
    const std::string_view field = line.Field(c + j);
    if (field.empty()) continue;
    cells(r, j) = TextToSingle(field, line.separator);
    store.Found.values[static_cast<std::size_t>(sectionIndex)](r, j) = true;
  }

  std::string& report = line.Report();
  for (int slot = 2; slot <= 5; ++slot) {
    report += store.LabelValue(r, slot);
    report += ' ';
  }
  for (int j = 1; j <= values; ++j) AppendNumber(report, cells(r, j), section.pattern, line.separator, 9);
  report += kLineEnd;
}

}  // namespace orvellan
