#include "forms/compare_window.h"

#include <QAction>
#include <QApplication>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <variant>

#include "export/composition_csv.h"
#include "forms/chart_style.h"
#include "forms/companion_window.h"
#include "forms/note_label.h"
#include "forms/part_names.h"
#include "forms/save_file.h"
#include "forms/table_models.h"
#include "forms/user_dialogs.h"
#include "model/names.h"
#include "reader/exchange_reader.h"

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

// The quantity choices, in the order offered; Ratio only while ratios are asked for.
struct QuantityChoice {
  CompareY y;
  const char* text;
};
constexpr QuantityChoice kQuantityChoices[] = {
    {CompareY::Intensity, "Intensity"},      {CompareY::Energy, "Peak energy (eV)"}, {CompareY::Fwhm, "FWHM (eV)"},
    {CompareY::AtomicPercent, "Atomic %"}, {CompareY::Ratio, "Ratio"},
};

// Reads a file on the reading thread and keeps what the comparison needs.
ComparedFile ReadForComparison(const QString& path, DecimalSeparator separator, const CompositionOptions& options) {
  ReadResult result = ReadExchangeFile(QFile::encodeName(path).toStdString(), separator);
  QString notRead;
  if (result.status == ReadStatus::Failed) {
    notRead = QStringLiteral("could not be read (%1").arg(QString::fromLocal8Bit(Description(*result.failure)));
    if (const auto* error = std::get_if<SystemError>(&*result.failure)) {
      notRead += QStringLiteral(", error %1").arg(error->number);
    }
    notRead += QLatin1Char(')');
  } else if (result.status != ReadStatus::Read) {
    notRead = QStringLiteral("refused (%1)").arg(QString::fromLatin1(RefusalMessage(result.status)));
  }
  return KeepForComparison(QFile::encodeName(path).toStdString(), QFileInfo(path).fileName().toStdString(),
                           std::move(result), options, notRead.toStdString());
}

// The chart of a comparison: a line with markers per series, the legend
// under the plot (titles are long). Everything the chart looks like is
// decided here.
QChart* NewCompareChart(const PlotData& plot) {
  auto* chart = new QChart;
  chart->legend()->setVisible(plot.series.size() <= kMostInLegend);
  chart->legend()->setAlignment(Qt::AlignBottom);
  chart->legend()->setShowToolTips(true);  // a name cut short shows whole under the pointer
  double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
  bool first = true;
  for (std::size_t s = 0; s < plot.series.size(); ++s) {
    const PlotData::Series& data = plot.series[s];
    auto* series = new QLineSeries;
    series->setName(Utf8(data.name));
    // The Plot window's colours, dashes and markers, told apart without colour too.
    chart_style::ApplyStyle(*series, chart_style::StyleOf(static_cast<int>(s)));
    for (const auto& [px, py] : data.points) {
      series->append(px, py);
      xMin = first ? px : std::min(xMin, px);
      xMax = first ? px : std::max(xMax, px);
      yMin = first ? py : std::min(yMin, py);
      yMax = first ? py : std::max(yMax, py);
      first = false;
    }
    chart->addSeries(series);
  }
  QAbstractAxis* xAxis = nullptr;
  if (plot.categories.empty()) {
    auto* axis = new QValueAxis;
    chart_style::SetPaddedRange(*axis, xMin, xMax);  // no marker cut at an end
    axis->setLabelFormat(QStringLiteral("%g"));
    xAxis = axis;
  } else {
    auto* axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    for (std::size_t i = 0; i < plot.categories.size(); ++i) {
      axis->append(Utf8(plot.categories[i]), static_cast<double>(i + 1));
    }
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
  return chart;
}

// The summary's numbers right-aligned, its reasons read from the left.
class SummaryModel : public TextTableModel {
 public:
  using TextTableModel::TextTableModel;
  QVariant data(const QModelIndex& index, int role) const override {
    if (role == Qt::TextAlignmentRole && index.isValid() && index.column() == columnCount() - 1) {
      return QVariant::fromValue(Qt::AlignVCenter | Qt::AlignLeft);
    }
    return TextTableModel::data(index, role);
  }
};

}  // namespace

