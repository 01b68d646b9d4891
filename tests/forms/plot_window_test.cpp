#include <QAbstractAxis>
#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QRegularExpression>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QListWidget>
#include <QLogValueAxis>
#include <QToolTip>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QPushButton>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QValueAxis>
#include <QXmlStreamReader>
#include <QtTest>

#include "fake_dialogs.h"
#include "file_size_limit.h"
#include "test_files.h"
#include "window_parts.h"
#include "forms/chart_style.h"
#include "forms/main_window.h"
#include "forms/plot_window.h"
#include "reader/exchange_reader.h"

using namespace orvellan;
using namespace orvellan::forms;

namespace {

ReadShown Read(const QString& path, DecimalSeparator separator = '.', const CompositionOptions& options = {}) {
  return MakeReadShown(path, std::make_shared<ReadResult>(ReadExchangeFile(QFile::encodeName(path).toStdString(), separator)),
                       separator, options);
}

QStringList Items(const QComboBox& box) {
  QStringList items;
  for (int i = 0; i < box.count(); ++i) items << box.itemText(i);
  return items;
}

QAbstractAxis* Axis(const QChart& chart, Qt::Alignment alignment) {
  const QList<QAbstractAxis*> axes = chart.axes(alignment == Qt::AlignBottom ? Qt::Horizontal : Qt::Vertical);
  return axes.isEmpty() ? nullptr : axes.constFirst();
}

// The colours of an image, sampled: a blank one has one or two.
QSet<QRgb> Colours(const QImage& image) {
  QSet<QRgb> colours;
  for (int y = 0; y < image.height(); y += 4) {
    for (int x = 0; x < image.width(); x += 4) colours.insert(image.pixel(x, y));
  }
  return colours;
}


// Every name in a folder, hidden ones too: a temporary file starts with a dot.
QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A whole SVG document: well-formed XML to its end, an <svg> element at the top.
bool CompleteSvg(const QByteArray& bytes) {
  QXmlStreamReader xml(bytes);
  bool svgRoot = false;
  while (!xml.atEnd()) {
    if (xml.readNext() == QXmlStreamReader::StartElement && !svgRoot) {
      if (xml.name() != QStringLiteral("svg")) return false;
      svgRoot = true;
    }
  }
  return !xml.hasError() && svgRoot;
}

const QByteArray kPngSignature("\x89PNG\r\n\x1a\n");

// The text of an SVG's first element of that name, as an XML reader reads it.
QString SvgElementText(const QByteArray& bytes, const QString& name) {
  QXmlStreamReader xml(bytes);
  while (xml.readNextStartElement() || !xml.atEnd()) {
    if (xml.isStartElement() && xml.name() == name) return xml.readElementText();
    if (xml.hasError()) break;
  }
  return QStringLiteral("<no %1>").arg(name);
}


// A label as drawn: its text and where its text runs, across.
struct DrawnLabel {
  QString text;
  double left;
  double right;
};

// The x axis' tick labels the chart on screen draws, left to right: the
// visible texts under the plot area, but the axis' title.
QList<DrawnLabel> XLabels(const QChart& chart) {
  const QRectF area = chart.mapRectToScene(chart.plotArea());
  QList<DrawnLabel> labels;
  for (QGraphicsItem* item : chart.scene()->items()) {
    auto* text = dynamic_cast<QGraphicsTextItem*>(item);
    if (text == nullptr || !text->isVisible() || text->toPlainText().isEmpty()) continue;
    const QRectF box = text->sceneBoundingRect();
    if (box.top() < area.bottom() || text->toPlainText() == Axis(chart, Qt::AlignBottom)->titleText()) continue;
    const double width = QFontMetricsF(text->font()).horizontalAdvance(text->toPlainText());
    labels.append({text->toPlainText(), box.center().x() - width / 2, box.center().x() + width / 2});
  }
  std::sort(labels.begin(), labels.end(), [](const DrawnLabel& a, const DrawnLabel& b) { return a.left < b.left; });
  return labels;
}

// The experiment a label stands for: "spot 12" or "12", whole; 0 for any other text.
int ExperimentOf(const QString& label) {
  static const QRegularExpression whole(QStringLiteral("^(?:spot )?([1-9][0-9]*)$"));
  const QRegularExpressionMatch match = whole.match(label);
  return match.hasMatch() ? match.captured(1).toInt() : 0;
}


// The x axis' tick labels an SVG draws, left to right: the texts that name
// an experiment in the lowest row of such texts (the y axis' numbers stand
// one above another). A text's place is its group's translation.
QList<DrawnLabel> SvgXLabels(const QByteArray& bytes, const QFontMetricsF& metrics) {
  QXmlStreamReader xml(bytes);
  QPointF offset;
  std::vector<std::pair<double, DrawnLabel>> found;  // by height
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == QStringLiteral("g")) {
      static const QRegularExpression matrix(QStringLiteral("matrix\\(1,0,0,1,([-0-9.e]+),([-0-9.e]+)\\)"));
      const QRegularExpressionMatch match = matrix.match(xml.attributes().value(QStringLiteral("transform")).toString());
      offset = match.hasMatch() ? QPointF(match.captured(1).toDouble(), match.captured(2).toDouble()) : QPointF();
    } else if (xml.name() == QStringLiteral("text")) {
      const double x = offset.x() + xml.attributes().value(QStringLiteral("x")).toDouble();
      const double y = offset.y() + xml.attributes().value(QStringLiteral("y")).toDouble();
      const QString text = xml.readElementText();
      if (ExperimentOf(text) > 0) found.push_back({y, {text, x, x + metrics.horizontalAdvance(text)}});
    }
  }
  double lowest = 0;
  for (const auto& [y, label] : found) lowest = std::max(lowest, y);
  QList<DrawnLabel> labels;
  for (const auto& [y, label] : found) {
    if (std::abs(y - lowest) < 0.5) labels.append(label);
  }
  std::sort(labels.begin(), labels.end(), [](const DrawnLabel& a, const DrawnLabel& b) { return a.left < b.left; });
  return labels;
}

}  // namespace

class PlotWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void takesTheXAxisFromTheLabels_data();
  void takesTheXAxisFromTheLabels();
  void labelsTheShareAsUncorrected();
  void saysWhenThereIsNothingToPlot();
  void legendHidesAndShowsALine();
  void hidesALineByItsRowNotItsName();
  void tellsTwentyLinesApart();
  void keepsTheLegendsSamplesAcrossRedraws();
  void zoomsPansAndResets();
  void leavesNonPositiveValuesOffALogAxis();
  void speaksTheSeparatorInForce_data();
  void speaksTheSeparatorInForce();
  void savesAPngOfTheSizeAskedFor();
  void savesAPdf();
  void savesPngAndSvg();
  void takesTheFormatFromTheFilter_data();
  void takesTheFormatFromTheFilter();
  void keepsTheOldImageWhenTheSaveFails_data();
  void keepsTheOldImageWhenTheSaveFails();
  void savesWithCtrlS();
  void followsTheMainWindow();
  void keepsARatioByItsDefinition();
  void describesTheImageWithTheInstrument_data();
  void describesTheImageWithTheInstrument();
  void labelsEveryExperimentReadably_data();
  void labelsEveryExperimentReadably();
  void showsAPointsTipUnderThePointer_data();
  void showsAPointsTipUnderThePointer();
  void savesWhatALogAxisLeavesOut();
  void framesTheChartWithTheFocus();
};

