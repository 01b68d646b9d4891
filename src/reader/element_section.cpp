#include "reader/handlers.h"

namespace orvellan {

void HandleElementKeyword(LineContext&) {}
void HandleElementRow(LineContext&) {}

}  // namespace orvellan
