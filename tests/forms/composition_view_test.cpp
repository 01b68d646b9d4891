/*
 * Checks how a quantified spectrum file reaches the user: the composition and factor tables, the
 * plot, the settings dialog, the clipboard and the saved CSV. A test usually reads an example or a
 * small file it writes itself, hands the result to a window through Follow, then finds widgets by
 * part name and compares their texts with literals or with the values in the Composition it was
 * given. Settings travel the other way: text is typed into the dialog, OK is pressed, and
 * Options() is compared with what should have been taken. The tests share no state except the
 * default locale and the clipboard, so each builds its own windows and fake dialogs. Where one
 * window follows several reads in turn, the order of the Follow calls is part of the test.
 */
#include <QAction>
#include <QChart>
#include <QTableView>
#include <QValueAxis>
#include <QTemporaryDir>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QAreaSeries>
#include <QLegend>
#include <QLineSeries>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>
#include <cmath>
#include <cstdio>
#include <optional>

#include "export/composition_words.h"

#include "fake_dialogs.h"
#include "test_files.h"
#include "window_parts.h"
#include "forms/main_window.h"
#include "forms/plot_window.h"
#include "forms/quantification_dialog.h"
#include "forms/user_input.h"
#include "forms/tables_window.h"
#include "export/composition_csv.h"
#include "export/composition_table.h"
#include "reader/exchange_reader.h"

using namespace orvellan;
using namespace orvellan::forms;

namespace {

// Reads an example and calculates it with the given options. The separator serves twice, for
// parsing the file and for the numbers shown afterwards, so a test that passes a comma must expect
// commas in the cells too.
ReadShown Read(const char* example, CompositionOptions options = {}, DecimalSeparator separator = '.') {
  const QString path = Example(example);
  // encodeName turns the QString into the bytes the file system uses, because the reader takes a
  // std::string and not a Qt path.
  return MakeReadShown(path, std::make_shared<ReadResult>(ReadExchangeFile(QFile::encodeName(path).toStdString(), separator)),
                       separator, options);
}

QString Cell(const QAbstractItemModel& model, int row, int column) {
  return model.data(model.index(row, column), Qt::DisplayRole).toString();
}

QStringList Headers(const QAbstractItemModel& model) {
  QStringList headers;
  // The headings keep the order of the model's columns, so an index found in this list can be used
  // directly as a column number for Cell.
  for (int c = 0; c < model.columnCount(); ++c) headers << model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
  return headers;
}

// The lines of a chart, without the bands drawn around them.
QList<QLineSeries*> Lines(const QChart& chart) {
  QList<QLineSeries*> lines;
  for (QAbstractSeries* series : chart.series()) {
    // The cast gives null for any series that is not a line, which drops the QAreaSeries of the
    // bands. The edges of a band are line series too, but they belong to the area and are not in
    // the chart's own list.
    if (auto* line = qobject_cast<QLineSeries*>(series)) lines << line;
  }
  return lines;
}

QStringList YChoices(const PlotWindow& plot) {
  const auto* yChoice = FindPart<QComboBox>(plot, part_names::kYChoice);
  QStringList items;
  for (int i = 0; i < yChoice->count(); ++i) items << yChoice->itemText(i);
  return items;
}

// The number a cell starts with, and the band in brackets after it, under
// either decimal mark.
double Leading(const QString& cell) {
  return cell.section(QLatin1Char(' '), 0, 0).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
}
// Gives the two ends of the band, or nothing when the cell does not end in a bracket holding
// exactly two parts. Ends that are not numbers would come out as 0.0.
std::optional<Band> CellBand(const QString& cell) {
  const qsizetype open = cell.indexOf(QStringLiteral(" ("));
  if (open < 0 || !cell.endsWith(QLatin1Char(')'))) return std::nullopt;
  // In "24,00 (22,98–24,00)" the opening is found at 5 and the size is 19, so mid(7, 11) yields
  // "22,98–24,00". The 3 taken off stands for the blank and the two brackets. The split is at the
  // en dash, so a minus sign in front of a number would not be taken for the separator.
  const QStringList ends = cell.mid(open + 2, cell.size() - open - 3).replace(QLatin1Char(','), QLatin1Char('.')).split(QChar(0x2013));
  if (ends.size() != 2) return std::nullopt;
  return Band{ends[0].toDouble(), ends[1].toDouble()};
}

// Writes the text to the path and reads it back through the same reader as the examples. The file
// is opened without text mode, so the \r\n in the test data reaches the disk as written. A failed
// write ends the whole run, since qFatal aborts.
ReadShown ReadFileText(const QString& path, const QByteArray& text, CompositionOptions options = {}) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) qFatal("cannot write %s", qPrintable(path));
  // Closing flushes the buffered bytes; the reader opens the path by itself and could otherwise
  // find an empty or partial file.
  file.close();
  return MakeReadShown(path, std::make_shared<ReadResult>(ReadExchangeFile(QFile::encodeName(path).toStdString(), '.')),
                       '.', options);
}


// An at.% with its band, as the tables show them; written here with printf,
// apart from the program's own formatting.
QString Banded(double value, const Band& band, DecimalSeparator separator) {
  // Rounds to two decimals and then swaps the dot for the separator, so 24.0 with a comma becomes
  // "24,00".
  const auto two = [separator](double x) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", x);
    return QString::fromLatin1(text).replace(QLatin1Char('.'), QLatin1Char(separator));
  };
  return two(value) + QStringLiteral(" (") + two(band.low) + QStringLiteral("\u2013") + two(band.high) +
         QLatin1Char(')');
}

// The settings dialog's parts.
QCheckBox* AngleGivenOf(const QDialog& dialog, const std::source_location where = std::source_location::current()) {
  // A default argument is evaluated where the function is called, so the location passed on to
  // FindPart is the line in the test and not the one in this helper.
  return FindPart<QCheckBox>(dialog, part_names::kAngleGiven, where);
}
QLineEdit* FieldOf(const QDialog& dialog, QLatin1StringView name,
                   const std::source_location where = std::source_location::current()) {
  return FindPart<QLineEdit>(dialog, name, where);
}
QLabel* ProblemOf(const QDialog& dialog, const std::source_location where = std::source_location::current()) {
  return FindPart<QLabel>(dialog, part_names::kProblem, where);
}

// As the user types: the old text gone, the new one keyed in.
void Type(QLineEdit* field, const QString& text) {
  // Real key events follow the clearing, so the field reacts as it does to a user, which setText
  // would not fully bring about. An empty text just leaves the field cleared. A disabled field
  // ignores keys, so a field that depends on a check box must be enabled before this is called.
  field->clear();
  QTest::keyClicks(field, text);
}

void PressOk(QDialog& dialog) {
  // click() runs the connected slots before it returns, so result(), Options() and the problem
  // label can be read straight afterwards.
  dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
}

// The locale numbers are shown in, for one test.
class DefaultLocale {
 public:
  // Members are initialised before this body runs, so before_ already holds the earlier default
  // when the new one is set.
  explicit DefaultLocale(const QString& name) { QLocale::setDefault(QLocale(name)); }
  ~DefaultLocale() { QLocale::setDefault(before_); }

 private:
  // A default-constructed QLocale is the default of that moment. Giving this member another
  // initial value, or setting the locale earlier than its construction, would leave the changed
  // locale in force for later tests.
  QLocale before_;
};

}  // namespace

// QtTest calls each private slot as a test of its own, so a helper added to that section would be
// run as a test too. The class has no members, and what a test needs is built inside it.
class CompositionViewTest : public QObject {
  Q_OBJECT

 private slots:
  void tablesShowTheCompositionAndItsFactors();
  void tablesSayWhyAndWhatWouldHelp();
  void plotOffersAtomicPercentOnlyWhenCalculable();
  void userNumbersReadAsTyped();
  void typedNumbersAreUsedWhateverTheLocale();
  void settingsDialogLeavesEmptyFieldsToTheAssumptions();
  void settingsDialogGivesItsChoicesBack();
  void angleWaitsForTheUsersOwn();
  void settingsAreKeptForEveryRead();
  void tablesShowRatiosFormulaAndFactorsAsAsked();
  void tablesSayWhereARangeTakesARowsFactor();
  void copiesFromTheTableLastWorkedIn();
  void savesTheCompositionCsvFromItsTab();
  void plotDrawsBandsInTheLinesColours();
  void plotOffersEachRatioWithItsBand();
  void settingsDialogReadsTheFilesChoices();
  void settingsDialogChoosesTheReferenceRow();
};

