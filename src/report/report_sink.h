#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/numbers.h"
#include "report/report_text.h"
#include "model/read_result.h"

// What the report shows, told by the reader as it reads, in file order.
// The reader knows nothing of the report's layout; the sinks here do.
namespace orvellan {

// What a damaged or hostile file may make the report hold: a million
// element rows and ten thousand section keywords would make 90 GB of dash
// lines. Past this limit the read goes on, but the report is cut at its last
// whole line within it.
inline constexpr std::size_t kReportLimit = std::size_t{64} << 20;

class ReportSink {
 public:
  virtual ~ReportSink() = default;

  // The header of an accepted file (field 2 as written) and of one refused
  // for its version (the magic word and field 2, no line end, never cut).
  virtual void Version(std::string_view field, float version) = 0;
  virtual void RefusedVersion(std::string_view magic, std::string_view field) = 0;
  virtual void Title(std::string_view title) = 0;
  virtual void ParametersHead() = 0;
  // A method keyword's line, then the indented line of what field 3 gave.
  virtual void Method(std::string_view name, std::string_view word, std::int16_t code) = 0;
  virtual void MethodArgument(std::string_view field, const MethodValue& value) = 0;
  // One declared label kind of a LABE line (set 1 to 4), or a LABE line
  // with no field after the keyword.
  virtual void Label(bool firstOfLine, std::string_view word, std::int16_t set) = 0;
  virtual void NoLabels() = 0;
  virtual void ElementsHead() = 0;
  virtual void ElementRow(const Element& element, DecimalSeparator separator) = 0;
  // A version 1.0 file calls its intensity section EXPERIMENT. The dash
  // line is as long as the element rows counted so far make it.
  virtual void ExperimentHead(Quantity quantity, bool versionOneZero, long long elementRows) = 0;
  // The labels, then the first `values` cells of the quantity.
  virtual void ExperimentRow(const Experiment& experiment, Quantity quantity, int values,
                             DecimalSeparator separator) = 0;
  virtual void UnknownKeyword(std::string_view word) = 0;
  // Unknown words on lines in a row, each on `lines` lines, as that many
  // calls of UnknownKeyword. Returns how many lines were told when TakeCut
  // turned true (the last of them made the cut), else all of them.
  struct WordLines {
    std::string_view word;
    std::size_t lines;
  };
  virtual std::size_t UnknownKeywords(std::span<const WordLines> words);
  virtual void End() = 0;

  // Asked after each line of the file: true once, after the line whose
  // report lines passed kReportLimit, so the read lists the cut there.
  // Not virtual: it is asked a million times in a long file.
  bool TakeCut() {
    const bool untold = cutUntold_;
    cutUntold_ = false;
    return untold;
  }

 protected:
  void TellCut() { cutUntold_ = true; }

