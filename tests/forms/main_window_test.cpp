#include <QAction>
#include <QMenu>
#include <QDir>
#include <QHash>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QProcess>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>
#include <sys/stat.h>

#include "fake_dialogs.h"
#include "test_files.h"
#include "window_parts.h"
#include "forms/command_line.h"
#include "forms/main_window.h"
#include "forms/path_label.h"
#include "forms/twips.h"
#include "forms/about_dialog.h"
#include "textview/report_box.h"

using namespace orvellan::forms;
using orvellan::textview::ReportBox;

namespace {

const QString kGolden = QStringLiteral(CLI_GOLDEN);

// A golden report as the report box shows it.
QString GoldenText(const char* name) {
  QFile file(kGolden + QLatin1Char('/') + QLatin1String(name));
  if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("<missing golden %1>").arg(QLatin1String(name));
  return QString::fromLatin1(file.readAll()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Environment variables set for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const QByteArray& value) : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
    qputenv(name, value);
  }
  ~ScopedEnv() {
    if (had_) {
      qputenv(name_, old_);
    } else {
      qunsetenv(name_);
    }
  }

 private:
  const char* name_;
  QByteArray old_;
  bool had_;
};

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void startsEmptyWithThePointOfTheLocale();
  void showsCommaUnderACommaLocale();
  void standardShortcutsAndMenuMnemonicsWork();
  void commandLineFileIsReadAsADropWouldBe();
  void parsesTheCommandLine_data();
  void parsesTheCommandLine();
  void aLongPathLosesItsMiddleNotItsName();
  void opensAFileAndShowsItsReport();
  void cancellingTheDialogChangesNothing();
  void rereadBeforeAnyFileDoesNothing();
  void rereadReadsTheFileAgain();
  void dropReadsTheFirstLocalFile();
  void dropWithoutLocalFilesIsIgnored();
  void listsFormatErrorsInOneWarningBox();
  void showsTheReaderRefusals();
  void failuresAreReportedAndTheProgramGoesOn();
  void doubleClickOnPanelOneCyclesItsAlignment();
  void keepsItsMinimumSizeAndLayout();
  void aboutShowsTheAboutBox();
  void showsEachFileAsAFreshWindowWouldWhateverCameBefore();
  void anEmptyWindowSaysHowToBegin();
  void theFileMenuLettersStayOneEachWithRecentFiles();
};

