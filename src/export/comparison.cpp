#include "export/comparison.h"

#include <algorithm>
#include <map>

#include "common/number_text.h"
#include "common/text.h"
#include "export/composition_table.h"
#include "export/composition_words.h"
#include "model/names.h"

namespace orvellan {

namespace {

template <typename Equal>
void AddOnce(std::vector<std::string>& list, const std::string& item, Equal equal) {
  if (std::none_of(list.begin(), list.end(), [&](const std::string& s) { return equal(s, item); })) {
    list.push_back(item);
  }
}

bool Same(const std::string& a, const std::string& b) { return a == b; }
bool SameSymbol(const std::string& a, const std::string& b) { return EqualIgnoringCase(a, b); }

// The first element row of that heading; a second of the same heading is
// a repeat the composition refuses anyway.
std::optional<std::size_t> RowOf(const ReadResult& result, const std::string& heading) {
  for (std::size_t j = 0; j < result.elements.size(); ++j) {
    if (ElementHeading(result.elements[j]) == heading) return j;
  }
  return std::nullopt;
}

bool HasSymbol(const ReadResult& result, const std::string& symbol) {
  return std::any_of(result.elements.begin(), result.elements.end(),
                     [&](const Element& e) { return EqualIgnoringCase(Windows1252ToUtf8(e.symbol), symbol); });
}

std::string YTitle(const CompareQuantity& quantity) {
  switch (quantity.y) {
    case CompareY::Intensity: return "Intensity of " + quantity.subject;
    case CompareY::Energy: return "Peak energy (eV) of " + quantity.subject;
    case CompareY::Fwhm: return "FWHM (eV) of " + quantity.subject;
    case CompareY::AtomicPercent: return "Atomic % of " + quantity.subject;
    case CompareY::Ratio: return "Ratio " + quantity.subject;
  }
  return {};
}

PlotY RowY(CompareY y) {
  return y == CompareY::Intensity ? PlotY::Intensity : y == CompareY::Energy ? PlotY::Energy : PlotY::Fwhm;
}

// The at.% of an element in an experiment, summed over its rows; none where
// none of its rows has one.
std::optional<double> SymbolPercent(const ExperimentComposition& experiment, const std::string& symbol) {
  const auto share = std::find_if(experiment.elements.begin(), experiment.elements.end(),
                                  [&](const ElementShare& s) { return EqualIgnoringCase(s.symbol, symbol); });
  if (share == experiment.elements.end()) return std::nullopt;
  return share->atomicPercent;
}

// Why an element's cell is empty in a calculable experiment: its rows are
// all left out ("excluded"), or the file has none.
std::string EmptyCellWhy(const ReadResult& result, const ExperimentComposition& experiment, const std::string& symbol) {
  for (std::size_t j = 0; j < result.elements.size() && j < experiment.outcomes.size(); ++j) {
    if (!EqualIgnoringCase(Windows1252ToUtf8(result.elements[j].symbol), symbol)) continue;
    return symbol + " left out: " + std::string(OutcomeReason(experiment.outcomes[j]));
  }
  return {};
}

}  // namespace

ComparedFile KeepForComparison(std::string path, std::string name, ReadResult result,
                               const CompositionOptions& options, std::string notRead) {
  ComparedFile file{std::move(path), std::move(name), std::move(notRead), {}, ComputeComposition(result, options)};
  result.diagnostics = Diagnostics{};  // the composition has read them; a hostile file's are large
  file.result = std::move(result);
  return file;
}

std::vector<std::string> LegendNames(const std::vector<ComparedFile>& files) {
  std::vector<std::string> names;
  std::map<std::string, int> uses;
  for (const ComparedFile& file : files) {
    const bool titled = file.Read() && file.result.title && !file.result.title->empty();
    names.push_back(titled ? Windows1252ToUtf8(*file.result.title) : file.name);
    ++uses[names.back()];
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (uses[names[i]] < 2) continue;
    const bool titled = files[i].Read() && files[i].result.title && !files[i].result.title->empty();
    names[i] = titled ? names[i] + " (" + files[i].name + ")" : files[i].path;
  }
  // A title shared by files of one name in different folders.
  std::map<std::string, int> again;
  for (const std::string& name : names) ++again[name];
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (again[names[i]] > 1 && names[i] != files[i].path) {
      names[i] = Windows1252ToUtf8(files[i].result.title.value_or(std::string())) + " (" + files[i].path + ")";
    }
  }
  return names;
}

std::vector<std::string> ComparedRowHeadings(const std::vector<ComparedFile>& files) {
  std::vector<std::string> headings;
  for (const ComparedFile& file : files) {
    if (!file.Read()) continue;
    for (const Element& element : file.result.elements) AddOnce(headings, ElementHeading(element), Same);
  }
  return headings;
}

