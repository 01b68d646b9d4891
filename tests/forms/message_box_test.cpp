#include <QMessageBox>
#include <functional>
#include <QPushButton>
#include <QScrollBar>
#include <QScreen>
#include <QtTest>

#include "error_list_text.h"
#include "forms/error_lines.h"
#include "textview/report_box.h"
#include "forms/qt_dialogs.h"

using namespace orvellan::forms;
using namespace orvellan::textview;

class MessageBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void showsTextAsPlainTextWithTitleAndOneButton();
  void controlBytesShowAsMiddleDots();
  void longErrorListsScrollInsideTheScreen();
  void errorListsShowFromTheirLinesAsFromTheirText();
};

void MessageBoxTest::showsTextAsPlainTextWithTitleAndOneButton() {
  const struct {
    MessageIcon icon;
    QMessageBox::Icon shown;
  } cases[] = {{MessageIcon::Critical, QMessageBox::Critical}, {MessageIcon::Exclamation, QMessageBox::Warning}};
  for (const auto& c : cases) {
    std::unique_ptr<QDialog> dialog(
        CreateMessageBox(nullptr, c.icon, QStringLiteral(" - Unknown keyword: <b>bold</b>&amp;\n")));
    auto* box = qobject_cast<QMessageBox*>(dialog.get());
    QVERIFY(box != nullptr);
    QCOMPARE(box->windowTitle(), QStringLiteral("Orvellan"));
    QCOMPARE(box->icon(), c.shown);
    QCOMPARE(box->textFormat(), Qt::PlainText);
    QCOMPARE(box->text(), QStringLiteral(" - Unknown keyword: <b>bold</b>&amp;\n"));
    QCOMPARE(box->buttons().size(), 1);
    QCOMPARE(box->standardButtons(), QMessageBox::Ok);
    QCOMPARE(box->windowModality(), Qt::ApplicationModal);
  }
}

void MessageBoxTest::controlBytesShowAsMiddleDots() {
  // As the report box shows a damaged file's bytes: seen, one cell each.
  std::unique_ptr<QDialog> dialog(CreateMessageBox(
      nullptr, MessageIcon::Exclamation, QStringLiteral(" - Unknown keyword: A\x01" "B\tC\x7F\n - next\n")));
  auto* box = qobject_cast<QMessageBox*>(dialog.get());
  QVERIFY(box != nullptr);
  QCOMPARE(box->text(), QStringLiteral(" - Unknown keyword: A\u00B7" "B\u00B7" "C\u00B7\n - next\n"));
}

void MessageBoxTest::longErrorListsScrollInsideTheScreen() {
  QString text = QStringLiteral("Exchange file errors:                         \n\n");
  for (int i = 0; i < 5000; ++i) text += QStringLiteral(" - Too many elements\n");
  std::unique_ptr<QDialog> dialog(CreateMessageBox(nullptr, MessageIcon::Exclamation, text));
  QVERIFY(qobject_cast<QMessageBox*>(dialog.get()) == nullptr);
  QCOMPARE(dialog->windowTitle(), QStringLiteral("Orvellan"));
  QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
  auto* area = dialog->findChild<ReportBox*>(QStringLiteral("messageText"));
  QVERIFY(area != nullptr);
  QCOMPARE(area->toPlainText(), text);
  dialog->show();
  QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  QVERIFY(dialog->frameGeometry().height() <= screen.height());
  QVERIFY(dialog->frameGeometry().width() <= screen.width());
  QVERIFY(area->verticalScrollBar()->maximum() > 0);  // the entries scroll
  auto* ok = dialog->findChild<QPushButton*>();
  QVERIFY(ok != nullptr && ok->isVisible());
  QTest::mouseClick(ok, Qt::LeftButton);
  QVERIFY(!dialog->isVisible());
}

namespace {

// What a box shows the user and gives to Ctrl+A, Ctrl+C.
QString Shown(QDialog& dialog) {
  if (auto* box = qobject_cast<QMessageBox*>(&dialog)) return box->text();
  auto* area = dialog.findChild<ReportBox*>(QStringLiteral("messageText"));
  if (area == nullptr) return QStringLiteral("(no text)");
  area->selectAll();
  return area->selectedText();
}

}  // namespace

// The error list a box makes line by line from the diagnostics is the
// text it was made of in one piece, in a standard box and a scrolling one.
void MessageBoxTest::errorListsShowFromTheirLinesAsFromTheirText() {
  using orvellan::Diagnostics;
  using orvellan::DiagnosticKind;
  const std::function<void(Diagnostics&)> cases[] = {
      [](Diagnostics& d) { d.Add(3, DiagnosticKind::UnknownKeyword, "Q\x01R\x80\xe9\x7f\t"); },
      [](Diagnostics& d) {
        d.Add(std::nullopt, DiagnosticKind::TitleNotFound);
        d.Add(7, DiagnosticKind::UnknownKeyword, "Note");
        d.Add(std::nullopt, DiagnosticKind::ReportCut, "67108864");
        d.Add(std::nullopt, DiagnosticKind::EntriesNotListed, "12");
      },
      [](Diagnostics& d) {  // a run of rows past the limit, between other entries
        d.Add(2, DiagnosticKind::IllegalLabelSet);
        for (long long line = 30; line < 5030; ++line) d.Add(line, DiagnosticKind::TooManyElements);
        d.Add(6000, DiagnosticKind::UnknownKeyword, "\x9a\x01");
        d.Add(std::nullopt, DiagnosticKind::EndNotFound);
      },
  };
  for (const auto& fill : cases) {
    Diagnostics diagnostics;
    fill(diagnostics);
    const auto lines = std::make_shared<ErrorLines>(diagnostics, nullptr);
    const QString text = testing_support::ErrorListText(diagnostics);
    QCOMPARE(lines->Text(), text);
    QCOMPARE(lines->LineCount(), text.count(QLatin1Char('\n')) + 1);
    qsizetype line = 0;
    lines->VisitLengths([&](qsizetype length) { QCOMPARE(length, lines->Line(line++).size()); });
    QCOMPARE(line, lines->LineCount());

    std::unique_ptr<QDialog> fromText(CreateMessageBox(nullptr, MessageIcon::Exclamation, text));
    std::unique_ptr<QDialog> fromLines(CreateMessageBox(nullptr, MessageIcon::Exclamation, MessageText(lines)));
    QCOMPARE(fromLines->metaObject()->className(), fromText->metaObject()->className());
    QCOMPARE(Shown(*fromLines), Shown(*fromText));
    QVERIFY(!Shown(*fromLines).contains(QChar(0x0001)));  // control characters show as dots
  }
}

QTEST_MAIN(MessageBoxTest)
#include "message_box_test.moc"
