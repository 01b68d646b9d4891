#include <QApplication>
#include <QAccessible>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QtTest>

#include "shown_box.h"
#include "text_lines.h"
#include "whole_text_find.h"
#include "textview/report_box.h"

using namespace orvellan::textview;

class ReportBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void keepsTheTextAndItsLines();
  void selectsWithTheMouseAndCopies();
  void selectsAllAndWordsFromTheKeyboardAndMouse();
  void scrollsToTheLongestLineAndTheLastLine();
  void showsHugeTextsAtOnce();
  void movesTheCaretAndSelectsByKeys_data();
  void movesTheCaretAndSelectsByKeys();
  void keepsTheColumnAcrossShortLinesAndPages();
  void takesFocusOnClickAndTabAndBlinksOnlyWithIt();
  void foldsCaseAsTheTextIsShown_data();
  void foldsCaseAsTheTextIsShown();
  void findsLineByLineAsInTheWholeText_data();
  void findsLineByLineAsInTheWholeText();
  void answersAScreenReaderFromLines();
  void showsWhereTheFocusIs();
  void offersASelectionAsThePrimarySelection();
};

Q_DECLARE_METATYPE(TextPlace)
Q_DECLARE_METATYPE(QKeySequence::StandardKey)

void ReportBoxTest::keepsTheTextAndItsLines() {
  ReportBox box;
  box.setPlainText(QStringLiteral("Version  1.1\n\nELEMENTS   \nC  1s"));
  QCOMPARE(box.LineCount(), 4);
  QCOMPARE(box.Line(0), QStringLiteral("Version  1.1"));
  QCOMPARE(box.Line(1), QString());
  QCOMPARE(box.Line(2), QStringLiteral("ELEMENTS   "));  // trailing blanks stay
  QCOMPARE(box.LongestLine(), 12);
  QCOMPARE(box.toPlainText(), QStringLiteral("Version  1.1\n\nELEMENTS   \nC  1s"));
  box.clear();
  QCOMPARE(box.LineCount(), 1);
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
  // The caret at the end of the long last line is brought into sight.
  QCOMPARE(shown.box.CursorPlace(), (TextPlace{500, 5000}));
  QCOMPARE(shown.box.horizontalScrollBar()->value(), shown.box.horizontalScrollBar()->maximum());
  QTest::keyClick(&shown.box, Qt::Key_Home, Qt::ControlModifier);
  QCOMPARE(shown.box.verticalScrollBar()->value(), 0);
  QCOMPARE(shown.box.horizontalScrollBar()->value(), 0);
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
  QCOMPARE(tall.box.LineCount(), 1'000'001);
  tall.box.verticalScrollBar()->setValue(500'000);
  QVERIFY(!tall.box.grab().isNull());
}

namespace {

// Lines of 16, 4, 0 and 18 characters.
const QString kRows = QStringLiteral("Si 2p  substrate\nC 1s\n\nO 1s  oxide  532.9");

}  // namespace

void ReportBoxTest::movesTheCaretAndSelectsByKeys_data() {
  QTest::addColumn<QKeySequence::StandardKey>("key");
  QTest::addColumn<TextPlace>("startAnchor");
  QTest::addColumn<TextPlace>("startCaret");
  QTest::addColumn<TextPlace>("anchor");
  QTest::addColumn<TextPlace>("caret");
  using K = QKeySequence;
  auto row = [](const char* name, K::StandardKey key, TextPlace startAnchor, TextPlace startCaret, TextPlace anchor,
                TextPlace caret) { QTest::newRow(name) << key << startAnchor << startCaret << anchor << caret; };
  auto at = [](qsizetype line, qsizetype column) { return TextPlace{line, column}; };
  row("right", K::MoveToNextChar, at(0, 0), at(0, 0), at(0, 1), at(0, 1));
  row("right at a line end: next line", K::MoveToNextChar, at(0, 16), at(0, 16), at(1, 0), at(1, 0));
  row("right at the text end stays", K::MoveToNextChar, at(3, 18), at(3, 18), at(3, 18), at(3, 18));
  row("left at a line start: previous end", K::MoveToPreviousChar, at(1, 0), at(1, 0), at(0, 16), at(0, 16));
  row("right collapses to the selection end", K::MoveToNextChar, at(0, 5), at(0, 1), at(0, 5), at(0, 5));
  row("left collapses to the selection start", K::MoveToPreviousChar, at(0, 1), at(0, 5), at(0, 1), at(0, 1));
  row("shift+right extends", K::SelectNextChar, at(0, 1), at(0, 3), at(0, 1), at(0, 4));
  row("shift+left shrinks", K::SelectPreviousChar, at(0, 1), at(0, 3), at(0, 1), at(0, 2));
  row("shift+left past the anchor", K::SelectPreviousChar, at(1, 0), at(1, 0), at(1, 0), at(0, 16));
  row("down keeps the column", K::MoveToNextLine, at(0, 2), at(0, 2), at(1, 2), at(1, 2));
  row("down into a shorter line", K::MoveToNextLine, at(0, 10), at(0, 10), at(1, 4), at(1, 4));
  row("down into an empty line", K::MoveToNextLine, at(1, 3), at(1, 3), at(2, 0), at(2, 0));
  row("down collapses a selection", K::MoveToNextLine, at(0, 0), at(0, 2), at(1, 2), at(1, 2));
  row("shift+down selects a row", K::SelectNextLine, at(1, 0), at(1, 0), at(1, 0), at(2, 0));
  row("shift+up selects upwards", K::SelectPreviousLine, at(1, 3), at(1, 3), at(1, 3), at(0, 3));
  row("up on the first line: its start", K::MoveToPreviousLine, at(0, 5), at(0, 5), at(0, 0), at(0, 0));
  row("shift+down on the last line: its end", K::SelectNextLine, at(3, 2), at(3, 2), at(3, 2), at(3, 18));
  row("home", K::MoveToStartOfLine, at(3, 7), at(3, 7), at(3, 0), at(3, 0));
  row("end", K::MoveToEndOfLine, at(1, 1), at(1, 1), at(1, 4), at(1, 4));
  row("shift+home", K::SelectStartOfLine, at(3, 7), at(3, 7), at(3, 7), at(3, 0));
  row("shift+end", K::SelectEndOfLine, at(3, 7), at(3, 7), at(3, 7), at(3, 18));
  row("ctrl+home", K::MoveToStartOfDocument, at(3, 7), at(3, 7), at(0, 0), at(0, 0));
  row("ctrl+end", K::MoveToEndOfDocument, at(1, 1), at(1, 1), at(3, 18), at(3, 18));
  row("ctrl+shift+home", K::SelectStartOfDocument, at(1, 1), at(1, 3), at(1, 1), at(0, 0));
  row("ctrl+shift+end", K::SelectEndOfDocument, at(1, 1), at(1, 1), at(1, 1), at(3, 18));
  row("ctrl+right: next word", K::MoveToNextWord, at(0, 0), at(0, 0), at(0, 3), at(0, 3));
  row("ctrl+right over blanks", K::MoveToNextWord, at(0, 3), at(0, 3), at(0, 7), at(0, 7));
  row("ctrl+right: the last word's end", K::MoveToNextWord, at(0, 8), at(0, 8), at(0, 16), at(0, 16));
  row("ctrl+right at a line end", K::MoveToNextWord, at(0, 16), at(0, 16), at(1, 0), at(1, 0));
  row("ctrl+left: word start", K::MoveToPreviousWord, at(0, 10), at(0, 10), at(0, 7), at(0, 7));
  row("ctrl+left over blanks", K::MoveToPreviousWord, at(0, 7), at(0, 7), at(0, 3), at(0, 3));
  row("ctrl+left at a line start", K::MoveToPreviousWord, at(1, 0), at(1, 0), at(0, 7), at(0, 7));
  row("ctrl+shift+right selects a word", K::SelectNextWord, at(3, 6), at(3, 6), at(3, 6), at(3, 13));
}

void ReportBoxTest::movesTheCaretAndSelectsByKeys() {
  QFETCH(QKeySequence::StandardKey, key);
  QFETCH(TextPlace, startAnchor);
  QFETCH(TextPlace, startCaret);
  ShownBox shown(kRows);
  shown.box.SetSelection(startAnchor, startCaret);
  QTest::keySequence(&shown.box, QKeySequence(key));
  QTEST(shown.box.AnchorPlace(), "anchor");
  QTEST(shown.box.CursorPlace(), "caret");
}

void ReportBoxTest::keepsTheColumnAcrossShortLinesAndPages() {
  ShownBox shown(kRows);
  shown.box.SetSelection({0, 10}, {0, 10});
  for (const TextPlace expected : {TextPlace{1, 4}, TextPlace{2, 0}, TextPlace{3, 10}}) {
    QTest::keyClick(&shown.box, Qt::Key_Down);
    QCOMPARE(shown.box.CursorPlace(), expected);
  }

  QString text;
  for (int i = 0; i < 300; ++i) text += i % 2 == 0 ? QStringLiteral("row %1 of the table\n").arg(i, 3) : QStringLiteral("\n");
  ShownBox tall(text);
  const int rows = tall.box.verticalScrollBar()->pageStep();
  QVERIFY(rows > 2);
  tall.box.SetSelection({0, 6}, {0, 6});
  // A page moves the caret and the view by as many lines as are in sight;
  // the caret keeps its column through the empty lines and its row on screen.
  QTest::keyClick(&tall.box, Qt::Key_PageDown);
  QCOMPARE(tall.box.verticalScrollBar()->value(), rows);
  QTest::keyClick(&tall.box, Qt::Key_PageDown, Qt::ShiftModifier);
  QCOMPARE(tall.box.AnchorPlace(), (TextPlace{rows, rows % 2 == 0 ? 6 : 0}));
  QCOMPARE(tall.box.CursorPlace(), (TextPlace{2 * rows, 6}));
  QCOMPARE(tall.box.verticalScrollBar()->value(), 2 * rows);
  QTest::keyClick(&tall.box, Qt::Key_PageUp);
  QTest::keyClick(&tall.box, Qt::Key_PageUp);
  QCOMPARE(tall.box.CursorPlace(), (TextPlace{0, 6}));
  QCOMPARE(tall.box.verticalScrollBar()->value(), 0);
}

void ReportBoxTest::takesFocusOnClickAndTabAndBlinksOnlyWithIt() {
  QApplication::setCursorFlashTime(200);
  QWidget window;
  auto* before = new QLineEdit(&window);
  auto* box = new ReportBox(&window);
  box->setPlainText(QStringLiteral("\nSi 2p"));
  before->setGeometry(0, 0, 100, 20);
  box->setGeometry(0, 30, 300, 150);
  window.show();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  before->setFocus();
  // The caret's pixel column on the first, empty line.
  auto caretDrawn = [box] {
    const QImage image = box->viewport()->grab().toImage();
    const QRect cell = box->CellRect(box->CursorPlace());
    return image.pixelColor(cell.left(), cell.center().y()) == box->palette().color(QPalette::Text);
  };
  QVERIFY(!caretDrawn());

  QTest::keyClick(before, Qt::Key_Tab);
  QVERIFY(box->hasFocus());
  QVERIFY(caretDrawn());
  QTRY_VERIFY(!caretDrawn());  // it blinks
  QTRY_VERIFY(caretDrawn());

  before->setFocus();
  QVERIFY(!caretDrawn());
  QTest::qWait(300);
  QVERIFY(!caretDrawn());  // and stays hidden without the focus

  QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, box->CellRect({1, 3}).topLeft() + QPoint(1, 2));
  QVERIFY(box->hasFocus());
  QCOMPARE(box->CursorPlace(), (TextPlace{1, 3}));
  QVERIFY(caretDrawn());
}

