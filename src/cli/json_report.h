#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "common/store.h"
#include "reader/error_log.h"
#include "reader/exchange_reader.h"

// One read as a JSON object: what the file itself says, never values kept
// from an earlier file and never the -1 of a missing value.
namespace orvellan {

nlohmann::ordered_json FileJson(const std::string& path, const ReadOutcome& outcome, const Store& store,
                                const ErrorLog& errors);

}  // namespace orvellan
