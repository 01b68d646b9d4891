// The report with its find bar, as the user drives it with keys, and the
// box's caret and selection as the accessibility layer is told them.
#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <source_location>

#include "find_part.h"
#include "textview/find_bar.h"
#include "textview/part_names.h"
#include "textview/report_box.h"
#include "textview/report_view.h"

using namespace orvellan::textview;

namespace {

// Three "Si 2p" rows in different cases, the last far to the right on a
// line wider than the box, among a thousand others.
QString Report() {
  QString text;
  for (int i = 0; i < 1000; ++i) {
    if (i == 10) text += QStringLiteral("Si 2p  substrate\n");
    if (i == 20) text += QStringLiteral("SI 2P  oxide\n");
    if (i == 700) text += QString(3000, QLatin1Char('-')) + QStringLiteral("si 2p  far right\n");
    text += QStringLiteral("C  1s  C-C  284.8\n");
  }
  return text;
}

struct ShownView {
  ReportView view;
  ShownView() {
    view.resize(500, 300);
    view.Box()->setPlainText(Report());
    view.show();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    view.Box()->setFocus();
  }
  ReportBox& Box() { return *view.Box(); }
  FindBar& bar(const std::source_location where = std::source_location::current()) {
    return *FindPart<FindBar>(view, part_names::kFindBar, where);
  }
  // The text to find, in the bar.
  QLineEdit* Field(const std::source_location where = std::source_location::current()) {
    return FindPart<QLineEdit>(view, part_names::kFindText, where);
  }
  QString Selected() { return Box().selectedText(); }
  qsizetype SelectedLine() { return Box().AnchorPlace().line; }
};

// Whether a place of the box is in sight.
bool InSight(ReportBox& box, const TextPlace& place) {
  const int top = box.verticalScrollBar()->value();
  const int left = box.horizontalScrollBar()->value();
  return place.line >= top && place.line < top + box.verticalScrollBar()->pageStep() && place.column >= left &&
         place.column <= left + box.horizontalScrollBar()->pageStep();
}

}  // namespace

class ReportViewTest : public QObject {
  Q_OBJECT

 private slots:
  void findsNextAndPreviousAndWraps();
  void saysNotFoundInTheBar();
  void bringsAMatchPastTheVisibleColumnsIntoSight();
  void opensWithTheSelectionAndClosesWithEscape();
  void tellsTheCaretAndSelectionAsTheyMove();
  void showsItsMessageWholeWithPartsApart_data();
  void showsItsMessageWholeWithPartsApart();
};

void ReportViewTest::findsNextAndPreviousAndWraps() {
  ShownView shown;
  QTest::keySequence(&shown.Box(), QKeySequence::Find);
  QVERIFY(shown.bar().isVisible());
  QVERIFY(shown.Field()->hasFocus());
  // Typing finds as it goes, whatever the case.
  QTest::keyClicks(shown.Field(), QStringLiteral("si 2"));
  QCOMPARE(shown.Selected(), QStringLiteral("Si 2"));
  QTest::keyClicks(shown.Field(), QStringLiteral("p"));
  QCOMPARE(shown.Selected(), QStringLiteral("Si 2p"));
  QCOMPARE(shown.SelectedLine(), 10);

  struct Step {
    QKeySequence::StandardKey key;
    qsizetype line;
    bool wrapped;
  };
  const Step steps[] = {
      {QKeySequence::FindNext, 21, false},     {QKeySequence::FindNext, 702, false},
      {QKeySequence::FindNext, 10, true},      {QKeySequence::FindPrevious, 702, true},
      {QKeySequence::FindPrevious, 21, false},
  };
  for (const Step& step : steps) {
    QTest::keySequence(shown.Field(), step.key);
    QCOMPARE(shown.SelectedLine(), step.line);
    QCOMPARE(shown.Selected().toLower(), QStringLiteral("si 2p"));
    QVERIFY(InSight(shown.Box(), shown.Box().CursorPlace()));
    QCOMPARE(shown.bar().Message().startsWith(QStringLiteral("Reached")), step.wrapped);
  }
  QVERIFY(shown.bar().Message().isEmpty());
  // Enter and Shift+Enter in the text, and the buttons, do the same.
  QTest::keyClick(shown.Field(), Qt::Key_Return);
  QCOMPARE(shown.SelectedLine(), 702);
  QTest::keyClick(shown.Field(), Qt::Key_Return, Qt::ShiftModifier);
  QCOMPARE(shown.SelectedLine(), 21);
  FindPart<QToolButton>(shown.view, part_names::kFindPrevious)->click();
  QCOMPARE(shown.SelectedLine(), 10);
  FindPart<QToolButton>(shown.view, part_names::kFindNext)->click();
  QCOMPARE(shown.SelectedLine(), 21);

  // With the case to match, only the row written as typed is found, and
  // it is the next and the previous match of itself.
  FindPart<QCheckBox>(shown.view, part_names::kMatchCase)->setChecked(true);
  QCOMPARE(shown.SelectedLine(), 702);
  QTest::keySequence(shown.Field(), QKeySequence::FindNext);
  QCOMPARE(shown.SelectedLine(), 702);
  QCOMPARE(shown.bar().Message(), QStringLiteral("Reached the end, continued from the top"));
  QTest::keySequence(shown.Field(), QKeySequence::FindPrevious);
  QCOMPARE(shown.SelectedLine(), 702);
  QCOMPARE(shown.bar().Message(), QStringLiteral("Reached the top, continued from the bottom"));
  FindPart<QCheckBox>(shown.view, part_names::kMatchCase)->setChecked(false);

  // F3 also works from the report with the bar closed: the bar opens
  // again to tell how the search went, and the focus stays in the report.
  QTest::keyClick(shown.Field(), Qt::Key_Escape);
  QVERIFY(!shown.bar().isVisible());
  QVERIFY(shown.Box().hasFocus());
  QTest::keySequence(&shown.Box(), QKeySequence::FindNext);
  QCOMPARE(shown.SelectedLine(), 10);
  QVERIFY(shown.bar().isVisible());
  QCOMPARE(shown.bar().Message(), QStringLiteral("Reached the end, continued from the top"));
  QVERIFY(shown.Box().hasFocus());
}

