#include "json_report.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "common/numbers.h"
#include "common/text.h"
#include "composition_text.h"
#include "reader/exchange_reader.h"

namespace orvellan {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kLabelNames[] = {"name", "time", "tilt", "temperature"};  // by LabelKind
constexpr const char* kQuantityNames[] = {"intensity", "energy", "fwhm"};        // by Quantity

constexpr std::pair<const char*, std::optional<Method> Parameters::*> kMethods[] = {
    {"excitation", &Parameters::excitation}, {"cross_section", &Parameters::crossSection},
    {"imfp", &Parameters::imfp},             {"angle", &Parameters::angle},
    {"transmission", &Parameters::transmission}, {"contamination", &Parameters::contamination},
};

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

Json Parameter(const std::optional<Method>& method) {
  if (!method) return nullptr;
  Json parameter = {{"method", Text(method->word)}, {"code", method->code}};
  if (const auto* energy = std::get_if<ExcitationEnergy>(&method->value)) {
    parameter["energy"] = Number(energy->value);
  } else if (const auto* exponent = std::get_if<Exponent>(&method->value)) {
    parameter["exponent"] = Number(exponent->value);
  } else if (const auto* materialClass = std::get_if<MaterialClass>(&method->value)) {
    parameter["material_class"] = {{"word", Text(materialClass->word)}, {"code", materialClass->code}};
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
  // Arrays run over the elements, or further where a row held more values.
  std::size_t width = static_cast<std::size_t>(result.elementCount);
  for (const Experiment& experiment : result.experiments) {
    for (const ElementValues& values : experiment.values) {
      for (std::size_t j = width; j < values.size(); ++j) {
        if (values[j]) width = j + 1;
      }
    }
  }
  Json array = Json::array();
  for (const Experiment& experiment : result.experiments) {
    Json labels = Json::object();
    for (std::size_t k = 0; k < experiment.labels.size(); ++k) {
      labels[kLabelNames[k]] = experiment.labels[k] ? Text(*experiment.labels[k]) : Json(nullptr);
    }
    Json object = {{"labels", std::move(labels)}};
    for (std::size_t q = 0; q < experiment.values.size(); ++q) {
      Json values = Json::array();
      for (std::size_t j = 0; j < width; ++j) values.push_back(Optional(experiment.values[q][j]));
      object[kQuantityNames[q]] = std::move(values);
    }
    array.push_back(std::move(object));
  }
  return array;
}

const char* StatusOf(const ReadResult& result) {
  switch (result.status) {
    case ReadStatus::Read: return result.diagnostics.empty() ? "ok" : "errors";
    case ReadStatus::IllegalHeader:
    case ReadStatus::IllegalVersion: return "refused";
    case ReadStatus::Failed: return "unreadable";
  }
  return "unreadable";
}

Json Errors(const ReadResult& result) {
  Json entries = Json::array();
  switch (result.status) {
    case ReadStatus::Read:
      for (const Diagnostic& d : result.diagnostics) {
        entries.push_back({{"line", Optional(d.line)}, {"message", Text(Message(d))}});
      }
      break;
    case ReadStatus::IllegalHeader:
    case ReadStatus::IllegalVersion:
      entries.push_back({{"line", nullptr}, {"message", RefusalMessage(result.status)}});
      break;
    case ReadStatus::Failed: {
      std::string message = Description(*result.failure);
      if (const auto* error = std::get_if<SystemError>(&*result.failure)) {
        message += " (error " + std::to_string(error->number) + ")";
      }
      entries.push_back({{"line", nullptr}, {"message", message}});
      break;
    }
  }
  return entries;
}

Json Reasons(const ReadResult& result, const std::vector<Refusal>& refusals) {
  Json reasons = Json::array();
  for (const Refusal& refusal : refusals) reasons.push_back(RefusalText(result, refusal));
  return reasons;
}

// Four decimals: the file's singles carry no more.
Json Percent(double value) { return std::round(value * 1e4) / 1e4; }

void AddComposition(Json& file, const ReadResult& result, const Composition& composition) {
  file["composition"] = {{"factors", FactorLines(composition)},
                         {"not_calculable", Reasons(result, composition.notCalculable)}};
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
  }
}

}  // namespace

Json FileJson(const std::string& path, const ReadResult& result, const Composition& composition) {
  Json file = FileJson(path, result);
  AddComposition(file, result, composition);
  return file;
}

Json FileJson(const std::string& path, const ReadResult& result) {
  Json file = {{"file", path}, {"status", StatusOf(result)}};
  file["format_version"] = Optional(result.version);
  file["title"] = result.title ? Text(*result.title) : Json(nullptr);
  Json parameters = Json::object();
  for (const auto& [key, slot] : kMethods) parameters[key] = Parameter(result.parameters.*slot);
  file["parameters"] = std::move(parameters);
  Json labels = Json::array();
  for (std::size_t k = 0; k < result.labelsDeclared.size(); ++k) {
    if (result.labelsDeclared[k]) labels.push_back(kLabelNames[k]);
  }
  file["labels"] = std::move(labels);
  file["elements"] = Elements(result.elements);
  file["experiments"] = Experiments(result);
  file["element_count"] = result.elementCount;
  file["experiment_count"] = result.experimentCount;
  file["errors"] = Errors(result);
  return file;
}

}  // namespace orvellan
