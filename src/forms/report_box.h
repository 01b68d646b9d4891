#pragma once

#include <QPlainTextEdit>
#include <QStringList>

class QMimeData;

namespace orvellan::forms {

// The read-only, fixed-pitch box that shows a report; local files dropped
// onto it are offered to the window.
class ReportBox : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit ReportBox(QWidget* parent = nullptr);

  // The local files of dropped data, in order; none for a drop of text.
  static QStringList LocalFiles(const QMimeData* data);

 signals:
  void filesDropped(const QStringList& paths);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
};

}  // namespace orvellan::forms