void MainWindowTest::startsEmptyWithThePointOfTheLocale() {
  FakeDialogs dialogs;
  MainWindow window(dialogs);
  QCOMPARE(window.windowTitle(), QStringLiteral(" Orvellan"));
  QVERIFY(!window.windowIcon().isNull());
  QCOMPARE(PanelOf(window, 2)->text(), QStringLiteral("Point"));
  QCOMPARE(window.Separator(), '.');
  for (int panel : {1, 3, 4}) QVERIFY(PanelOf(window, panel)->text().isEmpty());
  QCOMPARE(PanelOf(window, 1)->toolTip(), QStringLiteral("Current file"));
  QCOMPARE(PanelOf(window, 2)->toolTip(), QStringLiteral("Decimal separator"));
  QCOMPARE(PanelOf(window, 3)->toolTip(), QStringLiteral("Elements"));
  QCOMPARE(PanelOf(window, 4)->toolTip(), QStringLiteral("Experiments"));
  QCOMPARE(PanelOf(window, 1)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
  for (int panel : {2, 3, 4}) QCOMPARE(PanelOf(window, panel)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);

  ReportBox* box = ReportBoxOf(window);
  QVERIFY(box->toPlainText().isEmpty());
  QVERIFY(QFontInfo(box->font()).fixedPitch());
  QCOMPARE(box->font().pointSize(), 9);
  QVERIFY(box->acceptDrops());

  auto* fileMenu = FindPart<QMenu>(window, part_names::kFileMenu);
  auto* openAction = FindPart<QAction>(window, part_names::kOpenAction);
  auto* rereadAction = FindPart<QAction>(window, part_names::kRereadAction);
  auto* exitAction = FindPart<QAction>(window, part_names::kExitAction);
  const QList<QAction*> file = fileMenu->actions();
  // The designed items in their order, Print and Export PDF added between.
  QStringList captions;
  for (const QAction* action : file) captions << (action->isSeparator() ? QStringLiteral("-") : Caption(action));
  QCOMPARE(captions, (QStringList{QStringLiteral("Open..."), QStringLiteral("Re-read"), QStringLiteral("-"),
                                  QStringLiteral("Print..."), QStringLiteral("Export PDF..."), QStringLiteral("-"),
                                  QStringLiteral("Exit")}));
  QCOMPARE(file[0], openAction);
  QCOMPARE(file[1], rereadAction);
  QCOMPARE(file.constLast(), exitAction);
  QCOMPARE(Caption(FindPart<QAction>(window, part_names::kAboutAction)), QStringLiteral("About..."));
  QCOMPARE(fileMenu->title(), QStringLiteral("&File"));  // shown as "File", F underlined
  QVERIFY(dialogs.messages.empty());
}

void MainWindowTest::standardShortcutsAndMenuMnemonicsWork() {
  FakeDialogs dialogs;
  MainWindow window(dialogs);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  const auto shortcut = [&window](QLatin1StringView action) { return FindPart<QAction>(window, action)->shortcut(); };
  QCOMPARE(shortcut(part_names::kOpenAction), QKeySequence(Qt::CTRL | Qt::Key_O));
  QCOMPARE(shortcut(part_names::kRereadAction), QKeySequence(Qt::Key_F5));
  QCOMPARE(shortcut(part_names::kExitAction), QKeySequence(Qt::CTRL | Qt::Key_Q));

  const QString path = Example("si_wafer_native_oxide.vlx");
  dialogs.answers.push_back(path);
  QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
  QCOMPARE(PanelOf(window, 3)->text(), QStringLiteral("4"));
  ReportBoxOf(window)->clear();
  QTest::keyClick(&window, Qt::Key_F5);
  QCOMPARE(ReportBoxOf(window)->toPlainText(), GoldenText("si_wafer_native_oxide.point.report"));

  auto* fileMenu = FindPart<QMenu>(window, part_names::kFileMenu);
  QTest::keyClick(&window, Qt::Key_F, Qt::AltModifier);
  QTRY_VERIFY(fileMenu->isVisible());
  QTest::keyClick(fileMenu, Qt::Key_Escape);
  QTRY_VERIFY(!fileMenu->isVisible());

  QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
  QVERIFY(!window.isVisible());
}

void MainWindowTest::commandLineFileIsReadAsADropWouldBe() {
  FakeDialogs dialogs;
  MainWindow window(dialogs);
  StartFromCommandLine(window, {QStringLiteral("orvellan")});
  QCoreApplication::processEvents();
  QVERIFY(window.CurrentFile().isEmpty());

  const QString path = Example("angle_resolved_sio2_on_si.vlx");
  StartFromCommandLine(window, {QStringLiteral("orvellan"), path});
  window.show();
  QTRY_COMPARE(ReportBoxOf(window)->toPlainText(), GoldenText("angle_resolved_sio2_on_si.point.report"));
  QCOMPARE(window.CurrentFile(), path);
  QCOMPARE(PanelOf(window, 1)->text(), path);
  QVERIFY(dialogs.messages.empty());
}

// Qt's own options, with their values, are left to Qt; anything else that
// starts with a dash is wrong, unless after "--".
void MainWindowTest::parsesTheCommandLine_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<int>("ask");
  QTest::addColumn<QStringList>("files");
  QTest::addColumn<QString>("wrong");
  using Ask = CommandLine::Ask;
  const QStringList none;
  QTest::newRow("nothing") << QStringList{} << int(Ask::Window) << none << QString();
  QTest::newRow("a file") << QStringList{"a.vlx"} << int(Ask::Window) << QStringList{"a.vlx"} << QString();
  QTest::newRow("help") << QStringList{"a.vlx", "--help"} << int(Ask::Help) << QStringList{"a.vlx"} << QString();
  QTest::newRow("-h") << QStringList{"-h"} << int(Ask::Help) << none << QString();
  QTest::newRow("version") << QStringList{"-v"} << int(Ask::Version) << none << QString();
  QTest::newRow("Qt options and their values") << QStringList{"-platform", "offscreen", "--style=fusion", "-reverse", "b.vlx"}
                                               << int(Ask::Window) << QStringList{"b.vlx"} << QString();
  QTest::newRow("a file named like an option, after --") << QStringList{"--", "-odd.vlx"} << int(Ask::Window)
                                                          << QStringList{"-odd.vlx"} << QString();
  QTest::newRow("unknown option") << QStringList{"a.vlx", "--frob"} << int(Ask::Wrong) << QStringList{"a.vlx"}
                                  << QStringLiteral("--frob");
  QTest::newRow("wrong, even with --help") << QStringList{"--frob", "--help"} << int(Ask::Wrong) << none
                                           << QStringLiteral("--frob");
  QTest::newRow("a Qt option lacking its value") << QStringList{"-style"} << int(Ask::Wrong) << none
                                                 << QStringLiteral("-style");
  QTest::newRow("a value to a Qt flag") << QStringList{"-reverse=yes"} << int(Ask::Wrong) << none
                                        << QStringLiteral("-reverse=yes");
}