// Follows one depth profile through the notes, the table and the clipboard. The numbers are
// checked twice, once against the Composition behind them and once as literals, so that neither a
// change in the formatting nor one in the calculation can slip through alone.
void CompositionViewTest::tablesShowTheCompositionAndItsFactors() {
  FakeDialogs dialogs;
  TablesWindow tables(dialogs, nullptr);
  // A comma as separator makes a cell that ignores it stand out, since its numbers would still
  // show a dot.
  const ReadShown shown = Read("sio2_on_si_depth_profile.vlx", {}, ',');
  tables.Follow(shown);
  auto* tabs = FindPart<QTabWidget>(tables, part_names::kTabs);
  auto* compositionNote = FindPart<QLabel>(tables, part_names::kCompositionNote);
  // The table is shown by two views, one that keeps the label columns in place and one that
  // scrolls. The model taken from the frozen view holds all the columns, including those this view
  // hides.
  auto* frozen = FindPart<QTableView>(tables, part_names::FrozenView(part_names::kCompositionTable));
  QCOMPARE(tabs->tabText(4), QStringLiteral("Composition"));
  const QString note = compositionNote->text();
  QVERIFY2(note.contains(QStringLiteral("\n   \u03C3 from the file (Scofield)\n   \u03BB \u221D E^0.75\n")), qPrintable(note));
  QVERIFY(note.contains(QStringLiteral("T \u221D E^\u22121 (FAT, assumed)")));
  // What the bands run over, listed beside the factors.
  const Composition& composition = *shown.composition;
  QCOMPARE(composition.varied.size(), std::size_t{2});  // the FAT exponent and φ, both assumed
  const QString bands = FindPart<QLabel>(tables, part_names::kBandsNote)->text();
  QVERIFY2(bands.startsWith(QStringLiteral("Bands (lowest\u2013highest) over what the file does not state:")), qPrintable(bands));
  // The lines come from the same function for this composition, so the label is compared with what
  // was really varied and not with a fixed list.
  for (const std::string& varied : VariedLines(composition)) {
    QVERIFY2(bands.contains(QStringLiteral("\n   ") + QString::fromStdString(varied)), qPrintable(bands));
  }
  QCOMPARE(FindPart<QLabel>(tables, part_names::kInstrumentNote)->text(),
           QStringLiteral("Instrument, unsaved settings: \u03B3 not given, FAT exponent assumed (\u22121), "
                          "Seah & Dench for IMFP JABL: no, \u03C6 assumed (0 eV)"));
  const QAbstractItemModel& model = *frozen->model();
  // The column numbers used below follow from this order: 0 to 2 are labels, 3 to 6 the four
  // element rows, 7 to 9 the totals per element, and 10 the reasons. Element row i therefore
  // stands in column 3 + i, and the two chemical states of Si share the total in column 9.
  QCOMPARE(Headers(model), (QStringList{QStringLiteral("Experiment"), QStringLiteral("Name"), QStringLiteral("Time"),
                                        QStringLiteral("C 1s (adventit.) (at.%)"), QStringLiteral("O 1s (SiO2) (at.%)"),
                                        QStringLiteral("Si 2p (SiO2) (at.%)"), QStringLiteral("Si 2p (Si0) (at.%)"),
                                        QStringLiteral("C total (at.%)"), QStringLiteral("O total (at.%)"),
                                        QStringLiteral("Si total (at.%)"), QStringLiteral("Not calculable")}));
  QCOMPARE(model.rowCount(), 11);
  // The same numbers as vlxreport --composition, in the separator in force,
  // each with the band the engine gives it.
  QVERIFY(Cell(model, 0, 3).startsWith(QStringLiteral("24,00 (")));
  QCOMPARE(Cell(model, 0, 3), Banded(24.0, *composition.experiments[0].band[0], ','));
  QCOMPARE(Cell(model, 0, 3), QStringLiteral("24,00 (22,98\u201324,00)"));
  QCOMPARE(Cell(model, 3, 3), QStringLiteral("left out: no intensity"));
  QVERIFY(Cell(model, 3, 9).startsWith(QStringLiteral("35,10 (")));
  // Elements are listed in the order of the totals, so the last one belongs to column 9. The
  // symbol is checked first because the comparison after it would otherwise be made with another
  // element.
  const ElementShare& silicon = composition.experiments[3].elements.back();
  QCOMPARE(silicon.symbol, std::string("Si"));
  QCOMPARE(Cell(model, 3, 9), Banded(silicon.atomicPercent, *silicon.band, ','));
  for (int row = 0; row < model.rowCount(); ++row) {
    const ExperimentComposition& experiment = composition.experiments[static_cast<std::size_t>(row)];
    for (std::size_t i = 0; i < experiment.atomicPercent.size(); ++i) {
      // A row left out of the sum has no value here and shows a reason instead of a number, so
      // there is nothing to compare.
      if (!experiment.atomicPercent[i]) continue;
      // A band holds its value, and the cell shows exactly it.
      const Band band = experiment.band[i].value();
      QVERIFY(band.low <= *experiment.atomicPercent[i] && *experiment.atomicPercent[i] <= band.high);
      QCOMPARE(Cell(model, row, 3 + static_cast<int>(i)), Banded(*experiment.atomicPercent[i], band, ','));
    }
  }
  // The only C row of this experiment has no intensity, so its total is left blank and not shown
  // as 0. The reason column is blank as well, because a row left out does not make the experiment
  // incalculable.
  QCOMPARE(Cell(model, 3, 7), QString());
  QCOMPARE(Cell(model, 3, 10), QString());
  QCOMPARE(frozen->isColumnHidden(2), false);  // the labels stay put
  QCOMPARE(frozen->isColumnHidden(3), true);

  // Ctrl+C takes the selected cells with their headings, as on the other tabs.
  tables.show();
  // Focus and key events need a window that is really on the screen, so the test waits for it
  // before it selects and presses keys.
  QVERIFY(QTest::qWaitForWindowExposed(&tables));
  tabs->setCurrentIndex(4);
  QTableView* view = FindPart<QTableView>(tables, part_names::ScrollingView(part_names::kCompositionTable));
  // Two columns that do not touch are selected, so the copied text also shows that the columns
  // between them are left out.
  for (int column : {1, 9}) view->selectionModel()->select(model.index(6, column), QItemSelectionModel::Select);
  view->setFocus();
  QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
  // A value with its band copies as three numbers, as a spreadsheet takes them.
  QCOMPARE(Cell(model, 6, 9), QStringLiteral("47,90 (43,27\u201347,91)"));
  QCOMPARE(QApplication::clipboard()->text(),
           QStringLiteral("Name\tSi total (at.%)\tSi total (at.%) lowest\tSi total (at.%) highest\n"
                          "sputter 6\t47,90\t43,27\t47,91\n"));

  // A setting the file's methods leave unused is named, not silently dropped.
  CompositionOptions angle;
  // The methods of this file apply no angular correction, so the angle must change nothing in the
  // numbers and only add a line to the note.
  angle.instrument.angleDegrees = 54.7;
  tables.Follow(Read("sio2_on_si_depth_profile.vlx", angle, ','));
  QVERIFY(compositionNote->text().endsWith(
      QStringLiteral("\n   Source\u2013analyser angle \u03B3 not used: ANGL NONE")));
  // The reference to the model was taken before the second Follow, so this line also counts on the
  // window refilling its model instead of putting a new one in its place.
  QVERIFY(Cell(model, 0, 3).startsWith(QStringLiteral("24,00 (")));
}

// Goes from a file that cannot be calculated at all, through one that can, to one where a single
// experiment is refused, and ends with no file. The same window is used throughout, so each step
// also shows that nothing of the step before is left behind.
void CompositionViewTest::tablesSayWhyAndWhatWouldHelp() {
  FakeDialogs dialogs;
  TablesWindow tables(dialogs, nullptr);
  tables.Follow(Read("si_wafer_native_oxide.vlx"));
  auto* compositionNote = FindPart<QLabel>(tables, part_names::kCompositionNote);
  auto* compositionTable = FindPart<QWidget>(tables, part_names::kCompositionTable);
  QAbstractItemModel* compositionModel = ModelOf(tables, part_names::FrozenView(part_names::kCompositionTable));
  QCOMPARE(compositionNote->text(),
           QStringLiteral("Not calculable:\n   - the Reilman angular correction needs the source\u2013analyser angle "
                          "\u03B3, which the file does not hold: give it under View > Quantification settings..."));
  QCOMPARE(compositionModel->rowCount(), 0);
  // isHidden reads the widget's own flag. It gives an answer although this window is never shown,
  // when isVisible would be false for every widget in it.
  QVERIFY(compositionTable->isHidden());
  QVERIFY(!FindPart<QWidget>(tables, part_names::kFactorTable)->isVisibleTo(&tables));
  // What was given stands beside the reasons: here, that γ was not.
  QVERIFY(FindPart<QLabel>(tables, part_names::kInstrumentNote)->text().contains(QStringLiteral("\u03B3 not given")));

  CompositionOptions at90;
  // The angle is all that was missing: the same file now gives its three rows.
  at90.instrument.angleDegrees = 90.0;
  tables.Follow(Read("si_wafer_native_oxide.vlx", at90));
  QVERIFY(compositionNote->text().contains(QStringLiteral("L: Reilman at \u03B3 = 90\u00B0")));
  QCOMPARE(compositionModel->rowCount(), 3);
  QVERIFY(!compositionTable->isHidden());

  // An experiment refused among calculable ones keeps its row and says why.
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("gap.vlx"));
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  // Si has a cross section of 0.817 and O has none. The first experiment holds 10 for Si and -1
  // for O: the negative value is left out and Si alone makes 100.00. The second holds 10 and 20:
  // the O intensity counts but cannot be weighed without a cross section, so the whole experiment
  // is refused.
  file.write("TANDOR;1.1\r\nCROS;Scof\r\nIMFP;None\r\nANGL;None\r\nTRAN;None\r\nCONT;None\r\nELEM\r\n"
             "Si;2p;;99.3;0.817\r\nO;1s;;532.9\r\nINTE\r\n10;-1\r\n10;20\r\nEND\r\n");
  // The data must be on the disk before the reader opens the path.
  file.close();
  tables.Follow(MakeReadShown(
      path, std::make_shared<ReadResult>(ReadExchangeFile(QFile::encodeName(path).toStdString(), '.')), '.', {}));
  const QAbstractItemModel& model = *compositionModel;
  QCOMPARE(Cell(model, 0, 1), QStringLiteral("100.00"));
  QCOMPARE(Cell(model, 0, 2), QStringLiteral("left out: negative intensity"));
  QCOMPARE(Cell(model, 1, 1), QString());
  // The file has no name or time labels, so the element rows start at column 1. The reasons stand
  // in the last column, which is found by counting because its number depends on the labels,
  // elements and ratios present.
  QCOMPARE(Cell(model, 1, model.columnCount() - 1),
           QStringLiteral("row 2 (O 1s): an intensity but no positive cross section"));
  // Nothing varied, so no band: the at.% stands alone.
  QVERIFY(!FindPart<QLabel>(tables, part_names::kBandsNote)->isVisibleTo(&tables));
  // The factor table says the same of the row without a factor; the other
  // is its own reference, every factor 1, and E is not needed.
  const QAbstractItemModel& factors = *ModelOf(tables, part_names::kFactorTable);
  QCOMPARE(Headers(factors), (QStringList{QStringLiteral("Element row"), QStringLiteral("E (eV)"),
                                          QStringLiteral("\u03C3"), QStringLiteral("\u03BB"), QStringLiteral("T"),
                                          QStringLiteral("L"), QStringLiteral("S"), QStringLiteral("No factor")}));
  QCOMPARE(factors.rowCount(), 2);
  QCOMPARE(Cell(factors, 1, 7), Cell(model, 1, model.columnCount() - 1));
  QCOMPARE(Cell(factors, 1, 6), QStringLiteral("\u2014"));
  QCOMPARE(Cell(factors, 0, 0), QStringLiteral("1 Si 2p"));
  QCOMPARE(Cell(factors, 0, 1), QStringLiteral("\u2014"));
  // Columns 3 to 6 are λ, T, L and S. λ, T and S are 1 because the row is divided by itself, and L
  // is 1 because the file asks for no angular correction. σ in column 2 is not relative and is
  // left out of the loop.
  for (int column = 3; column <= 6; ++column) QCOMPARE(Cell(factors, 0, column), QStringLiteral("1.0000"));
  QCOMPARE(FindPart<QLabel>(tables, part_names::kReferenceNote)->text(),
           QStringLiteral("Sensitivity factors S = \u03C3\u00B7\u03BB\u00B7T\u00B7L: \u03BB, T and S relative to row 1 "
                          "(Si 2p), the first row with a factor"));

  // An empty ReadShown stands for having no file. The models found earlier must become empty, and
  // the notes must not go on describing the last file.
  tables.Follow(ReadShown{});
  QCOMPARE(compositionModel->rowCount(), 0);
  QCOMPARE(factors.rowCount(), 0);
  QCOMPARE(compositionNote->text(), QString());
  QVERIFY(FindPart<QLabel>(tables, part_names::kInstrumentNote)->isHidden());
}