void ReportBoxTest::foldsCaseAsTheTextIsShown_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("needle");
  QTest::addColumn<bool>("matchCase");
  QTest::addColumn<qsizetype>("found");  // the match's offset, or -1
  QTest::newRow("letters") << QStringLiteral("C 1s\nSi 2p") << QStringLiteral("sI 2P") << false << qsizetype{5};
  QTest::newRow("match case") << QStringLiteral("SI 2P\nSi 2p") << QStringLiteral("Si 2p") << true << qsizetype{6};
  QTest::newRow("match case, none") << QStringLiteral("SI 2P") << QStringLiteral("Si 2p") << true << qsizetype{-1};
  QTest::newRow("accented") << QStringLiteral("x \u00C9CHANTILLON") << QStringLiteral("\u00E9chantillon") << false
                            << qsizetype{2};
  // The letters Windows-1252 has beyond Latin-1: Š š, Œ œ, Ž ž, Ÿ ÿ.
  QTest::newRow("1252 letters") << QStringLiteral("a \u0160\u0152\u017D\u0178") << QStringLiteral("\u0161\u0153\u017E\u00FF")
                                << false << qsizetype{2};
  QTest::newRow("one character stays one") << QStringLiteral("Stra\u00DFe") << QStringLiteral("strasse") << false
                                           << qsizetype{-1};
  QTest::newRow("not a letter") << QStringLiteral("\u00D7\u00F7") << QStringLiteral("\u00F7") << false << qsizetype{1};
}

