#include "reader/exchange_reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/text.h"
#include "reader/handlers.h"
#include "reader/line_reader.h"
#include "reader/reader_state.h"

namespace orvellan {

namespace {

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

// What a keyword's line marks as found, besides the section it opens.
enum class Marks { Nothing, Title, Section, End };

struct KeywordEntry {
  std::string_view keyword;
  LineHandler handler;
  Marks marks;
  std::optional<Section> sectionAfter;  // nothing: the section stays
};

void HandleEnd(LineContext& line) { line.report.End(); }

// Compared in this order; the first match decides.
constexpr std::array kKeywordTable{
    KeywordEntry{"TITL", HandleTitle, Marks::Title, Section::None},
    KeywordEntry{"PARA", HandleParameters, Marks::Nothing, Section::None},
    KeywordEntry{"EXCI", HandleExcitation, Marks::Nothing, Section::None},
    KeywordEntry{"CROS", HandleCrossSection, Marks::Nothing, Section::None},
    KeywordEntry{"IMFP", HandleImfp, Marks::Nothing, Section::None},
    KeywordEntry{"ANGL", HandleAngle, Marks::Nothing, Section::None},
    KeywordEntry{"TRAN", HandleTransmission, Marks::Nothing, Section::None},
    KeywordEntry{"CONT", HandleContamination, Marks::Nothing, Section::None},
    KeywordEntry{"LABE", HandleLabels, Marks::Nothing, Section::None},
    KeywordEntry{"ELEM", HandleElementKeyword, Marks::Section, Section::Elements},
    KeywordEntry{"INTE", HandleExperimentKeyword, Marks::Section, Section::Intensity},
    KeywordEntry{"EXPE", HandleExperimentKeyword, Marks::Section, Section::Intensity},
    KeywordEntry{"ENER", HandleExperimentKeyword, Marks::Section, Section::Energy},
    KeywordEntry{"FWHM", HandleExperimentKeyword, Marks::Section, Section::Fwhm},
    KeywordEntry{"END", HandleEnd, Marks::End, std::nullopt},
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

namespace {

// QuickLineWord, inline in the loops of this file.
[[gnu::always_inline]] inline std::uint64_t QuickWord(std::string_view line) {
  if (line.empty()) return Packed("");
  const auto first = static_cast<unsigned char>(line[0]);
  // Field 1 may be empty or start further on.
  if (first == ' ' || first == '\t' || first == ';') return LineWord(line);
  const auto upper = static_cast<unsigned char>(first >= 'a' && first <= 'z' ? first - 'a' + 'A' : first);
  return kKeywordStarts[upper] ? LineWord(line) : kNotAKeyword;
}

}  // namespace

std::uint64_t QuickLineWord(std::string_view line) { return QuickWord(line); }

int KeywordIndex(std::uint64_t word) {
  if (word == Packed("")) return kEmptyWord;
  const KeywordEntry* entry = FindKeyword(word);
  return entry == nullptr ? kNoKeyword : static_cast<int>(entry - kKeywordTable.data());
}

namespace {

// Field 1 alone: a million unknown words in a hostile file need no line
// split into its 24 fields.
void HandleUnknownKeyword(LineContext& line) {
  const std::string_view word = FirstField(line.text);
  line.Error(DiagnosticKind::UnknownKeyword, word);
  line.report.UnknownKeyword(word);
}

// One line after the header. Returns false after END.
bool DispatchLine(LineContext& line) {
  ReaderState& state = line.state;
  if (const KeywordEntry* entry = FindKeyword(state.keyword)) {
    switch (entry->marks) {
      case Marks::Nothing: break;
      case Marks::Title: state.titleFound = true; break;
      case Marks::Section: state.Tally(*entry->sectionAfter).found = true; break;
      case Marks::End: state.endFound = true; break;
    }
    if (entry->sectionAfter) state.section = *entry->sectionAfter;
    entry->handler(line);
    return entry->handler != HandleEnd;
  }
  if (state.keyword == Packed("")) return true;  // field 1 empty: ignored anywhere
  switch (state.section) {
    case Section::None: HandleUnknownKeyword(line); break;
    case Section::Elements: HandleElementRow(line); break;
    default: HandleExperimentRow(line); break;
  }
  return true;
}

// Lists the report's cut after the line that made it.
void ListCut(ReportSink& report, DiagnosticSink& diagnostics) {
  if (report.TakeCut()) diagnostics.Add(std::nullopt, DiagnosticKind::ReportCut, std::to_string(kReportLimit >> 20) + " MB");
}

template <typename Word>
Word Load(const char* at) {
  Word word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// a == b for the short texts of a line, without a call of memcmp: sixteen
// bytes at a time, the last sixteen overlapping the ones before; shorter
// ones as two words that may overlap.
[[gnu::always_inline]] inline bool SameText(std::string_view a, std::string_view b) {
  const std::size_t n = a.size();
  if (n != b.size()) return false;
  const char* const x = a.data();
  const char* const y = b.data();
#if defined(__SSE2__)
  if (n >= 16) {
    const auto differ = [&](std::size_t at) {
      const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + at));
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + at));
      return _mm_movemask_epi8(_mm_cmpeq_epi8(u, v)) != 0xFFFF;
    };
    for (std::size_t at = 0; at + 16 < n; at += 16) {
      if (differ(at)) return false;
    }
    return !differ(n - 16);
  }
#endif
  if (n >= 8) {
    return Load<std::uint64_t>(x) == Load<std::uint64_t>(y) &&
           Load<std::uint64_t>(x + n - 8) == Load<std::uint64_t>(y + n - 8) && (n <= 16 || std::memcmp(x, y, n) == 0);
  }
  if (n >= 4) {
    return Load<std::uint32_t>(x) == Load<std::uint32_t>(y) &&
           Load<std::uint32_t>(x + n - 4) == Load<std::uint32_t>(y + n - 4);
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (x[i] != y[i]) return false;
  }
  return true;
}

// Unknown words outside the sections, gathered from a block of the line
// reader and told at once: first to the report, then their entries, with
// the report's cut listed after the line that made it, as the dispatch
// has them line by line. The words are views into the block: told before
// the block is left.
class UnknownWords {
 public:
  UnknownWords(ReportSink& report, DiagnosticSink& diagnostics) : report_(report), diagnostics_(diagnostics) {}

