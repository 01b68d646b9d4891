#include "reader/exchange_reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "common/report.h"
#include "common/text.h"
#include "reader/handlers.h"
#include "reader/reader_state.h"

namespace orvellan {

namespace {

constexpr int kUnchanged = -1;

// A keyword of up to four characters as one number, for a quick compare.
constexpr std::uint64_t Packed(std::string_view keyword) {
  std::uint64_t packed = keyword.size();
  for (char c : keyword.substr(0, 4)) packed = (packed << 8) | static_cast<unsigned char>(c);
  return packed;
}

struct KeywordEntry {
  std::string_view keyword;
  LineHandler handler;
  int foundFlag;     // SectionFound index set, or 0
  int sectionAfter;  // Section afterwards, or kUnchanged
};

void HandleEnd(LineContext& line) {
  line.Report() += kLineEnd;
  AddReportLine(line.Report(), 1, "END", "");
}

// Compared in this order; the first match decides.
constexpr std::array kKeywordTable{
    KeywordEntry{"TITL", HandleTitle, kFoundTitle, kNoSection},
    KeywordEntry{"PARA", HandleParameters, 0, kNoSection},
    KeywordEntry{"EXCI", HandleExcitation, 0, kNoSection},
    KeywordEntry{"CROS", HandleCrossSection, 0, kNoSection},
    KeywordEntry{"IMFP", HandleImfp, 0, kNoSection},
    KeywordEntry{"ANGL", HandleAngle, 0, kNoSection},
    KeywordEntry{"TRAN", HandleTransmission, 0, kNoSection},
    KeywordEntry{"CONT", HandleContamination, 0, kNoSection},
    KeywordEntry{"LABE", HandleLabels, 0, kNoSection},
    KeywordEntry{"ELEM", HandleElementKeyword, kFoundElements, kElementSection},
    KeywordEntry{"INTE", HandleExperimentKeyword, kFoundIntensity, kIntensitySection},
    KeywordEntry{"EXPE", HandleExperimentKeyword, kFoundIntensity, kIntensitySection},
    KeywordEntry{"ENER", HandleExperimentKeyword, kFoundEnergy, kEnergySection},
    KeywordEntry{"FWHM", HandleExperimentKeyword, kFoundFwhm, kFwhmSection},
    KeywordEntry{"END", HandleEnd, kFoundEnd, kUnchanged},
};

constexpr auto kPackedKeywords = [] {
  std::array<std::uint64_t, kKeywordTable.size()> packed{};
  for (std::size_t i = 0; i < packed.size(); ++i) packed[i] = Packed(kKeywordTable[i].keyword);
  return packed;
}();

const KeywordEntry* FindKeyword(std::string_view keyword) {
  if (keyword.size() > 4) return nullptr;
  const std::uint64_t packed = Packed(keyword);
  for (std::size_t i = 0; i < kPackedKeywords.size(); ++i) {
    if (kPackedKeywords[i] == packed) return &kKeywordTable[i];
  }
  return nullptr;
}

void HandleUnknownKeyword(LineContext& line) {
  line.Error("Unknown keyword: ", line.Field(1));
  AddReportLine(line.Report(), 2, "**********", line.Field(1));
}

// One line after the header. Returns false after END.
bool DispatchLine(LineContext& line) {
  ReaderState& state = line.state;
  if (const KeywordEntry* entry = FindKeyword(state.Keyword)) {
    if (entry->foundFlag != 0) state.SectionFound(entry->foundFlag) = true;
    if (entry->sectionAfter != kUnchanged) state.Section = entry->sectionAfter;
    entry->handler(line);
    return entry->handler != HandleEnd;
  }
  if (state.Keyword.empty()) return true;  // field 1 empty: ignored anywhere
  switch (state.Section) {
    case kNoSection: HandleUnknownKeyword(line); break;
    case kElementSection: HandleElementRow(line); break;
    default: HandleExperimentRow(line); break;
  }
  return true;
}

// Keeps the report within kReportLimit after every line.
void CapReport(LineContext& line) {
  if (line.state.reportCut) {
    line.Report().resize(std::min(line.Report().size(), line.state.reportCutAt));
  } else if (line.Report().size() > kReportLimit) {
    CutReport(line);
  }
}

// The version field read as the header check reads it, in single
// precision; nothing when it lies beyond the single range.
std::optional<float> VersionOf(std::string_view field) {
  const float number = LeadingSingle(field);
  if (!std::isfinite(number)) return std::nullopt;
  return number;
}

bool VersionAccepted(float fileVersion) {
  const float hundredths = fileVersion * 100.0f;
  return hundredths >= static_cast<float>(kLowestVersion) && hundredths <= static_cast<float>(kHighestVersion);
}

ReadOutcome Read(const std::function<std::optional<FileFailure>(LineReader&)>& open, Store& store,
                 ErrorLog& errors, DecimalSeparator separator) {
  errors.Clear();
  store.ResetLabelSetFlags();
  ReaderState state;
  LineReader input;
  if (auto failure = open(input)) return {ReadStatus::Failed, std::move(*failure)};
  store.ResetValues();
  store.ResetReport();

  std::string_view line = input.NextLine();
  while (line.empty() && !input.AtEnd()) line = input.NextLine();
  if (input.Failure()) return {ReadStatus::Failed, *input.Failure()};

  Fields& fields = state.fields;
  SplitFields(line, fields);
  std::string magic(fields(1));
  if (magic.size() > 6) magic.erase(0, magic.size() - 6);
  if (magic != "TANDOR") return {ReadStatus::IllegalHeader, {}};
  store.Found.version = VersionOf(fields(2));
  if (store.Found.version) state.FileVersion = *store.Found.version;
  if (!store.Found.version || !VersionAccepted(state.FileVersion)) {
    store.ReportText = magic + "   ";
    store.ReportText += fields(2);
    return {ReadStatus::IllegalVersion, {}};
  }
  LineContext context{state, store, errors, separator, input.LinesRead(), {}};
  AddReportLine(store.ReportText, 1, "Version", fields(2), "Value", QualifierText(state.FileVersion));
  CapReport(context);

  while (!input.AtEnd()) {
    line = input.NextLine();
    if (input.Failure()) return {ReadStatus::Failed, *input.Failure()};
    state.fieldsSplit = false;
    state.Keyword = FourLetterWord(FirstField(line));
    context.text = line;
    context.lineNumber = input.LinesRead();
    const bool goOn = DispatchLine(context);
    CapReport(context);
    if (!goOn) break;
  }
  input.Close();

  if (const std::size_t unlisted = errors.Unlisted(); unlisted > 0) {
    errors.Add(0, std::to_string(unlisted), " more errors not listed");
  }
  const long long experiments = RunFinalChecks(state, errors);
  store.ElementCount = static_cast<std::int16_t>(std::min<long long>(state.RowCount(kElementSection), kMaxElements));
  store.ExperimentCount = static_cast<std::int16_t>(std::min<long long>(experiments, kMaxExperiments));
  return {};
}

}  // namespace

void CutReport(LineContext& line) {
  std::string& report = line.Report();
  const std::size_t lastLineEnd = std::string_view(report).substr(0, kReportLimit).rfind(kLineEnd);
  report.resize(lastLineEnd == std::string::npos ? 0 : lastLineEnd + kLineEnd.size());
  line.state.reportCut = true;
  line.state.reportCutAt = report.size();
  line.errors.Add(0, "Report too long: cut after ", std::to_string(kReportLimit >> 20) + " MB");
}

bool LineContext::RoomInReport(std::size_t n) {
  if (state.reportCut) return false;
  if (store.ReportText.size() + n <= kReportLimit) return true;
  CutReport(*this);
  return false;
}

long long RunFinalChecks(const ReaderState& state, ErrorLog& errors) {
  if (!state.SectionFound(kFoundTitle)) errors.Add(0, "TITLE keyword not found");
  if (!state.SectionFound(kFoundElements)) errors.Add(0, "Element section not found");

  long long reference = 0;
  bool haveReference = false;
  for (int section : {kIntensitySection, kEnergySection, kFwhmSection}) {
    if (!state.SectionFound(section)) continue;  // flag and section share their numbers
    if (!haveReference) {
      reference = state.RowCount(section);
      haveReference = true;
    } else if (state.RowCount(section) != reference) {
      errors.Add(0, "Number of experiments not equal in sections");
      break;
    }
  }
  if (!haveReference) errors.Add(0, "No experiment section (Intensity, Energy, FWHM) found");

  if (!state.SectionFound(kFoundEnd)) errors.Add(0, "END keyword not found");
  return reference;
}

std::string_view RefusalMessage(ReadStatus status) {
  switch (status) {
    case ReadStatus::IllegalHeader: return kIllegalHeaderMessage;
    case ReadStatus::IllegalVersion: return kIllegalVersionMessage;
    default: return {};
  }
}

ReadOutcome ReadExchangeFile(const std::string& path, Store& store, ErrorLog& errors,
                             DecimalSeparator separator) {
  return Read([&](LineReader& input) { return input.Open(path); }, store, errors, separator);
}

ReadOutcome ReadExchangeBytes(std::string_view bytes, Store& store, ErrorLog& errors,
                              DecimalSeparator separator, std::size_t blockSize) {
  return Read(
      [&](LineReader& input) -> std::optional<FileFailure> {
        input.OpenBytes(bytes, blockSize);
        return std::nullopt;
      },
      store, errors, separator);
}

}  // namespace orvellan
