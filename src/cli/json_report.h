#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "reader/read_result.h"

// One read as a JSON object: what the file itself says, and never a
// placeholder for a missing value.
namespace orvellan {

nlohmann::ordered_json FileJson(const std::string& path, const ReadResult& result);

}  // namespace orvellan
