// Find in the report box, a line at a time: a box given a LineSource makes
// each line as it is searched and never the whole text. Within a line, Qt's
// own search is linear (hashing for short needles, skipping for long ones)
// and folds case one UTF-16 unit at a time, which for text read as
// Windows-1252 is one byte at a time.
#include <QScrollBar>

#include "textview/report_box.h"

namespace orvellan::textview {

FindResult ReportBox::find(QStringView needle, FindStep step, Qt::CaseSensitivity caseSensitivity) {
  if (needle.isEmpty()) return FindResult::NotFound;
  const QList<QStringView> parts = needle.split(QLatin1Char('\n'));
  const qsizetype first = OffsetOf(std::min(anchor_, cursor_));
  const qsizetype last = OffsetOf(std::max(anchor_, cursor_));
  const qsizetype end = size_ + 1;
  qsizetype at = -1;
  bool wrapped = false;
  // After the first search fails, the wrapped one covers only the part the
  // first did not, so a text without a match is searched once.
  if (step == FindStep::Previous) {
    at = Search(parts, caseSensitivity, 0, first, false);
    if (at < 0) {
      at = Search(parts, caseSensitivity, first, end, false);
      wrapped = at >= 0;
    }
  } else {
    const qsizetype from = step == FindStep::Next ? last : first;
    at = Search(parts, caseSensitivity, from, end, true);
    if (at < 0) {
      at = Search(parts, caseSensitivity, 0, from, true);
      wrapped = at >= 0;
    }
  }
  if (at < 0) return FindResult::NotFound;
  const TextPlace start = PlaceOf(at);
  SetSelection(start, PlaceOf(at + needle.size()));
  ScrollIntoView(start);  // the whole match in sight where it fits
  return wrapped ? FindResult::Wrapped : FindResult::Found;
}

qsizetype ReportBox::Search(const QList<QStringView>& parts, Qt::CaseSensitivity caseSensitivity, qsizetype from,
                            qsizetype to, bool forward) const {
  if (from >= to) return -1;
  const qsizetype firstLine = PlaceOf(from).line;
  const qsizetype lastLine = PlaceOf(to - 1).line;
  for (qsizetype k = 0; k <= lastLine - firstLine; ++k) {
    const qsizetype i = forward ? firstLine + k : lastLine - k;
    const qsizetype start = lineStarts_[static_cast<std::size_t>(i)];
    const qsizetype column = SearchLine(i, parts, caseSensitivity, std::max<qsizetype>(from - start, 0), to - start,
                                        forward);
    if (column >= 0) return start + column;
  }
  return -1;
}

qsizetype ReportBox::SearchLine(qsizetype index, const QList<QStringView>& parts, Qt::CaseSensitivity caseSensitivity,
                                qsizetype from, qsizetype to, bool forward) const {
  const QString text = Line(index);
  const QStringView head = parts.front();
  if (parts.size() == 1) {
    const qsizetype latest = std::min(to - 1, text.size() - head.size());
    if (latest < from) return -1;
    const qsizetype at = forward ? text.indexOf(head, from, caseSensitivity) : text.lastIndexOf(head, latest, caseSensitivity);
    return at >= from && at <= latest ? at : -1;
  }
  // A needle with line ends: its head ends this line, its tail starts a
  // later one, and whole lines stand between them.
  const qsizetype at = text.size() - head.size();
  if (at < from || at >= to || index + parts.size() - 1 >= LineCount()) return -1;
  if (!QStringView(text).endsWith(head, caseSensitivity)) return -1;
  for (qsizetype k = 1; k + 1 < parts.size(); ++k) {
    if (QStringView(Line(index + k)).compare(parts[k], caseSensitivity) != 0) return -1;
  }
  return QStringView(Line(index + parts.size() - 1)).startsWith(parts.back(), caseSensitivity) ? at : -1;
}

}  // namespace orvellan::textview