void ReportViewTest::saysNotFoundInTheBar() {
  ShownView shown;
  shown.Box().SetSelection({5, 2}, {5, 6});
  QTest::keySequence(&shown.Box(), QKeySequence::Find);
  QTest::keyClicks(shown.Field(), QStringLiteral("Zn 3d"));
  QCOMPARE(shown.bar().Message(), QStringLiteral("not found"));
  QTest::keySequence(shown.Field(), QKeySequence::FindNext);
  QCOMPARE(shown.bar().Message(), QStringLiteral("not found"));
  // The selection stays, and no box came up.
  QCOMPARE(shown.Box().AnchorPlace(), (TextPlace{5, 2}));
  QCOMPARE(shown.Box().CursorPlace(), (TextPlace{5, 6}));
  QCOMPARE(QApplication::activeModalWidget(), nullptr);
  QCOMPARE(QApplication::activeWindow(), &shown.view);
  // Back to a text that is there, the message goes.
  shown.Field()->clear();
  QTest::keyClicks(shown.Field(), QStringLiteral("oxide"));
  QVERIFY(shown.bar().Message().isEmpty());
  QCOMPARE(shown.SelectedLine(), 21);
}

void ReportViewTest::bringsAMatchPastTheVisibleColumnsIntoSight() {
  ShownView shown;
  QTest::keySequence(&shown.Box(), QKeySequence::Find);
  QTest::keyClicks(shown.Field(), QStringLiteral("far right"));
  QCOMPARE(shown.Box().AnchorPlace(), (TextPlace{702, 3007}));
  QCOMPARE(shown.Box().CursorPlace(), (TextPlace{702, 3016}));
  QVERIFY(InSight(shown.Box(), shown.Box().AnchorPlace()));
  QVERIFY(InSight(shown.Box(), shown.Box().CursorPlace()));
  // And back at the start of the report, the view follows.
  shown.Field()->setText(QStringLiteral("substrate"));
  QTest::keySequence(shown.Field(), QKeySequence::FindNext);
  QCOMPARE(shown.Box().AnchorPlace(), (TextPlace{10, 7}));
  QCOMPARE(shown.Box().horizontalScrollBar()->value(), 0);
  QVERIFY(InSight(shown.Box(), shown.Box().AnchorPlace()));
}

void ReportViewTest::opensWithTheSelectionAndClosesWithEscape() {
  ShownView shown;
  QVERIFY(!shown.bar().isVisible());
  // Escape with the bar closed is left to others (a dialog holding the box).
  QTest::keyClick(&shown.Box(), Qt::Key_Escape);
  QVERIFY(!shown.bar().isVisible());

  shown.Box().SetSelection({21, 7}, {21, 12});
  QTest::keySequence(&shown.Box(), QKeySequence::Find);
  QCOMPARE(shown.bar().text(), QStringLiteral("oxide"));
  QCOMPARE(shown.Field()->selectedText(), QStringLiteral("oxide"));
  QTest::keyClick(shown.Field(), Qt::Key_Escape);
  QVERIFY(!shown.bar().isVisible());
  QVERIFY(shown.Box().hasFocus());
  QCOMPARE(shown.Box().selectedText(), QStringLiteral("oxide"));

  // Escape from the report closes it too; a selection over lines is not offered.
  shown.Box().SetSelection({20, 0}, {22, 3});
  QTest::keySequence(&shown.Box(), QKeySequence::Find);
  QCOMPARE(shown.bar().text(), QStringLiteral("oxide"));
  shown.Box().setFocus();
  QTest::keyClick(&shown.Box(), Qt::Key_Escape);
  QVERIFY(!shown.bar().isVisible());
}

