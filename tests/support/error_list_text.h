#pragma once

#include <QString>

#include "model/diagnostics.h"

namespace testing_support {

// The warning box's text for a read's format errors as one piece, made the
// plain way: the heading, an empty line, " - " and the message of each
// entry with a line end. What the box showed before it took lines, and the
// reference its lines are compared with.
QString ErrorListText(const orvellan::Diagnostics& diagnostics);

}  // namespace testing_support
