#include "reader/exchange_reader.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "common/report.h"
#include "common/text.h"
#include "reader/handlers.h"
#include "reader/line_reader.h"
#include "reader/reader_state.h"

namespace orvellan {

namespace {

constexpr int kUnchanged = -1;

// A word of up to four characters as one number, for a quick compare: the
// characters from the top (the first in bits 32 to 39), then the length.
constexpr std::uint64_t Packed(std::string_view keyword, bool upper = false) {
  std::uint64_t packed = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    char c = i < keyword.size() ? keyword[i] : '\0';
    if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    packed = (packed << 8) | static_cast<unsigned char>(c);
  }
  return (packed << 8) | std::min<std::size_t>(keyword.size(), 4);
}

// Packed(FourLetterWord(field)) without a string: this runs on every line.
std::uint64_t PackedFourLetterWord(std::string_view field) { return Packed(field, true); }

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

// The bytes that start a keyword. Most lines of a long file are rows or
// unknown words: their first byte answers at once.
constexpr auto kKeywordStarts = [] {
  std::array<bool, 256> starts{};
  for (const KeywordEntry& entry : kKeywordTable) starts[static_cast<unsigned char>(entry.keyword[0])] = true;
  return starts;
}();

const KeywordEntry* FindKeyword(std::uint64_t packed) {
  if (!kKeywordStarts[(packed >> 32) & 0xFF]) return nullptr;
  for (std::size_t i = 0; i < kPackedKeywords.size(); ++i) {
    if (kPackedKeywords[i] == packed) return &kKeywordTable[i];
  }
  return nullptr;
}

}  // namespace

std::uint64_t LineWord(std::string_view line) { return PackedFourLetterWord(FirstField(line)); }

std::uint64_t QuickLineWord(std::string_view line) {
  if (line.empty()) return Packed("");
  const auto first = static_cast<unsigned char>(line[0]);
  // Field 1 may be empty or start further on.
  if (first == ' ' || first == '\t' || first == ';') return LineWord(line);
  const auto upper = static_cast<unsigned char>(first >= 'a' && first <= 'z' ? first - 'a' + 'A' : first);
  return kKeywordStarts[upper] ? LineWord(line) : kNotAKeyword;
}

int KeywordIndex(std::uint64_t word) {
  if (word == Packed("")) return kEmptyWord;
  const KeywordEntry* entry = FindKeyword(word);
  return entry == nullptr ? kNoKeyword : static_cast<int>(entry - kKeywordTable.data());
}

