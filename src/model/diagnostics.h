#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Format errors of one read as values: where, what kind, and the detail a
// kind carries. How an entry is shown (the viewer's " - " and CR LF, the
// command line's FILE:LINE:, a JSON object) is up to whoever shows it.
namespace orvellan {

// One kind per message of the format, plus the two a hostile file may add.
enum class DiagnosticKind : std::uint8_t {
  UnknownKeyword,
  IllegalExcitationCode,
  InvalidExcitationEnergy,
  IllegalCrossSectionSet,
  IllegalImfpMethod,
  IllegalImfpMaterialClass,
  IllegalAngularCorrection,
  IllegalTransmissionCorrection,
  IllegalContaminationCorrection,
  IllegalLabelSet,
  TooManyElements,
  ElementSectionNotFirst,
  TooManyIntensityRows,
  TooManyEnergyRows,
  TooManyFwhmRows,
  TitleNotFound,
  ElementSectionNotFound,
  NoExperimentSection,
  UnequalExperimentCounts,
  EndNotFound,
  ReportCut,        // detail: the size the report was cut at
  EntriesNotListed, // detail: how many entries past the limit were only counted
};

struct Diagnostic {
  std::optional<long long> line;  // 1-based; none for what the file lacks as a whole
  DiagnosticKind kind;
  std::string_view detail;  // the part of the message that varies; empty for most kinds
  friend bool operator==(const Diagnostic&, const Diagnostic&) = default;
};

// The message of an entry: the format's words around its detail.
struct MessageParts {
  std::string_view before;
  std::string_view detail;
  std::string_view after;
};
MessageParts PartsOf(const Diagnostic& diagnostic);

// The kind as scripts match it, e.g. "unknown_keyword"; never changes.
std::string_view DiagnosticKey(DiagnosticKind kind);
std::string Message(const Diagnostic& diagnostic);
void AppendMessage(std::string& out, const Diagnostic& diagnostic);

// Entries of one kind and detail on consecutive lines (or one entry).
struct DiagnosticRun {
  std::optional<long long> firstLine;  // none for an entry without a line (count 1)
  std::uint32_t count;
  DiagnosticKind kind;
  std::string_view detail;
};

// Where a read's entries go as they are found, in file order with the
// final checks last. The limits are kept here, so that every sink lists and
// counts the same entries: the list a read keeps (Diagnostics), or a writer
// that shows each entry as it comes.
class DiagnosticSink {
 public:
  // Entries found on lines past this many, or whose details would pass
  // kDetailLimit bytes, are only counted.
  static constexpr std::size_t kLineEntryLimit = 1'000'000;
  static constexpr std::size_t kDetailLimit = std::size_t{64} << 20;

  virtual ~DiagnosticSink() = default;

  void Add(std::optional<long long> line, DiagnosticKind kind, std::string_view detail = {}) {
    if (line && (++lineEntries_ > kLineEntryLimit || detailBytes_ + detail.size() > kDetailLimit)) {
      ++unlisted_;
      return;
    }
    ++size_;
    detailBytes_ += detail.size();
    Take(line, kind, detail);
  }
  // As many calls of Add(line, kind, detail) for the lines firstLine,
  // firstLine + 1, ...: rows past a limit, or one unknown word on many lines,
  // told once a block instead of once a line.
  void AddRun(long long firstLine, std::size_t count, DiagnosticKind kind, std::string_view detail = {});
  // As many calls of Add(firstLine + i, kind, details[i]): entries of one
  // kind on consecutive lines, each with its own detail (a block of
  // distinct unknown words), told at once instead of a call each.
  void AddEach(long long firstLine, DiagnosticKind kind, std::span<const std::string_view> details);

  // Entries listed so far, and entries found on lines that were counted, not listed.
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::size_t Unlisted() const { return unlisted_; }

