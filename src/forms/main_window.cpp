#include "forms/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeySequence>
#include <QIcon>
#include <QLabel>
#include <QMenuBar>
#include <QPrinter>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

#include "fileset/file_set.h"
#include "forms/about_dialog.h"
#include "forms/changed_bar.h"
#include "forms/compare_window.h"
#include "forms/disk_watch.h"
#include "forms/error_lines.h"
#include "forms/files_window.h"
#include "forms/part_names.h"
#include "forms/path_label.h"
#include "forms/quantification_dialog.h"
#include "forms/report_lines.h"
#include "forms/save_file.h"
#include "forms/set_reader.h"
#include "forms/shortcuts.h"
#include "forms/twips.h"
#include "forms/window_places.h"
#include "model/names.h"
#include "reader/exchange_reader.h"
#include "textview/report_box.h"
#include "textview/report_view.h"

namespace orvellan::forms {

namespace {

const QString kOpenTitle = QStringLiteral("Open VLM Exchange file");
// The second pattern is "*" rather than "*.*": on Linux "*.*" would hide
// every file without a dot in its name.
const QStringList kOpenFilters = {QStringLiteral("XPS Velmora Exchange Files (*.vlx)"),
                                  QStringLiteral("All Files (*)")};
constexpr Qt::Alignment kPanelAlignments[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};

const QStringList kPdfFilters = {QStringLiteral("PDF files (*.pdf)"), QStringLiteral("All Files (*)")};

// The busy cursor for a read and its display; a box never shows it.
class BusyCursor {
 public:
  BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { Release(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
  void Release() {
    if (active_) QGuiApplication::restoreOverrideCursor();
    active_ = false;
  }

 private:
  bool active_ = true;
};

// The critical box for a file that cannot be read: the system's error
// number and its description.
QString FailureText(const FileFailure& failure) {
  const QString description = QString::fromLocal8Bit(Description(failure));
  if (const auto* error = std::get_if<SystemError>(&failure)) {
    return QStringLiteral("Error  %1\n%2").arg(error->number).arg(description);
  }
  return description;
}

// A box's lines with the file they are about, and an empty line, on top.
class LinesAboutFile : public textview::LineSource {
 public:
  LinesAboutFile(QString file, std::shared_ptr<const textview::LineSource> lines)
      : file_(std::move(file)), lines_(std::move(lines)) {}
  qsizetype LineCount() const override { return lines_->LineCount() + 2; }
  QString Line(qsizetype i) const override { return i == 0 ? file_ : i == 1 ? QString() : lines_->Line(i - 2); }
  void VisitLengths(const std::function<void(qsizetype)>& visit) const override {
    visit(file_.size());
    visit(0);
    lines_->VisitLengths(visit);
  }

 private:
  QString file_;
  std::shared_ptr<const textview::LineSource> lines_;
};

}  // namespace

MainWindow::MainWindow(UserDialogs& dialogs, QWidget* parent)
    : MainWindow(dialogs, std::make_unique<SettingsStore>(), nullptr, parent) {}

MainWindow::MainWindow(UserDialogs& dialogs, SettingsStore& settings, QWidget* parent)
    : MainWindow(dialogs, nullptr, &settings, parent) {}

MainWindow::MainWindow(UserDialogs& dialogs, std::unique_ptr<SettingsStore> own, SettingsStore* settings,
                       QWidget* parent)
    : QMainWindow(parent),
      dialogs_(dialogs),
      ownSettings_(std::move(own)),
      settings_(settings != nullptr ? settings : ownSettings_.get()),
      windowDialogs_(dialogs, *settings_) {
  ReadShown first;
  first.settings = settings_->LastOptions();
  first.preset = settings_->LastPreset();
  first.thicknessInputs = settings_->LastThicknessInputs();
  shown_ = std::make_shared<const ReadShown>(std::move(first));
  setReader_ = new SetReader(this);
  setWindowTitle(QStringLiteral(" Orvellan"));
  setWindowIcon(QIcon(QStringLiteral(":/orvellan.svg")));

  // The report box with its find bar, under the bar that tells of a change
  // on disk, which takes no room while hidden.
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  changedBar_ = new ChangedBar(central);
  changedBar_->hide();
  connect(changedBar_, &ChangedBar::rereadAsked, this, &MainWindow::Reread);
  auto* view = new textview::ReportView(central);
  layout->addWidget(changedBar_);
  layout->addWidget(view, 1);
  reportBox_ = view->Box();
  reportBox_->setObjectName(part_names::kReport);
  setCentralWidget(central);
  connect(reportBox_, &textview::ReportBox::filesDropped, this, &MainWindow::OpenFiles);
  // How to begin, over the empty report; the mouse and drops go through it.
  beginHint_ = new QLabel(reportBox_->viewport());
  beginHint_->setObjectName(part_names::kBeginHint);
  beginHint_->setText(QStringLiteral("Open an exchange file with File > Open... (%1),\nor drop files or a folder here.")
                          .arg(KeysOf(Command::Open).value(0).toString(QKeySequence::NativeText)));
  beginHint_->setAlignment(Qt::AlignCenter);
  beginHint_->setEnabled(false);  // greyed: a hint, not a control
  beginHint_->setAttribute(Qt::WA_TransparentForMouseEvents);
  reportBox_->viewport()->installEventFilter(this);
  diskWatch_ = new DiskWatch(this);
  connect(diskWatch_, &DiskWatch::changed, this, &MainWindow::ChangedOnDisk);
  connect(this, &MainWindow::fileSetChanged, this, &MainWindow::FollowSet);

  BuildMenus();
  BuildStatusBar();

  // The designed client area holds the report and the status bar; the menu
  // bar comes on top of it.
  resize(Twips(8880), Twips(5595) + menuBar()->sizeHint().height());
  setMinimumSize(Twips(4500), Twips(3000));
  // At a large scale the designed size may not fit the screen: never past it.
  if (const QScreen* shownOn = screen()) resize(size().boundedTo(shownOn->availableGeometry().size()).expandedTo(minimumSize()));
  RestorePlace(*this, *settings_, kMainPlaceKey);
  DetectSeparator();
  if (!settings_->RecentFiles().isEmpty()) ShowRecentMenu();
}

void MainWindow::DetectSeparator() {
  separator_ = DetectDecimalSeparator();
  Panel(2)->setText(QString::fromLatin1(SeparatorWord(separator_)));
}

// The captions as designed, each with the letter that picks it in an open
// menu; the keys come from the one table of them (shortcuts.h).
void MainWindow::BuildMenus() {
  const auto add = [this](QMenu* menu, const QString& caption, auto slot, QLatin1StringView name, Command command) {
    QAction* action = menu->addAction(caption, this, slot);
    action->setObjectName(name);
    action->setShortcuts(KeysOf(command));
    return action;
  };
  const auto shared = [this](QAction* action) { sharedCommands_.append(action); };
  QMenu* fileMenu = menuBar()->addMenu(QStringLiteral("&File"));
  fileMenu->setObjectName(part_names::kFileMenu);
  fileMenu_ = fileMenu;
  shared(add(fileMenu, QStringLiteral("&Open..."), &MainWindow::Open, part_names::kOpenAction, Command::Open));
  shared(add(fileMenu, QStringLiteral("&Re-read"), &MainWindow::Reread, part_names::kRereadAction, Command::Reread));
  fileMenu->addSeparator();
  add(fileMenu, QStringLiteral("&Print..."), &MainWindow::PrintReport, part_names::kPrintAction, Command::Print);
  add(fileMenu, QStringLiteral("&Export PDF..."), &MainWindow::ExportReportPdf, part_names::kExportPdfAction,
      Command::ExportPdf);
  fileMenu->addSeparator();
  shared(add(fileMenu, QStringLiteral("E&xit"), &QWidget::close, part_names::kExitAction, Command::Exit));
  QMenu* viewMenu = menuBar()->addMenu(QStringLiteral("&View"));
  viewMenu->setObjectName(part_names::kViewMenu);
  shared(add(viewMenu, QStringLiteral("&Tables"), &MainWindow::ShowTables, part_names::kTablesAction, Command::ViewTables));
  shared(add(viewMenu, QStringLiteral("&Plot"), &MainWindow::ShowPlot, part_names::kPlotAction, Command::ViewPlot));
  shared(add(viewMenu, QStringLiteral("&Files"), &MainWindow::ShowFiles, part_names::kFilesAction, Command::ViewFiles));
  shared(add(viewMenu, QStringLiteral("&Compare"), &MainWindow::ShowCompare, part_names::kCompareAction, Command::ViewCompare));
  viewMenu->addSeparator();
  shared(add(viewMenu, QStringLiteral("&Quantification settings..."), &MainWindow::EditQuantificationSettings,
             part_names::kQuantificationAction, Command::ViewQuantification));
  QMenu* helpMenu = menuBar()->addMenu(QStringLiteral("&Help"));
  helpMenu->setObjectName(part_names::kHelpMenu);
  QAction* about = helpMenu->addAction(QStringLiteral("&About..."), this, &MainWindow::ShowAbout);
  about->setObjectName(part_names::kAboutAction);
}

void MainWindow::BuildStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setFixedHeight(Twips(315));
  struct PanelDesign {
    const char* hint;
    int widthTwips;  // the least width, or the fixed width
    bool fixedWidth;
    int stretch;
    Qt::Alignment alignment;
  };
  const PanelDesign designs[] = {
      {"Current file", 500, false, 1, Qt::AlignLeft},
      {"Decimal separator", 600, false, 0, Qt::AlignHCenter},  // widens to fit its text
      {"Elements", 400, true, 0, Qt::AlignHCenter},
      {"Experiments", 400, true, 0, Qt::AlignHCenter},
  };
  for (std::size_t i = 0; i < panels_.size(); ++i) {
    QLabel* panel = i == 0 ? new PathLabel(bar) : new QLabel(bar);
    panel->setObjectName(part_names::Panel(static_cast<int>(i) + 1));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setToolTip(QString::fromLatin1(designs[i].hint));
    panel->setAlignment(designs[i].alignment | Qt::AlignVCenter);
    panel->setTextFormat(Qt::PlainText);
    if (designs[i].fixedWidth) {
      panel->setFixedWidth(Twips(designs[i].widthTwips));
    } else {
      panel->setMinimumWidth(Twips(designs[i].widthTwips));
    }
    panel->installEventFilter(this);
    bar->addPermanentWidget(panel, designs[i].stretch);
    panels_[i] = panel;
  }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (beginHint_ != nullptr && watched == beginHint_->parent() && event->type() == QEvent::Resize) {
    beginHint_->setGeometry(beginHint_->parentWidget()->rect());
  }
  if (event->type() == QEvent::MouseButtonDblClick) {
    for (std::size_t i = 0; i < panels_.size(); ++i) {
      if (watched == panels_[i]) {
        PanelDoubleClicked(static_cast<int>(i) + 1);
        return true;
      }
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  KeepPlace(*this, *settings_, kMainPlaceKey);
  const std::pair<Companion, QWidget*> companions[] = {
      {Companion::Files, files_}, {Companion::Tables, tables_}, {Companion::Plot, plot_}, {Companion::Compare, compare_}};
  for (const auto& [companion, window] : companions) {
    if (window != nullptr) KeepPlace(*window, *settings_, NamesOf(companion).placeKey);
  }
  QMainWindow::closeEvent(event);
}

void MainWindow::Open() {
  const std::optional<QStringList> chosen = windowDialogs_.ChooseFilesToOpen(this, kOpenTitle, kOpenFilters, {});
  if (!chosen) return;  // cancelled: nothing changes
  OpenFiles(*chosen);
}

QStringList MainWindow::FileSet() const {
  if (files_ != nullptr) return files_->Paths();
  return currentFile_.isEmpty() ? QStringList() : QStringList{currentFile_};
}

void MainWindow::OpenFiles(const QStringList& given) {
  std::vector<std::string> names;
  for (const QString& path : given) {
    if (!path.isEmpty()) names.push_back(QFile::encodeName(path).toStdString());
  }
  if (names.empty()) return;
  QStringList paths;
  for (const std::string& name : ExpandFolders(names)) paths << QFile::decodeName(QByteArray::fromStdString(name));
  paths.removeDuplicates();
  if (paths.isEmpty()) paths << QFile::decodeName(QByteArray::fromStdString(names.front()));  // its box says why
  if (paths.size() > 1 && files_ == nullptr) MakeFilesWindow();
  if (files_ != nullptr) files_->SetFiles(paths, paths.constFirst(), separator_, shown_->settings);
  if (paths.size() > 1) ShowFiles();
  ReadFile(paths.constFirst());
  // What the user opened goes to Recent files, never what is browsed in a
  // set: a folder as the folder, else the file read first.
  QStringList folders;
  for (const QString& path : given) {
    if (QFileInfo(path).isDir() && !paths.contains(path)) folders.prepend(path);
  }
  if (!folders.isEmpty()) {
    for (const QString& folder : folders) settings_->KeepRecentFile(folder);
  } else if (shown_->result && shown_->result->status != ReadStatus::Failed) {
    settings_->KeepRecentFile(currentFile_);
  }
  if (!settings_->RecentFiles().isEmpty()) ShowRecentMenu();
  emit fileSetChanged();
}

void MainWindow::MakeFilesWindow() {
  const QStringList set = FileSet();
  files_ = new FilesWindow(*setReader_, this);
  Accompany(*files_, Companion::Files);
  connect(this, &MainWindow::readShown, files_, &FilesWindow::Follow);
  connect(files_, &FilesWindow::fileChosen, this, &MainWindow::ReadFile);
  connect(files_, &FilesWindow::showAsked, this, [this] { BringToFront(*this); });
  connect(files_, &FilesWindow::setChanged, this, [this] {
    WatchFiles();
    emit fileSetChanged();
  });
  files_->SetFiles(set, currentFile_, separator_, shown_->settings);
  files_->Follow(shown_);
}

void MainWindow::ShowFiles() {
  if (files_ == nullptr) MakeFilesWindow();
  BringToFront(*files_);
}

void MainWindow::ShowRecentMenu() {
  if (recentMenu_ != nullptr) return;
  // Before Re-read; added only once there is a file to list, so a first
  // start shows the File menu as it always was.
  recentMenu_ = new QMenu(QStringLiteral("Recen&t files"), fileMenu_);
  recentMenu_->setObjectName(part_names::kRecentMenu);
  fileMenu_->insertMenu(fileMenu_->actions().value(1), recentMenu_);
  connect(recentMenu_, &QMenu::aboutToShow, this, &MainWindow::FillRecentMenu);
  FillRecentMenu();
}

// Remade each time it opens, so a file moved away since is seen greyed.
void MainWindow::FillRecentMenu() {
  recentMenu_->clear();
  const QStringList recent = settings_->RecentFiles();
  for (qsizetype i = 0; i < recent.size(); ++i) {
    const QString path = recent[i];
    QString caption = QDir::toNativeSeparators(path).replace(QLatin1Char('&'), QStringLiteral("&&"));
    if (i < 9) caption = QStringLiteral("&%1 ").arg(i + 1) + caption;
    QAction* action = recentMenu_->addAction(caption, this, [this, path] { OpenFiles({path}); });
    action->setEnabled(QFileInfo(path).isFile() || QFileInfo(path).isDir());
  }
  recentMenu_->addSeparator();
  QAction* clear = recentMenu_->addAction(QStringLiteral("&Clear"), this, &MainWindow::ClearRecentFiles);
  clear->setObjectName(part_names::kClearRecentAction);
  clear->setEnabled(!recent.isEmpty());
}

void MainWindow::ClearRecentFiles() {
  settings_->ClearRecentFiles();
  if (recentMenu_ != nullptr) FillRecentMenu();
}

void MainWindow::WatchFiles() {
  QStringList paths = FileSet();
  paths << currentFile_;
  diskWatch_->Watch(paths);
}

void MainWindow::ChangedOnDisk(const QString& path) {
  if (path == currentFile_) changedBar_->show();
  if (files_ != nullptr) files_->MarkChanged(path);
}

void MainWindow::Reread() {
  if (!currentFile_.isEmpty()) ReadCurrentFile();
}

PrintedLines MainWindow::ReportLinesToPrint() const {
  const textview::ReportBox* box = reportBox_;
  if (box->LineCount() == 1 && box->LineLength(0) == 0) return {};
  return PrintedLines{box->LineCount(), [box](qsizetype i) { return box->Line(i); }};
}

QString MainWindow::ReportTitle() const { return QFileInfo(shown_->path).fileName(); }

void MainWindow::PrintReport() {
  const PrintedLines lines = ReportLinesToPrint();
  if (lines.count == 0) return;  // nothing read: nothing to print
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(ReportTitle());
  if (!AgreeToPages(dialogs_, this, printer, lines, ReportTitle())) return;
  dialogs_.PreviewPrint(this, printer, [&lines, this](QPagedPaintDevice& shown) { PaintPages(shown, lines, ReportTitle()); });
}

void MainWindow::ExportReportPdf() {
  const PrintedLines lines = ReportLinesToPrint();
  if (lines.count == 0) return;
  if (!AgreeToPdfPages(dialogs_, this, lines, ReportTitle())) return;
  const QFileInfo read(shown_->path);
  // Offered in the folder last saved into, as every save is.
  const std::optional<SaveChoice> chosen = ChooseSaveTarget(windowDialogs_, this, QStringLiteral("Export PDF"), kPdfFilters,
                                                            read.dir().filePath(read.completeBaseName() + QStringLiteral(".pdf")));
  if (!chosen) return;
  BusyCursor busy;
  const QByteArray pdf = PdfOf(lines, ReportTitle());
  busy.Release();
  SaveBytes(windowDialogs_, this, chosen->path, std::string_view(pdf.constData(), static_cast<std::size_t>(pdf.size())));
}

void MainWindow::ShowAbout() {
  AboutDialog about(separator_, this);
  dialogs_.RunModal(about);
}

// A companion window is made on first use, on the last read, beside this
// window, follows each read published, and is brought to the front each
// time it is asked for. This window's commands (Open, Re-read, Exit, the
// View items) work there with their keys, and Escape or Ctrl+W closes it.
template <typename Window>
void MainWindow::Present(Window*& window, Companion companion) {
  if (window == nullptr) {
    window = new Window(windowDialogs_, this);
    Accompany(*window, companion);
    window->Follow(shown_);
    connect(this, &MainWindow::readShown, window,
            qOverload<std::shared_ptr<const ReadShown>>(&Window::Follow));
  }
  BringToFront(*window);
}

void MainWindow::Accompany(QWidget& window, Companion companion) {
  window.addActions(sharedCommands_);
  AddCloseKeys(window);
  if (!RestorePlace(window, *settings_, NamesOf(companion).placeKey)) PlaceBeside(window, *this);
}

void MainWindow::ShowCompare() {
  if (compare_ == nullptr) {
    compare_ = new CompareWindow(windowDialogs_, *setReader_, this);
    Accompany(*compare_, Companion::Compare);
    FollowSet();
  }
  BringToFront(*compare_);
}

void MainWindow::FollowSet() {
  if (compare_ != nullptr) compare_->SetFiles(FileSet(), separator_, shown_->settings);
}

void MainWindow::ShowTables() {
  const bool made = tables_ == nullptr;
  Present(tables_, Companion::Tables);
  if (made) connect(tables_, &TablesWindow::thicknessInputsChanged, this, &MainWindow::ChangeThicknessInputs);
}

void MainWindow::ChangeThicknessInputs(const ThicknessRequest& inputs) {
  Publish(WithThickness(*shown_, inputs));
  if (const std::optional<QString> failure = settings_->KeepThicknessInputs(inputs)) {
    dialogs_.ShowMessage(this, MessageIcon::Critical, *failure);
  }
}

void MainWindow::Publish(ReadShown shown) {
  shown_ = std::make_shared<const ReadShown>(std::move(shown));
  emit readShown(shown_);
}

void MainWindow::ShowPlot() { Present(plot_, Companion::Plot); }

void MainWindow::EditQuantificationSettings() {
  QuantificationContext context{.store = settings_, .dialogs = &dialogs_, .preset = shown_->preset};
  if (shown_->result) {
    for (const Element& element : shown_->result->elements) context.rows.push_back(QString::fromStdString(ElementHeading(element)));
  }
  QuantificationDialog dialog(shown_->settings, this, context);
  dialogs_.RunModal(dialog);
  CompositionOptions options = shown_->settings;
  QString preset;
  if (dialog.result() == QDialog::Accepted) {
    options = dialog.Options();
    preset = dialog.ActivePreset();
    if (const std::optional<QString> failure = settings_->KeepLastUsed(options, preset)) {
      dialogs_.ShowMessage(this, MessageIcon::Critical, *failure);
    }
  } else {
    preset = forms::ActivePreset(*settings_, shown_->preset, options);  // deleted or replaced meanwhile
  }
  if (options == shown_->settings && preset == shown_->preset) return;
  const bool settingsChanged = options != shown_->settings;
  // Another preset of the same settings changes no number.
  ReadShown next = settingsChanged ? MakeReadShown(shown_->path, shown_->result, shown_->separator, options, preset,
                                                   shown_->thicknessInputs)
                                   : *shown_;
  next.preset = preset;
  Publish(std::move(next));
  if (files_ != nullptr && settingsChanged) {
    // Whether a file is calculable depends on the settings.
    files_->Resummarise(currentFile_, separator_, options);
  }
  if (settingsChanged) FollowSet();
}

void MainWindow::FollowRead(std::shared_ptr<const ReadResult> result) {
  Publish(MakeReadShown(currentFile_, std::move(result), separator_, shown_->settings, shown_->preset,
                        shown_->thicknessInputs));
}

void MainWindow::PanelDoubleClicked(int panel) {
  if (panel != 1) return;
  QLabel* label = Panel(1);
  const Qt::Alignment horizontal = label->alignment() & Qt::AlignHorizontal_Mask;
  int current = 0;
  while (current < 3 && kPanelAlignments[current] != horizontal) ++current;
  label->setAlignment(kPanelAlignments[(current + 1) % 3] | Qt::AlignVCenter);
}

void MainWindow::ReadFile(const QString& path) {
  currentFile_ = path;
  ReadCurrentFile();
}

void MainWindow::ReadCurrentFile() {
  changedBar_->hide();
  beginHint_->hide();
  Panel(1)->setText(currentFile_);
  Panel(3)->clear();
  Panel(4)->clear();
  // The new name is seen before a long read starts.
  statusBar()->repaint();

  BusyCursor busy;
  std::string report;  // the box needs it whole
  FixedPitchReport reportSink(report);
  const auto read =
      std::make_shared<ReadResult>(ReadExchangeFile(QFile::encodeName(currentFile_).toStdString(), separator_, &reportSink));
  ReadResult& result = *read;
  FollowRead(read);
  WatchFiles();
  if (result.status == ReadStatus::Failed) {
    // No earlier report may stand under the name of a file that failed.
    reportBox_->clear();
    busy.Release();
    dialogs_.ShowMessage(this, MessageIcon::Critical, AboutCurrentFile(FailureText(*result.failure)));
    return;
  }
  if (result.status != ReadStatus::Read) {
    busy.Release();  // what is left to show of a refused file is one line
    dialogs_.ShowMessage(this, MessageIcon::Critical,
                         AboutCurrentFile(QString::fromLatin1(RefusalMessage(result.status)) + QStringLiteral("    ")));
  }

  // The box keeps the report's bytes and converts the lines it shows: a
  // hostile file's report is 120 MB as UTF-16, against 60 MB of bytes.
  reportBox_->SetLines(std::make_shared<ReportLines>(std::move(report)));
  Panel(3)->setText(QString::number(result.ElementCount()));
  Panel(4)->setText(QString::number(result.experimentCount));
  busy.Release();

  if (result.diagnostics.empty()) return;
  // The box makes its lines from the diagnostics, which the read keeps
  // for the Tables window anyway.
  dialogs_.ShowMessage(this, MessageIcon::Exclamation,
                       AboutCurrentFile(MessageText(std::make_shared<ErrorLines>(result.diagnostics, read))));
}

MessageText MainWindow::AboutCurrentFile(MessageText text) const {
  if (FileSet().size() < 2) return text;
  const QString file = QDir::toNativeSeparators(currentFile_);
  if (text.Lines() != nullptr) return MessageText(std::make_shared<LinesAboutFile>(file, text.Lines()));
  return MessageText(file + QStringLiteral("\n\n") + text.Text());
}


}  // namespace orvellan::forms
