#include "diagnostic_lines.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "written_text.h"

namespace orvellan {
namespace {

using testing_support::WrittenText;

std::string OneByOne(std::string_view path, const Diagnostics& list) {
  return WrittenText([&](BufferedOutput& out) {
    for (const Diagnostic& diagnostic : list) WriteDiagnosticLine(out, path, diagnostic);
  });
}

std::string AllAtOnce(std::string_view path, const Diagnostics& list) {
  return WrittenText([&](BufferedOutput& out) { WriteDiagnosticLines(out, path, list); });
}

TEST(DiagnosticLines, TheFormOfEachEntry) {
  Diagnostics list;
  list.Add(7, DiagnosticKind::UnknownKeyword, "Foo");
  list.Add(8, DiagnosticKind::TooManyElements);
  list.Add(9, DiagnosticKind::TooManyElements);
  list.Add(std::nullopt, DiagnosticKind::EntriesNotListed, "12");
  list.Add(std::nullopt, DiagnosticKind::EndNotFound);
  EXPECT_EQ(AllAtOnce("a.vlx", list),
            "a.vlx:7: Unknown keyword: Foo\n"
            "a.vlx:8: Too many elements\n"
            "a.vlx:9: Too many elements\n"
            "a.vlx: 12 more errors not listed\n"
            "a.vlx: END keyword not found\n");
}

TEST(DiagnosticLines, RunsCountedUpInPlaceAsEntryByEntry) {
  // Runs across every change in the number of digits, runs that fill the
  // buffer many times over, and lines too long to be copied.
  Diagnostics list;
  list.Add(1, DiagnosticKind::TooManyElements);
  for (long long line = 5; line <= 12; ++line) list.Add(line, DiagnosticKind::TooManyElements);
  for (long long line = 95; line <= 1'005; ++line) list.Add(line, DiagnosticKind::TooManyIntensityRows);
  for (long long line = 999'990; line <= 1'000'010; ++line) list.Add(line, DiagnosticKind::TooManyFwhmRows);
  for (long long line = 9'999'999'990; line <= 10'000'000'010; ++line) list.Add(line, DiagnosticKind::TooManyEnergyRows);
  list.Add(10'000'000'011, DiagnosticKind::UnknownKeyword, "9999");
  list.Add(std::nullopt, DiagnosticKind::NoExperimentSection);
  for (const std::string& path : {std::string("f.vlx"), std::string("dir/9.vlx"), std::string(5000, 'p')}) {
    const std::string expected = OneByOne(path, list);
    EXPECT_EQ(AllAtOnce(path, list), expected) << "path of " << path.size() << " characters";
  }

  Diagnostics many;
  for (long long line = 1; line <= 100'000; ++line) many.Add(line, DiagnosticKind::TooManyElements);
  EXPECT_EQ(AllAtOnce("x.vlx", many), OneByOne("x.vlx", many));
}

// Entries handed to a sink as a read finds them: one at a time or as runs.
struct Entries {
  std::vector<std::function<void(DiagnosticSink&)>> calls;

  void Add(std::optional<long long> line, DiagnosticKind kind, std::string detail = {}) {
    calls.push_back([=](DiagnosticSink& sink) { sink.Add(line, kind, detail); });
  }
  void AddRun(long long firstLine, std::size_t count, DiagnosticKind kind, std::string detail = {}) {
    calls.push_back([=](DiagnosticSink& sink) { sink.AddRun(firstLine, count, kind, detail); });
  }
  void AddEach(long long firstLine, DiagnosticKind kind, std::vector<std::string> details) {
    calls.push_back([=](DiagnosticSink& sink) {
      sink.AddEach(firstLine, kind, std::vector<std::string_view>(details.begin(), details.end()));
    });
  }
  void TellTo(DiagnosticSink& sink) const {
    for (const auto& call : calls) call(sink);
  }
};

// The writer that never keeps an entry writes what is written of the list
// a read keeps, quick and plain, whatever changes from one entry to the
// next: the number and its digits, the kind, the detail and its length.
TEST(DiagnosticLines, WrittenAsFoundAsFromTheKeptList) {
  Entries entries;
  std::vector<std::string> words;  // a block of distinct words, told at once
  for (long long line = 1; line <= 12; ++line) words.push_back("Word" + std::to_string(line));
  entries.AddEach(1, DiagnosticKind::UnknownKeyword, words);
  entries.AddRun(13, 90, DiagnosticKind::UnknownKeyword, "XXXX");
  entries.Add(103, DiagnosticKind::UnknownKeyword, "XXXY");
  entries.Add(104, DiagnosticKind::IllegalLabelSet);
  entries.Add(104, DiagnosticKind::IllegalLabelSet);  // the same line again
  entries.Add(105, DiagnosticKind::UnknownKeyword, "");
  entries.Add(std::nullopt, DiagnosticKind::ReportCut, "64 MB");
  entries.Add(106, DiagnosticKind::UnknownKeyword, "XXXY");
  entries.AddRun(107, 5, DiagnosticKind::TooManyElements);
  entries.AddRun(112, 3, DiagnosticKind::TooManyElements);  // goes on from the run before
  for (long long line = 995; line <= 1'005; ++line) entries.Add(line, DiagnosticKind::UnknownKeyword, "w" + std::to_string(line % 3));
  // Too long to be copied, then short again, in one block.
  entries.AddEach(9'999'999, DiagnosticKind::UnknownKeyword, {std::string(5000, 'l'), std::string(5000, 'm'), "short"});
  entries.AddRun(99'999'998, 4, DiagnosticKind::UnknownKeyword, "\xE9t\xE9");
  entries.Add(std::nullopt, DiagnosticKind::EndNotFound);
  entries.Add(200'000'000, DiagnosticKind::UnknownKeyword, "after");

  Diagnostics list;
  entries.TellTo(list);
  for (const std::string& path : {std::string("f.vlx"), std::string("dir/9.vlx"), std::string(5000, 'p')}) {
    SCOPED_TRACE(path.size());
    const std::string kept = AllAtOnce(path, list);
    EXPECT_EQ(kept, OneByOne(path, list));
    const std::string asFound = WrittenText([&](BufferedOutput& out) {
      DiagnosticLineWriter writer(out, path);
      entries.TellTo(writer);
      EXPECT_EQ(writer.size(), list.size());
    });
    EXPECT_EQ(asFound, kept);
  }
}

}  // namespace
}  // namespace orvellan