void MainWindowTest::parsesTheCommandLine() {
  QFETCH(QStringList, arguments);
  QFETCH(int, ask);
  QFETCH(QStringList, files);
  QFETCH(QString, wrong);
  const CommandLine line = ParseCommandLine(QStringList{QStringLiteral("orvellan")} + arguments);
  QCOMPARE(int(line.ask), ask);
  QCOMPARE(line.files, files);
  QCOMPARE(line.wrong, wrong);
}

void MainWindowTest::aLongPathLosesItsMiddleNotItsName() {
  FakeDialogs dialogs;
  MainWindow window(dialogs);
  window.resize(Twips(4500), Twips(3000));
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QTemporaryDir dir;
  const QString deep = dir.filePath(QStringLiteral("a folder with a long name/another folder with a long name/and one more"));
  QVERIFY(QDir().mkpath(deep));
  const QString path = deep + QStringLiteral("/sputter_profile_TiN.vlx");
  QVERIFY(QFile::copy(Example("tin_coated_steel_depth_profile.vlx"), path));
  const int widthBefore = window.width();
  window.ReadFile(path);

  auto* panel = qobject_cast<PathLabel*>(PanelOf(window, 1));
  QVERIFY(panel != nullptr);
  QCOMPARE(panel->text(), path);  // the whole path, to copy and to test
  QCOMPARE(panel->toolTip(), QStringLiteral("Current file"));
  const QString shown = panel->ShownText();
  QVERIFY2(shown.contains(QChar(0x2026)), qPrintable(shown));
  QVERIFY2(shown.endsWith(QStringLiteral("TiN.vlx")), qPrintable(shown));
  QVERIFY(shown.startsWith(path.left(2)));
  QVERIFY(panel->fontMetrics().horizontalAdvance(shown) <= panel->contentsRect().width());
  QCOMPARE(window.width(), widthBefore);  // the path does not widen the window

  window.ReadFile(Example("si_wafer_native_oxide.vlx"));
  window.resize(Twips(30000), window.height());
  QTRY_COMPARE(panel->ShownText(), Example("si_wafer_native_oxide.vlx"));  // room enough: whole
}

void MainWindowTest::showsCommaUnderACommaLocale() {
  // A locale generated into a folder of the test's own, so that no locale
  // needs to be installed on the machine.
  QTemporaryDir locales;
  const int made = QProcess::execute(QStringLiteral("localedef"),
                                     {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                                      QStringLiteral("UTF-8"), locales.filePath(QStringLiteral("de_DE.UTF-8"))});
  QCOMPARE(made, 0);
  ScopedEnv path("LOCPATH", locales.path().toLocal8Bit());
  ScopedEnv all("LC_ALL", "de_DE.UTF-8");

  FakeDialogs dialogs;
  MainWindow window(dialogs);
  QCOMPARE(PanelOf(window, 2)->text(), QStringLiteral("Comma"));
  DropFiles(window, {Example("si_wafer_native_oxide.vlx")});
  QCOMPARE(ReportBoxOf(window)->toPlainText(), GoldenText("si_wafer_native_oxide.comma.report"));
}

