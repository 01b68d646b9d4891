// Sets of files: opened together, listed in the Files window, summarised in
// the background; the recent files and the windows' places across a
// restart; the bar for a current file changed on disk.
#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <sys/stat.h>

#include "fake_dialogs.h"
#include "test_files.h"
#include "window_parts.h"
#include "fileset/job_runner.h"
#include "forms/command_line.h"
#include "forms/compare_window.h"
#include "forms/files_window.h"
#include "forms/main_window.h"
#include "forms/qt_dialogs.h"
#include "forms/set_reader.h"
#include "forms/settings_store.h"
#include "forms/user_dialogs.h"
#include "forms/window_places.h"
#include "reader/exchange_reader.h"
#include "textview/report_box.h"

using namespace orvellan::forms;

namespace {

const QString kGolden = QStringLiteral(CLI_GOLDEN);

QString GoldenText(const QString& name) {
  QFile file(kGolden + QLatin1Char('/') + name);
  if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("<missing golden %1>").arg(name);
  return QString::fromLatin1(file.readAll()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The golden report of an example, under the point locale of the tests.
QString ExampleReport(const QString& path) {
  return GoldenText(QFileInfo(path).completeBaseName() + QStringLiteral(".point.report"));
}

bool Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}


const QStringList kThreeExamples = {Example("si_wafer_native_oxide.vlx"), Example("angle_resolved_sio2_on_si.vlx"),
                                    Example("sio2_on_si_depth_profile.vlx")};

QTableView* FilesViewOf(const MainWindow& window) {
  return FindPart<QTableView>(*window.Files(), part_names::kFilesView);
}

QString Cell(const MainWindow& window, int row, int column) {
  QAbstractItemModel* model = FilesViewOf(window)->model();
  return model->data(model->index(row, column)).toString();
}

// Until no file of the list waits for its summary.
bool AllSummarised(const MainWindow& window) {
  for (int row = 0; row < FilesViewOf(window)->model()->rowCount(); ++row) {
    if (Cell(window, row, FileSetModel::StatusColumn) == QStringLiteral("Not read yet")) return false;
  }
  return true;
}

// Small exchange files in the folder, named by their number so that the
// folder lists them in order.
QStringList WriteCopies(const QTemporaryDir& dir, int count) {
  const QByteArray bytes = FileBytes(Example("si_wafer_native_oxide.vlx"));
  QStringList paths;
  for (int i = 0; i < count; ++i) {
    paths << dir.filePath(QStringLiteral("file%1.vlx").arg(i, 4, 10, QLatin1Char('0')));
    if (!Write(paths.last(), bytes)) return {};
  }
  return paths;
}

// Calls back at each paint of the widget.
class PaintWatch : public QObject {
 public:
  PaintWatch(QWidget& widget, std::function<void()> painted) : painted_(std::move(painted)) { widget.installEventFilter(this); }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted_();
    return false;
  }

 private:
  std::function<void()> painted_;
};

}  // namespace

class FileSetWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void oneFileOpensAsItAlwaysDid();
  void opensASetAnyWay();
  void listsWhatEachFileIs();
  void countsTheFormatErrorsAsTheTablesDo();
  void choosingAFileReadsItAsOpenDoes();
  void removesFromTheSet();
  void comparesTheSetAsItChanges();
  void theOpenDialogTakesSeveralFilesOrOneMissingName();
  void cancelStopsTheBackgroundRead();
  void aNewSetReplacesOneBeingRead();
  void picksUpWhereItWasLeft();
  void placesAreFittedToTheScreens();
  void aPlaceOffTheScreensIsNotRestored();
  void tellsOfAChangeOnDiskAndRereadsOnlyWhenAsked();
  void rowsShowTheirSummariesAsTheyCome();
  void theStatusColumnFitsWhatItSaysAfterCancel();
  void theBarIsPaintedAsItCounts();
  void sortsByAnyHeading();
  void filtersByKindOfFile();
  void boxesNameTheirFileWhenSeveralAreOpen();
  void showBringsTheMainWindowToTheFront();
  void browsingASetLeavesRecentFilesAlone();
};

void FileSetWindowTest::oneFileOpensAsItAlwaysDid() {
  FakeDialogs dialogs;
  MainWindow window(dialogs);
  window.show();
  dialogs.fileListAnswers.push_back({Example("si_wafer_native_oxide.vlx")});
  window.Open();
  QCOMPARE(window.CurrentFile(), Example("si_wafer_native_oxide.vlx"));
  QCOMPARE(window.FileSet(), QStringList{Example("si_wafer_native_oxide.vlx")});
  QVERIFY(window.Files() == nullptr);  // nothing new appears
  QVERIFY(FindPart<QWidget>(window, part_names::kChangedBar)->isHidden());
  QVERIFY(dialogs.messages.empty());

  // View > Files lists the one file, from its read.
  window.ShowFiles();
  QVERIFY(window.Files()->isVisible());
  QCOMPARE(FilesViewOf(window)->model()->rowCount(), 1);
  QCOMPARE(Cell(window, 0, FileSetModel::StatusColumn), QStringLiteral("Read"));
  QCOMPARE(Cell(window, 0, FileSetModel::ElementsColumn), PanelOf(window, 3)->text());
}

