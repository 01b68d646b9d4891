/*
 * Drives the window of result tables through real Qt widgets and events, and compares its models,
 * views, clipboard text and saved CSV with literal expected values. Some cases reach the window
 * through MainWindow; others build a TablesWindow themselves and pass it a file parsed by Read()
 * through Follow(). FakeDialogs stands in for the user: an answer has to be queued before the
 * action that asks for it, and the messages, titles and questions it recorded are looked at
 * afterwards. The cases make their own windows, dialogs and temporary folders, so they don't
 * depend on each other's order; the clipboard is shared by the process, and the copying case
 * refills it before every key press.
 */
#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include "fake_dialogs.h"
#include "file_size_limit.h"
#include "test_files.h"
#include "window_parts.h"
#include "forms/main_window.h"
#include "forms/table_models.h"
#include "forms/tables_window.h"
#include "reader/exchange_reader.h"

using namespace orvellan;
using namespace orvellan::forms;

namespace {

// Parses the file at once and wraps the result as Follow() takes it, so a case can fill a
// TablesWindow with no MainWindow around. The separator goes to the parser and to the wrapper
// alike; the two have to agree for the cells to match the way the file was read.
ReadShown Read(const QString& path, DecimalSeparator separator) {
  // The reader takes a std::string, so encodeName turns the path into the bytes the file system
  // uses for names; a plain UTF-8 conversion could miss a file under another locale.
  return MakeReadShown(path, std::make_shared<ReadResult>(ReadExchangeFile(QFile::encodeName(path).toStdString(), separator)),
                       separator, {});
}

// Takes the headings from the model in its own column order, so columns that a view hides are
// included; VisibleColumns() is the one to use for what a view shows.
QStringList Headers(const QAbstractItemModel& model) {
  QStringList headers;
  for (int c = 0; c < model.columnCount(); ++c) headers << model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
  return headers;
}

// A cell with no data and a cell with an empty text both come back as an empty string, so a
// comparison with "" can't tell them apart.
QString Cell(const QAbstractItemModel& model, int row, int column) {
  return model.data(model.index(row, column), Qt::DisplayRole).toString();
}

// The frozen and the scrolling view sit on one model and differ in which columns they hide, so the
// split between them can be seen only by asking the view about each column.
QStringList VisibleColumns(const QTableView& view) {
  QStringList headers;
  for (int c = 0; c < view.model()->columnCount(); ++c) {
    if (!view.isColumnHidden(c)) headers << view.model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
  }
  return headers;
}


// Every name in a folder, hidden ones too: a temporary file starts with a dot.
QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The checks here leave this helper alone, not the case that called it: after a failure the case
// is marked as failed but runs on. The bytes are surely on disk only when the QFile is destroyed
// at the end, so callers may read the file once this returns.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), bytes.size());
}

// The first line ends right after "experiment", with no comma. A CSV saved by the window starts
// with "file,experiment,", so that prefix is enough to tell a new file from this old one.
const QByteArray kOldCsv = "file,experiment\r\nold,1\r\n";

}  // namespace

// QtTest finds the cases through the meta-object, so a case has to be declared among the private
// slots to run at all.
class TablesWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // The slots run in the order they are declared here, whatever the order of their definitions
  // below. A slot whose name ends in _data isn't a case itself: it fills the table for its
  // namesake, which then runs once per row.
  void viewMenuStandsBetweenFileAndHelp();
  void followsEveryReadOfTheMainWindow();
  void showsTheTablesOfARead_data();
  void showsTheTablesOfARead();
  void freezesNumberAndLabelsWhileValuesScroll();
  void showsNumbersAsTheReportDoes();
  void sortsByAClickedHeading();
  void keepsNumbersFirstAndWordsAfterThemBothWays();
  void copiesTheSelectionAsTabSeparatedText();
  void listsFormatErrorsWithTheirLines();
  void scrollsAMillionFormatErrors();
  void savesTheCsvThatVlxreportWrites();
  void keepsTheOldCsvWhenTheSaveFails();
  void savesUnderTheFiltersExtension_data();
  void savesUnderTheFiltersExtension();
  void savesWithCtrlS();
  void listsTheErrorsOfAReadMadeBeforeItOpened();
  void modelsKeepQtsRulesThroughEveryRead();
};

void TablesWindowTest::viewMenuStandsBetweenFileAndHelp() {
  FakeDialogs dialogs;
  MainWindow window(dialogs);
  QStringList menus;
  for (QAction* action : window.menuBar()->actions()) menus << action->text();
  QCOMPARE(menus, (QStringList{QStringLiteral("&File"), QStringLiteral("&View"), QStringLiteral("&Help")}));
  auto* tablesAction = FindPart<QAction>(window, part_names::kTablesAction);
  // value(0) gives a null pointer for an empty menu where an index would assert, so a missing
  // action shows up as a failed comparison and not as a crash.
  QCOMPARE(FindPart<QMenu>(window, part_names::kViewMenu)->actions().value(0), tablesAction);
  QCOMPARE(Caption(tablesAction), QStringLiteral("Tables"));
  QVERIFY(window.Tables() == nullptr);  // nothing is made until asked for
}

