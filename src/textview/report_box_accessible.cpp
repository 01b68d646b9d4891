#include "textview/report_box_accessible.h"

#include <QAccessibleWidget>
#include <QScrollBar>

#include "textview/report_box.h"

namespace orvellan::textview {

namespace {

enum class Unit { Blanks, Word };

Unit UnitOf(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t') ? Unit::Blanks : Unit::Word; }

}  // namespace

// Role and states as a read-only standard text box exposes them. Text
// and its units are made from the lines they lie in, so a line of fifty
// million characters costs only itself, and the lines of a LineSource are
// joined only where Qt's interface wants the whole text: the value, and
// the event that tells of a new text.
class ReportBoxAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit ReportBoxAccessible(ReportBox* box) : QAccessibleWidget(box, QAccessible::EditableText) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
  }

  QString text(QAccessible::Text kind) const override {
    // Qt asks for the whole text here: made for this call from a LineSource.
    if (kind == QAccessible::Value) return Box()->toPlainText();
    return QAccessibleWidget::text(kind);
  }

  // Selection: at most one.
  void selection(int index, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
    if (index != 0 || selectionCount() == 0) return;
    const qsizetype anchor = Box()->OffsetOf(Box()->AnchorPlace());
    const qsizetype caret = Box()->OffsetOf(Box()->CursorPlace());
    *startOffset = Int(std::min(anchor, caret));
    *endOffset = Int(std::max(anchor, caret));
  }
  int selectionCount() const override { return Box()->AnchorPlace() != Box()->CursorPlace() ? 1 : 0; }
  void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
  void removeSelection(int index) override {
    if (index == 0) Box()->SetSelection(Box()->CursorPlace(), Box()->CursorPlace());
  }
  void setSelection(int index, int startOffset, int endOffset) override {
    if (index != 0) return;
    Box()->SetSelection(Box()->PlaceOf(startOffset), Box()->PlaceOf(endOffset));
  }

  int cursorPosition() const override { return Int(Box()->OffsetOf(Box()->CursorPlace())); }
  void setCursorPosition(int position) override {
    const TextPlace place = Box()->PlaceOf(position);
    Box()->SetSelection(place, place);
  }

  QString text(int startOffset, int endOffset) const override {
    startOffset = std::clamp(startOffset, 0, characterCount());
    endOffset = std::clamp(endOffset, startOffset, characterCount());
    return Box()->TextBetween(Box()->PlaceOf(startOffset), Box()->PlaceOf(endOffset));
  }
  int characterCount() const override { return Int(Box()->size_); }

  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                       int* endOffset) const override {
    const auto [start, end] = UnitAt(offset, boundary);
    *startOffset = start;
    *endOffset = end;
    return text(start, end);
  }
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                           int* endOffset) const override {
    const int at = UnitAt(offset, boundary).first;
    return Neighbour(at > 0 ? UnitAt(at - 1, boundary) : Nothing(), startOffset, endOffset);
  }
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                          int* endOffset) const override {
    const int end = UnitAt(offset, boundary).second;
    return Neighbour(end < characterCount() ? UnitAt(end, boundary) : Nothing(), startOffset, endOffset);
  }

  QRect characterRect(int offset) const override {
    if (offset < 0 || offset > characterCount()) return {};
    const QRect cell = Box()->CellRect(Box()->PlaceOf(offset));
    return QRect(Box()->viewport()->mapToGlobal(cell.topLeft()), cell.size());
  }
  int offsetAtPoint(const QPoint& point) const override {
    const QPoint inViewport = Box()->viewport()->mapFromGlobal(point);
    if (!Box()->viewport()->rect().contains(inViewport)) return -1;
    return Int(Box()->OffsetOf(Box()->PlaceAt(inViewport)));
  }
  void scrollToSubstring(int startIndex, int endIndex) override {
    Box()->ScrollIntoView(Box()->PlaceOf(endIndex));
    Box()->ScrollIntoView(Box()->PlaceOf(startIndex));
  }
  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    // One look for the whole text.
    *startOffset = offset < 0 || offset > characterCount() ? -1 : 0;
    *endOffset = *startOffset < 0 ? -1 : characterCount();
    return {};
  }

 private:
  ReportBox* Box() const { return static_cast<ReportBox*>(widget()); }
  static int Int(qsizetype offset) { return static_cast<int>(offset); }
  static std::pair<int, int> Nothing() { return {-1, -1}; }

  QString Neighbour(std::pair<int, int> unit, int* startOffset, int* endOffset) const {
    *startOffset = unit.first;
    *endOffset = unit.second;
    return unit.first < 0 ? QString() : text(unit.first, unit.second);
  }

  // The unit that holds an offset: a character, a run of non-blanks, of
  // blanks or a line end (words), or a line with its line end (lines,
  // sentences and paragraphs: the report has no others).
  std::pair<int, int> UnitAt(int offset, QAccessible::TextBoundaryType boundary) const {
    const int count = characterCount();
    offset = std::clamp(offset, 0, count);
    switch (boundary) {
      case QAccessible::NoBoundary: return {0, count};
      case QAccessible::CharBoundary: return {offset, std::min(offset + 1, count)};
      case QAccessible::WordBoundary: {
        if (offset == count) return {count, count};
        const TextPlace place = Box()->PlaceOf(offset);
        const QString line = Box()->Line(place.line);
        if (place.column == line.size()) return {offset, offset + 1};  // the line end
        const Unit unit = UnitOf(line[place.column]);
        qsizetype start = place.column;
        qsizetype end = place.column + 1;
        while (start > 0 && UnitOf(line[start - 1]) == unit) --start;
        while (end < line.size() && UnitOf(line[end]) == unit) ++end;
        return {offset - Int(place.column - start), offset + Int(end - place.column)};
      }
      case QAccessible::SentenceBoundary:
      case QAccessible::ParagraphBoundary:
      case QAccessible::LineBoundary: {
        const TextPlace place = Box()->PlaceOf(offset);
        const int start = Int(Box()->OffsetOf({place.line, 0}));
        const int end = Int(Box()->OffsetOf({place.line, Box()->LineLength(place.line)}));
        return {start, std::min(end + 1, count)};
      }
    }
    return {offset, offset};
  }
};

namespace {

QAccessibleInterface* ReportBoxFactory(const QString& className, QObject* object) {
  if (className == QLatin1String(ReportBox::staticMetaObject.className()) && object != nullptr &&
      object->isWidgetType()) {
    return new ReportBoxAccessible(static_cast<ReportBox*>(object));
  }
  return nullptr;
}

}  // namespace

void InstallReportBoxAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(ReportBoxFactory);
    return true;
  }();
  (void)installed;
}

}  // namespace orvellan::textview
