#include "forms/compare_window.h"

#include <QAction>
#include <QApplication>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QCoreApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsObject>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QPainter>
#include <QPushButton>
#include <QScatterSeries>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>

#include "export/composition_csv.h"
#include "forms/chart_image.h"
#include "forms/chart_style.h"
#include "forms/companion_window.h"
#include "forms/note_label.h"
#include "forms/part_names.h"
#include "forms/save_file.h"
#include "forms/set_reader.h"
#include "forms/shortcuts.h"
#include "forms/table_models.h"
#include "forms/user_dialogs.h"
#include "model/names.h"

namespace orvellan::forms {

namespace {

QString Utf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

const QStringList kCsvFilters = {QStringLiteral("CSV files (*.csv)"), QStringLiteral("All Files (*)")};

// The widest a file's name or title stands in the summary, in pixels.
constexpr int kNameWidth = 200;

// Past this many files a note names the first few, and a chart shows no
// legend: a long list would leave no room for the plot itself.
constexpr std::size_t kMostNamed = 5;
constexpr std::size_t kMostInLegend = 30;
// Past this many lines a chart draws them as one bundle (LineBundle): a
// series each, with its markers and legend entry, costs tens of kilobytes
// and a large set thousands of them.
constexpr std::size_t kMostSeries = 200;

// The quantity choices, in the order offered; Ratio only while ratios are asked for.
struct QuantityChoice {
  CompareY y;
  const char* text;
};
constexpr QuantityChoice kQuantityChoices[] = {
    {CompareY::Intensity, "Intensity"},      {CompareY::Energy, "Peak energy (eV)"}, {CompareY::Fwhm, "FWHM (eV)"},
    {CompareY::AtomicPercent, "Atomic %"}, {CompareY::Ratio, "Ratio"},
};

// The lines of a large set in a chart's plot area, each in its series
// style's colour and dash, thin and without markers: a few bytes a point.
class LineBundle : public QGraphicsObject {
 public:
  LineBundle(QChart* chart, const QValueAxis* x, const QValueAxis* y) : QGraphicsObject(chart), chart_(chart), x_(x), y_(y) {
    setParent(chart);  // found by its name, and gone with the chart
    setObjectName(part_names::kLineBundle);
    connect(chart, &QChart::plotAreaChanged, this, [this] {
      prepareGeometryChange();
      update();
    });
  }
  void Reserve(std::size_t lines, std::size_t points) {
    ends_.reserve(lines);
    points_.reserve(points);
  }
  // A line in the style of its file's place.
  void Add(const std::vector<std::pair<double, double>>& points, std::size_t place) {
    for (const auto& [px, py] : points) points_.push_back({static_cast<float>(px), static_cast<float>(py)});
    ends_.push_back(static_cast<std::uint32_t>(points_.size()));
    places_.push_back(static_cast<std::uint32_t>(place));
  }
  QRectF boundingRect() const override { return chart_->plotArea(); }
  void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
    const QRectF area = chart_->plotArea();
    const double xScale = area.width() / (x_->max() - x_->min());
    const double yScale = area.height() / (y_->max() - y_->min());
    painter->setClipRect(area);
    QPolygonF line;
    std::size_t begin = 0;
    for (std::size_t i = 0; i < ends_.size(); ++i) {
      const chart_style::SeriesStyle style = chart_style::StyleOf(static_cast<int>(places_[i]));
      painter->setPen(QPen(style.colour, 1.0, style.dash));
      line.clear();
      for (std::size_t p = begin; p < ends_[i]; ++p) {
        line << QPointF(area.left() + (points_[p].first - x_->min()) * xScale,
                        area.bottom() - (points_[p].second - y_->min()) * yScale);
      }
      painter->drawPolyline(line);
      begin = ends_[i];
    }
  }