// Open, Re-read, drop and the command line all go through one read; the
// window, opened before or after, shows the last one.
void TablesWindowTest::followsEveryReadOfTheMainWindow() {
  FakeDialogs dialogs;
  MainWindow window(dialogs);
  window.show();
  window.ShowTables();
  TablesWindow* tables = window.Tables();
  QVERIFY(tables != nullptr && tables->isVisible());
  // A modal window would block the main window, and with it the reads that this one has to follow
  // while it stays open.
  QVERIFY(!tables->isModal());
  auto* note = FindPart<QLabel>(*tables, part_names::kTablesNote);
  auto* saveCsv = FindPart<QPushButton>(*tables, part_names::kSaveCsv);
  // The models are fetched before the first read and the same pointers are used to the end, so a
  // read has to refill the models in place; replacing them would leave these pointers dangling.
  QAbstractItemModel* elements = ModelOf(*tables, part_names::kElementView);
  QVERIFY(note->text().startsWith(QStringLiteral("No file read yet")));
  QVERIFY(!saveCsv->isEnabled());

  // Open() asks for a path and takes this queued answer; the reads further down name their file
  // directly and need none.
  dialogs.answers.push_back(Example("angle_resolved_sio2_on_si.vlx"));
  window.Open();
  QVERIFY(note->isHidden());
  QCOMPARE(elements->rowCount(), 4);
  QCOMPARE(ExperimentModelOf(*tables, Quantity::Intensity)->rowCount(), 5);
  QVERIFY(saveCsv->isEnabled());

  window.ReadFile(Fixture("bad_header.vlx"));  // as a drop or the command line reads it
  QCOMPARE(note->text(),
           QStringLiteral("Nothing to show: bad_header.vlx was refused (Illegal exchange file header)."));
  QVERIFY(!note->isHidden());
  // A refused file has to clear what the read before it left: the four elements shown a moment ago
  // must be gone, or old values would stand under the name of the new file.
  QCOMPARE(elements->rowCount(), 0);
  QCOMPARE(ExperimentModelOf(*tables, Quantity::Fwhm)->rowCount(), 0);
  QCOMPARE(ModelOf(*tables, part_names::kErrorView)->rowCount(), 0);
  QVERIFY(!saveCsv->isEnabled());

  // A file that can't be opened gets other words than one that was refused for its content. The
  // reason in brackets is the system's own error text, so this comparison is tied to a platform
  // that words it so.
  window.ReadFile(Example("missing.vlx"));
  QCOMPARE(note->text(),
           QStringLiteral("Nothing to show: missing.vlx could not be read (No such file or directory)."));
  QCOMPARE(elements->rowCount(), 0);

  window.ReadFile(Example("tin_coated_steel_depth_profile.vlx"));
  // Reading the same file again must not add to the tables; the element count of 5 at the end
  // would be 10 if rows were appended.
  window.Reread();
  QVERIFY(note->isHidden());
  QCOMPARE(Headers(*ExperimentModelOf(*tables, Quantity::Energy)).mid(0, 3),
           (QStringList{QStringLiteral("Experiment"), QStringLiteral("Name"), QStringLiteral("Time")}));

  // Closed and opened again: the same window, still on the last read.
  tables->close();
  window.ShowTables();
  // The same pointer after closing means that closing hides the window and does not delete it. The
  // pointers to the note, the button and the models depend on that as well.
  QCOMPARE(window.Tables(), tables);
  QCOMPARE(elements->rowCount(), 5);
}

// The box has shown the errors; the window opened afterwards still lists them.
void TablesWindowTest::listsTheErrorsOfAReadMadeBeforeItOpened() {
  FakeDialogs dialogs;
  MainWindow window(dialogs);
  window.ReadFile(Fixture("errors.vlx"));
  // Fixes the starting point: the errors have been reported once, before the tables window exists,
  // so the list below can come only from a read that the main window kept.
  QCOMPARE(dialogs.messages.size(), std::size_t{1});
  window.ShowTables();
  QCOMPARE(ModelOf(*window.Tables(), part_names::kErrorView)->rowCount(), 4);
}

// Each row names a file, a separator, a tab and one row of that tab, with the headings and cells
// expected there. The cells are texts as displayed, so decimals and the separator are part of what
// is compared.
void TablesWindowTest::showsTheTablesOfARead_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<char>("separator");
  QTest::addColumn<int>("tab");  // 0 elements, 1 intensity, 2 energy, 3 FWHM
  QTest::addColumn<QStringList>("headers");
  QTest::addColumn<int>("row");
  QTest::addColumn<QStringList>("cells");

  const QStringList elementHeaders = {"Symbol", "Line", "State", "Binding energy (eV)", "Cross section", "Asymmetry",
                                      "Atomic weight (u)", "Valence", "Oxidation state"};
  QTest::newRow("elements: a negative oxidation state as read")
      << Example("angle_resolved_sio2_on_si.vlx") << '.' << 0 << elementHeaders << 2
      << QStringList{"O", "1s", "SiO2", "532.9", "2.850", "2.000", "16.00", "2", "-2"};
  QTest::newRow("elements: an empty field is an empty cell")
      << Example("angle_resolved_sio2_on_si.vlx") << '.' << 0 << elementHeaders << 3
      << QStringList{"C", "1s", "adventit.", "284.8", "1.000", "2.000", "12.01", "4", ""};
  // Under the comma the decimals change their separator, as in 99,3 and 28,09, while whole numbers
  // such as the valence 4 look the same as under the point.
  QTest::newRow("elements under the decimal comma")
      << Example("angle_resolved_sio2_on_si.vlx") << ',' << 0 << elementHeaders << 0
      << QStringList{"Si", "2p", "bulk", "99,3", "0,870", "1,030", "28,09", "4", "0"};
  QTest::newRow("intensity: only the declared labels, a column per element")
      << Example("angle_resolved_sio2_on_si.vlx") << '.' << 1
      << QStringList{"Experiment", "Name", "Tilt", "Si 2p (bulk)", "Si 2p (SiO2)", "O 1s (SiO2)", "C 1s (adventit.)"}
      << 1 << QStringList{"2", "ARXPS-2", "30", "4622.8", "2531.0", "8064.7", "688.3"};
  QTest::newRow("FWHM under the decimal comma")
      << Example("angle_resolved_sio2_on_si.vlx") << ',' << 3
      << QStringList{"Experiment", "Name", "Tilt", "Si 2p (bulk) (eV)", "Si 2p (SiO2) (eV)", "O 1s (SiO2) (eV)", "C 1s (adventit.) (eV)"}
      << 4 << QStringList{"5", "ARXPS-5", "75", "1,05", "1,62", "1,65", "1,34"};
  // The columns follow the elements of the file, not the quantities it has: the energy tab keeps a
  // heading for each of the three elements and leaves the cells below them empty.
  QTest::newRow("energy of a file with only intensities: empty cells")
      << Fixture("complete.vlx") << '.' << 2 << QStringList{"Experiment", "Name", "C 1s (C-C) (eV)", "O 1s (oxide) (eV)", "Si 2p (substrate) (eV)"}
      << 0 << QStringList{"1", "spot 1", "", "", ""};
}