void MainWindowTest::opensAFileAndShowsItsReport() {
  FakeDialogs dialogs;
  MainWindow window(dialogs);
  const QString path = Example("polyimide_film_v10.vlx");
  dialogs.answers.push_back(path);
  FindPart<QAction>(window, part_names::kOpenAction)->trigger();

  QCOMPARE(dialogs.openTitle, QStringLiteral("Open VLM Exchange file"));
  QCOMPARE(dialogs.openFilters,
           QStringList({QStringLiteral("XPS Velmora Exchange Files (*.vlx)"), QStringLiteral("All Files (*)")}));
  QCOMPARE(window.CurrentFile(), path);
  QCOMPARE(PanelOf(window, 1)->text(), path);
  // Windows-1252 bytes of the file (a degree sign in the title) shown right.
  QCOMPARE(ReportBoxOf(window)->toPlainText(), GoldenText("polyimide_film_v10.point.report"));
  QVERIFY(ReportBoxOf(window)->toPlainText().contains(QStringLiteral("25\u00B0C")));
  QCOMPARE(PanelOf(window, 3)->text(), QStringLiteral("5"));
  QCOMPARE(PanelOf(window, 4)->text(), QStringLiteral("4"));
  QVERIFY(dialogs.messages.empty());

  // A second file replaces the report and all three data panels.
  dialogs.answers.push_back(Example("si_wafer_native_oxide.vlx"));
  window.Open();
  QCOMPARE(ReportBoxOf(window)->toPlainText(), GoldenText("si_wafer_native_oxide.point.report"));
  QCOMPARE(PanelOf(window, 3)->text(), QStringLiteral("4"));
  QCOMPARE(PanelOf(window, 4)->text(), QStringLiteral("3"));
}

void MainWindowTest::cancellingTheDialogChangesNothing() {
  FakeDialogs dialogs;
  MainWindow window(dialogs);
  dialogs.answers.push_back(Example("si_wafer_native_oxide.vlx"));
  window.Open();
  const QString report = ReportBoxOf(window)->toPlainText();

  dialogs.answers.push_back(QString());
  window.Open();
  QCOMPARE(window.CurrentFile(), Example("si_wafer_native_oxide.vlx"));
  QCOMPARE(ReportBoxOf(window)->toPlainText(), report);
  QCOMPARE(PanelOf(window, 1)->text(), Example("si_wafer_native_oxide.vlx"));
  QCOMPARE(PanelOf(window, 3)->text(), QStringLiteral("4"));
  QVERIFY(dialogs.messages.empty());
}

void MainWindowTest::rereadBeforeAnyFileDoesNothing() {
  FakeDialogs dialogs;
  MainWindow window(dialogs);
  FindPart<QAction>(window, part_names::kRereadAction)->trigger();
  QVERIFY(ReportBoxOf(window)->toPlainText().isEmpty());
  QVERIFY(PanelOf(window, 1)->text().isEmpty());
  QVERIFY(PanelOf(window, 3)->text().isEmpty());
  QVERIFY(dialogs.messages.empty());
}

void MainWindowTest::rereadReadsTheFileAgain() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("changing.vlx"));
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write("TANDOR;1.1\r\nTITL;first\r\nEND\r\n");
  file.close();

  FakeDialogs dialogs;
  MainWindow window(dialogs);
  dialogs.answers.push_back(path);
  window.Open();
  QVERIFY(ReportBoxOf(window)->toPlainText().contains(QStringLiteral("first")));

  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write("TANDOR;1.1\r\nTITL;second\r\nEND\r\n");
  file.close();
  FindPart<QAction>(window, part_names::kRereadAction)->trigger();
  QVERIFY(ReportBoxOf(window)->toPlainText().contains(QStringLiteral("second")));
}

void MainWindowTest::dropReadsTheFirstLocalFile() {
  FakeDialogs dialogs;
  MainWindow window(dialogs);
  dialogs.answers.push_back(Example("si_wafer_native_oxide.vlx"));
  window.Open();

  DropFiles(window, {Example("angle_resolved_sio2_on_si.vlx"), Example("polyimide_film_v10.vlx"),
                     Example("tin_coated_steel_depth_profile.vlx")});
  QCOMPARE(window.CurrentFile(), Example("angle_resolved_sio2_on_si.vlx"));
  QCOMPARE(ReportBoxOf(window)->toPlainText(), GoldenText("angle_resolved_sio2_on_si.point.report"));
  QCOMPARE(PanelOf(window, 4)->text(), QStringLiteral("5"));

  // Re-read now reads the dropped file.
  ReportBoxOf(window)->clear();
  window.Reread();
  QCOMPARE(ReportBoxOf(window)->toPlainText(), GoldenText("angle_resolved_sio2_on_si.point.report"));
}