void ReportViewTest::tellsTheCaretAndSelectionAsTheyMove() {
  static std::vector<std::pair<QAccessible::Event, int>> told;  // the event and the caret offset
  told.clear();
  ReportBox box;
  box.setPlainText(QStringLiteral("Si 2p\nC 1s"));
  box.show();
  QVERIFY(QTest::qWaitForWindowActive(&box));
  const auto previous = QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
    if (event->type() == QAccessible::TextCaretMoved) {
      told.emplace_back(event->type(), static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition());
    } else if (event->type() == QAccessible::TextSelectionChanged) {
      told.emplace_back(event->type(), static_cast<QAccessibleTextSelectionEvent*>(event)->cursorPosition());
    }
  });
  QPlatformAccessibility* platform = QGuiApplicationPrivate::platformIntegration()->accessibility();
  QVERIFY(platform != nullptr);
  platform->setActive(true);  // as when a screen reader is listening
  QTest::keyClick(&box, Qt::Key_Down);
  QTest::keyClick(&box, Qt::Key_Right, Qt::ShiftModifier);
  QTest::keyClick(&box, Qt::Key_Left);
  platform->setActive(false);
  QAccessible::installUpdateHandler(previous);
  const std::vector<std::pair<QAccessible::Event, int>> expected = {
      {QAccessible::TextCaretMoved, 6},
      {QAccessible::TextSelectionChanged, 7},
      {QAccessible::TextSelectionChanged, 6},
  };
  QCOMPARE(told, expected);
}

// At any width the window allows, down to the main window's least, and at
// any scale (the test runs again at QT_SCALE_FACTOR=2): the message is never
// cut, and no part of the bar covers another, the field's clear button
// included.
void ReportViewTest::showsItsMessageWholeWithPartsApart_data() {
  QTest::addColumn<int>("width");
  QTest::addColumn<int>("step");  // FindStep
  for (const int width : {300, 500, 1000}) {
    QTest::addRow("%d wide, to the end", width) << width << int(FindStep::Next);
    QTest::addRow("%d wide, to the top", width) << width << int(FindStep::Previous);
  }
}

void ReportViewTest::showsItsMessageWholeWithPartsApart() {
  QFETCH(int, width);
  QFETCH(int, step);
  ShownView shown;
  shown.view.resize(width, 300);
  QTest::keySequence(&shown.Box(), QKeySequence::Find);
  QTest::keyClicks(shown.Field(), QStringLiteral("oxide"));  // found once: each step goes round
  shown.view.Find(static_cast<FindStep>(step));
  QVERIFY(shown.bar().Message().startsWith(QStringLiteral("Reached the")));
  QTRY_VERIFY(shown.bar().isVisible());
  QCoreApplication::processEvents();

  auto* message = FindPart<QLabel>(shown.view, part_names::kFindMessage);
  QVERIFY(message->isVisible());
  const int needed = message->fontMetrics().horizontalAdvance(message->text());
  QVERIFY2(message->contentsRect().width() >= needed,
           qPrintable(QStringLiteral("%1 < %2").arg(message->contentsRect().width()).arg(needed)));
  QVERIFY(shown.bar().rect().contains(message->geometry()));

  // Every part in sight, in the bar's coordinates, each apart from the others.
  QList<QWidget*> parts;
  for (QWidget* part : shown.bar().findChildren<QWidget*>()) {
    if (part->isVisible() && part->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty()) parts << part;
  }
  QVERIFY(parts.size() >= 7);  // label, field's clear button, two buttons, box, message, close
  QList<QRect> places;
  for (QWidget* part : parts) places << QRect(part->mapTo(&shown.bar(), QPoint(0, 0)), part->size());
  for (qsizetype i = 0; i < parts.size(); ++i) {
    QVERIFY2(shown.bar().rect().contains(places[i]), qPrintable(parts[i]->objectName() + parts[i]->metaObject()->className()));
    for (qsizetype j = i + 1; j < parts.size(); ++j) {
      QVERIFY2(!places[i].intersects(places[j]),
               qPrintable(QStringLiteral("%1 %2 and %3 %4 overlap")
                              .arg(QLatin1String(parts[i]->metaObject()->className()), parts[i]->objectName(),
                                   QLatin1String(parts[j]->metaObject()->className()), parts[j]->objectName())));
    }
  }
}

QTEST_MAIN(ReportViewTest)
#include "report_view_test.moc"