void TablesWindowTest::showsTheTablesOfARead() {
  QFETCH(QString, file);
  QFETCH(char, separator);
  QFETCH(int, tab);
  QFETCH(QStringList, headers);
  QFETCH(int, row);
  QFETCH(QStringList, cells);

  FakeDialogs dialogs;
  TablesWindow tables(dialogs, nullptr);
  tables.Follow(Read(file, separator));
  // Tab 0 holds the elements and the quantities follow, so a quantity's value is its tab less one:
  // tab 3 gives 2, the FWHM. Reordering either the enum or the tabs breaks this cast.
  const QAbstractItemModel& model = tab == 0 ? *ModelOf(tables, part_names::kElementView)
                                             : *ExperimentModelOf(tables, static_cast<Quantity>(tab - 1));
  QCOMPARE(Headers(model), headers);
  QStringList actual;
  // The whole row is gathered before comparing, so a column too many or too few fails as well as a
  // wrong cell.
  for (int c = 0; c < model.columnCount(); ++c) actual << Cell(model, row, c);
  QCOMPARE(actual, cells);
}

void TablesWindowTest::freezesNumberAndLabelsWhileValuesScroll() {
  FakeDialogs dialogs;
  TablesWindow tables(dialogs, nullptr);
  tables.resize(360, 300);  // too narrow for every element
  tables.show();
  // Sizes and scroll ranges are settled once the window is really on screen; before that, the
  // checks on the scroll bars would see provisional values.
  QVERIFY(QTest::qWaitForWindowExposed(&tables));
  tables.Follow(Read(Example("tin_coated_steel_depth_profile.vlx"), '.'));
  FindPart<QTabWidget>(tables, part_names::kTabs)->setCurrentIndex(1);
  const QLatin1StringView table = part_names::kExperimentTables[static_cast<std::size_t>(Quantity::Intensity)];
  auto* frozen = FindPart<QTableView>(tables, part_names::FrozenView(table));
  auto* scrolling = FindPart<QTableView>(tables, part_names::ScrollingView(table));
  QCOMPARE(VisibleColumns(*frozen), (QStringList{"Experiment", "Name", "Time"}));
  QCOMPARE(VisibleColumns(*scrolling),
           (QStringList{"C 1s (C-C)", "N 1s (nitride)", "O 1s (oxide)", "Ti 2p3 (TiN)", "Fe 2p3 (metal)"}));
  // Sharing one selection model lets a selection run across both parts, which copying relies on.
  // Qt accepts this only when both views show the same model.
  QCOMPARE(scrolling->selectionModel(), frozen->selectionModel());

  QScrollBar* across = scrolling->horizontalScrollBar();
  // The range of the scroll bar is worked out in a layout that may come later, so this retries
  // while events are handled. A maximum of 0 would make the scrolling below an empty exercise.
  QTRY_VERIFY(across->maximum() > 0);
  across->setValue(across->maximum());
  QVERIFY(frozen->isVisible());
  QCOMPARE(frozen->horizontalScrollBar()->value(), 0);
  QScrollBar* down = scrolling->verticalScrollBar();
  // Whether the rows overflow the height depends on font and style. If they all fit there is
  // nothing to scroll, and the check that both views move together is passed over.
  if (down->maximum() > 0) {
    down->setValue(down->maximum());
    QCOMPARE(frozen->verticalScrollBar()->value(), down->value());
  }
}

