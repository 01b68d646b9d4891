#include "forms/composition_view.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "export/composition_csv.h"
#include "export/composition_table.h"
#include "model/names.h"
#include "quantify/refusal.h"

namespace orvellan::forms {

namespace {

constexpr std::string_view kEnDash = "\u2013";
constexpr std::string_view kNotApplied = "\u2014";

std::string WithSeparator(std::string text, DecimalSeparator separator) {
  if (separator != '.') std::replace(text.begin(), text.end(), '.', separator);
  return text;
}

std::string Fixed(double value, int decimals, DecimalSeparator separator) {
  char text[64];
  const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  std::string out(text, written.ptr);
  if (out.find_first_not_of("-0.") == std::string::npos && out.starts_with('-')) out.erase(0, 1);  // no "-0.00"
  return WithSeparator(std::move(out), separator);
}

// A factor with four decimals at most, as the exports round it.
std::string Factor(const std::optional<double>& value, DecimalSeparator separator) {
  if (!value) return std::string(kNotApplied);
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, FourDecimals(*value) + 0.0);
  return WithSeparator(std::string(text, written.ptr), separator);
}

// Decimals for three significant digits of the value, at least two.
int RatioDecimals(double value) {
  const double size = std::abs(value);
  if (!(size > 0.0) || !std::isfinite(size)) return 2;
  return std::clamp(2 - static_cast<int>(std::floor(std::log10(size))), 2, 12);
}

std::string RowName(const ReadResult& result, std::size_t row) {
  return "row " + std::to_string(row + 1) + ", " + ElementHeading(result.elements[row]);
}

}  // namespace

std::string BandText(const Band& band, DecimalSeparator separator) {
  return Percent(band.low, separator) + std::string(kEnDash) + Percent(band.high, separator);
}

std::string RatioText(const RatioValue& ratio, DecimalSeparator separator) {
  const int decimals = RatioDecimals(ratio.value);
  std::string text = Fixed(ratio.value, decimals, separator);
  if (ratio.band) {
    text += " (" + Fixed(ratio.band->low, decimals, separator) + std::string(kEnDash) +
            Fixed(ratio.band->high, decimals, separator) + ")";
  }
  return text;
}

TextTable CompositionTableWithBands(const ReadResult& result, const Composition& composition,
                                    DecimalSeparator separator) {
  TextTable table = CompositionTable(result, composition, separator);
  if (table.header.empty()) return table;
  const std::size_t lead = static_cast<std::size_t>(LeadingColumns(result));
  const std::size_t rows = result.elements.size();
  const std::vector<std::string> symbols = ElementSymbols(result);

  std::vector<std::string> header;
  std::vector<std::size_t> ratios;  // those that can be given
  for (std::size_t r = 0; r < composition.ratios.size(); ++r) {
    if (!composition.ratios[r].problem.empty()) continue;
    ratios.push_back(r);
    header.push_back(composition.ratios[r].text);
  }
  const std::optional<std::string>& base = composition.options.formulaBase;
  if (base) header.push_back("Formula (per " + *base + ")");
  const bool bandMissing = std::any_of(composition.experiments.begin(), composition.experiments.end(),
                                       [](const ExperimentComposition& e) { return e.bandMissing.has_value(); });
  if (bandMissing) header.push_back("No band");
  table.header.insert(table.header.end() - 1, header.begin(), header.end());

  for (std::size_t e = 0; e < table.rows.size() && e < composition.experiments.size(); ++e) {
    std::vector<std::string>& row = table.rows[e];
    const ExperimentComposition& shares = composition.experiments[e];
    std::vector<std::string> added;
    if (shares.Calculable()) {
      for (std::size_t i = 0; i < rows; ++i) {
        if (shares.atomicPercent[i] && shares.band[i]) row[lead + i] += " (" + BandText(*shares.band[i], separator) + ")";
      }
      for (std::size_t k = 0; k < symbols.size(); ++k) {
        const auto share = std::find_if(shares.elements.begin(), shares.elements.end(),
                                        [&](const ElementShare& s) { return s.symbol == symbols[k]; });
        if (share != shares.elements.end() && share->band) row[lead + rows + k] += " (" + BandText(*share->band, separator) + ")";
      }
      for (std::size_t r : ratios) {
        const std::optional<RatioValue>& ratio = r < shares.ratios.size() ? shares.ratios[r] : std::nullopt;
        added.push_back(ratio ? RatioText(*ratio, separator) : "not given");
      }
      if (base) added.push_back(shares.formula.empty() ? "no " + *base : WithSeparator(FormulaText(shares.formula), separator));
    } else {
      added.resize(ratios.size() + (base ? 1 : 0));
    }
    if (bandMissing) added.push_back(shares.bandMissing ? RefusalWords(result, *shares.bandMissing) : std::string());
    row.insert(row.end() - 1, added.begin(), added.end());
  }
  return table;
}