std::vector<std::string> ComparedSymbols(const std::vector<ComparedFile>& files) {
  std::vector<std::string> symbols;
  for (const ComparedFile& file : files) {
    if (!file.Read()) continue;
    for (const std::string& symbol : ElementSymbols(file.result)) AddOnce(symbols, symbol, SameSymbol);
  }
  return symbols;
}

std::vector<LabelKind> CommonNumericLabelKinds(const std::vector<ComparedFile>& files) {
  std::vector<LabelKind> common;
  bool first = true;
  for (const ComparedFile& file : files) {
    if (!file.Read()) continue;
    const std::vector<LabelKind> kinds = NumericLabelKinds(file.result);
    if (first) {
      common = kinds;
      first = false;
    } else {
      std::erase_if(common, [&](LabelKind k) { return std::find(kinds.begin(), kinds.end(), k) == kinds.end(); });
    }
  }
  return common;
}

std::size_t FilesHaving(const std::vector<ComparedFile>& files, const CompareQuantity& quantity) {
  return static_cast<std::size_t>(std::count_if(files.begin(), files.end(), [&](const ComparedFile& file) {
    if (!file.Read()) return false;
    switch (quantity.y) {
      case CompareY::AtomicPercent: return HasSymbol(file.result, quantity.subject);
      case CompareY::Ratio:
        return std::any_of(file.composition.ratios.begin(), file.composition.ratios.end(), [&](const RatioDefinition& r) {
          return r.text == quantity.subject && r.Given();
        });
      case CompareY::Intensity:
      case CompareY::Energy:
      case CompareY::Fwhm: break;
    }
    return RowOf(file.result, quantity.subject).has_value();
  }));
}

ComparePlot MakeComparePlot(const std::vector<ComparedFile>& files, const CompareQuantity& quantity,
                            std::optional<LabelKind> x) {
  ComparePlot out;
  out.plot.yTitle = YTitle(quantity);
  out.plot.xTitle = x ? std::string(LabelKindTitle(*x)) : "Experiment";
  const std::vector<std::string> names = LegendNames(files);
  std::size_t mostExperiments = 0;
  const bool composition = quantity.y == CompareY::AtomicPercent || quantity.y == CompareY::Ratio;
  std::optional<std::size_t> ratio;
  if (quantity.y == CompareY::Ratio) {
    for (const ComparedFile& file : files) {
      const auto& asked = file.composition.options.ratios;
      const auto at = std::find(asked.begin(), asked.end(), quantity.subject);
      if (at != asked.end()) ratio = static_cast<std::size_t>(at - asked.begin());
    }
  }
  for (std::size_t f = 0; f < files.size(); ++f) {
    const ComparedFile& file = files[f];
    if (!file.Read()) continue;
    const ReadResult& result = file.result;
    mostExperiments = std::max(mostExperiments, result.experiments.size());
    PlotData::Series series{names[f], {}, {}};
    if (!composition) {
      const std::optional<std::size_t> row = RowOf(result, quantity.subject);
      if (!row) {
        out.lacking.push_back(names[f]);
        continue;
      }
      PlotData own = MakeQuantityPlot(result, RowY(quantity.y), x);
      series.points = std::move(own.series[*row].points);
      series.experiments = std::move(own.series[*row].experiments);
      if (series.points.empty()) out.withoutValue.push_back(names[f] + ": no experiment gives a value");
    } else {
      if (quantity.y == CompareY::AtomicPercent && !HasSymbol(result, quantity.subject)) {
        out.lacking.push_back(names[f]);
        continue;
      }
      const Composition& c = file.composition;
      if (!c.Calculable()) {
        out.withoutValue.push_back(names[f] + ": not calculable: " + RefusalsWords(result, c.notCalculable));
        continue;
      }
      if (ratio && (*ratio >= c.ratios.size() || !c.ratios[*ratio].Given())) {
        const std::string problem = *ratio < c.ratios.size() ? RatioProblemWords(c.ratios[*ratio]) : std::string("not asked for");
        out.withoutValue.push_back(names[f] + ": " + problem);
        continue;
      }
      if (quantity.y == CompareY::Ratio && !ratio) {
        out.withoutValue.push_back(names[f] + ": not asked for");
        continue;
      }
      std::string firstWhy;
      for (std::size_t e = 0; e < result.experiments.size() && e < c.experiments.size(); ++e) {
        const ExperimentComposition& experiment = c.experiments[e];
        if (!experiment.Calculable() && firstWhy.empty()) firstWhy = RefusalsWords(result, experiment.notCalculable);
        const std::optional<double> at = PlotX(result, e, x);
        if (!at || !experiment.Calculable()) continue;
        std::optional<double> value;
        if (ratio) {
          if (*ratio < experiment.ratios.size() && experiment.ratios[*ratio]) value = experiment.ratios[*ratio]->value;
        } else {
          value = SymbolPercent(experiment, quantity.subject);
        }
        if (value) series.points.emplace_back(*at, *value);
      }
      if (series.points.empty()) {
        out.withoutValue.push_back(names[f] + ": no experiment gives a value" +
                                   (firstWhy.empty() ? std::string() : " (" + firstWhy + ")"));
      }
    }
    if (!series.points.empty()) out.plot.series.push_back(std::move(series));
  }
  if (!x) {
    for (std::size_t i = 0; i < mostExperiments; ++i) out.plot.categories.push_back(std::to_string(i + 1));
  }
  return out;
}