  // Whether the word is that of the line before.
  bool Last(std::string_view word) const { return count_ > 0 && SameText(word, words_[count_ - 1].word); }
  // The word of the line, another than the line before's.
  void Add(long long line, std::string_view word) {
    if (count_ == kWords) Tell();
    words_[count_] = {word, 1};
    details_[count_] = word;
    firstLines_[count_] = line;
    ++count_;
  }
  // More lines of the last word.
  void Again(std::size_t lines) { words_[count_ - 1].lines += lines; }

  void Tell() {
    for (std::size_t at = 0; at < count_;) {
      std::size_t told = report_.UnknownKeywords(std::span(words_.data() + at, count_ - at));
      while (told > 0) {
        ReportSink::WordLines& word = words_[at];
        if (word.lines == 1) {
          // Words on a line each (a file of distinct words): their entries
          // told at once.
          std::size_t end = at + 1;
          while (end - at < told && words_[end].lines == 1) ++end;
          diagnostics_.AddEach(firstLines_[at], DiagnosticKind::UnknownKeyword,
                               std::span(details_.data() + at, end - at));
          for (std::size_t k = at; k < end; ++k) words_[k].lines = 0;
          told -= end - at;
          at = end;
          continue;
        }
        const std::size_t lines = std::min(told, word.lines);
        if (lines == 1) {
          diagnostics_.Add(firstLines_[at], DiagnosticKind::UnknownKeyword, word.word);
        } else {
          diagnostics_.AddRun(firstLines_[at], lines, DiagnosticKind::UnknownKeyword, word.word);
        }
        told -= lines;
        word.lines -= lines;
        firstLines_[at] += static_cast<long long>(lines);
        if (word.lines == 0) ++at;
      }
      ListCut(report_, diagnostics_);
    }
    count_ = 0;
  }

 private:
  static constexpr std::size_t kWords = 256;

