// The report box's keys: the caret moves and the selection grows by the
// platform's standard key sequences, as in a read-only text box.
#include <QKeyEvent>
#include <QScrollBar>

#include "textview/report_box.h"

namespace orvellan::textview {

namespace {

enum class Motion {
  NextChar,
  PreviousChar,
  NextWord,
  PreviousWord,
  NextLine,
  PreviousLine,
  NextPage,
  PreviousPage,
  StartOfLine,
  EndOfLine,
  StartOfDocument,
  EndOfDocument,
};

struct Binding {
  QKeySequence::StandardKey move;
  QKeySequence::StandardKey select;
  Motion motion;
};

// The report has no paragraphs of its own: a block is a line.
constexpr Binding kBindings[] = {
    {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, Motion::NextChar},
    {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, Motion::PreviousChar},
    {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord, Motion::NextWord},
    {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord, Motion::PreviousWord},
    {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, Motion::NextLine},
    {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, Motion::PreviousLine},
    {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, Motion::NextPage},
    {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage, Motion::PreviousPage},
    {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, Motion::StartOfLine},
    {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, Motion::EndOfLine},
    {QKeySequence::MoveToStartOfBlock, QKeySequence::SelectStartOfBlock, Motion::StartOfLine},
    {QKeySequence::MoveToEndOfBlock, QKeySequence::SelectEndOfBlock, Motion::EndOfLine},
    {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument, Motion::StartOfDocument},
    {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, Motion::EndOfDocument},
};

bool IsBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

}  // namespace

void ReportBox::keyPressEvent(QKeyEvent* event) {
  if (event == QKeySequence::SelectAll) {
    selectAll();
  } else if (event == QKeySequence::Copy) {
    copy();
  } else if (!MoveCaretByKey(event)) {
    QAbstractScrollArea::keyPressEvent(event);  // other keys scroll, or go to the parent
  }
}

bool ReportBox::MoveCaretByKey(QKeyEvent* event) {
  const Binding* binding = nullptr;
  bool extend = false;
  for (const Binding& candidate : kBindings) {
    if (event->matches(candidate.move) || event->matches(candidate.select)) {
      binding = &candidate;
      extend = event->matches(candidate.select);
      break;
    }
  }
  if (binding == nullptr) return false;

  const qsizetype last = LineCount() - 1;
  const auto [selectionStart, selectionEnd] = std::minmax(anchor_, cursor_);
  TextPlace to = cursor_;
  const QString text = Line(to.line);
  bool keepGoalColumn = false;
  switch (binding->motion) {
    case Motion::NextChar:
      if (!extend && selectionStart != selectionEnd) {
        to = selectionEnd;  // a selection collapses to its end
      } else if (to.column < text.size()) {
        ++to.column;
      } else if (to.line < last) {
        to = {to.line + 1, 0};
      }
      break;
    case Motion::PreviousChar:
      if (!extend && selectionStart != selectionEnd) {
        to = selectionStart;
      } else if (to.column > 0) {
        --to.column;
      } else if (to.line > 0) {
        to = {to.line - 1, LineLength(to.line - 1)};
      }
      break;
    case Motion::NextWord:
      // To the start of the next run of non-blanks, as a double-click sees words.
      if (to.column >= text.size() && to.line < last) {
        to = {to.line + 1, 0};
        const QString next = Line(to.line);
        while (to.column < next.size() && IsBlank(next[to.column])) ++to.column;
      } else {
        while (to.column < text.size() && !IsBlank(text[to.column])) ++to.column;
        while (to.column < text.size() && IsBlank(text[to.column])) ++to.column;
      }
      break;
    case Motion::PreviousWord: {
      if (to.column == 0 && to.line > 0) to = {to.line - 1, LineLength(to.line - 1)};
      const QString here = Line(to.line);
      while (to.column > 0 && IsBlank(here[to.column - 1])) --to.column;
      while (to.column > 0 && !IsBlank(here[to.column - 1])) --to.column;
      break;
    }
    case Motion::NextLine:
    case Motion::PreviousLine:
    case Motion::NextPage:
    case Motion::PreviousPage: {
      const bool down = binding->motion == Motion::NextLine || binding->motion == Motion::NextPage;
      const bool page = binding->motion == Motion::NextPage || binding->motion == Motion::PreviousPage;
      const qsizetype step = page ? std::max(1, verticalScrollBar()->pageStep()) : 1;
      if (down ? to.line == last : to.line == 0) {
        // Past the first or last line the caret goes to its start or end,
        // so Shift+Down also takes the last line.
        to.column = down ? text.size() : 0;
        break;
      }
      // A page moves the view with the caret, which keeps its row on screen.
      if (page) verticalScrollBar()->setValue(verticalScrollBar()->value() + static_cast<int>(down ? step : -step));
      to.line = std::clamp<qsizetype>(to.line + (down ? step : -step), 0, last);
      to.column = std::min(goalColumn_, LineLength(to.line));
      keepGoalColumn = true;
      break;
    }
    case Motion::StartOfLine: to.column = 0; break;
    case Motion::EndOfLine: to.column = text.size(); break;
    case Motion::StartOfDocument: to = {}; break;
    case Motion::EndOfDocument: to = {last, LineLength(last)}; break;
  }
  MoveCaret(to, extend, keepGoalColumn);
  return true;
}

}  // namespace orvellan::textview