// Each quantity in the report's decimals and right-aligned, the names left;
// a copy still takes the file's own digits.
void TablesWindowTest::showsNumbersAsTheReportDoes() {
  FakeDialogs dialogs;
  TablesWindow tables(dialogs, nullptr);
  tables.show();
  QVERIFY(QTest::qWaitForWindowExposed(&tables));
  tables.Follow(Read(Example("si_wafer_native_oxide.vlx"), '.'));
  struct Case {
    QAbstractItemModel* model;
    int row;
    int column;
    QString shown;
    Qt::Alignment alignment;
  };
  QAbstractItemModel* elements = ModelOf(tables, part_names::kElementView);
  QAbstractItemModel* intensity = ExperimentModelOf(tables, Quantity::Intensity);
  QAbstractItemModel* fwhm = ExperimentModelOf(tables, Quantity::Fwhm);
  const Case cases[] = {
      {intensity, 2, 2, "1911.0", Qt::AlignRight},  // file: 1911.0, a whole number
      {fwhm, 2, 4, "1.00", Qt::AlignRight},         // file: 1.00
      {ExperimentModelOf(tables, Quantity::Energy), 0, 2, "284.80", Qt::AlignRight},
      {intensity, 2, 0, "3", Qt::AlignRight},       // the experiment's number
      {intensity, 2, 1, "spot 3", Qt::AlignLeft},
      {elements, 0, 0, "C", Qt::AlignLeft},
      {elements, 0, 3, "284.8", Qt::AlignRight},    // binding energy: one decimal
      {elements, 0, 4, "1.000", Qt::AlignRight},    // cross section: three
      {elements, 2, 4, "0.817", Qt::AlignRight},
      {elements, 0, 6, "12.01", Qt::AlignRight},    // atomic weight: two
      {elements, 1, 8, "-2", Qt::AlignRight},
  };
  for (const Case& c : cases) {
    const QModelIndex index = c.model->index(c.row, c.column);
    QCOMPARE(index.data(Qt::DisplayRole).toString(), c.shown);
    // The model may add a vertical alignment such as centred; the mask keeps only the horizontal
    // part, so AlignRight compares equal with or without it.
    QCOMPARE(index.data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask, c.alignment);
  }
  // Every column as wide as its widest cell and heading.
  auto* fwhmView = FindPart<QTableView>(tables, part_names::ScrollingView(part_names::kExperimentTables[2]));
  // Starts at 2 because the experiment number and the name belong to the frozen view; a column
  // hidden in this view has width 0 and would fail. This file has no further label, so the values
  // begin right there.
  for (int c = 2; c < fwhm->columnCount(); ++c) {
    QVERIFY(fwhmView->columnWidth(c) >= fwhmView->horizontalHeader()->sectionSizeHint(c));
    for (int r = 0; r < fwhm->rowCount(); ++r) QVERIFY(fwhmView->columnWidth(c) >= fwhmView->sizeHintForIndex(fwhm->index(r, c)).width());
  }

  FindPart<QTabWidget>(tables, part_names::kTabs)->setCurrentIndex(3);
  // Row 2, column 4 is the cell displayed as 1.00 in the cases above. It is copied as 1, so the
  // copy takes the value and not the text with its fixed decimals; the heading comes first, on a
  // line of its own.
  fwhmView->selectionModel()->select(fwhm->index(2, 4), QItemSelectionModel::Select);
  fwhmView->setFocus();
  QTest::keyClick(fwhmView, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Si 2p (substrate) (eV)\n1\n"));
}

// A click on a heading sorts every row by it: numbers by value, empty cells
// last going up and going down; the frozen columns keep their rows.
// A column of numbers with a word in it ("—", NOT CALCULABLE) and an empty
// cell: the numbers lead going up and going down, the word after them, the
// empty cell last.
void TablesWindowTest::keepsNumbersFirstAndWordsAfterThemBothWays() {
  // A small hand-made model stands in for a table, so the sort can be given a mixture of numbers,
  // a word and an empty value without a file that contains them.
  QStandardItemModel cells;
  for (const QVariant& value : {QVariant(2.0), QVariant(QStringLiteral("\u2014")), QVariant(), QVariant(10.0),
                                QVariant(1.0)}) {
    auto* item = new QStandardItem(value.isValid() ? value.toString() : QString());
    // The order comes from this role, not from the text. As texts "10" would come before "2"; as
    // values the rising order is 1, 2, 10. The invalid QVariant is what marks the empty cell.
    item->setData(value, forms::kSortRole);
    cells.appendRow(item);
  }
  forms::TableSort sort(&cells);
  QTableView view;
  view.setModel(&sort);
  // Switching sorting on sorts at once by whatever column the indicator names. Section -1 names
  // none, so the rows stay as they were added and the first click is the first sort.
  view.horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  view.setSortingEnabled(true);
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  const auto column = [&] {
    QStringList texts;
    for (int row = 0; row < sort.rowCount(); ++row) texts << sort.index(row, 0).data().toString();
    return texts;
  };
  QHeaderView* header = view.horizontalHeader();
  // The middle of the heading: a press near its edge would start to resize the column and sort
  // nothing.
  const QPoint heading(header->sectionViewportPosition(0) + header->sectionSize(0) / 2, header->height() / 2);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, heading);
  QCOMPARE(column(), (QStringList{"1", "2", "10", QStringLiteral("\u2014"), ""}));
  // A second click on the same heading turns the order round. A plain reversal would put the empty
  // cell and the word on top; here only the numbers change places.
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, heading);
  QCOMPARE(column(), (QStringList{"10", "2", "1", QStringLiteral("\u2014"), ""}));
}