 private:
  QChart* chart_;
  const QValueAxis* x_;
  const QValueAxis* y_;
  std::vector<std::pair<float, float>> points_;
  std::vector<std::uint32_t> ends_;  // of each line's points
  std::vector<std::uint32_t> places_;  // of each line's file
};

// The chart of a comparison: a line with markers per series, each in the
// style of its file's place, hidden as the legend beside the chart asks;
// past kMostSeries lines, a bundle, the plot's points let go of as they go
// into it. For an image, the markers are shapes. Everything the chart
// looks like is decided here.
QChart* NewCompareChart(PlotData plot, const std::vector<std::size_t>& places, const std::vector<bool>& hidden,
                        bool forImage) {
  auto* chart = new QChart;
  const bool bundled = plot.series.size() > kMostSeries;
  chart->legend()->hide();  // the legend beside the chart shows each line's marker and dash
  double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
  bool first = true;
  for (const PlotData::Series& data : plot.series) {
    for (const auto& [px, py] : data.points) {
      xMin = first ? px : std::min(xMin, px);
      xMax = first ? px : std::max(xMax, px);
      yMin = first ? py : std::min(yMin, py);
      yMax = first ? py : std::max(yMax, py);
      first = false;
    }
  }
  // A marker image a style, shared by its lines.
  std::map<std::pair<QRgb, int>, QImage> markers;
  for (std::size_t s = 0; !bundled && s < plot.series.size(); ++s) {
    const PlotData::Series& data = plot.series[s];
    auto* series = new QLineSeries;
    series->setName(Utf8(data.name));
    // The Plot window's colours, dashes and markers, told apart without colour too.
    const chart_style::SeriesStyle style = chart_style::StyleOf(static_cast<int>(places[s]));
    QImage& marker = markers[{style.colour.rgb(), static_cast<int>(style.marker)}];
    if (marker.isNull()) marker = chart_style::MarkerImage(style);
    chart_style::ApplyStyle(*series, style, marker);
    for (const auto& [px, py] : data.points) series->append(px, py);
    series->setVisible(places[s] >= hidden.size() || !hidden[places[s]]);
    chart->addSeries(series);
    if (forImage) chart->addSeries(chart_style::VectorMarkers(*series, style));
  }
  QValueAxis* xAxis = nullptr;
  if (plot.categories.empty()) {
    auto* axis = new QValueAxis;
    chart_style::SetPaddedRange(*axis, xMin, xMax);  // no marker cut at an end
    axis->setLabelFormat(QStringLiteral("%g"));
    xAxis = axis;
  } else {
    auto* axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    QStringList names;
    for (const std::string& name : plot.categories) names << Utf8(name);
    chart_style::LabelExperiments(*chart, *axis, names);  // fitted to the width, never cut short
    axis->setRange(0.5, static_cast<double>(plot.categories.size()) + 0.5);
    xAxis = axis;
  }
  auto* yAxis = new QValueAxis;
  chart_style::SetPaddedRange(*yAxis, yMin, yMax);
  yAxis->setLabelFormat(QStringLiteral("%g"));
  xAxis->setTitleText(Utf8(plot.xTitle));
  yAxis->setTitleText(Utf8(plot.yTitle).toHtmlEscaped());
  chart->addAxis(xAxis, Qt::AlignBottom);
  chart->addAxis(yAxis, Qt::AlignLeft);
  for (QAbstractSeries* series : chart->series()) {
    series->attachAxis(xAxis);
    series->attachAxis(yAxis);
  }
  if (bundled) {
    auto* bundle = new LineBundle(chart, xAxis, yAxis);
    std::size_t points = 0;
    for (const PlotData::Series& data : plot.series) points += data.points.size();
    bundle->Reserve(plot.series.size(), points);
    for (std::size_t s = 0; s < plot.series.size(); ++s) {
      bundle->Add(plot.series[s].points, places[s]);
      plot.series[s] = {};
    }
  }
  return chart;
}

}  // namespace

// The summary a row at a time, made as the view asks for it: thousands of
// files cost no texts until they are shown. The numbers right-aligned, the
// reasons read from the left.
class CompareSummaryModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;

  // None: an empty table.
  void SetSummary(std::unique_ptr<const CompareSummary> summary) {
    beginResetModel();
    summary_ = std::move(summary);
    rowAt_.reset();
    endResetModel();
  }
  int FirstNumberColumn() const {
    return summary_ ? static_cast<int>(summary_->Header().size() - summary_->SymbolCount() - 1) : 0;
  }
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() || !summary_ ? 0 : static_cast<int>(summary_->RowCount());
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() || !summary_ ? 0 : static_cast<int>(summary_->Header().size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || !summary_ || (role != Qt::DisplayRole && role != Qt::TextAlignmentRole)) return {};
    const auto row = static_cast<std::size_t>(index.row());
    if (rowAt_ != row) {
      row_ = summary_->Row(row);
      rowAt_ = row;
    }
    const TableCell& cell = row_[static_cast<std::size_t>(index.column())];
    if (role == Qt::DisplayRole) return Utf8(cell.text);
    const bool reason = index.column() == columnCount() - 1;
    const bool number = !reason && (index.column() >= FirstNumberColumn() || cell.number.has_value());
    return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || !summary_) {
      return QAbstractTableModel::headerData(section, orientation, role);
    }
    if (section < 0 || static_cast<std::size_t>(section) >= summary_->Header().size()) return {};
    return Utf8(summary_->Header()[static_cast<std::size_t>(section)]);
  }

 private:
  std::unique_ptr<const CompareSummary> summary_;
  mutable std::optional<std::size_t> rowAt_;  // the row last made, for its other cells
  mutable std::vector<TableCell> row_;
};