void FileSetWindowTest::opensASetAnyWay() {
  QTemporaryDir dir;
  QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("set"))));
  QStringList copies;
  for (const QString& example : kThreeExamples) {
    copies << dir.filePath(QStringLiteral("set/") + QFileInfo(example).fileName());
    QVERIFY(QFile::copy(example, copies.last()));
  }
  QVERIFY(Write(dir.filePath(QStringLiteral("set/notes.txt")), "not an exchange file\n"));
  copies.sort();  // a folder's files come by name

  enum class Way { Dialog, DropFiles, DropFolder, CommandLineFiles, CommandLineFolder };
  const struct {
    const char* name;
    Way way;
    QStringList given;
    QStringList set;
  } cases[] = {
      {"dialog", Way::Dialog, kThreeExamples, kThreeExamples},
      {"drop of files", Way::DropFiles, kThreeExamples, kThreeExamples},
      {"drop of a folder", Way::DropFolder, {dir.filePath(QStringLiteral("set"))}, copies},
      {"command line, files", Way::CommandLineFiles, kThreeExamples, kThreeExamples},
      {"command line, a folder and a file", Way::CommandLineFolder,
       {dir.filePath(QStringLiteral("set")), Example("polyimide_film_v10.vlx")},
       copies + QStringList{Example("polyimide_film_v10.vlx")}},
  };
  for (const auto& c : cases) {
    FakeDialogs dialogs;
    MainWindow window(dialogs);
    window.show();
    switch (c.way) {
      case Way::Dialog:
        dialogs.fileListAnswers.push_back(c.given);
        window.Open();
        QCOMPARE(dialogs.openTitle, QStringLiteral("Open VLM Exchange file"));
        break;
      case Way::DropFiles:
      case Way::DropFolder: DropFiles(window, c.given); break;
      case Way::CommandLineFiles:
      case Way::CommandLineFolder:
        StartFromCommandLine(window, QStringList{QStringLiteral("orvellan")} + c.given);
        QTRY_VERIFY(!window.CurrentFile().isEmpty());
        break;
    }
    QCOMPARE(window.FileSet(), c.set);
    QCOMPARE(window.CurrentFile(), c.set.first());
    QCOMPARE(ReportBoxOf(window)->toPlainText(), ExampleReport(c.set.first()));
    QVERIFY2(window.Files() != nullptr && window.Files()->isVisible(), c.name);
    QTRY_VERIFY2(AllSummarised(window), c.name);
    for (int row = 0; row < c.set.size(); ++row) {
      QCOMPARE(Cell(window, row, FileSetModel::FileColumn), QFileInfo(c.set[row]).fileName());
      QCOMPARE(Cell(window, row, FileSetModel::StatusColumn), QStringLiteral("Read"));
    }
    QVERIFY(dialogs.messages.empty());
  }
}

void FileSetWindowTest::listsWhatEachFileIs() {
  QTemporaryDir dir;
  const QString refused = dir.filePath(QStringLiteral("refused.vlx"));
  QVERIFY(Write(refused, "hello\r\n"));
  const QString missing = dir.filePath(QStringLiteral("missing.vlx"));
  const QStringList set = {Example("sio2_on_si_depth_profile.vlx"), Example("si_wafer_native_oxide.vlx"),
                           Fixture("errors.vlx"), refused, missing};
  FakeDialogs dialogs;
  MainWindow window(dialogs);
  dialogs.fileListAnswers.push_back(set);
  window.Open();
  QTRY_VERIFY(AllSummarised(window));

  const struct {
    QString status;
    QString composition;  // its start
  } expected[] = {
      {QStringLiteral("Read"), QStringLiteral("Calculable")},
      {QStringLiteral("Read"), QStringLiteral("Not calculable: ")},
      {QStringLiteral("Read with 4 format errors"), QStringLiteral("Not calculable: ")},
      {QStringLiteral("Refused: Illegal exchange file header"), QString()},
      {QStringLiteral("Unreadable: No such file or directory"), QString()},
  };
  for (int row = 0; row < set.size(); ++row) {
    QCOMPARE(Cell(window, row, FileSetModel::StatusColumn), expected[row].status);
    QVERIFY2(Cell(window, row, FileSetModel::CompositionColumn).startsWith(expected[row].composition),
             qPrintable(Cell(window, row, FileSetModel::CompositionColumn)));
    QCOMPARE(Cell(window, row, FileSetModel::CompositionColumn).isEmpty(), expected[row].composition.isEmpty());
  }
  // The si wafer's reason is the angle the file leaves open.
  QVERIFY(Cell(window, 1, FileSetModel::CompositionColumn).contains(QStringLiteral("angle")));
  // The counts and title are those the main window shows when the file is read.
  for (int row : {0, 1, 2}) {
    window.ReadFile(set[row]);
    QCOMPARE(Cell(window, row, FileSetModel::ElementsColumn), PanelOf(window, 3)->text());
    QCOMPARE(Cell(window, row, FileSetModel::ExperimentsColumn), PanelOf(window, 4)->text());
  }
  QVERIFY(ReportBoxOf(window)->toPlainText().contains(Cell(window, 2, FileSetModel::TitleColumn)));
  for (int row : {3, 4}) {
    for (int column : {FileSetModel::TitleColumn, FileSetModel::ElementsColumn, FileSetModel::ExperimentsColumn}) {
      QVERIFY(Cell(window, row, column).isEmpty());
    }
  }
}

// More format errors than the list keeps: the Files window counts those
// only counted too, as the Tables tab does, and not the entry that says how
// many were not listed.
void FileSetWindowTest::countsTheFormatErrorsAsTheTablesDo() {
  QTemporaryDir dir;
  const QString many = dir.filePath(QStringLiteral("many.vlx"));
  QVERIFY(Write(many, "TANDOR;1.1\r\n" + QByteArray("Q\r\n").repeated(1'000'003)));
  FakeDialogs dialogs;
  MainWindow window(dialogs);
  window.OpenFiles({many, Example("si_wafer_native_oxide.vlx")});
  window.ShowTables();
  QTRY_VERIFY(AllSummarised(window));
  // A million unknown words listed, three counted, and the four checks at the end.
  QCOMPARE(Cell(window, 0, FileSetModel::StatusColumn), QStringLiteral("Read with 1000007 format errors"));
  QCOMPARE(FindPart<QTabWidget>(*window.Tables(), part_names::kTabs)->tabText(5),
           QStringLiteral("Format errors (1000007)"));
}

