// ELEM and the element rows: up to 20 elements in a fixed-column table.
#include "common/text.h"
#include "reader/handlers.h"

namespace orvellan {

namespace {

// Fields 4 to 9 of a row, in ElementField's order: where each is kept.
struct NumberField {
  std::optional<float> Element::*single;
  std::optional<std::int16_t> Element::*integer;
};

constexpr NumberField kNumberFields[] = {
    {&Element::bindingEnergy, nullptr}, {&Element::crossSection, nullptr}, {&Element::asymmetry, nullptr},
    {&Element::atomicWeight, nullptr},  {nullptr, &Element::valence},      {nullptr, &Element::oxidationState},
};

Element ElementOf(LineContext& line) {
  Element element;
  element.symbol = CutText(line.Field(1), 2);
  element.line = CutText(line.Field(2), 3);
  element.state = CutText(line.Field(3), 10);
  for (std::size_t k = 0; k < std::size(kNumberFields); ++k) {
    const NumberField& column = kNumberFields[k];
    const std::string_view field = line.Field(static_cast<int>(k) + 4);
    if (field.empty()) continue;
    bool number;
    if (column.single != nullptr) {
      const std::optional<float> value = TextToSingleIfNumber(field);
      element.*column.single = value.value_or(0.0f);
      number = value.has_value();
    } else {
      const std::optional<std::int16_t> value = TextToIntegerIfNumber(field, line.separator);
      element.*column.integer = value.value_or(std::int16_t{0});
      number = value.has_value();
    }
    element.notANumber[k] = !number;
    element.outOfRange[k] = !number && column.single != nullptr && PastSingleRange(field);
  }
  return element;
}

}  // namespace

void HandleElementKeyword(LineContext& line) { line.report.ElementsHead(); }

namespace {

// Apart, so that a row past the limit (a million in a hostile file) does
// not pay for the registers the stored row needs.
[[gnu::noinline]] void StoreElementRow(LineContext& line) {
  std::vector<Element>& elements = line.result.elements;
  if (elements.empty()) elements.reserve(kMaxElements);  // no moves as the rows come
  elements.push_back(ElementOf(line));
  line.report.ElementRow(elements.back(), line.separator);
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