 private:
  bool cutUntold_ = false;
};

// The report's lines or only their count: what the layout writes into.
struct ReportBytes {
  std::string* bytes;
  std::size_t kept = 0;  // where the cut ends them
  std::size_t Size() const { return bytes->size(); }
  void Put(std::string_view text) { *bytes += text; }
  void Put(char c) { *bytes += c; }
  void Fill(std::size_t n, char c) { bytes->append(n, c); }
  char* AppendBlanks(std::size_t n) {  // n blanks, to be written over
    bytes->append(n, ' ');
    return bytes->data() + bytes->size() - n;
  }
  void Repeat(std::size_t from, std::size_t times);  // the bytes from `from` on, that many times more
  void Fixed(std::string_view text, std::size_t n);
  void Number(double value, const NumberPattern& pattern, DecimalSeparator separator, long long width);
  // Cells of one pattern and width; missing stands for a cell with no value.
  void Numbers(std::span<const std::optional<float>> cells, double missing, const NumberPattern& pattern,
               DecimalSeparator separator, long long width) {
    for (const std::optional<float>& cell : cells) Number(cell ? *cell : missing, pattern, separator, width);
  }
  void MarkCut(std::size_t limit);  // at the last line end within limit
  void KeepCut() { bytes->resize(kept); }
};
struct ReportSize {
  std::size_t size = 0;
  std::size_t Size() const { return size; }
  void Put(std::string_view text) { size += text.size(); }
  void Put(char) { ++size; }
  void Fill(std::size_t n, char) { size += n; }
  char* AppendBlanks(std::size_t n) {
    size += n;
    return nullptr;
  }
  void Repeat(std::size_t from, std::size_t times) { size += (size - from) * times; }
  void Fixed(std::string_view, std::size_t n) { size += n; }
  void Number(double value, const NumberPattern& pattern, DecimalSeparator, long long width) {
    size += NumberCellSize(value, pattern, width);
  }
  void Numbers(std::span<const std::optional<float>> cells, double missing, const NumberPattern& pattern,
               DecimalSeparator, long long width) {
    // Most cells fill their width: no digits needed to tell.
    const WidthFillingValues filling(pattern, width);
    for (const std::optional<float>& cell : cells) {
      const double value = cell ? *cell : missing;
      size += filling.Fill(value) ? static_cast<std::size_t>(width) : NumberCellSize(value, pattern, width);
    }
  }
  void MarkCut(std::size_t) {}
  void KeepCut() {}
};

// The fixed-pitch report laid out into Text, one thing at a time, with the
// cap at kReportLimit (the tests give smaller ones). Made as FixedPitchReport
// or ReportCounter.
template <typename Text>
class ReportLayout : public ReportSink {
 public:
  void Version(std::string_view field, float version) override;
  void RefusedVersion(std::string_view magic, std::string_view field) override;
  void Title(std::string_view title) override;
  void ParametersHead() override;
  void Method(std::string_view name, std::string_view word, std::int16_t code) override;
  void MethodArgument(std::string_view field, const MethodValue& value) override;
  void Label(bool firstOfLine, std::string_view word, std::int16_t set) override;
  void NoLabels() override;
  void ElementsHead() override;
  void ElementRow(const Element& element, DecimalSeparator separator) override;
  void ExperimentHead(Quantity quantity, bool versionOneZero, long long elementRows) override;
  void ExperimentRow(const Experiment& experiment, Quantity quantity, int values, DecimalSeparator separator) override;
  void UnknownKeyword(std::string_view word) override;
  std::size_t UnknownKeywords(std::span<const WordLines> words) override;
  void End() override;

 protected:
  ReportLayout(Text text, std::size_t limit) : text_(text), limit_(limit) {}
  // What a thing's lines become once laid out: passed on, or kept.
  virtual void Pass() {}

  Text text_;
  std::size_t passed_ = 0;  // bytes passed on and out of text_

 private:
  void Line(int style, std::string_view name, std::string_view value, std::string_view qualifierName = {},
            std::string_view qualifierText = {});
  bool Room(std::size_t n);
  void Cut();
  void Done();

  std::size_t limit_;
  bool cut_ = false;
};

extern template class ReportLayout<ReportBytes>;
extern template class ReportLayout<ReportSize>;

// The report's bytes as the viewer shows them: CR LF line ends, fixed-pitch
// columns. Kept whole in a string, or handed on a few lines at a time, each
// piece whole lines, to a writer that never sees more than the cut keeps.
class FixedPitchReport final : public ReportLayout<ReportBytes> {
 public:
  using Writer = std::function<void(std::string_view)>;
  explicit FixedPitchReport(std::string& into, std::size_t limit = kReportLimit)
      : ReportLayout(ReportBytes{&into}, limit) {
    into.clear();
  }
  explicit FixedPitchReport(Writer writer, std::size_t limit = kReportLimit)
      : ReportLayout(ReportBytes{&pending_}, limit), writer_(std::move(writer)) {}

 private:
  void Pass() override;

  std::string pending_;
  Writer writer_;
};

// No report, only the count of the bytes it would have, so that a read
// without a report lists the cut where a read with one does: the error list
// is the file's, whatever is asked of it.
class ReportCounter final : public ReportLayout<ReportSize> {
 public:
  explicit ReportCounter(std::size_t limit = kReportLimit) : ReportLayout(ReportSize{}, limit) {}
};

}  // namespace orvellan
