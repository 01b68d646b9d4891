#include "forms/chart_style.h"

#include <QCategoryAxis>
#include <QChart>
#include <QCursor>
#include <QFontMetricsF>
#include <QIcon>
#include <QPixmap>
#include <QKeyEvent>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScatterSeries>
#include <QToolTip>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace orvellan::forms::chart_style {

namespace {

// Okabe & Ito, "Color Universal Design (CUD): how to make figures and
// presentations that are friendly to colorblind people" (2008),
// https://jfly.uni-koeln.de/color/ : eight colours that stay apart under
// the common colour-vision deficiencies. Yellow last: it is faint on white.
constexpr QRgb kPalette[] = {0x0072B2, 0xD55E00, 0x009E73, 0xCC79A7, 0xE69F00, 0x56B4E9, 0x000000, 0xF0E442};
constexpr int kColours = static_cast<int>(std::size(kPalette));
constexpr Qt::PenStyle kDashes[] = {Qt::SolidLine, Qt::DashLine, Qt::DashDotLine};
constexpr Marker kMarkers[] = {Marker::Circle, Marker::Square, Marker::Diamond, Marker::Triangle, Marker::Pentagon};

constexpr double kLineWidth = 1.6;
constexpr double kMarkerSide = 9.0;
// Drawn this many times larger than shown, so a marker stays sharp in a
// large or printed image.
constexpr int kMarkerOversample = 8;

// A round step for about five ticks over the span.
double NiceStep(double span) {
  const double raw = span / 5.0;
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  const double n = raw / magnitude;
  return (n < 1.5 ? 1.0 : n < 3.0 ? 2.0 : n < 7.0 ? 5.0 : 10.0) * magnitude;
}

QPen LinePen(const SeriesStyle& style) {
  QPen pen(style.colour, kLineWidth, style.dash);
  pen.setCapStyle(Qt::FlatCap);
  return pen;
}

void PaintMarker(QPainter& painter, QPointF centre, Marker marker, double side, const QColor& colour) {
  painter.save();
  painter.translate(centre);
  painter.setPen(QPen(colour.darker(130), std::max(1.0, side / 9.0)));
  painter.setBrush(colour);
  painter.drawPath(MarkerPath(marker, side));
  painter.restore();
}

}  // namespace

QImage MarkerImage(const SeriesStyle& style) {
  const int side = static_cast<int>(kMarkerSide) * kMarkerOversample;
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  PaintMarker(painter, QPointF(side / 2.0, side / 2.0), style.marker, side - kMarkerOversample, style.colour);
  return image;
}

SeriesStyle StyleOf(int index) {
  const int i = std::max(0, index);
  return {QColor(kPalette[i % kColours]), kDashes[(i / kColours) % std::size(kDashes)],
          kMarkers[i % std::size(kMarkers)]};
}

QPainterPath MarkerPath(Marker marker, double side) {
  const double r = side / 2.0;
  QPainterPath path;
  switch (marker) {
    case Marker::Circle: path.addEllipse(QPointF(0, 0), r, r); break;
    case Marker::Square: path.addRect(QRectF(-r * 0.85, -r * 0.85, side * 0.85, side * 0.85)); break;
    case Marker::Diamond: path.addPolygon(QPolygonF({{0, -r}, {r, 0}, {0, r}, {-r, 0}, {0, -r}})); break;
    case Marker::Triangle: path.addPolygon(QPolygonF({{0, -r}, {r, r * 0.8}, {-r, r * 0.8}, {0, -r}})); break;
    case Marker::Pentagon: {
      QPolygonF pentagon;
      for (int k = 0; k <= 5; ++k) {
        const double angle = -M_PI / 2 + k * 2 * M_PI / 5;
        pentagon << QPointF(r * std::cos(angle), r * std::sin(angle));
      }
      path.addPolygon(pentagon);
      break;
    }
  }
  return path;
}

void ApplyStyle(QLineSeries& series, const SeriesStyle& style) { ApplyStyle(series, style, MarkerImage(style)); }

