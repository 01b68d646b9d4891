/*
 * Puts the data store into its unfilled state, all tables at construction and group by group for a
 * read; element symbols and lines are filled only by the constructor.
 */
#include "common/store.h"

namespace orvellan {

Store::Store() {
  ElementSymbol.Fill(FixedText("", 2));
  ElementLine.Fill(FixedText("", 3));
  ResetLabelSetFlags();
  ResetValues();
}

void Store::ResetLabelSetFlags() { LabelSetFlag.Fill(0); }

void Store::ResetValues() {
  ElementState.Fill(std::string(kStatePlaceholder));
  BindingEnergy.Fill(kMissingValue);
  CrossSection.Fill(kMissingValue);
  Asymmetry.Fill(kMissingValue);
  AtomicWeight.Fill(kMissingValue);
  Valence.Fill(kMissingInteger);
  OxidationState.Fill(kMissingInteger);
  Intensity.Fill(kMissingValue);
  PeakEnergy.Fill(kMissingValue);
  PeakFwhm.Fill(kMissingValue);
  LabelValue.Fill(std::string(kLabelPlaceholder));
  // Replaced whole, so no flag of an earlier read outlasts the cells it spoke of.
  Found = FileRecord{};
}

void Store::ResetReport() {
  ReportText.clear();
  ElementCount = 0;
  ExperimentCount = 0;
}

}  // namespace orvellan
