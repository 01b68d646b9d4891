#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QProcess>
#include <QtTest>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "csv_records.h"
#include "fake_dialogs.h"
#include "test_files.h"
#include "window_parts.h"
#include "forms/main_window.h"
#include "forms/settings_store.h"
#include "forms/thickness_tab.h"

using namespace orvellan;
using namespace orvellan::forms;

namespace {

// A row of an angle-resolved file: its Tilt label, and θ for the model.
struct Tilt {
  QString label;
  double theta;
};

// An angle-resolved series of a uniform overlayer of thickness d on its
// substrate, made with the model's own physics: the substrate's signal
// attenuated through d at θ, the overlayer's grown to R∞ times its bulk.
// A tilt that is no number has made-up intensities.
QString LayerFile(const QTemporaryDir& dir, const QString& name, double d, double length, double bulk,
                  const QList<Tilt>& tilts, bool substrateFirst = true) {
  const QString substrate = QStringLiteral("Si;2p;bulk;99.3;0.87;1.03\n");
  const QString overlayer = QStringLiteral("Si;2p;SiO2;103.3;0.87;1.03\n");
  QString text = QStringLiteral("TANDOR;1.1\nTITL;layer\nLABE;Name;Tilt\nELEM\nC;1s;adventit.;284.8;1.0;2.0\n") +
                 (substrateFirst ? substrate + overlayer : overlayer + substrate) + QStringLiteral("INTE\n");
  for (qsizetype i = 0; i < tilts.size(); ++i) {
    const double attenuation = std::exp(-d / (length * std::cos(tilts[i].theta * std::numbers::pi / 180.0)));
    const QString substrateI = QString::number(10000.0 * attenuation, 'g', 8);
    const QString overlayerI = QString::number(10000.0 * bulk * (1.0 - attenuation), 'g', 8);
    text += QStringLiteral("a%1;%2;500;%3;%4\n")
                .arg(i + 1)
                .arg(tilts[i].label, substrateFirst ? substrateI : overlayerI, substrateFirst ? overlayerI : substrateI);
  }
  text += QStringLiteral("END\n");
  const QString path = dir.filePath(name);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0) qFatal("cannot write %s", qPrintable(path));
  return path;
}

// θ = tilt; one experiment's tilt is no number.
const QList<Tilt> kEmission = {{QStringLiteral("0"), 0},   {QStringLiteral("25"), 25},
                               {QStringLiteral("n/a"), 0}, {QStringLiteral("45"), 45},
                               {QStringLiteral("60,5"), 60.5}};

ThicknessTab* TabOf(const MainWindow& window) { return FindPart<ThicknessTab>(*window.Tables(), part_names::kThicknessTab); }

template <typename Part>
Part* On(const MainWindow& window, QLatin1StringView name) {
  return FindPart<Part>(*TabOf(window), name);
}

QString Cell(const QAbstractItemModel& model, int row, int column) { return model.index(row, column).data().toString(); }

QStringList Column(const QAbstractItemModel& model, const QString& heading) {
  int column = 0;
  while (column < model.columnCount() && model.headerData(column, Qt::Horizontal).toString() != heading) ++column;
  if (column == model.columnCount()) qFatal("no column %s", qPrintable(heading));
  QStringList cells;
  for (int r = 0; r < model.rowCount(); ++r) cells << Cell(model, r, column);
  return cells;
}

const QAbstractItemModel& TableOf(const MainWindow& window) { return *ModelOf(*TabOf(window), part_names::kThicknessTable); }

void Choose(QComboBox* box, const QString& text) {
  const int index = box->findText(text);
  if (index < 0) qFatal("no item %s", qPrintable(text));
  box->setCurrentIndex(index);
}

// As the user types a number and presses Enter.
void Type(QLineEdit* field, const QString& text) {
  field->clear();
  QTest::keyClicks(field, text);
  QTest::keyClick(field, Qt::Key_Return);
}

void GiveInputs(const MainWindow& window, const QString& length, const QString& bulk, int tiltIs) {
  Choose(On<QComboBox>(window, part_names::kOverlayerRow), QStringLiteral("3  Si 2p (SiO2)"));
  Choose(On<QComboBox>(window, part_names::kSubstrateRow), QStringLiteral("2  Si 2p (bulk)"));
  Type(On<QLineEdit>(window, part_names::kAttenuationLength), length);
  Type(On<QLineEdit>(window, part_names::kBulkRatio), bulk);
  On<QComboBox>(window, part_names::kTiltIs)->setCurrentIndex(tiltIs);
}