void MainWindowTest::dropWithoutLocalFilesIsIgnored() {
  FakeDialogs dialogs;
  MainWindow window(dialogs);
  QMimeData text;
  text.setText(QStringLiteral("TANDOR;1.1"));
  DropOn(*ReportBoxOf(window)->viewport(), text);
  QMimeData remote;
  remote.setUrls({QUrl(QStringLiteral("https://example.org/file.vlx"))});
  DropOn(*ReportBoxOf(window)->viewport(), remote);
  QVERIFY(window.CurrentFile().isEmpty());
  QVERIFY(ReportBoxOf(window)->toPlainText().isEmpty());
  QVERIFY(dialogs.messages.empty());
}

void MainWindowTest::listsFormatErrorsInOneWarningBox() {
  FakeDialogs dialogs;
  MainWindow window(dialogs);
  DropFiles(window, {Fixture("errors.vlx")});
  QCOMPARE(dialogs.messages.size(), std::size_t{1});
  QCOMPARE(dialogs.messages[0].icon, MessageIcon::Exclamation);
  QCOMPARE(dialogs.messages[0].text,
           QStringLiteral("Exchange file errors:                         \n\n"
                          " - Unknown keyword: Foo\n"
                          " - Unknown keyword: bar\n"
                          " - No experiment section (Intensity, Energy, FWHM) found\n"
                          " - END keyword not found\n"));
  // Given as lines, which the box makes from the diagnostics as it shows them.
  QVERIFY(dialogs.messages[0].given.Lines() != nullptr);
  // The report and the counts stand before the box is shown.
  QCOMPARE(ReportBoxOf(window)->toPlainText(), GoldenText("errors.report"));
  QCOMPARE(PanelOf(window, 3)->text(), QStringLiteral("2"));
  QCOMPARE(PanelOf(window, 4)->text(), QStringLiteral("0"));
  QVERIFY(!dialogs.busyCursorOverABox);  // the read is over: the box takes the normal cursor
  QVERIFY(QGuiApplication::overrideCursor() == nullptr);
}

void MainWindowTest::showsTheReaderRefusals() {
  FakeDialogs dialogs;
  MainWindow window(dialogs);
  DropFiles(window, {Example("si_wafer_native_oxide.vlx")});

  DropFiles(window, {Fixture("bad_header.vlx")});
  QCOMPARE(dialogs.messages.size(), std::size_t{1});
  QCOMPARE(dialogs.messages[0].icon, MessageIcon::Critical);
  QCOMPARE(dialogs.messages[0].text, QStringLiteral("Illegal exchange file header    "));
  QVERIFY(ReportBoxOf(window)->toPlainText().isEmpty());
  QCOMPARE(PanelOf(window, 3)->text(), QStringLiteral("0"));
  QCOMPARE(PanelOf(window, 4)->text(), QStringLiteral("0"));

  DropFiles(window, {Fixture("bad_version.vlx")});
  QCOMPARE(dialogs.messages.size(), std::size_t{2});
  QCOMPARE(dialogs.messages[1].text, QStringLiteral("Illegal exchange file version    "));
  QCOMPARE(ReportBoxOf(window)->toPlainText(), QStringLiteral("TANDOR   1.2"));
}