// The choice of Atomic % must come and go with each read, so one plot window follows a file that
// cannot be calculated, one that can, and another that cannot.
void CompositionViewTest::plotOffersAtomicPercentOnlyWhenCalculable() {
  FakeDialogs dialogs;
  PlotWindow plot(dialogs, nullptr);
  plot.Follow(Read("si_wafer_native_oxide.vlx"));
  QVERIFY(!YChoices(plot).contains(QStringLiteral("Atomic %")));

  plot.Follow(Read("sio2_on_si_depth_profile.vlx"));
  QVERIFY(YChoices(plot).contains(QStringLiteral("Atomic %")));
  auto* yChoice = FindPart<QComboBox>(plot, part_names::kYChoice);
  // findText gives -1 for a missing entry, which would clear the choice, so the check that the
  // entry exists comes first.
  yChoice->setCurrentIndex(yChoice->findText(QStringLiteral("Atomic %")));
  QVERIFY(plot.ShowsChart());
  const QList<QLineSeries*> series = Lines(*ChartOf(plot));
  QCOMPARE(series.size(), 3);  // per element, its chemical states summed
  QCOMPARE(series[2]->name(), QStringLiteral("Si"));
  const QList<QPointF> silicon = series[2]->points();
  QCOMPARE(silicon.size(), 11);
  QCOMPARE(silicon[0].x(), 0.0);  // against the sputter time
  // The three elements make 100: with C at 24.00 and O at 50.30 in the first experiment, 25.70 is
  // left for Si, the sum of its two states.
  QVERIFY(qAbs(silicon[0].y() - 25.7) < 0.01);
  // In the last experiment Si is the only element with an intensity, so it takes the whole sum.
  QVERIFY(qAbs(silicon[10].y() - 100.0) < 1e-9);
  QCOMPARE(series[0]->points().size(), 2);  // C only where measured
  // value(0) gives null when the chart has no vertical axis, and the check after it catches that
  // before the pointer is used.
  auto* y = qobject_cast<QValueAxis*>(ChartOf(plot)->axes(Qt::Vertical).value(0));
  QVERIFY(y != nullptr);
  // The whole scale, with room for a marker at 0 or 100.
  QVERIFY(y->min() < 0.0 && y->min() > -10.0);
  QVERIFY(y->max() > 100.0 && y->max() < 110.0);
  QCOMPARE(y->titleText(), QStringLiteral("Atomic concentration (at.%)"));

  // A file that is not calculable takes the choice away again.
  plot.Follow(Read("tin_coated_steel_depth_profile.vlx"));
  QVERIFY(!YChoices(plot).contains(QStringLiteral("Atomic %")));
  // When the chosen quantity is no longer offered, the plot falls back to the intensity and goes
  // on showing a chart.
  QCOMPARE(yChoice->currentText(), QStringLiteral("Intensity"));
  QVERIFY(plot.ShowsChart());
}

// Either mark is taken as the decimal one, and the two together are refused instead of being
// guessed at: "1,000.5" and "1.000,5" both give nothing. Forms that C's strtod would take, such as
// "inf", "nan" and "0x10", are refused too, as is a digit from another script. The minus may be
// the typographic one, U+2212.
void CompositionViewTest::userNumbersReadAsTyped() {
  const std::optional<double> none;
  const struct {
    const char16_t* text;
    std::optional<double> value;
  } cases[] = {
      {u"54.7", 54.7},    {u"54,7", 54.7},        {u" \t54,7 ", 54.7}, {u"+1", 1.0},     {u"-0,5", -0.5},
      {u"\u22120.5", -0.5}, {u".5", 0.5},         {u"5.", 5.0},        {u"1e2", 100.0},  {u"1,5E-1", 0.15},
      {u"007", 7.0},      {u"54.73561031724535", 54.73561031724535},  // every digit kept
      {u"", none},        {u" ", none},           {u"1,000.5", none},  {u"1.000,5", none}, {u"1 000", none},
      {u"54.7.1", none},  {u".", none},           {u"-", none},        {u"e5", none},      {u"1e", none},
      {u"1e+", none},     {u"--1", none},         {u"inf", none},      {u"nan", none},     {u"0x10", none},
      {u"1e400", none},   {u"54.7\u00B0", none},  {u"\u0665", none},
  };
  for (const auto& c : cases) {
    const QString text = QString::fromUtf16(c.text);
    const std::optional<double> read = ParseUserNumber(text);
    // Seventeen significant digits identify a double, so a failure caused by the last bit is
    // visible in the message.
    const QString got = read ? QString::number(*read, 'g', 17) : QStringLiteral("nothing");
    // The comparison is exact. The reading has to give the same double as the compiler does for
    // the literal, so a value that is merely close fails.
    QVERIFY2(read == c.value, qPrintable(QStringLiteral("\"%1\" read as %2").arg(text, got)));
  }
  // A number past what a double holds is out of range, not "not a number".
  const struct {
    // Whether a text is a number at all is decided before its size: "1e400" is out of range, but
    // "1e400x" is not a number. Too small counts as out of range as well, as "1e-400" shows.
    const char16_t* text;
    const char16_t* words;
  } noNumbers[] = {
      {u"1e400", u"\u201C1e400\u201D is out of range"},    {u"-1,5E+400", u"\u201C-1,5E+400\u201D is out of range"},
      {u"1e-400", u"\u201C1e-400\u201D is out of range"},  {u"1e400x", u"\u201C1e400x\u201D is not a number"},
      {u"inf", u"\u201Cinf\u201D is not a number"},        {u"1,000.5", u"\u201C1,000.5\u201D is not a number"},
  };
  for (const auto& c : noNumbers) {
    const QString text = QString::fromUtf16(c.text);
    QCOMPARE(ReadUserNumber(text).value, std::nullopt);
    QCOMPARE(NoNumberWords(text), QString::fromUtf16(c.words));
  }
  QVERIFY(!ReadUserNumber(u"54.7").outOfRange && ReadUserNumber(u"1e400").outOfRange);
  // The Qt-free reading trims the blanks a field's trimmed() trims.
  for (char32_t c = 0; c <= 0xFFFF; ++c) {
    // The loop counter has 32 bits because a char16_t would wrap from 0xFFFF to 0 and the loop
    // would not end. QFAIL leaves the test at the first unit on which the two functions differ and
    // names it in hexadecimal.
    const auto unit = static_cast<char16_t>(c);
    if (IsTypedBlank(unit) != QChar(unit).isSpace()) QFAIL(qPrintable(QString::number(c, 16)));
  }
}

