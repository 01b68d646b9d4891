// ELEM and the element rows: up to 20 elements in a fixed-column table.
#include "common/report.h"
#include "reader/handlers.h"

namespace orvellan {

namespace {

constexpr std::string_view kElementHeader = "Line   State       B.E.     Cross    Asym.    At.W.  Val.  Ox.";

// The numeric columns of a report row, left to right: each right-aligned
// in its width and followed by its gap.
struct NumericColumn {
  double (*value)(const Store&, int n);
  NumberPattern pattern;
  int width;
  std::string_view gap;
};

constexpr NumericColumn kNumericColumns[] = {
    {[](const Store& s, int n) -> double { return s.BindingEnergy(n); }, "###0.0;\\*", 6, "   "},
    {[](const Store& s, int n) -> double { return s.CrossSection(n); }, "#0.000;\\*", 6, "    "},
    {[](const Store& s, int n) -> double { return s.Asymmetry(n); }, "#0.000;\\*", 6, "   "},
    {[](const Store& s, int n) -> double { return s.AtomicWeight(n); }, "##0.00;\\*", 6, "   "},
    {[](const Store& s, int n) -> double { return s.Valence(n); }, "#0;\\*", 2, "   "},
    {[](const Store& s, int n) -> double { return s.OxidationState(n); }, "#0;\\*", 2, kLineEnd},
};

// Fields 4 to 9, each stored only when the field is not empty.
void StoreNumbers(LineContext& line, int n) {
  Store& store = line.store;
  float* const singles[] = {&store.BindingEnergy(n), &store.CrossSection(n), &store.Asymmetry(n),
                            &store.AtomicWeight(n)};
  for (int i = 0; i < 4; ++i) {
    const std::string_view field = line.Field(4 + i);
    if (field.empty()) continue;
    *singles[i] = TextToSingle(field, line.separator);
    store.Found.elementNumbers(n).set(static_cast<std::size_t>(i));
  }
  std::int16_t* const integers[] = {&store.Valence(n), &store.OxidationState(n)};
  for (int i = 0; i < 2; ++i) {
    const std::string_view field = line.Field(8 + i);
    if (field.empty()) continue;
    *integers[i] = TextToInteger(field, line.separator);
    store.Found.elementNumbers(n).set(static_cast<std::size_t>(4 + i));
  }
}

void WriteElementRow(LineContext& line, int n) {
  const Store& store = line.store;
  std::string& report = line.Report();
  report += store.ElementSymbol(n);
  report += ' ';
  report += store.ElementLine(n);
  report += ' ';
  report += store.ElementState(n);
  report += ' ';
  for (const NumericColumn& column : kNumericColumns) {
    AppendNumber(report, column.value(store, n), column.pattern, line.separator, column.width);
    report += column.gap;
  }
}

}  // namespace

void HandleElementKeyword(LineContext& line) {
  line.store.ElementSetFlag(1) = 1;
  std::string& report = line.Report();
  report += kLineEnd;
  AddReportLine(report, 1, "ELEMENTS", "");
  report += kElementHeader;
  report += kLineEnd;
  report += std::string(65, '-');
  report += kLineEnd;
}

void HandleElementRow(LineContext& line) {
  const long long count = ++line.state.RowCount(kElementSection);
  if (count > kMaxElements) {
    line.Error("Too many elements");
    return;
  }
  const int n = static_cast<int>(count);
  Store& store = line.store;
  store.ElementSymbol(n) = FixedText(line.Field(1), 2);
  store.ElementLine(n) = FixedText(line.Field(2), 3);
  store.ElementState(n) = FixedText(line.Field(3), 10);
  StoreNumbers(line, n);
  WriteElementRow(line, n);
}

}  // namespace orvellan
