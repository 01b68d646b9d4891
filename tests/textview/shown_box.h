#pragma once

#include <QFontMetricsF>
#include <QtTest>
#include <cmath>
#include <memory>

#include "textview/report_box.h"

namespace orvellan::textview {

inline char* toString(const TextPlace& place) {
  return QTest::toString(QStringLiteral("(%1, %2)").arg(place.line).arg(place.column));
}

// A shown box with its text, ready for events.
struct ShownBox {
  ReportBox box;
  explicit ShownBox(const QString& text) {
    box.setPlainText(text);
    Show();
  }
  explicit ShownBox(std::shared_ptr<const LineSource> lines) {
    box.SetLines(std::move(lines));
    Show();
  }
  void Show() {
    box.resize(400, 200);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
  }
  // The middle of the cell of a line and column in sight.
  QPoint At(int line, int column) const {
    const QFontMetricsF metrics(box.font());
    const qreal width = metrics.horizontalAdvance(QString(1000, QLatin1Char('M'))) / 1000;
    return {4 + static_cast<int>(column * width), static_cast<int>((line + 0.5) * std::ceil(metrics.lineSpacing()))};
  }
};

}  // namespace orvellan::textview