void FileSetWindowTest::choosingAFileReadsItAsOpenDoes() {
  QTemporaryDir dir;
  const QString refused = dir.filePath(QStringLiteral("refused.vlx"));
  QVERIFY(Write(refused, "hello\r\n"));
  const QString missing = dir.filePath(QStringLiteral("missing.vlx"));
  FakeDialogs dialogs;
  MainWindow window(dialogs);
  window.show();
  DropFiles(window, {Example("si_wafer_native_oxide.vlx"), Fixture("errors.vlx"), refused, missing,
                     Example("angle_resolved_sio2_on_si.vlx")});
  QTRY_VERIFY(AllSummarised(window));
  QTableView* view = FilesViewOf(window);
  auto* show = FindPart<QPushButton>(*window.Files(), part_names::kShowFile);

  // Each box as File > Open shows it, what a fresh window gives for that
  // file, under the file's path: one file of several.
  for (int row : {1, 2, 3, 4}) {
    const QString path = window.FileSet()[row];
    FakeDialogs freshDialogs;
    MainWindow fresh(freshDialogs);
    freshDialogs.fileListAnswers.push_back({path});
    fresh.Open();

    dialogs.messages.clear();
    view->setCurrentIndex(view->model()->index(row, 0));
    if (row % 2 == 0) {
      show->click();
    } else {
      emit view->activated(view->currentIndex());  // a double-click or Enter
    }
    QCOMPARE(window.CurrentFile(), path);
    QCOMPARE(PanelOf(window, 1)->text(), path);
    QCOMPARE(ReportBoxOf(window)->toPlainText(), ReportBoxOf(fresh)->toPlainText());
    QCOMPARE(PanelOf(window, 3)->text(), PanelOf(fresh, 3)->text());
    QCOMPARE(dialogs.messages.size(), freshDialogs.messages.size());
    for (std::size_t i = 0; i < dialogs.messages.size(); ++i) {
      QCOMPARE(dialogs.messages[i].icon, freshDialogs.messages[i].icon);
      QCOMPARE(dialogs.messages[i].text, QDir::toNativeSeparators(path) + QStringLiteral("\n\n") + freshDialogs.messages[i].text);
    }
  }
  QCOMPARE(dialogs.messages.size(), std::size_t{0});  // the last, an example without errors
  QCOMPARE(ReportBoxOf(window)->toPlainText(), ExampleReport(Example("angle_resolved_sio2_on_si.vlx")));
  // The set stays as it was; F5 reads the chosen file.
  QCOMPARE(window.FileSet().size(), 5);
  ReportBoxOf(window)->clear();
  window.Reread();
  QCOMPARE(ReportBoxOf(window)->toPlainText(), ExampleReport(Example("angle_resolved_sio2_on_si.vlx")));
}

