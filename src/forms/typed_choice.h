#pragma once

#include <QComboBox>
#include <QString>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace orvellan::forms {

// A combo box's items with the value each stands for, kept beside them in
// the box's order: a choice is read, and kept across a refill, by its value,
// never by the text it shows.
template <typename Value>
class TypedChoice {
 public:
  TypedChoice() = default;
  explicit TypedChoice(QComboBox* box) : box_(box) {}

  QComboBox* Box() const { return box_; }

  // Whoever refills the box blocks its signals meanwhile, so that nothing
  // reads it half filled.
  void Clear() {
    values_.clear();
    box_->clear();
  }
  // Not inlined: GCC 12 at -O2 takes a moved variant's string alternative
  // for uninitialised where it sees another alternative made.
  [[gnu::noinline]] void Add(const QString& text, Value value) {
    values_.push_back(std::move(value));
    box_->addItem(text);
  }
  bool Empty() const { return values_.empty(); }

  // The value of the current item; none while the box is empty.
  std::optional<Value> Current() const {
    const int index = box_->currentIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= values_.size()) return std::nullopt;
    return values_[static_cast<std::size_t>(index)];
  }

  // Makes the first item of the value current; false, and nothing changed,
  // when none is offered.
  bool Choose(const Value& value) {
    const auto found = std::find(values_.begin(), values_.end(), value);
    if (found == values_.end()) return false;
    box_->setCurrentIndex(static_cast<int>(found - values_.begin()));
    return true;
  }

 private:
  QComboBox* box_ = nullptr;
  std::vector<Value> values_;  // one an item, in the box's order
};

}  // namespace orvellan::forms
