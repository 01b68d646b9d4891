#include "reader/handlers.h"

namespace orvellan {

void HandleTitle(LineContext&) {}
void HandleParameters(LineContext&) {}
void HandleExcitation(LineContext&) {}
void HandleCrossSection(LineContext&) {}
void HandleImfp(LineContext&) {}
void HandleAngle(LineContext&) {}
void HandleTransmission(LineContext&) {}
void HandleContamination(LineContext&) {}

}  // namespace orvellan
