// Find in the report box. Qt's own search is linear in the text (hashing
// for short needles, skipping for long ones) and folds case one UTF-16 unit
// at a time, which for text read as Windows-1252 is one byte at a time:
// a million lines are searched in a few tens of milliseconds.
#include <QScrollBar>

#include "textview/report_box.h"

namespace orvellan::textview {

FindResult ReportBox::find(QStringView needle, FindStep step, Qt::CaseSensitivity caseSensitivity) {
  if (needle.isEmpty()) return FindResult::NotFound;
  const QStringView text(toPlainText());  // from a LineSource, made now
  const qsizetype first = OffsetOf(std::min(anchor_, cursor_));
  const qsizetype last = OffsetOf(std::max(anchor_, cursor_));
  qsizetype at = -1;
  bool wrapped = false;
  // After the first search fails, the wrapped one covers only the part the
  // first did not, so a text without a match is searched once.
  if (step == FindStep::Previous) {
    if (first > 0) at = text.lastIndexOf(needle, first - 1, caseSensitivity);
    if (at < 0) {
      at = text.sliced(first).lastIndexOf(needle, -1, caseSensitivity);
      if (at >= 0) at += first;
      wrapped = at >= 0;
    }
  } else {
    const qsizetype from = step == FindStep::Next ? last : first;
    at = text.indexOf(needle, from, caseSensitivity);
    if (at < 0) {
      at = text.first(std::min(text.size(), from + needle.size() - 1)).indexOf(needle, 0, caseSensitivity);
      wrapped = at >= 0;
    }
  }
  if (at < 0) return FindResult::NotFound;
  const TextPlace start = PlaceOf(at);
  SetSelection(start, PlaceOf(at + needle.size()));
  ScrollIntoView(start);  // the whole match in sight where it fits
  return wrapped ? FindResult::Wrapped : FindResult::Found;
}

}  // namespace orvellan::textview
