// The viewer's Tables window and vlxreport say the same about a file, to the
// digit: every example and fixture under several option sets and both
// decimal separators, the viewer driven as the main window drives it and
// vlxreport's text and CSV read back as a reader reads them.
#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QTableView>
#include <QtTest>
#include <cmath>
#include <memory>
#include <optional>

#include "csv_records.h"
#include "fake_dialogs.h"
#include "find_part.h"
#include "test_files.h"
#include "export/option_table.h"
#include "forms/part_names.h"
#include "forms/read_shown.h"
#include "forms/table_models.h"
#include "forms/tables_window.h"
#include "reader/exchange_reader.h"

using namespace orvellan;
using namespace orvellan::forms;

namespace {

struct OptionSet {
  const char* name;
  CompositionOptions options;
};

// The defaults; an angle with a tolerance, which the Reilman example needs,
// and ratios with their bands; then every option given, so that no band is
// left, and ratios that cannot be given, a formula, an element left out and
// options a file does not use all show.
const OptionSet kOptionSets[] = {
    {"defaults", {}},
    {"angle",
     [] {
       CompositionOptions options;
       options.instrument.angleDegrees = 54.7;
       options.instrument.angleTolerance = 2.0;
       options.ratios = {"O/Si", "3/1"};
       return options;
     }()},
    {"all given",
     [] {
       CompositionOptions options;
       options.instrument.angleDegrees = 54.7;
       options.instrument.fatExponent = -0.7;
       options.instrument.workFunction = 4.5;
       options.instrument.seahDenchForJabl = true;
       options.referenceRow = 1;
       options.exclude.emplace_back("C");
       options.ratios = {"O/Si", "N/Si", "3/1"};
       options.formulaBase.emplace("O");
       return options;
     }()},
};

// The overlayer of the angle-resolved example, which the others lack.
ThicknessRequest ThicknessAsked() {
  ThicknessRequest request;
  request.overlayer = *ParseElementRowName("Si 2p SiO2");
  request.substrate = *ParseElementRowName("Si 2p bulk");
  request.attenuationLength = 3.0;
  request.bulkRatio = 0.9;
  request.tiltIs = TiltIs::Emission;
  return request;
}
const QStringList kThicknessFlags = {QStringLiteral("--thickness"),
                                     QStringLiteral("--overlayer=Si 2p SiO2"),
                                     QStringLiteral("--substrate=Si 2p bulk"),
                                     QStringLiteral("--attenuation-length=3"),
                                     QStringLiteral("--bulk-ratio=0.9"),
                                     QStringLiteral("--tilt-is=emission")};

// vlxreport's flags for the options.
QStringList Flags(const CompositionOptions& options) {
  QStringList flags;
  const auto number = [&flags](const char* flag, const std::optional<double>& value) {
    if (!value) return;
    flags << QStringLiteral("%1=%2").arg(QLatin1String(flag),
                                         QString::number(*value, 'g', QLocale::FloatingPointShortest));
  };
  number("--angle", options.instrument.angleDegrees);
  number("--angle-tolerance", options.instrument.angleTolerance);
  number("--fat-exponent", options.instrument.fatExponent);
  number("--work-function", options.instrument.workFunction);
  if (options.instrument.seahDenchForJabl) flags << QStringLiteral("--jabl=seah-dench");
  if (options.referenceRow) flags << QStringLiteral("--reference-row=%1").arg(*options.referenceRow + 1);
  for (const std::string& symbol : options.exclude) {
    flags << QStringLiteral("--exclude=") + QString::fromStdString(symbol);
  }
  for (const std::string& ratio : options.ratios) flags << QStringLiteral("--ratio=") + QString::fromStdString(ratio);
  if (options.formulaBase) flags << QStringLiteral("--formula=") + QString::fromStdString(*options.formulaBase);
  return flags;
}

// vlxreport's standard output for one file; none when it failed or refused
// the file (exit status 0 and 1 are a read).
std::optional<QString> Vlxreport(QStringList arguments, const QString& path, DecimalSeparator separator) {
  arguments << QStringLiteral("--decimal-separator=") + QLatin1Char(separator) << path;
  QProcess vlxreport;
  vlxreport.start(QStringLiteral(VLXREPORT_PATH), arguments);
  if (!vlxreport.waitForFinished(60'000) || vlxreport.exitStatus() != QProcess::NormalExit ||
      vlxreport.exitCode() > 1) {
    return std::nullopt;
  }
  return QString::fromUtf8(vlxreport.readAllStandardOutput());
}

// The disagreements of one run, each naming the file, options and
// separator, then where in them.
class Disagreements {
 public:
  explicit Disagreements(QString run) : run_(std::move(run)) {}
  void Add(const QString& where, const QString& what) {
    found_ << run_ + QStringLiteral(": ") + where + QStringLiteral(": ") + what;
  }
  void Same(const QString& where, const QString& viewer, const QString& vlxreport) {
    if (viewer != vlxreport) {
      Add(where, QStringLiteral("viewer \u201C%1\u201D, vlxreport \u201C%2\u201D").arg(viewer, vlxreport));
    }
  }
  void SameCount(const QString& what, qsizetype viewer, qsizetype vlxreport) {
    if (viewer != vlxreport) Add(what, QStringLiteral("viewer %1, vlxreport %2").arg(viewer).arg(vlxreport));
  }
  // Line by line.
  void SameLines(const QString& where, const QStringList& viewer, const QStringList& vlxreport) {
    if (viewer.size() != vlxreport.size()) {
      Add(where, QStringLiteral("viewer %1 lines [%2], vlxreport %3 lines [%4]")
                     .arg(viewer.size())
                     .arg(viewer.join(QStringLiteral(" | ")))
                     .arg(vlxreport.size())
                     .arg(vlxreport.join(QStringLiteral(" | "))));
      return;
    }
    for (qsizetype i = 0; i < viewer.size(); ++i) {
      Same(where + QStringLiteral(", line %1").arg(i + 1), viewer[i], vlxreport[i]);
    }
  }
  bool None() const { return found_.isEmpty(); }
  QString Text() const { return found_.join(QLatin1Char('\n')); }

 private:
  QString run_;
  QStringList found_;
};

QString At(int experiment, const QString& column) {
  return QStringLiteral("experiment %1, column \u201C%2\u201D").arg(experiment).arg(column);
}

// --- The viewer, read as its tables give their cells.

QString Heading(const QAbstractItemModel& model, int column) {
  return model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}
QStringList Headings(const QAbstractItemModel& model) {
  QStringList headings;
  for (int c = 0; c < model.columnCount(); ++c) headings << Heading(model, c);
  return headings;
}
QString Text(const QAbstractItemModel& model, int row, int column) {
  return model.data(model.index(row, column), Qt::DisplayRole).toString();
}
// The number a cell stands for.
std::optional<double> Value(const QAbstractItemModel& model, int row, int column) {
  const QVariant value = model.data(model.index(row, column), kSortRole);
  if (value.typeId() != QMetaType::Double) return std::nullopt;
  return value.toDouble();
}
// A value with its band as a copy gives it: the value, lowest and highest as shown.
QStringList Copied(const QAbstractItemModel& model, int row, int column) {
  return model.data(model.index(row, column), kCopiedRole).toStringList();
}

// A note's lines after its first, the indent and a reason's "- " taken off.
QStringList NoteLines(const QString& note) {
  static const QRegularExpression kIndent(QStringLiteral("^ *(- )?"));
  QStringList lines = note.split(QLatin1Char('\n'));
  lines.removeFirst();
  for (QString& line : lines) line.remove(kIndent);
  return lines;
}

// A reason as each door words it, with its own remedy after it: the viewer's
// ": give it under View > Quantification settings...", vlxreport's
// " (give it with --angle=DEG)". Both must have one, or neither.
const QRegularExpression kViewerRemedy(QStringLiteral(": (give it under )?View > Quantification settings\\.\\.\\..*$"));
const QRegularExpression kCliRemedy(QStringLiteral(" \\([^()]*--[^()]*\\)$"));
QString Reason(QString text) { return text.remove(kViewerRemedy).remove(kCliRemedy); }
void SameReasons(Disagreements& found, const QString& where, const QStringList& viewer, const QStringList& vlxreport) {
  QStringList viewerReasons;
  QStringList cliReasons;
  for (const QString& reason : viewer) viewerReasons << Reason(reason);
  for (const QString& reason : vlxreport) cliReasons << Reason(reason);
  found.SameLines(where, viewerReasons, cliReasons);
  for (qsizetype i = 0; i < std::min(viewer.size(), vlxreport.size()); ++i) {
    if (viewer[i].contains(kViewerRemedy) != vlxreport[i].contains(kCliRemedy)) {
      found.Add(
          where,
          QStringLiteral("only one door gives a remedy: \u201C%1\u201D, \u201C%2\u201D").arg(viewer[i], vlxreport[i]));
    }
  }
}

// --- vlxreport's text, read as a reader reads it: a label, then after a
// run of blanks what stands for it.

QStringList Fields(const QString& line) {
  static const QRegularExpression kGap(QStringLiteral(" {2,}"));
  return line.trimmed().split(kGap);
}

struct Entry {
  QString label;
  QString value;
  QString column{};  // the viewer's, for a message
};
Entry EntryOf(const QString& line) {
  const QStringList fields = Fields(line);
  return {fields.front(), fields.mid(1).join(QStringLiteral("  "))};
}

struct CliExperiment {
  int number = 0;
  QMap<QString, QString> labels;  // "Name" → "spot 1"
  QList<Entry> rows, elements, ratios;
  std::optional<QString> formula;
  std::optional<QStringList> notCalculable;  // its reasons
};

struct CliComposition {
  std::optional<QStringList> notCalculable;  // the file's reasons
  QStringList factors, ranges;
  QString caption;
  QList<QStringList> factorTable;  // the heading first
  QList<CliExperiment> experiments;
};

CliComposition ParseComposition(const QString& text) {
  CliComposition out;
  enum class Part { None, Reasons, Factors, Ranges, FactorTable, Rows, Elements, Ratios, ExperimentReasons };
  Part part = Part::None;
  const QStringList lines = text.split(QLatin1Char('\n'));
  for (qsizetype i = 1; i < lines.size(); ++i) {  // after "COMPOSITION (at.%)"
    const QString& line = lines[i];
    const QString inner = line.trimmed();
    CliExperiment* experiment = out.experiments.isEmpty() ? nullptr : &out.experiments.back();
    if (line.isEmpty()) {
      part = Part::None;
    } else if (line == QLatin1String("NOT CALCULABLE")) {
      out.notCalculable.emplace();
      part = Part::Reasons;
    } else if (line == QLatin1String("Factors")) {
      part = Part::Factors;
    } else if (line.startsWith(QLatin1String("Ranges in brackets"))) {
      part = Part::Ranges;
    } else if (line.startsWith(QLatin1String("Sensitivity factors "))) {
      out.caption = line;
      part = Part::FactorTable;
    } else if (line.startsWith(QLatin1String("Experiment "))) {
      // "Experiment 2   Name: spot 2   Time: 30"
      const QStringList parts = line.split(QStringLiteral("   "));
      CliExperiment& added = out.experiments.emplace_back();
      added.number = parts.front().mid(11).toInt();
      for (const QString& label : parts.mid(1)) {
        added.labels.insert(label.section(QStringLiteral(": "), 0, 0), label.section(QStringLiteral(": "), 1));
      }
      part = Part::Rows;
    } else if (part == Part::Reasons) {
      out.notCalculable->append(line.mid(2));  // "- "
    } else if (part == Part::Factors) {
      out.factors << inner;
    } else if (part == Part::Ranges) {
      out.ranges << inner;
    } else if (part == Part::FactorTable) {
      out.factorTable << Fields(line);
    } else if (experiment == nullptr) {
      out.factors << QStringLiteral("unread: ") + line;  // shows as a disagreement
    } else if (inner == QLatin1String("By element")) {
      part = Part::Elements;
    } else if (inner == QLatin1String("Ratios")) {
      part = Part::Ratios;
    } else if (inner == QLatin1String("NOT CALCULABLE")) {
      experiment->notCalculable.emplace();
      part = Part::ExperimentReasons;
    } else if (part == Part::ExperimentReasons) {
      experiment->notCalculable->append(inner.mid(2));
    } else if (const Entry entry = EntryOf(line); entry.label == QLatin1String("Formula")) {
      experiment->formula = entry.value;
    } else {
      (part == Part::Rows       ? experiment->rows
       : part == Part::Elements ? experiment->elements
                                : experiment->ratios)
          << entry;
    }
  }
  return out;
}

// The entries of a label, compared a column each; then that vlxreport has
// the same labels, in the same order where the order is the table's.
void SameEntries(Disagreements& found, int experiment, const QString& list, const QList<Entry>& viewer,
                 QList<Entry> vlxreport, bool ordered) {
  QStringList viewerLabels;
  QStringList cliLabels;
  for (const Entry& entry : vlxreport) cliLabels << entry.label;
  for (const Entry& entry : viewer) {
    viewerLabels << entry.label;
    const auto line =
        std::find_if(vlxreport.begin(), vlxreport.end(), [&](const Entry& e) { return e.label == entry.label; });
    if (line == vlxreport.end()) {
      found.Add(At(experiment, entry.column), QStringLiteral("vlxreport has no line \u201C%1\u201D").arg(entry.label));
      continue;
    }
    found.Same(At(experiment, entry.column), entry.value, line->value);
    vlxreport.erase(line);
  }
  if (!ordered) {
    viewerLabels.sort();
    cliLabels.sort();
  }
  found.SameLines(QStringLiteral("experiment %1, %2").arg(experiment).arg(list), viewerLabels, cliLabels);
}

// A row of the viewer's composition table as vlxreport would give it, each
// entry with its column: a short cell in vlxreport's full words; the ratios
// that no experiment can give from the bands' note.
CliExperiment ExperimentShown(const QAbstractItemModel& table, int row, const QMap<QString, QString>& ratioProblems) {
  static const QString kPercent = QStringLiteral(" (at.%)");
  static const QString kTotal = QStringLiteral(" total (at.%)");
  CliExperiment shown;
  shown.number = Text(table, row, 0).toInt();
  int c = 1;
  for (; c < table.columnCount() && !Heading(table, c).endsWith(kPercent); ++c) {
    if (!Text(table, row, c).isEmpty()) shown.labels.insert(Heading(table, c), Text(table, row, c));
  }
  for (; c < table.columnCount(); ++c) {
    const QString heading = Heading(table, c);
    const QString cell = Text(table, row, c);
    if (cell.isEmpty()) continue;
    if (heading.endsWith(kTotal)) {
      shown.elements << Entry{heading.chopped(kTotal.size()), cell, heading};
    } else if (heading.endsWith(kPercent)) {
      shown.rows << Entry{heading.chopped(kPercent.size()), cell, heading};
    } else if (heading.startsWith(QLatin1String("Formula (per "))) {
      const QString base = heading.mid(13).chopped(1);
      shown.formula = cell;
    } else if (heading == QLatin1String("Not calculable")) {
      shown.notCalculable = QStringList{cell};
    } else {
      shown.ratios << Entry{heading, cell, heading};
    }
  }
  for (auto problem = ratioProblems.cbegin(); problem != ratioProblems.cend() && !shown.rows.isEmpty(); ++problem) {
    shown.ratios << Entry{problem.key(), problem.value(), QStringLiteral("none, the bands' note")};
  }
  return shown;
}

QString Joined(const QMap<QString, QString>& labels) {
  QStringList joined;
  for (auto label = labels.cbegin(); label != labels.cend(); ++label) {
    joined << label.key() + QStringLiteral(": ") + label.value();
  }
  return joined.join(QStringLiteral("; "));
}

// Reasons without their remedies, as a cell joins them.
QString Reasons(const std::optional<QStringList>& reasons) {
  QStringList joined;
  for (const QString& reason : reasons.value_or(QStringList())) joined << Reason(reason);
  return joined.join(QStringLiteral("; "));
}

void SameExperiment(Disagreements& found, const CliExperiment& viewer, const CliExperiment& cli) {
  const int n = viewer.number;
  found.Same(QStringLiteral("experiment %1, its number").arg(n), QString::number(n), QString::number(cli.number));
  found.Same(QStringLiteral("experiment %1, its labels").arg(n), Joined(viewer.labels), Joined(cli.labels));
  SameEntries(found, n, QStringLiteral("the element rows"), viewer.rows, cli.rows, true);
  SameEntries(found, n, QStringLiteral("the elements' totals"), viewer.elements, cli.elements, true);
  SameEntries(found, n, QStringLiteral("the ratios"), viewer.ratios, cli.ratios, false);
  const QString none = QStringLiteral("<none>");
  found.Same(At(n, QStringLiteral("Formula")), viewer.formula.value_or(none), cli.formula.value_or(none));
  found.Same(At(n, QStringLiteral("Not calculable")), Reasons(viewer.notCalculable), Reasons(cli.notCalculable));
}

// --- vlxreport's CSV.

struct Csv {
  QStringList header;
  QList<QStringList> records;
  QString Field(const QStringList& record, const QString& column) const {
    const qsizetype at = header.indexOf(column);
    return at >= 0 && at < record.size() ? record[at] : QStringLiteral("<no column %1>").arg(column);
  }
};

std::optional<Csv> ParseCsv(const QString& text) {
  const auto records = testing_support::ParseCsv(text.toStdString());
  if (!records || records->empty()) return std::nullopt;
  Csv csv;
  for (const std::vector<std::string>& record : *records) {
    QStringList fields;
    for (const std::string& field : record) fields << QString::fromStdString(field);
    if (csv.header.isEmpty()) {
      csv.header = fields;
    } else {
      csv.records << fields;
    }
  }
  return csv;
}

double Number(QString text) { return text.replace(QLatin1Char(','), QLatin1Char('.')).toDouble(); }

// The CSV rounds a computed number to four decimals: the viewer's value lies
// within half a unit of the fourth of it.
bool NearCsv(double value, const QString& csv) {
  return std::abs(value - Number(csv)) <= 0.5e-4 * (1 + 1e-9) + 1e-12 * std::abs(value);
}

// The place of a text's last digit: 0.01 for "33.80", 1e+72 for "3.0115e+76".
double LastPlace(const QString& text) {
  const QString mantissa = text.section(QLatin1Char('e'), 0, 0);
  const int exponent = text.contains(QLatin1Char('e')) ? text.section(QLatin1Char('e'), 1).toInt() : 0;
  const qsizetype mark = std::max(mantissa.indexOf(QLatin1Char('.')), mantissa.indexOf(QLatin1Char(',')));
  return std::pow(10.0, exponent - (mark < 0 ? 0 : static_cast<int>(mantissa.size() - mark - 1)));
}

// The viewer's text and the CSV's are each the exact value rounded, to the
// text's last place and to four decimals: they lie within half of each of
// those of each other. For two decimals this is the same text where the
// CSV's digits leave no doubt, and either neighbour where they end in
// exactly 50, the tie that a second rounding cannot break.
bool RoundsAlike(const QString& shown, const QString& csv) {
  const double tolerance = 0.5 * LastPlace(shown) + 0.5e-4;
  return std::abs(Number(shown) - Number(csv)) <= tolerance * (1 + 1e-9) + 1e-12 * std::abs(Number(csv));
}

// A cell of a value with its band against the CSV's value, lowest and highest.
void SameAsCsv(Disagreements& found, const QString& where, const QAbstractItemModel& model, int row, int column,
               const QStringList& csv) {
  const std::optional<double> value = Value(model, row, column);
  if (!value || csv[0].isEmpty()) {
    if (value.has_value() != !csv[0].isEmpty()) {
      found.Add(where,
                QStringLiteral("viewer \u201C%1\u201D, CSV \u201C%2\u201D").arg(Text(model, row, column), csv[0]));
    }
    return;
  }
  if (!NearCsv(*value, csv[0])) {
    found.Add(where, QStringLiteral("viewer's value %1, CSV %2").arg(QString::number(*value, 'g', 17), csv[0]));
  }
  const QStringList shown = Copied(model, row, column);
  for (qsizetype i = 0; i < csv.size(); ++i) {
    const QString text = i < shown.size() ? shown[i] : QString();
    if (text.isEmpty() != csv[i].isEmpty() || (!text.isEmpty() && !RoundsAlike(text, csv[i]))) {
      found.Add(where,
                QStringLiteral("viewer \u201C%1\u201D, CSV \u201C%2\u201D (%3)")
                    .arg(text, csv[i],
                         QStringList{QStringLiteral("value"), QStringLiteral("lowest"), QStringLiteral("highest")}[i]));
    }
  }
}

// Every example and fixture that reads: the fixtures hold the edges (numbers
// past any fixed buffer, an experiment without a band, totals whose first
// row is left out).
QStringList FilesRead() {
  QStringList paths;
  for (const QString& dir : {kExamples, kFixtures}) {
    for (const QString& name : QDir(dir).entryList({QStringLiteral("*.vlx")}, QDir::Files, QDir::Name)) {
      const QString path = dir + QLatin1Char('/') + name;
      if (ReadExchangeFile(QFile::encodeName(path).toStdString(), '.').status == ReadStatus::Read) paths << path;
    }
  }
  return paths;
}

// --- The viewer as the main window drives it.

struct Run {
  QString path;
  const OptionSet* set;
  DecimalSeparator separator;
  QString Name() const {
    const QStringList flags = Flags(set->options);
    return QStringLiteral("%1, options %2, separator '%3'")
        .arg(QFileInfo(path).fileName(), flags.isEmpty() ? QStringLiteral("none") : flags.join(QLatin1Char(' ')))
        .arg(QLatin1Char(separator));
  }
};

ReadShown Shown(const Run& run, const ThicknessRequest& thickness = {}) {
  auto result =
      std::make_shared<ReadResult>(ReadExchangeFile(QFile::encodeName(run.path).toStdString(), run.separator));
  return WithThickness(MakeReadShown(run.path, std::move(result), run.separator, run.set->options), thickness);
}

}  // namespace

class SameNumbersTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void compositionTextAgrees_data();
  void compositionTextAgrees();
  void compositionCsvAgrees_data() { compositionTextAgrees_data(); }
  void compositionCsvAgrees();
  void thicknessAgrees_data();
  void thicknessAgrees();