CompareWindow::CompareWindow(UserDialogs& dialogs, SetReader& reader, QWidget* parent)
    : QWidget(parent, Qt::Window), dialogs_(dialogs), reader_(&reader) {
  NameCompanion(*this, Companion::Compare);
  note_ = NewNote(part_names::kCompareNote, this);
  notRead_ = NewNote(part_names::kNotReadNote, this);
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(part_names::kCompareTabs);

  auto* plotPage = new QWidget(tabs_);
  quantityChoice_ = TypedChoice<CompareY>(new QComboBox(plotPage));
  quantityChoice_.Box()->setObjectName(part_names::kQuantityChoice);
  subjectChoice_ = TypedChoice<std::string>(new QComboBox(plotPage));
  subjectChoice_.Box()->setObjectName(part_names::kSubjectChoice);
  subjectChoice_.Box()->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  xChoice_ = TypedChoice<std::optional<LabelKind>>(new QComboBox(plotPage));
  xChoice_.Box()->setObjectName(part_names::kXChoice);
  plotNote_ = new QLabel(plotPage);
  plotNote_->setObjectName(part_names::kPlotNote);
  plotNote_->setAlignment(Qt::AlignCenter);
  plotNote_->setWordWrap(true);
  plotNote_->setTextFormat(Qt::PlainText);
  chartPage_ = new QWidget(plotPage);
  chart_ = new QChart;  // replaced, and deleted, by each Redraw
  view_ = new QChartView(chart_, chartPage_);
  view_->setObjectName(part_names::kChartView);
  view_->setRenderHint(QPainter::Antialiasing);
  legend_ = new chart_style::Legend(chartPage_);
  legend_->setObjectName(part_names::kPlotLegend);
  legend_->setAccessibleName(QStringLiteral("Legend"));
  auto* chartLayout = new QHBoxLayout(chartPage_);
  chartLayout->setContentsMargins(0, 0, 0, 0);
  chartLayout->setSpacing(0);
  chartLayout->addWidget(view_, 1);
  chartLayout->addWidget(legend_);
  pages_ = new QStackedWidget(plotPage);
  pages_->addWidget(plotNote_);
  pages_->addWidget(chartPage_);
  saveImage_ = new QPushButton(QStringLiteral("Save image..."), plotPage);
  saveImage_->setObjectName(part_names::kSaveImage);
  lacking_ = NewNote(part_names::kLackingNote, plotPage);
  auto* choices = new QHBoxLayout;
  choices->addWidget(new QLabel(QStringLiteral("y:"), plotPage));
  choices->addWidget(quantityChoice_.Box());
  choices->addWidget(new QLabel(QStringLiteral("of"), plotPage));
  choices->addWidget(subjectChoice_.Box());
  choices->addWidget(new QLabel(QStringLiteral("x:"), plotPage));
  choices->addWidget(xChoice_.Box());
  choices->addStretch(1);
  choices->addWidget(saveImage_);
  auto* plotLayout = new QVBoxLayout(plotPage);
  plotLayout->addLayout(choices);
  plotLayout->addWidget(pages_, 1);
  plotLayout->addWidget(lacking_);
  tabs_->addTab(plotPage, QStringLiteral("Plot"));

  auto* summaryPage = new QWidget(tabs_);
  summaryModel_ = new CompareSummaryModel(this);
  summaryView_ = new QTableView(summaryPage);
  summaryView_->setObjectName(part_names::kSummaryTable);
  summaryView_->setModel(summaryModel_);
  summaryView_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  summaryView_->setWordWrap(false);
  summaryView_->verticalHeader()->hide();
  summaryView_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  summaryView_->verticalHeader()->setDefaultSectionSize(summaryView_->fontMetrics().height() + 6);
  summaryView_->setTextElideMode(Qt::ElideMiddle);
  saveCsv_ = new QPushButton(QStringLiteral("Save as CSV..."), summaryPage);
  saveCsv_->setObjectName(part_names::kSaveCsv);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(saveCsv_);
  auto* summaryLayout = new QVBoxLayout(summaryPage);
  summaryLayout->addWidget(summaryView_, 1);
  summaryLayout->addLayout(buttons);
  tabs_->addTab(summaryPage, QStringLiteral("Summary"));

  settingsNote_ = NewNote(part_names::kCompareSettingsNote, this);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(note_);
  layout->addWidget(notRead_);
  layout->addWidget(settingsNote_);
  layout->addWidget(tabs_, 1);

  connect(saveCsv_, &QPushButton::clicked, this, &CompareWindow::SaveCsv);
  saveCsvAction_ = new QAction(QStringLiteral("Save as CSV..."), this);
  saveCsvAction_->setShortcuts(QKeySequence::Save);
  saveCsvAction_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(saveCsvAction_, &QAction::triggered, this, &CompareWindow::SaveCsv);
  addAction(saveCsvAction_);
  auto* copy = new QAction(QStringLiteral("Copy"), this);
  copy->setShortcuts(QKeySequence::Copy);
  copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(copy, &QAction::triggered, this, &CompareWindow::CopySelection);
  addAction(copy);
  AddTabKeys(*this, *tabs_);
  connect(saveImage_, &QPushButton::clicked, this, &CompareWindow::SaveImage);
  legend_->onToggle = [this](int index, bool shown) {
    const auto line = static_cast<std::size_t>(index);
    if (line >= entries_.size() || line >= drawnPlaces_.size()) return;
    entries_[line].shown = shown;
    hidden_[drawnPlaces_[line]] = !shown;
    const QList<QAbstractSeries*> series = chart_->series();
    if (index < series.size()) series[index]->setVisible(shown);
  };
  connect(quantityChoice_.Box(), &QComboBox::currentIndexChanged, this, [this] {
    OfferSubjects();
    OfferX();
    Redraw();
  });
  connect(subjectChoice_.Box(), &QComboBox::currentIndexChanged, this, [this] {
    OfferX();
    Redraw();
  });
  connect(xChoice_.Box(), &QComboBox::currentIndexChanged, this, [this] {
    xChosen_ = xChoice_.Current();
    Redraw();
  });
  connect(reader_, &SetReader::fileRead, this, [this](SetNeed need, const QString& path, const SetFileRead& read) {
    if (need == SetNeed::Comparison && read.compared && reading_) {
      for (int place : places_.values(path)) {
        files_[static_cast<std::size_t>(place)] = *read.compared;
        arrived_[static_cast<std::size_t>(place)] = true;
      }
    }
    if (need == SetNeed::CompositionCsv && read.compositionCsv) TakeCsv(path, *read.compositionCsv);
  });
  connect(reader_, &SetReader::progress, this, [this](SetNeed need, int done, int total) {
    if (need == SetNeed::Comparison) ShowProgress(done, total);
  });
  connect(reader_, &SetReader::ended, this, [this](SetNeed need, const QStringList& notRead) {
    if (need == SetNeed::Comparison && reading_) ShowFiles();
    if (need == SetNeed::CompositionCsv && !csvTarget_.isEmpty()) SaveCsvRead(notRead);
  });
  resize(960, 620);
  ShowFiles();
}