CompareWindow::CompareWindow(UserDialogs& dialogs, QWidget* parent) : QWidget(parent, Qt::Window), dialogs_(dialogs) {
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
  chart_ = new QChart;  // replaced, and deleted, by each Redraw
  view_ = new QChartView(chart_, plotPage);
  view_->setObjectName(part_names::kChartView);
  view_->setRenderHint(QPainter::Antialiasing);
  pages_ = new QStackedWidget(plotPage);
  pages_->addWidget(plotNote_);
  pages_->addWidget(view_);
  lacking_ = NewNote(part_names::kLackingNote, plotPage);
  auto* choices = new QHBoxLayout;
  choices->addWidget(new QLabel(QStringLiteral("y:"), plotPage));
  choices->addWidget(quantityChoice_.Box());
  choices->addWidget(new QLabel(QStringLiteral("of"), plotPage));
  choices->addWidget(subjectChoice_.Box());
  choices->addWidget(new QLabel(QStringLiteral("x:"), plotPage));
  choices->addWidget(xChoice_.Box());
  choices->addStretch(1);
  auto* plotLayout = new QVBoxLayout(plotPage);
  plotLayout->addLayout(choices);
  plotLayout->addWidget(pages_, 1);
  plotLayout->addWidget(lacking_);
  tabs_->addTab(plotPage, QStringLiteral("Plot"));

  auto* summaryPage = new QWidget(tabs_);
  summaryModel_ = new SummaryModel(this);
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

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(note_);
  layout->addWidget(notRead_);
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
  connect(quantityChoice_.Box(), &QComboBox::currentIndexChanged, this, [this] {
    OfferSubjects();
    Redraw();
  });
  connect(subjectChoice_.Box(), &QComboBox::currentIndexChanged, this, &CompareWindow::Redraw);
  connect(xChoice_.Box(), &QComboBox::currentIndexChanged, this, &CompareWindow::Redraw);
  resize(960, 620);
  ShowFiles(generation_, {});
}

CompareWindow::~CompareWindow() {
  // Before the parts go: the reading thread posts to this window.
  reader_.request_stop();
  if (reader_.joinable()) reader_.join();
}

void CompareWindow::SetFiles(const QStringList& paths, DecimalSeparator separator, const CompositionOptions& options) {
  reader_.request_stop();
  if (reader_.joinable()) reader_.join();  // at most the file it is reading
  const std::uint64_t generation = ++generation_;
  separator_ = separator;
  options_ = options;
  reading_ = true;
  files_.clear();
  notRead_->hide();
  summaryModel_->SetTable({}, 0);
  Redraw();
  ShowProgress(generation, 0, static_cast<std::size_t>(paths.size()));
  reader_ = std::jthread([this, generation, paths, separator, options](std::stop_token stop) {
    auto files = std::make_shared<std::vector<ComparedFile>>();
    for (const QString& path : paths) {
      if (stop.stop_requested()) return;
      files->push_back(ReadForComparison(path, separator, options));
      QMetaObject::invokeMethod(
          this, [this, generation, read = files->size(), total = static_cast<std::size_t>(paths.size())] {
            ShowProgress(generation, read, total);
          },
          Qt::QueuedConnection);
    }
    QMetaObject::invokeMethod(
        this, [this, generation, files] { ShowFiles(generation, std::move(*files)); }, Qt::QueuedConnection);
  });
}

void CompareWindow::ShowProgress(std::uint64_t generation, std::size_t read, std::size_t total) {
  if (generation != generation_ || !reading_) return;
  note_->setText(QStringLiteral("Reading %1 of %2 files...").arg(std::min(read + 1, total)).arg(total));
  note_->show();
  saveCsv_->setEnabled(false);
  saveCsvAction_->setEnabled(false);
}

