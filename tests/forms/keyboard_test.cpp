// The keyboard: every menu item's mnemonic, the keys of the one table of
// shortcuts, the main window's keys in its companion windows, and where the
// companion windows open.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMetaEnum>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include "fake_dialogs.h"
#include "test_files.h"
#include "window_parts.h"
#include "forms/companion_window.h"
#include "forms/main_window.h"
#include "forms/shortcuts.h"

using namespace orvellan;
using namespace orvellan::forms;

namespace {

// The letter after the single "&" of a caption; none without one.
QChar Mnemonic(const QString& text) {
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != QLatin1Char('&')) continue;
    if (text[i + 1] != QLatin1Char('&')) return text[i + 1].toLower();
    ++i;
  }
  return {};
}

QWidget* ShowCompanion(MainWindow& window, const QString& which) {
  if (which == QLatin1String("Tables")) {
    window.ShowTables();
    return window.Tables();
  }
  window.ShowPlot();
  return window.Plot();
}

}  // namespace

class KeyboardTest : public QObject {
  Q_OBJECT

 private slots:
  void everyMenuItemHasItsOwnMnemonic();
  void ownKeysClashWithNoStandardKeyNorEachOther();
  void mainWindowKeysWorkInTheCompanions_data();
  void mainWindowKeysWorkInTheCompanions();
  void escapeAndCtrlWCloseACompanion_data();
  void escapeAndCtrlWCloseACompanion();
  void viewKeysRestoreAndRaiseAMinimisedCompanion();
  void tabLeavesATableAndCtrlTabSwitchesTabs();
  void companionOpensBesideTheMainWindowOnTheScreen_data();
  void companionOpensBesideTheMainWindowOnTheScreen();
  void companionWindowsFitASmallScreen();
};

void KeyboardTest::everyMenuItemHasItsOwnMnemonic() {
  FakeDialogs dialogs;
  MainWindow window(dialogs);
  QSet<QChar> menus;
  for (QAction* menuAction : window.menuBar()->actions()) {
    QVERIFY2(!Mnemonic(menuAction->text()).isNull(), qPrintable(menuAction->text()));
    QVERIFY2(!menus.contains(Mnemonic(menuAction->text())), qPrintable(menuAction->text()));
    menus << Mnemonic(menuAction->text());
    QSet<QChar> items;
    for (QAction* item : menuAction->menu()->actions()) {
      if (item->isSeparator()) continue;
      const QChar letter = Mnemonic(item->text());
      QVERIFY2(!letter.isNull(), qPrintable(item->text()));
      QVERIFY2(!items.contains(letter), qPrintable(item->text() + QStringLiteral(" shares its letter")));
      items << letter;
    }
  }
}

// Every key a command has is its alone, and a window's own key is none the
// desktop gives a standard command.
void KeyboardTest::ownKeysClashWithNoStandardKeyNorEachOther() {
  const QMetaEnum standard = QMetaEnum::fromType<QKeySequence::StandardKey>();
  QVERIFY(standard.keyCount() > 60);
  QHash<QKeySequence, QString> taken;
  for (const Shortcut& shortcut : kShortcuts) {
    for (const QKeySequence& key : KeysOf(shortcut.command)) {
      QVERIFY2(!taken.contains(key), qPrintable(key.toString() + QStringLiteral(": ") + QLatin1String(shortcut.words) +
                                                QStringLiteral(" and ") + taken.value(key)));
      taken.insert(key, QLatin1String(shortcut.words));
    }
    if (shortcut.standard != QKeySequence::UnknownKey) continue;
    for (const QKeyCombination own : shortcut.own) {
      if (own == kNoKey) continue;
      for (int i = 0; i < standard.keyCount(); ++i) {
        const auto key = static_cast<QKeySequence::StandardKey>(standard.value(i));
        QVERIFY2(!QKeySequence::keyBindings(key).contains(QKeySequence(own)),
                 qPrintable(QKeySequence(own).toString() + QStringLiteral(" is ") + QLatin1String(standard.key(i))));
      }
    }
  }
}

void KeyboardTest::mainWindowKeysWorkInTheCompanions_data() {
  QTest::addColumn<QString>("companion");
  QTest::newRow("Tables") << QStringLiteral("Tables");
  QTest::newRow("Plot") << QStringLiteral("Plot");
}

