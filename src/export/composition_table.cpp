#include "export/composition_table.h"

#include <algorithm>

#include "common/text.h"
#include "export/composition_words.h"
#include "export/plot_data.h"
#include "model/names.h"

namespace orvellan {

namespace {

constexpr std::string_view kEnDash = "\u2013";
constexpr std::string_view kNotApplied = "\u2014";

// A relative factor with four decimals; "—" where it is not applied or not given.
TableCell FactorCell(const std::optional<double>& value, const NumberStyle& style, DecimalSeparator separator) {
  if (!value) return TableCell(std::string(kNotApplied));
  return {NumberText(*value, style, separator), *value};
}

}  // namespace

std::vector<const ElementShare*> ElementTotals(const ReadResult& result, const ExperimentComposition& shares) {
  std::vector<const ElementShare*> totals;
  for (const std::string& symbol : ElementSymbols(result)) {
    const auto share = std::find_if(shares.elements.begin(), shares.elements.end(),
                                    [&](const ElementShare& s) { return s.symbol == symbol; });
    totals.push_back(share != shares.elements.end() ? &*share : nullptr);
  }
  return totals;
}

std::string ValueWithBand(double value, const std::optional<Band>& band, const NumberStyle& style,
                          DecimalSeparator separator) {
  const NumberStyle ends = FixedLike(style, value);
  std::string text = NumberText(value, ends, separator);
  if (band) {
    text += " (" + NumberText(band->low, ends, separator) + std::string(kEnDash) +
            NumberText(band->high, ends, separator) + ")";
  }
  return text;
}

TableCell ValueWithBandCell(double value, const std::optional<Band>& band, const NumberStyle& style,
                            DecimalSeparator separator) {
  TableCell cell{ValueWithBand(value, band, style, separator), value};
  const NumberStyle ends = FixedLike(style, value);
  cell.copied = {NumberText(value, ends, separator), band ? NumberText(band->low, ends, separator) : std::string(),
                 band ? NumberText(band->high, ends, separator) : std::string()};
  return cell;
}

std::string FormulaText(const std::vector<FormulaPart>& formula, DecimalSeparator separator) {
  std::string text;
  for (const FormulaPart& part : formula) {
    text += part.symbol;
    if (part.amount != 1.0) AppendNumberText(text, part.amount, number_style::kFormulaAmount, separator);
  }
  return text;
}

std::string FormulaEndText(const std::vector<FormulaPart>& formula, bool highest, DecimalSeparator separator) {
  if (std::none_of(formula.begin(), formula.end(), [](const FormulaPart& part) { return part.band.has_value(); })) {
    return {};
  }
  std::vector<FormulaPart> end = formula;
  for (FormulaPart& part : end) {
    if (part.band) part.amount = highest ? part.band->high : part.band->low;
  }
  return FormulaText(end, separator);
}

std::string FormulaWithBands(const std::vector<FormulaPart>& formula, DecimalSeparator separator) {
  std::string text = FormulaText(formula, separator);
  std::string bands;
  for (const FormulaPart& part : formula) {
    if (!part.band) continue;
    bands += bands.empty() ? " (" : ", ";
    bands += part.symbol + ' ' + NumberText(part.band->low, number_style::kFormulaAmount, separator) +
             std::string(kEnDash) + NumberText(part.band->high, number_style::kFormulaAmount, separator);
  }
  return bands.empty() ? text : text + bands + ")";
}

TableCell FormulaCell(const std::vector<FormulaPart>& formula, DecimalSeparator separator) {
  TableCell cell{FormulaWithBands(formula, separator)};
  cell.copied = {FormulaText(formula, separator), FormulaEndText(formula, false, separator),
                 FormulaEndText(formula, true, separator)};
  return cell;
}

TextTable CompositionTable(const ReadResult& result, const Composition& composition, DecimalSeparator separator) {
  TextTable table;
  if (!composition.Calculable()) return table;
  const std::vector<LabelKind> labels = DeclaredLabelKinds(result);
  const std::vector<std::string> symbols = ElementSymbols(result);
  std::vector<std::size_t> ratios;  // those that can be given
  for (std::size_t r = 0; r < composition.ratios.size(); ++r) {
    if (composition.ratios[r].Given()) ratios.push_back(r);
  }
  const std::optional<std::string>& base = composition.options.formulaBase;

  // Columns that hold a value with its band copy as three.
  const auto banded = [&table](std::string heading) {
    table.copiedHeader.resize(table.header.size());
    table.copiedHeader.push_back({heading, heading + " lowest", heading + " highest"});
    table.header.push_back(std::move(heading));
  };
  table.header.push_back("Experiment");
  for (LabelKind kind : labels) table.header.emplace_back(LabelKindTitle(kind));
  for (const Element& element : result.elements) banded(ElementHeading(element) + " (at.%)");
  for (const std::string& symbol : symbols) banded(symbol + " total (at.%)");
  for (std::size_t r : ratios) banded(composition.ratios[r].text);
  if (base) banded("Formula (per " + *base + ")");
  table.header.push_back("Not calculable");
  table.copiedHeader.resize(table.header.size());

  for (std::size_t e = 0; e < composition.experiments.size() && e < result.experiments.size(); ++e) {
    const ExperimentComposition& shares = composition.experiments[e];
    std::vector<TableCell> row{{std::to_string(e + 1), static_cast<double>(e + 1)}};
    for (LabelKind kind : labels) {
      const auto& label = result.experiments[e].Label(kind);
      std::string text = label ? Windows1252ToUtf8(*label) : std::string();
      const std::optional<double> number = LabelNumber(text);
      row.emplace_back(std::move(text), number);
    }
    if (shares.Calculable()) {
      for (std::size_t i = 0; i < result.elements.size(); ++i) {
        row.push_back(shares.atomicPercent[i]
                          ? ValueWithBandCell(*shares.atomicPercent[i], shares.band[i], number_style::kPercent, separator)
                          : TableCell(OutcomeWords(shares.outcomes[i])));
      }
      for (const ElementShare* share : ElementTotals(result, shares)) {
        row.push_back(share ? ValueWithBandCell(share->atomicPercent, share->band, number_style::kPercent, separator)
                            : TableCell());
      }
      for (std::size_t r : ratios) {
        const std::optional<RatioValue>& ratio = r < shares.ratios.size() ? shares.ratios[r] : std::nullopt;
        row.push_back(ratio ? ValueWithBandCell(ratio->value, ratio->band, number_style::kRatio, separator)
                            : TableCell(RatioNotGivenWords()));
      }
      if (base) row.push_back(shares.formula.empty() ? TableCell(FormulaNotGivenWords(*base)) : FormulaCell(shares.formula, separator));
    } else {
      row.resize(row.size() + result.elements.size() + symbols.size() + ratios.size() + (base ? 1 : 0));
    }
    row.emplace_back(RefusalsWords(result, shares.notCalculable));
    table.rows.push_back(std::move(row));
  }
  return table;
}

TextTable FactorTable(const ReadResult& result, const Composition& composition, DecimalSeparator separator) {
  TextTable table;
  if (!composition.Calculable()) return table;
  table.header = {"Element row", "E (eV)", "\u03C3", "\u03BB", "T", "L", "S", "No factor"};
  for (std::size_t i = 0; i < result.elements.size() && i < composition.rowFactors.size(); ++i) {
    const RowFactors& f = composition.rowFactors[i];
    std::vector<TableCell> row{{std::to_string(i + 1) + " " + ElementHeading(result.elements[i]),
                                static_cast<double>(i + 1)}};
    if (f.missing) {
      row.insert(row.end(), 6, TableCell(std::string(kNotApplied)));
      row.emplace_back(RefusalWords(result, *f.missing));
    } else {
      const std::optional<float>& sigma = result.elements[i].crossSection;
      row.push_back(FactorCell(f.kineticEnergy, number_style::kTwoDecimals, separator));
      row.push_back(sigma ? TableCell(NumberText(*sigma, number_style::kFileValue, separator), ShortestDecimalValue(*sigma))
                          : TableCell(std::string(kNotApplied)));
      row.push_back(FactorCell(f.imfp, number_style::kFactor, separator));
      row.push_back(FactorCell(f.transmission, number_style::kFactor, separator));
      row.push_back(FactorCell(f.angular, number_style::kFactor, separator));
      row.push_back(FactorCell(f.sensitivity, number_style::kFactor, separator));
      row.emplace_back();
    }
    table.rows.push_back(std::move(row));
  }
  return table;
}

std::string ReferenceSentence(const ReadResult& result, const Composition& composition) {
  if (!composition.Calculable()) return {};
  const ReferenceRow& reference = composition.reference;
  if (reference.row) {
    return "\u03BB, T and S relative to " + RowName(result, reference.row) + ", " +
           std::string(ReferenceChoiceWords(reference.choice));
  }
  const std::optional<std::size_t>& chosen = composition.options.referenceRow;
  if (reference.choice == ReferenceRow::Choice::User && chosen) {
    if (*chosen >= result.elements.size() || *chosen >= composition.rowFactors.size()) {
      return "no relative factors: the file has no row " + std::to_string(*chosen + 1) + ", the row chosen";
    }
    const std::optional<Refusal>& missing = composition.rowFactors[*chosen].missing;
    return "no relative factors: the chosen reference " + RowName(result, chosen) + " has no factor" +
           (missing ? " (" + RefusalWords(result, *missing) + ")" : std::string());
  }
  return "no relative factors: no row has a factor";
}

std::string FactorTableCaption(const ReadResult& result, const Composition& composition) {
  if (!composition.Calculable()) return {};
  return "Sensitivity factors S = \u03C3\u00B7\u03BB\u00B7T\u00B7L: " + ReferenceSentence(result, composition);
}

}  // namespace orvellan