void PlotWindowTest::takesTheXAxisFromTheLabels_data() {
  QTest::addColumn<QByteArray>("labels");  // the LABE line and two experiments' labels
  QTest::addColumn<QStringList>("xChoices");
  QTest::addColumn<QString>("xTitle");
  QTest::addColumn<QList<QPointF>>("firstSeries");
  QTest::addColumn<QStringList>("categories");  // for the experiment axis

  QTest::newRow("tilt in whole numbers")
      << QByteArray("LABE;Name;Tilt\r\nINTE\r\nA;0;10;20\r\nB;60;11;21\r\n") << QStringList{"Tilt", "Experiment"}
      << "Tilt" << QList<QPointF>{{0, 10}, {60, 11}} << QStringList{};
  QTest::newRow("time with decimal commas")
      << QByteArray("LABE;Time\r\nINTE\r\n0,5;10;20\r\n1,25;11;21\r\n") << QStringList{"Time", "Experiment"} << "Time"
      << QList<QPointF>{{0.5, 10}, {1.25, 11}} << QStringList{};
  QTest::newRow("temperature with points, time not a number")
      << QByteArray("LABE;Time;Temperature\r\nINTE\r\nearly;-20.5;10;20\r\nlate;80;11;21\r\n")
      << QStringList{"Temperature", "Experiment"} << "Temperature" << QList<QPointF>{{-20.5, 10}, {80, 11}}
      << QStringList{};
  QTest::newRow("names only: the experiment, named")
      << QByteArray("LABE;Name\r\nINTE\r\nspot 1;10;20\r\nspot 2;11;21\r\n") << QStringList{"Experiment"}
      << "Experiment" << QList<QPointF>{{1, 10}, {2, 11}} << QStringList{"spot 1", "spot 2"};
  QTest::newRow("a tilt missing in one experiment: the experiment")
      << QByteArray("LABE;Name;Tilt\r\nINTE\r\nA;0;10;20\r\nB;;11;21\r\n") << QStringList{"Experiment"}
      << "Experiment" << QList<QPointF>{{1, 10}, {2, 11}} << QStringList{"A", "B"};
}

void PlotWindowTest::takesTheXAxisFromTheLabels() {
  QFETCH(QByteArray, labels);
  QFETCH(QStringList, xChoices);
  QFETCH(QString, xTitle);
  QFETCH(QList<QPointF>, firstSeries);
  QFETCH(QStringList, categories);

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("series.vlx"));
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write("TANDOR;1.1\r\nTITL;t\r\nELEM\r\nSi;2p;bulk;99.3;0.8\r\nO;1s;;532;2.9\r\n" + labels + "END\r\n");
  file.close();

  FakeDialogs dialogs;
  PlotWindow plot(dialogs, nullptr);
  plot.show();  // the names are fitted to the width drawn
  QVERIFY(QTest::qWaitForWindowExposed(&plot));
  plot.Follow(Read(path));
  QCOMPARE(Items(*FindPart<QComboBox>(plot, part_names::kXChoice)), xChoices);
  QVERIFY(plot.ShowsChart());
  QAbstractAxis* x = Axis(*ChartOf(plot), Qt::AlignBottom);
  QVERIFY(x != nullptr);
  QCOMPARE(x->titleText(), xTitle);
  const QList<QAbstractSeries*> series = ChartOf(plot)->series();
  QCOMPARE(series.size(), 2);
  QCOMPARE(series[0]->name(), QStringLiteral("Si 2p (bulk)"));
  QCOMPARE(series[1]->name(), QStringLiteral("O 1s"));
  auto* line = qobject_cast<QLineSeries*>(series[0]);
  QVERIFY(line != nullptr && line->pointsVisible());
  QCOMPARE(line->points(), firstSeries);
  auto* named = qobject_cast<QCategoryAxis*>(x);
  QCOMPARE(named != nullptr, !categories.isEmpty());
  if (named != nullptr) QTRY_COMPARE(named->categoriesLabels(), categories);
}

void PlotWindowTest::labelsTheShareAsUncorrected() {
  FakeDialogs dialogs;
  PlotWindow plot(dialogs, nullptr);
  plot.Follow(Read(Example("angle_resolved_sio2_on_si.vlx")));
  auto* yChoice = FindPart<QComboBox>(plot, part_names::kYChoice);
  QCOMPARE(Items(*yChoice).size(), 4);
  QCOMPARE(Axis(*ChartOf(plot), Qt::AlignLeft)->titleText(), QStringLiteral("Intensity (arb. units)"));
  yChoice->setCurrentIndex(3);
  QVERIFY(yChoice->currentText().startsWith(QStringLiteral("Intensity / cross section, share (%)")));
  QVERIFY(yChoice->currentText().contains(QStringLiteral("uncorrected")));
  QCOMPARE(ChartOf(plot)->axes().size(), 2);  // none left of the intensity plot
  const QString title = Axis(*ChartOf(plot), Qt::AlignLeft)->titleText();
  QVERIFY2(title.startsWith(QStringLiteral("Intensity / cross section, share (%)")) &&
               title.contains(QStringLiteral("uncorrected, not a composition")),
           qPrintable(title));
  // The shares of one experiment make 100.
  double sum = 0;
  for (QAbstractSeries* series : ChartOf(plot)->series()) sum += static_cast<QLineSeries*>(series)->at(0).y();
  QVERIFY(qAbs(sum - 100.0) < 1e-9);
}

void PlotWindowTest::saysWhenThereIsNothingToPlot() {
  struct Case {
    ReadShown shown;
    int y;
    QString note;
  };
  const Case cases[] = {
      {ReadShown{}, 0, QStringLiteral("No file read yet: open one with File > Open...")},
      {Read(Fixture("bad_version.vlx")), 0,
       QStringLiteral("Nothing to show: bad_version.vlx was refused (Illegal exchange file version).")},
      {Read(Fixture("missing.vlx")), 0,
       QStringLiteral("Nothing to show: missing.vlx could not be read (No such file or directory).")},
      {Read(Fixture("complete.vlx")), 1,
       QStringLiteral("Nothing to plot: the file gives no Peak energy (eV) for its elements.")},
      {Read(Fixture("errors.vlx")), 0, QStringLiteral("Nothing to plot: the file gives no Intensity for its elements.")},
  };
  FakeDialogs dialogs;
  PlotWindow plot(dialogs, nullptr);
  auto* yChoice = FindPart<QComboBox>(plot, part_names::kYChoice);
  auto* saveImage = FindPart<QPushButton>(plot, part_names::kSaveImage);
  for (const Case& c : cases) {
    yChoice->setCurrentIndex(c.y);
    plot.Follow(c.shown);
    QCOMPARE(FindPart<QLabel>(plot, part_names::kPlotNote)->text(), c.note);
    QVERIFY(!plot.ShowsChart());
    QVERIFY(!saveImage->isEnabled());
  }
  yChoice->setCurrentIndex(0);
  plot.Follow(Read(Fixture("complete.vlx")));
  QVERIFY(plot.ShowsChart());
  QVERIFY(saveImage->isEnabled());
}