void ApplyStyle(QLineSeries& series, const SeriesStyle& style, const QImage& marker) {
  series.setPen(LinePen(style));
  series.setColor(style.colour);
  series.setPointsVisible(true);
  series.setMarkerSize(kMarkerSide);
  series.setLightMarker(marker);
}

QScatterSeries* VectorMarkers(QLineSeries& series, const SeriesStyle& style) {
  series.setLightMarker(QImage());
  series.setPointsVisible(false);
  auto* markers = new QScatterSeries;
  markers->setName(series.name());
  markers->append(series.points());
  switch (style.marker) {
    case Marker::Circle: markers->setMarkerShape(QScatterSeries::MarkerShapeCircle); break;
    case Marker::Square: markers->setMarkerShape(QScatterSeries::MarkerShapeRectangle); break;
    case Marker::Diamond: markers->setMarkerShape(QScatterSeries::MarkerShapeRotatedRectangle); break;
    case Marker::Triangle: markers->setMarkerShape(QScatterSeries::MarkerShapeTriangle); break;
    case Marker::Pentagon: markers->setMarkerShape(QScatterSeries::MarkerShapePentagon); break;
  }
  markers->setMarkerSize(kMarkerSide);
  markers->setColor(style.colour);
  markers->setBorderColor(style.colour.darker(130));
  markers->setVisible(series.isVisible());
  return markers;
}

void PaintSample(QPainter& painter, const QRectF& area, const SeriesStyle& style, bool shown) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  if (!shown) painter.setOpacity(0.3);
  const double y = area.center().y();
  painter.setPen(LinePen(style));
  painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
  PaintMarker(painter, QPointF(area.center().x(), y), style.marker, std::min(area.height(), kMarkerSide), style.colour);
  painter.restore();
}

// Ticks at round numbers for the range shown, with the decimals they need.
void FitTicks(QValueAxis& axis) {
  const double span = axis.max() - axis.min();
  if (!(span > 0)) return;
  const double step = NiceStep(span);
  axis.setTickInterval(step);
  const int decimals = std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9)));
  axis.setLabelFormat(QStringLiteral("%.%1f").arg(decimals));
}

void SetPaddedRange(QValueAxis& axis, double low, double high) {
  double span = high - low;
  if (!(span > 0)) span = std::max(1.0, std::abs(high) * 0.1);  // one value alone still needs a width
  const double pad = span * 0.05;
  axis.setTickType(QValueAxis::TicksDynamic);
  axis.setTickAnchor(0.0);
  axis.setRange(low - pad, high + pad);
  FitTicks(axis);
  // A zoom keeps about as many ticks as before.
  QObject::connect(&axis, &QValueAxis::rangeChanged, &axis, [&axis] { FitTicks(axis); });
}

void SetPaddedRange(QLogValueAxis& axis, double low, double high) {
  const double factor = std::max(1.15, std::pow(high / low, 0.05));
  axis.setRange(low / factor, high * factor);
  axis.setLabelFormat(QStringLiteral("%.6g"));
}

namespace {

// The tips of a series' points, kept on the series for the view to find.
class PointTips : public QObject {
 public:
  PointTips(QXYSeries& series, std::function<QString(int)> text) : QObject(&series), text_(std::move(text)) {}
  QString Text(int point) const { return text_(point); }

 private:
  std::function<QString(int)> text_;
};

const PointTips* TipsOf(const QXYSeries& series) {
  for (const QObject* child : series.children()) {
    if (const auto* tips = dynamic_cast<const PointTips*>(child)) return tips;
  }
  return nullptr;
}

// How near the pointer must come to a point, in pixels, for its tip: about a marker's size.
constexpr double kTipReach = 8.0;

// The focus frame's width, in pixels.
constexpr double kFocusFrame = 2.0;

// Room a label keeps from its neighbours and the axis' ends, and the
// padding the chart puts on both sides of an axis label.
constexpr double kLabelGap = 8.0;
constexpr double kLabelPadding = 10.0;

// The labels of an experiment axis, refitted to its width and range.
class ExperimentLabels : public QObject {
 public:
  ExperimentLabels(QChart& chart, QCategoryAxis& axis, QStringList names)
      : QObject(&axis), chart_(chart), axis_(axis), names_(std::move(names)) {}