 private:
  Run CurrentRun() const;
  const QAbstractItemModel& Model(const QString& view) const { return *FindPart<QTableView>(*tables_, view)->model(); }
  QString Note(QLatin1StringView name) const { return FindPart<QLabel>(*tables_, name)->text(); }

  FakeDialogs dialogs_;
  // One window for every run, as the main window keeps it: nothing stays from the run before.
  std::unique_ptr<TablesWindow> tables_;
};

void SameNumbersTest::initTestCase() { tables_ = std::make_unique<TablesWindow>(dialogs_, nullptr); }

void SameNumbersTest::compositionTextAgrees_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<int>("set");
  QTest::addColumn<QChar>("separator");
  for (const QString& path : FilesRead()) {
    for (int set = 0; set < static_cast<int>(std::size(kOptionSets)); ++set) {
      for (const char separator : {'.', ','}) {
        QTest::addRow("%s %s '%c'", qPrintable(QFileInfo(path).fileName()), kOptionSets[set].name, separator)
            << path << set << QChar::fromLatin1(separator);
      }
    }
  }
}

Run SameNumbersTest::CurrentRun() const {
  QFETCH(QString, path);
  QFETCH(int, set);
  QFETCH(QChar, separator);
  return {path, &kOptionSets[set], separator.toLatin1()};
}

