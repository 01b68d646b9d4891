#include "file_json.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "cli/composition_text.h"
#include "cli/json_report.h"
#include "common/number_text.h"
#include "common/text.h"
#include "export/composition_table.h"
#include "export/composition_words.h"
#include "reader/exchange_reader.h"

namespace orvellan {

namespace {

using Json = nlohmann::ordered_json;

Json Text(std::string_view bytes) { return Windows1252ToUtf8(bytes); }

// The shortest decimal that reads back to the same single, as a JSON number.
Json Number(float value) { return ShortestDecimalValue(value); }

template <typename T>
Json Optional(const std::optional<T>& value) {
  if (!value) return nullptr;
  if constexpr (std::is_same_v<T, float>) {
    return Number(*value);
  } else {
    return *value;
  }
}

template <typename Code>
Json Parameter(const std::optional<Method<Code>>& method) {
  if (!method) return nullptr;
  Json parameter = {{"method", Text(method->word)}, {"code", CodeNumber(method->code)}};
  if (const auto* energy = std::get_if<ExcitationEnergy>(&method->value)) {
    parameter["energy"] = Number(energy->value);
  } else if (const auto* exponent = std::get_if<Exponent>(&method->value)) {
    parameter["exponent"] = Number(exponent->value);
  } else if (const auto* materialClass = std::get_if<MaterialClass>(&method->value)) {
    parameter["material_class"] = {{"word", Text(materialClass->word)}, {"code", CodeNumber(materialClass->code)}};
  } else if (const auto* file = std::get_if<TransmissionFile>(&method->value)) {
    parameter["file"] = Text(file->name);
  }
  return parameter;
}

Json Elements(const std::vector<Element>& elements) {
  Json array = Json::array();
  for (const Element& e : elements) {
    array.push_back({{"symbol", Text(e.symbol)},
                     {"line", Text(e.line)},
                     {"state", Text(e.state)},
                     {"binding_energy", Optional(e.bindingEnergy)},
                     {"cross_section", Optional(e.crossSection)},
                     {"asymmetry", Optional(e.asymmetry)},
                     {"atomic_weight", Optional(e.atomicWeight)},
                     {"valence", Optional(e.valence)},
                     {"oxidation_state", Optional(e.oxidationState)}});
  }
  return array;
}


Json Experiments(const ReadResult& result) {
  const std::size_t width = JsonValuesWidth(result);
  Json array = Json::array();
  for (const Experiment& experiment : result.experiments) {
    Json labels = Json::object();
    for (const LabelKindNames& kind : kLabelKinds) {
      const std::optional<std::string>& label = experiment.labels.*kind.label;
      labels[std::string(kind.jsonKey)] = label ? Text(*label) : Json(nullptr);
    }
    Json object = {{"labels", std::move(labels)}};
    for (const QuantityNames& quantity : kQuantities) {
      Json values = Json::array();
      for (std::size_t j = 0; j < width; ++j) values.push_back(Optional((experiment.*quantity.cells).values[j]));
      object[std::string(quantity.jsonKey)] = std::move(values);
    }
    array.push_back(std::move(object));
  }
  return array;
}




Json Errors(const ReadResult& result) {
  Json entries = Json::array();
  switch (result.status) {
    case ReadStatus::Read:
      for (const Diagnostic& d : result.diagnostics) {
        entries.push_back({{"line", Optional(d.line)}, {"kind", DiagnosticKey(d.kind)}, {"message", Text(Message(d))}});
      }
      break;
    case ReadStatus::IllegalHeader:
    case ReadStatus::IllegalVersion:
      entries.push_back(
          {{"line", nullptr}, {"kind", JsonStatusKey(result.status)}, {"message", RefusalMessage(result.status)}});
      break;
    case ReadStatus::Failed:
      entries.push_back(
          {{"line", nullptr}, {"kind", JsonStatusKey(result.status)}, {"message", JsonFailureMessage(*result.failure)}});
      break;
  }
  return entries;
}

Json Reasons(const ReadResult& result, const std::vector<Refusal>& refusals) {
  Json reasons = Json::array();
  for (const Refusal& refusal : refusals) {
    reasons.push_back({{"kind", RefusalKey(refusal.kind)}, {"reason", RefusalText(result, refusal)}});
  }
  return reasons;
}

// Four decimals, but a value they would make 0 as it is.
double Rounded(double value) {
  const double rounded = RoundedToDecimals(value, 4);
  return rounded == 0.0 && value != 0.0 ? value : rounded;
}

Json Percent(double value) { return Rounded(value); }

Json OptionalNumber(const std::optional<double>& value) { return value ? Json(*value) : Json(nullptr); }
Json OptionalRounded(const std::optional<double>& value) { return value ? Json(Rounded(*value)) : Json(nullptr); }
Json BandJson(const std::optional<Band>& band) {
  return band ? Json::array({Rounded(band->low), Rounded(band->high)}) : Json(nullptr);
}
Json ReasonJson(const ReadResult& result, const std::optional<Refusal>& refusal) {
  if (!refusal) return nullptr;
  return {{"kind", RefusalKey(refusal->kind)}, {"reason", RefusalText(result, *refusal)}};
}

Json SettingsJson(const CompositionOptions& o) {
  return {{"angle", OptionalNumber(o.instrument.angleDegrees)},
          {"angle_tolerance", OptionalNumber(o.instrument.angleTolerance)},
          {"fat_exponent", OptionalNumber(o.instrument.fatExponent)},
          {"jabl", o.instrument.seahDenchForJabl ? Json("seah-dench") : Json(nullptr)},
          {"work_function", OptionalNumber(o.instrument.workFunction)},
          {"reference_row", o.referenceRow ? Json(*o.referenceRow + 1) : Json(nullptr)},
          {"exclude", o.exclude},
          {"ratios", o.ratios},
          {"formula_base", o.formulaBase ? Json(*o.formulaBase) : Json(nullptr)}};
}

void AddComposition(Json& file, const ReadResult& result, const Composition& composition) {
  file["composition"] = {{"factors", FactorAndUnusedLines(composition)},
                         {"not_calculable", Reasons(result, composition.notCalculable)},
                         {"settings", SettingsJson(composition.options)},
                         {"varied", VariedLines(composition)}};
  if (composition.Calculable()) {
    Json& c = file["composition"];
    c["reference"] = {{"row", composition.reference.row ? Json(*composition.reference.row + 1) : Json(nullptr)},
                      {"choice", JsonReferenceKey(composition.reference)}};
    Json rows = Json::array();
    for (const RowFactors& f : composition.rowFactors) {
      rows.push_back({{"kinetic_energy", OptionalRounded(f.kineticEnergy)},
                      {"cross_section", OptionalRounded(f.crossSection)},
                      {"imfp", OptionalRounded(f.imfp)},
                      {"transmission", OptionalRounded(f.transmission)},
                      {"angular", OptionalRounded(f.angular)},
                      {"sensitivity", OptionalRounded(f.sensitivity)},
                      {"no_factor", ReasonJson(result, f.missing)}});
    }
    c["row_factors"] = std::move(rows);
    Json ratios = Json::array();
    for (const RatioDefinition& r : composition.ratios) {
      ratios.push_back({{"ratio", r.text}, {"problem", r.Given() ? Json(nullptr) : Json(RatioProblemWords(r))}});
    }
    c["ratios"] = std::move(ratios);
  }
  Json& experiments = file["experiments"];
  for (std::size_t e = 0; e < experiments.size(); ++e) {
    Json& object = experiments[e];
    if (!composition.Calculable() || e >= composition.experiments.size() ||
        !composition.experiments[e].Calculable()) {
      object["atomic_percent"] = nullptr;
      object["atomic_percent_by_element"] = nullptr;
      // A file-level refusal holds for every experiment.
      object["not_calculable"] = Reasons(result, composition.Calculable() && e < composition.experiments.size()
                                             ? composition.experiments[e].notCalculable
                                             : composition.notCalculable);
      continue;
    }
    const ExperimentComposition& shares = composition.experiments[e];
    Json rows = Json::array();
    for (const auto& share : shares.atomicPercent) rows.push_back(share ? Percent(*share) : Json(nullptr));
    Json bySymbol = Json::object();
    for (const ElementShare& element : shares.elements) bySymbol[element.symbol] = Percent(element.atomicPercent);
    object["atomic_percent"] = std::move(rows);
    object["atomic_percent_by_element"] = std::move(bySymbol);
    object["not_calculable"] = Json::array();
    Json ranges = Json::array();
    for (const auto& band : shares.band) ranges.push_back(BandJson(band));
    object["range"] = std::move(ranges);
    Json rangeBySymbol = Json::object();
    for (const ElementShare& element : shares.elements) rangeBySymbol[element.symbol] = BandJson(element.band);
    object["range_by_element"] = std::move(rangeBySymbol);
    Json ratios = Json::array();
    for (const auto& ratio : shares.ratios) {
      ratios.push_back(ratio ? Json{{"value", Rounded(ratio->value)}, {"range", BandJson(ratio->band)}} : Json(nullptr));
    }
    object["ratios"] = std::move(ratios);
    const bool formula = composition.options.formulaBase && !shares.formula.empty();
    object["formula"] = formula ? Json(FormulaText(shares.formula, '.')) : Json(nullptr);
    Json formulaRange = formula ? Json::object() : Json(nullptr);
    for (std::size_t k = 1; formula && k < shares.formula.size(); ++k) {
      formulaRange[shares.formula[k].symbol] = BandJson(shares.formula[k].band);
    }
    object["formula_range"] = std::move(formulaRange);
  }
}

}  // namespace

Json FileJson(const std::string& path, const ReadResult& result, const Composition& composition) {
  Json file = FileJson(path, result);
  AddComposition(file, result, composition);
  return file;
}

Json FileJson(const std::string& path, const ReadResult& result) {
  Json file = {{"file", path}, {"status", JsonStatus(result, !result.diagnostics.empty())}};
  file["format_version"] = Optional(result.version);
  file["title"] = result.title ? Text(*result.title) : Json(nullptr);
  Json parameters = Json::object();
  ForEachMethod(result.parameters, [&](const ParameterKeyword& keyword, const auto& method) {
    parameters[std::string(keyword.jsonKey)] = Parameter(method);
  });
  file["parameters"] = std::move(parameters);
  Json labels = Json::array();
  for (const LabelKindNames& kind : kLabelKinds) {
    if (result.labelsDeclared.*kind.declared) labels.push_back(kind.jsonKey);
  }
  file["labels"] = std::move(labels);
  file["elements"] = Elements(result.elements);
  file["experiments"] = Experiments(result);
  file["element_count"] = result.ElementCount();
  file["experiment_count"] = result.experimentCount;
  file["errors"] = Errors(result);
  return file;
}


namespace {

// The number token starting at `at`, outside strings; empty where none starts.
std::string_view NumberAt(std::string_view line, std::size_t at) {
  std::size_t end = at;
  while (end < line.size() && std::string_view("-+0123456789.eE").find(line[end]) != std::string_view::npos) ++end;
  return line.substr(at, end - at);
}

}  // namespace

std::string JsonLineDifference(std::string_view expected, std::string_view actual) {
  std::size_t i = 0;
  std::size_t j = 0;
  bool inString = false;
  while (i < expected.size() && j < actual.size()) {
    const char c = expected[i];
    if (!inString && (c == '-' || (c >= '0' && c <= '9'))) {
      const std::string_view a = NumberAt(expected, i);
      const std::string_view b = NumberAt(actual, j);
      double x = 0.0;
      double y = 0.0;
      std::from_chars(a.data(), a.data() + a.size(), x);
      std::from_chars(b.data(), b.data() + b.size(), y);
      if (b.empty() || !(x == y && std::signbit(x) == std::signbit(y))) {
        return "at " + std::to_string(i) + ": " + std::string(a) + " against " + std::string(b.empty() ? actual.substr(j, 20) : b);
      }
      i += a.size();
      j += b.size();
      continue;
    }
    if (c != actual[j]) {
      return "at " + std::to_string(i) + ": " + std::string(expected.substr(i, 40)) + " against " +
             std::string(actual.substr(j, 40));
    }
    if (inString && c == '\\') {  // an escape: the next byte too
      ++i;
      ++j;
      if (i < expected.size() && j < actual.size() && expected[i] != actual[j]) return "at " + std::to_string(i);
    } else if (c == '"') {
      inString = !inString;
    }
    ++i;
    ++j;
  }
  if (i != expected.size() || j != actual.size()) return "one ends first, at " + std::to_string(i);
  return {};
}

std::string FileJsonDump(const nlohmann::ordered_json& document) {
  return document.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + '\n';
}

}  // namespace orvellan