  void Fit() {
    std::vector<std::pair<QString, double>> labels = Choose();
    // Category labels must differ: a name repeated gets its experiment's number.
    QStringList texts;
    for (auto& [text, value] : labels) {
      if (texts.contains(text)) text += QStringLiteral(" (%1)").arg(static_cast<int>(value));
      texts << text;
    }
    const QStringList now = axis_.categoriesLabels();
    bool same = now == texts;
    for (std::size_t i = 0; same && i < labels.size(); ++i) same = axis_.endValue(now[static_cast<qsizetype>(i)]) == labels[i].second;
    if (same) return;
    for (const QString& label : now) axis_.remove(label);
    for (std::size_t i = 0; i < labels.size(); ++i) axis_.append(texts[static_cast<qsizetype>(i)], labels[i].second);
  }

 private:
  // Every name, or every k-th, or numbers at a round step: what labels the
  // most experiments, names while they label at least half as many as numbers.
  std::vector<std::pair<QString, double>> Choose() const {
    const int n = static_cast<int>(names_.size());
    std::vector<std::pair<QString, double>> all;
    const double span = axis_.max() - axis_.min();
    const double width = chart_.plotArea().width();
    if (!(width > 0) || !(span > 0)) {  // not laid out yet: the names, refitted once it is
      for (int e = 1; e <= n; ++e) all.emplace_back(names_[e - 1], e);
      return all;
    }
    const QFontMetricsF metrics(axis_.labelsFont());
    const double unit = width / span;
    const int first = std::max(1, static_cast<int>(std::ceil(axis_.min())));
    const int last = std::min(n, static_cast<int>(std::floor(axis_.max())));
    const auto textOf = [this](int e, bool numbers) { return numbers ? QString::number(e) : names_[e - 1]; };
    std::vector<double> widths(static_cast<std::size_t>(2 * (n + 1)), -1.0);  // measured once a fit
    const auto widthOf = [&](int e, bool numbers) {
      double& known = widths[static_cast<std::size_t>(2 * e + (numbers ? 1 : 0))];
      if (known < 0) known = metrics.horizontalAdvance(textOf(e, numbers));
      return known;
    };
    // The labels at every step-th experiment from the first that fits, or
    // none where they would be cut short or run into each other.
    const auto at = [&](int step, bool numbers) {
      std::vector<std::pair<QString, double>> labels;
      double widest = 0;
      for (int e = numbers ? std::max(first, (first + step - 1) / step * step) : first; e <= last;) {
        const double half = (widthOf(e, numbers) + kLabelGap) / 2;
        const double x = (e - axis_.min()) * unit;
        if (x - half < 0 || x + half > width) {  // past an end of the axis
          if (labels.empty() && !numbers) {
            ++e;
            continue;
          }
          e += step;
          continue;
        }
        widest = std::max(widest, 2 * half);
        labels.emplace_back(textOf(e, numbers), e);
        e += step;
      }
      const double room = std::min(step * unit, width / static_cast<double>(labels.size() + 1) - kLabelPadding);
      if (widest > room) labels.clear();
      return labels;
    };
    std::vector<std::pair<QString, double>> names;
    for (int step = 1; step <= std::max(1, last - first + 1) && names.empty(); ++step) names = at(step, false);
    std::vector<std::pair<QString, double>> numbers;
    for (int step = 1; step <= std::max(1, n) && numbers.empty(); step = NextRoundStep(step)) numbers = at(step, true);
    return names.size() * 2 >= numbers.size() && !names.empty() ? names : numbers;
  }

  // 1, 2, 5, 10, 20, 50, ...
  static int NextRoundStep(int step) {
    int magnitude = 1;
    while (step >= magnitude * 10) magnitude *= 10;
    const int lead = step / magnitude;
    return (lead == 1 ? 2 : lead == 2 ? 5 : 10) * magnitude;
  }