// A click on an entry (its marker or name) or Space on the current one
// hides or shows the line; a hidden line stays hidden whatever y shows.
void PlotWindowTest::legendHidesAndShowsALine() {
  FakeDialogs dialogs;
  PlotWindow plot(dialogs, nullptr);
  plot.resize(860, 520);
  plot.show();
  QVERIFY(QTest::qWaitForWindowExposed(&plot));
  plot.Follow(Read(Example("angle_resolved_sio2_on_si.vlx")));
  auto* legend = FindPart<QListWidget>(plot, part_names::kPlotLegend);
  const auto line = [&plot](int i) { return ChartOf(plot)->series().value(i); };
  QCOMPARE(legend->count(), 4);
  // The entry's marker, left of its name: not the check box.
  const QRect entry = legend->visualItemRect(legend->item(1));
  QTest::mouseClick(legend->viewport(), Qt::LeftButton, {}, QPoint(entry.left() + legend->iconSize().width(), entry.center().y()));
  QVERIFY(!line(1)->isVisible());
  QCOMPARE(legend->item(1)->checkState(), Qt::Unchecked);
  QVERIFY(line(0)->isVisible());

  legend->setFocus();
  legend->setCurrentRow(2);
  QTest::keyClick(legend, Qt::Key_Space);
  QVERIFY(!line(2)->isVisible());

  auto* yChoice = FindPart<QComboBox>(plot, part_names::kYChoice);
  for (int y : {1, 2, 0}) {
    yChoice->setCurrentIndex(y);
    QCOMPARE(ChartOf(plot)->series().size(), 4);
    QVERIFY(line(0)->isVisible() && !line(1)->isVisible() && !line(2)->isVisible() && line(3)->isVisible());
    QCOMPARE(legend->item(1)->checkState(), Qt::Unchecked);
  }
  QTest::keyClick(legend, Qt::Key_Space);  // the current entry again: shown
  QVERIFY(line(2)->isVisible());
  plot.Follow(Read(Example("si_wafer_native_oxide.vlx")));  // another file: every line shown
  for (QAbstractSeries* series : ChartOf(plot)->series()) QVERIFY(series->isVisible());
}

// Two rows of one heading draw two lines of one name: hiding one keeps the
// other, whatever y shows.
void PlotWindowTest::hidesALineByItsRowNotItsName() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("twice.vlx"));
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write("TANDOR;1.1\r\nTITL;t\r\nELEM\r\nSi;2p;;99.3;0.8\r\nSi;2p;;99.3;0.8\r\n"
             "INTE\r\n10;20\r\n11;21\r\nENER\r\n99.1;99.2\r\n99.3;99.4\r\nEND\r\n");
  file.close();
  FakeDialogs dialogs;
  PlotWindow plot(dialogs, nullptr);
  plot.show();
  QVERIFY(QTest::qWaitForWindowExposed(&plot));
  plot.Follow(Read(path));
  const auto line = [&plot](int i) { return ChartOf(plot)->series().value(i); };
  QCOMPARE(ChartOf(plot)->series().size(), 2);
  QCOMPARE(line(0)->name(), line(1)->name());
  auto* legend = FindPart<QListWidget>(plot, part_names::kPlotLegend);
  legend->setFocus();
  legend->setCurrentRow(1);
  QTest::keyClick(legend, Qt::Key_Space);
  auto* yChoice = FindPart<QComboBox>(plot, part_names::kYChoice);
  for (int y : {0, 1, 0}) {
    yChoice->setCurrentIndex(y);
    QCOMPARE(ChartOf(plot)->series().size(), 2);
    QVERIFY(line(0)->isVisible());
    QVERIFY(!line(1)->isVisible());
    QCOMPARE(legend->item(0)->checkState(), Qt::Checked);
    QCOMPARE(legend->item(1)->checkState(), Qt::Unchecked);
  }
}

// Twenty element rows: twenty lines, each of its own colour, dash and
// marker, and a legend with every one of them in sight.
void PlotWindowTest::tellsTwentyLinesApart() {
  FakeDialogs dialogs;
  PlotWindow plot(dialogs, nullptr);
  plot.resize(860, 520);
  plot.show();
  QVERIFY(QTest::qWaitForWindowExposed(&plot));
  const ReadShown shown = Read(Example("steel_passive_film_20_rows_depth_profile.vlx"));
  QCOMPARE(shown.result->ElementCount(), 20);
  plot.Follow(shown);
  const QList<QAbstractSeries*> series = ChartOf(plot)->series();
  QCOMPARE(series.size(), 20);
  QSet<QString> triples;
  QSet<QByteArray> markers;
  for (int i = 0; i < series.size(); ++i) {
    auto* line = qobject_cast<QLineSeries*>(series[i]);
    QVERIFY(line != nullptr);
    const chart_style::SeriesStyle style = chart_style::StyleOf(i);
    QCOMPARE(line->pen().color(), style.colour);
    QCOMPARE(line->pen().style(), style.dash);
    QVERIFY(!line->lightMarker().isNull());
    triples << QStringLiteral("%1 %2 %3").arg(style.colour.name()).arg(style.dash).arg(static_cast<int>(style.marker));
    // Drawn as the style says: a marker image of each colour and shape.
    QByteArray image;
    QBuffer buffer(&image);
    buffer.open(QIODevice::WriteOnly);
    line->lightMarker().save(&buffer, "PNG");
    markers << image;
    // Neighbours differ in shape as well as colour.
    if (i > 0) QVERIFY(style.marker != chart_style::StyleOf(i - 1).marker);
  }
  QCOMPARE(triples.size(), 20);
  QVERIFY(markers.size() >= 8);

  auto* legend = FindPart<QListWidget>(plot, part_names::kPlotLegend);
  QTRY_COMPARE(legend->count(), 20);
  for (int i = 0; i < legend->count(); ++i) {
    QCOMPARE(legend->item(i)->text(), series[i]->name());
    QVERIFY2(legend->viewport()->rect().contains(legend->visualItemRect(legend->item(i))), qPrintable(series[i]->name()));
  }
  QCOMPARE(legend->item(19)->text(), QStringLiteral("F 1s (fluoride)"));
  // Short of height, the entries take a second column rather than leave the window.
  plot.resize(860, 300);
  QTRY_VERIFY(legend->visualItemRect(legend->item(19)).left() > legend->visualItemRect(legend->item(0)).left());
  for (int i = 0; i < legend->count(); ++i) {
    QVERIFY2(legend->viewport()->rect().contains(legend->visualItemRect(legend->item(i))), qPrintable(series[i]->name()));
  }
}

