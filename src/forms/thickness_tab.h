#pragma once

#include <QWidget>
#include <memory>

#include "forms/read_shown.h"

class QComboBox;
class QItemSelectionModel;
class QLabel;
class QLineEdit;
class QTableView;

namespace orvellan::forms {

class TextTableModel;

// Tables > Thickness: the inputs of an overlayer's thickness, none of them
// assumed, and per experiment θ, R and d as the engine gives them (or why
// not), with the fit over all of them.
class ThicknessTab : public QWidget {
  Q_OBJECT

 public:
  explicit ThicknessTab(QWidget* parent);

  // Shows the read's inputs and thickness; the fields are set without
  // inputsChanged, and a field's own text stays while it reads as the value.
  void Follow(std::shared_ptr<const ReadShown> shown);

  QItemSelectionModel* Selection() const;

 signals:
  // The user changed an input; the read is not recomputed here.
  void inputsChanged(const orvellan::forms::ThicknessInputs& inputs);

 private:
  void Take();
  void FillRows(QComboBox* box, const std::string& kept);

  std::shared_ptr<const ReadShown> shown_ = std::make_shared<const ReadShown>();
  QComboBox* overlayer_;
  QComboBox* substrate_;
  QLineEdit* length_;
  QLineEdit* bulk_;
  QComboBox* tiltIs_;
  QLabel* problem_;
  QLabel* note_;
  QLabel* fit_;
  TextTableModel* model_;
  QTableView* view_;
};

}  // namespace orvellan::forms