void SameNumbersTest::compositionTextAgrees() {
  const Run run = CurrentRun();
  const std::optional<QString> text =
      Vlxreport(QStringList{QStringLiteral("--composition")} + Flags(run.set->options), run.path, run.separator);
  QVERIFY2(text && text->startsWith(QLatin1String("COMPOSITION (at.%)\n")), qPrintable(run.Name()));
  const CliComposition cli = ParseComposition(*text);
  tables_->Follow(Shown(run));
  Disagreements found(run.Name());

  const QString note = Note(part_names::kCompositionNote);
  if (cli.notCalculable) {
    QVERIFY2(note.startsWith(QLatin1String("Not calculable:")), qPrintable(run.Name() + QStringLiteral(": ") + note));
    SameReasons(found, QStringLiteral("why the file is not calculable"), NoteLines(note), *cli.notCalculable);
    QVERIFY2(found.None(), qPrintable(found.Text()));
    return;
  }

  // The factors, and the options left unused: the viewer names them by label, vlxreport by flag.
  const QStringList factors = NoteLines(note);
  found.SameCount(QStringLiteral("the factor lines"), factors.size(), cli.factors.size());
  const QString unused = QStringLiteral(" not used: ");
  for (qsizetype i = 0; i < std::min(factors.size(), cli.factors.size()); ++i) {
    const QString where = QStringLiteral("factor line %1").arg(i + 1);
    if (!factors[i].contains(unused) || !cli.factors[i].contains(unused)) {
      found.Same(where, factors[i], cli.factors[i]);
      continue;
    }
    found.Same(where + QStringLiteral(", the reason"), factors[i].section(unused, 1),
               cli.factors[i].section(unused, 1));
    const QString flag = cli.factors[i].section(unused, 0, 0);
    const auto option = std::find_if(std::begin(kCompositionOptions), std::end(kCompositionOptions),
                                     [&](Option o) { return QLatin1String(NamesOf(o).flag) == flag; });
    found.Same(where + QStringLiteral(", the option"), factors[i].section(unused, 0, 0),
               option == std::end(kCompositionOptions) ? flag : QString::fromUtf8(NamesOf(*option).label));
  }

  // What the bands run over, then the ratios no experiment can give.
  QStringList ranges;
  QMap<QString, QString> ratioProblems;
  static const QRegularExpression kRatioProblem(QStringLiteral("^Ratio \u201C(.*)\u201D not given: (.*)$"));
  for (const QString& line : Note(part_names::kBandsNote).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    if (const QRegularExpressionMatch problem = kRatioProblem.match(line); problem.hasMatch()) {
      ratioProblems.insert(problem.captured(1), problem.captured(2));
    } else if (line.startsWith(QLatin1String("   "))) {
      ranges << line.trimmed();
    }
  }
  found.SameLines(QStringLiteral("what the bands run over"), ranges, cli.ranges);

  // The factor table and its caption; vlxreport heads no column for the reason.
  found.Same(QStringLiteral("the factor table's caption"), Note(part_names::kReferenceNote), cli.caption);
  const QAbstractItemModel& factorTable = Model(part_names::kFactorTable);
  const QStringList factorHeadings = Headings(factorTable);
  found.SameLines(QStringLiteral("the factor table's headings"), factorHeadings.mid(0, factorHeadings.size() - 1),
                  cli.factorTable.value(0));
  found.SameCount(QStringLiteral("the factor table's rows"), factorTable.rowCount(), cli.factorTable.size() - 1);
  for (int r = 0; r < std::min<int>(factorTable.rowCount(), static_cast<int>(cli.factorTable.size()) - 1); ++r) {
    const QStringList& line = cli.factorTable[r + 1];
    for (int c = 0; c < factorHeadings.size(); ++c) {
      found.Same(QStringLiteral("factor table row %1, column \u201C%2\u201D").arg(r + 1).arg(factorHeadings[c]),
                 Text(factorTable, r, c), line.value(c));
    }
    if (line.size() > factorHeadings.size()) {
      found.Add(QStringLiteral("factor table row %1").arg(r + 1),
                QStringLiteral("vlxreport has more: ") + line.join(QStringLiteral(" | ")));
    }
  }

  // Each experiment, a column at a time.
  const QAbstractItemModel& table = Model(part_names::FrozenView(part_names::kCompositionTable));
  found.SameCount(QStringLiteral("the experiments"), table.rowCount(), cli.experiments.size());
  for (int e = 0; e < std::min<int>(table.rowCount(), static_cast<int>(cli.experiments.size())); ++e) {
    SameExperiment(found, ExperimentShown(table, e, ratioProblems), cli.experiments[e]);
  }
  QVERIFY2(found.None(), qPrintable(found.Text()));
}