// A redraw, of another y or another read, shows each style by the sample
// it had: Qt caches every icon's image as it is painted, under the image's
// own key, so samples made anew at each redraw would pile up there.
void PlotWindowTest::keepsTheLegendsSamplesAcrossRedraws() {
  FakeDialogs dialogs;
  PlotWindow plot(dialogs, nullptr);
  plot.resize(860, 520);
  plot.show();
  QVERIFY(QTest::qWaitForWindowExposed(&plot));
  const QString file = Example("steel_passive_film_20_rows_depth_profile.vlx");
  plot.Follow(Read(file));
  auto* legend = FindPart<QListWidget>(plot, part_names::kPlotLegend);
  QCOMPARE(legend->count(), 20);
  QList<qint64> samples;
  for (int i = 0; i < legend->count(); ++i) samples << legend->item(i)->icon().cacheKey();
  QCOMPARE(QSet<qint64>(samples.begin(), samples.end()).size(), 20);  // a sample a style
  FindPart<QComboBox>(plot, part_names::kYChoice)->setCurrentIndex(1);
  plot.Follow(Read(file));
  QCOMPARE(legend->count(), 20);
  for (int i = 0; i < legend->count(); ++i) QCOMPARE(legend->item(i)->icon().cacheKey(), samples[i]);
}

// A rectangle dragged zooms in, the arrows pan; Home and a double-click
// bring back the ranges drawn.
void PlotWindowTest::zoomsPansAndResets() {
  FakeDialogs dialogs;
  PlotWindow plot(dialogs, nullptr);
  plot.resize(860, 520);
  plot.show();
  QVERIFY(QTest::qWaitForWindowExposed(&plot));
  plot.Follow(Read(Example("tin_coated_steel_depth_profile.vlx")));
  auto* view = FindPart<QChartView>(plot, part_names::kChartView);
  const auto ranges = [&plot] {
    auto* x = static_cast<QValueAxis*>(Axis(*ChartOf(plot), Qt::AlignBottom));
    auto* y = static_cast<QValueAxis*>(Axis(*ChartOf(plot), Qt::AlignLeft));
    return QList<double>{x->min(), x->max(), y->min(), y->max()};
  };
  const QList<double> drawn = ranges();
  const QRectF area = ChartOf(plot)->plotArea();
  const auto zoom = [&] {
    const QPoint from = view->mapFromScene(area.topLeft() + QPointF(area.width() * 0.2, area.height() * 0.2));
    const QPoint to = view->mapFromScene(area.topLeft() + QPointF(area.width() * 0.6, area.height() * 0.7));
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, to, view->viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(view->viewport(), &move);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to);
    const QList<double> zoomed = ranges();
    // Inside the ranges drawn, and narrower.
    QVERIFY(zoomed[0] > drawn[0] && zoomed[1] < drawn[1] && zoomed[2] > drawn[2] && zoomed[3] < drawn[3]);
  };
  const double drawnTicks = static_cast<QValueAxis*>(Axis(*ChartOf(plot), Qt::AlignBottom))->tickInterval();
  zoom();
  // Ticks as close as the zoom needs: the axis keeps its numbers.
  QVERIFY(static_cast<QValueAxis*>(Axis(*ChartOf(plot), Qt::AlignBottom))->tickInterval() < drawnTicks);
  view->setFocus();
  const QList<double> before = ranges();
  QTest::keyClick(view, Qt::Key_Right);
  QVERIFY(ranges()[0] > before[0]);
  QCOMPARE(ranges()[1] - ranges()[0], before[1] - before[0]);
  QTest::keyClick(view, Qt::Key_Home);
  QCOMPARE(ranges(), drawn);
  zoom();
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->mapFromScene(area.center()));
  QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, view->mapFromScene(area.center()));  // as a double-click ends
  QCOMPARE(ranges(), drawn);
}

// Values of 0 and below have no place on a log axis: left out, and counted.
void PlotWindowTest::leavesNonPositiveValuesOffALogAxis() {
  FakeDialogs dialogs;
  PlotWindow plot(dialogs, nullptr);
  const ReadShown shown = Read(Example("steel_passive_film_20_rows_depth_profile.vlx"));
  plot.Follow(shown);
  auto* logY = FindPart<QCheckBox>(plot, part_names::kLogY);
  auto* logNote = FindPart<QLabel>(plot, part_names::kLogNote);
  QVERIFY(qobject_cast<QValueAxis*>(Axis(*ChartOf(plot), Qt::AlignLeft)) != nullptr);
  QVERIFY(logNote->isHidden());
  logY->setChecked(true);
  auto* log = qobject_cast<QLogValueAxis*>(Axis(*ChartOf(plot), Qt::AlignLeft));
  QVERIFY(log != nullptr);
  QCOMPARE(log->base(), 10.0);
  int zeros = 0;
  int positive = 0;
  for (const Experiment& experiment : shown.result->experiments) {
    for (std::size_t j = 0; j < shown.result->elements.size(); ++j) {
      const std::optional<float> value = experiment.intensity.values[j];
      if (value) (*value > 0 ? positive : zeros) += 1;
    }
  }
  QVERIFY(zeros > 1);
  int drawn = 0;
  for (QAbstractSeries* series : ChartOf(plot)->series()) {
    for (const QPointF& point : static_cast<QLineSeries*>(series)->points()) {
      QVERIFY(point.y() > 0);
      QVERIFY(point.y() > log->min() && point.y() < log->max());  // with room at both ends
      ++drawn;
    }
  }
  QCOMPARE(drawn, positive);
  QCOMPARE(logNote->text(), QStringLiteral("Log y: %1 values of 0 or below are not drawn.").arg(zeros));
  QVERIFY(!logNote->isHidden());
  logY->setChecked(false);
  QVERIFY(logNote->isHidden());

  // Nothing above 0: nothing to draw, and why.
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("zeros.vlx"));
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write("TANDOR;1.1\r\nTITL;t\r\nELEM\r\nSi;2p;bulk;99.3;0.8\r\nINTE\r\n0\r\n0\r\nEND\r\n");
  file.close();
  plot.Follow(Read(path));
  QVERIFY(plot.ShowsChart());
  logY->setChecked(true);
  QVERIFY(!plot.ShowsChart());
  QCOMPARE(FindPart<QLabel>(plot, part_names::kPlotNote)->text(),
           QStringLiteral("Nothing to plot on a log y axis: no value is above 0."));
}

// Axis numbers and the hover tip in the decimal separator in force; the
// tip names the file, the experiment, the line and the value.
void PlotWindowTest::speaksTheSeparatorInForce_data() {
  QTest::addColumn<char>("separator");
  QTest::addColumn<QString>("half");
  QTest::addColumn<QString>("value");
  QTest::newRow("point") << '.' << "0.5" << "4622.8";
  QTest::newRow("comma") << ',' << "0,5" << "4622,8";
}

