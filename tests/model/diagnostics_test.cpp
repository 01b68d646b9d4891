#include "model/diagnostics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace orvellan {
namespace {

std::vector<Diagnostic> All(const Diagnostics& list) { return {list.begin(), list.end()}; }

TEST(Diagnostics, KeepOrderLinesAndDetailsThroughRuns) {
  // Runs of one kind without detail on consecutive lines are kept as one;
  // anything else starts a new run. Every entry still reads back alone.
  Diagnostics list;
  const std::vector<Diagnostic> added = {
      {4, DiagnosticKind::TooManyElements, ""},  {5, DiagnosticKind::TooManyElements, ""},
      {6, DiagnosticKind::TooManyElements, ""},  {8, DiagnosticKind::TooManyElements, ""},  // a gap
      {9, DiagnosticKind::TooManyFwhmRows, ""},  {10, DiagnosticKind::UnknownKeyword, "Foo"},
      {11, DiagnosticKind::UnknownKeyword, "Foo"}, {std::nullopt, DiagnosticKind::EndNotFound, ""},
      {std::nullopt, DiagnosticKind::EndNotFound, ""},
  };
  for (const Diagnostic& d : added) list.Add(d.line, d.kind, d.detail);
  EXPECT_EQ(list.size(), added.size());
  EXPECT_EQ(All(list), added);
  for (std::size_t i = 0; i < added.size(); ++i) EXPECT_EQ(list[i], added[i]) << i;
}

TEST(Diagnostics, VisitedAsRunsGiveTheSameEntries) {
  Diagnostics list;
  list.Add(3, DiagnosticKind::UnknownKeyword, "Foo");
  for (long long line = 4; line <= 9; ++line) list.Add(line, DiagnosticKind::TooManyElements);
  list.Add(11, DiagnosticKind::TooManyElements);  // a gap: a run of its own
  list.Add(12, DiagnosticKind::TooManyIntensityRows);
  list.Add(std::nullopt, DiagnosticKind::EndNotFound);
  std::vector<Diagnostic> entries;
  std::size_t runs = 0;
  list.ForEachRun([&](const DiagnosticRun& run) {
    ++runs;
    for (std::uint32_t step = 0; step < run.count; ++step) {
      entries.push_back({run.firstLine ? std::optional(*run.firstLine + step) : std::nullopt, run.kind, run.detail});
    }
  });
  EXPECT_EQ(runs, 5u);
  EXPECT_EQ(entries, All(list));
}

TEST(Diagnostics, SpellTheFormatsMessages) {
  struct Case {
    Diagnostic diagnostic;
    std::string message;
  };
  const Case cases[] = {
      {{1, DiagnosticKind::UnknownKeyword, "Fo\xF6"}, "Unknown keyword: Fo\xF6"},
      {{1, DiagnosticKind::TooManyEnergyRows, ""}, "Too many experiments in ENERGY section"},
      {{std::nullopt, DiagnosticKind::NoExperimentSection, ""}, "No experiment section (Intensity, Energy, FWHM) found"},
      {{std::nullopt, DiagnosticKind::ReportCut, "64 MB"}, "Report too long: cut after 64 MB"},
      {{std::nullopt, DiagnosticKind::EntriesNotListed, "5"}, "5 more errors not listed"},
  };
  for (const Case& c : cases) EXPECT_EQ(Message(c.diagnostic), c.message);
}

TEST(Diagnostics, CountWhatPassesTheLimits) {
  Diagnostics list;
  for (long long line = 1; line <= static_cast<long long>(Diagnostics::kLineEntryLimit) + 3; ++line) {
    list.Add(line, DiagnosticKind::TooManyElements);
  }
  list.Add(std::nullopt, DiagnosticKind::EndNotFound);  // what the file lacks is always listed
  EXPECT_EQ(list.Unlisted(), 3u);
  EXPECT_EQ(list.size(), Diagnostics::kLineEntryLimit + 1);
  EXPECT_EQ(list.Found(), Diagnostics::kLineEntryLimit + 4);
  // The entry that says how many were not listed is listed, but no error.
  list.Add(std::nullopt, DiagnosticKind::EntriesNotListed, "3");
  EXPECT_EQ(list.size(), Diagnostics::kLineEntryLimit + 2);
  EXPECT_EQ(list.Found(), Diagnostics::kLineEntryLimit + 4);

  // Details past their own limit are counted too: a long line a million
  // times would otherwise fill memory.
  Diagnostics details;
  const std::string longField(Diagnostics::kDetailLimit / 2 + 1, 'x');
  details.Add(1, DiagnosticKind::UnknownKeyword, longField);
  details.Add(2, DiagnosticKind::UnknownKeyword, longField);
  details.Add(3, DiagnosticKind::UnknownKeyword, "short");
  EXPECT_EQ(details.size(), 2u);
  EXPECT_EQ(details.Unlisted(), 1u);
  EXPECT_EQ(details[1].detail, "short");
}

// A run told at once (rows past a limit, one unknown word on many lines)
// must list and count exactly what as many single entries would, wherever
// the line and detail limits fall within it; entries of one detail on
// consecutive lines read back one by one.
TEST(Diagnostics, RunsListAndCountAsTheirEntriesOneByOne) {
  struct Case {
    const char* name;
    std::size_t rowsBefore;    // entries without detail on lines 1, 2, ...
    std::string wordBefore;    // then one with this detail, on the line before the run
    std::string lineless;      // then one without a line, with this detail
    std::size_t count;
    std::string detail;
  };
  const std::size_t lineLimit = Diagnostics::kLineEntryLimit;
  const std::size_t detailLimit = Diagnostics::kDetailLimit;
  const std::string word(1000, 'w');
  const Case cases[] = {
      {"rows", 0, "", "", 5, ""},
      {"one word on many lines", 0, "", "", 5, "Foo"},
      {"going on from the same word", 0, "Foo", "", 4, "Foo"},
      {"after another word", 0, "Bar", "", 4, "Foo"},
      {"after an entry without a line", 0, "Foo", "7", 4, "Foo"},
      {"rows up to the line limit", lineLimit - 3, "", "", 10, ""},
      {"words up to the line limit", lineLimit - 3, "", "", 10, "XXXX"},
      {"past the line limit", lineLimit + 2, "", "", 4, "XXXX"},
      {"words up to the detail limit", 0, std::string(detailLimit - 2'500, 'd'), "", 5, word},
      {"words exactly to the detail limit", 0, std::string(detailLimit - 3'000, 'd'), "", 5, word},
      {"rows after details past the limit", 0, std::string(detailLimit - 2, 'd'), "12345", 5, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const long long first = static_cast<long long>(c.rowsBefore) + 5;
    Diagnostics one;
    Diagnostics run;
    Diagnostics each;
    for (Diagnostics* list : {&one, &run, &each}) {
      if (c.rowsBefore > 0) list->AddRun(1, c.rowsBefore, DiagnosticKind::TooManyElements);
      if (!c.wordBefore.empty()) list->Add(first - 1, DiagnosticKind::UnknownKeyword, c.wordBefore);
      if (!c.lineless.empty()) list->Add(std::nullopt, DiagnosticKind::EntriesNotListed, c.lineless);
    }
    for (std::size_t i = 0; i < c.count; ++i) one.Add(first + static_cast<long long>(i), DiagnosticKind::UnknownKeyword, c.detail);
    run.AddRun(first, c.count, DiagnosticKind::UnknownKeyword, c.detail);
    each.AddEach(first, DiagnosticKind::UnknownKeyword, std::vector<std::string_view>(c.count, c.detail));
    EXPECT_EQ(run.size(), one.size());
    EXPECT_EQ(run.Unlisted(), one.Unlisted());
    EXPECT_TRUE(run == one);
    EXPECT_EQ(each.size(), one.size());
    EXPECT_EQ(each.Unlisted(), one.Unlisted());
    EXPECT_TRUE(each == one);
    for (std::size_t i = 0; i < run.size(); i += std::max<std::size_t>(1, run.size() / 50)) {
      EXPECT_EQ(run[i], one[i]) << i;
      EXPECT_EQ(each[i], one[i]) << i;
    }
  }
}

// Details of other sizes across the detail limit: a long one is only
// counted, a shorter one after it still listed, as Add has it.
TEST(Diagnostics, EntriesToldAtOnceListAndCountAsOneByOne) {
  const std::string before(Diagnostics::kDetailLimit - 2'500, 'd');
  const std::string sizes[] = {std::string(1000, 'a'), "b", std::string(1200, 'c'), std::string(400, 'e'), "f"};
  const std::vector<std::string_view> details(std::begin(sizes), std::end(sizes));
  for (const bool nearTheLimit : {false, true}) {
    SCOPED_TRACE(nearTheLimit);
    Diagnostics one;
    Diagnostics each;
    for (Diagnostics* list : {&one, &each}) {
      if (nearTheLimit) list->Add(1, DiagnosticKind::UnknownKeyword, before);
    }
    for (std::size_t i = 0; i < details.size(); ++i) {
      one.Add(2 + static_cast<long long>(i), DiagnosticKind::UnknownKeyword, details[i]);
    }
    each.AddEach(2, DiagnosticKind::UnknownKeyword, details);
    EXPECT_EQ(each.Unlisted(), nearTheLimit ? 1u : 0u);
    EXPECT_EQ(each.Unlisted(), one.Unlisted());
    EXPECT_TRUE(each == one);
    for (std::size_t i = 0; i < one.size(); ++i) EXPECT_EQ(each[i], one[i]) << i;
  }
}

// Scripts match these keys: each kind has one of its own, in snake_case.
TEST(Diagnostics, EveryKindHasAKeyOfItsOwn) {
  std::vector<std::string_view> keys;
  for (int k = 0; k <= static_cast<int>(DiagnosticKind::EntriesNotListed); ++k) {
    const std::string_view key = DiagnosticKey(static_cast<DiagnosticKind>(k));
    EXPECT_TRUE(!key.empty() && key.find_first_not_of("abcdefghijklmnopqrstuvwxyz_") == std::string_view::npos) << key;
    EXPECT_EQ(std::count(keys.begin(), keys.end(), key), 0) << key;
    keys.push_back(key);
  }
  EXPECT_EQ(DiagnosticKey(DiagnosticKind::UnknownKeyword), "unknown_keyword");
}

}  // namespace
}  // namespace orvellan
