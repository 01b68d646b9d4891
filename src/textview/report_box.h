#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QMimeData>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "textview/line_source.h"

class QMimeData;

namespace orvellan::textview {

// A place in the text: line and column, both from 0.
struct TextPlace {
  qsizetype line = 0;
  qsizetype column = 0;
  friend auto operator<=>(const TextPlace&, const TextPlace&) = default;
};

// Which match a search looks for, counted from the selection.
enum class FindStep {
  Next,      // the first one after the selection
  Previous,  // the last one before it
  Refine,    // the first one from its start: the text looked for has grown
};

enum class FindResult { Found, Wrapped, NotFound };

// "Courier New" 9 point; where no such font or metric twin is installed,
// the system's fixed-pitch font, so the report's columns always line up.
// A printed report or table is set in it too.
QFont ReportFont();

// A read-only, fixed-pitch text box without word wrap for texts of any
// size: it keeps the text and where its lines start, and paints only the
// lines and columns in sight, so a report of a million lines or a line of
// fifty million characters shows at once. The user can scroll, move a
// caret and select (keys, mouse, Shift+click, Ctrl+A), find and copy
// (Ctrl+C, context menu), not edit. Local files dropped onto it are offered
// to the window. Its lines come from one text or from a LineSource, which
// makes a line only when it is painted, selected or searched.
class ReportBox : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit ReportBox(QWidget* parent = nullptr);

  void setPlainText(const QString& text);
  void SetLines(std::shared_ptr<const LineSource> lines);
  // From a LineSource, the text is made at each call and not kept: the box
  // itself shows, selects, finds and answers a screen reader from lines.
  QString toPlainText() const;
  void clear() { setPlainText(QString()); }

  qsizetype LineCount() const { return static_cast<qsizetype>(lineStarts_.size()); }
  // Shares the memory of a whole text, so a long line is not copied.
  QString Line(qsizetype index) const;
  qsizetype LineLength(qsizetype index) const;
  qsizetype LongestLine() const { return longestLine_; }

  QString selectedText() const;
  // The text between two places, made from their lines only.
  QString TextBetween(TextPlace first, TextPlace last) const;
  void selectAll();
  void copy() const;

  // The caret is the moving end of the selection, the anchor its fixed end;
  // they are equal when nothing is selected.
  TextPlace CursorPlace() const { return cursor_; }
  TextPlace AnchorPlace() const { return anchor_; }
  // Places are clamped into the text; the caret is scrolled into view.
  void SetSelection(TextPlace anchor, TextPlace cursor);

  // Offsets into toPlainText() and the places they stand for.
  qsizetype OffsetOf(const TextPlace& place) const;
  TextPlace PlaceOf(qsizetype offset) const;
  // The rectangle of a place's cell, in viewport coordinates.
  QRect CellRect(const TextPlace& place) const;

  // Selects the match and scrolls it into view; after the last match a
  // search goes on from the top (and before the first, from the bottom).
  FindResult find(QStringView needle, FindStep step, Qt::CaseSensitivity caseSensitivity = Qt::CaseInsensitive);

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
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void changeEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  friend class ReportBoxAccessible;

  void UpdateMetrics();
  void UpdateScrollBars();
  TextPlace PlaceAt(const QPoint& viewportPoint) const;
  TextPlace Clamped(TextPlace place) const;
  void Select(TextPlace anchor, TextPlace cursor, bool scroll);
  // Moves the caret, taking the anchor along unless extending the selection.
  void MoveCaret(TextPlace to, bool extend, bool keepGoalColumn = false);
  bool MoveCaretByKey(QKeyEvent* event);  // false: not a caret key
  void ScrollIntoView(const TextPlace& place);
  // The offset of the first match (forward) or the last one starting at an
  // offset in [from, to); -1 for none. A needle's parts are cut at its LFs.
  qsizetype Search(const QList<QStringView>& parts, Qt::CaseSensitivity caseSensitivity, qsizetype from, qsizetype to,
                   bool forward) const;
  // The same in one line, for columns in [from, to).
  qsizetype SearchLine(qsizetype index, const QList<QStringView>& parts, Qt::CaseSensitivity caseSensitivity,
                       qsizetype from, qsizetype to, bool forward) const;
  void RestartBlinking();
  void UpdateCaret();
  // A selection made is offered as the X11 PRIMARY selection, for a middle click to paste.
  void OfferSelection();

  void TextChanged(const QString& old);
  bool FromSource() const { return source_ != nullptr; }

  // The whole text, or the source whose lines stand for it.
  QString text_;
  std::shared_ptr<const LineSource> source_;
  qsizetype size_ = 0;
  std::vector<qsizetype> lineStarts_{0};
  qsizetype longestLine_ = 0;
  qreal charWidth_ = 1;  // the advance of a character as text is laid out
  int lineHeight_ = 1;
  int ascent_ = 0;
  int Left(qsizetype column) const;  // x of a column in sight

  TextPlace anchor_;
  TextPlace cursor_;
  qsizetype goalColumn_ = 0;  // kept across lines by Up, Down and the pages
  QBasicTimer blinkTimer_;
  QPointer<QMimeData> offered_;  // the PRIMARY selection offered last
  bool caretShown_ = false;
};

}  // namespace orvellan::textview