CompareWindow::~CompareWindow() {
  if (!reader_) return;
  disconnect(reader_, nullptr, this, nullptr);
  reader_->Cancel(SetNeed::Comparison);
  reader_->Cancel(SetNeed::CompositionCsv);
}

void CompareWindow::SetFiles(const QStringList& paths, DecimalSeparator separator, const CompositionOptions& options) {
  separator_ = separator;
  options_ = options;
  reading_ = true;
  summaryModel_->SetSummary(nullptr);  // before the files it reads go
  files_.clear();
  files_.resize(static_cast<std::size_t>(paths.size()));
  arrived_.assign(files_.size(), false);
  paths_ = paths;
  places_.clear();
  for (int i = 0; i < paths.size(); ++i) places_.insert(paths[i], i);
  hidden_.assign(files_.size(), false);
  notRead_->hide();
  // The choices that change what every file gives, as the set is read with them.
  QStringList settings;
  const auto joined = [](const std::vector<std::string>& items) {
    QStringList texts;
    for (const std::string& item : items) texts << Utf8(item);
    return texts.join(QStringLiteral(", "));
  };
  if (!options.exclude.empty()) settings << joined(options.exclude) + QStringLiteral(" excluded");
  if (!options.ratios.empty()) {
    settings << (options.ratios.size() == 1 ? QStringLiteral("ratio ") : QStringLiteral("ratios ")) + joined(options.ratios);
  }
  if (options.formulaBase) settings << QStringLiteral("formula per ") + Utf8(*options.formulaBase);
  settingsNote_->setText(settings.isEmpty() ? QString() : QStringLiteral("For every file: ") + settings.join(QStringLiteral("; ")));
  settingsNote_->setVisible(!settings.isEmpty());
  Redraw();
  EnableSave();
  ShowProgress(0, static_cast<int>(paths.size()));
  if (reader_) reader_->Ask(SetNeed::Comparison, paths, separator, options);
}

