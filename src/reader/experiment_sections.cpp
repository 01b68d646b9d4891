#include "reader/handlers.h"

namespace orvellan {

void HandleLabels(LineContext&) {}
void HandleExperimentKeyword(LineContext&) {}
void HandleExperimentRow(LineContext&) {}

}  // namespace orvellan