void FileSetWindowTest::removesFromTheSet() {
  FakeDialogs dialogs;
  MainWindow window(dialogs);
  window.show();
  DropFiles(window, kThreeExamples + QStringList{Example("polyimide_film_v10.vlx")});
  QTRY_VERIFY(AllSummarised(window));
  QTableView* view = FilesViewOf(window);
  QSignalSpy setChanges(&window, &MainWindow::fileSetChanged);

  view->selectRow(1);
  FindPart<QPushButton>(*window.Files(), part_names::kRemoveFile)->click();
  QCOMPARE(window.FileSet(), (QStringList{kThreeExamples[0], kThreeExamples[2], Example("polyimide_film_v10.vlx")}));
  QCOMPARE(setChanges.size(), 1);

  // Delete removes what is selected, here two files, the current one among them.
  view->selectRow(0);
  view->selectionModel()->select(view->model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  QTest::keyClick(view, Qt::Key_Delete);
  QCOMPARE(window.FileSet(), QStringList{kThreeExamples[2]});
  QCOMPARE(setChanges.size(), 2);
  QCOMPARE(Cell(window, 0, FileSetModel::FileColumn), QFileInfo(kThreeExamples[2]).fileName());
  // What the main window shows stays until another file is chosen.
  QCOMPARE(window.CurrentFile(), kThreeExamples[0]);
  QCOMPARE(ReportBoxOf(window)->toPlainText(), ExampleReport(kThreeExamples[0]));
}

// View > Compare (Ctrl+4 from any window) shows the set, and follows it
// when a file is taken out.
void FileSetWindowTest::comparesTheSetAsItChanges() {
  FakeDialogs dialogs;
  MainWindow window(dialogs);
  window.show();
  DropFiles(window, kThreeExamples);
  QTRY_VERIFY(AllSummarised(window));
  QTest::keyClick(window.Files(), Qt::Key_4, Qt::ControlModifier);
  QVERIFY(window.Compare() != nullptr);
  QVERIFY(window.Compare()->isVisible());
  const auto summaryFiles = [&window] {
    const QAbstractItemModel& model = *FindPart<QTableView>(*window.Compare(), part_names::kSummaryTable)->model();
    QStringList files;
    for (int r = 0; r < model.rowCount(); ++r) files << model.index(r, 0).data().toString();
    files.removeDuplicates();
    return files;
  };
  QStringList names;
  for (const QString& path : kThreeExamples) names << QFileInfo(path).fileName();
  QTRY_COMPARE(summaryFiles(), names);

  FilesViewOf(window)->selectRow(1);
  FindPart<QPushButton>(*window.Files(), part_names::kRemoveFile)->click();
  names.removeAt(1);
  QTRY_COMPARE(summaryFiles(), names);
}

// The open dialog takes several files that exist; one typed name that
// does not exist is taken too, so the read says why, as with one file.
void FileSetWindowTest::theOpenDialogTakesSeveralFilesOrOneMissingName() {
  QTemporaryDir dir;
  const QString missing = dir.filePath(QStringLiteral("missing.vlx"));
  {
    const std::unique_ptr<QFileDialog> dialog(CreateOpenFilesDialog(nullptr, QStringLiteral("Open"), {}, dir.path()));
    dialog->selectFile(missing);
    QCOMPARE(dialog->selectedFiles(), QStringList{missing});
    static_cast<QDialog*>(dialog.get())->accept();  // as its Open button does
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(dialog->selectedFiles(), QStringList{missing});
  }
  {
    const std::unique_ptr<QFileDialog> dialog(
        CreateOpenFilesDialog(nullptr, QStringLiteral("Open"), {}, QFileInfo(kThreeExamples[0]).path()));
    dialog->selectFile(QStringLiteral("\"%1\" \"%2\"").arg(QFileInfo(kThreeExamples[0]).fileName(),
                                                         QFileInfo(kThreeExamples[1]).fileName()));
    static_cast<QDialog*>(dialog.get())->accept();  // as its Open button does
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(dialog->selectedFiles(), (QStringList{kThreeExamples[0], kThreeExamples[1]}));
  }
}

void FileSetWindowTest::cancelStopsTheBackgroundRead() {
  QTemporaryDir dir;
  QStringList set;
  for (int i = 0; i < 200; ++i) {
    set << dir.filePath(QStringLiteral("copy%1.vlx").arg(i, 3, 10, QLatin1Char('0')));
    QVERIFY(QFile::copy(Example("angle_resolved_sio2_on_si.vlx"), set.last()));
  }
  FakeDialogs dialogs;
  MainWindow window(dialogs);
  window.show();
  // Cancel is pressed as the bar shows the first file read. The threads run
  // ahead of what the window has taken by a bounded number of files, so the
  // answer does not hang on how fast they are.
  window.ShowFiles();  // made before the open, to watch the bar from the start
  bool cancelled = false;
  auto* progress = FindPart<QProgressBar>(*window.Files(), part_names::kReadProgress);
  const QMetaObject::Connection watching = connect(progress, &QProgressBar::valueChanged, [&](int value) {
    if (value < 2 || cancelled) return;  // the current file, read by the main window, is the first
    cancelled = true;
    FindPart<QPushButton>(*window.Files(), part_names::kCancelReading)->click();
  });
  DropFiles(window, {dir.path()});
  QCOMPARE(window.FileSet(), set);
  auto* cancel = FindPart<QPushButton>(*window.Files(), part_names::kCancelReading);
  QTRY_VERIFY(cancelled && cancel->isHidden());
  QVERIFY(progress->isHidden());

  int read = 0;
  int notRead = 0;
  for (int row = 1; row < set.size(); ++row) {
    const QString status = Cell(window, row, FileSetModel::StatusColumn);
    if (status == QStringLiteral("Read")) ++read;
    if (status == QStringLiteral("Not read (cancelled)")) ++notRead;
  }
  QCOMPARE(read + notRead, static_cast<int>(set.size()) - 1);
  // Those run ahead, and the file each of the two threads was on.
  QVERIFY2(read >= 1 && read <= static_cast<int>(orvellan::JobRunner::kAhead) + 2, qPrintable(QString::number(read)));
  QCOMPARE(Cell(window, 0, FileSetModel::StatusColumn), QStringLiteral("Read"));  // the current file, read as ever

  // A file not read is still in the set and is read when chosen.
  QTableView* view = FilesViewOf(window);
  view->setCurrentIndex(view->model()->index(150, 0));
  FindPart<QPushButton>(*window.Files(), part_names::kShowFile)->click();
  QCOMPARE(window.CurrentFile(), set[150]);
  QCOMPARE(Cell(window, 150, FileSetModel::StatusColumn), QStringLiteral("Read"));
  disconnect(watching);
}

void FileSetWindowTest::aNewSetReplacesOneBeingRead() {
  QTemporaryDir dir;
  QStringList first;
  for (int i = 0; i < 100; ++i) {
    first << dir.filePath(QStringLiteral("copy%1.vlx").arg(i, 3, 10, QLatin1Char('0')));
    QVERIFY(QFile::copy(Example("polyimide_film_v10.vlx"), first.last()));
  }
  // The second set shares files with the first, whose read it cancels.
  const QStringList second = {kThreeExamples[0], first[50], first[99], kThreeExamples[1]};
  FakeDialogs dialogs;
  MainWindow window(dialogs);
  window.show();
  DropFiles(window, first);
  DropFiles(window, second);
  QCOMPARE(window.FileSet(), second);
  // No file of the new set is ever shown as not read: those the first
  // read never came to are asked for again.
  QStringList shownNotRead;
  QAbstractItemModel* model = FilesViewOf(window)->model();
  connect(model, &QAbstractItemModel::dataChanged, [&](const QModelIndex& from) {
    const QString status = model->data(model->index(from.row(), FileSetModel::StatusColumn)).toString();
    if (status.startsWith(QStringLiteral("Not read ("))) shownNotRead << window.FileSet()[from.row()];
  });
  // The bar counts up, never back, to every file of the set.
  QList<int> counts;
  connect(FindPart<QProgressBar>(*window.Files(), part_names::kReadProgress), &QProgressBar::valueChanged,
          [&counts](int value) { counts << value; });
  auto* cancel = FindPart<QPushButton>(*window.Files(), part_names::kCancelReading);
  QTRY_VERIFY(cancel->isHidden());
  QCOMPARE(shownNotRead, QStringList());
  QVERIFY(!counts.isEmpty() && std::is_sorted(counts.begin(), counts.end()));
  QCOMPARE(counts.last(), static_cast<int>(second.size()));
  for (int row = 0; row < second.size(); ++row) {
    QCOMPARE(Cell(window, row, FileSetModel::StatusColumn), QStringLiteral("Read"));
    QCOMPARE(Cell(window, row, FileSetModel::FileColumn), QFileInfo(second[row]).fileName());
  }
}

void FileSetWindowTest::picksUpWhereItWasLeft() {
  QTemporaryDir dir;
  const QString settingsFile = dir.filePath(QStringLiteral("Orvellan.conf"));
  QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("data"))));
  QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("out"))));
  QStringList files;
  for (int i = 0; i < 12; ++i) {
    files << dir.filePath(QStringLiteral("data/file%1.vlx").arg(i, 2, 10, QLatin1Char('0')));
    QVERIFY(QFile::copy(Example("si_wafer_native_oxide.vlx"), files.last()));
  }
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // Each a place of its own on the screen, no smaller than the window can
  // be (that depends on the fonts there are).
  const auto placeFor = [&screen](const QWidget& window, QPoint offset, QSize wanted) {
    const QSize size = wanted.expandedTo(window.minimumSizeHint()).expandedTo(window.minimumSize()).boundedTo(screen.size());
    return QRect(QPoint(std::min(screen.left() + offset.x(), screen.right() + 1 - size.width()),
                        std::min(screen.top() + offset.y(), screen.bottom() + 1 - size.height())),
                 size);
  };
  QRect mainPlace, filesPlace, tablesPlace, plotPlace;
  {
    SettingsStore settings(settingsFile);
    FakeDialogs dialogs;
    MainWindow window(dialogs, settings);
    window.show();
    for (const QString& file : files) {
      dialogs.fileListAnswers.push_back({file});
      window.Open();
    }
    window.ShowFiles();
    window.ShowTables();
    window.ShowPlot();
    dialogs.saveAnswers.push_back(dir.filePath(QStringLiteral("out/table.csv")));
    window.Tables()->SaveCsv();
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("out/table.csv"))));
    mainPlace = placeFor(window, {40, 30}, {500, 360});
    filesPlace = placeFor(*window.Files(), {60, 50}, {420, 200});
    tablesPlace = placeFor(*window.Tables(), {80, 70}, {660, 440});
    plotPlace = placeFor(*window.Plot(), {100, 90}, {700, 460});
    for (const auto& [shown, place] : {std::pair<QWidget*, QRect>{&window, mainPlace}, {window.Files(), filesPlace},
                                       {window.Tables(), tablesPlace}, {window.Plot(), plotPlace}}) {
      shown->move(place.topLeft());
      shown->resize(place.size());
    }
    QVERIFY(QFile::remove(files[10]));
    QVERIFY(window.close());
  }

  SettingsStore settings(settingsFile);
  FakeDialogs dialogs;
  MainWindow window(dialogs, settings);
  // The ten last files, the last first, the one since removed greyed.
  auto* recent = FindPart<QMenu>(window, part_names::kRecentMenu);
  emit recent->aboutToShow();
  QList<QAction*> items;
  for (QAction* action : recent->actions()) {
    if (!action->isSeparator() && action->objectName() != part_names::kClearRecentAction) items << action;
  }
  QCOMPARE(items.size(), kRecentFileCount);
  for (int i = 0; i < kRecentFileCount; ++i) {
    QVERIFY2(items[i]->text().endsWith(QDir::toNativeSeparators(files[11 - i])), qPrintable(items[i]->text()));
    QCOMPARE(items[i]->isEnabled(), 11 - i != 10);
  }
  items[2]->trigger();
  QCOMPARE(window.CurrentFile(), files[9]);
  QCOMPARE(settings.RecentFiles().value(0), files[9]);

  // Each window where it was.
  window.ShowFiles();
  window.ShowTables();
  window.ShowPlot();
  for (const auto& [shown, place] : {std::pair<QWidget*, QRect>{&window, mainPlace}, {window.Files(), filesPlace},
                                     {window.Tables(), tablesPlace}, {window.Plot(), plotPlace}}) {
    QCOMPARE(QRect(shown->pos(), shown->size()), place);
  }

  // The dialogs start where they were last left.
  dialogs.fileListAnswers.push_back({});
  window.Open();
  QCOMPARE(dialogs.openFolders.last(), dir.filePath(QStringLiteral("data")));
  window.Tables()->SaveCsv();
  QCOMPARE(dialogs.saveSuggested, dir.filePath(QStringLiteral("out/file09.csv")));

  // Clear empties the list, for the next start too.
  FindPart<QAction>(window, part_names::kClearRecentAction)->trigger();
  QVERIFY(settings.RecentFiles().isEmpty());
  QVERIFY(SettingsStore(settingsFile).RecentFiles().isEmpty());
  emit recent->aboutToShow();
  QVERIFY(!FindPart<QAction>(window, part_names::kClearRecentAction)->isEnabled());
}