TextTable FactorTable(const ReadResult& result, const Composition& composition, DecimalSeparator separator) {
  TextTable table;
  if (!composition.Calculable()) return table;
  table.header = {"Element row", "E (eV)", "\u03C3", "\u03BB", "T", "L", "S", "No factor"};
  const bool relative = composition.reference.row.has_value();
  for (std::size_t i = 0; i < result.elements.size() && i < composition.rowFactors.size(); ++i) {
    const RowFactors& f = composition.rowFactors[i];
    std::vector<std::string> row{std::to_string(i + 1) + ": " + ElementHeading(result.elements[i])};
    row.push_back(f.crossSection ? Factor(f.crossSection, separator) : std::string());
    if (f.missing) {
      row.insert(row.begin() + 1, std::string());  // E
      row.resize(7);
      row.push_back(RefusalWords(result, *f.missing));
    } else {
      row.insert(row.begin() + 1, Factor(f.kineticEnergy, separator));
      // Relative factors need a reference row; without one they are not given.
      row.push_back(relative ? Factor(f.imfp, separator) : std::string());
      row.push_back(relative ? Factor(f.transmission, separator) : std::string());
      row.push_back(Factor(f.angular, separator));
      row.push_back(relative ? Factor(f.sensitivity, separator) : std::string());
      row.emplace_back();
    }
    table.rows.push_back(std::move(row));
  }
  return table;
}

std::string ReferenceWords(const ReadResult& result, const Composition& composition) {
  if (!composition.Calculable()) return {};
  const ReferenceRow& reference = composition.reference;
  if (reference.row) {
    return "\u03BB, T and S relative to " + RowName(result, *reference.row) + ": " +
           std::string(ReferenceChoiceWords(reference.choice)) + ".";
  }
  const std::optional<std::size_t>& chosen = composition.options.referenceRow;
  if (reference.choice == ReferenceRow::Choice::User && chosen) {
    if (*chosen >= result.elements.size()) {
      return "No relative factors: the file has no row " + std::to_string(*chosen + 1) + ", the row chosen.";
    }
    const std::optional<Refusal>& missing = composition.rowFactors[*chosen].missing;
    return "No relative factors: the row chosen, " + RowName(result, *chosen) + ", has no factor" +
           (missing ? " (" + RefusalWords(result, *missing) + ")." : ".");
  }
  return "No relative factors: no row has one.";
}

std::vector<std::vector<std::optional<Band>>> AtomicPercentBands(const ReadResult& result,
                                                                 const Composition& composition,
                                                                 std::optional<LabelKind> x) {
  // The series and points in the order MakeAtomicPercentPlot makes them.
  std::vector<std::string> names;
  std::vector<std::vector<std::optional<Band>>> bands;
  if (result.status != ReadStatus::Read || !composition.Calculable()) return bands;
  for (std::size_t i = 0; i < result.experiments.size() && i < composition.experiments.size(); ++i) {
    if (!PlotX(result, i, x)) continue;
    for (const ElementShare& share : composition.experiments[i].elements) {
      auto name = std::find(names.begin(), names.end(), share.symbol);
      if (name == names.end()) {
        names.push_back(share.symbol);
        bands.emplace_back();
        name = names.end() - 1;
      }
      bands[static_cast<std::size_t>(name - names.begin())].push_back(share.band);
    }
  }
  return bands;
}

RatioPlot MakeRatioPlot(const ReadResult& result, const Composition& composition, std::size_t ratio,
                        std::optional<LabelKind> x) {
  RatioPlot out{PlotAxes(result, PlotY::AtomicPercent, x), {}};
  if (result.status != ReadStatus::Read || !composition.Calculable() || ratio >= composition.ratios.size()) return out;
  const RatioDefinition& definition = composition.ratios[ratio];
  out.plot.yTitle = definition.text + " (ratio of at.%)";
  PlotData::Series series{definition.text, {}, {}};
  for (std::size_t i = 0; i < result.experiments.size() && i < composition.experiments.size(); ++i) {
    const ExperimentComposition& experiment = composition.experiments[i];
    const std::optional<double> at = PlotX(result, i, x);
    if (!at || !experiment.Calculable() || ratio >= experiment.ratios.size() || !experiment.ratios[ratio]) continue;
    series.points.emplace_back(*at, experiment.ratios[ratio]->value);
    series.experiments.push_back(i);
    out.bands.push_back(experiment.ratios[ratio]->band);
  }
  if (!series.points.empty()) out.plot.series.push_back(std::move(series));
  return out;
}

}  // namespace orvellan::forms