// Types each text into the real dialog under three default locales. The dot and the comma swap
// their roles between en_US and de_DE, so a reading that leaned on the locale would take "54.7" or
// "54,7" differently in one of them.
void CompositionViewTest::typedNumbersAreUsedWhateverTheLocale() {
  enum class Field { Angle, Fat, WorkFunction };
  const QString angle = QStringLiteral("Source\u2013analyser angle \u03B3: ");
  const QString fat = QStringLiteral("Transmission exponent under FAT: ");
  const QString phi = QStringLiteral("Work function \u03C6: ");
  // Each case has either a value in used or a text in refusal. The limits themselves are taken, as
  // 0, 180 and -10 show, and the nearest cases beyond them, such as 180.5 and -10.5, are refused.
  const struct {
    Field field;
    QString typed;
    std::optional<double> used;
    QString refusal;  // the start of the message, when refused
  } cases[] = {
      {Field::Angle, QStringLiteral("54.7"), 54.7, {}},
      {Field::Angle, QStringLiteral("54,7"), 54.7, {}},
      {Field::Angle, QStringLiteral("54.73561"), 54.73561, {}},
      {Field::Angle, QStringLiteral("0"), 0.0, {}},
      {Field::Angle, QStringLiteral("1.8e2"), 180.0, {}},
      {Field::Angle, QStringLiteral("200"), {}, angle + QStringLiteral("200 is outside 0 to 180\u00B0.")},
      {Field::Angle, QStringLiteral("-1"), {}, angle + QStringLiteral("-1 is outside")},
      {Field::Angle, QStringLiteral("180.5"), {}, angle + QStringLiteral("180.5 is outside")},
      {Field::Angle, QStringLiteral("1,000.5"), {}, angle + QStringLiteral("\u201C1,000.5\u201D is not a number.")},
      {Field::Angle, QStringLiteral("abc"), {}, angle + QStringLiteral("\u201C""abc\u201D is not a number.")},
      {Field::Angle, QStringLiteral("1e400"), {}, angle + QStringLiteral("\u201C""1e400\u201D is out of range.")},
      {Field::Fat, QStringLiteral("-0,75"), -0.75, {}},
      {Field::Fat, QStringLiteral("-0.75"), -0.75, {}},
      {Field::Fat, QStringLiteral("-10"), -10.0, {}},
      {Field::Fat, QStringLiteral("-10.5"), {}, fat + QStringLiteral("-10.5 is outside \u221210 to 10.")},
      {Field::WorkFunction, QStringLiteral("4,35"), 4.35, {}},
      {Field::WorkFunction, QStringLiteral(" 4.35 "), 4.35, {}},
      {Field::WorkFunction, QStringLiteral("100.01"), {}, phi + QStringLiteral("100.01 is outside 0 to 100 eV.")},
      {Field::WorkFunction, QStringLiteral("4.5 eV"), {}, phi + QStringLiteral("\u201C4.5 eV\u201D is not a number.")},
      {Field::Fat, QStringLiteral("-1e400"), {}, fat + QStringLiteral("\u201C-1e400\u201D is out of range.")},
      {Field::WorkFunction, QStringLiteral("1E999"), {}, phi + QStringLiteral("\u201C""1E999\u201D is out of range.")},
  };
  for (const QString& locale : {QStringLiteral("C"), QStringLiteral("en_US"), QStringLiteral("de_DE")}) {
    // Set before the dialog is built, so the dialog is constructed under this locale, and put back
    // at the end of each round.
    const DefaultLocale shown(locale);
    for (const auto& c : cases) {
      const QString what = locale + QStringLiteral(": \"") + c.typed + QStringLiteral("\" ");
      // A new dialog for each case keeps the result, the message and the focus of one case out of
      // the next.
      QuantificationDialog dialog(CompositionOptions{}, nullptr);
      QLineEdit* field = FieldOf(dialog, part_names::kWorkFunction);
      if (c.field == Field::Angle) {
        // The angle field is disabled until the box is ticked and would ignore the keys typed
        // below.
        AngleGivenOf(dialog)->setChecked(true);
        field = FieldOf(dialog, part_names::kAngle);
      } else if (c.field == Field::Fat) {
        field = FieldOf(dialog, part_names::kFatExponent);
      }
      Type(field, c.typed);
      PressOk(dialog);
      const CompositionOptions options = dialog.Options();
      if (c.used) {
        QVERIFY2(dialog.result() == QDialog::Accepted, qPrintable(what + ProblemOf(dialog)->text()));
        const double used = (c.field == Field::Angle ? options.instrument.angleDegrees
                             : c.field == Field::Fat ? options.instrument.fatExponent
                                                     : options.instrument.workFunction)
                                .value_or(NAN);
        // A value that was not taken becomes NaN, which equals nothing, so the check fails instead
        // of reading an empty optional. The typed angle 0 shows why absence needs its own state: 0
        // is a valid angle and not the lack of one.
        QVERIFY2(used == *c.used, qPrintable(what + QStringLiteral("used as ") + QString::number(used, 'g', 17)));
      } else {
        QVERIFY2(dialog.result() != QDialog::Accepted, qPrintable(what + QStringLiteral("taken")));
        QVERIFY2(ProblemOf(dialog)->isVisibleTo(&dialog) && ProblemOf(dialog)->text().startsWith(c.refusal),
                 qPrintable(what + QStringLiteral("said: ") + ProblemOf(dialog)->text()));
        // focusWidget() remembers the child that last asked for the focus, even in a dialog that
        // was never shown, so the test can see that the user is led to the field at fault.
        QVERIFY2(dialog.focusWidget() == field, qPrintable(what + QStringLiteral("not focused")));
        // A refused entry must leave the options as they were on opening, so that nothing half
        // read can be picked up by the caller.
        QVERIFY(options == CompositionOptions{});
      }
    }
  }
}

void CompositionViewTest::settingsDialogLeavesEmptyFieldsToTheAssumptions() {
  CompositionOptions chosen;
  chosen.instrument.fatExponent = -0.7;
  chosen.instrument.workFunction = 4.5;
  QuantificationDialog dialog(chosen, nullptr);
  // Both ways of leaving a field empty are covered, no text at all and blanks alone. Each must
  // remove the value the dialog was opened with, so that the assumption applies again, and not
  // keep it or read it as 0.
  Type(FieldOf(dialog, part_names::kFatExponent), QString());
  Type(FieldOf(dialog, part_names::kWorkFunction), QStringLiteral("  "));
  PressOk(dialog);
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  QVERIFY(!dialog.Options().instrument.fatExponent);
  QVERIFY(!dialog.Options().instrument.workFunction);
  // The placeholder says what is assumed instead.
  QVERIFY(FieldOf(dialog, part_names::kFatExponent)->placeholderText().contains(QStringLiteral("assumed")));
}

void CompositionViewTest::settingsDialogGivesItsChoicesBack() {
  CompositionOptions chosen;
  // An angle with this many digits would not survive being shown rounded: the field's text has to
  // carry enough digits to be read back as the same double.
  chosen.instrument.angleDegrees = 54.73561031724535;
  chosen.instrument.fatExponent = -0.7;
  chosen.instrument.seahDenchForJabl = true;
  chosen.instrument.workFunction = 4.5;
  // Shown in any locale's decimal mark, a value reads back unchanged.
  for (const QString& locale : {QStringLiteral("C"), QStringLiteral("en_US"), QStringLiteral("de_DE")}) {
    const DefaultLocale shown(locale);
    QuantificationDialog dialog(chosen, nullptr);
    QVERIFY(AngleGivenOf(dialog)->isChecked());
    QVERIFY(FieldOf(dialog, part_names::kAngle)->isEnabled());
    PressOk(dialog);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Nothing was typed, so any difference comes from writing the values into the fields and
    // reading them back, decimal mark included.
    QVERIFY2(dialog.Options() == chosen,
             qPrintable(locale + QStringLiteral(": ") + FieldOf(dialog, part_names::kAngle)->text()));
  }

  QuantificationDialog dialog(chosen, nullptr);
  auto* buttons = dialog.findChild<QDialogButtonBox*>();
  // The wrong entry puts a message up first, so the test can show that restoring the defaults
  // removes the message along with the values.
  Type(FieldOf(dialog, part_names::kFatExponent), QStringLiteral("oops"));
  PressOk(dialog);
  QVERIFY(ProblemOf(dialog)->isVisibleTo(&dialog));
  buttons->button(QDialogButtonBox::RestoreDefaults)->click();
  QVERIFY(!AngleGivenOf(dialog)->isChecked());
  QCOMPARE(FieldOf(dialog, part_names::kAngle)->text(), QString());
  QVERIFY(!ProblemOf(dialog)->isVisibleTo(&dialog));
  // Restoring the defaults only changes the fields. The dialog is accepted when OK is pressed, and
  // the options are read after that.
  PressOk(dialog);
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  QVERIFY(dialog.Options() == CompositionOptions{});

  // The wording is tested apart from any file: the kind of refusal gives the first half of the
  // sentence and the remedy gives the advice at its end.
  const Refusal angle{.kind = RefusalKind::AngleNeeded, .remedy = Remedy::GiveAngle};
  QCOMPARE(RefusalForViewer(ReadResult{}, angle),
           QStringLiteral("the Reilman angular correction needs the source\u2013analyser angle \u03B3, which the "
                          "file does not hold: give it under View > Quantification settings..."));
}