void FileSetWindowTest::placesAreFittedToTheScreens() {
  const QRect left(0, 0, 1920, 1050);
  const QRect right(1920, 0, 1280, 1000);
  const struct {
    const char* name;
    QRect kept;
    std::optional<QRect> fitted;
  } cases[] = {
      {"inside", {100, 100, 800, 600}, QRect(100, 100, 800, 600)},
      {"on the second screen", {2000, 50, 800, 600}, QRect(2000, 50, 800, 600)},
      {"half off the right edge", {3000, 100, 800, 600}, QRect(3200 - 800, 100, 800, 600)},
      {"across both, mostly left", {1500, 100, 800, 600}, QRect(1920 - 800, 100, 800, 600)},
      {"above the top", {100, -200, 800, 600}, QRect(100, 0, 800, 600)},
      {"larger than its screen", {2000, 0, 2000, 1400}, QRect(1920, 0, 1280, 1000)},
      {"off every screen", {5000, 5000, 800, 600}, std::nullopt},
      {"left of every screen", {-900, 100, 800, 600}, std::nullopt},
      {"no size", {100, 100, 0, 0}, std::nullopt},
  };
  for (const auto& c : cases) QVERIFY2(FittedPlace(c.kept, {left, right}) == c.fitted, c.name);
}

void FileSetWindowTest::aPlaceOffTheScreensIsNotRestored() {
  QTemporaryDir dir;
  const QString settingsFile = dir.filePath(QStringLiteral("Orvellan.conf"));
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  QSize defaultSize;
  {
    FakeDialogs dialogs;
    MainWindow window(dialogs);
    defaultSize = window.size();
  }
  {
    SettingsStore settings(settingsFile);
    settings.KeepPlace(QStringLiteral("main"), {screen.translated(screen.width() * 3, 0), false});
    settings.KeepPlace(QStringLiteral("tables"), {QRect(screen.topLeft(), screen.size() * 2), false});
  }
  SettingsStore settings(settingsFile);
  FakeDialogs dialogs;
  MainWindow window(dialogs, settings);
  QCOMPARE(window.size(), defaultSize);  // off every screen: the default
  window.ShowTables();
  QCOMPARE(QRect(window.Tables()->pos(), window.Tables()->size()), screen);  // too large: the screen's area
}

void FileSetWindowTest::tellsOfAChangeOnDiskAndRereadsOnlyWhenAsked() {
  QTemporaryDir dir;
  const QString current = dir.filePath(QStringLiteral("current.vlx"));
  const QString other = dir.filePath(QStringLiteral("other.vlx"));
  QVERIFY(QFile::copy(Example("si_wafer_native_oxide.vlx"), current));
  QVERIFY(QFile::copy(Example("angle_resolved_sio2_on_si.vlx"), other));
  FakeDialogs dialogs;
  MainWindow window(dialogs);
  window.show();
  DropFiles(window, {current, other});
  QTRY_VERIFY(AllSummarised(window));
  auto* bar = FindPart<QWidget>(window, part_names::kChangedBar);
  QVERIFY(bar->isHidden());
  const QString before = ReportBoxOf(window)->toPlainText();

  // Written in place: the bar, and the list marks it; nothing is read.
  QByteArray changed = FileBytes(current);
  changed.replace("as received", "cleaned");
  QVERIFY(Write(current, changed));
  QTRY_VERIFY(bar->isVisible());
  QTRY_VERIFY(Cell(window, 0, FileSetModel::StatusColumn).endsWith(QStringLiteral("; changed on disk")));
  QCOMPARE(ReportBoxOf(window)->toPlainText(), before);
  QVERIFY(!Cell(window, 1, FileSetModel::StatusColumn).contains(QStringLiteral("changed")));

  // Re-read hides it and reads the new text.
  FindPart<QPushButton>(window, part_names::kRereadChanged)->click();
  QVERIFY(bar->isHidden());
  QVERIFY(ReportBoxOf(window)->toPlainText().contains(QStringLiteral("cleaned")));
  QCOMPARE(Cell(window, 0, FileSetModel::StatusColumn), QStringLiteral("Read"));

  // Replaced by a rename, as editors save: told again, and again after that.
  for (const char* word : {"polished", "etched"}) {
    const QString written = dir.filePath(QStringLiteral("current.vlx.new"));
    QVERIFY(Write(written, QByteArray(changed).replace("cleaned", word)));
    QVERIFY(::rename(QFile::encodeName(written).constData(), QFile::encodeName(current).constData()) == 0);
    QTRY_VERIFY(bar->isVisible());
    window.Reread();  // F5, as before
    QVERIFY(bar->isHidden());
    QVERIFY(ReportBoxOf(window)->toPlainText().contains(QLatin1String(word)));
  }

  // Another file of the set is marked in the list only.
  QVERIFY(Write(other, FileBytes(other) + "\r\n"));
  QTRY_VERIFY(Cell(window, 1, FileSetModel::StatusColumn).endsWith(QStringLiteral("; changed on disk")));
  QVERIFY(bar->isHidden());
  QVERIFY(dialogs.messages.empty());
}

