#pragma once

#include <QChartView>
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QListWidget>
#include <QPainterPath>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QAbstractAxis;
class QCategoryAxis;
class QChart;
class QLineSeries;
class QLogValueAxis;
class QScatterSeries;
class QValueAxis;
class QXYSeries;

// How the windows' charts look and answer the mouse and keys, alike in
// every chart window: the series styles, axis ranges with room for the
// markers, the legend beside the chart, hover tips and zoom.
namespace orvellan::forms::chart_style {

// The shapes a scatter series draws too, so a vector image draws them as paths.
enum class Marker { Circle, Square, Diamond, Triangle, Pentagon };

struct SeriesStyle {
  QColor colour;
  Qt::PenStyle dash;
  Marker marker;
  friend bool operator==(const SeriesStyle&, const SeriesStyle&) = default;
};

// The style of the index-th series: eight colours, then the same colours
// dashed and dash-dotted; the marker shapes run on a cycle of five, so
// neighbours differ in shape too. Distinct for the first 24 series, more
// than a file's 20 element rows.
SeriesStyle StyleOf(int index);

// The marker's outline, centred on 0, fitting a square of that side.
QPainterPath MarkerPath(Marker marker, double side);

// A line with its markers in the style, as the chart draws them: the
// markers as images, quick on screen.
void ApplyStyle(QLineSeries& series, const SeriesStyle& style);
// The same with the marker's image given, so that a chart of many lines
// shares one image a style (MarkerImage) rather than one a line.
void ApplyStyle(QLineSeries& series, const SeriesStyle& style, const QImage& marker);
QImage MarkerImage(const SeriesStyle& style);
// The markers as shapes, for a vector image: the line drawn without them,
// and a scatter series of its points in the style (not yet in a chart).
QScatterSeries* VectorMarkers(QLineSeries& series, const SeriesStyle& style);
// Draws a short line with one marker in the style, as a legend shows it.
void PaintSample(QPainter& painter, const QRectF& area, const SeriesStyle& style, bool shown);

// Sets a value axis to span low to high with some room past both ends, so
// no marker at an end is cut, with ticks at round numbers.
void SetPaddedRange(QValueAxis& axis, double low, double high);
// The same on a log axis (low and high above 0).
void SetPaddedRange(QLogValueAxis& axis, double low, double high);

// Labels an x axis of experiments 1 to n (at 1, 2, ...) with their names:
// every name while they fit side by side, else every k-th, else numbers,
// thinned, where the names would leave too few labels. Refitted whenever
// the chart's plot area or the axis' range changes, so a label is never
// cut short nor drawn over another.
void LabelExperiments(QChart& chart, QCategoryAxis& axis, const QStringList& names);

// Shows a tip with the text for a point of the series while the pointer
// rests near it, in a ZoomView; text gets the point's index in the series.
void ShowPointTips(QXYSeries& series, std::function<QString(int)> text);

// A chart view that zooms into a rectangle drawn with the mouse; the arrow
// keys and a middle drag pan, + and - zoom in and out, Home and a
// double-click bring back the ranges the chart was drawn with. A point's
// tip shows under the pointer; a frame shows while it has the focus.
class ZoomView : public QChartView {
 public:
  // Takes the chart: a chart view made without one makes a chart of its own.
  ZoomView(QChart* chart, QWidget* parent);
  // Keeps the axes' ranges as they are now, for ResetZoom.
  void RememberRanges();
  void ResetZoom();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void ShowTipAt(QPointF position);
  struct Range {
    QAbstractAxis* axis;
    double min;
    double max;
  };
  std::vector<Range> ranges_;
  std::optional<QPointF> panFrom_;
  bool tipShown_ = false;  // by this view, to be hidden when the pointer leaves its point
};

// The legend beside a chart: one checkable entry per line, in as many
// columns as the height needs, so every entry is in sight. A click on an
// entry, or Space on the current one, hides or shows its line.
class Legend : public QListWidget {
 public:
  explicit Legend(QWidget* parent = nullptr);
  struct Entry {
    QString name;
    SeriesStyle style;
    bool shown = true;
  };
  void SetEntries(const std::vector<Entry>& entries);
  // Called with the entry's index and whether it is shown, on each change.
  std::function<void(int, bool)> onToggle;
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FitWidth();
  // The sample of a style, made once: Qt caches a pixmap an icon paints
  // under the pixmap's own key, so a new one at each redraw would fill its
  // cache with images never painted again.
  const QIcon& Sample(const SeriesStyle& style);
  bool toggledByBox_ = false;
  std::vector<std::pair<SeriesStyle, QIcon>> samples_;  // of the styles shown so far, at samplesRatio_
  qreal samplesRatio_ = 0;
};

// Paints the shown entries in columns inside the area, for a saved image;
// returns the width they take.
double PaintLegend(QPainter& painter, const QRectF& area, const std::vector<Legend::Entry>& entries, const QFont& font);
// The width PaintLegend takes for the entries in that height.
double LegendWidth(const std::vector<Legend::Entry>& entries, double height, const QFont& font);

}  // namespace orvellan::forms::chart_style
