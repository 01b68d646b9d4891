#include <QAbstractItemModel>
#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QGraphicsObject>
#include <QFile>
#include <QLabel>
#include <QImage>
#include <QLineSeries>
#include <QListWidget>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>

#include "fake_dialogs.h"
#include "file_size_limit.h"
#include "find_part.h"
#include "test_files.h"
#include "forms/chart_style.h"
#include "forms/compare_window.h"
#include "forms/files_window.h"
#include "forms/part_names.h"
#include "forms/set_reader.h"
#include "reader/exchange_reader.h"

using namespace orvellan;
using namespace orvellan::forms;

namespace {


void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), bytes.size());
}

QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QString Cell(const QAbstractItemModel& model, int row, int column) {
  return model.data(model.index(row, column), Qt::DisplayRole).toString();
}

int Column(const QAbstractItemModel& model, const QString& heading) {
  for (int c = 0; c < model.columnCount(); ++c) {
    if (model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == heading) return c;
  }
  return -1;
}

// The set's reader, as it reads a file: each read counted by path, and a
// file named held.vlx not read until the test lets it go.
class HeldReads {
 public:
  SetReader::ReadFile Function() {
    return [state = state_](const std::string& path, DecimalSeparator separator) {
      {
        std::unique_lock lock(state->mutex);
        ++state->reads[path];
        if (path.ends_with("/held.vlx")) {
          ++state->holding;
          state->released.wait(lock, [&] { return state->letGo; });
          --state->holding;
        }
      }
      return ReadExchangeFile(path, separator);
    };
  }
  int Holding() const {
    const std::lock_guard lock(state_->mutex);
    return state_->holding;
  }
  int Reads(const QString& path) const {
    const std::lock_guard lock(state_->mutex);
    const auto found = state_->reads.find(QFile::encodeName(path).toStdString());
    return found == state_->reads.end() ? 0 : found->second;
  }
  void LetGo(bool letGo) {
    {
      const std::lock_guard lock(state_->mutex);
      state_->letGo = letGo;
    }
    state_->released.notify_all();
  }