namespace {

void HandleUnknownKeyword(LineContext& line) {
  line.Error(DiagnosticKind::UnknownKeyword, line.Field(1));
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
  if (state.Keyword == Packed("")) return true;  // field 1 empty: ignored anywhere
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

// The header line: the magic word and the version. Returns false when the
// file is refused.
bool CheckHeader(std::string_view line, ReaderState& state, ReadResult& result) {
  Fields& fields = state.fields;
  SplitFields(line, fields);
  std::string_view magic = fields(1);
  if (magic.size() > 6) magic.remove_prefix(magic.size() - 6);
  if (magic != "TANDOR") {
    result.status = ReadStatus::IllegalHeader;
    return false;
  }
  result.version = VersionOf(fields(2));
  if (result.version) state.FileVersion = *result.version;
  if (!result.version || !VersionAccepted(state.FileVersion)) {
    result.status = ReadStatus::IllegalVersion;
    result.report = std::string(magic) + "   ";
    result.report += fields(2);
    return false;
  }
  return true;
}

void Fail(ReadResult& result, FileFailure failure) {
  result = ReadResult{};
  result.status = ReadStatus::Failed;
  result.failure = std::move(failure);
}

}  // namespace

void CutReport(LineContext& line) {
  std::string& report = line.Report();
  const std::size_t lastLineEnd = std::string_view(report).substr(0, kReportLimit).rfind(kLineEnd);
  report.resize(lastLineEnd == std::string::npos ? 0 : lastLineEnd + kLineEnd.size());
  line.state.reportCut = true;
  line.state.reportCutAt = report.size();
  line.result.diagnostics.Add(std::nullopt, DiagnosticKind::ReportCut, std::to_string(kReportLimit >> 20) + " MB");
}

bool LineContext::RoomInReport(std::size_t n) {
  if (state.reportCut) return false;
  if (result.report.size() + n <= kReportLimit) return true;
  CutReport(*this);
  return false;
}

long long RunFinalChecks(const ReaderState& state, Diagnostics& diagnostics) {
  if (!state.SectionFound(kFoundTitle)) diagnostics.Add(std::nullopt, DiagnosticKind::TitleNotFound);
  if (!state.SectionFound(kFoundElements)) diagnostics.Add(std::nullopt, DiagnosticKind::ElementSectionNotFound);

  long long reference = 0;
  bool haveReference = false;
  for (int section : {kIntensitySection, kEnergySection, kFwhmSection}) {
    if (!state.SectionFound(section)) continue;  // flag and section share their numbers
    if (!haveReference) {
      reference = state.RowCount(section);
      haveReference = true;
    } else if (state.RowCount(section) != reference) {
      diagnostics.Add(std::nullopt, DiagnosticKind::UnequalExperimentCounts);
      break;
    }
  }
  if (!haveReference) diagnostics.Add(std::nullopt, DiagnosticKind::NoExperimentSection);

  if (!state.SectionFound(kFoundEnd)) diagnostics.Add(std::nullopt, DiagnosticKind::EndNotFound);
  return reference;
}

std::string_view RefusalMessage(ReadStatus status) {
  switch (status) {
    case ReadStatus::IllegalHeader: return "Illegal exchange file header";
    case ReadStatus::IllegalVersion: return "Illegal exchange file version";
    default: return {};
  }
}

namespace {

// The entry of a row in the current section once its limit is reached, or
// nothing while a row may still be stored or needs another entry first.
std::optional<DiagnosticKind> PastLimitEntry(const ReaderState& state) {
  switch (state.Section) {
    case kElementSection:
      if (state.RowCount(kElementSection) >= kMaxElements) return DiagnosticKind::TooManyElements;
      return std::nullopt;
    case kIntensitySection:
    case kEnergySection:
    case kFwhmSection:
      // A row before the element section gets an entry of its own once.
      if (state.RowCount(state.Section) < kMaxExperiments ||
          (!state.SectionFound(kFoundElements) && !state.OrderErrorReported)) {
        return std::nullopt;
      }
      return state.Section == kIntensitySection ? DiagnosticKind::TooManyIntensityRows
             : state.Section == kEnergySection  ? DiagnosticKind::TooManyEnergyRows
                                                : DiagnosticKind::TooManyFwhmRows;
    default: return std::nullopt;
  }
}

ReadResult Read(ByteSource& source, DecimalSeparator separator, bool quickRows) {
  ReadResult result;
  ReaderState state;
  LineReader input(source);

  std::string_view line = input.NextLine();
  while (line.empty() && !input.AtEnd()) line = input.NextLine();
  if (const auto failure = source.Failure()) {
    Fail(result, *failure);
    return result;
  }
  if (!CheckHeader(line, state, result)) return result;

  LineContext context{state, result, separator, input.LinesRead(), {}};
  AddReportLine(result.report, 1, "Version", state.fields(2), "Value", QualifierText(state.FileVersion));
  CapReport(context);

  while (!input.AtEnd()) {
    line = input.NextLine();
    if (const auto failure = source.Failure()) {
      Fail(result, *failure);
      return result;
    }
    state.fieldsSplit = false;
    state.Keyword = QuickLineWord(line);
    context.text = line;
    context.lineNumber = input.LinesRead();
    const bool goOn = DispatchLine(context);
    if (state.reportCut || result.report.size() > kReportLimit) CapReport(context);  // rarely: not a call a line
    if (!goOn) break;
    // Rows past the limit, a million in a hostile file, are only counted
    // and listed: what the dispatch would do for each, without it.
    if (const std::optional<DiagnosticKind> entry = quickRows ? PastLimitEntry(state) : std::nullopt) {
      long long& rows = state.RowCount(state.Section);
      input.TakeLinesInBlock([&](std::string_view row) {
        if (KeywordIndex(QuickLineWord(row)) != kNoKeyword) return false;
        ++rows;
        result.diagnostics.Add(input.LinesRead(), *entry);
        return true;
      });
    }
  }

  Diagnostics& diagnostics = result.diagnostics;
  if (const std::size_t unlisted = diagnostics.Unlisted(); unlisted > 0) {
    diagnostics.Add(std::nullopt, DiagnosticKind::EntriesNotListed, std::to_string(unlisted));
  }
  const long long experiments = RunFinalChecks(state, diagnostics);
  result.elementCount = static_cast<int>(std::min<long long>(state.RowCount(kElementSection), kMaxElements));
  result.experimentCount = static_cast<int>(std::min<long long>(experiments, kMaxExperiments));
  return result;
}

}  // namespace

ReadResult ReadExchange(ByteSource& source, DecimalSeparator separator) { return Read(source, separator, true); }

ReadResult ReadExchangePlain(ByteSource& source, DecimalSeparator separator) { return Read(source, separator, false); }

ReadResult ReadExchangeFile(const std::string& path, DecimalSeparator separator) {
  FileSource source;
  if (auto failure = source.Open(path)) {
    ReadResult result;
    Fail(result, *failure);
    return result;
  }
  return ReadExchange(source, separator);
}

}  // namespace orvellan