QStringList YChoices(const MainWindow& window) {
  auto* box = FindPart<QComboBox>(*window.Plot(), part_names::kYChoice);
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  return items;
}

}  // namespace

class ThicknessViewTest : public QObject {
  Q_OBJECT

 private slots:
  void nothingGivenIsNotCalculableWithTheReasons();
  void givesBackTheThicknessOfAModelledLayer_data();
  void givesBackTheThicknessOfAModelledLayer();
  void inputsSurviveARestartAndRowsGoByName();
  void thePlotDrawsDAgainstThetaOnceGiven();
  void savesTheThicknessAsCsvWithItsInputs();
};

void ThicknessViewTest::nothingGivenIsNotCalculableWithTheReasons() {
  FakeDialogs dialogs;
  MainWindow window(dialogs);
  window.ReadFile(Example("angle_resolved_sio2_on_si.vlx"));
  window.ShowTables();
  auto* tabs = FindPart<QTabWidget>(*window.Tables(), part_names::kTabs);
  QCOMPARE(tabs->tabText(tabs->indexOf(TabOf(window))), QStringLiteral("Thickness"));
  QCOMPARE(On<QComboBox>(window, part_names::kOverlayerRow)->currentText(), QStringLiteral("Not chosen"));
  QVERIFY(On<QLineEdit>(window, part_names::kAttenuationLength)->text().isEmpty());

  const QString reasons = QStringLiteral(
      "the overlayer row is not given, and is never assumed; the substrate row is not given, and is never assumed; "
      "the attenuation length L is not given, and is never assumed; the bulk ratio R\u221E is not given, and is "
      "never assumed; how the Tilt label gives \u03B8 is not given, and is never assumed");
  QCOMPARE(On<QLabel>(window, part_names::kThicknessNote)->text(),
           QStringLiteral("NOT CALCULABLE:\n   - ") + QString(reasons).replace(QStringLiteral("; "), QStringLiteral("\n   - ")));
  const QAbstractItemModel& table = TableOf(window);
  QCOMPARE(Column(table, QStringLiteral("Tilt")), (QStringList{"0", "30", "45", "60", "75"}));
  QCOMPARE(Column(table, QStringLiteral("d (nm)")), QStringList(5, QStringLiteral("NOT CALCULABLE")));
  QCOMPARE(Column(table, QStringLiteral("Not calculable")), QStringList(5, reasons));
  QVERIFY(!On<QLabel>(window, part_names::kThicknessMean)->isVisibleTo(window.Tables()));

  // Each input given takes its reason away; a text that is no number is not given, and says so.
  Choose(On<QComboBox>(window, part_names::kOverlayerRow), QStringLiteral("2  Si 2p (SiO2)"));
  Choose(On<QComboBox>(window, part_names::kSubstrateRow), QStringLiteral("2  Si 2p (SiO2)"));
  Type(On<QLineEdit>(window, part_names::kAttenuationLength), QStringLiteral("three"));
  Type(On<QLineEdit>(window, part_names::kBulkRatio), QStringLiteral("-0,9"));
  On<QComboBox>(window, part_names::kTiltIs)->setCurrentIndex(1);
  QCOMPARE(On<QLabel>(window, part_names::kThicknessProblem)->text(),
           QStringLiteral("L: \u201Cthree\u201D is not a number, so L is not given."));
  // A number past what a double holds is out of range, in either field.
  Type(On<QLineEdit>(window, part_names::kAttenuationLength), QStringLiteral("1e400"));
  Type(On<QLineEdit>(window, part_names::kBulkRatio), QStringLiteral("-1,5e999"));
  QCOMPARE(On<QLabel>(window, part_names::kThicknessProblem)->text(),
           QStringLiteral("L: \u201C""1e400\u201D is out of range, so L is not given.\n"
                          "R\u221E: \u201C-1,5e999\u201D is out of range, so R\u221E is not given."));
  Type(On<QLineEdit>(window, part_names::kAttenuationLength), QStringLiteral("three"));
  Type(On<QLineEdit>(window, part_names::kBulkRatio), QStringLiteral("-0,9"));
  QCOMPARE(On<QLabel>(window, part_names::kThicknessNote)->text(),
           QStringLiteral("NOT CALCULABLE:\n   - the overlayer and the substrate are the same row 2 (Si 2p (SiO2))\n"
                          "   - the attenuation length L is not given, and is never assumed\n"
                          "   - the bulk ratio \u22120.9 is not positive"));

  // Given, the rows that cannot be computed say why in the engine's words.
  QTemporaryDir dir;
  window.ReadFile(LayerFile(dir, QStringLiteral("layer.vlx"), 2.0, 3.0, 0.9, kEmission));
  GiveInputs(window, QStringLiteral("3"), QStringLiteral("0.9"), 1);
  QVERIFY(!On<QLabel>(window, part_names::kThicknessProblem)->isVisibleTo(window.Tables()));
  QVERIFY(!On<QLabel>(window, part_names::kThicknessNote)->isVisibleTo(window.Tables()));
  QCOMPARE(Column(TableOf(window), QStringLiteral("Not calculable")),
           (QStringList{"", "", "the Tilt label \u201Cn/a\u201D is not a number", "", ""}));
  QCOMPARE(Column(TableOf(window), QStringLiteral("d (nm)")).value(2), QStringLiteral("NOT CALCULABLE"));
}