void CompositionViewTest::angleWaitsForTheUsersOwn() {
  QuantificationDialog dialog(CompositionOptions{}, nullptr);
  dialog.show();
  QLineEdit* angle = FieldOf(dialog, part_names::kAngle);
  QVERIFY(!angle->isEnabled());
  AngleGivenOf(dialog)->setChecked(true);
  QVERIFY(angle->isEnabled());
  QCOMPARE(angle->text(), QString());  // no angle suggested
  // A ticked box with an empty field is refused, since the user has said that there is an angle.
  // This differs from the optional fields, where empty means that the assumption is used.
  PressOk(dialog);
  QVERIFY(dialog.isVisible());
  QCOMPARE(ProblemOf(dialog)->text(), QStringLiteral("Source\u2013analyser angle \u03B3: give it, or untick it."));
  QCOMPARE(dialog.focusWidget(), angle);

  QTest::keyClicks(angle, QStringLiteral("54,7"));
  QVERIFY(!ProblemOf(dialog)->isVisibleTo(&dialog));  // typing answers it
  PressOk(dialog);
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  QCOMPARE(dialog.Options().instrument.angleDegrees, std::optional<double>(54.7));

  // Unticked, the angle is not given again, and the field is emptied.
  QuantificationDialog again(dialog.Options(), nullptr);
  QLineEdit* angleAgain = FieldOf(again, part_names::kAngle);
  AngleGivenOf(again)->setChecked(false);
  QVERIFY(!angleAgain->isEnabled());
  QCOMPARE(angleAgain->text(), QString());
  PressOk(again);
  QCOMPARE(again.result(), int(QDialog::Accepted));
  QVERIFY(!again.Options().instrument.angleDegrees);
}

// Follows the settings through the main window: they change only when the dialog is accepted,
// reach the tables already open, and stay for later reads and for windows opened afterwards.
void CompositionViewTest::settingsAreKeptForEveryRead() {
  FakeDialogs dialogs;
  MainWindow window(dialogs);
  auto* quantificationAction = FindPart<QAction>(window, part_names::kQuantificationAction);
  QVERIFY(FindPart<QMenu>(window, part_names::kViewMenu)->actions().contains(quantificationAction));
  QCOMPARE(Caption(quantificationAction), QStringLiteral("Quantification settings..."));
  window.ReadFile(Example("si_wafer_native_oxide.vlx"));
  window.ShowTables();
  TablesWindow* tables = window.Tables();
  // The label and the model are looked up once and used after every later edit and read, so the
  // test counts on the tables window keeping both.
  auto* compositionNote = FindPart<QLabel>(*tables, part_names::kCompositionNote);
  QAbstractItemModel* compositionModel = ModelOf(*tables, part_names::FrozenView(part_names::kCompositionTable));
  QVERIFY(compositionNote->text().startsWith(QStringLiteral("Not calculable")));

  // Cancelled: nothing changes.
  dialogs.onModal = [](QDialog& dialog) {
    // A change is made before the dialog is cancelled. Without it the check after this could not
    // tell a discarded edit from one that never took place.
    AngleGivenOf(dialog)->setChecked(true);
    dialog.reject();
  };
  window.EditQuantificationSettings();
  QVERIFY(!window.QuantificationSettings().instrument.angleDegrees);

  // Refused, and then closed: nothing changes either.
  dialogs.onModal = [](QDialog& dialog) {
    // The handler receives a plain QDialog. The cast holds because the settings dialog is the only
    // one opened while this handler is in place.
    auto& settings = static_cast<QuantificationDialog&>(dialog);
    AngleGivenOf(settings)->setChecked(true);
    Type(FieldOf(settings, part_names::kAngle), QStringLiteral("200"));
    // 200 lies outside 0 to 180, so OK does not accept the dialog, and the handler returns with
    // the entry still refused.
    PressOk(settings);
  };
  window.EditQuantificationSettings();
  QVERIFY(!window.QuantificationSettings().instrument.angleDegrees);

  dialogs.onModal = [](QDialog& dialog) {
    auto& settings = static_cast<QuantificationDialog&>(dialog);
    // Shows that neither attempt before left the box ticked. Inside the lambda a failing QVERIFY
    // leaves only the lambda: the failure is recorded, but the test function runs on.
    QVERIFY(!AngleGivenOf(settings)->isChecked());
    AngleGivenOf(settings)->setChecked(true);
    Type(FieldOf(settings, part_names::kAngle), QStringLiteral("54,7"));
    PressOk(settings);
  };
  window.EditQuantificationSettings();
  QCOMPARE(window.QuantificationSettings().instrument.angleDegrees, std::optional<double>(54.7));
  QVERIFY(compositionNote->text().contains(QStringLiteral("L: Reilman at \u03B3 = 54.7\u00B0")));
  QCOMPARE(compositionModel->rowCount(), 3);

  // The next read, and a window opened later, use them too.
  window.ReadFile(Example("si_wafer_native_oxide.vlx"));
  // The file cannot be calculated without an angle, so three rows after a fresh read mean that the
  // angle was applied again.
  QCOMPARE(compositionModel->rowCount(), 3);
  window.ShowPlot();
  QVERIFY(YChoices(*window.Plot()).contains(QStringLiteral("Atomic %")));
}

// Sets every choice about the output at once and then recalculates the ratio, the formula and the
// factors from the numbers in the cells. The tolerances below therefore allow for the rounding of
// those cells.
void CompositionViewTest::tablesShowRatiosFormulaAndFactorsAsAsked() {
  CompositionOptions asked;
  asked.exclude = {"c"};  // whatever its case
  // A ratio may name elements or, by numbers counted from 1, rows: "4/3" is the fourth element row
  // over the third. "O/Xy" names an element the file does not have, so it gets no column and is
  // explained in a note.
  asked.ratios = {"O/Si", "4/3", "O/Xy"};
  asked.formulaBase = "Si";
  // Counted from 0, so this chooses the row that the user sees as row 2.
  asked.referenceRow = 1;
  // With φ given, the C 1s line has the kinetic energy 1486.6 − 284.8 − 4.5 = 1197.3 eV, which the
  // factor table is checked for below. Only the transmission exponent is still assumed, so the
  // values keep a band.
  asked.instrument.workFunction = 4.5;
  FakeDialogs dialogs;
  TablesWindow tables(dialogs, nullptr);
  const ReadShown shown = Read("sio2_on_si_depth_profile.vlx", asked, ',');
  tables.Follow(shown);
  const QAbstractItemModel& model = *ModelOf(tables, part_names::FrozenView(part_names::kCompositionTable));
  const QStringList headers = Headers(model);
  // A column per ratio that can be given and the formula, before the reasons.
  QCOMPARE(headers.mid(headers.size() - 4), (QStringList{QStringLiteral("O/Si"), QStringLiteral("4/3"),
                                                          QStringLiteral("Formula (per Si)"),
                                                          QStringLiteral("Not calculable")}));
  const QString note = FindPart<QLabel>(tables, part_names::kCompositionNote)->text();
  QVERIFY2(note.contains(QStringLiteral("\n   left out of the sum, as asked: c")), qPrintable(note));
  const QString bands = FindPart<QLabel>(tables, part_names::kBandsNote)->text();
  QVERIFY2(bands.endsWith(QStringLiteral("\nRatio \u201CO/Xy\u201D not given: no element row is Xy")), qPrintable(bands));

  const int oTotal = headers.indexOf(QStringLiteral("O total (at.%)"));
  const int siTotal = headers.indexOf(QStringLiteral("Si total (at.%)"));
  for (int row = 0; row < model.rowCount(); ++row) {
    const QString where = QStringLiteral("experiment %1").arg(row + 1);
    // C was measured in the first two experiments only. In the others the missing intensity is
    // given as the reason, although the element is excluded there too.
    QCOMPARE(Cell(model, row, 3), row < 2 ? QStringLiteral("left out: excluded") : QStringLiteral("left out: no intensity"));
    const QString oxygen = Cell(model, row, oTotal);
    // Leading would turn an empty cell into 0 as well; the test for it is written out because an
    // empty O total is handled separately further on.
    const double o = oxygen.isEmpty() ? 0.0 : Leading(oxygen);
    const double si = Leading(Cell(model, row, siTotal));
    // Each total is rounded to two decimals and may be off by 0.005, so two of them may miss 100
    // by 0.01.
    QVERIFY2(qAbs(o + si - 100.0) < 0.011, qPrintable(where));  // C left out: the rest make 100
    // O/Si is the ratio of the two totals, and the formula's amount of O.
    const QString ratio = Cell(model, row, headers.indexOf(QStringLiteral("O/Si")));
    if (oxygen.isEmpty()) {
      // No O measured: the ratio is unknown, not 0.
      QVERIFY2(!ratio.front().isDigit(), qPrintable(where + QStringLiteral(": ") + ratio));
      continue;
    }
    // The ratio is shown with two decimals, which allows 0.005; the rest of the margin covers the
    // rounding of the two totals it is compared with.
    QVERIFY2(qAbs(Leading(ratio) - o / si) < 0.006, qPrintable(where + QStringLiteral(": ") + ratio));
    const std::optional<Band> band = CellBand(ratio);
    QVERIFY2(band && band->low <= Leading(ratio) && Leading(ratio) <= band->high, qPrintable(where + QStringLiteral(": ") + ratio));
    const QString formula = Cell(model, row, headers.indexOf(QStringLiteral("Formula (per Si)")));
    if (oxygen.isEmpty()) {
      QCOMPARE(formula, QStringLiteral("Si"));
    } else {
      // The base first, its 1 not written, then the others with their
      // bands, those of the ratios: "SiO1,96 (O 1,96–2,36)".
      QVERIFY2(formula.startsWith(QStringLiteral("SiO")), qPrintable(formula));
      // Cutting off the three letters of "SiO" leaves "1,96 (O 1,96–2,36)" in the example above,
      // and the part before the first blank is the amount.
      QVERIFY2(qAbs(formula.mid(3).section(QLatin1Char(' '), 0, 0).replace(QLatin1Char(','), QLatin1Char('.')).toDouble() -
                    o / si) < 0.006,
               qPrintable(where + QStringLiteral(": ") + formula));
      // CellBand does not know the element symbol inside the bracket, so the text is put together
      // again without it: "SiO1,96 (O 1,96–2,36)" becomes "SiO1,96 (1,96–2,36)", which gives 1.96
      // and 2.36.
      const std::optional<Band> amounts = CellBand(formula.section(QStringLiteral(" (O "), 0, 0) + QStringLiteral(" (") +
                                                   formula.section(QStringLiteral(" (O "), 1));
      QVERIFY2(amounts && qAbs(amounts->low - band->low) < 0.006 && qAbs(amounts->high - band->high) < 0.006,
               qPrintable(where + QStringLiteral(": ") + formula));
    }
  }
  // Row 4 over row 3: none of the substrate at first, then more of it.
  QCOMPARE(Leading(Cell(model, 0, headers.indexOf(QStringLiteral("4/3")))), 0.0);
  // The opposite end of the same profile: by the tenth experiment the substrate state of Si
  // outweighs the oxide state.
  QVERIFY(Leading(Cell(model, 9, headers.indexOf(QStringLiteral("4/3")))) > 1.0);

  // The factors of each row, relative to the row chosen.
  QCOMPARE(FindPart<QLabel>(tables, part_names::kReferenceNote)->text(),
           QStringLiteral("Sensitivity factors S = \u03C3\u00B7\u03BB\u00B7T\u00B7L: \u03BB, T and S relative to row 2 "
                          "(O 1s (SiO2)), chosen"));
  const QAbstractItemModel& factors = *ModelOf(tables, part_names::kFactorTable);
  QCOMPARE(factors.rowCount(), 4);
  // The chosen row is the second, index 1, so the ones now stand there and not in the first row.
  for (int column = 3; column <= 6; ++column) QCOMPARE(Cell(factors, 1, column), QStringLiteral("1,0000"));
  // E = hν − BE − φ: Al Kα, C 1s at 284.8 eV, φ = 4.5 eV.
  QCOMPARE(Cell(factors, 0, 1), QStringLiteral("1197,30"));
  const auto number = [&](int row, int column) { return Cell(factors, row, column).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(); };
  for (int row = 0; row < 4; ++row) {
    QCOMPARE(Cell(factors, row, 5), QStringLiteral("1,0000"));  // ANGL None
    QCOMPARE(Cell(factors, row, 7), QString());
    // S = σ·λ·T·L over the reference row's σ (its λ and T are 1).
    const double s = number(row, 2) * number(row, 3) * number(row, 4) / number(1, 2);
    // The cells carry four decimals, and their rounding errors add up in the product. The margin
    // grows with S above 1 and stays fixed below it, so a small factor is not held to more digits
    // than are shown.
    QVERIFY2(qAbs(number(row, 6) - s) < 2e-4 * std::max(1.0, s),
             qPrintable(QStringLiteral("row %1: S %2, σ·λ·T %3").arg(row + 1).arg(number(row, 6)).arg(s)));
  }
}

