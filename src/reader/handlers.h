#pragma once

#include "reader/reader_state.h"

// Keyword and row handlers, called by the reader's dispatch. Before a
// keyword handler runs, the dispatch has already set the section and
// marked what the keyword's line found, from the keyword table.
namespace orvellan {

using LineHandler = void (*)(LineContext&);

// Title and quantification parameters.
void HandleTitle(LineContext& line);
void HandleParameters(LineContext& line);
void HandleExcitation(LineContext& line);
void HandleCrossSection(LineContext& line);
void HandleImfp(LineContext& line);
void HandleAngle(LineContext& line);
void HandleTransmission(LineContext& line);
void HandleContamination(LineContext& line);

// Element section.
void HandleElementKeyword(LineContext& line);
void HandleElementRow(LineContext& line);

// Label sets and the intensity, energy and FWHM sections.
void HandleLabels(LineContext& line);
void HandleExperimentKeyword(LineContext& line);
void HandleExperimentRow(LineContext& line);

}  // namespace orvellan
