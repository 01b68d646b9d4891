#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "forms/about_dialog.h"

using namespace orvellan::forms;

class AboutBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void showsProgramAndFormatVersions_data();
  void showsProgramAndFormatVersions();
  void isAFixedDialogWithItsDesignedControls();
  void escapeClosesItLikeOk();
};

void AboutBoxTest::showsProgramAndFormatVersions_data() {
  QTest::addColumn<char>("separator");
  QTest::addColumn<QString>("versions");
  QTest::newRow("point") << '.' << QStringLiteral("1.0 - 1.1");
  QTest::newRow("comma") << ',' << QStringLiteral("1,0 - 1,1");
}

void AboutBoxTest::showsProgramAndFormatVersions() {
  QFETCH(char, separator);
  QFETCH(QString, versions);
  for (int showing = 0; showing < 2; ++showing) {  // made anew, the same each time
    AboutDialog about(separator);
    QCOMPARE(about.windowTitle(), QStringLiteral(" About Orvellan"));
    QCOMPARE(about.Label(0)->text(), QStringLiteral("Orvellan"));
    QVERIFY(about.Label(0)->font().bold());
    QCOMPARE(about.Label(1)->text(), QStringLiteral(PROJECT_VERSION_TEXT));
    QCOMPARE(about.Label(2)->text(), versions);
    QCOMPARE(about.Label(3)->text(), QStringLiteral("Program version"));
    QCOMPARE(about.Label(4)->text(), QStringLiteral("Exchange  file versions"));
    QVERIFY(!about.Label(5)->text().isEmpty());
  }
}

void AboutBoxTest::isAFixedDialogWithItsDesignedControls() {
  AboutDialog about('.');
  QCOMPARE(about.size(), QSize(351, 139));
  QCOMPARE(about.minimumSize(), about.maximumSize());
  QVERIFY(!(about.windowFlags() & Qt::WindowMinimizeButtonHint));
  QVERIFY(!(about.windowFlags() & Qt::WindowMaximizeButtonHint));
  QCOMPARE(about.OkButton()->text(), QStringLiteral("OK"));
  QCOMPARE(about.OkButton()->geometry(), QRect(264, 100, 67, 22));
  QCOMPARE(about.Label(1)->pos(), QPoint(221, 38));
  QVERIFY(!about.findChild<QLabel*>(QStringLiteral("picture"))->pixmap().isNull());
  for (int i = 0; i < 6; ++i) QCOMPARE(about.Label(i)->focusPolicy(), Qt::NoFocus);

  about.show();
  QVERIFY(QTest::qWaitForWindowExposed(&about));
  QCOMPARE(QApplication::focusWidget(), about.OkButton());
  QTest::mouseClick(about.OkButton(), Qt::LeftButton);
  QVERIFY(!about.isVisible());
}

void AboutBoxTest::escapeClosesItLikeOk() {
  AboutDialog about(',');
  about.show();
  QVERIFY(QTest::qWaitForWindowExposed(&about));
  QTest::keyClick(&about, Qt::Key_Escape);
  QVERIFY(!about.isVisible());
}

QTEST_MAIN(AboutBoxTest)
#include "about_box_test.moc"