  ReportSink& report_;
  DiagnosticSink& diagnostics_;
  std::array<ReportSink::WordLines, kWords> words_;
  std::array<std::string_view, kWords> details_;  // the words again, as the entries' details
  std::array<long long, kWords> firstLines_;
  std::size_t count_ = 0;
};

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
std::string_view MagicWord(const Fields& fields) {
  std::string_view magic = fields(1);
  if (magic.size() > 6) magic.remove_prefix(magic.size() - 6);
  return magic;
}

bool CheckHeader(std::string_view line, ReaderState& state, ReadResult& result, ReportSink& report) {
  Fields& fields = state.fields;
  SplitFields(line, fields);
  const std::string_view magic = MagicWord(fields);
  if (magic != "TANDOR") {
    result.status = ReadStatus::IllegalHeader;
    return false;
  }
  result.version = VersionOf(fields(2));
  if (result.version) state.fileVersion = *result.version;
  if (!result.version || !VersionAccepted(state.fileVersion)) {
    result.status = ReadStatus::IllegalVersion;
    report.RefusedVersion(magic, fields(2));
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

long long RunFinalChecks(const ReaderState& state, DiagnosticSink& diagnostics) {
  if (!state.titleFound) diagnostics.Add(std::nullopt, DiagnosticKind::TitleNotFound);
  if (!state.Tally(Section::Elements).found) diagnostics.Add(std::nullopt, DiagnosticKind::ElementSectionNotFound);

  long long reference = 0;
  bool haveReference = false;
  for (Section section : {Section::Intensity, Section::Energy, Section::Fwhm}) {
    const SectionTally& tally = state.Tally(section);
    if (!tally.found) continue;
    if (!haveReference) {
      reference = tally.rows;
      haveReference = true;
    } else if (tally.rows != reference) {
      diagnostics.Add(std::nullopt, DiagnosticKind::UnequalExperimentCounts);
      break;
    }
  }
  if (!haveReference) diagnostics.Add(std::nullopt, DiagnosticKind::NoExperimentSection);

  if (!state.endFound) diagnostics.Add(std::nullopt, DiagnosticKind::EndNotFound);
  return reference;
}

namespace {

// How many rows a section stores, and the entry of each row past them.
struct RowLimit {
  long long rows;
  DiagnosticKind entry;
};
// By Section, from Elements.
constexpr RowLimit kRowLimits[kRowSections] = {
    {kMaxElements, DiagnosticKind::TooManyElements},
    {kMaxExperiments, DiagnosticKind::TooManyIntensityRows},
    {kMaxExperiments, DiagnosticKind::TooManyEnergyRows},
    {kMaxExperiments, DiagnosticKind::TooManyFwhmRows},
};

}  // namespace

std::optional<DiagnosticKind> PastLimitEntry(const ReaderState& state) {
  if (state.section == Section::None) return std::nullopt;
  // An experiment row before the element section gets an entry of its own first.
  if (state.section != Section::Elements && !state.Tally(Section::Elements).found && !state.orderErrorReported) {
    return std::nullopt;
  }
  const RowLimit& limit = kRowLimits[static_cast<std::size_t>(state.section) - 1];
  if (state.Tally(state.section).rows < limit.rows) return std::nullopt;
  return limit.entry;
}

bool HasExchangeMagic(std::string_view firstLine) {
  Fields fields;
  SplitFields(firstLine, fields);
  return MagicWord(fields) == "TANDOR";
}

std::string_view RefusalMessage(ReadStatus status) {
  switch (status) {
    case ReadStatus::IllegalHeader: return "Illegal exchange file header";
    case ReadStatus::IllegalVersion: return "Illegal exchange file version";
    default: return {};
  }
}

namespace {

ReadResult Read(ByteSource& source, DecimalSeparator separator, bool quick, ReportSink* sink,
                DiagnosticSink* diagnosticSink) {
  ReportCounter counter;
  ReportSink& report = sink != nullptr ? *sink : counter;
  ReadResult result;
  DiagnosticSink& diagnostics = diagnosticSink != nullptr ? *diagnosticSink : result.diagnostics;
  ReaderState state;
  LineReader input(source);

  std::string_view line = input.NextLine();
  while (line.empty() && !input.AtEnd()) line = input.NextLine();
  if (const auto failure = source.Failure()) {
    Fail(result, *failure);
    return result;
  }
  if (!CheckHeader(line, state, result, report)) return result;

  LineContext context{state, result, report, diagnostics, separator, input.LinesRead(), {}, quick};
  report.Version(state.fields(2), state.fileVersion);
  ListCut(report, diagnostics);

  while (!input.AtEnd()) {
    line = input.NextLine();
    if (const auto failure = source.Failure()) {
      Fail(result, *failure);
      return result;
    }
    state.fieldsSplit = false;
    state.keyword = QuickWord(line);
    context.text = line;
    context.lineNumber = input.LinesRead();
    const bool goOn = DispatchLine(context);
    ListCut(report, diagnostics);
    if (!goOn) break;
    if (!quick) continue;
    // Unknown words outside the sections and rows past the limit, a
    // million in a hostile file: what the dispatch would do for each,
    // without it.
    if (state.section == Section::None && sink == nullptr && !diagnostics.Wanted()) {
      // Nothing shows the unknown words: only where they end matters.
      input.TakeLinesInBlock([&](std::string_view row) {
        const std::uint64_t packed = QuickWord(row);
        return packed == kNotAKeyword || KeywordIndex(packed) == kNoKeyword;
      });
    } else if (state.section == Section::None) {
      UnknownWords words(report, diagnostics);
      std::string_view lastRow;  // of the last word
      for (bool repeated = true; repeated;) {
        repeated = false;
        input.TakeLinesInBlock([&](std::string_view row) {
          // Lines of distinct words cost one compare: of the word alone.
          const std::string_view word = FirstField(row);
          if (words.Last(word)) {
            // The same line again: it and those that repeat it are taken at once below.
            if (SameText(row, lastRow)) {
              repeated = true;
              return false;
            }
            words.Again(1);
          } else {
            const std::uint64_t packed = QuickWord(row);
            if (packed != kNotAKeyword && KeywordIndex(packed) != kNoKeyword) return false;
            words.Add(input.LinesRead(), word);
          }
          lastRow = row;
          return true;
        });
        if (repeated) {
          const std::size_t repeats = input.TakeRepeats(lastRow);
          if (repeats == 0) break;  // another line end, or the block's end: the dispatch takes it
          words.Again(repeats);
        }
      }
      words.Tell();
    } else if (const std::optional<DiagnosticKind> entry = PastLimitEntry(state)) {
      const long long firstRow = input.LinesRead() + 1;
      std::size_t rows = 0;  // counted here, in a register
      std::string_view lastRow;
      for (bool repeated = true; repeated;) {
        repeated = false;
        input.TakeLinesInBlock([&](std::string_view row) {
          // The same row again: it and those that repeat it are taken at once below.
          if (!lastRow.empty() && SameText(row, lastRow)) {
            repeated = true;
            return false;
          }
          const std::uint64_t word = QuickWord(row);
          if (word != kNotAKeyword && KeywordIndex(word) != kNoKeyword) return false;
          ++rows;
          lastRow = row;
          return true;
        });
        if (repeated) {
          const std::size_t repeats = input.TakeRepeats(lastRow);
          if (repeats == 0) break;  // another line end, or the block's end: the dispatch takes it
          rows += repeats;
        }
      }
      // The block's rows lie on consecutive lines: one run of entries.
      if (rows > 0) {
        state.Tally(state.section).rows += static_cast<long long>(rows);
        diagnostics.AddRun(firstRow, rows, *entry);
      }
    }
  }

  if (const std::size_t unlisted = diagnostics.Unlisted(); unlisted > 0) {
    diagnostics.Add(std::nullopt, DiagnosticKind::EntriesNotListed, std::to_string(unlisted));
  }
  const long long experiments = RunFinalChecks(state, diagnostics);
  result.experimentCount = static_cast<int>(std::min<long long>(experiments, kMaxExperiments));
  return result;
}

}  // namespace

ReadResult ReadExchange(ByteSource& source, DecimalSeparator separator, ReportSink* report,
                        DiagnosticSink* diagnostics) {
  return Read(source, separator, true, report, diagnostics);
}

ReadResult ReadExchangePlain(ByteSource& source, DecimalSeparator separator, ReportSink* report,
                             DiagnosticSink* diagnostics) {
  return Read(source, separator, false, report, diagnostics);
}

ReadResult ReadExchangeFile(const std::string& path, DecimalSeparator separator, ReportSink* report,
                            DiagnosticSink* diagnostics) {
  FileSource source;
  if (auto failure = source.Open(path)) {
    ReadResult result;
    Fail(result, *failure);
    return result;
  }
  return ReadExchange(source, separator, report, diagnostics);
}

}  // namespace orvellan
