#pragma once

#include <QLabel>

namespace orvellan::forms {

// A status panel for a path: a path too long for the panel loses its
// middle, so the file's name stays in sight. text() is still the whole path.
class PathLabel : public QLabel {
  Q_OBJECT

 public:
  using QLabel::QLabel;

  // What the panel shows in its present width.
  QString ShownText() const;

  // The panel takes what the status bar gives it: a long path must not
  // widen the window.
  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace orvellan::forms
