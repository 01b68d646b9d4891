#pragma once

#include <string>
#include <vector>

#include "common/numbers.h"
#include "quantify/composition.h"
#include "model/read_result.h"

// The command line's composition: the factors or the reasons, then a table
// per experiment, in UTF-8 with LF line ends.
namespace orvellan {

// A reason, with what the user can give on the command line to remove it.
std::string RefusalText(const ReadResult& result, const Refusal& refusal);

// The factors applied, then each option the file's methods leave unused
// ("--angle not used: ANGL NONE").
std::vector<std::string> FactorAndUnusedLines(const Composition& composition);

std::string CompositionText(const ReadResult& result, const Composition& composition, DecimalSeparator separator);

}  // namespace orvellan