void SameNumbersTest::compositionCsvAgrees() {
  const Run run = CurrentRun();
  const std::optional<QString> text =
      Vlxreport(QStringList{QStringLiteral("--csv"), QStringLiteral("--composition")} + Flags(run.set->options),
                run.path, run.separator);
  QVERIFY2(text, qPrintable(run.Name()));
  const std::optional<Csv> csv = ParseCsv(*text);
  QVERIFY2(csv, qPrintable(run.Name() + QStringLiteral(": not CSV: ") + *text));
  tables_->Follow(Shown(run));
  Disagreements found(run.Name());
  const QAbstractItemModel& table = Model(part_names::FrozenView(part_names::kCompositionTable));
  const QAbstractItemModel& factorTable = Model(part_names::kFactorTable);
  const QStringList headings = Headings(table);
  const QStringList factorHeadings = Headings(factorTable);
  // The ratios follow the settings, the last columns the option table gives.
  qsizetype firstRatio = 0;
  for (Option option : kCompositionOptions) {
    const QString column = QString::fromUtf8(NamesOf(option).csvColumn);
    if (!column.isEmpty()) firstRatio = std::max(firstRatio, csv->header.indexOf(column) + 1);
  }
  const qsizetype ratioEnd =
      csv->header.contains(QStringLiteral("formula")) ? csv->header.indexOf(QStringLiteral("formula")) : csv->header.size();

  // A file not calculable gives its reasons in every record.
  const QString note = Note(part_names::kCompositionNote);
  const QString fileReasons = note.startsWith(QLatin1String("Not calculable:")) ? Reasons(NoteLines(note)) : QString();

  for (const QStringList& record : csv->records) {
    const int e = csv->Field(record, QStringLiteral("experiment")).toInt() - 1;
    const int j = csv->Field(record, QStringLiteral("element")).toInt() - 1;
    const QString where = QStringLiteral("experiment %1, element row %2").arg(e + 1).arg(j + 1);
    const auto field = [&](const QString& column) { return csv->Field(record, column); };
    const QString outcome = field(QStringLiteral("outcome"));
    if (!fileReasons.isEmpty()) {
      found.Same(where + QStringLiteral(", column \u201Creason\u201D"), fileReasons, field(QStringLiteral("reason")));
      found.Same(where + QStringLiteral(", column \u201Coutcome\u201D"), QStringLiteral("not calculable"), outcome);
      continue;
    }
    if (e < 0 || e >= table.rowCount() || j < 0 || j >= factorTable.rowCount()) {
      found.Add(where, QStringLiteral("the viewer has no such cell"));
      continue;
    }
    // The factors of the row.
    for (const auto& [heading, column] : {std::pair{QStringLiteral("E (eV)"), QStringLiteral("kinetic_energy")},
                                          std::pair{QStringLiteral("S"), QStringLiteral("sensitivity")}}) {
      SameAsCsv(found, QStringLiteral("element row %1, column \u201C%2\u201D").arg(j + 1).arg(heading), factorTable, j,
                static_cast<int>(factorHeadings.indexOf(heading)), {field(column)});
    }
    // The row's at.% with its band, or why it has none.
    const int lead =
        static_cast<int>(std::find_if(headings.begin(), headings.end(),
                                      [](const QString& h) { return h.endsWith(QLatin1String(" (at.%)")); }) -
                         headings.begin());
    const int column = lead + j;
    const QString cell = Text(table, e, column);
    const QString reasons = Text(table, e, static_cast<int>(headings.indexOf(QStringLiteral("Not calculable"))));
    if (!reasons.isEmpty()) {
      found.Same(At(e + 1, QStringLiteral("Not calculable")), reasons, field(QStringLiteral("reason")));
      found.Same(At(e + 1, QStringLiteral("Not calculable")), QStringLiteral("not calculable"), outcome);
      continue;
    }
    if (cell.startsWith(QLatin1String("left out: "))) {
      found.Same(At(e + 1, headings[column]), cell,
                 QStringLiteral("%1: %2").arg(outcome, field(QStringLiteral("reason"))));
    } else {
      found.Same(At(e + 1, headings[column]) + QStringLiteral(", outcome"), QStringLiteral("ok"), outcome);
    }
    SameAsCsv(found, At(e + 1, headings[column]), table, e, column,
              {field(QStringLiteral("atomic_percent")), field(QStringLiteral("atomic_percent_min")),
               field(QStringLiteral("atomic_percent_max"))});
    // The element's total, in the records of its rows that are in the sum;
    // a symbol matched without regard to case, as rows are summed.
    const QString totalHeading = field(QStringLiteral("symbol")) + QStringLiteral(" total (at.%)");
    const int totalColumn = static_cast<int>(
        std::find_if(headings.begin(), headings.end(),
                     [&](const QString& h) { return h.compare(totalHeading, Qt::CaseInsensitive) == 0; }) -
        headings.begin());
    if (totalColumn == headings.size()) {
      found.Add(where, QStringLiteral("the viewer has no column \u201C%1\u201D").arg(totalHeading));
    } else if (!field(QStringLiteral("atomic_percent")).isEmpty()) {
      SameAsCsv(found, At(e + 1, headings[totalColumn]), table, e, totalColumn,
                {field(QStringLiteral("element_atomic_percent"))});
    }
    // Each ratio asked for: the viewer has a column for those that can be given.
    for (qsizetype r = firstRatio; r + 2 < ratioEnd; r += 3) {
      const QString& ratio = csv->header[r];
      const int ratioColumn = static_cast<int>(headings.indexOf(ratio));
      const QStringList values = {record[r], record[r + 1], record[r + 2]};
      if (ratioColumn < 0) {
        found.Same(At(e + 1, ratio), QString(), values.join(QString()));
      } else {
        SameAsCsv(found, At(e + 1, ratio), table, e, ratioColumn, values);
      }
    }
    // The formula and its two ends as a copy gives them: the CSV's always
    // with ".".
    for (int f = 0; f < headings.size(); ++f) {
      if (!headings[f].startsWith(QLatin1String("Formula (per "))) continue;
      const bool given = !Text(table, e, f).startsWith(QLatin1String("not given"));
      const QStringList copied = Copied(table, e, f);
      const QStringList columns = {QStringLiteral("formula"), QStringLiteral("formula_min"), QStringLiteral("formula_max")};
      for (qsizetype i = 0; i < columns.size(); ++i) {
        const QString text = given && i < copied.size() ? QString(copied[i]).replace(QLatin1Char(','), QLatin1Char('.')) : QString();
        found.Same(At(e + 1, headings[f]) + QStringLiteral(", ") + columns[i], text, field(columns[i]));
      }
    }
  }
  QVERIFY2(found.None(), qPrintable(found.Text()));
}

