#include "forms/plot_window.h"

#include <QAction>
#include <QAreaSeries>
#include <QBuffer>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageWriter>
#include <QKeySequence>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QSvgGenerator>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

#include "export/composition_plot.h"
#include "forms/composition_view.h"
#include "forms/thickness_view.h"
#include "forms/part_names.h"
#include "forms/save_file.h"
#include "forms/settings_store.h"
#include "forms/user_dialogs.h"

namespace orvellan::forms {

namespace {

QString Utf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// In the order of ImageFormat.
const QStringList kImageFilters = {QStringLiteral("PNG image (*.png)"), QStringLiteral("SVG image (*.svg)")};
enum class ImageFormat { Png, Svg };

// The choices as the combo box offers them; the share's own words say what it is.
QString YChoiceText(PlotY y) {
  switch (y) {
    case PlotY::Intensity: return QStringLiteral("Intensity");
    case PlotY::Energy: return QStringLiteral("Peak energy (eV)");
    case PlotY::Fwhm: return QStringLiteral("FWHM (eV)");
    case PlotY::IntensityShare: return QStringLiteral("Intensity / cross section, share (%) - uncorrected");
    case PlotY::AtomicPercent: return QStringLiteral("Atomic %");
  }
  return {};
}

// The y choices past PlotY's: ratio r of the composition is kRatioChoice + r.
constexpr int kRatioChoice = 100;
constexpr int kThicknessChoice = 99;  // d against θ, whatever x says

// Bands are drawn in their line's colour, this opaque.
constexpr double kBandAlpha = 0.22;

// A band has no legend entry of its own: its line's entry stands for both.
void HideFromLegend(QChart& chart, const QList<QAreaSeries*>& bands) {
  for (QAreaSeries* band : bands) {
    for (QLegendMarker* marker : chart.legend()->markers(band)) marker->setVisible(false);
  }
}

// A legend entry hides and shows its line, with its bands; a hidden one is dimmed.
void ToggleOnClick(QChart& chart, QLegendMarker* marker, const QList<QAreaSeries*>& bands) {
  QObject::connect(marker, &QLegendMarker::clicked, marker, [&chart, marker, bands] {
    QAbstractSeries* series = marker->series();
    series->setVisible(!series->isVisible());
    for (QAreaSeries* band : bands) band->setVisible(series->isVisible());
    HideFromLegend(chart, bands);
    QTimer::singleShot(0, marker, [&chart, bands] { HideFromLegend(chart, bands); });
    // The legend hides a hidden line's entry, later: shown again after it.
    marker->setVisible(true);
    QTimer::singleShot(0, marker, [marker] { marker->setVisible(true); });
    QBrush label = marker->labelBrush();
    QColor color = label.color();
    color.setAlphaF(series->isVisible() ? 1.0 : 0.4);
    label.setColor(color);
    marker->setLabelBrush(label);
  });
}

}  // namespace

PlotWindow::PlotWindow(UserDialogs& dialogs, QWidget* parent) : QWidget(parent, Qt::Window), dialogs_(dialogs) {
  setObjectName(QStringLiteral("plotWindow"));
  setWindowTitle(QStringLiteral("Plot"));
  yChoice_ = new QComboBox(this);
  yChoice_->setObjectName(part_names::kYChoice);
  for (PlotY y : kPlotYs) {
    if (y != PlotY::AtomicPercent) yChoice_->addItem(YChoiceText(y), static_cast<int>(y));
  }
  xChoice_ = new QComboBox(this);
  xChoice_->setObjectName(part_names::kXChoice);
  note_ = new QLabel(this);
  note_->setObjectName(part_names::kPlotNote);
  note_->setAlignment(Qt::AlignCenter);
  note_->setWordWrap(true);
  note_->setTextFormat(Qt::PlainText);
  chart_ = new QChart;  // replaced, and deleted, by each Redraw
  view_ = new QChartView(chart_, this);
  view_->setObjectName(part_names::kChartView);
  view_->setRenderHint(QPainter::Antialiasing);
  pages_ = new QStackedWidget(this);
  pages_->addWidget(note_);
  pages_->addWidget(view_);
  saveImage_ = new QPushButton(QStringLiteral("Save image..."), this);
  saveImage_->setObjectName(part_names::kSaveImage);

  auto* choices = new QHBoxLayout;
  choices->addWidget(new QLabel(QStringLiteral("y:"), this));
  choices->addWidget(yChoice_, 1);
  choices->addWidget(new QLabel(QStringLiteral("x:"), this));
  choices->addWidget(xChoice_);
  choices->addStretch(0);
  choices->addWidget(saveImage_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(choices);
  layout->addWidget(pages_, 1);
  bandNote_ = new QLabel(this);
  bandNote_->setObjectName(part_names::kBandNote);
  bandNote_->setWordWrap(true);
  bandNote_->setTextFormat(Qt::PlainText);
  bandNote_->hide();
  layout->addWidget(bandNote_);

  connect(yChoice_, &QComboBox::currentIndexChanged, this, &PlotWindow::Redraw);
  connect(xChoice_, &QComboBox::currentIndexChanged, this, &PlotWindow::Redraw);
  connect(saveImage_, &QPushButton::clicked, this, &PlotWindow::SaveImage);
  saveImageAction_ = new QAction(QStringLiteral("Save image..."), this);
  saveImageAction_->setShortcuts(QKeySequence::Save);
  saveImageAction_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(saveImageAction_, &QAction::triggered, this, &PlotWindow::SaveImage);
  addAction(saveImageAction_);
  resize(860, 520);
  Follow(shown_);
}

bool PlotWindow::ShowsChart() const { return pages_->currentWidget() == view_; }

void PlotWindow::Follow(const ReadShown& shown) {
  shown_ = shown;
  OfferCompositionChoices();
  const QSignalBlocker blocker(xChoice_);
  const QString before = xChoice_->currentText();
  xChoice_->clear();
  if (shown_.result) {
    for (LabelKind kind : NumericLabelKinds(*shown_.result)) {
      xChoice_->addItem(Utf8(LabelKindTitle(kind)), static_cast<int>(kind));
    }
  }
  xChoice_->addItem(QStringLiteral("Experiment"), -1);
  // The same label kind again where the new file has it, else the first
  // that reads as numbers.
  const int again = before == QStringLiteral("Experiment") ? -1 : xChoice_->findText(before);
  xChoice_->setCurrentIndex(std::max(0, again));
  Redraw();
}

// Atomic % and the ratios come and go with the composition; a choice made
// stays while the new read offers it, else the intensity is shown.
void PlotWindow::OfferCompositionChoices() {
  const QSignalBlocker blocker(yChoice_);
  const QString before = yChoice_->currentText();
  for (int i = yChoice_->count() - 1; i >= 0; --i) {
    const int data = yChoice_->itemData(i).toInt();
    if (data == static_cast<int>(PlotY::AtomicPercent) || data >= kThicknessChoice) yChoice_->removeItem(i);
  }
  if (shown_.result && shown_.result->status == ReadStatus::Read && shown_.thickness && shown_.thickness->Calculable()) {
    yChoice_->addItem(QStringLiteral("Thickness d (nm)"), kThicknessChoice);
  }
  const bool calculable = shown_.result && shown_.result->status == ReadStatus::Read && shown_.composition &&
                          shown_.composition->Calculable();
  if (calculable) {
    yChoice_->addItem(YChoiceText(PlotY::AtomicPercent), static_cast<int>(PlotY::AtomicPercent));
    const std::vector<RatioDefinition>& ratios = shown_.composition->ratios;
    for (std::size_t r = 0; r < ratios.size(); ++r) {
      if (ratios[r].problem.empty()) {
        yChoice_->addItem(QStringLiteral("Ratio ") + Utf8(ratios[r].text), kRatioChoice + static_cast<int>(r));
      }
    }
  }
  yChoice_->setCurrentIndex(std::max(0, yChoice_->findText(before)));
}

void PlotWindow::Redraw() {
  // A chart of its own each time: axes taken off a chart linger on screen.
  QChart* old = chart_;
  chart_ = new QChart;
  chart_->legend()->setAlignment(Qt::AlignRight);
  view_->setChart(chart_);
  delete old;
  QString note = CompanionNote(shown_);
  PlotData plot;
  std::vector<std::vector<std::optional<Band>>> bands;  // per series and point, where drawn
  const int choice = yChoice_->currentData().toInt();
  const bool composition = choice == static_cast<int>(PlotY::AtomicPercent) || choice >= kRatioChoice;
  const bool thickness = choice == kThicknessChoice;
  xChoice_->setEnabled(!thickness);  // θ is the thickness's own x
  if (note.isEmpty() && thickness) {
    if (shown_.thickness) plot = MakeThicknessPlot(*shown_.result, *shown_.thickness);
    if (plot.Empty()) note = QStringLiteral("Nothing to plot: no experiment gives a thickness (see Tables > Thickness).");
  } else if (note.isEmpty()) {
    const int x = xChoice_->currentData().toInt();
    const std::optional<LabelKind> against =
        x < 0 ? std::nullopt : std::optional<LabelKind>(static_cast<LabelKind>(x));
    if (!composition) {
      plot = MakeQuantityPlot(*shown_.result, static_cast<PlotY>(choice), against);
    } else if (shown_.composition && choice >= kRatioChoice) {
      RatioPlot ratio = MakeRatioPlot(*shown_.result, *shown_.composition,
                                      static_cast<std::size_t>(choice - kRatioChoice), against);
      plot = std::move(ratio.plot);
      bands.push_back(std::move(ratio.bands));
    } else if (shown_.composition) {
      plot = MakeAtomicPercentPlot(*shown_.result, *shown_.composition, against);
      bands = AtomicPercentBands(*shown_.result, *shown_.composition, against);
    }
    if (plot.Empty()) {
      note = composition
                 ? QStringLiteral("Nothing to plot: no experiment gives %1 (see Tables > Composition).").arg(yChoice_->currentText())
                 : QStringLiteral("Nothing to plot: the file gives no %1 for its elements.").arg(yChoice_->currentText());
    }
  }
  const bool drawn = note.isEmpty();
  note_->setText(note);
  pages_->setCurrentWidget(drawn ? static_cast<QWidget*>(view_) : note_);
  bandNote_->setText(drawn && composition ? BandNote() : QString());
  bandNote_->setVisible(!bandNote_->text().isEmpty());
  saveImage_->setEnabled(drawn);
  saveImageAction_->setEnabled(drawn);
  if (!drawn) return;

  chart_->setTitle(QFileInfo(shown_.path).fileName());
  double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
  bool first = true;
  const auto widen = [&](double px, double py) {
    xMin = first ? px : std::min(xMin, px);
    xMax = first ? px : std::max(xMax, px);
    yMin = first ? py : std::min(yMin, py);
    yMax = first ? py : std::max(yMax, py);
    first = false;
  };
  std::vector<std::pair<QLineSeries*, QList<QAreaSeries*>>> lines;
  for (std::size_t s = 0; s < plot.series.size(); ++s) {
    const PlotData::Series& data = plot.series[s];
    auto* series = new QLineSeries;
    series->setName(Utf8(data.name));
    series->setPointsVisible(true);
    for (const auto& [px, py] : data.points) {
      series->append(px, py);
      widen(px, py);
    }
    chart_->addSeries(series);  // its colour is the theme's from here on
    if (thickness && s == 1) {  // the fit's level: a line, not a measurement
      series->setPointsVisible(false);
      QPen pen = series->pen();
      pen.setStyle(Qt::DashLine);
      series->setPen(pen);
    }
    lines.emplace_back(series, QList<QAreaSeries*>());
    const std::vector<std::optional<Band>>* pointBands = s < bands.size() ? &bands[s] : nullptr;
    if (pointBands == nullptr || pointBands->size() != data.points.size()) continue;
    // One shaded area per run of neighbouring points that have a band.
    QColor shade = series->color();
    shade.setAlphaF(kBandAlpha);
    for (std::size_t p = 0; p < data.points.size();) {
      if (!(*pointBands)[p]) {
        ++p;
        continue;
      }
      // The area does not own its edges: they are its children, deleted with the chart.
      auto* area = new QAreaSeries;
      auto* upper = new QLineSeries(area);
      auto* lower = new QLineSeries(area);
      for (; p < data.points.size() && (*pointBands)[p]; ++p) {
        const double px = data.points[p].first;
        upper->append(px, (*pointBands)[p]->high);
        lower->append(px, (*pointBands)[p]->low);
        widen(px, (*pointBands)[p]->high);
        widen(px, (*pointBands)[p]->low);
      }
      area->setUpperSeries(upper);
      area->setLowerSeries(lower);
      area->setName(series->name() + QStringLiteral(" band"));
      area->setPen(Qt::NoPen);
      area->setBrush(shade);
      chart_->addSeries(area);
      lines.back().second.append(area);
    }
  }
  QAbstractAxis* xAxis = nullptr;
  if (plot.categories.empty()) {
    auto* axis = new QValueAxis;
    const double pad = xMax > xMin ? 0.0 : 1.0;  // one x alone still needs a width
    axis->setRange(xMin - pad, xMax + pad);
    axis->applyNiceNumbers();
    axis->setLabelFormat(QStringLiteral("%g"));
    xAxis = axis;
  } else {
    auto* axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    for (std::size_t i = 0; i < plot.categories.size(); ++i) {
      // Category labels must differ; a repeated name gets its number.
      QString label = Utf8(plot.categories[i]);
      if (axis->categoriesLabels().contains(label)) label += QStringLiteral(" (%1)").arg(i + 1);
      axis->append(label, static_cast<double>(i + 1));
    }
    axis->setRange(0.5, static_cast<double>(plot.categories.size()) + 0.5);
    xAxis = axis;
  }
  auto* yAxis = new QValueAxis;
  const double pad = yMax > yMin ? (yMax - yMin) * 0.05 : std::max(1.0, std::abs(yMax) * 0.05);
  // Values that are all positive keep a zero floor, never a negative one.
  if (choice == static_cast<int>(PlotY::AtomicPercent)) {
    yAxis->setRange(0.0, 100.0);  // shares: the whole scale, always
  } else if (thickness) {
    // From 0, so that d that agree to the digit show as one level, not as noise.
    yAxis->setRange(0.0, yMax > 0 ? yMax * 1.2 : 1.0);
    yAxis->applyNiceNumbers();
  } else {
    yAxis->setRange(yMin >= 0 ? std::max(0.0, yMin - pad) : yMin - pad, yMax + pad);
    yAxis->applyNiceNumbers();
  }
  yAxis->setLabelFormat(QStringLiteral("%g"));
  xAxis->setTitleText(Utf8(plot.xTitle));
  yAxis->setTitleText(Utf8(plot.yTitle).toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")));
  chart_->addAxis(xAxis, Qt::AlignBottom);
  chart_->addAxis(yAxis, Qt::AlignLeft);
  for (QAbstractSeries* series : chart_->series()) {
    series->attachAxis(xAxis);
    series->attachAxis(yAxis);
  }
  for (const auto& [line, lineBands] : lines) {
    HideFromLegend(*chart_, lineBands);
    for (QLegendMarker* marker : chart_->legend()->markers(line)) ToggleOnClick(*chart_, marker, lineBands);
  }
}

QString PlotWindow::BandNote() const {
  if (!shown_.composition || shown_.composition->varied.empty()) return {};
  QString note = QStringLiteral("Shaded: the lowest to highest value over what the file does not state: ");
  for (std::size_t i = 0; i < shown_.composition->varied.size(); ++i) {
    note += (i == 0 ? QString() : QStringLiteral("; ")) + Utf8(shown_.composition->varied[i]);
  }
  return note + QLatin1Char('.');
}

QString PlotWindow::ImageDescription() const {
  if (yChoice_->currentData().toInt() == kThicknessChoice) {
    return QStringLiteral("%1 against the emission angle \u03B8 of %2, plotted by Orvellan %3. Uniform overlayer, %4; "
                          "inputs: %5.")
        .arg(yChoice_->currentText(), QFileInfo(shown_.path).fileName(), QCoreApplication::applicationVersion(),
             Utf8(ThicknessModelWords()), Utf8(ThicknessInputWords(shown_.thicknessInputs)));
  }
  QString description = QStringLiteral("%1 against %2 of %3, plotted by Orvellan %4. %5.")
                            .arg(yChoice_->currentText(), xChoice_->currentText(), QFileInfo(shown_.path).fileName(),
                                 QCoreApplication::applicationVersion(), InstrumentWords(shown_.preset, shown_.settings));
  if (bandNote_->isVisibleTo(this)) description += QLatin1Char(' ') + bandNote_->text();
  return description;
}

void PlotWindow::SaveImage() {
  if (!ShowsChart()) return;
  const QFileInfo read(shown_.path);
  const QString suggested = read.dir().filePath(read.completeBaseName() + QStringLiteral(".png"));
  const std::optional<SaveChoice> chosen = ChooseSaveTarget(dialogs_, this, QStringLiteral("Save image"), kImageFilters, suggested);
  if (!chosen) return;
  // Drawn in memory first: the file is only written once the whole image is made.
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QString failure;
  if (static_cast<ImageFormat>(chosen->filter) == ImageFormat::Svg) {
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(view_->size());
    svg.setViewBox(view_->rect());
    // Written into the XML as given: escaped here, so a name with "&" or "<" keeps it whole.
    svg.setTitle(chart_->title().toHtmlEscaped());
    svg.setDescription(ImageDescription().toHtmlEscaped());
    QPainter painter;
    if (!painter.begin(&svg)) {
      failure = QStringLiteral("The SVG image could not be drawn");
    } else {
      view_->render(&painter);
      if (!painter.end()) failure = QStringLiteral("The SVG image could not be drawn");
    }
  } else {
    QImageWriter writer(&buffer, "png");
    QImage image = view_->grab().toImage();
    image.setText(QStringLiteral("Description"), ImageDescription());
    if (!writer.write(image)) failure = writer.errorString();
  }
  if (!failure.isEmpty()) {
    dialogs_.ShowMessage(this, MessageIcon::Critical, SaveFailureText(chosen->path, failure));
    return;
  }
  const QByteArray& bytes = buffer.data();
  SaveBytes(dialogs_, this, chosen->path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace orvellan::forms
