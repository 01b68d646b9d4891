// Escape in a companion window: the first closes an open drop-down's list
// only, the next one the window.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTabWidget>
#include <QtTest>

#include "fake_dialogs.h"
#include "test_files.h"
#include "window_parts.h"
#include "forms/compare_window.h"
#include "forms/files_window.h"
#include "forms/main_window.h"
#include "forms/thickness_tab.h"

using namespace orvellan;
using namespace orvellan::forms;

namespace {

// The drop-downs the user can open: shown and enabled.
QList<QComboBox*> OpenableChoices(const QWidget& window) {
  QList<QComboBox*> choices;
  for (QComboBox* box : window.findChildren<QComboBox*>()) {
    if (box->isVisible() && box->isEnabled() && box->count() > 0) choices << box;
  }
  return choices;
}

}  // namespace

class EscapePopupTest : public QObject {
  Q_OBJECT

 private slots:
  void escapeClosesTheListThenTheWindow_data();
  void escapeClosesTheListThenTheWindow();
};

void EscapePopupTest::escapeClosesTheListThenTheWindow_data() {
  QTest::addColumn<QString>("companion");
  for (const char* which : {"Tables", "Plot", "Compare", "Files"}) QTest::newRow(which) << QString::fromLatin1(which);
}

void EscapePopupTest::escapeClosesTheListThenTheWindow() {
  QFETCH(QString, companion);
  FakeDialogs dialogs;
  MainWindow window(dialogs);
  window.show();
  window.OpenFiles({Example("angle_resolved_sio2_on_si.vlx"), Example("si_wafer_native_oxide.vlx")});
  QWidget* shown = nullptr;
  if (companion == QLatin1String("Tables")) {
    window.ShowTables();
    shown = window.Tables();
    auto* tabs = FindPart<QTabWidget>(*shown, part_names::kTabs);
    tabs->setCurrentWidget(FindPart<ThicknessTab>(*shown, part_names::kThicknessTab));
  } else if (companion == QLatin1String("Plot")) {
    window.ShowPlot();
    shown = window.Plot();
  } else if (companion == QLatin1String("Compare")) {
    window.ShowCompare();
    shown = window.Compare();
  } else {
    window.ShowFiles();
    shown = window.Files();
  }
  QVERIFY(QTest::qWaitForWindowActive(shown));
  // The set is read in the background: its choices fill once it is.
  QTest::qWait(0);
  QTRY_VERIFY(window.Shown()->result != nullptr);
  const QList<QComboBox*> choices = OpenableChoices(*shown);
  // The Files window may have none; the others have their choices.
  QVERIFY2(companion == QLatin1String("Files") || !choices.isEmpty(), qPrintable(companion));
  for (QComboBox* choice : choices) {
    const QString name = choice->objectName();
    choice->setFocus(Qt::OtherFocusReason);
    choice->showPopup();
    QAbstractItemView* list = choice->view();
    QTRY_VERIFY2(list->isVisible(), qPrintable(name));
    // As the window system sends it: to the window of the open list.
    QVERIFY2(QApplication::activePopupWidget() != nullptr, qPrintable(name));
    QTest::keyClick(QApplication::activePopupWidget()->windowHandle(), Qt::Key_Escape);
    QTRY_VERIFY2(!list->isVisible(), qPrintable(name));
    QVERIFY2(shown->isVisible(), qPrintable(name));
  }
  QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : shown, Qt::Key_Escape);
  QVERIFY(!shown->isVisible());
  QVERIFY(window.isVisible());
}

QTEST_MAIN(EscapePopupTest)
#include "escape_popup_test.moc"
