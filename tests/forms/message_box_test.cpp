#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QScreen>
#include <QtTest>

#include "forms/report_box.h"
#include "forms/user_dialogs.h"

using namespace orvellan::forms;

class MessageBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void showsTextAsPlainTextWithTitleAndOneButton();
  void controlBytesShowAsMiddleDots();
  void longErrorListsScrollInsideTheScreen();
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

QTEST_MAIN(MessageBoxTest)
#include "message_box_test.moc"