void ThicknessViewTest::givesBackTheThicknessOfAModelledLayer_data() {
  QTest::addColumn<int>("tiltIs");  // the choice: 1 emission, 2 take-off
  QTest::addColumn<double>("d");
  QTest::newRow("tilt is the emission angle, 2 nm") << 1 << 2.0;
  QTest::newRow("tilt is the take-off angle, 2 nm") << 2 << 2.0;
  QTest::newRow("tilt is the emission angle, 0.7 nm") << 1 << 0.7;
}

void ThicknessViewTest::givesBackTheThicknessOfAModelledLayer() {
  QFETCH(int, tiltIs);
  QFETCH(double, d);
  const double thetas[] = {0, 25, 45, 60.5};
  QList<Tilt> tilts;
  QStringList expectedTheta;
  for (double theta : thetas) {
    const double tilt = tiltIs == 1 ? theta : 90.0 - theta;
    tilts.append({QString::number(tilt), theta});
    expectedTheta << QString::number(theta, 'f', 2);
  }
  QTemporaryDir dir;
  FakeDialogs dialogs;
  MainWindow window(dialogs);
  window.ReadFile(LayerFile(dir, QStringLiteral("layer.vlx"), d, 3.0, 0.9, tilts));
  window.ShowTables();
  GiveInputs(window, QStringLiteral("3"), QStringLiteral("0,9"), tiltIs);

  const QAbstractItemModel& table = TableOf(window);
  QCOMPARE(Column(table, QStringLiteral("\u03B8 (\u00B0)")), expectedTheta);
  QCOMPARE(Column(table, QStringLiteral("d (nm)")), QStringList(4, QString::number(d, 'f', 2)));
  QCOMPARE(Column(table, QStringLiteral("Name")), (QStringList{"a1", "a2", "a3", "a4"}));
  // 60.5° is past the limit: shown, and left out of the mean with the reason.
  const QString why =
      QStringLiteral("\u03B8 past 60\u00B0, where elastic scattering makes the attenuation depend on the angle");
  QCOMPARE(Column(table, QStringLiteral("In the mean")),
           (QStringList{"yes", "yes", "yes", QStringLiteral("left out: ") + why}));
  auto* mean = On<QLabel>(window, part_names::kThicknessMean);
  const QString dText = QString::number(d, 'f', 3);
  QVERIFY2(mean->text().startsWith(
               QStringLiteral("Mean of d over 3 experiments with \u03B8 \u2264 60\u00B0 (1 past 60\u00B0 left out): "
                              "d = %1 nm, standard deviation 0.000 nm, standard deviation of the mean 0.000 nm, "
                              "largest deviation from the mean ").arg(dText)),
           qPrintable(mean->text()));

  // Ticked as a user does, with its key: the 60.5° experiment counts too, and says so.
  auto* grazing = On<QCheckBox>(window, part_names::kIncludeGrazing);
  QCOMPARE(grazing->text(), QStringLiteral("&Include experiments past 60\u00B0"));
  QVERIFY(!grazing->isChecked());
  FindPart<QTabWidget>(*window.Tables(), part_names::kTabs)->setCurrentWidget(TabOf(window));
  QVERIFY(QTest::qWaitForWindowActive(window.Tables()));
  QTest::keyClick(window.Tables(), Qt::Key_I, Qt::AltModifier);
  QTRY_VERIFY(grazing->isChecked());  // the box shows itself pressed first
  QVERIFY(window.Shown()->thicknessInputs.includeGrazing);
  QCOMPARE(Column(TableOf(window), QStringLiteral("In the mean")).value(3), QStringLiteral("yes, as asked; ") + why);
  QVERIFY2(mean->text().startsWith(QStringLiteral("Mean of d over 4 experiments, 1 of them past 60\u00B0 as asked: "
                                                  "d = %1 nm, ").arg(dText)),
           qPrintable(mean->text()));
  QVERIFY(dialogs.messages.empty());
}