void ReportBoxTest::foldsCaseAsTheTextIsShown() {
  QFETCH(QString, text);
  QFETCH(QString, needle);
  QFETCH(bool, matchCase);
  QFETCH(qsizetype, found);
  ReportBox box;
  box.setPlainText(text);
  const FindResult result = box.find(needle, FindStep::Next, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive);
  QCOMPARE(result == FindResult::NotFound, found < 0);
  if (found >= 0) {
    QCOMPARE(box.OffsetOf(box.AnchorPlace()), found);
    QCOMPARE(box.OffsetOf(box.CursorPlace()), found + needle.size());
  }
}

void ReportBoxTest::findsLineByLineAsInTheWholeText_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("needle");
  QTest::addColumn<bool>("matchCase");
  // The cases above, then matches at line starts and ends and over them.
  QTest::newRow("letters") << QStringLiteral("C 1s\nSi 2p") << QStringLiteral("sI 2P") << false;
  QTest::newRow("match case") << QStringLiteral("SI 2P\nSi 2p") << QStringLiteral("Si 2p") << true;
  QTest::newRow("match case, none") << QStringLiteral("SI 2P") << QStringLiteral("Si 2p") << true;
  QTest::newRow("accented") << QStringLiteral("x \u00C9CHANTILLON\n\u00E9t\u00E9") << QStringLiteral("\u00E9")
                            << false;
  QTest::newRow("1252 letters") << QStringLiteral("a \u0160\u0152\u017D\u0178\n\u0161\u0153")
                                << QStringLiteral("\u0161\u0153") << false;
  QTest::newRow("one character stays one") << QStringLiteral("Stra\u00DFe") << QStringLiteral("strasse") << false;
  QTest::newRow("not a letter") << QStringLiteral("\u00D7\u00F7") << QStringLiteral("\u00F7") << false;
  QTest::newRow("line starts and ends") << QStringLiteral("ab\nb ab\nab") << QStringLiteral("AB") << false;
  QTest::newRow("overlapping") << QStringLiteral("aaaa\naa") << QStringLiteral("aa") << true;
  QTest::newRow("over a line end") << QStringLiteral("x ab\nAB y\nab") << QStringLiteral("ab\nab") << false;
  QTest::newRow("over whole lines") << QStringLiteral("a\nb\nc\nb\nc") << QStringLiteral("b\nc\nb") << true;
  QTest::newRow("a line end alone") << QStringLiteral("a\n\nb\n") << QStringLiteral("\n") << true;
  QTest::newRow("empty lines") << QStringLiteral("a\n\n\nb\n\n") << QStringLiteral("\n\n") << true;
  QTest::newRow("from a line end") << QStringLiteral("x\ny\nx\nY") << QStringLiteral("\ny") << false;
  QTest::newRow("beyond 16 bits") << QStringLiteral("x \U00010400 y\n\U00010428") << QStringLiteral("\U00010428")
                                  << false;
}