void CompareWindow::ShowFiles(std::uint64_t generation, std::vector<ComparedFile> files) {
  if (generation != generation_) return;
  reading_ = false;
  files_ = std::move(files);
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
    const QSignalBlocker xBlocker(xChoice_.Box());
    const std::optional<std::optional<LabelKind>> x = xChoice_.Current();
    xChoice_.Clear();
    for (LabelKind kind : CommonNumericLabelKinds(files_)) xChoice_.Add(Utf8(LabelKindTitle(kind)), kind);
    xChoice_.Add(QStringLiteral("Experiment"), std::nullopt);
    if (!x || !xChoice_.Choose(*x)) xChoice_.Box()->setCurrentIndex(0);
  }
  OfferSubjects();
  const TextTable summary = CompareSummaryTable(files_, separator_);
  const std::size_t symbols = ComparedSymbols(files_).size();
  summaryModel_->SetTable(summary, static_cast<int>(summary.header.size() - symbols - 1));
  summaryView_->resizeColumnsToContents();
  // Names and titles repeat down the rows: the at.% keep the room.
  for (int c = 0; c < 2; ++c) summaryView_->setColumnWidth(c, std::min(summaryView_->columnWidth(c), kNameWidth));
  const bool any = !files_.empty();
  saveCsv_->setEnabled(any);
  saveCsvAction_->setEnabled(any);
  Redraw();
  emit FilesShown();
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

void CompareWindow::Redraw() {
  QChart* old = chart_;
  PlotData plot;
  QString note;
  QStringList lacking;
  if (files_.empty()) {
    note = reading_ ? QStringLiteral("Reading...") : QStringLiteral("No files to compare.");
  } else if (subjectChoice_.Empty()) {
    note = QStringLiteral("Nothing to plot: no file read gives %1.").arg(quantityChoice_.Box()->currentText());
  } else {
    const CompareY y = quantityChoice_.Current().value_or(CompareY::Intensity);
    const std::optional<LabelKind> against = xChoice_.Current().value_or(std::nullopt);
    const std::string subject = subjectChoice_.Current().value_or(std::string());
    ComparePlot compared = MakeComparePlot(files_, {y, subject}, against);
    plot = std::move(compared.plot);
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
  chart_ = note.isEmpty() ? NewCompareChart(plot) : new QChart;
  view_->setChart(chart_);
  delete old;
  plotNote_->setText(note);
  pages_->setCurrentWidget(note.isEmpty() ? static_cast<QWidget*>(view_) : plotNote_);
  lacking_->setText(lacking.join(QLatin1Char('\n')));
  lacking_->setVisible(!lacking.isEmpty());
}

void CompareWindow::SaveCsv() {
  if (reading_ || files_.empty()) return;
  const QString folder = QFileInfo(QFile::decodeName(QByteArray::fromStdString(files_.front().path))).dir().path();
  const QString suggested = QDir(folder).filePath(QStringLiteral("compared_composition.csv"));
  const std::optional<SaveChoice> chosen =
      ChooseSaveTarget(dialogs_, this, QStringLiteral("Save composition as CSV"), kCsvFilters, suggested);
  if (!chosen) return;
  std::string csv;
  CompositionCsvWriter writer(options_, [&csv](std::string_view part) { csv += part; });
  for (const ComparedFile& file : files_) writer.Add(file.path, file.result, file.composition);
  SaveBytes(dialogs_, this, chosen->path, csv);
}

void CompareWindow::CopySelection() {
  const QItemSelectionModel* selection = summaryView_->selectionModel();
  if (tabs_->currentIndex() != 1 || selection == nullptr || !selection->hasSelection()) return;
  QApplication::clipboard()->setText(SelectionAsTsv(*selection));
}

}  // namespace orvellan::forms