void ThicknessViewTest::inputsSurviveARestartAndRowsGoByName() {
  QTemporaryDir dir;
  const QString settings = dir.filePath(QStringLiteral("config/orvellan.conf"));
  {
    SettingsStore store(settings);
    FakeDialogs dialogs;
    MainWindow window(dialogs, store);
    window.ReadFile(LayerFile(dir, QStringLiteral("first.vlx"), 2.0, 3.0, 0.9, kEmission));
    window.ShowTables();
    GiveInputs(window, QStringLiteral("3"), QStringLiteral("0.9"), 1);
    On<QCheckBox>(window, part_names::kIncludeGrazing)->click();
    QVERIFY(dialogs.messages.empty());
  }
  {
    // The next start, on a file whose rows stand in another order: the rows are found by name.
    SettingsStore store(settings);
    FakeDialogs dialogs;
    MainWindow window(dialogs, store);
    window.ReadFile(LayerFile(dir, QStringLiteral("second.vlx"), 1.5, 3.0, 0.9, kEmission, false));
    window.ShowTables();
    QCOMPARE(On<QComboBox>(window, part_names::kOverlayerRow)->currentText(), QStringLiteral("2  Si 2p (SiO2)"));
    QCOMPARE(On<QComboBox>(window, part_names::kSubstrateRow)->currentText(), QStringLiteral("3  Si 2p (bulk)"));
    QCOMPARE(On<QLineEdit>(window, part_names::kAttenuationLength)->text(), QStringLiteral("3"));
    QCOMPARE(On<QLineEdit>(window, part_names::kBulkRatio)->text(), QStringLiteral("0.9"));
    QCOMPARE(On<QComboBox>(window, part_names::kTiltIs)->currentIndex(), 1);
    QVERIFY(On<QCheckBox>(window, part_names::kIncludeGrazing)->isChecked());
    QCOMPARE(Column(TableOf(window), QStringLiteral("d (nm)")).value(0), QStringLiteral("1.50"));

    // A file without the row keeps the choice for the next, and says what is missing.
    window.ReadFile(Example("tin_coated_steel_depth_profile.vlx"));
    QCOMPARE(On<QComboBox>(window, part_names::kOverlayerRow)->currentText(),
             QStringLiteral("\u201CSi 2p SiO2\u201D, not in this file"));
    QVERIFY(On<QLabel>(window, part_names::kThicknessNote)->text().contains(
        QStringLiteral("\n   - no element row is \u201CSi 2p SiO2\u201D\n")));
    window.ReadFile(dir.filePath(QStringLiteral("first.vlx")));
    QCOMPARE(Column(TableOf(window), QStringLiteral("d (nm)")).value(0), QStringLiteral("2.00"));
  }
  // As a hand may edit the file: what does not read, or is not above 0, is not given.
  {
    QSettings edit(settings, QSettings::IniFormat);
    edit.setValue(QStringLiteral("thickness/attenuationLength"), QStringLiteral("-3"));
    edit.setValue(QStringLiteral("thickness/bulkRatio"), QStringLiteral("about 1"));
    edit.setValue(QStringLiteral("thickness/tiltIs"), QStringLiteral("sideways"));
    QCOMPARE(edit.value(QStringLiteral("thickness/includeGrazing")).toString(), QStringLiteral("true"));
    edit.setValue(QStringLiteral("thickness/includeGrazing"), QStringLiteral("1"));
  }
  SettingsStore store(settings);
  const ThicknessRequest kept = store.LastThicknessInputs();
  QCOMPARE(QString::fromStdString(ElementRowNameText(kept.overlayer)), QStringLiteral("Si 2p SiO2"));
  QCOMPARE(QString::fromStdString(ElementRowNameText(kept.substrate)), QStringLiteral("Si 2p bulk"));
  QVERIFY(!kept.attenuationLength && !kept.bulkRatio && !kept.tiltIs && !kept.includeGrazing);
}

