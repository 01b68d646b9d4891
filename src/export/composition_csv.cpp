#include "export/composition_csv.h"

#include <algorithm>
#include <vector>

#include "common/number_text.h"
#include "common/text.h"
#include "export/composition_table.h"
#include "export/composition_words.h"
#include "export/data_table.h"
#include "export/option_table.h"

namespace orvellan {

namespace {

std::string Number(double value) { return NumberText(value, number_style::kCsv); }

std::string Number(const std::optional<double>& value) { return value ? Number(*value) : std::string(); }


std::string Label(const std::optional<std::string>& label) { return label ? Windows1252ToUtf8(*label) : std::string(); }

}  // namespace

std::string CompositionCsvHeader(const CompositionOptions& options) {
  std::vector<std::string> columns = {
      "file", "experiment", "name", "time", "tilt", "temperature", "element", "symbol", "line", "state",
      "kinetic_energy", "sensitivity", "atomic_percent", "atomic_percent_min", "atomic_percent_max",
      "element_atomic_percent", "outcome", "reason"};
  for (Option option : kCompositionOptions) {
    if (!NamesOf(option).csvColumn.empty()) columns.emplace_back(NamesOf(option).csvColumn);
  }
  for (const std::string& ratio : options.ratios) {
    columns.push_back(ratio);
    columns.push_back(ratio + "_min");
    columns.push_back(ratio + "_max");
  }
  if (options.formulaBase) {
    columns.emplace_back("formula");
    columns.emplace_back("formula_min");
    columns.emplace_back("formula_max");
  }
  std::string out;
  AppendCsvRecord(out, columns);
  return out;
}

std::string CompositionCsvRows(std::string_view path, const ReadResult& result, const Composition& composition) {
  std::string out;
  if (result.status != ReadStatus::Read) return out;
  const CompositionOptions& options = composition.options;
  // The settings it was made with, in every record.
  std::vector<std::string> settings;
  for (Option option : kCompositionOptions) {
    if (!NamesOf(option).csvColumn.empty()) settings.push_back(CompositionCsvSetting(result, composition, option));
  }
  for (std::size_t e = 0; e < result.experiments.size(); ++e) {
    const Experiment& experiment = result.experiments[e];
    const ExperimentComposition* shares =
        composition.Calculable() && e < composition.experiments.size() ? &composition.experiments[e] : nullptr;
    const bool calculable = shares != nullptr && shares->Calculable();
    const std::string reasons =
        RefusalsWords(result, shares == nullptr ? composition.notCalculable : shares->notCalculable);
    for (std::size_t j = 0; j < result.elements.size(); ++j) {
      const Element& element = result.elements[j];
      std::vector<std::string> record = {std::string(path), std::to_string(e + 1), Label(experiment.labels.name),
                                         Label(experiment.labels.time), Label(experiment.labels.tilt),
                                         Label(experiment.labels.temperature), std::to_string(j + 1),
                                         Windows1252ToUtf8(element.symbol), Windows1252ToUtf8(element.line),
                                         Windows1252ToUtf8(element.state)};
      const RowFactors* factors = j < composition.rowFactors.size() ? &composition.rowFactors[j] : nullptr;
      record.push_back(factors != nullptr ? Number(factors->kineticEnergy) : std::string());
      record.push_back(factors != nullptr ? Number(factors->sensitivity) : std::string());
      std::string outcome = "not calculable";
      std::string reason = reasons;
      if (calculable) {
        const std::optional<double>& share = shares->atomicPercent[j];
        const std::optional<Band>& band = shares->band[j];
        record.push_back(Number(share));
        record.push_back(band ? Number(band->low) : std::string());
        record.push_back(band ? Number(band->high) : std::string());
        const std::string symbol = Windows1252ToUtf8(element.symbol);
        const auto sum = std::find_if(shares->elements.begin(), shares->elements.end(),
                                      [&](const ElementShare& s) { return EqualIgnoringCase(s.symbol, symbol); });
        record.push_back(share && sum != shares->elements.end() ? Number(sum->atomicPercent) : std::string());
        if (share) {
          outcome = "ok";
          reason.clear();
        } else {
          outcome = "left out";
          reason = OutcomeReason(shares->outcomes[j]);
        }
      } else {
        record.insert(record.end(), 4, std::string());
      }
      record.push_back(outcome);
      record.push_back(reason);
      record.insert(record.end(), settings.begin(), settings.end());
      for (std::size_t r = 0; r < options.ratios.size(); ++r) {
        const std::optional<RatioValue>* ratio =
            calculable && r < shares->ratios.size() ? &shares->ratios[r] : nullptr;
        const bool given = ratio != nullptr && ratio->has_value();
        record.push_back(given ? Number((*ratio)->value) : std::string());
        record.push_back(given && (*ratio)->band ? Number((*ratio)->band->low) : std::string());
        record.push_back(given && (*ratio)->band ? Number((*ratio)->band->high) : std::string());
      }
      if (options.formulaBase) {
        record.push_back(calculable ? FormulaText(shares->formula, '.') : std::string());
        record.push_back(calculable ? FormulaEndText(shares->formula, false, '.') : std::string());
        record.push_back(calculable ? FormulaEndText(shares->formula, true, '.') : std::string());
      }
      AppendCsvRecord(out, record);
    }
  }
  return out;
}

CompositionCsvWriter::CompositionCsvWriter(CompositionOptions options, std::function<void(std::string_view)> write)
    : options_(std::move(options)), write_(std::move(write)) {
  write_(CompositionCsvHeader(options_));
}

void CompositionCsvWriter::Add(std::string_view path, const ReadResult& result) {
  if (result.status != ReadStatus::Read) return;
  write_(CompositionCsvRows(path, result, ComputeComposition(result, options_)));
}

void CompositionCsvWriter::Add(std::string_view path, const ReadResult& result, const Composition& composition) {
  if (composition.options != options_) return Add(path, result);
  write_(CompositionCsvRows(path, result, composition));
}

}  // namespace orvellan