// A thousand files: the bar counts every file of the set, the one the
// main window reads among them, and a row in sight is painted with its
// summary before the next file comes, not when the bar is at its end.
void FileSetWindowTest::rowsShowTheirSummariesAsTheyCome() {
  QTemporaryDir dir;
  const QStringList set = WriteCopies(dir, 1000);
  QCOMPARE(set.size(), 1000);
  FakeDialogs dialogs;
  MainWindow window(dialogs);
  window.show();
  window.ShowFiles();
  QVERIFY(QTest::qWaitForWindowExposed(window.Files()));
  QTableView* view = FilesViewOf(window);
  auto* progress = FindPart<QProgressBar>(*window.Files(), part_names::kReadProgress);
  // Whether a row in sight changed since the list was last painted: never
  // so when the next file comes.
  bool unpainted = false;
  int paintedRows = 0;
  int missedRows = 0;
  connect(view->model(), &QAbstractItemModel::dataChanged, [&](const QModelIndex& from) {
    if (view->visualRect(from).intersects(view->viewport()->rect())) unpainted = true;
  });
  PaintWatch watch(*view->viewport(), [&] {
    paintedRows += unpainted;
    unpainted = false;
  });
  QList<int> values;
  QList<int> maximums;
  connect(progress, &QProgressBar::valueChanged, [&](int value) {
    values << value;
    maximums << progress->maximum();
    missedRows += unpainted;
  });
  DropFiles(window, {dir.path()});
  QCOMPARE(window.FileSet(), set);
  // Looking at the end of the list, read last.
  view->scrollToBottom();
  QVERIFY(view->rowAt(0) > 900);
  unpainted = false;  // from here on, what the background brings
  missedRows = 0;
  QTRY_VERIFY_WITH_TIMEOUT(progress->isHidden(), 60000);
  QCOMPARE(missedRows, 0);
  QVERIFY2(paintedRows >= 5, qPrintable(QString::number(paintedRows)));
  QCOMPARE(maximums.first(), 1000);
  QCOMPARE(values.first(), 1);  // the file the main window read
  QCOMPARE(values.last(), 1000);
  QVERIFY(std::is_sorted(values.begin(), values.end()));
  QVERIFY(AllSummarised(window));
}

// Cancelled, the rows not read say so, and the column is wide enough to
// read it, whichever rows the view measured before.
void FileSetWindowTest::theStatusColumnFitsWhatItSaysAfterCancel() {
  QTemporaryDir dir;
  const QStringList set = WriteCopies(dir, 1500);
  QCOMPARE(set.size(), 1500);
  FakeDialogs dialogs;
  MainWindow window(dialogs);
  window.show();
  window.ShowFiles();
  auto* progress = FindPart<QProgressBar>(*window.Files(), part_names::kReadProgress);
  bool cancelled = false;
  connect(progress, &QProgressBar::valueChanged, [&](int value) {
    if (value < 1200 || cancelled) return;
    cancelled = true;
    FindPart<QPushButton>(*window.Files(), part_names::kCancelReading)->click();
  });
  DropFiles(window, {dir.path()});
  QTRY_VERIFY_WITH_TIMEOUT(cancelled && progress->isHidden(), 60000);
  QCOMPARE(Cell(window, 1499, FileSetModel::StatusColumn), QStringLiteral("Not read (cancelled)"));
  QTableView* view = FilesViewOf(window);
  QTest::qWait(50);  // a resize the view put off till the loop is back
  const int width = view->columnWidth(FileSetModel::StatusColumn);
  QVERIFY2(width > view->fontMetrics().horizontalAdvance(QStringLiteral("Not read (cancelled)")), qPrintable(QString::number(width)));
}

// The bar takes each count without a paint of its own: it is painted as
// the window is, so with reads slow enough for the loop to come back in
// between, it shows the count going up, and is left free to paint.
void FileSetWindowTest::theBarIsPaintedAsItCounts() {
  QTemporaryDir dir;
  const QStringList set = WriteCopies(dir, 60);
  QCOMPARE(set.size(), 60);
  SetReader reader(nullptr, [](const std::string& path, orvellan::DecimalSeparator separator) {
    QThread::msleep(5);
    return orvellan::ReadExchangeFile(path, separator);
  });
  FilesWindow files(reader, nullptr);
  files.show();
  QVERIFY(QTest::qWaitForWindowExposed(&files));
  auto* progress = FindPart<QProgressBar>(files, part_names::kReadProgress);
  QList<int> painted;
  PaintWatch watch(*progress, [&] { painted << progress->value(); });
  files.SetFiles(set, QString(), '.', {});
  QTRY_VERIFY_WITH_TIMEOUT(progress->isHidden(), 60000);
  QVERIFY(progress->updatesEnabled());
  QVERIFY(std::is_sorted(painted.begin(), painted.end()));
  painted.erase(std::unique(painted.begin(), painted.end()), painted.end());
  QVERIFY2(painted.size() >= 3, qPrintable(QString::number(painted.size())));
}

namespace {

// A set of every kind of file, its names sorting apart in case and number.
QStringList WriteMixedSet(const QTemporaryDir& dir) {
  const std::pair<const char*, QByteArray> files[] = {
      {"b10.vlx", FileBytes(Example("steel_passive_film_20_rows_depth_profile.vlx"))},
      {"A.vlx", FileBytes(Example("sio2_on_si_depth_profile.vlx"))},
      {"c.vlx", "hello\r\n"},
      {"b9.vlx", FileBytes(Example("si_wafer_native_oxide.vlx"))},
      {"a2.vlx", FileBytes(Fixture("errors.vlx"))},
      {"tin.vlx", FileBytes(Example("tin_coated_steel_depth_profile.vlx"))},
  };
  QStringList paths;
  for (const auto& [name, bytes] : files) {
    paths << dir.filePath(QLatin1String(name));
    if (!Write(paths.last(), bytes)) return {};
  }
  paths << dir.filePath(QStringLiteral("gone.vlx"));  // never written
  return paths;
}

QStringList Column(const MainWindow& window, int column) {
  QStringList cells;
  for (int row = 0; row < FilesViewOf(window)->model()->rowCount(); ++row) cells << Cell(window, row, column);
  return cells;
}

void ClickHeading(QTableView& view, int column) {
  QHeaderView* header = view.horizontalHeader();
  const QPoint middle(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle);
}

}  // namespace

