#pragma once

#include <string>

#include "buffered_output.h"
#include "common/numbers.h"
#include "model/read_result.h"
#include "quantify/thickness.h"

// The command line's overlayer thickness: as text (UTF-8, LF), or as one
// JSON object a file.
namespace orvellan {

std::string ThicknessText(const ReadResult& result, const Thickness& thickness, const ThicknessRequest& request,
                          DecimalSeparator separator);

// {"file": ..., "thickness": {...}} on one line, with its LF.
void WriteThicknessJson(BufferedOutput& out, const std::string& path, const ReadResult& result,
                        const Thickness& thickness, const ThicknessRequest& request);

}  // namespace orvellan