void MainWindowTest::failuresAreReportedAndTheProgramGoesOn() {
  QTemporaryDir dir;
  const QString fifo = dir.filePath(QStringLiteral("fifo.vlx"));
  QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  enum class Way { Dialog, Drop, CommandLine };
  struct Case {
    QString path;
    QString message;
    Way way;
  };
  const Case cases[] = {
      {dir.filePath(QStringLiteral("typed name that does not exist.vlx")),
       QStringLiteral("Error  2\nNo such file or directory"), Way::Dialog},
      {dir.path(), QStringLiteral("Error  21\nIs a directory"), Way::Drop},
      // No system error number to give: the description says it all.
      {fifo, QStringLiteral("Not a regular file"), Way::Drop},
      {QStringLiteral("/dev/zero"), QStringLiteral("Not a regular file"), Way::Dialog},
      {dir.filePath(QStringLiteral("missing.vlx")), QStringLiteral("Error  2\nNo such file or directory"),
       Way::CommandLine},
      {dir.path(), QStringLiteral("Error  21\nIs a directory"), Way::CommandLine},
  };
  FakeDialogs dialogs;
  MainWindow window(dialogs);
  window.show();
  for (const Case& c : cases) {
    DropFiles(window, {Example("si_wafer_native_oxide.vlx")});
    dialogs.messages.clear();
    switch (c.way) {
      case Way::Dialog:
        dialogs.answers.push_back(c.path);
        window.Open();
        break;
      case Way::Drop:
        DropFiles(window, {c.path});
        break;
      case Way::CommandLine:
        StartFromCommandLine(window, {QStringLiteral("orvellan"), c.path});
        QTRY_VERIFY(!dialogs.messages.empty());
        break;
    }
    QCOMPARE(dialogs.messages.size(), std::size_t{1});
    QCOMPARE(dialogs.messages[0].icon, MessageIcon::Critical);
    QCOMPARE(dialogs.messages[0].text, c.message);
    QVERIFY(ReportBoxOf(window)->toPlainText().isEmpty());
    QCOMPARE(PanelOf(window, 1)->text(), c.path);
    QVERIFY(PanelOf(window, 3)->text().isEmpty());
    QVERIFY(PanelOf(window, 4)->text().isEmpty());
    QVERIFY(window.isVisible());
  }
  // And the window reads the next file as usual.
  DropFiles(window, {Example("si_wafer_native_oxide.vlx")});
  QCOMPARE(PanelOf(window, 3)->text(), QStringLiteral("4"));
  QVERIFY(!dialogs.busyCursorOverABox);
  QVERIFY(QGuiApplication::overrideCursor() == nullptr);
}

