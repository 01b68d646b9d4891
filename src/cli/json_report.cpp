#include "json_report.h"

#include <algorithm>
#include <charconv>

#include "common/text.h"

namespace orvellan {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kLabelNames[] = {"name", "time", "tilt", "temperature"};
constexpr const char* kSectionNames[] = {"intensity", "energy", "fwhm"};

struct MethodJson {
  const char* key;
  int codeSlot;
};
// In the order of the MethodKeyword numbers.
constexpr MethodJson kMethods[kMethodKeywords] = {
    {"excitation", 2}, {"cross_section", 3}, {"imfp", 4}, {"angle", 7}, {"transmission", 8}, {"contamination", 6},
};

Json Text(std::string_view bytes) { return Windows1252ToUtf8(bytes); }

// A fixed-width text without the blanks that filled it.
Json Unpadded(std::string_view fixed) { return Text(fixed.substr(0, fixed.find_last_not_of(' ') + 1)); }

// The shortest decimal that reads back to the same single, as a JSON number.
Json Number(float value) {
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, value);
  double shortest = 0;
  std::from_chars(text, written.ptr, shortest);
  return shortest;
}

Json Parameter(const Store& store, int method) {
  const auto& line = store.Found.methods[static_cast<std::size_t>(method)];
  if (!line) return nullptr;
  const std::int16_t code = store.ParameterCode(kMethods[method].codeSlot);
  Json parameter = {{"method", Text((*line)[0])}, {"code", code}};
  const std::string& field3 = (*line)[1];
  switch (method) {
    case kExcitationMethod:
      if (code == 2) parameter["energy"] = Number(store.ParameterValue(7));
      break;
    case kImfpMethod:
      if (code == 2) parameter["exponent"] = Number(store.ParameterValue(1));
      if (code == 4) parameter["material_class"] = {{"word", Text(field3)}, {"code", store.ParameterCode(5)}};
      break;
    case kTransmissionMethod:
      if (code == 3) parameter["exponent"] = Number(store.ParameterValue(6));
      if (code == 4) parameter["file"] = Text(store.ParameterText(2));
      break;
    default: break;
  }
  return parameter;
}

Json Elements(const Store& store) {
  Json elements = Json::array();
  for (int n = 1; n <= store.ElementCount; ++n) {
    const auto& read = store.Found.elementNumbers(n);
    const float singles[] = {store.BindingEnergy(n), store.CrossSection(n), store.Asymmetry(n), store.AtomicWeight(n)};
    const std::int16_t integers[] = {store.Valence(n), store.OxidationState(n)};
    const char* names[] = {"binding_energy", "cross_section", "asymmetry", "atomic_weight", "valence", "oxidation_state"};
    Json element = {{"symbol", Unpadded(store.ElementSymbol(n))},
                    {"line", Unpadded(store.ElementLine(n))},
                    {"state", Unpadded(store.ElementState(n))}};
    for (std::size_t i = 0; i < 6; ++i) {
      if (!read[i]) {
        element[names[i]] = nullptr;
      } else {
        element[names[i]] = i < 4 ? Number(singles[i]) : Json(integers[i - 4]);
      }
    }
    elements.push_back(std::move(element));
  }
  return elements;
}

Json Experiments(const Store& store) {
  const FileRecord& found = store.Found;
  const int rows = *std::max_element(found.rowsStored.begin(), found.rowsStored.end());
  // Arrays run over the elements, or further where a row held more values.
  int width = store.ElementCount;
  for (const auto& read : found.values) {
    for (int r = 1; r <= rows; ++r) {
      for (int j = width + 1; j <= kMaxElements; ++j) {
        if (read(r, j)) width = j;
      }
    }
  }
  const Grid<float, kMaxExperiments, kMaxElements>* cells[] = {&store.Intensity, &store.PeakEnergy, &store.PeakFwhm};

  Json experiments = Json::array();
  for (int r = 1; r <= rows; ++r) {
    Json labels = Json::object();
    for (int k = 1; k <= 4; ++k) {
      labels[kLabelNames[k - 1]] = found.labels(r, k + 1) ? Unpadded(store.LabelValue(r, k + 1)) : Json(nullptr);
    }
    Json experiment = {{"labels", std::move(labels)}};
    for (std::size_t s = 0; s < 3; ++s) {
      Json values = Json::array();
      for (int j = 1; j <= width; ++j) {
        values.push_back(found.values[s](r, j) ? Number((*cells[s])(r, j)) : Json(nullptr));
      }
      experiment[kSectionNames[s]] = std::move(values);
    }
    experiments.push_back(std::move(experiment));
  }
  return experiments;
}

const char* StatusOf(const ReadOutcome& outcome, const ErrorLog& errors) {
  switch (outcome.status) {
    case ReadStatus::Read: return errors.Empty() ? "ok" : "errors";
    case ReadStatus::IllegalHeader:
    case ReadStatus::IllegalVersion: return "refused";
    case ReadStatus::Failed: return "unreadable";
  }
  return "unreadable";
}

}  // namespace

Json FileJson(const std::string& path, const ReadOutcome& outcome, const Store& store, const ErrorLog& errors) {
  const bool read = outcome.status == ReadStatus::Read;
  const bool opened = outcome.status != ReadStatus::Failed;
  Json file = {{"file", path}, {"status", StatusOf(outcome, errors)}};
  file["format_version"] = opened && store.Found.version ? Number(*store.Found.version) : Json(nullptr);
  file["title"] = read && store.Found.title ? Text(store.ParameterText(1)) : Json(nullptr);

  Json parameters = Json::object();
  for (int method = 0; method < kMethodKeywords; ++method) {
    parameters[kMethods[method].key] = read ? Parameter(store, method) : Json(nullptr);
  }
  file["parameters"] = std::move(parameters);

  Json labels = Json::array();
  for (int k = 1; read && k <= 4; ++k) {
    if (store.LabelSetFlag(k + 1) == 1) labels.push_back(kLabelNames[k - 1]);
  }
  file["labels"] = std::move(labels);
  file["elements"] = read ? Elements(store) : Json::array();
  file["experiments"] = read ? Experiments(store) : Json::array();
  file["element_count"] = read ? store.ElementCount : 0;
  file["experiment_count"] = read ? store.ExperimentCount : 0;

  Json entries = Json::array();
  if (read) {
    for (const ErrorEntry& e : errors.Entries()) {
      entries.push_back({{"line", e.line > 0 ? Json(e.line) : Json(nullptr)}, {"message", Text(e.message)}});
    }
  } else if (opened) {
    std::string_view message = RefusalMessage(outcome.status);
    entries.push_back({{"line", nullptr}, {"message", message.substr(0, message.find_last_not_of(' ') + 1)}});
  } else {
    entries.push_back({{"line", nullptr},
                       {"message", outcome.failure.description + " (error " + std::to_string(outcome.failure.number) + ")"}});
  }
  file["errors"] = std::move(entries);
  return file;
}

}  // namespace orvellan
