#include "forms/plot_window.h"

#include <QAction>
#include <QAreaSeries>
#include <QBuffer>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QLocale>
#include <QLogValueAxis>
#include <QPageSize>
#include <QPdfWriter>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QImageWriter>
#include <QKeySequence>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QPainter>
#include <QPushButton>
#include <QScatterSeries>
#include <QStackedWidget>
#include <QSvgGenerator>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "common/text.h"
#include "common/number_text.h"
#include "export/composition_plot.h"
#include "export/composition_words.h"
#include "export/thickness_table.h"
#include "forms/chart_image.h"
#include "forms/companion_window.h"
#include "forms/part_names.h"
#include "forms/save_file.h"
#include "forms/settings_store.h"
#include "forms/user_dialogs.h"

namespace orvellan::forms {

namespace {

QString Utf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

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

// Bands are drawn in their line's colour, this opaque.
constexpr double kBandAlpha = 0.22;

// Axis numbers in the decimal separator in force, never grouped.
QLocale NumberLocale(DecimalSeparator separator) {
  QLocale locale = separator == ',' ? QLocale(QLocale::German, QLocale::Germany) : QLocale::c();
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale;
}

QString PlotValue(double value, DecimalSeparator separator) {
  return Utf8(NumberText(value, number_style::kPlotValue, separator));
}

}  // namespace

PlotWindow::PlotWindow(UserDialogs& dialogs, QWidget* parent) : QWidget(parent, Qt::Window), dialogs_(dialogs) {
  NameCompanion(*this, Companion::Plot);
  yChoice_ = TypedChoice<PlotYChoice>(new QComboBox(this));
  yChoice_.Box()->setObjectName(part_names::kYChoice);
  xChoice_ = TypedChoice<PlotXChoice>(new QComboBox(this));
  xChoice_.Box()->setObjectName(part_names::kXChoice);
  note_ = new QLabel(this);
  note_->setObjectName(part_names::kPlotNote);
  note_->setAlignment(Qt::AlignCenter);
  note_->setWordWrap(true);
  note_->setTextFormat(Qt::PlainText);
  logY_ = new QCheckBox(QStringLiteral("&Log y"), this);
  logY_->setObjectName(part_names::kLogY);
  chartPage_ = new QWidget(this);
  chart_ = new QChart;  // replaced, and deleted, by each Redraw
  view_ = new chart_style::ZoomView(chart_, chartPage_);
  view_->setObjectName(part_names::kChartView);
  view_->setRenderHint(QPainter::Antialiasing);
  // Not a tool tip: the points' tips show there.
  view_->setAccessibleDescription(QStringLiteral("Drag to zoom in, right-click to zoom out; arrows or a middle drag pan; "
                                                 "Home or a double-click shows it all"));
  legend_ = new chart_style::Legend(chartPage_);
  legend_->setObjectName(part_names::kPlotLegend);
  legend_->setAccessibleName(QStringLiteral("Legend"));
  auto* chartLayout = new QHBoxLayout(chartPage_);
  chartLayout->setContentsMargins(0, 0, 0, 0);
  chartLayout->setSpacing(0);
  chartLayout->addWidget(view_, 1);
  chartLayout->addWidget(legend_);
  pages_ = new QStackedWidget(this);
  pages_->addWidget(note_);
  pages_->addWidget(chartPage_);
  saveImage_ = new QPushButton(QStringLiteral("Save image..."), this);
  saveImage_->setObjectName(part_names::kSaveImage);

  auto* choices = new QHBoxLayout;
  choices->addWidget(new QLabel(QStringLiteral("y:"), this));
  choices->addWidget(yChoice_.Box(), 1);
  choices->addWidget(new QLabel(QStringLiteral("x:"), this));
  choices->addWidget(xChoice_.Box());
  choices->addWidget(logY_);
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
  logNote_ = new QLabel(this);
  logNote_->setObjectName(part_names::kLogNote);
  logNote_->setTextFormat(Qt::PlainText);
  logNote_->hide();
  layout->addWidget(logNote_);

  connect(yChoice_.Box(), &QComboBox::currentIndexChanged, this, &PlotWindow::Redraw);
  connect(xChoice_.Box(), &QComboBox::currentIndexChanged, this, &PlotWindow::Redraw);
  connect(logY_, &QCheckBox::toggled, this, &PlotWindow::Redraw);
  legend_->onToggle = [this](int index, bool shown) {
    if (index < 0 || static_cast<std::size_t>(index) >= lines_.size()) return;
    entries_[static_cast<std::size_t>(index)].shown = shown;
    const DrawnLine& drawn = lines_[static_cast<std::size_t>(index)];
    drawn.series->setVisible(shown);
    for (QAreaSeries* band : drawn.bands) band->setVisible(shown);
    std::erase(hidden_, drawn.line);
    if (!shown) hidden_.push_back(drawn.line);
  };
  connect(saveImage_, &QPushButton::clicked, this, &PlotWindow::SaveImage);
  saveImageAction_ = new QAction(QStringLiteral("Save image..."), this);
  saveImageAction_->setShortcuts(QKeySequence::Save);
  saveImageAction_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(saveImageAction_, &QAction::triggered, this, &PlotWindow::SaveImage);
  addAction(saveImageAction_);
  resize(860, 520);
  Follow(shown_);
}

bool PlotWindow::ShowsChart() const { return pages_->currentWidget() == chartPage_; }

void PlotWindow::Follow(std::shared_ptr<const ReadShown> shown) {
  shown_ = std::move(shown);
  if (shown_->path != hiddenFor_) hidden_.clear();
  hiddenFor_ = shown_->path;
  OfferYChoices();
  const QSignalBlocker blocker(xChoice_.Box());
  const std::optional<PlotXChoice> before = xChoice_.Current();
  xChoice_.Clear();
  if (shown_->result) {
    for (LabelKind kind : NumericLabelKinds(*shown_->result)) xChoice_.Add(Utf8(LabelKindTitle(kind)), kind);
  }
  xChoice_.Add(QStringLiteral("Experiment"), std::nullopt);
  // The same label kind again where the new file has it, else the first
  // that reads as numbers.
  if (!before || !*before || !xChoice_.Choose(*before)) xChoice_.Box()->setCurrentIndex(0);
  Redraw();
}

// The read's quantities always; the thickness, atomic % and the ratios
// come and go with what the read gives. A choice made stays while the new
// read offers it, else the intensity is shown.
void PlotWindow::OfferYChoices() {
  const QSignalBlocker blocker(yChoice_.Box());
  const std::optional<PlotYChoice> before = yChoice_.Current();
  yChoice_.Clear();
  for (PlotY y : kPlotYs) {
    if (y != PlotY::AtomicPercent) yChoice_.Add(YChoiceText(y), y);
  }
  if (shown_->result && shown_->result->status == ReadStatus::Read && shown_->thickness && shown_->thickness->Calculable()) {
    yChoice_.Add(QStringLiteral("Thickness d (nm)"), ThicknessY{});
  }
  const bool calculable = shown_->result && shown_->result->status == ReadStatus::Read && shown_->composition &&
                          shown_->composition->Calculable();
  if (calculable) {
    yChoice_.Add(YChoiceText(PlotY::AtomicPercent), PlotY::AtomicPercent);
    for (const RatioDefinition& ratio : shown_->composition->ratios) {
      if (ratio.Given()) yChoice_.Add(QStringLiteral("Ratio ") + Utf8(ratio.text), RatioY{ratio.text});
    }
  }
  if (!before || !yChoice_.Choose(*before)) yChoice_.Box()->setCurrentIndex(0);
}

void PlotWindow::Redraw() {
  QString note = CompanionNote(*shown_);
  PlotData plot;
  std::vector<std::vector<std::optional<Band>>> bands;  // per series and point, where drawn
  const PlotYChoice choice = yChoice_.Current().value_or(PlotY::Intensity);
  const auto* quantity = std::get_if<PlotY>(&choice);
  const auto* ratio = std::get_if<RatioY>(&choice);
  const bool atomicPercent = quantity != nullptr && *quantity == PlotY::AtomicPercent;
  const bool composition = atomicPercent || ratio != nullptr;
  const bool thickness = std::holds_alternative<ThicknessY>(choice);
  xChoice_.Box()->setEnabled(!thickness);  // θ is the thickness's own x
  if (note.isEmpty() && thickness) {
    if (shown_->thickness) plot = MakeThicknessPlot(*shown_->result, *shown_->thickness);
    if (plot.Empty()) note = QStringLiteral("Nothing to plot: no experiment gives a thickness (see Tables > Thickness).");
  } else if (note.isEmpty()) {
    const PlotXChoice against = xChoice_.Current().value_or(std::nullopt);
    if (!composition) {
      plot = MakeQuantityPlot(*shown_->result, *quantity, against);
    } else if (shown_->composition && ratio != nullptr) {
      const std::vector<RatioDefinition>& ratios = shown_->composition->ratios;
      const auto asked = std::find_if(ratios.begin(), ratios.end(), [ratio](const RatioDefinition& definition) {
        return definition.text == ratio->definition && definition.Given();
      });
      if (asked != ratios.end()) {
        RatioPlot drawn = MakeRatioPlot(*shown_->result, *shown_->composition,
                                        static_cast<std::size_t>(asked - ratios.begin()), against);
        plot = std::move(drawn.plot);
        bands.push_back(std::move(drawn.bands));
      }
    } else if (shown_->composition) {
      plot = MakeAtomicPercentPlot(*shown_->result, *shown_->composition, against);
      bands = AtomicPercentBands(*shown_->result, *shown_->composition, against);
    }
    if (plot.Empty()) {
      note = composition
                 ? QStringLiteral("Nothing to plot: no experiment gives %1 (see Tables > Composition).").arg(yChoice_.Box()->currentText())
                 : QStringLiteral("Nothing to plot: the file gives no %1 for its elements.").arg(yChoice_.Box()->currentText());
    }
  }
  plot_ = std::move(plot);
  bands_ = std::move(bands);
  drawnY_ = choice;
  fullScale_ = atomicPercent;
  thickness_ = thickness;
  entries_.clear();
  lines_.clear();
  int leftOut = 0;
  QChart* chart = note.isEmpty() ? BuildChart(&leftOut, true) : new QChart;
  if (note.isEmpty() && leftOut > 0 && chart->series().isEmpty()) {
    note = QStringLiteral("Nothing to plot on a log y axis: no value is above 0.");
  }
  // A chart of its own each time: axes taken off a chart linger on screen.
  QChart* old = chart_;
  chart_ = chart;
  view_->setChart(chart_);
  delete old;
  const bool drawn = note.isEmpty();
  note_->setText(note);
  pages_->setCurrentWidget(drawn ? chartPage_ : static_cast<QWidget*>(note_));
  bandNote_->setText(drawn && composition ? BandNote() : QString());
  bandNote_->setVisible(!bandNote_->text().isEmpty());
  logNote_->setText(drawn && leftOut > 0 ? (leftOut == 1 ? QStringLiteral("Log y: 1 value of 0 or below is not drawn.")
                                                         : QStringLiteral("Log y: %1 values of 0 or below are not drawn.").arg(leftOut))
                                         : QString());
  logNote_->setVisible(!logNote_->text().isEmpty());
  saveImage_->setEnabled(drawn);
  saveImageAction_->setEnabled(drawn);
  if (!drawn) {
    entries_.clear();
    lines_.clear();
  }
  legend_->SetEntries(entries_);
  view_->RememberRanges();
}

QChart* PlotWindow::BuildChart(int* leftOut, bool onScreen) {
  auto* chart = new QChart;
  chart->legend()->hide();  // the legend beside the chart shows every entry
  chart->setLocalizeNumbers(true);
  chart->setLocale(NumberLocale(shown_->separator));
  const QString name = QFileInfo(shown_->path).fileName();
  const std::optional<std::string>& title = shown_->result ? shown_->result->title : std::nullopt;
  // The file's TITLE over its name; the title is rich text, so both are escaped.
  chart->setTitle((title && !title->empty() ? Utf8(Windows1252ToUtf8(*title)).toHtmlEscaped() + QStringLiteral("<br>")
                                            : QString()) +
                  name.toHtmlEscaped());
  QFont titleFont = chart->titleFont();
  titleFont.setBold(true);
  chart->setTitleFont(titleFont);
  const bool log = logY_->isChecked();
  double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
  bool first = true;
  const auto widen = [&](double px, double py) {
    xMin = first ? px : std::min(xMin, px);
    xMax = first ? px : std::max(xMax, px);
    yMin = first ? py : std::min(yMin, py);
    yMax = first ? py : std::max(yMax, py);
    first = false;
  };
  std::vector<chart_style::Legend::Entry> entries;
  std::vector<DrawnLine> lines;
  for (std::size_t s = 0; s < plot_.series.size(); ++s) {
    const PlotData::Series& data = plot_.series[s];
    auto* series = new QLineSeries;
    series->setName(Utf8(data.name));
    chart_style::SeriesStyle style = chart_style::StyleOf(static_cast<int>(s));
    const bool level = plot_.level == s;
    if (level) style.dash = Qt::DashLine;
    chart_style::ApplyStyle(*series, style);
    std::vector<int> pointOf;  // the data point of each drawn point
    for (std::size_t p = 0; p < data.points.size(); ++p) {
      const auto& [px, py] = data.points[p];
      if (log && !(py > 0)) {
        ++*leftOut;
        continue;
      }
      series->append(px, py);
      pointOf.push_back(static_cast<int>(p));
      widen(px, py);
    }
    if (series->count() == 0 && log) {
      delete series;
      continue;
    }
    chart->addSeries(series);
    chart_style::ShowPointTips(*series, [this, s, pointOf](int i) { return PointText(s, pointOf[static_cast<std::size_t>(i)]); });
    const PlotLine line = LineOf(s);
    const bool shown = std::find(hidden_.begin(), hidden_.end(), line) == hidden_.end();
    series->setVisible(shown);
    if (level) {  // a line, not a measurement
      series->setLightMarker(QImage());
      series->setPointsVisible(false);
    } else if (!onScreen) {
      chart->addSeries(chart_style::VectorMarkers(*series, style));
    }
    entries.push_back({series->name(), style, shown});
    lines.push_back({line, series, {}});
    const std::vector<std::optional<Band>>* pointBands = s < bands_.size() ? &bands_[s] : nullptr;
    if (pointBands == nullptr || pointBands->size() != data.points.size()) continue;
    // One shaded area per run of neighbouring points that have a band.
    QColor shade = style.colour;
    shade.setAlphaF(kBandAlpha);
    const auto banded = [&](std::size_t p) { return (*pointBands)[p] && (!log || (*pointBands)[p]->low > 0); };
    for (std::size_t p = 0; p < data.points.size();) {
      if (!banded(p)) {
        ++p;
        continue;
      }
      // The area does not own its edges: they are its children, deleted with the chart.
      auto* area = new QAreaSeries;
      auto* upper = new QLineSeries(area);
      auto* lower = new QLineSeries(area);
      for (; p < data.points.size() && banded(p); ++p) {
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
      area->setVisible(shown);
      chart->addSeries(area);
      lines.back().bands.append(area);
    }
  }
  if (chart->series().isEmpty()) return chart;
  QAbstractAxis* xAxis = nullptr;
  if (plot_.categories.empty()) {
    auto* axis = new QValueAxis;
    chart_style::SetPaddedRange(*axis, xMin, xMax);
    xAxis = axis;
  } else {
    auto* axis = new QCategoryAxis;
    QStringList names;
    for (const std::string& name : plot_.categories) names << Utf8(name);
    chart_style::LabelExperiments(*chart, *axis, names);
    xAxis = axis;
  }
  QAbstractAxis* yAxis = nullptr;
  if (log) {
    auto* axis = new QLogValueAxis;
    axis->setBase(10.0);
    chart_style::SetPaddedRange(*axis, yMin, yMax);
    yAxis = axis;
  } else {
    auto* axis = new QValueAxis;
    if (fullScale_) {
      chart_style::SetPaddedRange(*axis, 0.0, 100.0);  // shares: the whole scale, always
    } else if (thickness_) {
      // From 0, so that d that agree to the digit show as one level, not as noise.
      chart_style::SetPaddedRange(*axis, 0.0, yMax > 0 ? yMax * 1.2 : 1.0);
    } else {
      chart_style::SetPaddedRange(*axis, yMin, yMax);
    }
    yAxis = axis;
  }
  xAxis->setTitleText(Utf8(plot_.xTitle));
  yAxis->setTitleText(Utf8(plot_.yTitle).toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")));
  chart->addAxis(xAxis, Qt::AlignBottom);
  chart->addAxis(yAxis, Qt::AlignLeft);
  for (QAbstractSeries* series : chart->series()) {
    series->attachAxis(xAxis);
    series->attachAxis(yAxis);
  }
  if (onScreen) {
    entries_ = std::move(entries);
    lines_ = std::move(lines);
  }
  return chart;
}

PlotLine PlotWindow::LineOf(std::size_t series) const {
  if (const auto* quantity = std::get_if<PlotY>(&drawnY_)) {
    // A quantity's series are the element rows in order; the at.%'s are named by symbol.
    if (*quantity == PlotY::AtomicPercent) return SymbolLine{plot_.series[series].name};
    return RowLine{series};
  }
  return OwnLine{drawnY_, series};
}

QString PlotWindow::PointText(std::size_t series, int point) const {
  if (series >= plot_.series.size() || point < 0) return {};
  const PlotData::Series& data = plot_.series[series];
  const auto p = static_cast<std::size_t>(point);
  QStringList lines{QFileInfo(shown_->path).fileName()};
  if (p < data.experiments.size() && shown_->result) {
    const std::size_t e = data.experiments[p];
    const std::optional<std::string>& name =
        e < shown_->result->experiments.size() ? shown_->result->experiments[e].labels.name : std::nullopt;
    lines << (name && !name->empty() ? QStringLiteral("Experiment %1: %2").arg(e + 1).arg(Utf8(Windows1252ToUtf8(*name)))
                                     : QStringLiteral("Experiment %1").arg(e + 1));
  }
  if (plot_.categories.empty()) lines << Utf8(plot_.xTitle) + QStringLiteral(": ") + PlotValue(data.points[p].first, shown_->separator);
  lines << Utf8(data.name);
  const QString y = Utf8(plot_.yTitle).section(QLatin1Char('\n'), 0, 0);
  lines << y + QStringLiteral(": ") + PlotValue(data.points[p].second, shown_->separator);
  return lines.join(QLatin1Char('\n'));
}

QString PlotWindow::BandNote() const {
  if (!shown_->composition || shown_->composition->varied.empty()) return {};
  QString note = QStringLiteral("Shaded: the lowest to highest value over what the file does not state: ");
  const std::vector<std::string> varied = VariedLines(*shown_->composition);
  for (std::size_t i = 0; i < varied.size(); ++i) note += (i == 0 ? QString() : QStringLiteral("; ")) + Utf8(varied[i]);
  return note + QLatin1Char('.');
}

QString PlotWindow::ImageDescription() const {
  QString description;
  if (std::holds_alternative<ThicknessY>(drawnY_)) {
    description = QStringLiteral("%1 against the emission angle \u03B8 of %2, plotted by Orvellan %3. Uniform overlayer, %4; "
                                 "inputs: %5.")
                      .arg(yChoice_.Box()->currentText(), QFileInfo(shown_->path).fileName(),
                           QCoreApplication::applicationVersion(), Utf8(ThicknessModelSentence()),
                           Utf8(ThicknessInputWords(shown_->thicknessInputs)));
  } else {
    description = QStringLiteral("%1 against %2 of %3, plotted by Orvellan %4. %5.")
                      .arg(yChoice_.Box()->currentText(), xChoice_.Box()->currentText(), QFileInfo(shown_->path).fileName(),
                           QCoreApplication::applicationVersion(), InstrumentWords(shown_->preset, shown_->settings));
    if (bandNote_->isVisibleTo(this)) description += QLatin1Char(' ') + bandNote_->text();
  }
  if (logY_->isChecked()) description += QStringLiteral(" The y axis is logarithmic (base 10).");
  if (logNote_->isVisibleTo(this)) description += QLatin1Char(' ') + logNote_->text();
  return description;
}

void PlotWindow::Render(QPainter& painter, QSizeF size) {
  int leftOut = 0;
  // A chart of its own at the image's size: the one on screen keeps its layout.
  QChart* chart = BuildChart(&leftOut, false);
  for (Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
    const QList<QAbstractAxis*> shown = chart_->axes(orientation);
    const QList<QAbstractAxis*> drawn = chart->axes(orientation);
    if (shown.isEmpty() || drawn.isEmpty()) continue;
    if (auto* from = qobject_cast<QValueAxis*>(shown.constFirst())) drawn.constFirst()->setRange(from->min(), from->max());
    if (auto* from = qobject_cast<QLogValueAxis*>(shown.constFirst())) drawn.constFirst()->setRange(from->min(), from->max());
  }
  // What a log axis leaves out, under the chart as under the one on screen.
  const QString note = logNote_->isVisibleTo(this) ? logNote_->text() : QString();
  chart_image::RenderWithLegend(painter, size, chart, entries_, font(), logicalDpiY(), note);
}

void PlotWindow::SaveImage() {
  if (!ShowsChart()) return;
  const QFileInfo read(shown_->path);
  const QString suggested = read.dir().filePath(read.completeBaseName() + QStringLiteral(".png"));
  chart_image::SaveImage(
      dialogs_, this, suggested, chartPage_->size(), imageSize_,
      [this, &read] { return chart_image::ImageWords{read.fileName(), ImageDescription()}; },
      [this](QPainter& painter, QSizeF size) { Render(painter, size); });
}

}  // namespace orvellan::forms