void ReportBoxTest::findsLineByLineAsInTheWholeText() {
  QFETCH(QString, text);
  QFETCH(QString, needle);
  QFETCH(bool, matchCase);
  const Qt::CaseSensitivity caseSensitivity = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
  ReportBox whole;
  whole.setPlainText(text);
  CompareFindWithWholeText(whole, text, needle, caseSensitivity);
  const auto lines = std::make_shared<TextLines>(text);
  ReportBox fromLines;
  fromLines.SetLines(lines);
  CompareFindWithWholeText(fromLines, text, needle, caseSensitivity);
  QCOMPARE(lines->texts, 0);
}

// Everything but the whole value is answered from the lines it spans; the
// value is made when asked for and not kept.
void ReportBoxTest::answersAScreenReaderFromLines() {
  const QString text = QStringLiteral("Si 2p  substrate\nC 1s\n\nO 1s");
  const auto lines = std::make_shared<TextLines>(text);
  ReportBox box;
  box.SetLines(lines);
  QAccessibleInterface* report = QAccessible::queryAccessibleInterface(&box);
  QVERIFY(report != nullptr);
  QAccessibleTextInterface* textInterface = report->textInterface();
  QVERIFY(textInterface != nullptr);
  QCOMPARE(textInterface->characterCount(), static_cast<int>(text.size()));
  for (int start = 0; start <= text.size(); ++start) {
    for (int end = start; end <= text.size(); ++end) QCOMPARE(textInterface->text(start, end), text.mid(start, end - start));
  }
  int start = -1;
  int end = -1;
  QCOMPARE(textInterface->textAtOffset(9, QAccessible::WordBoundary, &start, &end), QStringLiteral("substrate"));
  QCOMPARE(textInterface->textAtOffset(5, QAccessible::WordBoundary, &start, &end), QStringLiteral("  "));
  QCOMPARE(textInterface->textAtOffset(16, QAccessible::WordBoundary, &start, &end), QStringLiteral("\n"));
  QCOMPARE(textInterface->textAfterOffset(16, QAccessible::WordBoundary, &start, &end), QStringLiteral("C"));
  QCOMPARE(textInterface->textAtOffset(18, QAccessible::LineBoundary, &start, &end), QStringLiteral("C 1s\n"));
  QCOMPARE(textInterface->textBeforeOffset(23, QAccessible::LineBoundary, &start, &end), QStringLiteral("\n"));
  QCOMPARE(textInterface->textAtOffset(25, QAccessible::WordBoundary, &start, &end), QStringLiteral("1s"));
  textInterface->setSelection(0, 7, 16);
  QCOMPARE(box.selectedText(), QStringLiteral("substrate"));
  QCOMPARE(lines->texts, 0);
  QCOMPARE(report->text(QAccessible::Value), text);
  QCOMPARE(report->text(QAccessible::Value), text);
  QCOMPARE(lines->texts, 2);
}