  QChart& chart_;
  QCategoryAxis& axis_;
  QStringList names_;
};

}  // namespace

void LabelExperiments(QChart& chart, QCategoryAxis& axis, const QStringList& names) {
  axis.setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  axis.setRange(0.5, static_cast<double>(names.size()) + 0.5);
  auto* labels = new ExperimentLabels(chart, axis, names);
  labels->Fit();
  QObject::connect(&chart, &QChart::plotAreaChanged, labels, [labels] { labels->Fit(); });
  QObject::connect(&axis, &QValueAxis::rangeChanged, labels, [labels] { labels->Fit(); });
}

void ShowPointTips(QXYSeries& series, std::function<QString(int)> text) { new PointTips(series, std::move(text)); }

ZoomView::ZoomView(QChart* chart, QWidget* parent) : QChartView(chart, parent) {
  setRubberBand(QChartView::RectangleRubberBand);
  setFocusPolicy(Qt::StrongFocus);
}

void ZoomView::ShowTipAt(QPointF position) {
  QChart* shown = chart();
  const QPointF at = shown != nullptr ? shown->mapFromScene(mapToScene(position.toPoint())) : QPointF();
  const PointTips* nearestTips = nullptr;
  int nearest = -1;
  QPointF nearestAt;
  double best = kTipReach;
  for (QAbstractSeries* series : shown != nullptr ? shown->series() : QList<QAbstractSeries*>()) {
    auto* xy = qobject_cast<QXYSeries*>(series);
    const PointTips* tips = xy != nullptr && xy->isVisible() ? TipsOf(*xy) : nullptr;
    if (tips == nullptr) continue;
    for (int i = 0; i < xy->count(); ++i) {
      const QPointF point = shown->mapToPosition(xy->at(i), xy);
      if (!shown->plotArea().adjusted(-1, -1, 1, 1).contains(point)) continue;  // zoomed out of sight
      const double distance = std::hypot(point.x() - at.x(), point.y() - at.y());
      if (distance <= best) {
        best = distance;
        nearestTips = tips;
        nearest = i;
        nearestAt = point;
      }
    }
  }
  if (nearestTips == nullptr) {
    if (tipShown_) QToolTip::hideText();
    tipShown_ = false;
    return;
  }
  // The tip stays while the pointer is near its point.
  const QPoint centre = mapFromScene(shown->mapToScene(nearestAt));
  const int reach = static_cast<int>(std::ceil(kTipReach));
  QToolTip::showText(viewport()->mapToGlobal(position.toPoint()), nearestTips->Text(nearest), viewport(),
                     QRect(centre - QPoint(reach, reach), QSize(2 * reach + 1, 2 * reach + 1)));
  tipShown_ = true;
}

void ZoomView::paintEvent(QPaintEvent* event) {
  QChartView::paintEvent(event);
  if (!hasFocus()) return;
  // The focus frame, inside the viewport's edge, in the highlight colour.
  QPainter painter(viewport());
  painter.setPen(QPen(palette().color(QPalette::Highlight), kFocusFrame));
  painter.setBrush(Qt::NoBrush);
  const double inset = kFocusFrame / 2;
  painter.drawRect(QRectF(viewport()->rect()).adjusted(inset, inset, -inset, -inset));
}

void ZoomView::focusInEvent(QFocusEvent* event) {
  QChartView::focusInEvent(event);
  viewport()->update();
}

void ZoomView::focusOutEvent(QFocusEvent* event) {
  QChartView::focusOutEvent(event);
  viewport()->update();
}

void ZoomView::leaveEvent(QEvent* event) {
  if (tipShown_) QToolTip::hideText();
  tipShown_ = false;
  QChartView::leaveEvent(event);
}

void ZoomView::RememberRanges() {
  ranges_.clear();
  if (chart() == nullptr) return;
  for (QAbstractAxis* axis : chart()->axes()) {
    if (auto* value = qobject_cast<QValueAxis*>(axis)) ranges_.push_back({axis, value->min(), value->max()});
    if (auto* log = qobject_cast<QLogValueAxis*>(axis)) ranges_.push_back({axis, log->min(), log->max()});
  }
}

