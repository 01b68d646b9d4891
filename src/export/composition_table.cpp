#include "export/composition_table.h"

#include <algorithm>
#include <charconv>

#include "common/text.h"
#include "export/composition_csv.h"
#include "model/names.h"

namespace orvellan {

std::string Percent(double value, DecimalSeparator separator) {
  char text[64];
  const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
  std::string out(text, written.ptr);
  if (out == "-0.00") out = "0.00";
  if (separator != '.') std::replace(out.begin(), out.end(), '.', separator);
  return out;
}

std::string BandedPercent(double value, const std::optional<Band>& band, DecimalSeparator separator) {
  std::string text = Percent(value, separator);
  if (band) text += " (" + Percent(band->low, separator) + "\u2013" + Percent(band->high, separator) + ")";
  return text;
}

std::string Decimals(double value, int decimals, DecimalSeparator separator) {
  char text[64];
  const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  std::string out(text, written.ptr);
  if (separator != '.') std::replace(out.begin(), out.end(), '.', separator);
  return out;
}

TextTable CompositionTable(const ReadResult& result, const Composition& composition, DecimalSeparator separator) {
  TextTable table;
  if (!composition.Calculable()) return table;
  const std::vector<LabelKind> labels = DeclaredLabelKinds(result);
  table.header.push_back("Experiment");
  for (LabelKind kind : labels) table.header.emplace_back(LabelKindTitle(kind));
  for (const Element& element : result.elements) table.header.push_back(ElementHeading(element));
  const std::vector<std::string> symbols = ElementSymbols(result);
  for (const std::string& symbol : symbols) table.header.push_back(symbol + " total");
  table.header.push_back("Not calculable");

  for (std::size_t e = 0; e < composition.experiments.size(); ++e) {
    const ExperimentComposition& shares = composition.experiments[e];
    std::vector<std::string> row{std::to_string(e + 1)};
    for (LabelKind kind : labels) {
      const auto& label = result.experiments[e].Label(kind);
      row.push_back(label ? Windows1252ToUtf8(*label) : std::string());
    }
    for (std::size_t i = 0; i < result.elements.size(); ++i) {
      if (!shares.Calculable()) {
        row.emplace_back();
      } else if (shares.atomicPercent[i]) {
        row.push_back(Percent(*shares.atomicPercent[i], separator));
      } else {
        row.emplace_back(OutcomeText(shares.outcomes[i]));
      }
    }
    for (const std::string& symbol : symbols) {
      const auto share = std::find_if(shares.elements.begin(), shares.elements.end(),
                                      [&](const ElementShare& s) { return s.symbol == symbol; });
      row.push_back(share != shares.elements.end() ? Percent(share->atomicPercent, separator) : std::string());
    }
    row.push_back(RefusalsWords(result, shares.notCalculable));
    table.rows.push_back(std::move(row));
  }
  return table;
}

TextTable FactorTable(const ReadResult& result, const Composition& composition, DecimalSeparator separator) {
  TextTable table;
  if (!composition.Calculable()) return table;
  table.header = {"Element row", "E (eV)", "\u03C3", "\u03BB", "T", "L", "S", "No factor"};
  const auto shown = [&](const std::optional<double>& value, int decimals) {
    return value ? Decimals(*value, decimals, separator) : std::string("\u2014");
  };
  for (std::size_t i = 0; i < result.elements.size() && i < composition.rowFactors.size(); ++i) {
    const RowFactors& f = composition.rowFactors[i];
    std::vector<std::string> row{std::to_string(i + 1) + " " + ElementHeading(result.elements[i])};
    if (f.missing) {
      row.insert(row.end(), 6, std::string("\u2014"));
      row.push_back(RefusalWords(result, *f.missing));
    } else {
      row.push_back(f.kineticEnergy ? Decimals(*f.kineticEnergy, 2, separator) : std::string("\u2014"));
      row.push_back(result.elements[i].crossSection ? ShortestDecimal(*result.elements[i].crossSection, separator)
                                                    : std::string("\u2014"));
      row.push_back(shown(f.imfp, 4));
      row.push_back(shown(f.transmission, 4));
      row.push_back(shown(f.angular, 4));
      row.push_back(shown(f.sensitivity, 4));
      row.emplace_back();
    }
    table.rows.push_back(std::move(row));
  }
  return table;
}

std::string ReferenceText(const ReadResult& result, const Composition& composition) {
  const ReferenceRow& reference = composition.reference;
  if (reference.row) {
    return "\u03BB, T and S relative to row " + std::to_string(*reference.row + 1) + " (" +
           ElementHeading(result.elements[*reference.row]) + "), " + std::string(ReferenceChoiceWords(reference.choice));
  }
  if (reference.choice == ReferenceRow::Choice::User) {
    return "no relative factors: the chosen reference row " +
           std::to_string(composition.options.referenceRow.value_or(0) + 1) + " has no factor";
  }
  return "no relative factors: no row has a factor";
}

}  // namespace orvellan
