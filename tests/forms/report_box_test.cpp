#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QScrollBar>
#include <QtTest>

#include "forms/report_box.h"

using namespace orvellan::forms;

class ReportBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void keepsTheTextAndItsLines();
  void selectsWithTheMouseAndCopies();
  void selectsAllAndWordsFromTheKeyboardAndMouse();
  void scrollsToTheLongestLineAndTheLastLine();
  void showsHugeTextsAtOnce();
};

namespace {

// A shown box with its text, ready for events.
struct ShownBox {
  ReportBox box;
  explicit ShownBox(const QString& text) {
    box.resize(400, 200);
    box.setPlainText(text);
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

}  // namespace

void ReportBoxTest::keepsTheTextAndItsLines() {
  ReportBox box;
  box.setPlainText(QStringLiteral("Version  1.1\n\nELEMENTS   \nC  1s"));
  QCOMPARE(box.lineCount(), 4);
  QCOMPARE(box.line(0).toString(), QStringLiteral("Version  1.1"));
  QCOMPARE(box.line(1).toString(), QString());
  QCOMPARE(box.line(2).toString(), QStringLiteral("ELEMENTS   "));  // trailing blanks stay
  QCOMPARE(box.longestLine(), 12);
  QCOMPARE(box.toPlainText(), QStringLiteral("Version  1.1\n\nELEMENTS   \nC  1s"));
  box.clear();
  QCOMPARE(box.lineCount(), 1);
  QVERIFY(box.toPlainText().isEmpty());
}

void ReportBoxTest::selectsWithTheMouseAndCopies() {
  ShownBox shown(QStringLiteral("abcdef\nghijkl\nmnopqr"));
  QTest::mousePress(shown.box.viewport(), Qt::LeftButton, {}, shown.At(0, 2));
  QTest::mouseMove(shown.box.viewport(), shown.At(1, 3));
  QTest::mouseRelease(shown.box.viewport(), Qt::LeftButton, {}, shown.At(1, 3));
  QCOMPARE(shown.box.selectedText(), QStringLiteral("cdef\nghi"));
  // Shift+click moves the end of the selection.
  QTest::mouseClick(shown.box.viewport(), Qt::LeftButton, Qt::ShiftModifier, shown.At(2, 1));
  QCOMPARE(shown.box.selectedText(), QStringLiteral("cdef\nghijkl\nm"));
  QTest::keyClick(&shown.box, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("cdef\nghijkl\nm"));
}

void ReportBoxTest::selectsAllAndWordsFromTheKeyboardAndMouse() {
  ShownBox shown(QStringLiteral("Si 2p  substrate    99.3\nEND"));
  QTest::mouseDClick(shown.box.viewport(), Qt::LeftButton, {}, shown.At(0, 9));
  QCOMPARE(shown.box.selectedText(), QStringLiteral("substrate"));
  QTest::keyClick(&shown.box, Qt::Key_A, Qt::ControlModifier);
  QCOMPARE(shown.box.selectedText(), shown.box.toPlainText());
}

void ReportBoxTest::scrollsToTheLongestLineAndTheLastLine() {
  QString text;
  for (int i = 0; i < 500; ++i) text += QStringLiteral("row %1\n").arg(i);
  text += QString(5000, QLatin1Char('-'));
  ShownBox shown(text);
  QVERIFY(shown.box.horizontalScrollBar()->maximum() > 4000);
  QVERIFY(shown.box.verticalScrollBar()->maximum() > 450);
  QTest::keyClick(&shown.box, Qt::Key_End, Qt::ControlModifier);
  QCOMPARE(shown.box.verticalScrollBar()->value(), shown.box.verticalScrollBar()->maximum());
  QTest::keyClick(&shown.box, Qt::Key_Home, Qt::ControlModifier);
  QCOMPARE(shown.box.verticalScrollBar()->value(), 0);
}

void ReportBoxTest::showsHugeTextsAtOnce() {
  // A line of ten million characters with control bytes among them, and a
  // million lines: both are indexed and painted without laying out more
  // than what is in sight.
  QString line(10'000'000, QLatin1Char('x'));
  line[5] = QChar(0x0001);
  line[6] = QChar(0x0000);
  ShownBox wide(line);
  wide.box.horizontalScrollBar()->setValue(wide.box.horizontalScrollBar()->maximum());
  QVERIFY(!wide.box.grab().isNull());
  QString many;
  for (int i = 0; i < 1'000'000; ++i) many += QStringLiteral("C  1s  C-C         284.8    1.000\n");
  ShownBox tall(many);
  QCOMPARE(tall.box.lineCount(), 1'000'001);
  tall.box.verticalScrollBar()->setValue(500'000);
  QVERIFY(!tall.box.grab().isNull());
}

QTEST_MAIN(ReportBoxTest)
#include "report_box_test.moc"