TextTable CompareSummaryTable(const std::vector<ComparedFile>& files, DecimalSeparator separator) {
  TextTable table;
  std::vector<LabelKind> kinds;
  for (const LabelKindNames& names : kLabelKinds) {
    if (std::any_of(files.begin(), files.end(),
                    [&](const ComparedFile& f) { return f.Read() && f.result.LabelDeclared(names.kind); })) {
      kinds.push_back(names.kind);
    }
  }
  const std::vector<std::string> symbols = ComparedSymbols(files);
  table.header = {"File", "Title", "Experiment"};
  for (LabelKind kind : kinds) table.header.emplace_back(LabelKindTitle(kind));
  table.header.insert(table.header.end(), symbols.begin(), symbols.end());
  table.header.emplace_back("Reason");
  const std::size_t columns = table.header.size();
  const std::size_t firstSymbol = 3 + kinds.size();

  for (const ComparedFile& file : files) {
    const ReadResult& result = file.result;
    const std::string title = file.Read() && result.title ? Windows1252ToUtf8(*result.title) : std::string();
    const auto newRow = [&](std::string experiment, std::string reason) {
      std::vector<TableCell> row(columns);
      row[0] = file.name;
      row[1] = title;
      row[2] = std::move(experiment);
      row[columns - 1] = TableCell(std::move(reason));
      return row;
    };
    if (!file.Read()) {
      table.rows.push_back(newRow({}, file.notRead));
      continue;
    }
    if (result.experiments.empty()) {
      table.rows.push_back(newRow({}, "no experiment"));
      continue;
    }
    const Composition& composition = file.composition;
    const std::string fileWhy = composition.Calculable() ? std::string()
                                                         : "not calculable: " + RefusalsWords(result, composition.notCalculable);
    for (std::size_t e = 0; e < result.experiments.size(); ++e) {
      const ExperimentComposition* experiment =
          composition.Calculable() && e < composition.experiments.size() ? &composition.experiments[e] : nullptr;
      std::string reason = fileWhy;
      if (experiment != nullptr && !experiment->Calculable()) {
        reason = "not calculable: " + RefusalsWords(result, experiment->notCalculable);
        experiment = nullptr;
      }
      std::vector<TableCell> row = newRow(std::to_string(e + 1), {});
      row[2].number = static_cast<double>(e + 1);
      for (std::size_t k = 0; k < kinds.size(); ++k) {
        const std::optional<std::string>& label = result.experiments[e].Label(kinds[k]);
        if (label) row[3 + k] = TableCell(Windows1252ToUtf8(*label), LabelNumber(Windows1252ToUtf8(*label)));
      }
      std::vector<std::string> leftOut;
      std::vector<std::string> absent;
      for (std::size_t s = 0; experiment != nullptr && s < symbols.size(); ++s) {
        if (const std::optional<double> percent = SymbolPercent(*experiment, symbols[s])) {
          row[firstSymbol + s] = TableCell(NumberText(*percent, number_style::kPercent, separator), *percent);
        } else if (HasSymbol(result, symbols[s])) {
          leftOut.push_back(EmptyCellWhy(result, *experiment, symbols[s]));
        } else {
          absent.push_back(symbols[s]);
        }
      }
      for (const std::string& why : leftOut) reason += (reason.empty() ? "" : "; ") + why;
      for (std::size_t a = 0; a < absent.size(); ++a) {
        reason += (a == 0 ? (reason.empty() ? "no row of " : "; no row of ") : ", ") + absent[a];
      }
      row[columns - 1] = TableCell(std::move(reason));
      table.rows.push_back(std::move(row));
    }
  }
  return table;
}

}  // namespace orvellan
