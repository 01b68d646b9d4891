#pragma once

#include <QString>
#include <QStringView>
#include <algorithm>

namespace orvellan::textview {

// A text of a file as the windows show it: characters without a glyph of
// their own (control bytes of a damaged file) become a middle dot, so they
// are seen and take one cell; line ends stay.
inline QString WithVisibleControls(QString text) {
  const auto hidden = [](QChar c) { return !c.isPrint() && c != QLatin1Char(' ') && c != QLatin1Char('\n'); };
  // Read through a const view first: a text without such characters (the
  // usual case, and a list of a million entries) is shared, not copied.
  const QStringView view(text);
  const auto first = std::find_if(view.begin(), view.end(), hidden);
  if (first == view.end()) return text;
  const qsizetype from = first - view.begin();
  QChar* const data = text.data();
  for (qsizetype i = from; i < text.size(); ++i) {
    if (hidden(data[i])) data[i] = QChar(0x00B7);
  }
  return text;
}

}  // namespace orvellan::textview
