#pragma once

#include <string>

#include "common/numbers.h"
#include "quantify/composition.h"
#include "reader/read_result.h"

// The command line's composition: the factors or the reasons, then a table
// per experiment, in UTF-8 with LF line ends.
namespace orvellan {

// A reason, with what the user can give on the command line to remove it.
std::string RefusalText(const Refusal& refusal);

std::string CompositionText(const ReadResult& result, const Composition& composition, DecimalSeparator separator);

}  // namespace orvellan
