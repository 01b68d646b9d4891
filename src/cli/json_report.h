#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "quantify/composition.h"
#include "reader/read_result.h"

// One read as a JSON object: what the file itself says, and never a
// placeholder for a missing value.
namespace orvellan {

nlohmann::ordered_json FileJson(const std::string& path, const ReadResult& result);

// The same with the file's composition: "composition" on the file, and on
// each experiment "atomic_percent" (per element row, or null) and
// "not_calculable".
nlohmann::ordered_json FileJson(const std::string& path, const ReadResult& result, const Composition& composition);

}  // namespace orvellan