void CompositionViewTest::tablesSayWhereARangeTakesARowsFactor() {
  // Row 2 lies 2.6 eV below hν: at a work function of up to 5 eV, as the
  // band assumes, it has no kinetic energy left, and no value is shown
  // without its band.
  QTemporaryDir dir;
  // Al Kα has 1486.6 eV, so the Au line at 1484.0 eV keeps 2.6 eV before φ is taken off. The
  // transmission under FAT depends on the kinetic energy, so within the assumed range of 0 to 5 eV
  // the factor is lost at φ = 2.6 eV.
  const ReadShown shown = ReadFileText(dir.filePath(QStringLiteral("edge.vlx")),
      "TANDOR;1.1\r\nEXCI;Al\r\nCROS;Scof\r\nIMFP;None\r\nANGL;None\r\nTRAN;FAT\r\nCONT;None\r\nELEM\r\n"
      "Si;2p;;99.3;0.817\r\nAu;1s;;1484.0;1.0\r\nINTE\r\n10;20\r\n30;40\r\nEND\r\n");
  // The file as a whole counts as calculable even though both of its experiments are refused
  // below, so Calculable() alone does not promise a value.
  QVERIFY(shown.composition->Calculable());
  FakeDialogs dialogs;
  TablesWindow tables(dialogs, nullptr);
  tables.Follow(shown);
  const QAbstractItemModel& model = *ModelOf(tables, part_names::FrozenView(part_names::kCompositionTable));
  const QStringList headers = Headers(model);
  QCOMPARE(headers.back(), QStringLiteral("Not calculable"));
  for (int row = 0; row < 2; ++row) {
    QCOMPARE(Cell(model, row, headers.size() - 1),
             QStringLiteral("row 2 (Au 1s): the kinetic energy h\u03BD \u2212 BE \u2212 \u03C6 falls to 0 at \u03C6 = "
                            "2.6 eV, inside the work function range 0 to 5 eV assumed"));
    // Si has a good factor and still shows nothing: its at.% is a share of a sum that also needs
    // the Au row.
    for (int column = 1; column <= 2; ++column) QCOMPARE(Cell(model, row, column), QString());
  }

  // With φ given, nothing reaches that far.
  CompositionOptions phi;
  phi.instrument.workFunction = 0.0;
  // The same ReadResult is calculated again with other options, without reading the file a second
  // time.
  tables.Follow(MakeReadShown(shown.path, shown.result, '.', phi));
  QCOMPARE(Cell(model, 0, Headers(model).size() - 1), QString());
  // The transmission exponent is still assumed, so there is a band again. At φ = 0 the Au line has
  // 2.6 eV left and keeps a factor.
  QVERIFY(CellBand(Cell(model, 0, 1)));
}

