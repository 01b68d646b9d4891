// The report's bytes as lines of a box: shown, selected, copied and
// searched as their converted text would be.
#include <QApplication>
#include <QClipboard>
#include <QtTest>

#include "shown_box.h"
#include "whole_text_find.h"
#include "forms/report_lines.h"
#include "textview/report_box.h"

using namespace orvellan::forms;
using namespace orvellan::textview;

class ReportLinesTest : public QObject {
  Q_OBJECT

 private slots:
  void showsLinesFromASourceAsFromTheirText();
  void findsInTheBytesAsInTheirText();
};

namespace {

// Counts the times the whole text is made, which a shown box must not need.
class CountingLines : public LineSource {
 public:
  explicit CountingLines(std::shared_ptr<const LineSource> lines) : lines_(std::move(lines)) {}
  qsizetype LineCount() const override { return lines_->LineCount(); }
  QString Line(qsizetype i) const override { return lines_->Line(i); }
  void VisitLengths(const std::function<void(qsizetype)>& visit) const override { lines_->VisitLengths(visit); }
  QString Text() const override {
    ++texts;
    return lines_->Text();
  }
  mutable int texts = 0;

 private:
  std::shared_ptr<const LineSource> lines_;
};

// Report bytes with CR LF and LF line ends, lone CRs and Windows-1252
// letters, and the text they show as.
struct ByteCase {
  std::string bytes;
  QString text;
};
const ByteCase kByteCases[] = {
    {"", QString()},
    {"one line", QStringLiteral("one line")},
    {"Version  1.1\r\n\r\nELEMENTS   \r\nC  1s\r\n", QStringLiteral("Version  1.1\n\nELEMENTS   \nC  1s\n")},
    {"lf only\nand a lone\rCR\n\nlast", QStringLiteral("lf only\nand a lone\rCR\n\nlast")},
    {"two CRs\r\r\nend\r", QStringLiteral("two CRs\r\nend\r")},
    {"\x80 \xe9t\xe9 \xb0" "C\x01\r\n\x9a", QStringLiteral("\u20AC \u00E9t\u00E9 \u00B0C\u0001\n\u0161")},
};

}  // namespace

// A box that takes the report's bytes as lines behaves in every way as
// one given their converted text: lines, offsets, selections, copy, find.
void ReportLinesTest::showsLinesFromASourceAsFromTheirText() {
  for (const ByteCase& c : kByteCases) {
    const auto lines = std::make_shared<CountingLines>(std::make_shared<ReportLines>(c.bytes));
    QCOMPARE(lines->Text(), c.text);
    lines->texts = 0;
    ShownBox fromText(c.text);
    ShownBox fromLines(lines);
    ReportBox& box = fromLines.box;
    QVERIFY(!box.grab().isNull());
    QCOMPARE(box.LineCount(), fromText.box.LineCount());
    QCOMPARE(box.LongestLine(), fromText.box.LongestLine());
    for (qsizetype i = 0; i < box.LineCount(); ++i) QCOMPARE(box.Line(i), fromText.box.Line(i));
    for (qsizetype offset = 0; offset <= c.text.size(); ++offset) {
      QCOMPARE(box.PlaceOf(offset), fromText.box.PlaceOf(offset));
      QCOMPARE(box.OffsetOf(box.PlaceOf(offset)), offset);
    }
    // Every selection, and the keys that copy them.
    for (qsizetype from = 0; from <= c.text.size(); ++from) {
      for (qsizetype to = from; to <= c.text.size(); ++to) {
        box.SetSelection(box.PlaceOf(to), box.PlaceOf(from));
        QCOMPARE(box.selectedText(), c.text.mid(from, to - from));
      }
    }
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(box.selectedText(), c.text);
    if (!c.text.isEmpty()) QCOMPARE(QApplication::clipboard()->text(), c.text);
    QCOMPARE(lines->texts, 0);  // shown, selected and copied a line at a time
    // Find goes line by line; the whole text is made only when asked for.
    box.SetSelection({}, {});
    fromText.box.SetSelection({}, {});
    QCOMPARE(box.find(QStringLiteral("e"), FindStep::Next), fromText.box.find(QStringLiteral("e"), FindStep::Next));
    QCOMPARE(lines->texts, 0);
    QCOMPARE(box.CursorPlace(), fromText.box.CursorPlace());
    QCOMPARE(box.toPlainText(), c.text);
    QCOMPARE(box.Line(box.LineCount() - 1), fromText.box.Line(box.LineCount() - 1));
    QCOMPARE(lines->texts, 1);
  }
}

// From every selection, next, previous and as typed, with and without
// case: the box finds in the bytes' lines what the whole-text search finds
// in their text, over CR LF and lone CRs, É for é, Š for š.
void ReportLinesTest::findsInTheBytesAsInTheirText() {
  const QString needles[] = {QStringLiteral("e"),    QStringLiteral("\u00C9T\u00C9"), QStringLiteral("\r"),
                             QStringLiteral("C\n"),  QStringLiteral("\r\n"),          QStringLiteral("\n\n"),
                             QStringLiteral("\u0160"), QStringLiteral("s\r")};
  for (const ByteCase& c : kByteCases) {
    for (const QString& needle : needles) {
      for (const Qt::CaseSensitivity caseSensitivity : {Qt::CaseInsensitive, Qt::CaseSensitive}) {
        const auto lines = std::make_shared<CountingLines>(std::make_shared<ReportLines>(c.bytes));
        ReportBox box;
        box.SetLines(lines);
        CompareFindWithWholeText(box, c.text, needle, caseSensitivity);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(lines->texts, 0);
      }
    }
  }
}

QTEST_MAIN(ReportLinesTest)
#include "report_lines_test.moc"