void PlotWindowTest::speaksTheSeparatorInForce() {
  QFETCH(char, separator);
  QFETCH(QString, half);
  QFETCH(QString, value);
  FakeDialogs dialogs;
  PlotWindow plot(dialogs, nullptr);
  plot.show();
  QVERIFY(QTest::qWaitForWindowExposed(&plot));
  plot.Follow(Read(Example("angle_resolved_sio2_on_si.vlx"), separator));
  QChart* chart = ChartOf(plot);
  QVERIFY(chart->localizeNumbers());
  QCOMPARE(chart->locale().toString(0.5), half);
  QCOMPARE(chart->locale().toString(1000.0), QStringLiteral("1000"));  // never grouped
  QCOMPARE(chart->title(), QStringLiteral("ARXPS of 2 nm thermal SiO2 on Si, Mg Ka<br>angle_resolved_sio2_on_si.vlx"));

  // The pointer moved as a hand moves it onto the second point, a pixel off,
  // where the point is drawn once the chart is laid out.
  auto* view = FindPart<QChartView>(plot, part_names::kChartView);
  auto* line = static_cast<QLineSeries*>(chart->series().constFirst());
  QPoint point;
  QTRY_VERIFY([&] {
    point = view->mapFromScene(chart->mapToScene(chart->mapToPosition(line->at(1), line)));
    QTest::mouseMove(view->viewport(), point + QPoint(1, 1));
    return QToolTip::isVisible();
  }());
  QCOMPARE(QToolTip::text(), QStringLiteral("angle_resolved_sio2_on_si.vlx\nExperiment 2: ARXPS-2\nTilt: 30\n"
                                            "Si 2p (bulk)\nIntensity (arb. units): %1").arg(value));
  // A careful sweep a pixel at a time keeps it; away from every point it goes.
  for (int dx = -4; dx <= 4; ++dx) {
    QTest::mouseMove(view->viewport(), point + QPoint(dx, 0));
    QVERIFY(QToolTip::isVisible());
  }
  const QRectF area = chart->mapRectToScene(chart->plotArea());
  QTest::mouseMove(view->viewport(), view->mapFromScene(QPointF(area.left() + 2, area.top() + 2)));
  QTRY_VERIFY(!QToolTip::isVisible());
}

void PlotWindowTest::savesPngAndSvg() {
  QTemporaryDir dir;
  FakeDialogs dialogs;
  PlotWindow plot(dialogs, nullptr);
  plot.resize(640, 400);
  plot.show();
  QVERIFY(QTest::qWaitForWindowExposed(&plot));
  plot.Follow(Read(Example("tin_coated_steel_depth_profile.vlx"), ','));

  const QString png = dir.filePath(QStringLiteral("plot.png"));
  const QString svg = dir.filePath(QStringLiteral("plot.svg"));
  dialogs.saveAnswers = {{png, 0}, {svg, 1}};
  FindPart<QPushButton>(plot, part_names::kSaveImage)->click();
  QCOMPARE(dialogs.saveSuggested, kExamples + QStringLiteral("/tin_coated_steel_depth_profile.png"));
  plot.SaveImage();
  QVERIFY(dialogs.messages.empty());

  QVERIFY(FileBytes(png).startsWith(kPngSignature));
  auto* chartView = FindPart<QChartView>(plot, part_names::kChartView);
  const QImage image(png);
  QCOMPARE(static_cast<int>(dialogs.sizeQuestions.size()), 1);  // asked for the PNG only
  QCOMPARE(image.size(), QSize(dialogs.sizeQuestions[0].width, dialogs.sizeQuestions[0].height));
  QVERIFY2(Colours(image).size() > 10, qPrintable(QString::number(Colours(image).size())));  // lines in colours

  // The SVG reads back and draws the same chart (its text is drawn as outlines).
  QSvgRenderer renderer(svg);
  QVERIFY(renderer.isValid());
  QImage drawn(chartView->size(), QImage::Format_ARGB32);
  drawn.fill(Qt::transparent);
  QPainter painter(&drawn);
  renderer.render(&painter);
  painter.end();
  QCOMPARE(Colours(drawn).size() > 10, true);
  QVERIFY(CompleteSvg(FileBytes(svg)));
  QVERIFY(FileBytes(svg).contains("<title>tin_coated_steel_depth_profile.vlx</title>"));
  QVERIFY(!FileBytes(svg).contains("<image"));  // markers as shapes too: sharp at any size

  const QString missing = dir.filePath(QStringLiteral("no/such/folder/plot.png"));
  dialogs.saveAnswers = {missing};
  plot.SaveImage();
  QCOMPARE(static_cast<int>(dialogs.messages.size()), 1);
  QCOMPARE(dialogs.messages[0].icon, MessageIcon::Critical);
  QCOMPARE(dialogs.messages[0].text, QStringLiteral("Could not save %1: No such file or directory").arg(missing));
}

// The bytes are always the filter's format, under a name ending in its
// extension; a file only the appended extension names is replaced after a
// question.
void PlotWindowTest::takesTheFormatFromTheFilter_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<int>("filter");
  QTest::addColumn<bool>("exists");  // a file of the saved name is there before
  QTest::addColumn<bool>("replace");
  QTest::addColumn<QString>("saved");
  QTest::addColumn<bool>("asked");
  QTest::addColumn<bool>("svg");

  QTest::newRow("png, no extension") << "figure" << 0 << false << true << "figure.png" << false << false;
  QTest::newRow("svg, no extension") << "figure" << 1 << false << true << "figure.svg" << false << true;
  QTest::newRow("png named .jpg") << "figure.jpg" << 0 << false << true << "figure.jpg.png" << false << false;
  QTest::newRow("png named .svg") << "figure.svg" << 0 << false << true << "figure.svg.png" << false << false;
  QTest::newRow("svg named .png") << "figure.png" << 1 << false << true << "figure.png.svg" << false << true;
  QTest::newRow("svg in capitals") << "figure.SVG" << 1 << false << true << "figure.SVG" << false << true;
  QTest::newRow("as typed, existing") << "figure.png" << 0 << true << true << "figure.png" << false << false;
  QTest::newRow("appended, existing, replaced") << "figure" << 1 << true << true << "figure.svg" << true << true;
  QTest::newRow("appended, existing, kept") << "figure" << 0 << true << false << "figure.png" << true << false;
}

void PlotWindowTest::takesTheFormatFromTheFilter() {
  QFETCH(QString, typed);
  QFETCH(int, filter);
  QFETCH(bool, exists);
  QFETCH(bool, replace);
  QFETCH(QString, saved);
  QFETCH(bool, asked);
  QFETCH(bool, svg);
  QTemporaryDir dir;
  const QString path = dir.filePath(saved);
  const QByteArray old("old image");
  if (exists) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(old) == old.size());
  }
  FakeDialogs dialogs;
  PlotWindow plot(dialogs, nullptr);
  plot.Follow(Read(Example("angle_resolved_sio2_on_si.vlx")));
  dialogs.saveAnswers = {{dir.filePath(typed), filter}};
  dialogs.replaceAnswers = {replace};
  plot.SaveImage();

  QVERIFY(dialogs.messages.empty());
  QCOMPARE(dialogs.replaceQuestions, asked ? QStringList{path} : QStringList{});
  QCOMPARE(Entries(dir.path()), QStringList{saved});
  const QByteArray bytes = FileBytes(path);
  if (asked && !replace) {
    QCOMPARE(bytes, old);
  } else if (svg) {
    QVERIFY(CompleteSvg(bytes));
  } else {
    QVERIFY(bytes.startsWith(kPngSignature));
    QVERIFY(!QImage::fromData(bytes, "PNG").isNull());
  }
}