// Two tables on one tab can both hold a selection, and the one with the focus decides what is
// copied.
void CompositionViewTest::copiesFromTheTableLastWorkedIn() {
  FakeDialogs dialogs;
  TablesWindow tables(dialogs, nullptr);
  tables.Follow(Read("sio2_on_si_depth_profile.vlx"));
  tables.show();
  QVERIFY(QTest::qWaitForWindowExposed(&tables));
  FindPart<QTabWidget>(tables, part_names::kTabs)->setCurrentIndex(4);
  auto* factors = FindPart<QTableView>(tables, part_names::kFactorTable);
  auto* composition = FindPart<QTableView>(tables, part_names::ScrollingView(part_names::kCompositionTable));
  // Both selections are made before the first copy and stay in place, so a copy that simply took
  // the first selection it found would fail one of the two checks.
  composition->selectionModel()->select(composition->model()->index(0, 4), QItemSelectionModel::Select);
  for (int column : {0, 6}) factors->selectionModel()->select(factors->model()->index(1, column), QItemSelectionModel::Select);
  factors->setFocus();
  QTest::keyClick(factors, Qt::Key_C, Qt::ControlModifier);
  // A factor has no band, so it is copied as one column, unlike the value from the composition
  // table below.
  QCOMPARE(QApplication::clipboard()->text(),
           QStringLiteral("Element row\tS\n%1\t%2\n").arg(Cell(*factors->model(), 1, 0), Cell(*factors->model(), 1, 6)));
  composition->setFocus();
  QTest::keyClick(composition, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(QApplication::clipboard()->text(),
           QStringLiteral("O 1s (SiO2) (at.%)\tO 1s (SiO2) (at.%) lowest\tO 1s (SiO2) (at.%) highest\n"
                          "50.30\t50.29\t54.08\n"));
}

// The same button saves different files depending on the tab in front. The contents are compared
// byte for byte with what the export functions return.
void CompositionViewTest::savesTheCompositionCsvFromItsTab() {
  CompositionOptions asked;
  asked.ratios = {"O/Si"};
  asked.formulaBase = "Si";
  asked.exclude = {"C"};
  QTemporaryDir dir;
  FakeDialogs dialogs;
  TablesWindow tables(dialogs, nullptr);
  const ReadShown shown = Read("sio2_on_si_depth_profile.vlx", asked, ',');
  tables.Follow(shown);
  auto* tabs = FindPart<QTabWidget>(tables, part_names::kTabs);
  tabs->setCurrentIndex(4);
  const QString saved = dir.filePath(QStringLiteral("composition.csv"));
  // The answer has to be waiting before the click, because the file name is asked for while the
  // click is being handled.
  dialogs.saveAnswers.push_back(saved);
  FindPart<QPushButton>(tables, part_names::kSaveCsv)->click();
  QCOMPARE(dialogs.saveTitle, QStringLiteral("Save composition as CSV"));
  QCOMPARE(dialogs.saveSuggested, kExamples + QStringLiteral("/sio2_on_si_depth_profile_composition.csv"));
  const std::string expected =
      CompositionCsvHeader(shown.composition->options) +
      CompositionCsvRows(QFile::encodeName(shown.path).toStdString(), *shown.result, *shown.composition);
  QCOMPARE(FileBytes(saved), QByteArray::fromStdString(expected));
  // A literal check beside the comparison above, which would still hold if the header function
  // itself lost the columns for the ratio or the formula.
  QVERIFY(FileBytes(saved).contains(",O/Si,O/Si_min,O/Si_max,formula,formula_min,formula_max\r\n"));

  // Every other tab keeps the tidy CSV of the file.
  tabs->setCurrentIndex(0);
  const QString tidy = dir.filePath(QStringLiteral("tidy.csv"));
  dialogs.saveAnswers.push_back(tidy);
  // Called directly and not through the button. The tab in front, set just before, still decides
  // which CSV is written.
  tables.SaveCsv();
  QCOMPARE(dialogs.saveTitle, QStringLiteral("Save as CSV"));
  QCOMPARE(FileBytes(tidy), QByteArray::fromStdString(TidyCsvHeader() + TidyCsvRows(QFile::encodeName(shown.path).toStdString(), *shown.result)));
}

// Compares each band point by point with the values in the Composition, then checks its colour,
// its tie to the legend and its absence when nothing is assumed.
void CompositionViewTest::plotDrawsBandsInTheLinesColours() {
  FakeDialogs dialogs;
  PlotWindow plot(dialogs, nullptr);
  const ReadShown shown = Read("sio2_on_si_depth_profile.vlx");
  plot.Follow(shown);
  auto* yChoice = FindPart<QComboBox>(plot, part_names::kYChoice);
  yChoice->setCurrentIndex(yChoice->findText(QStringLiteral("Atomic %")));
  QChart& chart = *ChartOf(plot);
  const QList<QLineSeries*> lines = Lines(chart);
  QCOMPARE(lines.size(), 3);
  const Composition& composition = *shown.composition;
  for (QLineSeries* line : lines) {
    // The band of each point, from the engine, against the sputter time.
    QList<QPointF> lows, highs;
    for (std::size_t e = 0; e < composition.experiments.size(); ++e) {
      for (const ElementShare& share : composition.experiments[e].elements) {
        // An experiment lists only the elements that have a share in it, so C collects two points
        // and Si eleven. The order of the experiments is kept, which the comparison of the lists
        // needs.
        if (QString::fromStdString(share.symbol) != line->name()) continue;
        const double time = QString::fromStdString(*shown.result->experiments[e].labels.time).toDouble();
        lows << QPointF(time, share.band->low);
        highs << QPointF(time, share.band->high);
      }
    }
    QList<QAreaSeries*> areas;
    for (QAbstractSeries* series : chart.series()) {
      // A band is recognised by the name of its line with " band" after it; the legend handling
      // checked below has to keep the two together.
      if (series->name() == line->name() + QStringLiteral(" band")) areas << qobject_cast<QAreaSeries*>(series);
    }
    QCOMPARE(areas.size(), 1);  // every point has a band: one run
    QCOMPARE(areas[0]->upperSeries()->points(), highs);
    QCOMPARE(areas[0]->lowerSeries()->points(), lows);
    // rgb() leaves the transparency out, so the colours can be equal although the band is
    // see-through. The alpha is checked on its own in the next line.
    QCOMPARE(areas[0]->brush().color().rgb(), line->color().rgb());
    QVERIFY(areas[0]->brush().color().alphaF() < 0.5);  // the line stays in sight through it
    // Its legend entry, the band has none, hides the line with its band, and shows them again.
    auto* legend = FindPart<QListWidget>(plot, part_names::kPlotLegend);
    QCOMPARE(legend->count(), lines.size());
    // The entries are expected in the order of the lines, since the index of the line is used to
    // find its entry. The text is compared before the entry is switched off.
    QListWidgetItem* entry = legend->item(static_cast<int>(lines.indexOf(line)));
    QCOMPARE(entry->text(), line->name());
    entry->setCheckState(Qt::Unchecked);
    QVERIFY(!line->isVisible() && !areas[0]->isVisible());
    entry->setCheckState(Qt::Checked);
    QVERIFY(line->isVisible() && areas[0]->isVisible());
  }
  auto* bandNote = FindPart<QLabel>(plot, part_names::kBandNote);
  QVERIFY(bandNote->isVisibleTo(&plot));
  for (const std::string& varied : VariedLines(composition)) QVERIFY(bandNote->text().contains(QString::fromStdString(varied)));

  // Nothing assumed, nothing shaded.
  CompositionOptions given;
  // These are the two values the file leaves open. With both given nothing is varied, so the chart
  // holds its three lines and no areas.
  given.instrument.fatExponent = -0.7;
  given.instrument.workFunction = 4.5;
  plot.Follow(Read("sio2_on_si_depth_profile.vlx", given));
  QCOMPARE(yChoice->currentText(), QStringLiteral("Atomic %"));
  QCOMPARE(ChartOf(plot)->series().size(), 3);
  QVERIFY(!bandNote->isVisibleTo(&plot));
  yChoice->setCurrentIndex(0);
  QVERIFY(!bandNote->isVisibleTo(&plot));
}

// A ratio is a choice of its own on the plot. It is offered only when it can be given, and its
// line skips the experiments where it is unknown.
void CompositionViewTest::plotOffersEachRatioWithItsBand() {
  CompositionOptions asked;
  asked.ratios = {"O/Si", "O/Xy", "2/3"};
  const ReadShown shown = Read("sio2_on_si_depth_profile.vlx", asked);
  FakeDialogs dialogs;
  PlotWindow plot(dialogs, nullptr);
  plot.Follow(shown);
  // Only what can be given is offered.
  QCOMPARE(YChoices(plot).mid(4), (QStringList{QStringLiteral("Atomic %"), QStringLiteral("Ratio O/Si"),
                                               QStringLiteral("Ratio 2/3")}));
  auto* yChoice = FindPart<QComboBox>(plot, part_names::kYChoice);
  yChoice->setCurrentIndex(yChoice->findText(QStringLiteral("Ratio O/Si")));
  QVERIFY(plot.ShowsChart());
  const QList<QLineSeries*> lines = Lines(*ChartOf(plot));
  QCOMPARE(lines.size(), 1);
  QCOMPARE(lines[0]->name(), QStringLiteral("O/Si"));
  QList<QPointF> values, highs;
  for (std::size_t e = 0; e < shown.composition->experiments.size(); ++e) {
    // The ratios of an experiment stand in the order they were asked for, so index 0 is O/Si. An
    // unknown one is an empty optional and gives no point, which would otherwise pull the line
    // down to 0.
    const std::optional<RatioValue>& ratio = shown.composition->experiments[e].ratios[0];
    if (!ratio) continue;
    const double time = QString::fromStdString(*shown.result->experiments[e].labels.time).toDouble();
    values << QPointF(time, ratio->value);
    highs << QPointF(time, ratio->band->high);
  }
  QCOMPARE(values.size(), 10);  // at 900 s no O was measured: O/Si is unknown there, not 0
  QCOMPARE(lines[0]->points(), values);
  QList<QAreaSeries*> areas;
  for (QAbstractSeries* series : ChartOf(plot)->series()) {
    if (auto* area = qobject_cast<QAreaSeries*>(series)) areas << area;
  }
  QCOMPARE(areas.size(), 1);
  QCOMPARE(areas[0]->upperSeries()->points(), highs);
  auto* y = qobject_cast<QValueAxis*>(ChartOf(plot)->axes(Qt::Vertical).value(0));
  QCOMPARE(y->titleText(), QStringLiteral("O/Si (ratio of at.%)"));
  // The scale has to start at 0 or below and reach the upper end of a band, so fitting it to the
  // line alone could cut the shading off.
  QVERIFY(y->min() <= 0.0 && y->max() >= highs[2].y());

  // The choice stays through a read that offers it, and goes with one that does not.
  plot.Follow(Read("sio2_on_si_depth_profile.vlx", asked));
  // The same ratios are asked for again, so the entry exists after the list is refilled and must
  // still be the chosen one.
  QCOMPARE(yChoice->currentText(), QStringLiteral("Ratio O/Si"));
  plot.Follow(Read("sio2_on_si_depth_profile.vlx"));
  QVERIFY(!YChoices(plot).contains(QStringLiteral("Ratio O/Si")));
  QCOMPARE(yChoice->currentText(), QStringLiteral("Intensity"));
}

// Covers the fields about the calculation itself, with a full message for each refusal. The order
// of Field matters, as its values are used as indexes into the list of part names below.
void CompositionViewTest::settingsDialogReadsTheFilesChoices() {
  enum class Field { Tolerance, Exclude, Ratios, Formula };
  // Starts from the defaults and changes one thing. The whole options are compared later, so a
  // field that wrongly altered another setting would be noticed.
  const auto with = [](auto change) {
    CompositionOptions options;
    change(options);
    return options;
  };
  // The tolerance goes with γ, which every case gives as 54.7.
  const auto angle = [&](std::optional<double> tolerance) {
    return with([&](CompositionOptions& o) {
      o.instrument.angleDegrees = 54.7;
      o.instrument.angleTolerance = tolerance;
    });
  };
  const QString tolerance = QStringLiteral("Tolerance of \u03B3: ");
  const QString exclude = QStringLiteral("Left out of the sum: ");
  const QString ratios = QStringLiteral("Ratios: ");
  const QString formula = QStringLiteral("Formula per: ");
  const QString notARatio = QStringLiteral("\u201D is not a ratio: give it as O/Si, O+N/Si or 3/1.");
  // An empty taken means that the text must be refused. Left-out symbols may be separated by
  // commas, semicolons or blanks, and a repeated one is dropped whatever its case, so "c C" gives
  // "c". Ratios keep the blanks inside them, as "O+N / Si" shows, and empty parts between
  // separators are passed over.
  const struct {
    Field field;
    QString typed;
    std::optional<CompositionOptions> taken;
    QString refusal;
  } cases[] = {
      {Field::Tolerance, QStringLiteral("2"), angle(2.0), {}},
      {Field::Tolerance, QStringLiteral("2,5"), angle(2.5), {}},
      {Field::Tolerance, QStringLiteral(" "), angle(std::nullopt), {}},
      {Field::Tolerance, QStringLiteral("90"), angle(90.0), {}},
      {Field::Tolerance, QStringLiteral("-1"), {}, tolerance + QStringLiteral("-1 is outside 0 to 90\u00B0.")},
      {Field::Tolerance, QStringLiteral("90.5"), {}, tolerance + QStringLiteral("90.5 is outside 0 to 90\u00B0.")},
      {Field::Tolerance, QStringLiteral("2\u00B0"), {}, tolerance + QStringLiteral("\u201C2\u00B0\u201D is not a number.")},
      {Field::Tolerance, QStringLiteral("1e400"), {}, tolerance + QStringLiteral("\u201C""1e400\u201D is out of range.")},
      {Field::Exclude, QStringLiteral("C"), with([](CompositionOptions& o) { o.exclude = {"C"}; }), {}},
      {Field::Exclude, QStringLiteral("C, N;O  F"), with([](CompositionOptions& o) { o.exclude = {"C", "N", "O", "F"}; }), {}},
      {Field::Exclude, QStringLiteral("c C"), with([](CompositionOptions& o) { o.exclude = {"c"}; }), {}},
      {Field::Exclude, QStringLiteral(" , "), CompositionOptions{}, {}},
      {Field::Exclude, QStringLiteral("C1"), {}, exclude + QStringLiteral("\u201C""C1\u201D is not an element symbol.")},
      {Field::Exclude, QStringLiteral("C, O/Si"), {}, exclude + QStringLiteral("\u201CO/Si\u201D is not an element symbol.")},
      {Field::Ratios, QStringLiteral("O/Si, 3/1"), with([](CompositionOptions& o) { o.ratios = {"O/Si", "3/1"}; }), {}},
      {Field::Ratios, QStringLiteral("O+N / Si"), with([](CompositionOptions& o) { o.ratios = {"O+N / Si"}; }), {}},
      {Field::Ratios, QStringLiteral(";O/Si;"), with([](CompositionOptions& o) { o.ratios = {"O/Si"}; }), {}},
      {Field::Ratios, QStringLiteral("O/"), {}, ratios + QStringLiteral("\u201CO/") + notARatio},
      {Field::Ratios, QStringLiteral("O/Si, O/Si/C"), {}, ratios + QStringLiteral("\u201CO/Si/C") + notARatio},
      {Field::Ratios, QStringLiteral("OSi"), {}, ratios + QStringLiteral("\u201COSi") + notARatio},
      {Field::Ratios, QStringLiteral("O+/Si"), {}, ratios + QStringLiteral("\u201CO+/Si") + notARatio},
      {Field::Formula, QStringLiteral(" Si "), with([](CompositionOptions& o) { o.formulaBase = "Si"; }), {}},
      {Field::Formula, QString(), CompositionOptions{}, {}},
      {Field::Formula, QStringLiteral("Si2"), {}, formula + QStringLiteral("\u201CSi2\u201D is not an element symbol.")},
      {Field::Formula, QStringLiteral("Si O"), {}, formula + QStringLiteral("\u201CSi O\u201D is not an element symbol.")},
  };
  // In the order of Field. A new field needs its entry at the same place in both, or a case would
  // type into the wrong one.
  const QLatin1StringView names[] = {part_names::kAngleTolerance, part_names::kExclude, part_names::kRatios,
                                     part_names::kFormulaBase};
  for (const auto& c : cases) {
    const QString what = QStringLiteral("\"") + c.typed + QStringLiteral("\" ");
    QuantificationDialog dialog(CompositionOptions{}, nullptr);
    if (c.field == Field::Tolerance) {
      // The tolerance belongs to γ: its field is enabled by this box, and OK would otherwise ask
      // for the missing angle before accepting anything.
      AngleGivenOf(dialog)->setChecked(true);
      Type(FieldOf(dialog, part_names::kAngle), QStringLiteral("54.7"));
    }
    QLineEdit* field = FieldOf(dialog, names[static_cast<int>(c.field)]);
    Type(field, c.typed);
    PressOk(dialog);
    if (c.taken) {
      QVERIFY2(dialog.result() == QDialog::Accepted, qPrintable(what + ProblemOf(dialog)->text()));
      QVERIFY2(dialog.Options() == *c.taken, qPrintable(what + QStringLiteral("taken otherwise")));
    } else {
      QVERIFY2(dialog.result() != QDialog::Accepted, qPrintable(what + QStringLiteral("taken")));
      QVERIFY2(ProblemOf(dialog)->isVisibleTo(&dialog), qPrintable(what + QStringLiteral("said nothing")));
      // The whole message is compared here, not just its start, so the advice at the end is
      // checked as well.
      QCOMPARE(ProblemOf(dialog)->text(), c.refusal);
      QVERIFY2(dialog.focusWidget() == field, qPrintable(what + QStringLiteral("not focused")));
    }
  }

  // Shown again as they were taken; unticking γ takes its tolerance along.
  CompositionOptions chosen = angle(2.0);
  // The lists hold separate entries, while the dialog shows them as one text joined by a comma and
  // a blank. Accepting that text unchanged has to give the same entries back.
  chosen.exclude = {"C", "N"};
  chosen.ratios = {"O/Si", "3/1"};
  chosen.formulaBase = "Si";
  QuantificationDialog dialog(chosen, nullptr);
  QCOMPARE(FieldOf(dialog, part_names::kExclude)->text(), QStringLiteral("C, N"));
  QCOMPARE(FieldOf(dialog, part_names::kRatios)->text(), QStringLiteral("O/Si, 3/1"));
  PressOk(dialog);
  QVERIFY(dialog.Options() == chosen);
  AngleGivenOf(dialog)->setChecked(false);
  QVERIFY(!FieldOf(dialog, part_names::kAngleTolerance)->isEnabled());
  QCOMPARE(FieldOf(dialog, part_names::kAngleTolerance)->text(), QString());
  // This dialog was opened with choices and already accepted once, so the defaults have to replace
  // both the fields and the options given back.
  dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::RestoreDefaults)->click();
  PressOk(dialog);
  QVERIFY(dialog.Options() == CompositionOptions{});
}