void KeyboardTest::mainWindowKeysWorkInTheCompanions() {
  QFETCH(QString, companion);
  FakeDialogs dialogs;
  MainWindow window(dialogs);
  window.show();
  QWidget* shown = ShowCompanion(window, companion);
  QVERIFY(QTest::qWaitForWindowActive(shown));

  dialogs.answers.push_back(Example("si_wafer_native_oxide.vlx"));
  QTest::keyClick(shown, Qt::Key_O, Qt::ControlModifier);
  QCOMPARE(dialogs.openTitle, QStringLiteral("Open VLM Exchange file"));
  QCOMPARE(window.CurrentFile(), Example("si_wafer_native_oxide.vlx"));
  ReportBoxOf(window)->clear();
  QTest::keyClick(shown, Qt::Key_F5);
  QVERIFY(!ReportBoxOf(window)->toPlainText().isEmpty());

  // The other companion, from this one.
  QTest::keyClick(shown, companion == QLatin1String("Tables") ? Qt::Key_2 : Qt::Key_1, Qt::ControlModifier);
  QWidget* other = companion == QLatin1String("Tables") ? static_cast<QWidget*>(window.Plot()) : window.Tables();
  QVERIFY(other != nullptr);
  QTRY_VERIFY(other->isActiveWindow());

  int settingsShown = 0;
  dialogs.onModal = [&settingsShown](QDialog&) { ++settingsShown; };
  QTest::keyClick(other, Qt::Key_5, Qt::ControlModifier);
  QCOMPARE(settingsShown, 1);

  QTest::keyClick(other, Qt::Key_Q, Qt::ControlModifier);
  QVERIFY(!window.isVisible());
}

void KeyboardTest::escapeAndCtrlWCloseACompanion_data() {
  QTest::addColumn<QString>("companion");
  QTest::addColumn<QKeySequence>("key");
  for (const QString& which : {QStringLiteral("Tables"), QStringLiteral("Plot")}) {
    QTest::addRow("%s, Escape", qPrintable(which)) << which << QKeySequence(Qt::Key_Escape);
    QTest::addRow("%s, Ctrl+W", qPrintable(which)) << which << QKeySequence(Qt::CTRL | Qt::Key_W);
  }
}

void KeyboardTest::escapeAndCtrlWCloseACompanion() {
  QFETCH(QString, companion);
  QFETCH(QKeySequence, key);
  FakeDialogs dialogs;
  MainWindow window(dialogs);
  window.show();
  window.ReadFile(Example("angle_resolved_sio2_on_si.vlx"));
  QWidget* shown = ShowCompanion(window, companion);
  QVERIFY(QTest::qWaitForWindowActive(shown));
  QWidget* focused = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : shown;
  QTest::keySequence(focused, key);
  QVERIFY(!shown->isVisible());
  QVERIFY(window.isVisible());
}

void KeyboardTest::viewKeysRestoreAndRaiseAMinimisedCompanion() {
  FakeDialogs dialogs;
  MainWindow window(dialogs);
  window.show();
  window.ShowTables();
  TablesWindow* tables = window.Tables();
  QVERIFY(QTest::qWaitForWindowActive(tables));
  tables->showMinimized();
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  QTest::keyClick(&window, Qt::Key_1, Qt::ControlModifier);
  QVERIFY(!tables->isMinimized());
  QVERIFY(tables->isVisible());
  QTRY_VERIFY(tables->isActiveWindow());
  QCOMPARE(window.Tables(), tables);  // the same window, brought back
}

