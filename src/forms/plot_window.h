#pragma once

#include <QList>
#include <QWidget>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "export/plot_data.h"
#include "forms/chart_style.h"
#include "forms/read_shown.h"
#include "forms/typed_choice.h"
#include "forms/user_dialogs.h"

class QAction;
class QAreaSeries;
class QChart;
class QCheckBox;
class QLineSeries;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace orvellan::forms {

// What the Plot window's y shows: a quantity of PlotY (the at.% among
// them), a ratio asked for, by its definition as asked ("O/Si"), or the
// overlayer's thickness against θ.
struct RatioY {
  std::string definition;
  friend bool operator==(const RatioY&, const RatioY&) = default;
};
struct ThicknessY {
  friend bool operator==(const ThicknessY&, const ThicknessY&) = default;
};
using PlotYChoice = std::variant<PlotY, RatioY, ThicknessY>;

// What x is: a label kind, or none for the experiment.
using PlotXChoice = std::optional<LabelKind>;

// A line as the legend hides it, whatever y shows of it: an element row's
// (its intensity, energy, FWHM or share), an element's at.% by its symbol,
// or a line only one y draws (a ratio's, the thickness and its fit's) by
// that y and its place among them.
struct RowLine {
  std::size_t row;
  friend bool operator==(const RowLine&, const RowLine&) = default;
};
struct SymbolLine {
  std::string symbol;
  friend bool operator==(const SymbolLine&, const SymbolLine&) = default;
};
struct OwnLine {
  PlotYChoice y;
  std::size_t series;
  friend bool operator==(const OwnLine&, const OwnLine&) = default;
};
using PlotLine = std::variant<RowLine, SymbolLine, OwnLine>;

// View > Plot: one line a element of the last read, against a label kind
// that reads as numbers or against the experiment. "Atomic %" and each
// ratio asked for ("Ratio O/Si") are offered while the read's composition
// is calculable, each drawn with its band where the engine gives one.
class PlotWindow : public QWidget {
  Q_OBJECT

 public:
  PlotWindow(UserDialogs& dialogs, QWidget* parent);

  // The read the main window publishes; a read given alone is followed as one published.
  void Follow(std::shared_ptr<const ReadShown> shown);
  void Follow(const ReadShown& shown) { Follow(std::make_shared<const ReadShown>(shown)); }

  // Whether the chart is shown, rather than a note that says why not.
  bool ShowsChart() const;

  // Save image... (Ctrl+S): PNG at a size and resolution asked for, SVG or
  // PDF, as the dialog's filter says, under a name with that format's
  // extension; the image's description (a PNG text "Description", an SVG
  // <desc>) names the file, what is plotted and the instrument settings.
  // The image holds the chart as shown (zoomed, lines hidden) with a legend
  // of the lines shown.
  void SaveImage();

 private:
  void Redraw();
  // A chart of what Redraw chose; counts the values a log axis leaves out.
  // The one on screen keeps its lines and legend entries.
  QChart* BuildChart(int* leftOut, bool onScreen);
  // The chart, with the visible ranges of the one on screen, and its legend,
  // drawn into a logical size.
  void Render(QPainter& painter, QSizeF size);
  QString PointText(std::size_t series, int point) const;
  PlotLine LineOf(std::size_t series) const;  // of plot_, as drawn for drawnY_
  void OfferYChoices();
  QString BandNote() const;  // what the shaded bands span; empty when none is drawn
  QString ImageDescription() const;

  UserDialogs& dialogs_;
  std::shared_ptr<const ReadShown> shown_ = std::make_shared<const ReadShown>();
  TypedChoice<PlotYChoice> yChoice_;
  TypedChoice<PlotXChoice> xChoice_;
  QCheckBox* logY_;
  QStackedWidget* pages_;
  QLabel* note_;
  QLabel* bandNote_;
  QLabel* logNote_;
  QWidget* chartPage_;  // the chart and its legend
  QChart* chart_ = nullptr;
  chart_style::ZoomView* view_;
  chart_style::Legend* legend_;
  QPushButton* saveImage_;
  QAction* saveImageAction_;

  // What is drawn, kept for the saved image and the hover tips.
  PlotData plot_;
  PlotYChoice drawnY_;
  std::vector<std::vector<std::optional<Band>>> bands_;  // per series and point, where drawn
  bool fullScale_ = false;  // the at.%: 0 to 100 on a linear axis
  bool thickness_ = false;  // d against θ: the second series is the fit's level
  std::vector<chart_style::Legend::Entry> entries_;
  // On screen, in the legend's order.
  struct DrawnLine {
    PlotLine line;
    QLineSeries* series;
    QList<QAreaSeries*> bands;
  };
  std::vector<DrawnLine> lines_;
  // Lines hidden from the legend: hidden whatever y shows, until another file is read.
  std::vector<PlotLine> hidden_;
  QString hiddenFor_;
  std::optional<ImageSize> imageSize_;  // as last asked
};

}  // namespace orvellan::forms