// As on a full disk: the write fails part way, and the image saved before stays.
void PlotWindowTest::keepsTheOldImageWhenTheSaveFails_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<int>("filter");
  QTest::newRow("png") << "plot.png" << 0;
  QTest::newRow("svg") << "plot.svg" << 1;
  QTest::newRow("pdf") << "plot.pdf" << 2;
}

void PlotWindowTest::keepsTheOldImageWhenTheSaveFails() {
  QFETCH(QString, name);
  QFETCH(int, filter);
  QTemporaryDir dir;
  const QString path = dir.filePath(name);
  const QByteArray old("old image");
  {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(old) == old.size());
  }
  FakeDialogs dialogs;
  PlotWindow plot(dialogs, nullptr);
  plot.Follow(Read(Example("angle_resolved_sio2_on_si.vlx")));
  dialogs.saveAnswers = {{path, filter}};
  {
    const testing_support::FileSizeLimit limit(256);
    plot.SaveImage();
  }
  QCOMPARE(static_cast<int>(dialogs.messages.size()), 1);
  QCOMPARE(dialogs.messages[0].icon, MessageIcon::Critical);
  QCOMPARE(dialogs.messages[0].text, QStringLiteral("Could not save %1: File too large").arg(path));
  QCOMPARE(FileBytes(path), old);
  QCOMPARE(Entries(dir.path()), QStringList{name});  // no temporary file left
}

void PlotWindowTest::savesWithCtrlS() {
  QTemporaryDir dir;
  FakeDialogs dialogs;
  PlotWindow plot(dialogs, nullptr);
  plot.show();
  QVERIFY(QTest::qWaitForWindowActive(&plot));
  QTest::keyClick(&plot, Qt::Key_S, Qt::ControlModifier);  // nothing drawn: nothing to save
  QVERIFY(dialogs.saveTitle.isEmpty());

  plot.Follow(Read(Example("angle_resolved_sio2_on_si.vlx")));
  dialogs.saveAnswers = {dir.filePath(QStringLiteral("keys.png"))};
  QTest::keyClick(FindPart<QComboBox>(plot, part_names::kYChoice), Qt::Key_S, Qt::ControlModifier);
  QCOMPARE(dialogs.saveTitle, QStringLiteral("Save image"));
  QVERIFY(FileBytes(dir.filePath(QStringLiteral("keys.png"))).startsWith(kPngSignature));
}

void PlotWindowTest::followsTheMainWindow() {
  FakeDialogs dialogs;
  MainWindow window(dialogs);
  QCOMPARE(FindPart<QMenu>(window, part_names::kViewMenu)->actions().value(1),
           FindPart<QAction>(window, part_names::kPlotAction));
  window.ReadFile(Example("angle_resolved_sio2_on_si.vlx"));
  window.ShowPlot();  // opened after the read: shows it
  PlotWindow* plot = window.Plot();
  QVERIFY(plot != nullptr && plot->isVisible());
  QCOMPARE(ChartOf(*plot)->series().size(), 4);
  window.ReadFile(Fixture("bad_header.vlx"));
  QVERIFY(!plot->ShowsChart());
  window.ReadFile(Example("polyimide_film_v10.vlx"));
  QVERIFY(plot->ShowsChart());
  QCOMPARE(Axis(*ChartOf(*plot), Qt::AlignBottom)->titleText(), QStringLiteral("Temperature"));
}

// A ratio chosen stays chosen while the settings ask for it, wherever it
// moves among the ratios asked for.
void PlotWindowTest::keepsARatioByItsDefinition() {
  CompositionOptions asked;
  asked.ratios = {"O/Si", "2/3"};
  const QString path = Example("sio2_on_si_depth_profile.vlx");
  FakeDialogs dialogs;
  PlotWindow plot(dialogs, nullptr);
  plot.Follow(Read(path, '.', asked));
  auto* yChoice = FindPart<QComboBox>(plot, part_names::kYChoice);
  yChoice->setCurrentIndex(yChoice->findText(QStringLiteral("Ratio 2/3")));
  QCOMPARE(ChartOf(plot)->series().value(0)->name(), QStringLiteral("2/3"));
  const struct {
    std::vector<std::string> ratios;
    QString chosen;
    QString line;  // the first drawn
  } cases[] = {
      {{"2/3"}, QStringLiteral("Ratio 2/3"), QStringLiteral("2/3")},
      {{"Si/O", "O/Si", "2/3"}, QStringLiteral("Ratio 2/3"), QStringLiteral("2/3")},
      {{"O/Si"}, QStringLiteral("Intensity"), QStringLiteral("C 1s (adventit.)")},
  };
  for (const auto& c : cases) {
    asked.ratios = c.ratios;
    plot.Follow(Read(path, '.', asked));
    QCOMPARE(yChoice->currentText(), c.chosen);
    QVERIFY(plot.ShowsChart());
    QCOMPARE(ChartOf(plot)->series().value(0)->name(), c.line);
  }
}

// The PNG's "Description" text and the SVG's <desc> name what is plotted
// and the instrument settings it was computed with.
void PlotWindowTest::describesTheImageWithTheInstrument_data() {
  QTest::addColumn<QString>("preset");
  QTest::addColumn<CompositionOptions>("options");
  QTest::addColumn<QString>("instrument");
  QTest::addColumn<bool>("bands");
  CompositionOptions given;
  given.instrument.angleDegrees = 54.7;
  given.instrument.angleTolerance = 2.0;
  given.instrument.fatExponent = -0.7;
  given.instrument.workFunction = 4.5;
  QTest::newRow("a preset") << "Lab A" << given
                            << QStringLiteral("Instrument preset \u201CLab A\u201D: \u03B3 = 54.7\u00B0 \u00B1 2\u00B0, "
                                              "FAT exponent \u22120.7, Seah & Dench for IMFP JABL: no, \u03C6 = 4.5 eV")
                            << false;
  QTest::newRow("unsaved, assumed") << QString() << CompositionOptions{}
                                    << QStringLiteral("Instrument, unsaved settings: \u03B3 not given, FAT exponent "
                                                      "assumed (\u22121), Seah & Dench for IMFP JABL: no, \u03C6 assumed (0 eV)")
                                    << true;
}