void TablesWindowTest::sortsByAClickedHeading() {
  FakeDialogs dialogs;
  TablesWindow tables(dialogs, nullptr);
  tables.resize(900, 400);
  tables.show();
  QVERIFY(QTest::qWaitForWindowExposed(&tables));
  const ReadShown shown = Read(Example("tin_coated_steel_depth_profile.vlx"), ',');
  tables.Follow(shown);
  FindPart<QTabWidget>(tables, part_names::kTabs)->setCurrentIndex(1);
  const QLatin1StringView name = part_names::kExperimentTables[0];
  auto* frozen = FindPart<QTableView>(tables, part_names::FrozenView(name));
  auto* scrolling = FindPart<QTableView>(tables, part_names::ScrollingView(name));
  const QAbstractItemModel& model = *frozen->model();
  const auto click = [](QTableView* view, int column) {
    QHeaderView* header = view->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2));
  };
  // Reads the shared model row by row as it is sorted now, so one call shows the order that both
  // views display.
  const auto column = [&model](int c) {
    QStringList cells;
    for (int r = 0; r < model.rowCount(); ++r) cells << Cell(model, r, c);
    return cells;
  };
  // Kept before any click: the names in file order serve below as the label of each experiment and
  // as the order to come back to.
  const QStringList names = column(1);
  // As read, the file's order; the times as text would put 120 before 30.
  QCOMPARE(column(2), (QStringList{"0", "30", "60", "120", "240", "480"}));
  // The times already rise in the file, so a first click changes nothing that could be seen. The
  // second one turns them round and proves that the clicks arrive.
  click(frozen, 2);
  click(frozen, 2);
  QCOMPARE(column(2), (QStringList{"480", "240", "120", "60", "30", "0"}));

  // Three label columns (Experiment, Name, Time) come before the five elements, so the fifth
  // element is column 3 + 4 = 7, and its values have index 4 in the read result used below.
  const int fe = 7;  // Fe 2p3 (metal): no value in the first three experiments
  click(scrolling, fe);
  QStringList expected;
  QList<std::pair<float, QString>> values;
  // The expected order is worked out from the numbers in the read result, not from the cells, so
  // it doesn't depend on the sort it is compared with. Experiments without a value are left out
  // and have to fill the last three rows.
  for (std::size_t e = 0; e < shown.result->experiments.size(); ++e) {
    if (const std::optional<float> v = shown.result->experiments[e].intensity.values[4]) values.append({*v, names[static_cast<int>(e)]});
  }
  std::sort(values.begin(), values.end());
  QCOMPARE(values.size(), 3);
  QStringList ascending;
  for (const auto& [value, row] : values) ascending << row;
  QCOMPARE(column(1).mid(0, 3), ascending);  // the names follow their values
  QCOMPARE(column(fe).mid(3), (QStringList{"", "", ""}));
  // The column clicked is in the scrolling view, yet the frozen view's header has to name it too;
  // otherwise its next click would start from a stale order.
  QVERIFY(frozen->horizontalHeader()->sortIndicatorSection() == fe);  // one order for both views
  click(scrolling, fe);
  std::reverse(ascending.begin(), ascending.end());
  QCOMPARE(column(1).mid(0, 3), ascending);
  QCOMPARE(column(fe).mid(3), (QStringList{"", "", ""}));
  QVERIFY(Cell(model, 0, fe).contains(QLatin1Char(',')));  // still in the separator in force

  tables.Follow(shown);  // a new read comes in the file's order
  QCOMPARE(column(1), names);

  // Texts go up on the first click as numbers do, whichever order came before.
  click(frozen, 1);
  QCOMPARE(column(1), names);  // the file's names run up
  click(frozen, 2);
  click(frozen, 2);  // the times going down, and the names with them
  QCOMPARE(column(1).first(), names.last());
  click(frozen, 1);
  QCOMPARE(column(1), names);
  click(scrolling, fe);
  click(scrolling, fe);  // a value going down in the other view
  // Makes sure the rows really are out of file order first; without this the next check would pass
  // even if the click on the names did nothing.
  QVERIFY(column(1) != names);
  click(frozen, 1);
  QCOMPARE(column(1), names);
  auto* elementView = FindPart<QTableView>(tables, part_names::kElementView);
  // The element table has to be the page in front, or the clicks would go to a header that isn't
  // laid out or visible.
  FindPart<QTabWidget>(tables, part_names::kTabs)->setCurrentWidget(elementView);
  const QAbstractItemModel& elements = *elementView->model();
  const auto elementColumn = [&elements](int c) {
    QStringList cells;
    for (int r = 0; r < elements.rowCount(); ++r) cells << Cell(elements, r, c);
    return cells;
  };
  QCOMPARE(elementColumn(0), (QStringList{"C", "N", "O", "Ti", "Fe"}));
  click(elementView, 0);
  QCOMPARE(elementColumn(0), (QStringList{"C", "Fe", "N", "O", "Ti"}));
  click(elementView, 2);
  // "TiN" comes last, after "oxide", so case is ignored: by character code the capital T would put
  // it ahead of "metal".
  QCOMPARE(elementColumn(2), (QStringList{"C-C", "metal", "nitride", "oxide", "TiN"}));
  click(elementView, 3);  // numbers go up too
  QCOMPARE(elementColumn(3), (QStringList{"284,8", "397,2", "455,0", "530,2", "706,8"}));
}

void TablesWindowTest::copiesTheSelectionAsTabSeparatedText() {
  FakeDialogs dialogs;
  TablesWindow tables(dialogs, nullptr);
  tables.show();
  QVERIFY(QTest::qWaitForWindowExposed(&tables));
  tables.Follow(Read(Example("angle_resolved_sio2_on_si.vlx"), ','));
  auto* tabs = FindPart<QTabWidget>(tables, part_names::kTabs);

  struct Case {
    int tab;
    QList<std::pair<int, int>> cells;  // row, column
    QString text;
  };
  // A copy takes in the rows and columns that hold at least one selected cell. In the second case
  // these are rows 0 and 2 and columns 1 to 3; row 1 is missing from the text, and each cell not
  // selected inside that block becomes an empty field between tabs.
  const Case cases[] = {
      {0, {{0, 0}, {0, 3}, {1, 0}, {1, 3}},
       QStringLiteral("Symbol\tBinding energy (eV)\nSi\t99,3\nSi\t103,3\n")},
      // Across the frozen and the scrolling part, with a hole: the hole stays an empty cell.
      {1, {{0, 1}, {0, 3}, {2, 2}},
       QStringLiteral("Name\tTilt\tSi 2p (bulk)\nARXPS-1\t\t5210,4\n\t45\t\n")},
      {5, {}, QString()},  // format errors, nothing selected: the clipboard is left alone
  };
  for (const Case& c : cases) {
    QApplication::clipboard()->setText(QStringLiteral("before"));
    tabs->setCurrentIndex(c.tab);
    QWidget* page = tabs->currentWidget();
    auto* view = qobject_cast<QTableView*>(page);
    // The element and error tabs are table views themselves, while an experiment tab is a page
    // holding a frozen and a scrolling view. The cast fails for the latter, and the scrolling view
    // is looked up by name, again with the tab less one.
    if (view == nullptr) {
      view = FindPart<QTableView>(*page, part_names::ScrollingView(part_names::kExperimentTables[c.tab - 1]));
    }
    view->clearSelection();
    for (const auto& [row, column] : c.cells) {
      // Select adds to what is selected already, so the cells build up one by one. The scrolling
      // view's selection model also accepts columns that this view hides, as the name and the tilt
      // here.
      view->selectionModel()->select(view->model()->index(row, column), QItemSelectionModel::Select);
    }
    view->setFocus();
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    // A null text means that the copy must not touch the clipboard, so the "before" put there
    // first has to survive. An empty but non-null text would instead be expected as it is.
    QCOMPARE(QApplication::clipboard()->text(), c.text.isNull() ? QStringLiteral("before") : c.text);
  }
}

