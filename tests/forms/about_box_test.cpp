#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "forms/frm_about.h"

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
    FrmAbout about(separator);
    QCOMPARE(about.windowTitle(), QStringLiteral(" About Orvellan"));
    QCOMPARE(about.lblAbout(0)->text(), QStringLiteral("Orvellan"));
    QVERIFY(about.lblAbout(0)->font().bold());
    QCOMPARE(about.lblAbout(1)->text(), QStringLiteral(PROJECT_VERSION_TEXT));
    QCOMPARE(about.lblAbout(2)->text(), versions);
    QCOMPARE(about.lblAbout(3)->text(), QStringLiteral("Program version"));
    QCOMPARE(about.lblAbout(4)->text(), QStringLiteral("Exchange  file versions"));
    QVERIFY(!about.lblAbout(5)->text().isEmpty());
  }
}

void AboutBoxTest::isAFixedDialogWithItsDesignedControls() {
  FrmAbout about('.');
  QCOMPARE(about.size(), QSize(351, 139));
  QCOMPARE(about.minimumSize(), about.maximumSize());
  QVERIFY(!(about.windowFlags() & Qt::WindowMinimizeButtonHint));
  QVERIFY(!(about.windowFlags() & Qt::WindowMaximizeButtonHint));
  QCOMPARE(about.cmdAbout()->text(), QStringLiteral("OK"));
  QCOMPARE(about.cmdAbout()->geometry(), QRect(264, 100, 67, 22));
  QCOMPARE(about.lblAbout(1)->pos(), QPoint(221, 38));
  QVERIFY(!about.findChild<QLabel*>(QStringLiteral("imgAbout"))->pixmap().isNull());
  for (int i = 0; i < 6; ++i) QCOMPARE(about.lblAbout(i)->focusPolicy(), Qt::NoFocus);

  about.show();
  QVERIFY(QTest::qWaitForWindowExposed(&about));
  QCOMPARE(QApplication::focusWidget(), about.cmdAbout());
  QTest::mouseClick(about.cmdAbout(), Qt::LeftButton);
  QVERIFY(!about.isVisible());
}

void AboutBoxTest::escapeClosesItLikeOk() {
  FrmAbout about(',');
  about.show();
  QVERIFY(QTest::qWaitForWindowExposed(&about));
  QTest::keyClick(&about, Qt::Key_Escape);
  QVERIFY(!about.isVisible());
}

QTEST_MAIN(AboutBoxTest)
#include "about_box_test.moc"