// A frame in the highlight colour while the box has the focus, none without:
// seen also while the caret blinks off.
void ReportBoxTest::showsWhereTheFocusIs() {
  QWidget window;
  auto* other = new QLineEdit(&window);
  auto* box = new ReportBox(&window);
  box->setPlainText(QStringLiteral("Si 2p"));
  other->setGeometry(0, 0, 100, 20);
  box->setGeometry(0, 30, 300, 150);
  window.show();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  const QPoint edge(0, box->viewport()->height() - 2);  // far from the text and its caret
  other->setFocus();
  const QColor without = box->viewport()->grab().toImage().pixelColor(edge);
  box->setFocus();
  QTRY_VERIFY(box->hasFocus());
  const QColor with = box->viewport()->grab().toImage().pixelColor(edge);
  QCOMPARE(with, box->palette().color(QPalette::Highlight));
  QVERIFY(without != with);
}

// Where the platform has a PRIMARY selection (X11), what is selected is
// offered there, made only when asked for, and withdrawn with the text.
// The offscreen platform has none: there only the box's own part runs, and
// the test is skipped; ctest runs it again under Xvfb.
void ReportBoxTest::offersASelectionAsThePrimarySelection() {
  QClipboard* clipboard = QApplication::clipboard();
  ShownBox shown(QStringLiteral("abcdef\nghijkl\nmnopqr"));
  shown.box.SetSelection({0, 2}, {1, 3});
  QCOMPARE(shown.box.selectedText(), QStringLiteral("cdef\nghi"));
  if (!clipboard->supportsSelection()) QSKIP("this platform has no PRIMARY selection (offscreen); run under X11");
  QTRY_COMPARE(clipboard->text(QClipboard::Selection), QStringLiteral("cdef\nghi"));
  QTest::mousePress(shown.box.viewport(), Qt::LeftButton, {}, shown.At(2, 1));
  QTest::mouseMove(shown.box.viewport(), shown.At(2, 4));
  QTest::mouseRelease(shown.box.viewport(), Qt::LeftButton, {}, shown.At(2, 4));
  QTRY_COMPARE(clipboard->text(QClipboard::Selection), QStringLiteral("nop"));
  QVERIFY(clipboard->text(QClipboard::Clipboard) != QStringLiteral("nop"));  // Ctrl+C's clipboard left alone
  shown.box.setPlainText(QStringLiteral("another report"));
  QTRY_VERIFY(clipboard->text(QClipboard::Selection).isEmpty());
}

QTEST_MAIN(ReportBoxTest)
#include "report_box_test.moc"
