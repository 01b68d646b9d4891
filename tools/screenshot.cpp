// Renders the main window with an example file read, for the README, and
// with the find bar open on a text to find when one is given:
//   QT_QPA_PLATFORM=offscreen orvellan_screenshot EXAMPLE.vlx OUT.png [FIND]
// or, with --tables or --plot first, the companion window on that tab
// (Tables: 0 to 6) or y choice (Plot: 0 to 4, Atomic % where calculable),
// with the Thickness tab's inputs given as a user gives them (rows by their
// number from 1; the tilt 1 emission, 2 take-off):
//   orvellan_screenshot --tables EXAMPLE.vlx OUT.png [TAB [--overlayer=N] [--substrate=N]
//                       [--attenuation-length=NM] [--bulk-ratio=R] [--tilt-is=1|2] [--include-grazing]]
//   orvellan_screenshot --plot EXAMPLE.vlx OUT.png [Y [log] [the Thickness tab's inputs]]
// or the Compare window over files, on its Plot or Summary page (settings:
// C left out, the ratio O/Si):
//   orvellan_screenshot --compare FILE... OUT.png
//   orvellan_screenshot --compare-summary FILE... OUT.png
// or the Files window once every file of a set is summarised:
//   orvellan_screenshot --files OUT.png FILE|FOLDER...
// or the report as File > Export PDF... writes it, or in the print preview:
//   orvellan_screenshot --pdf EXAMPLE.vlx OUT.pdf
//   orvellan_screenshot --preview EXAMPLE.vlx OUT.png
// The main window is 760 pixels wide unless ORVELLAN_SHOT_WIDTH says otherwise
// (the least width: 1).
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPixmap>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "forms/compare_window.h"
#include "forms/files_window.h"
#include "forms/main_window.h"
#include "forms/part_names.h"
#include "forms/print_report.h"
#include "forms/plot_window.h"
#include "forms/set_reader.h"
#include "forms/tables_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QStringList>
#include <QTabWidget>
#include "textview/part_names.h"
#include "textview/report_view.h"