void SameNumbersTest::thicknessAgrees_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<int>("set");
  QTest::addColumn<QChar>("separator");
  for (const QString& path : FilesRead()) {
    for (const char separator : {'.', ','}) {
      QTest::addRow("%s '%c'", qPrintable(QFileInfo(path).fileName()), separator)
          << path << 0 << QChar::fromLatin1(separator);
    }
  }
}

void SameNumbersTest::thicknessAgrees() {
  const Run run = CurrentRun();
  const std::optional<QString> text = Vlxreport(kThicknessFlags, run.path, run.separator);
  QVERIFY2(text && text->startsWith(QLatin1String("THICKNESS (nm)\n")), qPrintable(run.Name()));
  tables_->Follow(Shown(run, ThicknessAsked()));
  Disagreements found(run.Name() + QStringLiteral(", thickness ") + kThicknessFlags.mid(1).join(QLatin1Char(' ')));

  // vlxreport: the inputs, then why not, or the table and the mean.
  QStringList reasons;
  QString header;
  QStringList rows;
  QString mean;
  const QStringList lines = text->split(QLatin1Char('\n'));
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (lines[i] == QLatin1String("NOT CALCULABLE")) {
      while (++i < lines.size() && lines[i].startsWith(QLatin1String("- "))) reasons << lines[i].mid(2);
    } else if (lines[i].startsWith(QLatin1String("Experiment"))) {
      header = lines[i];
      while (++i < lines.size() && !lines[i].isEmpty()) rows << lines[i];
    } else if (!header.isEmpty() && !lines[i].isEmpty()) {
      mean = lines[i];
    }
  }

  const QAbstractItemModel& table = Model(part_names::kThicknessTable);
  const QStringList headings = Headings(table);
  const int named = headings.contains(QStringLiteral("Name")) ? 1 : 0;
  const int why = static_cast<int>(headings.indexOf(QStringLiteral("Not calculable")));
  if (!reasons.isEmpty() || header.isEmpty()) {
    SameReasons(found, QStringLiteral("why the file is not calculable"), NoteLines(Note(part_names::kThicknessNote)),
                reasons);
    for (int e = 0; e < table.rowCount(); ++e) {
      found.Same(At(e + 1, QStringLiteral("Not calculable")), Text(table, e, why), Reasons(reasons));
    }
    QVERIFY2(found.None(), qPrintable(found.Text()));
    return;
  }

  // Right-aligned columns end where their headings end; the name stands
  // before the tilt, apart by a run of blanks.
  QList<qsizetype> ends;
  static const QRegularExpression kHeading(QStringLiteral("\\S+( \\S+)*"));
  for (auto match = kHeading.globalMatch(header); match.hasNext();) ends << match.next().capturedEnd();
  found.SameLines(QStringLiteral("the table's headings"), QStringList{headings[0]} + headings.mid(1 + named, 5),
                  Fields(header));
  found.SameCount(QStringLiteral("the table's rows"), table.rowCount(), rows.size());
  for (int e = 0; e < std::min<int>(table.rowCount(), static_cast<int>(rows.size())); ++e) {
    const QString& row = rows[e];
    const QStringList nameAndTilt = Fields(row.left(ends.value(1)));
    // vlxreport names an experiment by its number where it has no name.
    const QString name = Text(table, e, named).isEmpty() ? Text(table, e, 0) : Text(table, e, named);
    found.Same(At(e + 1, headings[named]), name, nameAndTilt.value(0));
    found.Same(At(e + 1, QStringLiteral("Tilt")), Text(table, e, 1 + named), nameAndTilt.value(1));
    const QString rest = row.mid(ends.value(1)).trimmed();
    if (rest.startsWith(QLatin1String("NOT CALCULABLE: "))) {
      found.Same(At(e + 1, QStringLiteral("Not calculable")), Text(table, e, why), rest.mid(16));
      continue;
    }
    for (int c = 2; c < 5; ++c) {
      found.Same(At(e + 1, headings[c + named]), Text(table, e, c + named),
                 row.mid(ends.value(c - 1), ends.value(c) - ends.value(c - 1)).trimmed());
    }
    // Whether it is in the mean: the rest of the line.
    found.Same(At(e + 1, headings[5 + named]), Text(table, e, 5 + named), row.mid(ends.value(4)).trimmed());
    found.Same(At(e + 1, QStringLiteral("Not calculable")), Text(table, e, why), QString());
  }
  found.Same(QStringLiteral("the mean"), Note(part_names::kThicknessMean), mean);
  QVERIFY2(found.None(), qPrintable(found.Text()));
}

QTEST_MAIN(SameNumbersTest)
#include "same_numbers_test.moc"
