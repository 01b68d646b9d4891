#include <CLI/CLI.hpp>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "byte_sources.h"
#include "checks.h"
#include "common/number_text.h"
#include "common/text.h"
#include "export/option_table.h"
#include "quantify/composition.h"
#include "quantify/thickness.h"
#include "reader/exchange_reader.h"

namespace orvellan::fuzz {

namespace {

// The number options vlxreport checks against the table.
constexpr const OptionNames* NumberOption(std::uint8_t pick) {
  switch (pick % 6) {
    case 0: return &NamesOf(Option::Angle);
    case 1: return &NamesOf(Option::AngleTolerance);
    case 2: return &NamesOf(Option::FatExponent);
    case 3: return &NamesOf(Option::WorkFunction);
    case 4: return &NamesOf(ThicknessInput::AttenuationLength);
    default: return &NamesOf(ThicknessInput::BulkRatio);
  }
}

// As vlxreport reads a number option's text: CLI11's reading.
std::optional<double> OptionNumber(const std::string& text) {
  double number = 0.0;
  return CLI::detail::lexical_cast(text, number) ? std::optional<double>(number) : std::nullopt;
}

void CheckNumber(const OptionNames& names, const std::string& text) {
  const std::optional<double> number = OptionNumber(text);
  const std::string refusal = NumberRefusal(names, text, number);
  const bool taken = number && names.TakesNumber(*number);
  if (taken) {
    Require(refusal.empty(), "a taken number is not refused");
    // Written again (as JSON and the settings keep it) it reads back the
    // same and is taken again.
    for (const std::string& again : {NumberText(*number, number_style::kJson), NumberText(*number, number_style::kEditable)}) {
      const std::optional<double> back = OptionNumber(again);
      Require(back && *back == *number, "a taken number reads back as written");
      Require(NumberRefusal(names, again, back).empty(), "a number written again is taken again");
    }
  } else if (number || names.range) {
    Require(refusal.starts_with("Value " + text + " "), "a refused number is told, quoting it");
  } else {
    Require(refusal.empty(), "no number and no range: the edge's own words");
  }
}

std::string Join(const std::vector<std::string>& terms) {
  std::string text;
  for (const std::string& term : terms) text += (text.empty() ? "" : "+") + term;
  return text;
}

void CheckRatio(const std::string& text) {
  const std::optional<RatioTerms> terms = ParseRatio(text);
  if (!terms) return;
  for (const auto* side : {&terms->numerator, &terms->denominator}) {
    Require(!side->empty(), "a ratio has both sides");
    for (const std::string& term : *side) {
      Require(!term.empty() && TrimBlanks(term) == term, "a ratio's term is a trimmed word");
      Require(term.find_first_of("+/") == std::string::npos, "a ratio's term holds no mark");
    }
  }
  const std::optional<RatioTerms> again = ParseRatio(Join(terms->numerator) + "/" + Join(terms->denominator));
  Require(again && again->numerator == terms->numerator && again->denominator == terms->denominator,
          "a ratio written again reads the same");
}

void CheckRowName(const std::string& text) {
  const std::optional<ElementRowName> name = ParseElementRowName(text);
  if (!name) return;
  Require(name->Given(), "a row name read is a row");
  const std::optional<ElementRowName> again = ParseElementRowName(ElementRowNameText(*name));
  Require(again && *again == *name, "a row name written again reads the same");
}

void CheckTiltWord(const std::string& text) {
  const std::optional<TiltIs> tilt = TiltIsOfWord(text);
  Require(!tilt || TiltIsWord(*tilt) == text, "the tilt word is one of the words");
  for (TiltIs t : {TiltIs::Emission, TiltIs::TakeOff}) Require(TiltIsOfWord(TiltIsWord(t)) == t, "tilt words");
}

// A small calculable file, for the options that pick its symbols.
constexpr std::string_view kWafer =
    "TANDOR;1.1\r\nTITLE;wafer\r\nPARAMETERS\r\nEXCITATION;Al\r\nCROSS SECTIONS;Scofield\r\nIMFP;Exp;0.75\r\n"
    "ANGLE;Reilman\r\nTRANSMISSION;FAT\r\nCONTAMINATION;None\r\nLABELS;Name\r\nELEMENTS\r\n"
    "C;1s;C-C;284.8;1.00;2.000;12.011;4;0\r\nO;1s;oxide;532.9;2.93;2.000;15.999;2;-2\r\n"
    "Si;2p;substrate;99.3;0.817;1.030;28.086;4;0\r\nSi;2p;SiO2;103.4;0.817;1.030;28.086;4;4\r\n"
    "INTENSITY\r\nspot 1;1842.6;28010.4;21457.9;3388.1\r\nspot 2;1799.3;28633.9;21102.5;3467.0\r\n"
    "ENERGY\r\nspot 1;284.80;532.91;99.31;103.42\r\nspot 2;284.80;532.88;99.29;103.38\r\n"
    "FWHM\r\nspot 1;1.21;1.62;0.98;1.71\r\nspot 2;1.19;1.60;0.97;1.68\r\nEND\r\n";

const ReadResult& Wafer() {
  static const ReadResult wafer = [] {
    MemorySource source(kWafer);
    return ReadExchange(source, '.');
  }();
  return wafer;
}

// --exclude's list (CLI11 splits it at commas) and --formula's base, on
// the wafer: each symbol is left out or told unused, never both, and a
// formula is per one atom of its base.
void CheckSymbols(const std::string& excludeList, const std::string& base) {
  CompositionOptions options;
  // Every assumption given, so no ranges: the symbols are what is fuzzed.
  options.instrument.angleDegrees = 54.7;
  options.instrument.fatExponent = -1.0;
  options.instrument.workFunction = 0.0;
  options.exclude = CLI::detail::split(excludeList, ',');
  options.formulaBase = base;
  const Composition composition = ComputeComposition(Wafer(), options);
  Require(composition.Calculable(), "the wafer's composition is calculable");
  std::size_t unusedSymbols = 0;
  for (const UnusedOption& unused : composition.unused) {
    if (unused.option != Option::Exclude) continue;
    ++unusedSymbols;
    Require(std::find(composition.excluded.begin(), composition.excluded.end(), unused.word) ==
                composition.excluded.end(), "a symbol is left out or unused, not both");
  }
  Require(composition.excluded.size() + unusedSymbols == options.exclude.size(), "every symbol asked is told");
  for (const ExperimentComposition& experiment : composition.experiments) {
    if (!experiment.Calculable()) {
      Require(!composition.excluded.empty(), "only leaving elements out refuses an experiment");
      continue;
    }
    double sum = 0;
    for (const ElementShare& element : experiment.elements) {
      for (const std::string& symbol : composition.excluded) {
        Require(!EqualIgnoringCase(symbol, element.symbol), "a symbol left out has no share");
      }
      sum += element.atomicPercent;
    }
    Require(std::abs(sum - 100) < 1e-6, "the shares left add up to 100");
    if (!experiment.formula.empty()) {
      Require(EqualIgnoringCase(experiment.formula.front().symbol, base) && experiment.formula.front().amount == 1.0,
              "a formula is per one atom of its base");
      for (const FormulaPart& part : experiment.formula) {
        Require(std::isfinite(part.amount) && part.amount > 0, "a formula's amounts are numbers");
      }
    }
  }
}

}  // namespace

void CheckCliOptions(std::string_view bytes) {
  if (bytes.size() < 2) return;
  const auto pick = static_cast<std::uint8_t>(bytes[0]);
  const auto option = static_cast<std::uint8_t>(bytes[1]);
  const std::string text(bytes.substr(2));
  switch (pick % 5) {
    case 0: CheckNumber(*NumberOption(option), text); break;
    case 1: CheckRowName(text); break;
    case 2: CheckRatio(text); break;
    case 3: CheckTiltWord(text); break;
    default: {
      const std::size_t cut = text.find('\n');
      CheckSymbols(text.substr(0, cut), cut == std::string::npos ? std::string() : text.substr(cut + 1));
    }
  }
}

}  // namespace orvellan::fuzz