namespace {

// Boxes are not part of the picture.
class SilentDialogs : public orvellan::forms::UserDialogs {
 public:
  void ShowMessage(QWidget*, orvellan::forms::MessageIcon, const orvellan::forms::MessageText&) override {}
  std::optional<QStringList> ChooseFilesToOpen(QWidget*, const QString&, const QStringList&, const QString&) override {
    return {};
  }
  std::optional<orvellan::forms::SaveChoice> ChooseFileToSave(QWidget*, const QString&, const QStringList&,
                                                    const QString&) override {
    return {};
  }
  bool AskToReplace(QWidget*, const QString&) override { return false; }
  std::optional<QString> AskText(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
  bool Confirm(QWidget*, const QString&) override { return false; }
  std::optional<orvellan::forms::ImageSize> AskImageSize(QWidget*, const orvellan::forms::ImageSize&) override {
    return {};
  }
  void RunModal(QDialog&) override {}
  void PreviewPrint(QWidget*, QPrinter&, const std::function<void(QPagedPaintDevice&)>&) override {}
};

}  // namespace

// The Thickness tab's inputs, set in its fields as a user sets them.
bool GiveThicknessInputs(QWidget& tables, const QStringList& options) {
  namespace names = orvellan::forms::part_names;
  for (const QString& option : options) {
    const QString name = option.section(QLatin1Char('='), 0, 0);
    const QString value = option.section(QLatin1Char('='), 1);
    if (name == QStringLiteral("--include-grazing")) {
      auto* box = tables.findChild<QCheckBox*>(names::kIncludeGrazing);
      if (box == nullptr) return false;
      box->setChecked(true);
      continue;
    }
    if (name == QStringLiteral("--attenuation-length") || name == QStringLiteral("--bulk-ratio")) {
      auto* field = tables.findChild<QLineEdit*>(name == QStringLiteral("--bulk-ratio") ? names::kBulkRatio
                                                                                          : names::kAttenuationLength);
      if (field == nullptr) return false;
      field->setText(value);
      emit field->editingFinished();
      continue;
    }
    const QLatin1StringView box = name == QStringLiteral("--overlayer")   ? names::kOverlayerRow
                                  : name == QStringLiteral("--substrate") ? names::kSubstrateRow
                                                                          : names::kTiltIs;
    auto* choice = tables.findChild<QComboBox*>(box);
    if (choice == nullptr || (name != QStringLiteral("--tilt-is") && box == names::kTiltIs)) return false;
    choice->setCurrentIndex(value.toInt());
  }
  return true;
}

// The Tables or Plot window after the main window read the file.
int Companion(const QString& which, const QString& example, const QString& out, int choice, bool log,
              const QStringList& thickness) {
  SilentDialogs dialogs;
  orvellan::forms::MainWindow window(dialogs);
  window.show();
  window.ReadFile(example);
  QWidget* shown = nullptr;
  if (which == QStringLiteral("--tables")) {
    window.ShowTables();
    const bool tall = choice == 4 || choice == 6;  // the composition's or the thickness's notes and tables too
    window.Tables()->resize(tall ? 960 : 720, tall ? 600 : 330);
    if (!GiveThicknessInputs(*window.Tables(), thickness)) return 64;
    auto* tabs = window.Tables()->findChild<QTabWidget*>(orvellan::forms::part_names::kTabs);
    if (tabs == nullptr) return 1;
    tabs->setCurrentIndex(choice);
    shown = window.Tables();
  } else {
    if (!thickness.isEmpty()) {  // given on the Tables window, as a user does
      window.ShowTables();
      if (!GiveThicknessInputs(*window.Tables(), thickness)) return 64;
      window.Tables()->hide();
    }
    window.ShowPlot();
    window.Plot()->resize(760, 460);
    auto* yChoice = window.Plot()->findChild<QComboBox*>(orvellan::forms::part_names::kYChoice);
    if (yChoice == nullptr) return 1;
    yChoice->setCurrentIndex(choice);
    if (auto* logY = window.Plot()->findChild<QCheckBox*>(orvellan::forms::part_names::kLogY)) logY->setChecked(log);
    shown = window.Plot();
  }
  QApplication::processEvents();
  return shown->grab().save(out) ? 0 : 1;
}

// The Compare window once the files are read.
int Compare(bool summary, const QStringList& files, const QString& out) {
  SilentDialogs dialogs;
  orvellan::forms::SetReader reader;
  orvellan::forms::CompareWindow window(dialogs, reader, nullptr);
  window.resize(1100, 660);
  window.show();
  orvellan::CompositionOptions options;
  options.exclude = {"C"};
  options.ratios = {"O/Si"};
  QEventLoop shown;
  QObject::connect(&window, &orvellan::forms::CompareWindow::FilesShown, &shown, &QEventLoop::quit);
  window.SetFiles(files, '.', options);
  shown.exec();
  auto* tabs = window.findChild<QTabWidget*>(orvellan::forms::part_names::kCompareTabs);
  if (tabs == nullptr) return 1;
  tabs->setCurrentIndex(summary ? 1 : 0);
  QApplication::processEvents();
  return window.grab().save(out) ? 0 : 1;
}

// The Files window of a set, its summaries all in.
int Files(const QString& out, const QStringList& paths) {
  SilentDialogs dialogs;
  orvellan::forms::MainWindow window(dialogs);
  window.show();
  window.OpenFiles(paths);
  if (window.Files() == nullptr) return 1;
  auto* cancel = window.Files()->findChild<QWidget*>(orvellan::forms::part_names::kCancelReading);
  QElapsedTimer waited;
  waited.start();
  while (cancel != nullptr && cancel->isVisible() && waited.elapsed() < 60'000) {
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  window.Files()->resize(1280, 190);
  QApplication::processEvents();
  return window.Files()->grab().save(out) ? 0 : 1;
}

// The report's pages as a PDF.
int Pdf(const QString& example, const QString& out) {
  SilentDialogs dialogs;
  orvellan::forms::MainWindow window(dialogs);
  window.ReadFile(example);
  auto* box = window.findChild<orvellan::textview::ReportBox*>(orvellan::forms::part_names::kReport);
  if (box == nullptr) return 1;
  const orvellan::forms::PrintedLines lines{box->LineCount(), [box](qsizetype i) { return box->Line(i); }};
  QFile file(out);
  const QByteArray pdf = orvellan::forms::PdfOf(lines, QFileInfo(example).fileName());
  return file.open(QIODevice::WriteOnly) && file.write(pdf) == pdf.size() ? 0 : 1;
}

// The print preview of File > Print..., as QtDialogs shows it.
int Preview(const QString& example, const QString& out) {
  SilentDialogs dialogs;
  orvellan::forms::MainWindow window(dialogs);
  window.ReadFile(example);
  auto* box = window.findChild<orvellan::textview::ReportBox*>(orvellan::forms::part_names::kReport);
  if (box == nullptr) return 1;
  const orvellan::forms::PrintedLines lines{box->LineCount(), [box](qsizetype i) { return box->Line(i); }};
  QPrinter printer(QPrinter::HighResolution);
  QPrintPreviewDialog preview(&printer);
  QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter* shown) {
    orvellan::forms::PaintPages(*shown, lines, QFileInfo(example).fileName());
  });
  preview.resize(700, 800);
  preview.show();
  for (int i = 0; i < 20; ++i) QApplication::processEvents();
  return preview.grab().save(out) ? 0 : 1;
}

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString first = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
  if (first == QStringLiteral("--compare") || first == QStringLiteral("--compare-summary")) {
    if (argc < 4) return 64;
    QStringList files;
    for (int i = 2; i < argc - 1; ++i) files << QString::fromLocal8Bit(argv[i]);
    return Compare(first == QStringLiteral("--compare-summary"), files, QString::fromLocal8Bit(argv[argc - 1]));
  }
  if (first == QStringLiteral("--files")) {
    if (argc < 4) return 64;
    QStringList paths;
    for (int i = 3; i < argc; ++i) paths << QString::fromLocal8Bit(argv[i]);
    return Files(QString::fromLocal8Bit(argv[2]), paths);
  }
  if (first == QStringLiteral("--pdf") || first == QStringLiteral("--preview")) {
    if (argc != 4) return 64;
    return (first == QStringLiteral("--pdf") ? Pdf : Preview)(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
  }
  if (first == QStringLiteral("--tables") || first == QStringLiteral("--plot")) {
    if (argc < 4) return 64;
    QStringList thickness;
    bool log = false;
    for (int i = 5; i < argc; ++i) {
      const QString word = QString::fromLocal8Bit(argv[i]);
      if (word == QStringLiteral("log")) {
        log = true;
      } else {
        thickness << word;
      }
    }
    return Companion(first, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                     argc >= 5 ? QString::fromLocal8Bit(argv[4]).toInt() : 0, log, thickness);
  }
  if (argc != 3 && argc != 4) {
    qWarning("usage: orvellan_screenshot EXAMPLE.vlx OUT.png [FIND]");
    return 64;
  }
  SilentDialogs dialogs;
  orvellan::forms::MainWindow window(dialogs);
  window.resize(qEnvironmentVariableIntValue("ORVELLAN_SHOT_WIDTH") > 0 ? qEnvironmentVariableIntValue("ORVELLAN_SHOT_WIDTH")
                                                                      : 760,
                520);
  window.show();
  window.ReadFile(QString::fromLocal8Bit(argv[1]));
  QApplication::processEvents();
  if (argc == 4) {
    auto* view = window.findChild<orvellan::textview::ReportView*>();
    auto* field = view != nullptr ? view->findChild<QLineEdit*>(orvellan::textview::part_names::kFindText) : nullptr;
    if (field == nullptr) return 1;
    view->OpenFind();
    // As typed: each letter searches on from the match so far.
    for (const QChar c : QString::fromLocal8Bit(argv[3])) {
      field->insert(QString(c));
      view->Find(orvellan::textview::FindStep::Refine);
    }
    QApplication::processEvents();
  }
  return window.grab().save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
