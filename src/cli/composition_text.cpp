#include "composition_text.h"

#include <algorithm>
#include <charconv>

#include "common/number_text.h"
#include "common/text.h"
#include "export/composition_table.h"
#include "export/composition_words.h"
#include "export/data_table.h"
#include "export/option_table.h"

namespace orvellan {

namespace {

// Columns are counted in characters, not bytes, so that a heading with a
// "µ" or "é" still lines up.
std::size_t Width(std::string_view utf8) {
  return static_cast<std::size_t>(
      std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

void AppendPadded(std::string& out, std::string_view text, std::size_t width) {
  out += text;
  const std::size_t used = Width(text);
  if (used < width) out.append(width - used, ' ');
}

void AppendReasons(std::string& out, const ReadResult& result, const std::vector<Refusal>& reasons,
                   std::string_view indent) {
  out += indent;
  out += "NOT CALCULABLE\n";
  for (const Refusal& refusal : reasons) {
    out += indent;
    out += "- ";
    out += RefusalText(result, refusal);
    out += '\n';
  }
}

std::string ExperimentHeading(const ReadResult& result, std::size_t index) {
  std::string heading = "Experiment " + std::to_string(index + 1);
  const Experiment& experiment = result.experiments[index];
  for (LabelKind kind : DeclaredLabelKinds(result)) {
    const auto& label = experiment.Label(kind);
    if (!label || label->empty()) continue;
    heading += "   ";
    heading += LabelKindTitle(kind);
    heading += ": ";
    heading += Windows1252ToUtf8(*label);
  }
  return heading;
}

// A number right-aligned in seven columns, with its band after it.
void AppendValue(std::string& out, double value, const std::optional<Band>& band, const NumberStyle& style,
                 DecimalSeparator separator) {
  const std::string text = ValueWithBand(value, band, style, separator);
  const std::size_t number = std::min(text.find(' '), text.size());
  out.append(number < 7 ? 7 - number : 0, ' ');
  out += text;
}

void AppendFactorTable(std::string& out, const ReadResult& result, const Composition& composition,
                       DecimalSeparator separator) {
  const TextTable table = FactorTable(result, composition, separator);
  if (table.rows.empty()) return;
  out += FactorTableCaption(result, composition) + '\n';
  // Columns as wide as their widest cell; the last, the reason, as it comes.
  const std::size_t columns = table.header.size();
  std::vector<std::size_t> widths(columns, 0);
  std::vector<std::vector<std::string>> texts = {table.header};
  for (const auto& row : table.rows) {
    std::vector<std::string>& cells = texts.emplace_back();
    for (const TableCell& cell : row) cells.push_back(cell.text);
  }
  texts.front().back().clear();
  for (const auto& row : texts) {
    for (std::size_t c = 0; c + 1 < columns; ++c) widths[c] = std::max(widths[c], Width(row[c]));
  }
  const auto line = [&](const std::vector<std::string>& row) {
    std::string text = "   ";
    for (std::size_t c = 0; c + 1 < columns; ++c) {
      if (c == 0) {
        AppendPadded(text, row[c], widths[c]);
      } else {
        text += "  ";
        text.append(widths[c] - Width(row[c]), ' ');
        text += row[c];
      }
    }
    if (!row.back().empty()) text += "  " + row.back();
    while (text.ends_with(' ')) text.pop_back();
    out += text + '\n';
  };
  for (const auto& row : texts) line(row);
}

}  // namespace

std::string RefusalText(const ReadResult& result, const Refusal& refusal) {
  const std::string words = RefusalWords(result, refusal);
  switch (refusal.remedy) {
    case Remedy::None: return words;
    case Remedy::GiveAngle: return words + " (give it with --angle=DEG)";
    case Remedy::AllowSeahDench:
      return words + " (--jabl=seah-dench reads its class word as a class of Seah & Dench 1979)";
    case Remedy::GiveWorkFunction: return words + " (give the work function with --work-function=EV)";
    case Remedy::NarrowAngleTolerance: return words + " (narrow it with --angle-tolerance=DEG)";
    case Remedy::GiveFatExponent: return words + " (give the instrument's exponent with --fat-exponent=X)";
  }
  return words;
}

std::vector<std::string> FactorAndUnusedLines(const Composition& composition) {
  std::vector<std::string> lines = FactorLines(composition);
  for (const UnusedOption& unused : composition.unused) {
    lines.push_back(UnusedLine(unused, NamesOf(unused.option).flag));
  }
  return lines;
}

std::string CompositionText(const ReadResult& result, const Composition& composition, DecimalSeparator separator) {
  std::string out = "COMPOSITION (at.%)\n";
  if (!composition.Calculable()) {
    AppendReasons(out, result, composition.notCalculable, "");
    return out;
  }
  out += "Factors\n";
  for (const std::string& factor : FactorAndUnusedLines(composition)) out += "   " + factor + '\n';
  if (!composition.varied.empty()) {
    out += "Ranges in brackets: lowest and highest over\n";
    for (const std::string& varied : VariedLines(composition)) out += "   " + varied + '\n';
  }
  AppendFactorTable(out, result, composition, separator);

  std::vector<std::string> headings;
  std::size_t width = 12;
  for (const Element& element : result.elements) {
    headings.push_back(ElementHeading(element));
    width = std::max(width, Width(headings.back()) + 2);
  }
  for (std::size_t e = 0; e < composition.experiments.size(); ++e) {
    const ExperimentComposition& experiment = composition.experiments[e];
    out += '\n';
    out += ExperimentHeading(result, e);
    out += '\n';
    if (!experiment.Calculable()) {
      AppendReasons(out, result, experiment.notCalculable, "   ");
      continue;
    }
    for (std::size_t i = 0; i < headings.size(); ++i) {
      out += "   ";
      AppendPadded(out, headings[i], width);
      if (experiment.atomicPercent[i]) {
        AppendValue(out, *experiment.atomicPercent[i], experiment.band[i], number_style::kPercent, separator);
      } else {
        out += OutcomeWords(experiment.outcomes[i]);
      }
      out += '\n';
    }
    out += "   By element\n";
    for (const ElementShare* share : ElementTotals(result, experiment)) {
      if (share == nullptr) continue;
      out += "   ";
      AppendPadded(out, share->symbol, width);
      AppendValue(out, share->atomicPercent, share->band, number_style::kPercent, separator);
      out += '\n';
    }
    if (!composition.ratios.empty()) {
      out += "   Ratios\n";
      for (std::size_t r = 0; r < composition.ratios.size(); ++r) {
        const RatioDefinition& ratio = composition.ratios[r];
        out += "   ";
        AppendPadded(out, ratio.text, width);
        if (r < experiment.ratios.size() && experiment.ratios[r]) {
          AppendValue(out, experiment.ratios[r]->value, experiment.ratios[r]->band, number_style::kRatio, separator);
        } else {
          out += ratio.Given() ? RatioNotGivenWords() : RatioProblemWords(ratio);
        }
        out += '\n';
      }
    }
    if (composition.options.formulaBase) {
      out += "   ";
      AppendPadded(out, "Formula", width);
      out += experiment.formula.empty() ? FormulaNotGivenWords(*composition.options.formulaBase)
                                        : FormulaWithBands(experiment.formula, separator);
      out += '\n';
    }
  }
  return out;
}

}  // namespace orvellan
