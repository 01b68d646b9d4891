#pragma once

#include <QDialog>

#include "common/numbers.h"

class QLabel;
class QPushButton;

namespace orvellan::forms {

// The about box: the program, its version, the exchange-file versions it
// reads and the maker's notice. Made anew for every showing.
class FrmAbout : public QDialog {
  Q_OBJECT

 public:
  explicit FrmAbout(DecimalSeparator separator, QWidget* parent = nullptr);

  QLabel* lblAbout(int index) const { return labels_.at(index); }
  QPushButton* cmdAbout() const { return cmdAbout_; }

 private:
  void Form_Load(DecimalSeparator separator);

  QList<QLabel*> labels_;
  QPushButton* cmdAbout_ = nullptr;
};

}  // namespace orvellan::forms
