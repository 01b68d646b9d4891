#pragma once

#include <QtTest>

#include "textview/report_box.h"

namespace orvellan::textview {

// What find selects, as offsets into the whole text; at is -1 for none.
struct WholeTextMatch {
  qsizetype at = -1;
  bool wrapped = false;
};

// The plain way, in the whole text at once: what the box did before it
// searched line by line, and the reference its search is compared with.
inline WholeTextMatch FindInWholeText(QStringView text, QStringView needle, qsizetype first, qsizetype last,
                                      FindStep step, Qt::CaseSensitivity caseSensitivity) {
  WholeTextMatch match;
  if (needle.isEmpty()) return match;
  if (step == FindStep::Previous) {
    if (first > 0) match.at = text.lastIndexOf(needle, first - 1, caseSensitivity);
    if (match.at < 0) {
      match.at = text.sliced(first).lastIndexOf(needle, -1, caseSensitivity);
      if (match.at >= 0) match.at += first;
      match.wrapped = match.at >= 0;
    }
  } else {
    const qsizetype from = step == FindStep::Next ? last : first;
    match.at = text.indexOf(needle, from, caseSensitivity);
    if (match.at < 0) {
      match.at = text.first(std::min(text.size(), from + needle.size() - 1)).indexOf(needle, 0, caseSensitivity);
      match.wrapped = match.at >= 0;
    }
  }
  return match;
}

// From every selection of the box's text and in every step, the box finds
// what the whole-text search finds.
inline void CompareFindWithWholeText(ReportBox& box, const QString& text, const QString& needle,
                                     Qt::CaseSensitivity caseSensitivity) {
  for (qsizetype first = 0; first <= text.size(); ++first) {
    for (qsizetype last = first; last <= text.size(); ++last) {
      for (const FindStep step : {FindStep::Next, FindStep::Previous, FindStep::Refine}) {
        box.SetSelection(box.PlaceOf(last), box.PlaceOf(first));
        const WholeTextMatch expected = FindInWholeText(text, needle, first, last, step, caseSensitivity);
        const FindResult expectedResult = expected.at < 0   ? FindResult::NotFound
                                          : expected.wrapped ? FindResult::Wrapped
                                                             : FindResult::Found;
        const QString where = QStringLiteral("from %1 to %2, step %3").arg(first).arg(last).arg(static_cast<int>(step));
        QVERIFY2(box.find(needle, step, caseSensitivity) == expectedResult, qPrintable(where));
        // A match is selected from its start; without one the selection stays.
        const qsizetype anchor = expected.at < 0 ? last : expected.at;
        const qsizetype caret = expected.at < 0 ? first : expected.at + needle.size();
        QVERIFY2(box.OffsetOf(box.AnchorPlace()) == anchor, qPrintable(where));
        QVERIFY2(box.OffsetOf(box.CursorPlace()) == caret, qPrintable(where));
      }
    }
  }
}

}  // namespace orvellan::textview