void TablesWindowTest::listsFormatErrorsWithTheirLines() {
  FakeDialogs dialogs;
  TablesWindow tables(dialogs, nullptr);
  tables.Follow(Read(Fixture("errors.vlx"), '.'));
  const QAbstractItemModel& model = *ModelOf(tables, part_names::kErrorView);
  auto* tabs = FindPart<QTabWidget>(tables, part_names::kTabs);
  QCOMPARE(Headers(model), (QStringList{"Line", "Message"}));
  QCOMPARE(model.rowCount(), 4);
  // The first two errors belong to a line of the file. The last two concern the file as a whole,
  // so their line cell is empty rather than 0.
  const QStringList expected[] = {{"4", "Unknown keyword: Foo"},
                                  {"5", "Unknown keyword: bar"},
                                  {"", "No experiment section (Intensity, Energy, FWHM) found"},
                                  {"", "END keyword not found"}};
  for (int r = 0; r < 4; ++r) QCOMPARE((QStringList{Cell(model, r, 0), Cell(model, r, 1)}), expected[r]);
  QCOMPARE(tabs->tabText(5), QStringLiteral("Format errors (4)"));

  tables.Follow(Read(Example("si_wafer_native_oxide.vlx"), '.'));
  QCOMPARE(model.rowCount(), 0);
  // With no errors the tab loses its count altogether; it doesn't read "(0)".
  QCOMPARE(tabs->tabText(5), QStringLiteral("Format errors"));
}