void ZoomView::ResetZoom() {
  if (chart() == nullptr) return;
  chart()->zoomReset();
  for (const Range& range : ranges_) range.axis->setRange(range.min, range.max);
}

void ZoomView::keyPressEvent(QKeyEvent* event) {
  if (chart() == nullptr) return QChartView::keyPressEvent(event);
  const QRectF area = chart()->plotArea();
  switch (event->key()) {
    case Qt::Key_Left: chart()->scroll(-area.width() / 10, 0); break;
    case Qt::Key_Right: chart()->scroll(area.width() / 10, 0); break;
    case Qt::Key_Up: chart()->scroll(0, area.height() / 10); break;
    case Qt::Key_Down: chart()->scroll(0, -area.height() / 10); break;
    case Qt::Key_Plus:
    case Qt::Key_Equal: chart()->zoomIn(); break;
    case Qt::Key_Minus: chart()->zoomOut(); break;
    case Qt::Key_Home: ResetZoom(); break;
    default: return QChartView::keyPressEvent(event);
  }
  event->accept();
}

void ZoomView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::MiddleButton) {
    panFrom_ = event->position();
    event->accept();
    return;
  }
  QChartView::mousePressEvent(event);
}

void ZoomView::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() == Qt::NoButton) ShowTipAt(event->position());
  if (panFrom_ && chart() != nullptr) {
    const QPointF delta = event->position() - *panFrom_;
    chart()->scroll(-delta.x(), delta.y());
    panFrom_ = event->position();
    event->accept();
    return;
  }
  QChartView::mouseMoveEvent(event);
}

void ZoomView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::MiddleButton && panFrom_) {
    panFrom_.reset();
    event->accept();
    return;
  }
  QChartView::mouseReleaseEvent(event);
}

void ZoomView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    ResetZoom();
    event->accept();
    return;
  }
  QChartView::mouseDoubleClickEvent(event);
}

namespace {

constexpr QSize kSampleSize(34, 14);

QIcon SampleIcon(const SeriesStyle& style, qreal ratio) {
  QPixmap pixmap(kSampleSize * ratio);
  pixmap.setDevicePixelRatio(ratio);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  PaintSample(painter, QRectF(QPointF(1, 0), QSizeF(kSampleSize) - QSizeF(2, 0)), style, true);
  painter.end();  // a pixmap still painted on would be copied into the icon
  return QIcon(pixmap);
}

}  // namespace

Legend::Legend(QWidget* parent) : QListWidget(parent) {
  setFlow(QListView::TopToBottom);
  setWrapping(true);
  setResizeMode(QListView::Adjust);
  setSelectionMode(QAbstractItemView::NoSelection);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setIconSize(kSampleSize);
  setFrameShape(QFrame::NoFrame);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  // A click on the box toggles by itself; a click elsewhere on the entry
  // (its marker, its name) toggles too.
  connect(this, &QListWidget::itemPressed, this, [this](QListWidgetItem*) { toggledByBox_ = false; });
  connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    toggledByBox_ = true;
    if (onToggle) onToggle(row(item), item->checkState() == Qt::Checked);
  });
  connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    if (!toggledByBox_) item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    toggledByBox_ = false;
  });
}

void Legend::SetEntries(const std::vector<Entry>& entries) {
  const QSignalBlocker blocker(this);
  const int current = currentRow();  // the keyboard stays on its entry across a redraw
  clear();
  for (const Entry& entry : entries) {
    auto* item = new QListWidgetItem(Sample(entry.style), entry.name, this);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(entry.shown ? Qt::Checked : Qt::Unchecked);
    item->setToolTip(QStringLiteral("Click or press Space to hide or show %1").arg(entry.name));
  }
  if (count() > 0) setCurrentRow(std::clamp(current, 0, count() - 1));
  FitWidth();
}

