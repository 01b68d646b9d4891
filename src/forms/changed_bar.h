#pragma once

#include <QFrame>

namespace orvellan::forms {

// The bar above the report that says the current file has changed on disk
// since it was read, with a button to read it again. Nothing is read again
// unasked.
class ChangedBar : public QFrame {
  Q_OBJECT

 public:
  explicit ChangedBar(QWidget* parent);

 signals:
  void rereadAsked();
};

}  // namespace orvellan::forms