// A first click on a heading sorts from A, or the least, a second the
// other way; counts sort as numbers and names by the numbers in them.
void FileSetWindowTest::sortsByAnyHeading() {
  QTemporaryDir dir;
  const QStringList set = WriteMixedSet(dir);
  FakeDialogs dialogs;
  MainWindow window(dialogs);
  window.show();
  DropFiles(window, set);
  QTRY_VERIFY(AllSummarised(window));
  QVERIFY(QTest::qWaitForWindowExposed(window.Files()));
  QTableView* view = FilesViewOf(window);
  QCOMPARE(Column(window, FileSetModel::FileColumn),
           (QStringList{"b10.vlx", "A.vlx", "c.vlx", "b9.vlx", "a2.vlx", "tin.vlx", "gone.vlx"}));  // as opened

  const struct {
    int column;
    QStringList cells;
  } clicks[] = {
      {FileSetModel::FileColumn, {"A.vlx", "a2.vlx", "b9.vlx", "b10.vlx", "c.vlx", "gone.vlx", "tin.vlx"}},
      {FileSetModel::FileColumn, {"tin.vlx", "gone.vlx", "c.vlx", "b10.vlx", "b9.vlx", "a2.vlx", "A.vlx"}},
      {FileSetModel::ElementsColumn, {"", "", "2", "4", "4", "5", "20"}},
      {FileSetModel::ElementsColumn, {"20", "5", "4", "4", "2", "", ""}},
      {FileSetModel::ExperimentsColumn, {"", "", "0", "3", "6", "6", "11"}},
      {FileSetModel::StatusColumn,
       {"Read", "Read", "Read", "Read", "Read with 4 format errors", "Refused: Illegal exchange file header",
        "Unreadable: No such file or directory"}},
      {FileSetModel::TitleColumn,
       {"", "", "no end", "Passive film on 316L stainless steel, Ar+ sputter depth profile",
        "Si(100) wafer with native oxide, as received",
        "Thermal SiO2 (20 nm) on Si(100), Ar+ sputter depth profile 3 keV, Al Ka",
        "TiN coating on steel, Ar+ sputter depth profile 2 keV"}},
  };
  for (const auto& click : clicks) {
    ClickHeading(*view, click.column);
    QCOMPARE(Column(window, click.column), click.cells);
  }

  // Show and Remove take the file of the row as sorted.
  ClickHeading(*view, FileSetModel::ElementsColumn);
  ClickHeading(*view, FileSetModel::ElementsColumn);  // 20 first
  view->setCurrentIndex(view->model()->index(0, 0));
  FindPart<QPushButton>(*window.Files(), part_names::kShowFile)->click();
  QCOMPARE(window.CurrentFile(), set[0]);
  view->selectRow(1);
  FindPart<QPushButton>(*window.Files(), part_names::kRemoveFile)->click();
  QVERIFY(!window.FileSet().contains(dir.filePath(QStringLiteral("tin.vlx"))));
  QCOMPARE(window.FileSet().size(), 6);
}

// Alt+F goes to the filter; each kind chosen from its list leaves the
// files of that kind, in the set's order.
void FileSetWindowTest::filtersByKindOfFile() {
  QTemporaryDir dir;
  const QStringList set = WriteMixedSet(dir);
  FakeDialogs dialogs;
  MainWindow window(dialogs);
  window.show();
  DropFiles(window, set);
  QTRY_VERIFY(AllSummarised(window));
  window.Files()->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window.Files()));
  auto* filter = FindPart<QComboBox>(*window.Files(), part_names::kFilesFilter);
  QTest::keyClick(FilesViewOf(window), Qt::Key_F, Qt::AltModifier);
  QCOMPARE(QApplication::focusWidget(), filter);

  const struct {
    QString kind;
    QStringList files;
  } cases[] = {
      {"Read without errors", {"b10.vlx", "A.vlx", "b9.vlx", "tin.vlx"}},
      {"With format errors", {"a2.vlx"}},
      {"Refused", {"c.vlx"}},
      {"Unreadable", {"gone.vlx"}},
      {"Calculable", {"b10.vlx", "A.vlx"}},
      {"Not calculable", {"b9.vlx", "a2.vlx", "tin.vlx"}},
      {"Not read", {}},
      {"Changed on disk", {}},
      {"All files", {"b10.vlx", "A.vlx", "c.vlx", "b9.vlx", "a2.vlx", "tin.vlx", "gone.vlx"}},
  };
  for (const auto& c : cases) {
    filter->showPopup();
    QAbstractItemView* list = filter->view();
    QTRY_VERIFY(list->isVisible());
    const int item = filter->findText(c.kind);
    QVERIFY2(item >= 0, qPrintable(c.kind));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(item, 0)).center());
    QTRY_VERIFY(!list->isVisible());
    QCOMPARE(filter->currentText(), c.kind);
    QCOMPARE(Column(window, FileSetModel::FileColumn), c.files);
  }

  // A file changed on disk shows under its kind as it changes.
  filter->setCurrentIndex(filter->findText(QStringLiteral("Changed on disk")));
  QVERIFY(Write(set[3], FileBytes(set[3]) + "\r\n"));
  QTRY_COMPARE(Column(window, FileSetModel::FileColumn), QStringList{"b9.vlx"});
}

