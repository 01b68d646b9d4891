#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

// What each fuzz target asks of every input, callable without libFuzzer so
// that the test suite replays the kept corpus through the same checks.
// Each aborts, naming the broken invariant, when one does not hold.
namespace orvellan::fuzz {

// The read alone, as the viewer and vlxreport read a file: counts and
// limits. Quick enough for thousands of inputs a second.
void CheckRead(std::string_view bytes);

// The read's fast paths against their plain references: blocks against the
// whole, the plain read against the quick one, with and without a report,
// the report's cut, the report written with LF.
void CheckReadPairs(std::string_view bytes);

// The composition with its ranges, and the JSON and CSV written of it.
void CheckComposition(std::string_view bytes);

// A viewer field's typed number, and a value shown for editing read back.
void CheckTypedNumber(std::string_view bytes);

// vlxreport's option values: numbers against their ranges, rows, ratios,
// the tilt word, symbols left out, the formula's base.
void CheckCliOptions(std::string_view bytes);

// The thickness engine on the user's inputs: refused with reasons, or finite.
void CheckThickness(std::string_view bytes);

// The settings file's bytes read back through the viewer's SettingsStore:
// defaults or checked values. Needs Qt Core (fuzz_checks_settings).
void CheckSettings(std::string_view bytes);

inline void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

}  // namespace orvellan::fuzz