 private:
  // Shared with the reading threads, which may outlive the test's windows.
  struct State {
    mutable std::mutex mutex;
    std::condition_variable released;
    std::map<std::string, int> reads;
    int holding = 0;
    bool letGo = false;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

// Sets the files and waits until they are shown.
bool Show(CompareWindow& window, const QStringList& paths, const CompositionOptions& options = {}) {
  QSignalSpy shown(&window, &CompareWindow::FilesShown);
  window.SetFiles(paths, '.', options);
  return shown.wait(60'000);
}

// Each line's point count by its legend name.
QMap<QString, int> Lines(const CompareWindow& window) {
  QMap<QString, int> lines;
  for (QAbstractSeries* series : FindPart<QChartView>(window, part_names::kChartView)->chart()->series()) {
    if (auto* line = qobject_cast<QLineSeries*>(series)) lines.insert(line->name(), static_cast<int>(line->count()));
  }
  return lines;
}

void Choose(const CompareWindow& window, QLatin1StringView name, const QString& text) {
  auto* choice = FindPart<QComboBox>(window, name);
  const int at = choice->findText(text);
  QVERIFY2(at >= 0, qPrintable(text));
  choice->setCurrentIndex(at);
}

// The line of that legend name.
QLineSeries* LineNamed(const CompareWindow& window, const QString& name) {
  for (QAbstractSeries* series : FindPart<QChartView>(window, part_names::kChartView)->chart()->series()) {
    auto* line = qobject_cast<QLineSeries*>(series);
    if (line != nullptr && line->name() == name) return line;
  }
  return nullptr;
}

QStringList AllExamples() {
  QStringList paths;
  for (const QString& name : QDir(kExamples).entryList({QStringLiteral("*.vlx")}, QDir::Files, QDir::Name)) {
    paths << kExamples + QLatin1Char('/') + name;
  }
  return paths;
}

const QString kWaferTitle = QStringLiteral("Si(100) wafer with native oxide, as received");
const QString kArxpsTitle = QStringLiteral("ARXPS of 2 nm thermal SiO2 on Si, Mg Ka");
const QString kProfileTitle = QStringLiteral("Thermal SiO2 (20 nm) on Si(100), Ar+ sputter depth profile 3 keV, Al Ka");

}  // namespace

class CompareWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void drawsALinePerFileNamedByItsTitle();
  void keepsItsChoicesWhereTheNewSetOffersThem();
  void listsFilesNotReadAndDrawsThemNowhere();
  void namesAFewFilesAndCountsTheRest();
  void drawsALargeSetAsOneBundleOfLines();
  void summarisesEveryFileAndExperiment();
  void showsOnlyTheLastSetOfFiles();
  void savesTheCsvThatVlxreportWrites();
  void keepsTheOldCsvWhenTheSaveFails();
  void neverWaitsForAFileBeingRead();
  void keepsAFilesStyleWhateverIsDrawn();
  void legendShowsEachLinesMarkerAndDash();
  void offersXFromTheFilesThatDraw();
  void summaryShowsRangesAndUnits();
  void saysWhyASettingLeavesNoValue();
  void ctrlTabSwitchesTabsFromAnywhere();
  void savesTheChartAsAnImage();
  void keepsTheOldImageWhenTheSaveFails();
};

// The Si 2p (SiO2) row is in three examples; two copies of one share a
// title, and a file without one goes by its name.
void CompareWindowTest::drawsALinePerFileNamedByItsTitle() {
  QTemporaryDir dir;
  QVERIFY(QFile::copy(Example("si_wafer_native_oxide.vlx"), dir.filePath(QStringLiteral("wafer_a.vlx"))));
  QVERIFY(QFile::copy(Example("si_wafer_native_oxide.vlx"), dir.filePath(QStringLiteral("wafer_b.vlx"))));
  WriteFile(dir.filePath(QStringLiteral("untitled.vlx")),
            "TANDOR;1.1\r\nELEMENTS\r\nSi;2p;SiO2;103.4\r\nO;1s;oxide;532.9\r\nINTENSITY\r\n10;20\r\n30;40\r\nEND\r\n");
  FakeDialogs dialogs;
  SetReader reader;
  CompareWindow window(dialogs, reader, nullptr);
  QVERIFY(Show(window, {Example("angle_resolved_sio2_on_si.vlx"), dir.filePath(QStringLiteral("wafer_a.vlx")),
                        dir.filePath(QStringLiteral("wafer_b.vlx")), dir.filePath(QStringLiteral("untitled.vlx")),
                        Example("sio2_on_si_depth_profile.vlx"), Example("polyimide_film_v10.vlx")}));
  Choose(window, part_names::kQuantityChoice, QStringLiteral("Intensity"));
  Choose(window, part_names::kSubjectChoice, QStringLiteral("Si 2p (SiO2)"));
  Choose(window, part_names::kXChoice, QStringLiteral("Experiment"));

  const QMap<QString, int> lines = Lines(window);
  QCOMPARE(lines.keys(), (QStringList{kArxpsTitle, kWaferTitle + QStringLiteral(" (wafer_a.vlx)"),
                                      kWaferTitle + QStringLiteral(" (wafer_b.vlx)"), kProfileTitle,
                                      QStringLiteral("untitled.vlx")}));
  QCOMPARE(lines.value(kArxpsTitle), 5);  // ARXPS-1 to ARXPS-5
  QCOMPARE(lines.value(QStringLiteral("untitled.vlx")), 2);
  auto* lacking = FindPart<QLabel>(window, part_names::kLackingNote);
  QVERIFY(lacking->isVisibleTo(&window));
  QCOMPARE(lacking->text(), QStringLiteral("No Si 2p (SiO2) row in: Polyimide film, heated in vacuum 25\u00B0C to 300\u00B0C"));

  // Another row: the same files by the same names.
  Choose(window, part_names::kSubjectChoice, QStringLiteral("O 1s (SiO2)"));
  QCOMPARE(Lines(window).keys(), (QStringList{kArxpsTitle, kProfileTitle}));
  // Tilt and Time are in one file each: only the experiment is common.
  QCOMPARE(FindPart<QComboBox>(window, part_names::kXChoice)->count(), 1);
}

// What y, of what and x show stay while another set offers them; a row no
// longer offered gives way to the first.
void CompareWindowTest::keepsItsChoicesWhereTheNewSetOffersThem() {
  const QString profile = Example("sio2_on_si_depth_profile.vlx");
  QTemporaryDir dir;
  const QString copy = dir.filePath(QStringLiteral("copy.vlx"));
  QVERIFY(QFile::copy(profile, copy));
  FakeDialogs dialogs;
  SetReader reader;
  CompareWindow window(dialogs, reader, nullptr);
  QVERIFY(Show(window, {profile}));
  Choose(window, part_names::kQuantityChoice, QStringLiteral("Peak energy (eV)"));
  Choose(window, part_names::kSubjectChoice, QStringLiteral("O 1s (SiO2)"));
  Choose(window, part_names::kXChoice, QStringLiteral("Time"));
  auto* quantity = FindPart<QComboBox>(window, part_names::kQuantityChoice);
  auto* subject = FindPart<QComboBox>(window, part_names::kSubjectChoice);
  auto* x = FindPart<QComboBox>(window, part_names::kXChoice);
  const struct {
    QStringList files;
    QString subject;
    QString x;
  } cases[] = {
      {{copy, profile}, QStringLiteral("O 1s (SiO2)"), QStringLiteral("Time")},
      // The wafer draws no O 1s (SiO2): Time stays.
      {{Example("si_wafer_native_oxide.vlx"), profile}, QStringLiteral("O 1s (SiO2)"), QStringLiteral("Time")},
      {{Example("si_wafer_native_oxide.vlx")}, QStringLiteral("C 1s (C-C)"), QStringLiteral("Experiment")},
  };
  for (const auto& c : cases) {
    QVERIFY(Show(window, c.files));
    QCOMPARE(quantity->currentText(), QStringLiteral("Peak energy (eV)"));
    QCOMPARE(subject->currentText(), c.subject);
    QCOMPARE(x->currentText(), c.x);
    const QChart* chart = FindPart<QChartView>(window, part_names::kChartView)->chart();
    QCOMPARE(chart->axes(Qt::Horizontal).value(0)->titleText(), c.x);
  }
}

void CompareWindowTest::listsFilesNotReadAndDrawsThemNowhere() {
  FakeDialogs dialogs;
  SetReader reader;
  CompareWindow window(dialogs, reader, nullptr);
  const QString missing = kExamples + QStringLiteral("/no_such_file.vlx");
  QVERIFY(Show(window, {Fixture("bad_header.vlx"), Example("si_wafer_native_oxide.vlx"), missing}));
  QVERIFY(dialogs.messages.empty());  // listed in the window, no box
  auto* notRead = FindPart<QLabel>(window, part_names::kNotReadNote);
  QVERIFY(notRead->isVisibleTo(&window));
  QCOMPARE(notRead->text(), QStringLiteral("Not read, so drawn nowhere:\n"
                                           "   bad_header.vlx: refused (Illegal exchange file header)\n"
                                           "   no_such_file.vlx: could not be read (No such file or directory, error 2)"));
  Choose(window, part_names::kQuantityChoice, QStringLiteral("Intensity"));
  QCOMPARE(Lines(window).keys(), QStringList{kWaferTitle});
  QVERIFY(FindPart<QLabel>(window, part_names::kLackingNote)->text().isEmpty());

  // Nothing read at all: the plot says so instead of drawing empty axes.
  QVERIFY(Show(window, {Fixture("bad_header.vlx")}));
  QCOMPARE(FindPart<QLabel>(window, part_names::kPlotNote)->text(),
           QStringLiteral("Nothing to plot: no file read gives Intensity."));
  QVERIFY(!FindPart<QChartView>(window, part_names::kChartView)->isVisibleTo(&window));
}

// A large set keeps its notes short, so the chart keeps its room.
void CompareWindowTest::namesAFewFilesAndCountsTheRest() {
  QTemporaryDir dir;
  QStringList paths{Example("si_wafer_native_oxide.vlx")};
  for (int i = 1; i <= 7; ++i) {
    paths << dir.filePath(QStringLiteral("film_%1.vlx").arg(i));
    QVERIFY(QFile::copy(Example("polyimide_film_v10.vlx"), paths.last()));
    paths << dir.filePath(QStringLiteral("gone_%1.vlx").arg(i));
  }
  FakeDialogs dialogs;
  SetReader reader;
  CompareWindow window(dialogs, reader, nullptr);
  QVERIFY(Show(window, paths));
  Choose(window, part_names::kSubjectChoice, QStringLiteral("Si 2p (SiO2)"));
  const QString lacking = FindPart<QLabel>(window, part_names::kLackingNote)->text();
  QCOMPARE(lacking.count(QStringLiteral("Polyimide film")), 5);
  QVERIFY2(lacking.endsWith(QStringLiteral("(film_5.vlx) and 2 more files")), qPrintable(lacking));
  const QStringList notRead = FindPart<QLabel>(window, part_names::kNotReadNote)->text().split(QLatin1Char('\n'));
  QCOMPARE(notRead.size(), 7);  // the heading, five files, the rest counted
  QCOMPARE(notRead.last(), QStringLiteral("   and 2 more files (see Summary)"));
}

// Past 200 lines no series each: one bundle of plain lines, the axes as ever.
void CompareWindowTest::drawsALargeSetAsOneBundleOfLines() {
  QTemporaryDir dir;
  QStringList paths;
  for (int i = 0; i < 201; ++i) {
    paths << dir.filePath(QStringLiteral("film_%1.vlx").arg(i));
    QVERIFY(QFile::copy(Example("polyimide_film_v10.vlx"), paths.last()));
  }
  FakeDialogs dialogs;
  SetReader reader;
  CompareWindow window(dialogs, reader, nullptr);
  window.resize(800, 600);
  window.show();
  QVERIFY(Show(window, paths));
  QChart* chart = FindPart<QChartView>(window, part_names::kChartView)->chart();
  QVERIFY(chart->series().isEmpty());
  QVERIFY(chart->findChild<QGraphicsObject*>(part_names::kLineBundle) != nullptr);
  QCOMPARE(chart->axes().size(), 2);
  QCOMPARE(FindPart<QLabel>(window, part_names::kLackingNote)->text(),
           QStringLiteral("201 lines: too many to name in a legend."));

  QVERIFY(Show(window, paths.mid(0, 200)));
  chart = FindPart<QChartView>(window, part_names::kChartView)->chart();
  QCOMPARE(chart->series().size(), 200);
  QVERIFY(chart->findChild<QGraphicsObject*>(part_names::kLineBundle) == nullptr);
}

// A row per file and experiment; a cell without an at.% is empty and the
// row's reason says why.
void CompareWindowTest::summarisesEveryFileAndExperiment() {
  FakeDialogs dialogs;
  SetReader reader;
  CompareWindow window(dialogs, reader, nullptr);
  CompositionOptions options;
  options.exclude = {"C"};
  QVERIFY(Show(window, {Example("sio2_on_si_depth_profile.vlx"), Example("si_wafer_native_oxide.vlx"),
                        Example("tin_coated_steel_depth_profile.vlx"), Fixture("bad_version.vlx")},
               options));
  const QAbstractItemModel& model = *FindPart<QTableView>(window, part_names::kSummaryTable)->model();
  const int reason = model.columnCount() - 1;
  QCOMPARE(model.headerData(reason, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Reason"));
  const int si = Column(model, QStringLiteral("Si (at.%)"));
  const int ti = Column(model, QStringLiteral("Ti (at.%)"));
  const int carbon = Column(model, QStringLiteral("C (at.%)"));
  QVERIFY(si > 0 && ti > si && carbon > 0 && carbon < si);

  // Each file's experiments, numbered from 1 in file order; one row for the refused file.
  QStringList files;
  for (int r = 0; r < model.rowCount(); ++r) files << Cell(model, r, 0) + QLatin1Char(' ') + Cell(model, r, 2);
  QCOMPARE(files.count(QStringLiteral("sio2_on_si_depth_profile.vlx 11")), 1);
  QCOMPARE(files.count(QStringLiteral("si_wafer_native_oxide.vlx 3")), 1);
  QCOMPARE(files.filter(QStringLiteral("si_wafer_native_oxide.vlx")).size(), 3);
  QCOMPARE(files.filter(QStringLiteral("sio2_on_si_depth_profile.vlx")).size(), 11);
  QCOMPARE(files.last(), QStringLiteral("bad_version.vlx "));
  QCOMPARE(Cell(model, model.rowCount() - 1, reason), QStringLiteral("refused (Illegal exchange file version)"));

  // The depth profile: Si given, no Ti row, C left out.
  QVERIFY(!Cell(model, 0, si).isEmpty());
  QVERIFY(Cell(model, 0, ti).isEmpty());
  QVERIFY(Cell(model, 0, carbon).isEmpty());
  QCOMPARE(Cell(model, 0, reason), QStringLiteral("C left out: excluded; no row of N, Ti, Fe"));
  // The wafer needs γ: every cell empty, and why.
  const int wafer = static_cast<int>(files.indexOf(QStringLiteral("si_wafer_native_oxide.vlx 1")));
  for (int c = carbon; c < reason; ++c) QVERIFY2(Cell(model, wafer, c).isEmpty(), qPrintable(QString::number(c)));
  QVERIFY2(Cell(model, wafer, reason).startsWith(QStringLiteral("not calculable: ")), qPrintable(Cell(model, wafer, reason)));
}

// A second set given while the first is read: only the second is shown.
void CompareWindowTest::showsOnlyTheLastSetOfFiles() {
  FakeDialogs dialogs;
  SetReader reader;
  CompareWindow window(dialogs, reader, nullptr);
  QSignalSpy shown(&window, &CompareWindow::FilesShown);
  window.SetFiles(AllExamples(), '.', {});
  window.SetFiles({Example("polyimide_film_v10.vlx")}, '.', {});
  QVERIFY(shown.wait(60'000));
  QCoreApplication::processEvents();
  QCOMPARE(shown.count(), 1);
  const QAbstractItemModel& model = *FindPart<QTableView>(window, part_names::kSummaryTable)->model();
  for (int r = 0; r < model.rowCount(); ++r) QCOMPARE(Cell(model, r, 0), QStringLiteral("polyimide_film_v10.vlx"));
  QCOMPARE(model.rowCount(), 4);  // film at 25, 100, 200 and 300
}

// The same bytes as vlxreport --csv --composition for the same files and
// settings, a refused file among them.
void CompareWindowTest::savesTheCsvThatVlxreportWrites() {
  QTemporaryDir dir;
  FakeDialogs dialogs;
  SetReader reader;
  CompareWindow window(dialogs, reader, nullptr);
  CompositionOptions options;
  options.exclude = {"C"};
  options.ratios = {"O/Si"};
  options.formulaBase = "Si";
  const QStringList paths = AllExamples() << Fixture("bad_header.vlx");
  QVERIFY(Show(window, paths, options));

  const QString saved = dir.filePath(QStringLiteral("compared.csv"));
  dialogs.saveAnswers.push_back(saved);
  QSignalSpy done(&window, &CompareWindow::CsvSaved);
  FindPart<QPushButton>(window, part_names::kSaveCsv)->click();
  QCOMPARE(dialogs.saveSuggested, kExamples + QStringLiteral("/compared_composition.csv"));
  QVERIFY(!FindPart<QPushButton>(window, part_names::kSaveCsv)->isEnabled());  // while the files are read again
  QVERIFY(done.wait(60'000));
  QVERIFY(FindPart<QPushButton>(window, part_names::kSaveCsv)->isEnabled());
  QVERIFY(dialogs.messages.empty());

  QProcess vlxreport;
  vlxreport.start(QStringLiteral(VLXREPORT_PATH),
                  QStringList{QStringLiteral("--csv"), QStringLiteral("--composition"),
                              QStringLiteral("--decimal-separator=."), QStringLiteral("--exclude=C"),
                              QStringLiteral("--ratio=O/Si"), QStringLiteral("--formula=Si")} +
                      paths);
  QVERIFY(vlxreport.waitForFinished(60'000));
  const QByteArray expected = vlxreport.readAllStandardOutput();
  QVERIFY(expected.startsWith("file,experiment,"));
  QVERIFY(expected.contains("sio2_on_si_depth_profile.vlx"));
  QCOMPARE(FileBytes(saved), expected);
}

// As on a full disk, then into a folder that is not there: each says why,
// and the CSV saved before stays as it was.
void CompareWindowTest::keepsTheOldCsvWhenTheSaveFails() {
  QTemporaryDir dir;
  const QString saved = dir.filePath(QStringLiteral("out.csv"));
  const QByteArray old = "file,experiment\r\nold,1\r\n";
  WriteFile(saved, old);
  FakeDialogs dialogs;
  SetReader reader;
  CompareWindow window(dialogs, reader, nullptr);
  QVERIFY(Show(window, {Example("sio2_on_si_depth_profile.vlx")}));
  dialogs.saveAnswers.push_back(saved);
  QSignalSpy done(&window, &CompareWindow::CsvSaved);
  {
    const testing_support::FileSizeLimit limit(64);
    window.SaveCsv();
    QVERIFY(done.wait(60'000));
  }
  const QString nowhere = dir.filePath(QStringLiteral("no/such/folder/out.csv"));
  dialogs.saveAnswers.push_back(nowhere);
  window.SaveCsv();
  QVERIFY(done.wait(60'000));
  QCOMPARE(static_cast<int>(dialogs.messages.size()), 2);
  QCOMPARE(dialogs.messages[0].icon, MessageIcon::Critical);
  QCOMPARE(dialogs.messages[0].text, QStringLiteral("Could not save %1: File too large").arg(saved));
  QCOMPARE(dialogs.messages[1].text, QStringLiteral("Could not save %1: No such file or directory").arg(nowhere));
  QCOMPARE(FileBytes(saved), old);
  QCOMPARE(Entries(dir.path()), QStringList{QStringLiteral("out.csv")});  // no temporary file left
}

// The Files list and Compare share the set's reader: each file is read once
// for both. While a file's read is held, both windows answer, a new set is
// taken and shown, and the windows and reader go without waiting for it.
void CompareWindowTest::neverWaitsForAFileBeingRead() {
  QTemporaryDir dir;
  const QString a = dir.filePath(QStringLiteral("a.vlx"));
  const QString held = dir.filePath(QStringLiteral("held.vlx"));
  const QString c = dir.filePath(QStringLiteral("c.vlx"));
  QVERIFY(QFile::copy(Example("si_wafer_native_oxide.vlx"), a));
  QVERIFY(QFile::copy(Example("sio2_on_si_depth_profile.vlx"), held));
  QVERIFY(QFile::copy(Example("polyimide_film_v10.vlx"), c));
  HeldReads reads;
  FakeDialogs dialogs;
  auto reader = std::make_unique<SetReader>(nullptr, reads.Function());
  auto files = std::make_unique<FilesWindow>(*reader, nullptr);
  auto compare = std::make_unique<CompareWindow>(dialogs, *reader, nullptr);
  files->show();
  compare->show();
  files->SetFiles({a, held, c}, QString(), '.', {});
  compare->SetFiles({a, held, c}, '.', {});
  auto* view = FindPart<QTableView>(*files, part_names::kFilesView);
  const auto status = [&](int row) {
    return view->model()->data(view->model()->index(row, FileSetModel::StatusColumn)).toString();
  };
  QTRY_VERIFY(reads.Holding() == 1 && status(0) == QStringLiteral("Read") && status(2) == QStringLiteral("Read"));
  QCOMPARE(reads.Reads(a), 1);  // once, for the list and for Compare
  QCOMPARE(reads.Reads(c), 1);
  QCOMPARE(status(1), QStringLiteral("Not read yet"));
  auto* progress = FindPart<QProgressBar>(*files, part_names::kReadProgress);
  QVERIFY(progress->isVisible());
  QCOMPARE(progress->value(), 2);
  QCOMPARE(FindPart<QLabel>(*compare, part_names::kCompareNote)->text(), QStringLiteral("Reading 3 of 3 files..."));

  // Meanwhile a timer fires, the list takes a key, and Compare takes a new set.
  bool fired = false;
  QTimer::singleShot(0, files.get(), [&fired] { fired = true; });
  QTRY_VERIFY(fired);
  view->setFocus();
  view->selectRow(2);
  QTest::keyClick(view, Qt::Key_Delete);
  QCOMPARE(files->Paths(), (QStringList{a, held}));
  QSignalSpy shown(compare.get(), &CompareWindow::FilesShown);
  compare->SetFiles({a, c}, '.', {});
  QVERIFY(shown.wait(60'000));
  const QAbstractItemModel& summary = *FindPart<QTableView>(*compare, part_names::kSummaryTable)->model();
  QCOMPARE(Cell(summary, 0, 0), QStringLiteral("a.vlx"));
  QCOMPARE(Cell(summary, summary.rowCount() - 1, 0), QStringLiteral("c.vlx"));
  QVERIFY(reads.Holding() >= 1);  // the list still waits for it: asked again, and held again

  // Let go: the list has its summary.
  reads.LetGo(true);
  QTRY_VERIFY(status(1) == QStringLiteral("Read") && progress->isHidden());

  // Held again, and everything goes at once.
  reads.LetGo(false);
  compare->SetFiles({held}, '.', {});
  QTRY_COMPARE(reads.Holding(), 1);
  compare.reset();
  files.reset();
  reader.reset();
  reads.LetGo(true);
  QTRY_COMPARE(reads.Holding(), 0);
}

// A file keeps its colour, dash and marker while y changes, though other
// files come and go from the lines drawn.
void CompareWindowTest::keepsAFilesStyleWhateverIsDrawn() {
  FakeDialogs dialogs;
  SetReader reader;
  CompareWindow window(dialogs, reader, nullptr);
  QVERIFY(Show(window, {Example("si_wafer_native_oxide.vlx"), Example("sio2_on_si_depth_profile.vlx")}));
  Choose(window, part_names::kQuantityChoice, QStringLiteral("Intensity"));
  Choose(window, part_names::kSubjectChoice, QStringLiteral("Si 2p (SiO2)"));
  QCOMPARE(Lines(window).size(), 2);
  const QPen wafer = LineNamed(window, kWaferTitle)->pen();
  const QPen profile = LineNamed(window, kProfileTitle)->pen();
  QVERIFY(wafer.color() != profile.color());
  // The wafer has no O 1s (SiO2) row: the profile is the only line.
  Choose(window, part_names::kSubjectChoice, QStringLiteral("O 1s (SiO2)"));
  QCOMPARE(Lines(window).keys(), QStringList{kProfileTitle});
  QCOMPARE(LineNamed(window, kProfileTitle)->pen().color(), profile.color());
  QCOMPARE(LineNamed(window, kProfileTitle)->pen().style(), profile.style());
  Choose(window, part_names::kQuantityChoice, QStringLiteral("Peak energy (eV)"));
  Choose(window, part_names::kSubjectChoice, QStringLiteral("Si 2p (SiO2)"));
  QCOMPARE(LineNamed(window, kProfileTitle)->pen().color(), profile.color());
  QCOMPARE(LineNamed(window, kWaferTitle)->pen().color(), wafer.color());
}

// Each entry shows its line's marker and dash, not a square of colour.
void CompareWindowTest::legendShowsEachLinesMarkerAndDash() {
  FakeDialogs dialogs;
  SetReader reader;
  CompareWindow window(dialogs, reader, nullptr);
  window.show();
  QVERIFY(Show(window, AllExamples()));
  Choose(window, part_names::kQuantityChoice, QStringLiteral("Intensity"));
  Choose(window, part_names::kSubjectChoice, QStringLiteral("O 1s (SiO2)"));
  Choose(window, part_names::kXChoice, QStringLiteral("Experiment"));
  QVERIFY(!FindPart<QChartView>(window, part_names::kChartView)->chart()->legend()->isVisible());
  auto* legend = FindPart<QListWidget>(window, part_names::kPlotLegend);
  QCOMPARE(legend->count(), 2);
  QStringList markers;
  for (int i = 0; i < legend->count(); ++i) {
    QLineSeries* line = LineNamed(window, legend->item(i)->text());
    QVERIFY2(line != nullptr, qPrintable(legend->item(i)->text()));
    QVERIFY(!line->lightMarker().isNull());
    // The entry's picture is the line's sample: its colour, dash and marker.
    const QImage shown = legend->item(i)->icon().pixmap(legend->iconSize(), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
    bool found = false;
    for (int s = 0; s < 24 && !found; ++s) {
      const chart_style::SeriesStyle style = chart_style::StyleOf(s);
      if (style.colour != line->pen().color() || style.dash != line->pen().style()) continue;
      QImage sample(shown.size(), QImage::Format_ARGB32_Premultiplied);
      sample.fill(Qt::transparent);
      QPainter painter(&sample);
      chart_style::PaintSample(painter, QRectF(QPointF(1, 0), QSizeF(shown.size()) - QSizeF(2, 0)), style, true);
      painter.end();
      found = sample.convertToFormat(QImage::Format_ARGB32) == shown;
      if (found) markers << QString::number(static_cast<int>(style.marker));
    }
    QVERIFY2(found, qPrintable(legend->item(i)->text()));
  }
  QVERIFY(markers[0] != markers[1]);  // two files, two shapes
  // A click hides the line, another brings it back.
  const QRect entry = legend->visualItemRect(legend->item(1));
  QTest::mouseClick(legend->viewport(), Qt::LeftButton, {}, QPoint(entry.left() + legend->iconSize().width(), entry.center().y()));
  const QString hidden = legend->item(1)->text();
  QVERIFY(!LineNamed(window, hidden)->isVisible());
  // Hidden whatever y shows, while the set stays.
  Choose(window, part_names::kSubjectChoice, QStringLiteral("Si 2p (SiO2)"));
  QVERIFY(!LineNamed(window, hidden)->isVisible());
  QCOMPARE(legend->findItems(hidden, Qt::MatchExactly).value(0)->checkState(), Qt::Unchecked);
  Choose(window, part_names::kSubjectChoice, QStringLiteral("O 1s (SiO2)"));
  QVERIFY(!LineNamed(window, hidden)->isVisible());
  QTest::mouseClick(legend->viewport(), Qt::LeftButton, {}, QPoint(entry.left() + legend->iconSize().width(), entry.center().y()));
  QVERIFY(LineNamed(window, hidden)->isVisible());
}

// x offers a label kind that every file drawing the chosen y has, whatever
// the files that draw nothing for it lack.
void CompareWindowTest::offersXFromTheFilesThatDraw() {
  FakeDialogs dialogs;
  SetReader reader;
  CompareWindow window(dialogs, reader, nullptr);
  QVERIFY(Show(window, {Example("si_wafer_native_oxide.vlx"), Example("sio2_on_si_depth_profile.vlx")}));
  auto* x = FindPart<QComboBox>(window, part_names::kXChoice);
  const auto offered = [x] {
    QStringList texts;
    for (int i = 0; i < x->count(); ++i) texts << x->itemText(i);
    return texts;
  };
  Choose(window, part_names::kQuantityChoice, QStringLiteral("Intensity"));
  Choose(window, part_names::kSubjectChoice, QStringLiteral("Si 2p (SiO2)"));
  QCOMPARE(offered(), QStringList{QStringLiteral("Experiment")});
  Choose(window, part_names::kSubjectChoice, QStringLiteral("O 1s (SiO2)"));  // the profile's alone
  QCOMPARE(offered(), (QStringList{QStringLiteral("Time"), QStringLiteral("Experiment")}));
  Choose(window, part_names::kXChoice, QStringLiteral("Time"));
  const QChart* chart = FindPart<QChartView>(window, part_names::kChartView)->chart();
  QCOMPARE(chart->axes(Qt::Horizontal).value(0)->titleText(), QStringLiteral("Time"));
  QCOMPARE(Lines(window).value(kProfileTitle), 10);  // the last experiment has no O 1s intensity
  // Back to a row both have: Time goes, and x is the experiment again.
  Choose(window, part_names::kSubjectChoice, QStringLiteral("Si 2p (SiO2)"));
  QCOMPARE(offered(), QStringList{QStringLiteral("Experiment")});
  QCOMPARE(FindPart<QChartView>(window, part_names::kChartView)->chart()->axes(Qt::Horizontal).value(0)->titleText(),
           QStringLiteral("Experiment"));
}

// Each at.% with its range where the composition gives one, the unit in the heading.
void CompareWindowTest::summaryShowsRangesAndUnits() {
  FakeDialogs dialogs;
  SetReader reader;
  CompareWindow window(dialogs, reader, nullptr);
  QVERIFY(Show(window, {Example("sio2_on_si_depth_profile.vlx")}));
  const QAbstractItemModel& model = *FindPart<QTableView>(window, part_names::kSummaryTable)->model();
  const int oxygen = Column(model, QStringLiteral("O (at.%)"));
  const int si = Column(model, QStringLiteral("Si (at.%)"));
  QVERIFY(oxygen > 0 && si > oxygen);
  QCOMPARE(Column(model, QStringLiteral("Si")), -1);
  QCOMPARE(Cell(model, 0, oxygen), QStringLiteral("50.30 (50.29\u201354.08)"));
  QCOMPARE(Cell(model, 0, si), QStringLiteral("25.70 (22.94\u201325.71)"));
  QCOMPARE(model.data(model.index(0, si), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight, Qt::AlignRight);
}

// An element excluded by the settings, or a ratio its terms cannot give,
// says so where the plot lists the files without a value.
void CompareWindowTest::saysWhyASettingLeavesNoValue() {
  FakeDialogs dialogs;
  SetReader reader;
  CompareWindow window(dialogs, reader, nullptr);
  CompositionOptions options;
  options.exclude = {"C"};
  options.ratios = {"C/Si"};
  QVERIFY(Show(window, {Example("sio2_on_si_depth_profile.vlx")}, options));
  auto* lacking = FindPart<QLabel>(window, part_names::kLackingNote);
  Choose(window, part_names::kQuantityChoice, QStringLiteral("Atomic %"));
  Choose(window, part_names::kSubjectChoice, QStringLiteral("C"));
  QCOMPARE(lacking->text(), QStringLiteral("No value from ") + kProfileTitle + QStringLiteral(": C left out: excluded"));
  QCOMPARE(FindPart<QLabel>(window, part_names::kPlotNote)->text(), QStringLiteral("Nothing to plot: no file gives Atomic % of C."));
  Choose(window, part_names::kQuantityChoice, QStringLiteral("Ratio"));
  QCOMPARE(lacking->text(), QStringLiteral("No value from ") + kProfileTitle + QStringLiteral(": C left out: excluded"));
  // The settings in force, shown for the whole set.
  auto* settings = FindPart<QLabel>(window, part_names::kCompareSettingsNote);
  QVERIFY(settings->isVisibleTo(&window));
  QCOMPARE(settings->text(), QStringLiteral("For every file: C excluded; ratio C/Si"));
  QVERIFY(Show(window, {Example("sio2_on_si_depth_profile.vlx")}));
  QVERIFY(!settings->isVisibleTo(&window));
}

// Ctrl+Tab and Ctrl+Shift+Tab switch the tabs wherever the focus is.
void CompareWindowTest::ctrlTabSwitchesTabsFromAnywhere() {
  FakeDialogs dialogs;
  SetReader reader;
  CompareWindow window(dialogs, reader, nullptr);
  window.show();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  QVERIFY(Show(window, {Example("sio2_on_si_depth_profile.vlx")}));
  auto* tabs = FindPart<QTabWidget>(window, part_names::kCompareTabs);
  QCOMPARE(tabs->currentIndex(), 0);
  auto* chart = FindPart<QChartView>(window, part_names::kChartView);
  chart->setFocus();
  QTest::keyClick(chart, Qt::Key_Tab, Qt::ControlModifier);
  QCOMPARE(tabs->currentIndex(), 1);
  auto* summary = FindPart<QTableView>(window, part_names::kSummaryTable);
  summary->setFocus();
  summary->setCurrentIndex(summary->model()->index(0, 0));
  QTest::keyClick(summary, Qt::Key_Tab, Qt::ControlModifier);
  QCOMPARE(tabs->currentIndex(), 0);  // round to the first
  QTest::keyClick(&window, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(tabs->currentIndex(), 1);
  QTest::keyClick(&window, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(tabs->currentIndex(), 0);
}

// PNG at the size and resolution asked for, SVG and PDF: each whole, and
// each of the chart with its legend.
void CompareWindowTest::savesTheChartAsAnImage() {
  QTemporaryDir dir;
  FakeDialogs dialogs;
  SetReader reader;
  CompareWindow window(dialogs, reader, nullptr);
  window.resize(900, 600);
  window.show();
  QVERIFY(Show(window, {Example("si_wafer_native_oxide.vlx"), Example("sio2_on_si_depth_profile.vlx")}));
  Choose(window, part_names::kQuantityChoice, QStringLiteral("Intensity"));
  Choose(window, part_names::kSubjectChoice, QStringLiteral("Si 2p (SiO2)"));
  auto* save = FindPart<QPushButton>(window, part_names::kSaveImage);
  QVERIFY(save->isEnabled());

  const QString png = dir.filePath(QStringLiteral("compared.png"));
  dialogs.saveAnswers.push_back({png, 0});
  dialogs.sizeAnswers.push_back(ImageSize{640, 400, 192});
  save->click();
  QCOMPARE(dialogs.saveTitle, QStringLiteral("Save image"));
  QCOMPARE(dialogs.saveFilters, (QStringList{QStringLiteral("PNG image (*.png)"), QStringLiteral("SVG image (*.svg)"),
                                             QStringLiteral("PDF document (*.pdf)")}));
  QVERIFY(dialogs.messages.empty());
  const QImage image(png);
  QCOMPARE(image.size(), QSize(640, 400));
  QCOMPARE(image.dotsPerMeterX(), 7559);  // 192 dpi
  QVERIFY(image.text(QStringLiteral("Description")).contains(QStringLiteral("Intensity of Si 2p (SiO2)")));
  // The lines' colours are in it: the image is the chart, not an empty page.
  QSet<QRgb> colours;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) colours << (image.pixel(x, y) & 0xFFFFFFu);
  }
  QVERIFY(colours.contains(LineNamed(window, kWaferTitle)->pen().color().rgb() & 0xFFFFFFu));
  QVERIFY(colours.contains(LineNamed(window, kProfileTitle)->pen().color().rgb() & 0xFFFFFFu));

  const QString svg = dir.filePath(QStringLiteral("compared.svg"));
  dialogs.saveAnswers.push_back({svg, 1});
  save->click();
  const QByteArray svgBytes = FileBytes(svg);
  QVERIFY(svgBytes.contains("<svg"));
  QVERIFY(svgBytes.trimmed().endsWith("</svg>"));
  QVERIFY(svgBytes.contains("Si(100) wafer with native oxide"));  // the legend's names

  const QString pdf = dir.filePath(QStringLiteral("compared.pdf"));
  dialogs.saveAnswers.push_back({pdf, 2});
  save->click();
  const QByteArray pdfBytes = FileBytes(pdf);
  QVERIFY(pdfBytes.startsWith("%PDF-"));
  QVERIFY(pdfBytes.trimmed().endsWith("%%EOF"));
  QVERIFY(dialogs.messages.empty());
  QCOMPARE(static_cast<int>(dialogs.sizeQuestions.size()), 1);  // only the PNG asks its size
}

// A save that fails leaves the image saved before as it was, and says why.
void CompareWindowTest::keepsTheOldImageWhenTheSaveFails() {
  QTemporaryDir dir;
  const QString saved = dir.filePath(QStringLiteral("compared.png"));
  const QByteArray old = "not yet an image";
  WriteFile(saved, old);
  FakeDialogs dialogs;
  SetReader reader;
  CompareWindow window(dialogs, reader, nullptr);
  window.show();
  QVERIFY(Show(window, {Example("sio2_on_si_depth_profile.vlx")}));
  dialogs.saveAnswers.push_back({saved, 0});
  {
    const testing_support::FileSizeLimit limit(256);
    FindPart<QPushButton>(window, part_names::kSaveImage)->click();
  }
  QCOMPARE(static_cast<int>(dialogs.messages.size()), 1);
  QCOMPARE(dialogs.messages[0].icon, MessageIcon::Critical);
  QCOMPARE(dialogs.messages[0].text, QStringLiteral("Could not save %1: File too large").arg(saved));
  QCOMPARE(FileBytes(saved), old);
  QCOMPARE(Entries(dir.path()), QStringList{QStringLiteral("compared.png")});
}

QTEST_MAIN(CompareWindowTest)
#include "compare_window_test.moc"