void PlotWindowTest::describesTheImageWithTheInstrument() {
  QFETCH(QString, preset);
  QFETCH(CompositionOptions, options);
  QFETCH(QString, instrument);
  QFETCH(bool, bands);
  // A name with characters that XML must escape.
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("SiO2 & Si <1>.vlx"));
  QVERIFY(QFile::copy(Example("sio2_on_si_depth_profile.vlx"), path));
  FakeDialogs dialogs;
  PlotWindow plot(dialogs, nullptr);
  plot.Follow(MakeReadShown(path, std::make_shared<ReadResult>(ReadExchangeFile(QFile::encodeName(path).toStdString(), '.')),
                            '.', options, preset));
  auto* yChoice = FindPart<QComboBox>(plot, part_names::kYChoice);
  yChoice->setCurrentIndex(yChoice->findText(QStringLiteral("Atomic %")));
  const QString png = dir.filePath(QStringLiteral("plot.png"));
  const QString svg = dir.filePath(QStringLiteral("plot.svg"));
  dialogs.saveAnswers = {{png, 0}, {svg, 1}};
  plot.SaveImage();
  plot.SaveImage();
  QVERIFY(dialogs.messages.empty());

  QImageReader reader(png);
  const QString described = reader.text(QStringLiteral("Description"));
  QVERIFY2(described.startsWith(QStringLiteral("Atomic % against Time of SiO2 & Si <1>.vlx")), qPrintable(described));
  QVERIFY2(described.contains(QStringLiteral(". ") + instrument + QLatin1Char('.')), qPrintable(described));
  // What the bands span is said where they are drawn.
  QCOMPARE(described.contains(QStringLiteral("Shaded: ")), bands);
  QVERIFY(!reader.read().isNull());

  const QByteArray bytes = FileBytes(svg);
  QVERIFY(CompleteSvg(bytes));
  QCOMPARE(SvgElementText(bytes, QStringLiteral("desc")), described);
  QCOMPARE(SvgElementText(bytes, QStringLiteral("title")), QStringLiteral("SiO2 & Si <1>.vlx"));
}

// The size and resolution asked for, and asked once a PNG is chosen; the
// next save suggests the last answer, and a cancelled question saves nothing.
void PlotWindowTest::savesAPngOfTheSizeAskedFor() {
  QTemporaryDir dir;
  FakeDialogs dialogs;
  PlotWindow plot(dialogs, nullptr);
  plot.Follow(Read(Example("steel_passive_film_20_rows_depth_profile.vlx")));
  const QString png = dir.filePath(QStringLiteral("figure.png"));
  const ImageSize asked{1800, 1200, 300};
  dialogs.saveAnswers = {{png, 0}, {dir.filePath(QStringLiteral("cancelled.png")), 0}};
  dialogs.sizeAnswers = {asked, std::nullopt};
  plot.SaveImage();
  QVERIFY(dialogs.messages.empty());
  const QImage image(png);
  QCOMPARE(image.size(), QSize(1800, 1200));
  QCOMPARE(qRound(image.dotsPerMeterX() * 0.0254), 300);
  QCOMPARE(qRound(image.dotsPerMeterY() * 0.0254), 300);
  QVERIFY(Colours(image).size() > 20);  // twenty lines in their colours
  plot.SaveImage();
  QCOMPARE(static_cast<int>(dialogs.sizeQuestions.size()), 2);
  QCOMPARE(dialogs.sizeQuestions[1], asked);
  QCOMPARE(Entries(dir.path()), QStringList{QStringLiteral("figure.png")});
}

