#pragma once

#include <QString>
#include <QStringList>

#include "textview/line_source.h"

namespace orvellan::textview {

// A text's lines as a LineSource, counting the times the whole text is made.
class TextLines : public LineSource {
 public:
  explicit TextLines(const QString& text) : lines_(text.split(QLatin1Char('\n'))) {}
  qsizetype LineCount() const override { return lines_.size(); }
  QString Line(qsizetype i) const override { return lines_[i]; }
  void VisitLengths(const std::function<void(qsizetype)>& visit) const override {
    for (const QString& line : lines_) visit(line.size());
  }
  QString Text() const override {
    ++texts;
    return LineSource::Text();
  }
  mutable int texts = 0;

 private:
  QStringList lines_;
};

}  // namespace orvellan::textview
