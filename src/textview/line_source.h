#pragma once

#include <QString>
#include <algorithm>
#include <functional>

namespace orvellan::textview {

// Lines a box shows without holding them as one text: each line is made
// when it is painted, copied or searched. A million format errors then
// cost their diagnostics and an index of line starts, not a text of 125 MB.
class LineSource {
 public:
  virtual ~LineSource() = default;

  virtual qsizetype LineCount() const = 0;
  // Line i without its line end; a line holds no LF.
  virtual QString Line(qsizetype i) const = 0;
  // Calls visit(length) for every line in order, as Line would make them.
  virtual void VisitLengths(const std::function<void(qsizetype)>& visit) const = 0;

  // The lines joined by LF, made at their exact size.
  virtual QString Text() const {
    qsizetype size = -1;
    VisitLengths([&size](qsizetype length) { size += length + 1; });
    QString text;
    text.reserve(std::max<qsizetype>(size, 0));
    for (qsizetype i = 0; i < LineCount(); ++i) {
      if (i > 0) text += QLatin1Char('\n');
      text += Line(i);
    }
    return text;
  }
};

}  // namespace orvellan::textview