void PlotWindowTest::savesAPdf() {
  QTemporaryDir dir;
  FakeDialogs dialogs;
  PlotWindow plot(dialogs, nullptr);
  plot.resize(640, 400);
  plot.Follow(Read(Example("angle_resolved_sio2_on_si.vlx")));
  dialogs.saveAnswers = {{dir.filePath(QStringLiteral("figure")), 2}};
  plot.SaveImage();
  QVERIFY(dialogs.messages.empty());
  QVERIFY(dialogs.sizeQuestions.empty());
  const QByteArray bytes = FileBytes(dir.filePath(QStringLiteral("figure.pdf")));
  QVERIFY(bytes.startsWith("%PDF-"));
  QVERIFY(bytes.trimmed().endsWith("%%EOF"));
  QVERIFY(bytes.contains("/Type /Page"));
  if (const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm")); !pdftoppm.isEmpty()) {
    QProcess render;
    render.start(pdftoppm, {QStringLiteral("-png"), QStringLiteral("-singlefile"), dir.filePath(QStringLiteral("figure.pdf")),
                            dir.filePath(QStringLiteral("page"))});
    QVERIFY(render.waitForFinished(60'000) && render.exitCode() == 0);
    QVERIFY(Colours(QImage(dir.filePath(QStringLiteral("page.png")))).size() > 4);
  }
}

// Names along the x axis read whole and apart however many experiments
// there are: every name while they fit, else every few, else numbers; on
// screen and in a saved image alike.
void PlotWindowTest::labelsEveryExperimentReadably_data() {
  QTest::addColumn<int>("experiments");
  QTest::newRow("2") << 2;
  QTest::newRow("10") << 10;
  QTest::newRow("40") << 40;
}

void PlotWindowTest::labelsEveryExperimentReadably() {
  QFETCH(int, experiments);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("spots.vlx"));
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write("TANDOR;1.1\r\nTITL;t\r\nELEM\r\nSi;2p;bulk;99.3;0.8\r\nLABE;Name\r\nINTE\r\n");
  for (int e = 1; e <= experiments; ++e) file.write(QStringLiteral("spot %1;%2\r\n").arg(e).arg(10 + e % 7).toLatin1());
  file.write("END\r\n");
  file.close();

  FakeDialogs dialogs;
  PlotWindow plot(dialogs, nullptr);
  plot.show();
  QVERIFY(QTest::qWaitForWindowExposed(&plot));
  plot.Follow(Read(path));
  QChart* chart = ChartOf(plot);
  QTRY_VERIFY(chart->layout()->isActivated());  // laid out with the labels that fit
  auto* line = static_cast<QLineSeries*>(chart->series().constFirst());
  const QList<DrawnLabel> labels = XLabels(*chart);
  QStringList texts;
  for (const DrawnLabel& label : labels) texts << label.text;
  if (experiments == 2) QCOMPARE(texts, (QStringList{"spot 1", "spot 2"}));
  QVERIFY2(labels.size() >= 2, qPrintable(texts.join(u'|')));
  for (qsizetype i = 0; i < labels.size(); ++i) {
    const int e = ExperimentOf(labels[i].text);
    QVERIFY2(e >= 1 && e <= experiments, qPrintable(labels[i].text));  // whole, never cut short
    // Under its experiment's point, and clear of the next label.
    const double x = chart->mapToScene(chart->mapToPosition(QPointF(e, 0), line)).x();
    QVERIFY2(std::abs((labels[i].left + labels[i].right) / 2 - x) < 3, qPrintable(labels[i].text));
    if (i > 0) QVERIFY2(labels[i - 1].right < labels[i].left, qPrintable(labels[i - 1].text + " over " + labels[i].text));
  }

  // The saved image lays its chart out again, at its own size: the same holds there.
  dialogs.saveAnswers = {{dir.filePath(QStringLiteral("spots.svg")), 1}};
  plot.SaveImage();
  const QByteArray svg = FileBytes(dir.filePath(QStringLiteral("spots.svg")));
  QVERIFY(!svg.contains("...") && !svg.contains("\xE2\x80\xA6"));
  const QFontMetricsF metrics(Axis(*chart, Qt::AlignBottom)->labelsFont());
  QList<DrawnLabel> saved = SvgXLabels(svg, metrics);
  texts.clear();
  for (const DrawnLabel& label : saved) texts << label.text;
  if (experiments == 2) QCOMPARE(texts, (QStringList{"spot 1", "spot 2"}));
  QVERIFY2(saved.size() >= 2, qPrintable(texts.join(u'|')));
  for (qsizetype i = 1; i < saved.size(); ++i) {
    QVERIFY2(ExperimentOf(saved[i - 1].text) < ExperimentOf(saved[i].text), qPrintable(texts.join(u'|')));
    QVERIFY2(saved[i - 1].right < saved[i].left, qPrintable(saved[i - 1].text + " over " + saved[i].text));
  }
}

// The tip of the point under the pointer, whichever line it is on and
// whatever is drawn over it (the shaded bands of the lines after it).
void PlotWindowTest::showsAPointsTipUnderThePointer_data() {
  QTest::addColumn<QString>("example");
  QTest::addColumn<QString>("y");
  QTest::newRow("intensity") << "tin_coated_steel_depth_profile.vlx" << "Intensity";
  QTest::newRow("atomic %, under the bands") << "sio2_on_si_depth_profile.vlx" << "Atomic %";
}

void PlotWindowTest::showsAPointsTipUnderThePointer() {
  QFETCH(QString, example);
  QFETCH(QString, y);
  FakeDialogs dialogs;
  PlotWindow plot(dialogs, nullptr);
  plot.show();
  QVERIFY(QTest::qWaitForWindowExposed(&plot));
  plot.Follow(Read(kExamples + u'/' + example));
  auto* yChoice = FindPart<QComboBox>(plot, part_names::kYChoice);
  yChoice->setCurrentIndex(yChoice->findText(y));
  QChart* chart = ChartOf(plot);
  QTRY_VERIFY(chart->layout()->isActivated());
  auto* view = FindPart<QChartView>(plot, part_names::kChartView);
  for (QAbstractSeries* series : chart->series()) {
    auto* line = qobject_cast<QLineSeries*>(series);
    if (line == nullptr || line->count() < 3) continue;
    // Where the point is drawn once the window has settled.
    QTRY_VERIFY2([&] {
      const QPoint point = view->mapFromScene(chart->mapToScene(chart->mapToPosition(line->at(2), line)));
      QTest::mouseMove(view->viewport(), point + QPoint(1, -1));
      return QToolTip::isVisible();
    }(), qPrintable(line->name()));
    const QStringList tip = QToolTip::text().split(u'\n');
    QVERIFY2(tip.size() >= 4 && tip[1].startsWith(QStringLiteral("Experiment ")) && tip.contains(line->name()),
             qPrintable(line->name() + ": " + QToolTip::text()));
    // Away from every point the tip goes, and stands in the way of no other.
    QTest::mouseMove(view->viewport(), QPoint(2, 2));
    QTRY_VERIFY(!QToolTip::isVisible());
  }
}

// A log y image says so in its description and, as the window does under
// the chart, what it leaves out.
void PlotWindowTest::savesWhatALogAxisLeavesOut() {
  QTemporaryDir dir;
  FakeDialogs dialogs;
  PlotWindow plot(dialogs, nullptr);
  plot.show();
  QVERIFY(QTest::qWaitForWindowExposed(&plot));
  plot.Follow(Read(Example("steel_passive_film_20_rows_depth_profile.vlx")));
  FindPart<QCheckBox>(plot, part_names::kLogY)->setChecked(true);
  const QString note = FindPart<QLabel>(plot, part_names::kLogNote)->text();
  QVERIFY2(QRegularExpression(QStringLiteral("^Log y: [0-9]+ values of 0 or below are not drawn\\.$")).match(note).hasMatch(),
           qPrintable(note));
  const QString svg = dir.filePath(QStringLiteral("log.svg"));
  const QString png = dir.filePath(QStringLiteral("log.png"));
  dialogs.saveAnswers = {{svg, 1}, {png, 0}};
  plot.SaveImage();
  plot.SaveImage();
  QVERIFY(dialogs.messages.empty());
  const QByteArray bytes = FileBytes(svg);
  const QString described = SvgElementText(bytes, QStringLiteral("desc"));
  QVERIFY2(described.endsWith(QStringLiteral(" The y axis is logarithmic (base 10). ") + note), qPrintable(described));
  QVERIFY2(bytes.contains(">" + note.toUtf8() + "</text>"), "the note is not drawn in the SVG");
  QImageReader reader(png);
  QCOMPARE(reader.text(QStringLiteral("Description")), described);

  // On a linear axis the description says nothing of a log.
  FindPart<QCheckBox>(plot, part_names::kLogY)->setChecked(false);
  dialogs.saveAnswers = {{svg, 1}};
  plot.SaveImage();
  QVERIFY(!SvgElementText(FileBytes(svg), QStringLiteral("desc")).contains(QStringLiteral("log")));
  QVERIFY(!FileBytes(svg).contains(note.toUtf8()));
}

// Tab brings the focus to the chart, and a frame in the highlight colour
// shows it has it; it goes with the focus.
void PlotWindowTest::framesTheChartWithTheFocus() {
  FakeDialogs dialogs;
  PlotWindow plot(dialogs, nullptr);
  plot.show();
  plot.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&plot));
  plot.Follow(Read(Example("angle_resolved_sio2_on_si.vlx")));
  auto* view = FindPart<QChartView>(plot, part_names::kChartView);
  const QColor highlight = view->palette().color(QPalette::Highlight);
  const auto framed = [view, highlight] {
    const QImage image = view->viewport()->grab().toImage();
    const int w = image.width();
    const int h = image.height();
    for (const QPoint edge : {QPoint(0, h / 2), QPoint(w / 2, 0), QPoint(w - 1, h / 2), QPoint(w / 2, h - 1)}) {
      if (image.pixelColor(edge) != highlight) return false;
    }
    return true;
  };
  auto* logY = FindPart<QCheckBox>(plot, part_names::kLogY);
  logY->setFocus();
  QVERIFY(!framed());
  for (int tabs = 0; tabs < 8 && !view->hasFocus(); ++tabs) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QVERIFY(view->hasFocus());
  QVERIFY(framed());
  QTest::keyClick(view, Qt::Key_Tab);
  QVERIFY(!view->hasFocus());
  QVERIFY(!framed());
}

QTEST_MAIN(PlotWindowTest)
#include "plot_window_test.moc"
