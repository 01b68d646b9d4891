#pragma once

#include <QAbstractScrollArea>
#include <QString>
#include <QStringList>
#include <vector>

class QMimeData;

namespace orvellan::forms {

// A place in the text: line and column, both from 0.
struct TextPlace {
  qsizetype line = 0;
  qsizetype column = 0;
  friend auto operator<=>(const TextPlace&, const TextPlace&) = default;
};

// A read-only, fixed-pitch text box without word wrap for texts of any
// size: it keeps the text and where its lines start, and paints only the
// lines and columns in sight, so a report of a million lines or a line of
// fifty million characters shows at once. The user can scroll, select
// (mouse, Shift+click, Ctrl+A) and copy (Ctrl+C, context menu), not edit.
// Local files dropped onto it are offered to the window.
class ReportBox : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit ReportBox(QWidget* parent = nullptr);

  void setPlainText(const QString& text);
  const QString& toPlainText() const { return text_; }
  void clear() { setPlainText(QString()); }

  qsizetype lineCount() const { return static_cast<qsizetype>(lineStarts_.size()); }
  QStringView line(qsizetype index) const;
  qsizetype longestLine() const { return longestLine_; }

  QString selectedText() const;
  void selectAll();
  void copy() const;

  // The local files of dropped data, in order; none for a drop of text.
  static QStringList LocalFiles(const QMimeData* data);

 signals:
  void filesDropped(const QStringList& paths);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void changeEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void UpdateMetrics();
  void UpdateScrollBars();
  TextPlace PlaceAt(const QPoint& viewportPoint) const;
  qsizetype Offset(const TextPlace& place) const;

  QString text_;
  std::vector<qsizetype> lineStarts_{0};
  qsizetype longestLine_ = 0;
  qreal charWidth_ = 1;  // the advance of a character as text is laid out
  int lineHeight_ = 1;
  int ascent_ = 0;
  int Left(qsizetype column) const;  // x of a column in sight

  TextPlace anchor_;
  TextPlace cursor_;
};

}  // namespace orvellan::forms