  // False once a sink wants no more entries, only whatever came before: the
  // read may then spare itself finding those that cost it most (unknown
  // words, a million in a hostile file) when nothing else shows them.
  virtual bool Wanted() const { return true; }

 protected:
  DiagnosticSink() = default;
  DiagnosticSink(const DiagnosticSink&) = default;
  DiagnosticSink& operator=(const DiagnosticSink&) = default;

  // A listed entry, and a run of them on consecutive lines.
  virtual void Take(std::optional<long long> line, DiagnosticKind kind, std::string_view detail) = 0;
  virtual void TakeRun(long long firstLine, std::size_t count, DiagnosticKind kind, std::string_view detail) = 0;
  // Listed entries on firstLine, firstLine + 1, ..., one a detail: a call of
  // Take each unless the sink does better. size() already counts them all.
  virtual void TakeEach(long long firstLine, DiagnosticKind kind, std::span<const std::string_view> details);

 private:
  std::size_t size_ = 0;
  std::size_t lineEntries_ = 0;  // listed or not
  std::size_t detailBytes_ = 0;  // of the listed entries, as if each kept its own
  std::size_t unlisted_ = 0;
};

// The entries of one read, in the order found. Kept compact, since a
// hostile file makes a million of them: details share one buffer (a
// Diagnostic handed out views into it), and entries of one kind and detail
// on consecutive lines (rows past a limit, a line repeated) are kept as one
// run.
class Diagnostics final : public DiagnosticSink {
 public:
  Diagnostic operator[](std::size_t i) const;

  // The format errors found: those listed and those only counted, without
  // the entry that says how many were only counted, which is no error.
  std::size_t Found() const { return size() + Unlisted() - notListedNotes_; }

  class Iterator {
   public:
    using value_type = Diagnostic;
    using difference_type = std::ptrdiff_t;
    Iterator() = default;
    Iterator(const Diagnostics* list, std::size_t run) : list_(list), run_(run) {}
    Diagnostic operator*() const { return list_->At(run_, step_); }
    Iterator& operator++() {
      if (++step_ == list_->runs_[run_].count) {
        ++run_;
        step_ = 0;
      }
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const Iterator& other) const { return run_ == other.run_ && step_ == other.step_; }

   private:
    const Diagnostics* list_ = nullptr;
    std::size_t run_ = 0;
    std::uint32_t step_ = 0;
  };
  Iterator begin() const { return {this, 0}; }
  // The same entries as runs, for whoever shows a million of them.
  template <typename Visit>
  void ForEachRun(Visit&& visit) const {
    for (const Run& r : runs_) {
      visit(DiagnosticRun{r.firstLine > 0 ? std::optional<long long>(r.firstLine) : std::nullopt, r.count, r.kind,
                          std::string_view(details_).substr(r.detailOffset, r.detailSize)});
    }
  }
  Iterator end() const { return {this, runs_.size()}; }

  friend bool operator==(const Diagnostics& a, const Diagnostics& b);

 private:
  struct Run {
    long long firstLine;  // 0 for none
    std::size_t firstIndex;
    std::size_t detailOffset;
    std::uint32_t detailSize;
    std::uint32_t count;  // entries on firstLine, firstLine + 1, ...
    DiagnosticKind kind;
  };
  void Take(std::optional<long long> line, DiagnosticKind kind, std::string_view detail) override;
  void TakeRun(long long firstLine, std::size_t count, DiagnosticKind kind, std::string_view detail) override;
  void TakeEach(long long firstLine, DiagnosticKind kind, std::span<const std::string_view> details) override;
  // The entries index, index + 1, ... of the list.
  void AppendRun(long long firstLine, std::size_t count, DiagnosticKind kind, std::string_view detail,
                 std::size_t index);
  Diagnostic At(std::size_t run, std::uint32_t step) const;

  std::vector<Run> runs_;
  std::string details_;
  std::size_t notListedNotes_ = 0;  // entries of kind EntriesNotListed
};

}  // namespace orvellan