void KeyboardTest::tabLeavesATableAndCtrlTabSwitchesTabs() {
  QTemporaryDir dir;
  FakeDialogs dialogs;
  MainWindow window(dialogs);
  window.show();
  window.ReadFile(Example("angle_resolved_sio2_on_si.vlx"));
  window.ShowTables();
  TablesWindow* tables = window.Tables();
  QVERIFY(QTest::qWaitForWindowActive(tables));
  auto* tabs = FindPart<QTabWidget>(*tables, part_names::kTabs);
  auto* elements = FindPart<QTableView>(*tables, part_names::kElementView);
  elements->setFocus(Qt::TabFocusReason);
  QVERIFY(elements->hasFocus());
  QTest::keyClick(elements, Qt::Key_Tab);
  QVERIFY(!elements->hasFocus());

  elements->setFocus(Qt::TabFocusReason);
  QTest::keyClick(elements, Qt::Key_Tab, Qt::ControlModifier);
  QCOMPARE(tabs->currentIndex(), 1);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(tabs->currentIndex(), 0);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(tabs->currentIndex(), tabs->count() - 1);  // round to the last

  // Save as CSV by Tab from the table, and by its letter.
  tabs->setCurrentIndex(0);
  elements->setFocus(Qt::TabFocusReason);
  auto* saveCsv = FindPart<QPushButton>(*tables, part_names::kSaveCsv);
  for (int i = 0; i < 10 && !saveCsv->hasFocus(); ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QVERIFY(saveCsv->hasFocus());
  dialogs.saveAnswers.push_back(dir.filePath(QStringLiteral("space.csv")));
  QTest::keyClick(saveCsv, Qt::Key_Space);
  QCOMPARE(dialogs.saveTitle, QStringLiteral("Save as CSV"));
  QVERIFY(QFile::exists(dir.filePath(QStringLiteral("space.csv"))));
  dialogs.saveTitle.clear();
  QTest::keyClick(elements, Qt::Key_C, Qt::AltModifier);
  QTRY_COMPARE(dialogs.saveTitle, QStringLiteral("Save as CSV"));  // the button shows itself pressed first
}

// Frames: the main window's, the one the companion wants, and the screen's
// available area; where the companion's frame goes.
void KeyboardTest::companionOpensBesideTheMainWindowOnTheScreen_data() {
  QTest::addColumn<QRect>("main");
  QTest::addColumn<QSize>("wanted");
  QTest::addColumn<QRect>("available");
  QTest::addColumn<QRect>("placed");
  const QRect screen(0, 0, 1600, 1200);
  QTest::newRow("room on the right") << QRect(100, 50, 600, 400) << QSize(500, 300) << screen << QRect(700, 50, 500, 300);
  QTest::newRow("room on the left only") << QRect(900, 50, 600, 400) << QSize(800, 300) << screen << QRect(100, 50, 800, 300);
  QTest::newRow("room on neither side: over the main window, on the screen")
      << QRect(500, 900, 600, 400) << QSize(960, 600) << screen << QRect(640, 600, 960, 600);
  QTest::newRow("larger than the screen: the screen's size")
      << QRect(0, 0, 600, 400) << QSize(2000, 1500) << QRect(0, 24, 1024, 744) << QRect(0, 24, 1024, 744);
  QTest::newRow("a screen not at the origin")
      << QRect(1700, 100, 300, 200) << QSize(480, 300) << QRect(1600, 0, 512, 384) << QRect(1632, 84, 480, 300);
}

void KeyboardTest::companionOpensBesideTheMainWindowOnTheScreen() {
  QFETCH(QRect, main);
  QFETCH(QSize, wanted);
  QFETCH(QRect, available);
  QFETCH(QRect, placed);
  const QRect frame = CompanionFrame(main, wanted, available);
  QCOMPARE(frame, placed);
  QVERIFY(available.contains(frame));
}

// The windows as made, on the test's screen: beside the main window where
// there is room, never past the screen's edge (ctest runs this again at
// twice the scale, where the 800 x 600 offscreen screen is 400 x 300).
void KeyboardTest::companionWindowsFitASmallScreen() {
  FakeDialogs dialogs;
  MainWindow window(dialogs);
  window.move(window.screen()->availableGeometry().topLeft());
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  const QRect available = window.screen()->availableGeometry();
  for (QWidget* companion : {ShowCompanion(window, QStringLiteral("Tables")), ShowCompanion(window, QStringLiteral("Plot"))}) {
    QVERIFY(QTest::qWaitForWindowExposed(companion));
    QVERIFY2(available.contains(companion->frameGeometry()),
             qPrintable(QStringLiteral("%1 at %2,%3 %4x%5")
                            .arg(companion->windowTitle())
                            .arg(companion->frameGeometry().x())
                            .arg(companion->frameGeometry().y())
                            .arg(companion->frameGeometry().width())
                            .arg(companion->frameGeometry().height())));
  }
}

QTEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