// A box about a file of a set starts with the file's path; with the file
// open alone, the box is as it always was, title and text.
void FileSetWindowTest::boxesNameTheirFileWhenSeveralAreOpen() {
  QTemporaryDir dir;
  const QString fifo = dir.filePath(QStringLiteral("fifo.vlx"));
  QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString refused = dir.filePath(QStringLiteral("refused.vlx"));
  QVERIFY(Write(refused, "hello\r\n"));
  const struct {
    QString path;
    MessageIcon icon;
    QString text;
  } cases[] = {
      {dir.filePath(QStringLiteral("missing.vlx")), MessageIcon::Critical,
       QStringLiteral("Error  2\nNo such file or directory")},
      {fifo, MessageIcon::Critical, QStringLiteral("Not a regular file")},
      {refused, MessageIcon::Critical, QStringLiteral("Illegal exchange file header    ")},
      {Fixture("errors.vlx"), MessageIcon::Exclamation,
       QStringLiteral("Exchange file errors:                         \n\n"
                      " - Unknown keyword: Foo\n"
                      " - Unknown keyword: bar\n"
                      " - No experiment section (Intensity, Energy, FWHM) found\n"
                      " - END keyword not found\n")},
  };
  // The box the user sees for what the window handed over.
  const auto shownBox = [](const FakeDialogs::Message& message) {
    const std::unique_ptr<QDialog> box(CreateMessageBox(nullptr, message.icon, message.given));
    auto* standard = qobject_cast<QMessageBox*>(box.get());
    return standard != nullptr ? box->windowTitle() + QStringLiteral(" | ") + standard->text() : QStringLiteral("(no box)");
  };
  for (const auto& c : cases) {
    FakeDialogs dialogs;
    MainWindow window(dialogs);
    window.show();
    DropFiles(window, {Example("si_wafer_native_oxide.vlx"), c.path});
    QVERIFY(dialogs.messages.empty());
    QTableView* view = FilesViewOf(window);
    view->setCurrentIndex(view->model()->index(1, 0));
    FindPart<QPushButton>(*window.Files(), part_names::kShowFile)->click();
    QCOMPARE(dialogs.messages.size(), std::size_t{1});
    QCOMPARE(dialogs.messages[0].icon, c.icon);
    const QString named = QDir::toNativeSeparators(c.path) + QStringLiteral("\n\n") + c.text;
    QCOMPARE(dialogs.messages[0].text, named);
    QCOMPARE(dialogs.messages[0].given.Lines() != nullptr, c.icon == MessageIcon::Exclamation);
    QCOMPARE(shownBox(dialogs.messages[0]), QStringLiteral("Orvellan | ") + named);

    // The set down to that file: its box again, as a lone file's.
    view->setCurrentIndex(view->model()->index(0, 0));
    FindPart<QPushButton>(*window.Files(), part_names::kRemoveFile)->click();
    QCOMPARE(window.FileSet(), QStringList{c.path});
    dialogs.messages.clear();
    window.Reread();
    QCOMPARE(dialogs.messages.size(), std::size_t{1});
    QCOMPARE(dialogs.messages[0].text, c.text);
    QCOMPARE(shownBox(dialogs.messages[0]), QStringLiteral("Orvellan | ") + c.text);

    // And opened alone in a new window.
    FakeDialogs alone;
    MainWindow single(alone);
    DropFiles(single, {c.path});
    QCOMPARE(alone.messages.size(), std::size_t{1});
    QCOMPARE(alone.messages[0].icon, c.icon);
    QCOMPARE(alone.messages[0].text, c.text);
    QCOMPARE(shownBox(alone.messages[0]), QStringLiteral("Orvellan | ") + c.text);
  }
}

// Show puts the main window, with the file, in front of the list; a
// double-click or Enter leaves the list in front, to go on through it.
void FileSetWindowTest::showBringsTheMainWindowToTheFront() {
  FakeDialogs dialogs;
  MainWindow window(dialogs);
  window.show();
  DropFiles(window, kThreeExamples);
  QTRY_VERIFY(AllSummarised(window));
  window.Files()->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window.Files()));
  QTableView* view = FilesViewOf(window);
  view->setFocus();
  view->setCurrentIndex(view->model()->index(1, 0));
  QTest::keyClick(view, Qt::Key_Return);
  QCOMPARE(window.CurrentFile(), kThreeExamples[1]);
  QCOMPARE(QApplication::activeWindow(), window.Files());

  QTest::keyClick(view, Qt::Key_Down);
  FindPart<QPushButton>(*window.Files(), part_names::kShowFile)->click();
  QCOMPARE(window.CurrentFile(), kThreeExamples[2]);
  QTRY_COMPARE(QApplication::activeWindow(), &window);
}

// Recent files keeps what was opened: a folder as the folder, and not each
// file chosen from it afterwards; the folder there opens the set again.
void FileSetWindowTest::browsingASetLeavesRecentFilesAlone() {
  QTemporaryDir dir;
  const QString settingsFile = dir.filePath(QStringLiteral("Orvellan.conf"));
  const QString folder = dir.filePath(QStringLiteral("set"));
  QVERIFY(QDir().mkpath(folder));
  QStringList set;
  for (const QString& example : kThreeExamples) {
    set << folder + QLatin1Char('/') + QFileInfo(example).fileName();
    QVERIFY(QFile::copy(example, set.last()));
  }
  set.sort();
  {
    SettingsStore settings(settingsFile);
    FakeDialogs dialogs;
    MainWindow window(dialogs, settings);
    window.show();
    dialogs.fileListAnswers.push_back({Example("polyimide_film_v10.vlx")});
    window.Open();
    DropFiles(window, {folder});
    QCOMPARE(window.FileSet(), set);
    QTableView* view = FilesViewOf(window);
    for (int row : {1, 2, 0}) {
      view->setCurrentIndex(view->model()->index(row, 0));
      FindPart<QPushButton>(*window.Files(), part_names::kShowFile)->click();
      QCOMPARE(window.CurrentFile(), set[row]);
    }
    window.Reread();
    QCOMPARE(settings.RecentFiles(), (QStringList{folder, Example("polyimide_film_v10.vlx")}));

    // Files chosen together: the first, which is read.
    dialogs.fileListAnswers.push_back({kThreeExamples[2], kThreeExamples[0]});
    window.Open();
    view->setCurrentIndex(view->model()->index(1, 0));
    FindPart<QPushButton>(*window.Files(), part_names::kShowFile)->click();
    QCOMPARE(settings.RecentFiles(), (QStringList{kThreeExamples[2], folder, Example("polyimide_film_v10.vlx")}));
  }

  SettingsStore settings(settingsFile);
  QCOMPARE(settings.RecentFiles(), (QStringList{kThreeExamples[2], folder, Example("polyimide_film_v10.vlx")}));
  FakeDialogs dialogs;
  MainWindow window(dialogs, settings);
  auto* recent = FindPart<QMenu>(window, part_names::kRecentMenu);
  emit recent->aboutToShow();
  QAction* item = recent->actions().value(1);
  QVERIFY(item->text().endsWith(QDir::toNativeSeparators(folder)));
  QVERIFY(item->isEnabled());
  item->trigger();
  QCOMPARE(window.FileSet(), set);
  QCOMPARE(window.CurrentFile(), set[0]);
}

QTEST_MAIN(FileSetWindowTest)
#include "file_set_window_test.moc"