const QIcon& Legend::Sample(const SeriesStyle& style) {
  if (samplesRatio_ != devicePixelRatioF()) {
    samples_.clear();
    samplesRatio_ = devicePixelRatioF();
  }
  for (const auto& [shown, icon] : samples_) {
    if (shown == style) return icon;
  }
  return samples_.emplace_back(style, SampleIcon(style, samplesRatio_)).second;
}

QSize Legend::sizeHint() const {
  int width = 0;
  for (int i = 0; i < count(); ++i) width = std::max(width, sizeHintForIndex(model()->index(i, 0)).width());
  return {width + 12, QListWidget::sizeHint().height()};
}

void Legend::resizeEvent(QResizeEvent* event) {
  QListWidget::resizeEvent(event);
  FitWidth();
}

// As many columns as the height needs, each as wide as the widest entry.
void Legend::FitWidth() {
  if (count() == 0) {
    setFixedWidth(0);
    return;
  }
  int column = 0;
  int row = 0;
  for (int i = 0; i < count(); ++i) {
    const QSize hint = sizeHintForIndex(model()->index(i, 0));
    column = std::max(column, hint.width() + 8);
    row = std::max(row, hint.height() + 2);
  }
  setGridSize(QSize(column, row));
  // Before it is laid out its height means nothing: one column till then.
  const int rows = isVisible() ? std::max(1, (height() - 2 * frameWidth()) / row) : count();
  const int columns = (count() + rows - 1) / rows;
  setFixedWidth(columns * column + 2 * frameWidth() + 4);
}

namespace {

struct LegendLayout {
  double rowHeight;
  double sampleWidth;
  double columnWidth;
  int rows;
  int columns;
};

LegendLayout LayOut(const std::vector<Legend::Entry>& entries, double height, const QFont& font) {
  const QFontMetricsF metrics(font);
  LegendLayout layout{};
  layout.rowHeight = metrics.height() * 1.2;
  layout.sampleWidth = metrics.height() * 2.4;
  double text = 0;
  int shown = 0;
  for (const Legend::Entry& entry : entries) {
    if (!entry.shown) continue;
    text = std::max(text, metrics.horizontalAdvance(entry.name));
    ++shown;
  }
  layout.columnWidth = layout.sampleWidth + metrics.height() * 0.8 + text + metrics.height();
  layout.rows = std::max(1, static_cast<int>(height * 0.95 / layout.rowHeight));
  layout.columns = shown == 0 ? 0 : (shown + layout.rows - 1) / layout.rows;
  return layout;
}

}  // namespace

double LegendWidth(const std::vector<Legend::Entry>& entries, double height, const QFont& font) {
  const LegendLayout layout = LayOut(entries, height, font);
  return layout.columns * layout.columnWidth;
}

double PaintLegend(QPainter& painter, const QRectF& area, const std::vector<Legend::Entry>& entries, const QFont& font) {
  const LegendLayout layout = LayOut(entries, area.height(), font);
  const int shown = static_cast<int>(std::count_if(entries.begin(), entries.end(), [](const Legend::Entry& e) { return e.shown; }));
  // Centred in the height, as the chart's plot area is.
  const double used = std::min(shown, layout.rows) * layout.rowHeight;
  const double top = area.top() + std::max(0.0, (area.height() - used) / 2.0);
  painter.save();
  painter.setFont(font);
  int i = 0;
  for (const Legend::Entry& entry : entries) {
    if (!entry.shown) continue;
    const double x = area.left() + (i / layout.rows) * layout.columnWidth;
    const double y = top + (i % layout.rows) * layout.rowHeight;
    PaintSample(painter, QRectF(x, y, layout.sampleWidth, layout.rowHeight), entry.style, true);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(x + layout.sampleWidth + layout.rowHeight * 0.4, y, layout.columnWidth, layout.rowHeight),
                     Qt::AlignVCenter | Qt::AlignLeft, entry.name);
    ++i;
  }
  painter.restore();
  return layout.columns * layout.columnWidth;
}

}  // namespace orvellan::forms::chart_style
