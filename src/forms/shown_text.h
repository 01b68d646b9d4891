#pragma once

#include <QString>

namespace orvellan::forms {

// A text of a file as the windows show it: characters without a glyph of
// their own (control bytes of a damaged file) become a middle dot, so they
// are seen and take one cell; line ends stay.
inline QString WithVisibleControls(QString text) {
  for (QChar& c : text) {
    if (!c.isPrint() && c != QLatin1Char(' ') && c != QLatin1Char('\n')) c = QChar(0x00B7);
  }
  return text;
}

}  // namespace orvellan::forms
