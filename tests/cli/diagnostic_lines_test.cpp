#include "diagnostic_lines.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace orvellan