void MainWindowTest::doubleClickOnPanelOneCyclesItsAlignment() {
  FakeDialogs dialogs;
  MainWindow window(dialogs);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  const Qt::Alignment expected[] = {Qt::AlignHCenter, Qt::AlignRight, Qt::AlignLeft};
  for (Qt::Alignment alignment : expected) {
    QTest::mouseDClick(PanelOf(window, 1), Qt::LeftButton);
    QCOMPARE(PanelOf(window, 1)->alignment() & Qt::AlignHorizontal_Mask, alignment);
  }
  for (int panel : {2, 3, 4}) {
    QTest::mouseDClick(PanelOf(window, panel), Qt::LeftButton);
    QCOMPARE(PanelOf(window, panel)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  }
  QCOMPARE(PanelOf(window, 1)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
}

void MainWindowTest::keepsItsMinimumSizeAndLayout() {
  FakeDialogs dialogs;
  MainWindow window(dialogs);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  // The designed client area: 8880 x 5595 twips below the menu bar.
  QCOMPARE(ReportBoxOf(window)->width(), 592);
  QCOMPARE(ReportBoxOf(window)->height() + window.statusBar()->height(), 373);
  QCOMPARE(window.statusBar()->height(), 21);

  for (const QSize& wanted : {QSize(200, 133), QSize(400, 133), QSize(150, 400)}) {
    window.resize(wanted);
    QCoreApplication::processEvents();
    QVERIFY(window.width() >= 300);
    QVERIFY(window.height() >= 200);
    const int boxBottom = ReportBoxOf(window)->mapTo(&window, QPoint(0, ReportBoxOf(window)->height())).y();
    QCOMPARE(boxBottom, window.statusBar()->geometry().top());
    QCOMPARE(ReportBoxOf(window)->width(), window.width());
  }
  window.resize(400, 133);
  QCOMPARE(window.size(), QSize(400, 200));
}

void MainWindowTest::aboutShowsTheAboutBox() {
  FakeDialogs dialogs;
  MainWindow window(dialogs);
  QString version;
  QString versions;
  dialogs.onModal = [&](QDialog& dialog) {
    auto& about = dynamic_cast<AboutDialog&>(dialog);
    version = FindPart<QLabel>(about, part_names::AboutLabel(1))->text();
    versions = FindPart<QLabel>(about, part_names::AboutLabel(2))->text();
  };
  FindPart<QAction>(window, part_names::kAboutAction)->trigger();
  QCOMPARE(dialogs.modalRuns, 1);
  QCOMPARE(version, QStringLiteral(PROJECT_VERSION_TEXT));
  QCOMPARE(versions, QStringLiteral("1.0 - 1.1"));
}

// One window reads every example and fixture in several orders; each time
// it shows what a window that never read anything else shows for the file.
void MainWindowTest::showsEachFileAsAFreshWindowWouldWhateverCameBefore() {
  QStringList paths;
  for (const QString& dir : {kExamples, kFixtures}) {
    for (const QString& name : QDir(dir).entryList({QStringLiteral("*.vlx")}, QDir::Files, QDir::Name)) {
      paths << dir + QLatin1Char('/') + name;
    }
  }
  QVERIFY(paths.size() >= 8);
  struct Shown {
    QString report, elements, experiments;
    std::vector<FakeDialogs::Message> messages;
  };
  const auto show = [](MainWindow& window, FakeDialogs& dialogs, const QString& path) {
    dialogs.messages.clear();
    window.OpenFiles({path});
    return Shown{ReportBoxOf(window)->toPlainText(), PanelOf(window, 3)->text(), PanelOf(window, 4)->text(), dialogs.messages};
  };
  QHash<QString, Shown> fresh;
  for (const QString& path : paths) {
    FakeDialogs dialogs;
    MainWindow window(dialogs);
    fresh.insert(path, show(window, dialogs, path));
  }
  FakeDialogs dialogs;
  MainWindow window(dialogs);
  QStringList order = paths;
  for (int round = 0; round < 4; ++round) {
    if (round == 1) std::reverse(order.begin(), order.end());
    if (round >= 2) std::rotate(order.begin(), order.begin() + 3, order.end());
    for (const QString& path : order) {
      const Shown shown = show(window, dialogs, path);
      const Shown& expected = fresh[path];
      QCOMPARE(shown.report, expected.report);
      QCOMPARE(shown.elements, expected.elements);
      QCOMPARE(shown.experiments, expected.experiments);
      QCOMPARE(shown.messages.size(), expected.messages.size());
      for (std::size_t i = 0; i < shown.messages.size(); ++i) QCOMPARE(shown.messages[i].text, expected.messages[i].text);
    }
  }
}

// A hint over the empty report, which lets drops through to it and goes
// once a file is read; the window's parts are as they always were.
void MainWindowTest::anEmptyWindowSaysHowToBegin() {
  FakeDialogs dialogs;
  MainWindow window(dialogs);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  auto* hint = FindPart<QLabel>(window, part_names::kBeginHint);
  QVERIFY(hint->isVisible());
  QCOMPARE(hint->text(), QStringLiteral("Open an exchange file with File > Open... (Ctrl+O),\nor drop files or a folder here."));
  QWidget* report = ReportBoxOf(window)->viewport();
  QCOMPARE(hint->geometry(), report->rect());
  QVERIFY(report->childAt(report->rect().center()) == nullptr);  // the mouse and drops reach the report
  QVERIFY(ReportBoxOf(window)->toPlainText().isEmpty());
  QVERIFY(PanelOf(window, 1)->text().isEmpty());

  DropFiles(window, {Example("si_wafer_native_oxide.vlx")});
  QVERIFY(hint->isHidden());
  DropFiles(window, {Fixture("bad_header.vlx")});  // an empty report, after a read
  QVERIFY(hint->isHidden());
}

// Recent files, once there, takes a letter of its own in the File menu,
// which opens it from the keyboard.
void MainWindowTest::theFileMenuLettersStayOneEachWithRecentFiles() {
  FakeDialogs dialogs;
  MainWindow window(dialogs);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  DropFiles(window, {Example("si_wafer_native_oxide.vlx")});
  auto* fileMenu = FindPart<QMenu>(window, part_names::kFileMenu);
  auto* recent = FindPart<QMenu>(window, part_names::kRecentMenu);
  QStringList letters;
  for (const QAction* action : fileMenu->actions()) {
    if (action->isSeparator()) continue;
    const QString text = action->text();
    const qsizetype amp = text.indexOf(QLatin1Char('&'));
    QVERIFY2(amp >= 0 && amp + 1 < text.size(), qPrintable(text));
    letters << text.mid(amp + 1, 1).toLower();
  }
  QCOMPARE(letters, (QStringList{"o", "t", "r", "p", "e", "x"}));
  QCOMPARE(Caption(recent->menuAction()), QStringLiteral("Recent files"));

  QTest::keyClick(&window, Qt::Key_F, Qt::AltModifier);
  QTRY_VERIFY(fileMenu->isVisible());
  QTest::keyClick(fileMenu, Qt::Key_T);
  QTRY_VERIFY(recent->isVisible());
  QTest::keyClick(recent, Qt::Key_Escape);
  QTest::keyClick(fileMenu, Qt::Key_Escape);
  QTRY_VERIFY(!fileMenu->isVisible());
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
