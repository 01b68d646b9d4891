#include <QAbstractItemModel>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QGraphicsObject>
#include <QFile>
#include <QLabel>
#include <QLineSeries>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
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
      {{Example("si_wafer_native_oxide.vlx"), profile}, QStringLiteral("O 1s (SiO2)"), QStringLiteral("Experiment")},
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
  const int si = Column(model, QStringLiteral("Si"));
  const int ti = Column(model, QStringLiteral("Ti"));
  const int carbon = Column(model, QStringLiteral("C"));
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

QTEST_MAIN(CompareWindowTest)
#include "compare_window_test.moc"