void CompareWindow::ShowProgress(int read, int total) {
  if (!reading_) return;
  note_->setText(QStringLiteral("Reading %1 of %2 files...").arg(std::min(read + 1, total)).arg(total));
  note_->show();
}

// A file given up (the read cancelled) is listed as not read.
void CompareWindow::ShowFiles() {
  reading_ = false;
  summaryModel_->SetSummary(nullptr);
  for (std::size_t i = 0; i < files_.size(); ++i) {
    if (arrived_[i]) continue;
    ComparedFile& file = files_[i];
    file.path = QFile::encodeName(paths_[static_cast<int>(i)]).toStdString();
    file.name = QFileInfo(paths_[static_cast<int>(i)]).fileName().toStdString();
    file.notRead = "not read (cancelled)";
  }
  arrived_.clear();
  note_->setText(files_.empty() ? QStringLiteral("No files to compare.") : QString());
  note_->setVisible(!note_->text().isEmpty());
  QString notRead;
  std::size_t notReadCount = 0;
  for (const ComparedFile& file : files_) {
    if (file.Read() || ++notReadCount > kMostNamed) continue;
    notRead += (notRead.isEmpty() ? QStringLiteral("Not read, so drawn nowhere:") : QString()) +
               QStringLiteral("\n   %1: %2").arg(Utf8(file.name), Utf8(file.notRead));
  }
  if (notReadCount > kMostNamed) {
    notRead += QStringLiteral("\n   and %1 more files (see Summary)").arg(notReadCount - kMostNamed);
  }
  notRead_->setText(notRead);
  notRead_->setVisible(!notRead.isEmpty());

  // The choices made stay where the new set offers them.
  {
    const QSignalBlocker quantityBlocker(quantityChoice_.Box());
    const std::optional<CompareY> before = quantityChoice_.Current();
    quantityChoice_.Clear();
    for (const QuantityChoice& choice : kQuantityChoices) {
      if (choice.y == CompareY::Ratio && options_.ratios.empty()) continue;
      quantityChoice_.Add(QString::fromLatin1(choice.text), choice.y);
    }
    if (!before || !quantityChoice_.Choose(*before)) quantityChoice_.Box()->setCurrentIndex(0);
  }
  OfferSubjects();
  OfferX();
  summaryModel_->SetSummary(std::make_unique<const CompareSummary>(files_, separator_));
  summaryView_->resizeColumnsToContents();
  // Names and titles repeat down the rows: the at.% keep the room.
  for (int c = 0; c < 2; ++c) summaryView_->setColumnWidth(c, std::min(summaryView_->columnWidth(c), kNameWidth));
  EnableSave();
  Redraw();
  emit FilesShown();
}

void CompareWindow::EnableSave() {
  const bool can = !reading_ && !files_.empty() && csvTarget_.isEmpty();
  saveCsv_->setEnabled(can);
  saveCsvAction_->setEnabled(can);
}