void CompositionViewTest::settingsDialogChoosesTheReferenceRow() {
  // The dialog knows the file only through this list of row names, so a list of two stands in for
  // a whole read.
  const QuantificationContext file{.rows = {QStringLiteral("C 1s (adventit.)"), QStringLiteral("O 1s (SiO2)")}};
  QuantificationDialog dialog(CompositionOptions{}, nullptr, file);
  auto* reference = FindPart<QComboBox>(dialog, part_names::kReferenceRow);
  QStringList items;
  for (int i = 0; i < reference->count(); ++i) items << reference->itemText(i);
  QCOMPARE(items, (QStringList{QStringLiteral("Automatic (first F 1s, else C 1s, else first row)"),
                               QStringLiteral("Row 1: C 1s (adventit.)"), QStringLiteral("Row 2: O 1s (SiO2)")}));
  // The automatic choice takes the first place and the rows follow, so the place in the list is
  // one more than the row's index: place 2 gives row index 1.
  QCOMPARE(reference->currentIndex(), 0);
  reference->setCurrentIndex(2);
  PressOk(dialog);
  QCOMPARE(dialog.Options().referenceRow, std::optional<std::size_t>(1));

  // A row kept from a longer file is said, and kept, not dropped.
  CompositionOptions kept;
  // Index 5 is the sixth row and the list has two. Falling back to the automatic choice would lose
  // the setting as soon as the dialog was opened with a shorter file.
  kept.referenceRow = 5;
  QuantificationDialog again(kept, nullptr, file);
  auto* referenceAgain = FindPart<QComboBox>(again, part_names::kReferenceRow);
  QCOMPARE(referenceAgain->currentText(), QStringLiteral("Row 6 (not in this file)"));
  PressOk(again);
  QCOMPARE(again.Options().referenceRow, std::optional<std::size_t>(5));

  // Without a file there is only the automatic choice.
  QuantificationDialog none(CompositionOptions{}, nullptr);
  QCOMPARE(FindPart<QComboBox>(none, part_names::kReferenceRow)->count(), 1);

  // And the tab says when the row chosen is not there.
  FakeDialogs dialogs;
  TablesWindow tables(dialogs, nullptr);
  // This file has four element rows, so the sixth does not exist. Another row is not put in its
  // place: the relative factors are left out and shown as dashes.
  tables.Follow(Read("sio2_on_si_depth_profile.vlx", kept));
  QCOMPARE(FindPart<QLabel>(tables, part_names::kReferenceNote)->text(),
           QStringLiteral("Sensitivity factors S = \u03C3\u00B7\u03BB\u00B7T\u00B7L: no relative factors: the file has "
                          "no row 6, the row chosen"));
  QCOMPARE(Cell(*ModelOf(tables, part_names::kFactorTable), 0, 6), QStringLiteral("\u2014"));
}

// Supplies a main() with the QApplication that widgets and the clipboard need. The moc output is
// included after it because the class with Q_OBJECT is defined in a source file and not in a
// header.
QTEST_MAIN(CompositionViewTest)
#include "composition_view_test.moc"
