#pragma once

#include <QWidget>
#include <memory>
#include <optional>

#include "forms/print_report.h"
#include "forms/read_shown.h"
#include "forms/typed_choice.h"

class QCheckBox;
class QComboBox;
class QItemSelectionModel;
class QLabel;
class QLineEdit;
class QTableView;

namespace orvellan::forms {

class TextTableModel;

// Tables > Thickness: the inputs of an overlayer's thickness, none of them
// assumed, and per experiment θ, R and d as the engine gives them (or why
// not), with their mean.
class ThicknessTab : public QWidget {
  Q_OBJECT

 public:
  explicit ThicknessTab(QWidget* parent);

  // Shows the read's inputs and thickness; the fields are set without
  // inputsChanged, and a field's own text stays while it reads as the value.
  void Follow(std::shared_ptr<const ReadShown> shown);

  QItemSelectionModel* Selection() const;
  // What a print of the tab shows: the model, the inputs, the mean or why
  // there is none, and the table.
  PrintedLines Lines() const;

 signals:
  // The user changed an input; the read is not recomputed here.
  void inputsChanged(const orvellan::ThicknessRequest& inputs);

 private:
  void Take();
  // The file's rows by name, and a row kept from another file that this one lacks.
  void FillRows(TypedChoice<ElementRowName>& choice, const ElementRowName& kept);

  std::shared_ptr<const ReadShown> shown_ = std::make_shared<const ReadShown>();
  TypedChoice<ElementRowName> overlayer_;
  TypedChoice<ElementRowName> substrate_;
  QLineEdit* length_;
  QLineEdit* bulk_;
  TypedChoice<std::optional<TiltIs>> tiltIs_;
  QCheckBox* includeGrazing_;
  QLabel* problem_;
  QLabel* note_;
  QLabel* mean_;
  TextTableModel* model_;
  QTableView* view_;
};

}  // namespace orvellan::forms
