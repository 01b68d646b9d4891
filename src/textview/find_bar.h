#pragma once

#include <QWidget>

#include "textview/report_box.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace orvellan::textview {

// The small bar under the report that asks what to find: the text, the
// next and previous buttons, whether case matters (it does not by
// default), and a line that says how the last search went.
class FindBar : public QWidget {
  Q_OBJECT

 public:
  explicit FindBar(QWidget* parent = nullptr);

  QString text() const;
  void setText(const QString& text);
  Qt::CaseSensitivity CaseSensitivity() const;
  // Takes the focus, with the text selected for typing over.
  void FocusText();
  // What the search came to, in words: nothing, "not found", or that it
  // went on from the other end.
  void ShowResult(FindResult result, FindStep step);
  QString Message() const;

 signals:
  void findRequested(orvellan::textview::FindStep step);
  void closeRequested();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowMessage(FindResult result, FindStep step);

  QLineEdit* edit_;
  QToolButton* previous_;
  QToolButton* next_;
  QCheckBox* matchCase_;
  QLabel* message_;
};

}  // namespace orvellan::textview