// The rows, elements or ratios of the quantity chosen. Unless a choice made
// is offered again, the row or element most files have comes first.
void CompareWindow::OfferSubjects() {
  const QSignalBlocker blocker(subjectChoice_.Box());
  const std::optional<std::string> before = subjectChoice_.Current();
  subjectChoice_.Clear();
  const CompareY y = quantityChoice_.Current().value_or(CompareY::Intensity);
  std::vector<std::string> subjects;
  if (y == CompareY::AtomicPercent) {
    subjects = ComparedSymbols(files_);
  } else if (y == CompareY::Ratio) {
    subjects = options_.ratios;
  } else {
    subjects = ComparedRowHeadings(files_);
  }
  int most = 0;
  int mostAt = 0;
  for (std::size_t s = 0; s < subjects.size(); ++s) {
    subjectChoice_.Add(Utf8(subjects[s]), subjects[s]);
    const int having = static_cast<int>(FilesHaving(files_, {y, subjects[s]}));
    if (having > most) {
      most = having;
      mostAt = static_cast<int>(s);
    }
  }
  if (!before || !subjectChoice_.Choose(*before)) subjectChoice_.Box()->setCurrentIndex(mostAt);
}

void CompareWindow::OfferX() {
  const QSignalBlocker blocker(xChoice_.Box());
  xChoice_.Clear();
  const std::optional<std::string> subject = subjectChoice_.Current();
  const std::vector<LabelKind> kinds =
      subject ? CommonNumericLabelKinds(files_, {quantityChoice_.Current().value_or(CompareY::Intensity), *subject})
              : CommonNumericLabelKinds(files_);
  for (LabelKind kind : kinds) xChoice_.Add(Utf8(LabelKindTitle(kind)), kind);
  xChoice_.Add(QStringLiteral("Experiment"), std::nullopt);
  if (!xChosen_ || !xChoice_.Choose(*xChosen_)) xChoice_.Box()->setCurrentIndex(0);
}

ComparePlot CompareWindow::PlotChosen() const {
  const CompareY y = quantityChoice_.Current().value_or(CompareY::Intensity);
  const std::optional<LabelKind> against = xChoice_.Current().value_or(std::nullopt);
  const std::string subject = subjectChoice_.Current().value_or(std::string());
  return MakeComparePlot(files_, {y, subject}, against);
}

// Lines without a legend are all shown: none could be shown again.
std::vector<bool> CompareWindow::Hidden(std::size_t lines) const {
  return lines <= kMostInLegend ? hidden_ : std::vector<bool>();
}

void CompareWindow::Redraw() {
  QChart* old = chart_;
  PlotData plot;
  std::vector<std::size_t> places;
  QString note;
  QStringList lacking;
  if (reading_ || files_.empty()) {
    note = reading_ ? QStringLiteral("Reading...") : QStringLiteral("No files to compare.");
  } else if (subjectChoice_.Empty()) {
    note = QStringLiteral("Nothing to plot: no file read gives %1.").arg(quantityChoice_.Box()->currentText());
  } else {
    const CompareY y = quantityChoice_.Current().value_or(CompareY::Intensity);
    ComparePlot compared = PlotChosen();
    plot = std::move(compared.plot);
    places = std::move(compared.places);
    if (!compared.lacking.empty()) {
      QStringList names;
      for (std::size_t i = 0; i < compared.lacking.size() && i < kMostNamed; ++i) names << Utf8(compared.lacking[i]);
      QString named = names.join(QStringLiteral("; "));
      if (compared.lacking.size() > kMostNamed) {
        named += QStringLiteral(" and %1 more files").arg(compared.lacking.size() - kMostNamed);
      }
      lacking << (y == CompareY::AtomicPercent ? QStringLiteral("No %1 in: %2") : QStringLiteral("No %1 row in: %2"))
                     .arg(subjectChoice_.Box()->currentText(), named);
    }
    for (std::size_t i = 0; i < compared.withoutValue.size() && i < kMostNamed; ++i) {
      lacking << QStringLiteral("No value from ") + Utf8(compared.withoutValue[i]);
    }
    if (compared.withoutValue.size() > kMostNamed) {
      lacking << QStringLiteral("No value from %1 more files").arg(compared.withoutValue.size() - kMostNamed);
    }
    if (plot.series.size() > kMostInLegend) {
      lacking << QStringLiteral("%1 lines: too many to name in a legend.").arg(plot.series.size());
    }
    if (plot.series.empty()) {
      note = QStringLiteral("Nothing to plot: no file gives %1.").arg(Utf8(plot.yTitle));
    }
  }
  entries_.clear();
  for (std::size_t s = 0; note.isEmpty() && plot.series.size() <= kMostInLegend && s < plot.series.size(); ++s) {
    entries_.push_back({Utf8(plot.series[s].name), chart_style::StyleOf(static_cast<int>(places[s])), !hidden_[places[s]]});
  }
  drawnPlaces_ = places;
  chart_ = note.isEmpty() ? NewCompareChart(std::move(plot), places, Hidden(places.size()), false) : new QChart;
  view_->setChart(chart_);
  delete old;
  legend_->SetEntries(entries_);
  plotNote_->setText(note);
  pages_->setCurrentWidget(note.isEmpty() ? chartPage_ : static_cast<QWidget*>(plotNote_));
  saveImage_->setEnabled(note.isEmpty());
  lacking_->setText(lacking.join(QLatin1Char('\n')));
  lacking_->setVisible(!lacking.isEmpty());
}