void ThicknessViewTest::thePlotDrawsDAgainstThetaOnceGiven() {
  QTemporaryDir dir;
  FakeDialogs dialogs;
  MainWindow window(dialogs);
  window.ReadFile(LayerFile(dir, QStringLiteral("layer.vlx"), 2.0, 3.0, 0.9, kEmission));
  window.ShowPlot();
  window.ShowTables();
  const QString choice = QStringLiteral("Thickness d (nm)");
  QVERIFY(!YChoices(window).contains(choice));

  GiveInputs(window, QStringLiteral("3"), QStringLiteral("0.9"), 1);
  auto* yChoice = FindPart<QComboBox>(*window.Plot(), part_names::kYChoice);
  Choose(yChoice, choice);
  QVERIFY(window.Plot()->ShowsChart());
  QVERIFY(!FindPart<QComboBox>(*window.Plot(), part_names::kXChoice)->isEnabled());
  const QList<QAbstractSeries*> series = ChartOf(*window.Plot())->series();
  QCOMPARE(series.size(), 3);
  // A point per experiment in the mean, at its θ: the one whose tilt is no
  // number has none, and the one past 60° is a series of its own.
  const auto pointsOf = [&series](int s) { return static_cast<QLineSeries*>(series[s])->points(); };
  QCOMPARE(series[0]->name(), QStringLiteral("d in the mean"));
  const QList<QPointF> points = pointsOf(0);
  QCOMPARE(points.size(), 3);
  const double thetas[] = {0, 25, 45};
  for (qsizetype i = 0; i < points.size(); ++i) {
    QCOMPARE(points[i].x(), thetas[i]);
    QVERIFY2(std::abs(points[i].y() - 2.0) < 0.005, qPrintable(QString::number(points[i].y())));
  }
  QCOMPARE(series[2]->name(), QStringLiteral("d past 60\u00B0, left out"));
  QCOMPARE(pointsOf(2).size(), 1);
  QCOMPARE(pointsOf(2)[0].x(), 60.5);
  // The mean, named, a dashed level across every θ drawn.
  QCOMPARE(series[1]->name(), QStringLiteral("Mean of d (n = 3, \u03B8 \u2264 60\u00B0)"));
  QCOMPARE(static_cast<QLineSeries*>(series[1])->pen().style(), Qt::DashLine);
  const QList<QPointF> level = pointsOf(1);
  QCOMPARE(level.size(), 2);
  QCOMPARE(level[0].x(), 0.0);
  QCOMPARE(level[1].x(), 60.5);
  QCOMPARE(level[0].y(), level[1].y());
  QVERIFY(std::abs(level[0].y() - 2.0) < 0.005);

  // A saved image says what it shows, and from which inputs.
  const QString image = dir.filePath(QStringLiteral("d.png"));
  dialogs.saveAnswers = {image};
  window.Plot()->SaveImage();
  QVERIFY(QImage(image).text(QStringLiteral("Description"))
              .startsWith(QStringLiteral("Thickness d (nm) against the emission angle \u03B8 of layer.vlx")));
  QVERIFY(QImage(image).text(QStringLiteral("Description"))
              .endsWith(QStringLiteral("inputs: overlayer Si 2p SiO2, substrate Si 2p bulk, L = 3 nm, R\u221E = 0.9, "
                                       "\u03B8 = tilt, experiments past 60\u00B0 left out of the mean.")));

  // One change, one read published, which the Tables and Plot follow: the
  // same read and composition, and a thickness computed once, for the new L.
  std::vector<std::shared_ptr<const ReadShown>> published;
  const std::shared_ptr<const ReadShown> before = window.Shown();
  const QMetaObject::Connection watching =
      connect(&window, &MainWindow::readShown, [&published](const auto& shown) { published.push_back(shown); });
  Type(On<QLineEdit>(window, part_names::kAttenuationLength), QStringLiteral("3.5"));
  disconnect(watching);
  QCOMPARE(published.size(), std::size_t{1});
  QVERIFY(published[0] == window.Shown());
  QVERIFY(published[0]->result == before->result && published[0]->composition == before->composition);
  QVERIFY(published[0]->thickness != nullptr && published[0]->thickness != before->thickness);
  QCOMPARE(published[0]->thicknessInputs.attenuationLength, std::optional<double>(3.5));

  // An input taken back: not offered, and the plot falls back to the intensity.
  Type(On<QLineEdit>(window, part_names::kBulkRatio), QString());
  QVERIFY(!YChoices(window).contains(choice));
  QCOMPARE(yChoice->currentText(), QStringLiteral("Intensity"));
  QVERIFY(FindPart<QComboBox>(*window.Plot(), part_names::kXChoice)->isEnabled());
}

