#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

#include "model/read_result.h"
#include "quantify/composition.h"

// The JSON object of a read as a document, built with nlohmann's JSON: the
// reference the streamed writer is checked against, in the tests and the
// fuzz target. Never shipped.
namespace orvellan {

nlohmann::ordered_json FileJson(const std::string& path, const ReadResult& result);

// The same with the file's composition: "composition" on the file, and on
// each experiment "atomic_percent" (per element row, or null) and
// "not_calculable".
nlohmann::ordered_json FileJson(const std::string& path, const ReadResult& result, const Composition& composition);

// The document as the writer's line should read: dumped on one line,
// bytes that are no UTF-8 replaced, and a line end.
std::string FileJsonDump(const nlohmann::ordered_json& document);

// Whether a streamed line says what the document's dump says: the same
// bytes, but that a number may be written with other digits that read back
// to the same double (the dump's digits are not always the shortest).
// Empty when they agree; else where they part.
std::string JsonLineDifference(std::string_view expected, std::string_view actual);

}  // namespace orvellan
