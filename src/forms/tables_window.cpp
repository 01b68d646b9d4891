#include "forms/tables_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "export/composition_table.h"
#include "export/composition_words.h"
#include "export/option_table.h"
#include "export/thickness_table.h"
#include "forms/companion_window.h"
#include "forms/note_label.h"
#include "forms/part_names.h"
#include "forms/quantification_dialog.h"
#include "forms/save_file.h"
#include "forms/settings_store.h"
#include "forms/shortcuts.h"
#include "forms/table_models.h"
#include "forms/table_views.h"
#include "forms/thickness_tab.h"
#include "forms/user_dialogs.h"
#include "export/composition_csv.h"
#include "reader/exchange_reader.h"
#include "report/number_columns.h"

namespace orvellan::forms {

namespace {

QString Utf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// An option the file leaves unused, named as the settings dialog names it.
QString UnusedForViewer(const UnusedOption& unused) {
  return Utf8(UnusedLine(unused, NamesOf(unused.option).label));
}

const QStringList kCsvFilters = {QStringLiteral("CSV files (*.csv)"), QStringLiteral("All Files (*)")};

TablesTab ExperimentTab(Quantity quantity) {
  switch (quantity) {
    case Quantity::Intensity: return TablesTab::Intensity;
    case Quantity::Energy: return TablesTab::Energy;
    case Quantity::Fwhm: return TablesTab::Fwhm;
  }
  return TablesTab::Intensity;
}

// What a tab's PDF is named after, as in NAME_format_errors.pdf.
QLatin1StringView PdfNamePart(TablesTab tab) {
  switch (tab) {
    case TablesTab::Elements: return QLatin1StringView("elements");
    case TablesTab::Intensity: return QLatin1StringView("intensity");
    case TablesTab::Energy: return QLatin1StringView("energy");
    case TablesTab::Fwhm: return QLatin1StringView("fwhm");
    case TablesTab::Composition: return QLatin1StringView("composition");
    case TablesTab::FormatErrors: return QLatin1StringView("format_errors");
    case TablesTab::Thickness: return QLatin1StringView("thickness");
  }
  return {};
}

// A heading with its unit, for the columns from first to last.
void AddUnit(TextTable& table, std::size_t first, std::size_t last, std::string_view unit) {
  for (std::size_t c = first; c < last && c < table.header.size(); ++c) table.header[c] += unit;
}

}  // namespace

static_assert(std::size(part_names::kExperimentTables) == std::size(kQuantities));

TablesWindow::TablesWindow(UserDialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window), dialogs_(dialogs) {
  NameCompanion(*this, Companion::Tables);
  note_ = new QLabel(this);
  note_->setObjectName(part_names::kTablesNote);
  note_->setTextFormat(Qt::PlainText);
  note_->setWordWrap(true);
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(part_names::kTabs);

  elementModel_ = new TextTableModel(this);
  elementView_ = NewTableView(new TableSort(elementModel_, this), tabs_);
  elementView_->setObjectName(part_names::kElementView);
  MakeSortable(*elementView_);
  tabs_->addTab(elementView_, QStringLiteral("Elements"));
  for (std::size_t q = 0; q < experimentModels_.size(); ++q) {
    experimentModels_[q] = new TextTableModel(this);
    experimentTables_[q] = new FrozenTable(experimentModels_[q], part_names::kExperimentTables[q], tabs_);
    tabs_->addTab(experimentTables_[q], Utf8(std::string(kQuantities[q].title)));
  }
  compositionPage_ = new QWidget(tabs_);
  compositionNote_ = NewNote(part_names::kCompositionNote, compositionPage_);
  instrumentNote_ = NewNote(part_names::kInstrumentNote, compositionPage_);
  bandsNote_ = NewNote(part_names::kBandsNote, compositionPage_);
  compositionModel_ = new TextTableModel(this);
  auto* compositionSplit = new QSplitter(Qt::Vertical, compositionPage_);
  compositionTable_ = new FrozenTable(compositionModel_, part_names::kCompositionTable, compositionSplit);
  factorPart_ = new QWidget(compositionSplit);
  referenceNote_ = NewNote(part_names::kReferenceNote, factorPart_);
  factorModel_ = new TextTableModel(this);
  factorView_ = NewTableView(new TableSort(factorModel_, this), factorPart_);
  factorView_->setObjectName(part_names::kFactorTable);
  MakeSortable(*factorView_);
  auto* factorLayout = new QVBoxLayout(factorPart_);
  factorLayout->setContentsMargins(0, 0, 0, 0);
  factorLayout->addWidget(referenceNote_);
  factorLayout->addWidget(factorView_, 1);
  compositionSplit->addWidget(compositionTable_);
  compositionSplit->addWidget(factorPart_);
  compositionSplit->setStretchFactor(0, 2);
  compositionSplit->setStretchFactor(1, 1);
  compositionSplit->setChildrenCollapsible(false);
  // The factors beside what was given and what the bands run over: the
  // tables keep the height.
  auto* settingsColumn = new QVBoxLayout;
  settingsColumn->addWidget(instrumentNote_);
  settingsColumn->addWidget(bandsNote_);
  settingsColumn->addStretch(1);
  auto* notes = new QHBoxLayout;
  notes->addWidget(compositionNote_, 1);
  notes->addLayout(settingsColumn, 1);
  auto* compositionLayout = new QVBoxLayout(compositionPage_);
  compositionLayout->addLayout(notes);
  compositionLayout->addWidget(compositionSplit, 1);
  compositionLayout->addStretch(0);  // keeps the reasons at the top while the tables are hidden
  tabs_->addTab(compositionPage_, QStringLiteral("Composition"));

  errorModel_ = new DiagnosticsModel(this);
  errorView_ = NewTableView(errorModel_, tabs_);
  errorView_->setObjectName(part_names::kErrorView);
  errorView_->horizontalHeader()->setStretchLastSection(true);
  tabs_->addTab(errorView_, QStringLiteral("Format errors"));
  thickness_ = new ThicknessTab(tabs_);
  tabs_->addTab(thickness_, QStringLiteral("Thickness"));
  connect(thickness_, &ThicknessTab::inputsChanged, this, &TablesWindow::thicknessInputsChanged);

  auto* print = new QPushButton(QStringLiteral("&Print..."), this);
  print->setObjectName(part_names::kPrintTable);
  connect(print, &QPushButton::clicked, this, &TablesWindow::PrintTable);
  auto* exportPdf = new QPushButton(QStringLiteral("&Export PDF..."), this);
  exportPdf->setObjectName(part_names::kExportTablePdf);
  connect(exportPdf, &QPushButton::clicked, this, &TablesWindow::ExportTablePdf);
  printButtons_ = {print, exportPdf};
  auto* printAction = new QAction(QStringLiteral("Print..."), this);
  printAction->setShortcuts(KeysOf(Command::Print));
  printAction->setShortcutContext(Qt::WindowShortcut);
  connect(printAction, &QAction::triggered, this, &TablesWindow::PrintTable);
  addAction(printAction);
  AddTabKeys(*this, *tabs_);

  saveCsv_ = new QPushButton(QStringLiteral("Save as &CSV..."), this);
  saveCsv_->setObjectName(part_names::kSaveCsv);
  connect(saveCsv_, &QPushButton::clicked, this, &TablesWindow::SaveCsv);
  saveCsvAction_ = new QAction(QStringLiteral("Save as CSV..."), this);
  saveCsvAction_->setShortcuts(QKeySequence::Save);
  saveCsvAction_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(saveCsvAction_, &QAction::triggered, this, &TablesWindow::SaveCsv);
  addAction(saveCsvAction_);

  auto* copy = new QAction(QStringLiteral("Copy"), this);
  copy->setShortcuts(QKeySequence::Copy);
  copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(copy, &QAction::triggered, this, &TablesWindow::CopySelection);
  addAction(copy);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(print);
  buttons->addWidget(exportPdf);
  buttons->addWidget(saveCsv_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(note_);
  layout->addWidget(tabs_, 1);
  layout->addLayout(buttons);
  resize(960, 600);  // the composition's notes and both its tables in sight
  Follow(shown_);
}

void TablesWindow::Follow(std::shared_ptr<const ReadShown> shown) {
  const std::shared_ptr<const ReadShown> before = std::exchange(shown_, std::move(shown));
  // New thickness inputs: the same read, whose tables (and their order) stay.
  if (before->thicknessInputs != shown_->thicknessInputs && before->path == shown_->path &&
      before->result == shown_->result && before->composition == shown_->composition) {
    thickness_->Follow(shown_);
    return;
  }
  const QString note = CompanionNote(*shown_);
  note_->setText(note);
  note_->setVisible(!note.isEmpty());
  const bool read = note.isEmpty();
  saveCsv_->setEnabled(read);
  saveCsvAction_->setEnabled(read);
  for (QPushButton* button : printButtons_) button->setEnabled(read);
  static const ReadResult kNothing;
  const ReadResult& result = read ? *shown_->result : kNothing;
  // Each number in the report's decimals for its column; the CSV keeps the file's digits.
  Unsort(*elementView_);
  elementModel_->SetTable(ElementTable(result, shown_->separator), 3,
                          {nullptr, nullptr, nullptr, &kBindingEnergyPattern, &kCrossSectionPattern, &kAsymmetryPattern,
                           &kAtomicWeightPattern},
                          shown_->separator);
  elementView_->resizeColumnsToContents();
  const int lead = LeadingColumns(result);
  for (std::size_t q = 0; q < experimentModels_.size(); ++q) {
    TextTable table = orvellan::ExperimentTable(result, kQuantities[q].quantity, shown_->separator);
    if (kQuantities[q].quantity != Quantity::Intensity) AddUnit(table, static_cast<std::size_t>(lead), table.header.size(), " (eV)");
    std::vector<const NumberPattern*> patterns(table.header.size(), &kSectionPatterns[q]);
    std::fill_n(patterns.begin(), std::min<std::size_t>(patterns.size(), static_cast<std::size_t>(lead)), nullptr);
    experimentTables_[q]->Unsort();
    experimentModels_[q]->SetTable(std::move(table), lead, std::move(patterns), shown_->separator);
    experimentTables_[q]->SetFrozenColumns(lead);
  }
  ShowComposition(read ? &result : nullptr);
  errorModel_->SetResult(read ? shown_->result : nullptr);
  SetErrorCount(read ? &result : nullptr);
  thickness_->Follow(shown_);
}

// The tab counts every entry, those past the list's limit too; the line
// column fits the largest line number, wherever the list is scrolled.
void TablesWindow::SetErrorCount(const ReadResult* result) {
  std::size_t entries = 0;
  long long lastLine = 0;
  if (result != nullptr) {
    const Diagnostics& diagnostics = result->diagnostics;
    entries = diagnostics.Found();
    diagnostics.ForEachRun([&lastLine](const DiagnosticRun& run) {
      if (run.firstLine) lastLine = std::max(lastLine, *run.firstLine + static_cast<long long>(run.count) - 1);
    });
  }
  tabs_->setTabText(tabs_->indexOf(errorView_), entries > 0 ? QStringLiteral("Format errors (%1)").arg(entries)
                                                    : QStringLiteral("Format errors"));
  errorView_->resizeColumnToContents(0);
  // The cell's own margins, as the item delegate adds them, and the grid line.
  const int margins = (errorView_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, errorView_) + 1) * 2 + 2;
  const int widest = errorView_->fontMetrics().horizontalAdvance(QString::number(lastLine)) + margins;
  errorView_->setColumnWidth(0, std::max(errorView_->columnWidth(0), widest));
}

void TablesWindow::ShowComposition(const ReadResult* result) {
  if (result == nullptr || !shown_->composition) {
    compositionNote_->clear();
    instrumentNote_->clear();
    instrumentNote_->hide();
    bandsNote_->clear();
    bandsNote_->hide();
    compositionTable_->hide();
    factorPart_->hide();
    compositionModel_->SetTable({}, 0);
    factorModel_->SetTable({}, 0);
    referenceNote_->clear();
    return;
  }
  const Composition& composition = *shown_->composition;
  QString note;
  QString bands;
  if (composition.Calculable()) {
    note = QStringLiteral("At.% for a homogeneous sample, n \u221D I / (\u03C3 \u00B7 \u03BB \u00B7 T \u00B7 L). "
                          "Factors:");
    for (const std::string& factor : FactorLines(composition)) note += QStringLiteral("\n   ") + Utf8(factor);
    for (const UnusedOption& unused : composition.unused) note += QStringLiteral("\n   ") + UnusedForViewer(unused);
    if (!composition.varied.empty()) {
      bands = QStringLiteral("Bands (lowest\u2013highest) over what the file does not state:");
      for (const std::string& varied : VariedLines(composition)) bands += QStringLiteral("\n   ") + Utf8(varied);
    }
    for (const RatioDefinition& ratio : composition.ratios) {
      if (!ratio.Given()) {
        bands += (bands.isEmpty() ? QString() : QStringLiteral("\n")) +
                 QStringLiteral("Ratio \u201C%1\u201D not given: %2").arg(Utf8(ratio.text), Utf8(RatioProblemWords(ratio)));
      }
    }
  } else {
    note = QStringLiteral("Not calculable:");
    for (const Refusal& refusal : composition.notCalculable) {
      note += QStringLiteral("\n   - ") + RefusalForViewer(*result, refusal);
    }
  }
  compositionNote_->setText(note);
  instrumentNote_->setText(InstrumentWords(shown_->preset, shown_->settings));
  instrumentNote_->show();
  bandsNote_->setText(bands);
  bandsNote_->setVisible(!bands.isEmpty());
  // No empty frames under the reasons.
  compositionTable_->setVisible(composition.Calculable());
  factorPart_->setVisible(composition.Calculable());
  compositionTable_->Unsort();
  compositionModel_->SetTable(CompositionTable(*result, composition, shown_->separator), LeadingColumns(*result));
  compositionTable_->SetFrozenColumns(LeadingColumns(*result));
  referenceNote_->setText(Utf8(FactorTableCaption(*result, composition)));
  Unsort(*factorView_);
  factorModel_->SetTable(FactorTable(*result, composition, shown_->separator), 1);
  factorView_->resizeColumnsToContents();
}

void TablesWindow::CopySelection() {
  QWidget* page = tabs_->currentWidget();
  QItemSelectionModel* selection = nullptr;
  if (auto* view = qobject_cast<QTableView*>(page)) {
    selection = view->selectionModel();
  } else if (auto* frozen = dynamic_cast<FrozenTable*>(page)) {
    selection = frozen->Frozen()->selectionModel();
  } else if (page == compositionPage_) {
    // The table last worked in: the factors, or the at.%.
    const bool factors = factorView_->hasFocus() || (!compositionTable_->isAncestorOf(focusWidget()) &&
                                                     !compositionTable_->Frozen()->selectionModel()->hasSelection());
    selection = factors ? factorView_->selectionModel() : compositionTable_->Frozen()->selectionModel();
  } else if (page == thickness_) {
    selection = thickness_->Selection();
  }
  if (selection == nullptr || !selection->hasSelection()) return;
  QApplication::clipboard()->setText(SelectionAsTsv(*selection));
}

void TablesWindow::SaveCsv() {
  if (!shown_->result || shown_->result->status != ReadStatus::Read) return;
  const bool composition = tabs_->currentWidget() == compositionPage_ && shown_->composition;
  const bool thickness = tabs_->currentWidget() == thickness_ && shown_->thickness;
  const QFileInfo read(shown_->path);
  const QString suggested = read.dir().filePath(read.completeBaseName() + (composition ? QStringLiteral("_composition.csv")
                                                                           : thickness ? QStringLiteral("_thickness.csv")
                                                                                       : QStringLiteral(".csv")));
  const QString title = composition ? QStringLiteral("Save composition as CSV")
                        : thickness ? QStringLiteral("Save thickness as CSV")
                                    : QStringLiteral("Save as CSV");
  const std::optional<SaveChoice> chosen = ChooseSaveTarget(dialogs_, this, title, kCsvFilters, suggested);
  if (!chosen) return;
  const std::string path = QFile::encodeName(shown_->path).toStdString();
  const std::string csv = thickness ? ThicknessCsvHeader() + ThicknessCsvRows(path, *shown_->result, *shown_->thickness,
                                                                               shown_->thicknessInputs)
                          : composition ? CompositionCsvHeader(shown_->composition->options) +
                                            CompositionCsvRows(path, *shown_->result, *shown_->composition)
                                      : TidyCsvHeader() + TidyCsvRows(path, *shown_->result);
  SaveBytes(dialogs_, this, chosen->path, csv);
}

PrintedLines TablesWindow::CurrentTableLines() const {
  if (!shown_->result || shown_->result->status != ReadStatus::Read) return {};
  QWidget* page = tabs_->currentWidget();
  if (page == compositionPage_) {
    if (!shown_->composition) return {};
    if (!shown_->composition->Calculable()) {
      const QStringList why = compositionNote_->text().split(QLatin1Char('\n'));  // what the tab says instead
      return PrintedLines{why.size(), [why](qsizetype i) { return why[i]; }};
    }
    // The at.% and, after an empty line, the factors they were made with.
    PrintedLines first = TableLines(*compositionModel_);
    PrintedLines second = TableLines(*factorModel_);
    const qsizetype split = first.count + 1;
    return PrintedLines{split + second.count, [first, second, split](qsizetype i) {
                          if (i < split - 1) return first.line(i);
                          return i == split - 1 ? QString() : second.line(i - split);
                        }};
  }
  if (page == thickness_) return thickness_->Lines();
  if (auto* view = qobject_cast<QTableView*>(page)) return TableLines(*view->model());
  if (auto* frozen = dynamic_cast<FrozenTable*>(page)) return TableLines(*frozen->Frozen()->model());
  return {};
}

TablesTab TablesWindow::CurrentTab() const {
  const QWidget* page = tabs_->currentWidget();
  if (page == compositionPage_) return TablesTab::Composition;
  if (page == errorView_) return TablesTab::FormatErrors;
  if (page == thickness_) return TablesTab::Thickness;
  for (std::size_t q = 0; q < experimentTables_.size(); ++q) {
    if (page == experimentTables_[q]) return ExperimentTab(kQuantities[q].quantity);
  }
  return TablesTab::Elements;
}

QString TablesWindow::CurrentTableTitle() const {
  QString tab = tabs_->tabText(tabs_->currentIndex());
  tab.remove(QLatin1Char('&'));
  return QStringLiteral("%1: %2").arg(QFileInfo(shown_->path).fileName(), tab);
}

void TablesWindow::PrintTable() {
  const PrintedLines lines = CurrentTableLines();
  if (lines.count == 0) return;
  const QString title = CurrentTableTitle();
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(title);
  if (!AgreeToPages(dialogs_, this, printer, lines, title)) return;
  dialogs_.PreviewPrint(this, printer, [&lines, &title](QPagedPaintDevice& shown) { PaintPages(shown, lines, title); });
}

void TablesWindow::ExportTablePdf() {
  const PrintedLines lines = CurrentTableLines();
  if (lines.count == 0) return;
  if (!AgreeToPdfPages(dialogs_, this, lines, CurrentTableTitle())) return;
  const QFileInfo read(shown_->path);
  const QString suggested =
      read.dir().filePath(read.completeBaseName() + QLatin1Char('_') + PdfNamePart(CurrentTab()) + QStringLiteral(".pdf"));
  static const QStringList kPdfFilters = {QStringLiteral("PDF files (*.pdf)"), QStringLiteral("All Files (*)")};
  const std::optional<SaveChoice> chosen = ChooseSaveTarget(dialogs_, this, QStringLiteral("Export PDF"), kPdfFilters, suggested);
  if (!chosen) return;
  const QByteArray pdf = PdfOf(lines, CurrentTableTitle());
  SaveBytes(dialogs_, this, chosen->path, std::string_view(pdf.constData(), static_cast<std::size_t>(pdf.size())));
}

}  // namespace orvellan::forms
