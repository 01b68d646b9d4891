/*
 * Checks the values a Store starts with and returns to on a reset. Both tests go through
 * ExpectResetValues, which reads the tables over their full ranges; the second first writes to
 * tables that are reset and to tables that are kept, so it shows both sides of the rule.
 */
#include "common/store.h"

#include <gtest/gtest.h>

namespace orvellan {
namespace {

// All indexes count from 1 up to and including the maximum.
void ExpectResetValues(const Store& store) {
  for (int n = 1; n <= kMaxElements; ++n) {
    EXPECT_EQ(store.ElementState(n), "< - -- - >");
    EXPECT_EQ(store.BindingEnergy(n), -1.0f);
    EXPECT_EQ(store.CrossSection(n), -1.0f);
    EXPECT_EQ(store.Asymmetry(n), -1.0f);
    EXPECT_EQ(store.AtomicWeight(n), -1.0f);
    EXPECT_EQ(store.Valence(n), -1);
    EXPECT_EQ(store.OxidationState(n), -1);
  }
  for (int r = 1; r <= kMaxExperiments; ++r) {
    for (int j = 1; j <= kMaxElements; ++j) {
      EXPECT_EQ(store.Intensity(r, j), -1.0f);
      EXPECT_EQ(store.PeakEnergy(r, j), -1.0f);
      EXPECT_EQ(store.PeakFwhm(r, j), -1.0f);
    }
    for (int slot = 1; slot <= kLabelSlots; ++slot) EXPECT_EQ(store.LabelValue(r, slot), "< - - - - - - >");
  }
}

TEST(Store, StartsWithTheResetValues) {
  Store store;
  ExpectResetValues(store);
  // The same widths, 10 and 15, that the next test passes to FixedText for a state and a label.
  EXPECT_EQ(kStatePlaceholder.size(), 10u);
  EXPECT_EQ(kLabelPlaceholder.size(), 15u);
}

TEST(Store, ResetRestoresValuesAndKeepsTheKeptTables) {
  Store store;
  store.ElementSymbol(3) = "Si";
  store.ElementState(3) = FixedText("oxide", 10);
  store.BindingEnergy(3) = 99.3f;
  store.Valence(20) = 4;
  store.Intensity(40, 20) = 1200.0f;
  store.LabelValue(1, 2) = FixedText("sample 1", 15);
  store.LabelSetFlag(2) = 1;
  store.ParameterCode(2) = 1;
  store.ParameterValue(7) = 1486.6f;
  store.ParameterText(1) = "title";
  store.ElementSetFlag(1) = 1;

  // The label flags have a reset call of their own, apart from the values.
  store.ResetLabelSetFlags();
  store.ResetValues();

  ExpectResetValues(store);
  EXPECT_EQ(store.LabelSetFlag(2), 0);
  // The symbol of element 3 stays although its state and binding energy have gone back to their
  // reset values.
  EXPECT_EQ(store.ElementSymbol(3), "Si");
  EXPECT_EQ(store.ParameterCode(2), 1);
  EXPECT_EQ(store.ParameterValue(7), 1486.6f);
  EXPECT_EQ(store.ParameterText(1), "title");
  EXPECT_EQ(store.ElementSetFlag(1), 1);
}

}  // namespace
}  // namespace orvellan