void ThicknessViewTest::savesTheThicknessAsCsvWithItsInputs() {
  QTemporaryDir dir;
  FakeDialogs dialogs;
  MainWindow window(dialogs);
  const QString read = LayerFile(dir, QStringLiteral("layer.vlx"), 2.0, 3.0, 0.9, kEmission);
  window.ReadFile(read);
  window.ShowTables();
  GiveInputs(window, QStringLiteral("3"), QStringLiteral("0.9"), 1);
  auto* tabs = FindPart<QTabWidget>(*window.Tables(), part_names::kTabs);
  tabs->setCurrentWidget(TabOf(window));
  const QString out = dir.filePath(QStringLiteral("out.csv"));
  dialogs.saveAnswers = {out};
  window.Tables()->SaveCsv();
  QCOMPARE(dialogs.saveSuggested, dir.filePath(QStringLiteral("layer_thickness.csv")));
  QFile file(out);
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QByteArray saved = file.readAll();
  // The bytes vlxreport --thickness --csv writes for the same file and inputs.
  QProcess vlxreport;
  vlxreport.start(QStringLiteral(VLXREPORT_PATH),
                  {QStringLiteral("--thickness"), QStringLiteral("--csv"), QStringLiteral("--overlayer=Si 2p SiO2"),
                   QStringLiteral("--substrate=Si 2p bulk"), QStringLiteral("--attenuation-length=3"),
                   QStringLiteral("--bulk-ratio=0.9"), QStringLiteral("--tilt-is=emission"), read});
  QVERIFY(vlxreport.waitForFinished(60'000));
  QCOMPARE(vlxreport.exitCode(), 0);
  QCOMPARE(saved, vlxreport.readAllStandardOutput());
  const std::optional<std::vector<std::vector<std::string>>> records = testing_support::ParseCsv(saved.toStdString());
  QVERIFY(records && records->size() == 6);
  const std::vector<std::string> header = {"file",
                                           "experiment",
                                           "name",
                                           "tilt",
                                           "theta",
                                           "ratio",
                                           "thickness",
                                           "outcome",
                                           "reason",
                                           "overlayer_row",
                                           "substrate_row",
                                           "attenuation_length",
                                           "bulk_ratio",
                                           "tilt_is",
                                           "include_grazing",
                                           "mean_thickness",
                                           "mean_experiments",
                                           "standard_deviation",
                                           "standard_error",
                                           "largest_deviation",
                                           "largest_deviation_experiment",
                                           "angle_limit"};
  QVERIFY((*records)[0] == header);
  for (std::size_t r = 1; r < records->size(); ++r) {
    const std::vector<std::string>& record = (*records)[r];
    QCOMPARE(QString::fromStdString(record[0]), read);
    // Every record carries the inputs it was computed with, and the mean.
    QVERIFY((std::vector<std::string>(record.begin() + 9, record.begin() + 15)) ==
            (std::vector<std::string>{"Si 2p SiO2", "Si 2p bulk", "3", "0.9", "emission", "false"}));
    QVERIFY(std::abs(std::stod(record[15]) - 2.0) < 0.005);
    QCOMPARE(record[16], std::string("3"));
    QVERIFY(std::stod(record[17]) < 0.005 && std::stod(record[18]) < 0.005);
    QCOMPARE(record[21], std::string("60"));
    if (record[3] == "n/a") {
      QVERIFY((std::vector<std::string>(record.begin() + 4, record.begin() + 9)) ==
              (std::vector<std::string>{"", "", "", "not calculable", "the Tilt label \u201Cn/a\u201D is not a number"}));
      continue;
    }
    QVERIFY(std::abs(std::stod(record[6]) - 2.0) < 0.005);
    if (record[3] == "60,5") {
      QCOMPARE(record[7], std::string("left out"));
      QCOMPARE(record[8],
               std::string("\u03B8 past 60\u00B0, where elastic scattering makes the attenuation depend on the angle"));
    } else {
      QCOMPARE(record[7], std::string("ok"));
    }
  }
  QVERIFY(dialogs.messages.empty());
}

QTEST_MAIN(ThicknessViewTest)
#include "thickness_view_test.moc"
