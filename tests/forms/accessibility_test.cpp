// The report and status bar of the main window as the accessibility layer
// sees them.
#include <QAccessible>
#include <QLabel>
#include <QStatusBar>
#include <QtTest>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include "fake_dialogs.h"
#include "test_files.h"
#include "window_parts.h"
#include "forms/main_window.h"
#include "textview/report_box.h"

using namespace orvellan::forms;
using namespace orvellan::textview;

class AccessibilityTest : public QObject {
  Q_OBJECT

 private slots:
  void exposesTheReportAsReadOnlyText();
  void exposesTheStatusPanels();
};

void AccessibilityTest::exposesTheReportAsReadOnlyText() {
  FakeDialogs dialogs;
  MainWindow window(dialogs);
  window.show();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  window.OpenFiles({kExamples + QStringLiteral("/si_wafer_native_oxide.vlx")});
  ReportBox* box = ReportBoxOf(window);
  const QString text = box->toPlainText();
  QVERIFY(text.size() > 100);

  QAccessibleInterface* report = QAccessible::queryAccessibleInterface(box);
  QVERIFY(report != nullptr);
  QCOMPARE(report->role(), QAccessible::EditableText);
  QCOMPARE(report->text(QAccessible::Name), QStringLiteral("Report"));
  QVERIFY(report->state().readOnly);
  QVERIFY(report->state().multiLine);
  QVERIFY(report->state().focusable);
  QAccessibleTextInterface* textInterface = report->textInterface();
  QVERIFY(textInterface != nullptr);
  QCOMPARE(textInterface->characterCount(), static_cast<int>(text.size()));
  QCOMPARE(textInterface->text(0, textInterface->characterCount()), text);
  QCOMPARE(report->text(QAccessible::Value), text);

  // The caret and selection made with keys.
  box->setFocus();
  QTest::keyClick(box, Qt::Key_Down);
  QTest::keyClick(box, Qt::Key_End);
  const qsizetype firstLineEnd = text.indexOf(QLatin1Char('\n'));
  const qsizetype secondLineEnd = text.indexOf(QLatin1Char('\n'), firstLineEnd + 1);
  QCOMPARE(textInterface->cursorPosition(), static_cast<int>(secondLineEnd));
  QCOMPARE(textInterface->selectionCount(), 0);
  QTest::keyClick(box, Qt::Key_Home, Qt::ShiftModifier);
  QCOMPARE(textInterface->selectionCount(), 1);
  int start = -1;
  int end = -1;
  textInterface->selection(0, &start, &end);
  QCOMPARE(start, static_cast<int>(firstLineEnd) + 1);
  QCOMPARE(end, static_cast<int>(secondLineEnd));
  QCOMPARE(textInterface->cursorPosition(), static_cast<int>(firstLineEnd) + 1);

  // Lines and words around an offset.
  QCOMPARE(textInterface->textAtOffset(static_cast<int>(firstLineEnd) + 3, QAccessible::LineBoundary, &start, &end),
           text.mid(firstLineEnd + 1, secondLineEnd - firstLineEnd));
  QCOMPARE(start, static_cast<int>(firstLineEnd) + 1);
  QCOMPARE(textInterface->textBeforeOffset(static_cast<int>(firstLineEnd) + 3, QAccessible::LineBoundary, &start, &end),
           text.left(firstLineEnd + 1));
  QCOMPARE(textInterface->textAtOffset(1, QAccessible::WordBoundary, &start, &end), QStringLiteral("Version"));
  QCOMPARE(textInterface->textAfterOffset(1, QAccessible::WordBoundary, &start, &end).trimmed(), QString());
  QCOMPARE(textInterface->textAtOffset(end, QAccessible::WordBoundary, &start, &end), QStringLiteral("1.1"));

  // Set from the assistive side, shown in the box.
  textInterface->setSelection(0, 0, 7);
  QCOMPARE(box->selectedText(), QStringLiteral("Version"));
  textInterface->setCursorPosition(static_cast<int>(secondLineEnd));
  QCOMPARE(box->selectedText(), QString());
  QCOMPARE(box->OffsetOf(box->CursorPlace()), secondLineEnd);

  // Where a character is on screen, and back.
  const QRect cell = textInterface->characterRect(3);
  QVERIFY(cell.isValid());
  QVERIFY(QRect(box->viewport()->mapToGlobal(QPoint(0, 0)), box->viewport()->size()).contains(cell));
  QCOMPARE(textInterface->offsetAtPoint(cell.topLeft() + QPoint(1, cell.height() / 2)), 3);
}

void AccessibilityTest::exposesTheStatusPanels() {
  FakeDialogs dialogs;
  MainWindow window(dialogs);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  const QString path = kExamples + QStringLiteral("/si_wafer_native_oxide.vlx");
  // Each new text is told, so a screen reader can say it.
  static std::vector<QObject*> renamed;
  renamed.clear();
  const auto previous = QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
    if (event->type() == QAccessible::NameChanged) renamed.push_back(event->object());
  });
  QPlatformAccessibility* platform = QGuiApplicationPrivate::platformIntegration()->accessibility();
  platform->setActive(true);
  window.OpenFiles({path});
  platform->setActive(false);
  QAccessible::installUpdateHandler(previous);
  for (int panel : {1, 3, 4}) QVERIFY(std::count(renamed.begin(), renamed.end(), PanelOf(window, panel)) > 0);
  const QString texts[] = {path, QStringLiteral("Point"), QStringLiteral("4"), QStringLiteral("3")};
  const QString hints[] = {QStringLiteral("Current file"), QStringLiteral("Decimal separator"),
                           QStringLiteral("Elements"), QStringLiteral("Experiments")};
  QAccessibleInterface* statusBar = QAccessible::queryAccessibleInterface(window.statusBar());
  QCOMPARE(statusBar->role(), QAccessible::StatusBar);
  for (int panel = 1; panel <= 4; ++panel) {
    QAccessibleInterface* label = QAccessible::queryAccessibleInterface(PanelOf(window, panel));
    QCOMPARE(label->parent()->object(), window.statusBar());
    QCOMPARE(label->role(), QAccessible::StaticText);
    QCOMPARE(label->text(QAccessible::Name), texts[panel - 1]);
    QCOMPARE(label->text(QAccessible::Description), hints[panel - 1]);
  }
}

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
