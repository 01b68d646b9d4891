// ELEM and the element rows: up to 20 elements in a fixed-column table.
#include "common/report.h"
#include "common/text.h"
#include "reader/handlers.h"

namespace orvellan {

namespace {

constexpr std::string_view kElementHeader = "Line   State       B.E.     Cross    Asym.    At.W.  Val.  Ox.";

// Fields 4 to 9 of a row, in ElementField's order: where each is kept, and its column in the report
// (right-aligned in its width and followed by its gap).
struct NumberColumn {
  std::optional<float> Element::*single;
  std::optional<std::int16_t> Element::*integer;
  NumberPattern pattern;
  int width;
  std::string_view gap;
};

constexpr NumberColumn kNumberColumns[] = {
    {&Element::bindingEnergy, nullptr, "###0.0;\\*", 6, "   "},
    {&Element::crossSection, nullptr, "#0.000;\\*", 6, "    "},
    {&Element::asymmetry, nullptr, "#0.000;\\*", 6, "   "},
    {&Element::atomicWeight, nullptr, "##0.00;\\*", 6, "   "},
    {nullptr, &Element::valence, "#0;\\*", 2, "   "},
    {nullptr, &Element::oxidationState, "#0;\\*", 2, kLineEnd},
};

// A cell the file gave no value for shows as a negative value does.
constexpr double kNoValue = -1.0;

Element ElementOf(LineContext& line) {
  Element element;
  element.symbol = CutText(line.Field(1), 2);
  element.line = CutText(line.Field(2), 3);
  element.state = CutText(line.Field(3), 10);
  for (std::size_t k = 0; k < std::size(kNumberColumns); ++k) {
    const NumberColumn& column = kNumberColumns[k];
    const std::string_view field = line.Field(static_cast<int>(k) + 4);
    if (field.empty()) continue;
    bool number;
    if (column.single != nullptr) {
      const std::optional<float> value = TextToSingleIfNumber(field, line.separator);
      element.*column.single = value.value_or(0.0f);
      number = value.has_value();
    } else {
      const std::optional<std::int16_t> value = TextToIntegerIfNumber(field, line.separator);
      element.*column.integer = value.value_or(std::int16_t{0});
      number = value.has_value();
    }
    element.notANumber[k] = !number;
  }
  return element;
}

void WriteElementRow(LineContext& line, const Element& element) {
  std::string& report = line.Report();
  AppendFixed(report, element.symbol, 2);
  report += ' ';
  AppendFixed(report, element.line, 3);
  report += ' ';
  AppendFixed(report, element.state, 10);
  report += ' ';
  for (const NumberColumn& column : kNumberColumns) {
    const double value = column.single != nullptr ? (element.*column.single).value_or(kNoValue)
                                                  : (element.*column.integer).value_or(kNoValue);
    AppendNumber(report, value, column.pattern, line.separator, column.width);
    report += column.gap;
  }
}

}  // namespace

void HandleElementKeyword(LineContext& line) {
  std::string& report = line.Report();
  report += kLineEnd;
  AddReportLine(report, 1, "ELEMENTS", "");
  report += kElementHeader;
  report += kLineEnd;
  report += std::string(65, '-');
  report += kLineEnd;
}

namespace {

// Apart, so that a row past the limit (a million in a hostile file) does
// not pay for the registers the stored row needs.
[[gnu::noinline]] void StoreElementRow(LineContext& line) {
  line.result.elements.push_back(ElementOf(line));
  WriteElementRow(line, line.result.elements.back());
}

}  // namespace

void HandleElementRow(LineContext& line) {
  long long& rows = line.state.Tally(Section::Elements).rows;
  if (const std::optional<DiagnosticKind> entry = PastLimitEntry(line.state)) {
    ++rows;
    line.Error(*entry);
    return;
  }
  ++rows;
  StoreElementRow(line);
}

}  // namespace orvellan
