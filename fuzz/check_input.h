#pragma once

#include <string_view>

namespace orvellan::fuzz {

// Reads the bytes as the viewer and vlxreport would, and aborts when
// anything that must hold for every file does not.
void CheckInput(std::string_view bytes);

}  // namespace orvellan::fuzz