// A million entries, each with a detail of its own: the view asks only for
// the rows it shows.
void TablesWindowTest::scrollsAMillionFormatErrors() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("million.vlx"));
  {
    // The file lives in a block of its own so that it is flushed and closed before Read() opens
    // it; otherwise the tail of the data could still sit in the buffer.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QByteArray bytes = "TANDOR;1.1\r\n";
    // Three past the limit: counted, not listed.
    for (int i = 0; i < 1'000'003; ++i) bytes += "Q" + QByteArray::number(i) + "\r\n";
    file.write(bytes);
  }
  FakeDialogs dialogs;
  TablesWindow tables(dialogs, nullptr);
  tables.show();
  QVERIFY(QTest::qWaitForWindowExposed(&tables));
  auto* errorView = FindPart<QTableView>(tables, part_names::kErrorView);
  FindPart<QTabWidget>(tables, part_names::kTabs)->setCurrentIndex(5);
  const ReadShown shown = Read(path, '.');
  // Started after the parsing, so the time covers filling the table and scrolling to its end. It
  // is printed for information and has no limit to fail against.
  QElapsedTimer shownIn;
  shownIn.start();
  tables.Follow(shown);
  errorView->scrollToBottom();
  // Scrolling asks for layout and painting that happen in the event loop; this runs them, so they
  // count in the time and the rows are in place for rowAt() below.
  QCoreApplication::processEvents();
  qInfo("a million format errors shown and scrolled to the end in %lld ms", static_cast<long long>(shownIn.elapsed()));

  const QAbstractItemModel& model = *errorView->model();
  QCOMPARE(static_cast<std::size_t>(model.rowCount()), shown.result->diagnostics.size());
  QVERIFY(model.rowCount() >= 1'000'000);
  QCOMPARE(Cell(model, 0, 0), QStringLiteral("2"));
  QCOMPARE(Cell(model, 0, 1), QStringLiteral("Unknown keyword: Q0"));
  QCOMPARE(Cell(model, 999'999, 0), QStringLiteral("1000001"));
  QCOMPARE(Cell(model, 999'999, 1), QStringLiteral("Unknown keyword: Q999999"));
  // Asks which row lies just above the lower edge of the view. It gives -1 if no row is there,
  // which fails too; up to two rows short of the last is accepted, since the last may not line up
  // with the edge.
  const int bottom = errorView->rowAt(errorView->viewport()->height() - 2);
  QVERIFY2(bottom >= model.rowCount() - 3, qPrintable(QString::number(bottom)));

  // The last line number whole, not cut to "10…".
  const QModelIndex last = model.index(999'999, 0);
  QVERIFY2(errorView->columnWidth(0) >= errorView->sizeHintForIndex(last).width(), qPrintable(QStringLiteral("%1 < %2").arg(errorView->columnWidth(0)).arg(errorView->sizeHintForIndex(last).width())));
  // The tab counts every unknown word, those only counted too, and the
  // checks at the end; the note of the uncounted is none of them.
  int lineless = 0;
  // Counts the rows without a line number after the listed words: the note "3 more" and the checks
  // at the end. Row 999,999 has a number and adds 0. With two such checks this gives 3, and the
  // tab would read 1,000,003 + 3 - 1 = 1,000,005.
  for (int r = 999'999; r < model.rowCount(); ++r) lineless += Cell(model, r, 0).isEmpty() ? 1 : 0;
  QVERIFY(Cell(model, 1'000'000, 1).startsWith(QStringLiteral("3 more")));
  QCOMPARE(FindPart<QTabWidget>(tables, part_names::kTabs)->tabText(5),
           QStringLiteral("Format errors (%1)").arg(1'000'003 + lineless - 1));
}

void TablesWindowTest::savesTheCsvThatVlxreportWrites() {
  QTemporaryDir dir;
  const QString example = Example("angle_resolved_sio2_on_si.vlx");
  FakeDialogs dialogs;
  TablesWindow tables(dialogs, nullptr);
  tables.Follow(Read(example, ','));  // the separator changes how a file is read, never the CSV

  const QString saved = dir.filePath(QStringLiteral("out.csv"));
  dialogs.saveAnswers.push_back(saved);
  FindPart<QPushButton>(tables, part_names::kSaveCsv)->click();
  // The suggested name is that of the file read, in the same folder, with its extension changed to
  // .csv.
  QCOMPARE(dialogs.saveSuggested, kExamples + QStringLiteral("/angle_resolved_sio2_on_si.csv"));
  QVERIFY(dialogs.saveFilters.value(0).contains(QStringLiteral("*.csv")));
  QProcess vlxreport;
  // The separate program reads the same file with no separator given, while the window read it
  // under the comma; equal bytes show that the separator leaves no trace in the CSV.
  vlxreport.start(QStringLiteral(VLXREPORT_PATH), {QStringLiteral("--csv"), example});
  QVERIFY(vlxreport.waitForFinished(60'000));
  const QByteArray expected = vlxreport.readAllStandardOutput();
  // Guards the comparison after it: a program that failed to start would give empty output, which
  // an empty saved file would match.
  QVERIFY(expected.startsWith("file,experiment,"));
  QCOMPARE(FileBytes(saved), expected);

  dialogs.saveAnswers.push_back(QString());  // cancelled: nothing written
  // The file from the first save has to go, or its presence would say nothing about whether the
  // cancelled save wrote one.
  QFile::remove(saved);
  tables.SaveCsv();
  QVERIFY(!QFile::exists(saved));
  QVERIFY(dialogs.messages.empty());

  // The missing folders are not created: the save fails and ends in one message with the path and
  // the system's reason, unlike the cancelled save before it, which says nothing.
  dialogs.saveAnswers.push_back(dir.filePath(QStringLiteral("no/such/folder/out.csv")));
  tables.SaveCsv();
  QCOMPARE(static_cast<int>(dialogs.messages.size()), 1);
  QCOMPARE(dialogs.messages[0].icon, MessageIcon::Critical);
  QCOMPARE(dialogs.messages[0].text,
           QStringLiteral("Could not save %1: No such file or directory").arg(dir.filePath(QStringLiteral("no/such/folder/out.csv"))));
}

// As on a full disk: the write fails part way, and the CSV saved before stays.
void TablesWindowTest::keepsTheOldCsvWhenTheSaveFails() {
  QTemporaryDir dir;
  const QString saved = dir.filePath(QStringLiteral("out.csv"));
  WriteFile(saved, kOldCsv);
  FakeDialogs dialogs;
  TablesWindow tables(dialogs, nullptr);
  tables.Follow(Read(Example("angle_resolved_sio2_on_si.vlx"), '.'));
  dialogs.saveAnswers.push_back(saved);
  {
    // The limit object exists just for the save. It is made after the old CSV has been written,
    // and the block ends its life before the results are read. 64 bytes are enough for a write to
    // begin but not for this table.
    const testing_support::FileSizeLimit limit(64);
    tables.SaveCsv();
  }
  QCOMPARE(static_cast<int>(dialogs.messages.size()), 1);
  QCOMPARE(dialogs.messages[0].icon, MessageIcon::Critical);
  QCOMPARE(dialogs.messages[0].text, QStringLiteral("Could not save %1: File too large").arg(saved));
  // The old bytes can survive a write that breaks off only if the new content goes elsewhere first
  // and takes the name once it is complete. Writing straight into out.csv would have emptied it at
  // the start.
  QCOMPARE(FileBytes(saved), kOldCsv);
  QCOMPARE(Entries(dir.path()), QStringList{QStringLiteral("out.csv")});  // no temporary file left
}

// The name gets the filter's extension when it lacks it; a file that only
// the longer name names is replaced after a question, never silently.
void TablesWindowTest::savesUnderTheFiltersExtension_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<int>("filter");
  QTest::addColumn<QStringList>("existing");
  QTest::addColumn<bool>("replace");  // the answer to the question, if asked
  QTest::addColumn<QString>("saved");  // empty: nothing saved
  QTest::addColumn<bool>("asked");

  const QStringList none;
  const QStringList outCsv{QStringLiteral("out.csv")};
  // Filter 0 is the CSV filter and filter 1 takes the name as typed. The extension is compared
  // without regard to case, so out.CSV stays, while out.txt has another one and becomes
  // out.txt.csv.
  QTest::newRow("no extension") << "out" << 0 << none << true << "out.csv" << false;
  QTest::newRow("extension in capitals") << "out.CSV" << 0 << none << true << "out.CSV" << false;
  QTest::newRow("another extension") << "out.txt" << 0 << none << true << "out.txt.csv" << false;
  QTest::newRow("all files: as typed") << "out.txt" << 1 << none << true << "out.txt" << false;
  // Typed in full, the existing name has already been confirmed in the save dialog, so a second
  // question would be one too many. In the next two rows the dialog saw just "out", which didn't
  // exist, so the window has to ask about out.csv itself.
  QTest::newRow("as typed, existing: the dialog asked") << "out.csv" << 0 << outCsv << true << "out.csv" << false;
  QTest::newRow("appended, existing, replaced") << "out" << 0 << outCsv << true << "out.csv" << true;
  QTest::newRow("appended, existing, kept") << "out" << 0 << outCsv << false << "" << true;
}

void TablesWindowTest::savesUnderTheFiltersExtension() {
  QFETCH(QString, typed);
  QFETCH(int, filter);
  QFETCH(QStringList, existing);
  QFETCH(bool, replace);
  QFETCH(QString, saved);
  QFETCH(bool, asked);
  QTemporaryDir dir;
  for (const QString& name : existing) WriteFile(dir.filePath(name), kOldCsv);
  FakeDialogs dialogs;
  TablesWindow tables(dialogs, nullptr);
  tables.Follow(Read(Example("angle_resolved_sio2_on_si.vlx"), '.'));
  dialogs.saveAnswers.push_back({dir.filePath(typed), filter});
  // Queued for every row, even where no question is expected, so that an unwanted question gets an
  // answer and then shows up in the comparison of the questions.
  dialogs.replaceAnswers.push_back(replace);
  tables.SaveCsv();

  QVERIFY(dialogs.messages.empty());
  // The question has to name the file that would be replaced, with the extension added, and not
  // the name as typed.
  QCOMPARE(dialogs.replaceQuestions,
           asked ? QStringList{dir.filePath(typed + QStringLiteral(".csv"))} : QStringList{});
  QStringList expected = existing;
  if (!saved.isEmpty() && !expected.contains(saved)) expected << saved;
  expected.sort();
  QCOMPARE(Entries(dir.path()), expected);
  for (const QString& name : expected) {
    // Checks both directions: the saved file has the new content, and an existing one that was
    // kept has not. In the last row saved is empty, matches no name, and out.csv must still be the
    // old file.
    QCOMPARE(FileBytes(dir.filePath(name)).startsWith("file,experiment,"), name == saved);
  }
}

void TablesWindowTest::savesWithCtrlS() {
  QTemporaryDir dir;
  FakeDialogs dialogs;
  TablesWindow tables(dialogs, nullptr);
  tables.show();
  // Shortcuts reach only the active window, so being visible is not enough here as it is in the
  // other cases.
  QVERIFY(QTest::qWaitForWindowActive(&tables));
  QTest::keyClick(&tables, Qt::Key_S, Qt::ControlModifier);  // nothing read: nothing to save
  // An empty title shows that the save dialog was not even opened; there is no answer queued for
  // it at this point.
  QVERIFY(dialogs.saveTitle.isEmpty());

  tables.Follow(Read(Example("angle_resolved_sio2_on_si.vlx"), '.'));
  dialogs.saveAnswers.push_back(dir.filePath(QStringLiteral("keys.csv")));
  // This time the key goes to a table inside the window, since that is where the focus usually is:
  // the shortcut has to work from there and not be swallowed by the view.
  QTest::keyClick(FindPart<QTableView>(tables, part_names::kElementView), Qt::Key_S, Qt::ControlModifier);
  QCOMPARE(dialogs.saveTitle, QStringLiteral("Save as CSV"));
  QVERIFY(FileBytes(dir.filePath(QStringLiteral("keys.csv"))).startsWith("file,experiment,"));
}

// Every model the window shows, checked by Qt's own tester through reads
// that fill, empty and refill them.
void TablesWindowTest::modelsKeepQtsRulesThroughEveryRead() {
  FakeDialogs dialogs;
  MainWindow window(dialogs);
  window.ShowTables();
  TablesWindow* tables = window.Tables();
  // Declared after the window, so the testers are destroyed before the models they watch.
  std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
  const auto watch = [&testers](QAbstractItemModel* model) {
    // A tester checks the model when it is attached and again on its signals, so it has to be in
    // place before the reads: a row count that changes without the proper begin and end signals is
    // caught as it happens.
    testers.push_back(std::make_unique<QAbstractItemModelTester>(model, QAbstractItemModelTester::FailureReportingMode::QtTest));
  };
  watch(ModelOf(*tables, part_names::kElementView));
  for (Quantity q : {Quantity::Intensity, Quantity::Energy, Quantity::Fwhm}) watch(ExperimentModelOf(*tables, q));
  watch(ModelOf(*tables, part_names::FrozenView(part_names::kCompositionTable)));
  watch(ModelOf(*tables, part_names::kErrorView));
  // The order matters: full tables, then a file with errors, then a refused one, a full one again
  // and a missing one, so the models go both from filled to empty and back.
  for (const QString& file : {Example("sio2_on_si_depth_profile.vlx"), Fixture("errors.vlx"), Fixture("bad_header.vlx"),
                              Example("angle_resolved_sio2_on_si.vlx"), Example("missing.vlx")}) {
    window.ReadFile(file);
    // A tester reports its failure from inside a signal, which marks the case as failed but
    // doesn't leave this loop. Asking after each file stops at the first bad read and names it.
    if (QTest::currentTestFailed()) QFAIL(qPrintable(file));
  }
  QCOMPARE(ModelOf(*tables, part_names::kElementView)->rowCount(), 0);  // the last read failed: emptied
}

// Supplies main() with a QApplication, which the widgets and the clipboard need. The moc output is
// included after it because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TablesWindowTest)
#include "tables_window_test.moc"