QString CompareWindow::ImageDescription() const {
  QString description = QStringLiteral("%1 against %2 for %3 files, plotted by Orvellan %4.")
                            .arg(subjectChoice_.Empty() ? QString() : Utf8(PlotChosen().plot.yTitle), xChoice_.Box()->currentText())
                            .arg(files_.size())
                            .arg(QCoreApplication::applicationVersion());
  if (!settingsNote_->text().isEmpty()) description += QLatin1Char(' ') + settingsNote_->text() + QLatin1Char('.');
  return description;
}

void CompareWindow::Render(QPainter& painter, QSizeF size) {
  ComparePlot compared = PlotChosen();
  // A chart of its own at the image's size, its markers shapes: the one on screen keeps its layout.
  QChart* chart = NewCompareChart(std::move(compared.plot), compared.places, Hidden(compared.places.size()), true);
  chart_image::RenderWithLegend(painter, size, chart, entries_, font(), logicalDpiY());
}

void CompareWindow::SaveImage() {
  if (pages_->currentWidget() != chartPage_ || files_.empty()) return;
  const QString folder = QFileInfo(QFile::decodeName(QByteArray::fromStdString(files_.front().path))).dir().path();
  chart_image::SaveImage(
      dialogs_, this, QDir(folder).filePath(QStringLiteral("compared_plot.png")), chartPage_->size(), imageSize_,
      [this] { return chart_image::ImageWords{Utf8(PlotChosen().plot.yTitle), ImageDescription()}; },
      [this](QPainter& painter, QSizeF size) { Render(painter, size); });
}

void CompareWindow::SaveCsv() {
  if (reading_ || files_.empty() || !csvTarget_.isEmpty()) return;
  const QString folder = QFileInfo(QFile::decodeName(QByteArray::fromStdString(files_.front().path))).dir().path();
  const QString suggested = QDir(folder).filePath(QStringLiteral("compared_composition.csv"));
  const std::optional<SaveChoice> chosen =
      ChooseSaveTarget(dialogs_, this, QStringLiteral("Save composition as CSV"), kCsvFilters, suggested);
  if (!chosen || !reader_) return;
  // The window keeps no file's rows: each is read again for its records.
  csvTarget_ = chosen->path;
  csvPlaces_ = places_;
  csv_ = CompositionCsvHeader(options_);
  csvParts_.assign(static_cast<std::size_t>(paths_.size()), std::nullopt);
  csvNext_ = 0;
  EnableSave();
  reader_->Ask(SetNeed::CompositionCsv, paths_, separator_, options_);
}

// The records in the files' order as they come, so that no more than the
// CSV itself is held.
void CompareWindow::TakeCsv(const QString& path, const std::string& records) {
  if (csvTarget_.isEmpty()) return;
  for (int place : csvPlaces_.values(path)) csvParts_[static_cast<std::size_t>(place)] = records;
  for (; csvNext_ < csvParts_.size() && csvParts_[csvNext_]; ++csvNext_) {
    csv_ += *csvParts_[csvNext_];
    csvParts_[csvNext_].reset();
  }
}

void CompareWindow::SaveCsvRead(const QStringList& notRead) {
  const QString target = std::exchange(csvTarget_, QString());
  std::string csv = std::exchange(csv_, std::string());
  csvParts_.clear();
  EnableSave();
  if (notRead.isEmpty()) SaveBytes(dialogs_, this, target, csv);
  emit CsvSaved();
}

void CompareWindow::CopySelection() {
  const QItemSelectionModel* selection = summaryView_->selectionModel();
  if (tabs_->currentIndex() != 1 || selection == nullptr || !selection->hasSelection()) return;
  QApplication::clipboard()->setText(SelectionAsTsv(*selection));
}

}  // namespace orvellan::forms
