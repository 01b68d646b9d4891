#include "report/report_sink.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

namespace orvellan {
namespace {

// What a sink made of some unknown words: its bytes (nothing for the
// counter), and after which call the cut was taken.
struct Told {
  std::string bytes;
  std::vector<std::size_t> cuts;  // calls told, counted from 1, after which TakeCut held
  friend bool operator==(const Told&, const Told&) = default;
};

void PrintTo(const Told& told, std::ostream* os) {
  *os << told.bytes.size() << " bytes, cut after";
  for (std::size_t cut : told.cuts) *os << ' ' << cut;
}

// Each sink as the reader has it: kept whole, handed on, or only counted.
enum class SinkKind { Kept, Passed, Counted };

template <typename Tell>
Told TellTo(SinkKind kind, std::size_t limit, Tell tell) {
  Told told;
  std::string passed;
  std::string kept;
  FixedPitchReport keptSink(kept, limit);
  FixedPitchReport passedSink([&](std::string_view piece) { passed += piece; }, limit);
  ReportCounter counter(limit);
  ReportSink& sink = kind == SinkKind::Kept ? static_cast<ReportSink&>(keptSink)
                     : kind == SinkKind::Passed ? static_cast<ReportSink&>(passedSink)
                                                : static_cast<ReportSink&>(counter);
  sink.Title("t");
  if (sink.TakeCut()) told.cuts.push_back(0);  // taken after each line, as the reader does
  tell(sink, told.cuts);
  told.bytes = kind == SinkKind::Kept ? kept : passed;
  return told;
}

// Unknown words told at once, each on one line or many, make the bytes and
// the cut that one call a line makes, in every sink and wherever the limit
// falls: the reader lists the cut after the line that made it.
TEST(ReportSink, UnknownWordsAtOnceAsOneByOne) {
  using Words = std::vector<ReportSink::WordLines>;
  const std::string longWord(30, 'w');
  std::vector<Words> cases = {
      {{"XXXX", 1}},
      {{"XXXX", 2}},
      {{longWord, 7}},
      {{"XXXX", 600}},
      {{"a", 1}, {"b", 1}, {longWord, 1}, {"a", 3}, {"c", 1}},
  };
  // One line each, words about the 16 characters of their column, more
  // than a piece.
  Words lengths;
  static const std::string letters(40, 'q');
  for (std::size_t n = 0; n < 800; ++n) lengths.push_back({std::string_view(letters).substr(0, n % 40), 1});
  cases.push_back(lengths);
  Words many;  // more than a piece of a few kilobytes, one line each and runs
  for (int i = 0; i < 700; ++i) many.push_back({i % 3 == 0 ? std::string_view(longWord) : std::string_view("Note"), static_cast<std::size_t>(1 + i % 5)});
  cases.push_back(many);
  for (const Words& words : cases) {
    std::size_t whole = 34;
    for (const auto& run : words) whole += (16 + std::max<std::size_t>(run.word.size(), 16) + 2) * run.lines;
    for (std::size_t limit = 0; limit <= whole + 40; limit += limit < 400 ? 1 : 97) {
      for (SinkKind kind : {SinkKind::Kept, SinkKind::Passed, SinkKind::Counted}) {
        SCOPED_TRACE(testing::Message() << words.size() << " words, limit " << limit << ", sink " << static_cast<int>(kind));
        const Told oneByOne = TellTo(kind, limit, [&](ReportSink& sink, std::vector<std::size_t>& cuts) {
          std::size_t told = 0;
          for (const auto& run : words) {
            for (std::size_t line = 0; line < run.lines; ++line) {
              sink.UnknownKeyword(run.word);
              ++told;
              if (sink.TakeCut()) cuts.push_back(told);
            }
          }
        });
        const Told atOnce = TellTo(kind, limit, [&](ReportSink& sink, std::vector<std::size_t>& cuts) {
          // Told again from the line after each cut, as the reader does.
          std::vector<ReportSink::WordLines> left = words;
          std::size_t told = 0;
          for (std::size_t at = 0; at < left.size();) {
            std::size_t now = sink.UnknownKeywords(std::span(left.data() + at, left.size() - at));
            told += now;
            if (sink.TakeCut()) cuts.push_back(told);
            for (; now > 0; ) {
              const std::size_t lines = std::min(now, left[at].lines);
              left[at].lines -= lines;
              now -= lines;
              if (left[at].lines == 0) ++at;
            }
          }
        });
        EXPECT_EQ(atOnce, oneByOne);
      }
    }
  }
}

}  // namespace
}  // namespace orvellan
