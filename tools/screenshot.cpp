// Renders the main window with an example file read, for the README, and
// with the find bar open on a text to find when one is given:
//   QT_QPA_PLATFORM=offscreen orvellan_screenshot EXAMPLE.vlx OUT.png [FIND]
// or, with --tables or --plot first, the companion window on that tab
// (Tables: 0 to 5) or y choice (Plot: 0 to 4, Atomic % where calculable):
//   orvellan_screenshot --tables EXAMPLE.vlx OUT.png [TAB]
// or the report as File > Export PDF... writes it, or in the print preview:
//   orvellan_screenshot --pdf EXAMPLE.vlx OUT.pdf
//   orvellan_screenshot --preview EXAMPLE.vlx OUT.png
// The main window is 760 pixels wide unless ORVELLAN_SHOT_WIDTH says otherwise
// (the least width: 1).
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPixmap>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "forms/main_window.h"
#include "forms/part_names.h"
#include "forms/print_report.h"
#include "forms/plot_window.h"
#include "forms/tables_window.h"

#include <QComboBox>
#include <QTabWidget>
#include "textview/part_names.h"
#include "textview/report_view.h"

namespace {

// Boxes are not part of the picture.
class SilentDialogs : public orvellan::forms::UserDialogs {
 public:
  void ShowMessage(QWidget*, orvellan::forms::MessageIcon, const orvellan::forms::MessageText&) override {}
  std::optional<QString> ChooseFileToOpen(QWidget*, const QString&, const QStringList&) override { return {}; }
  std::optional<orvellan::forms::SaveChoice> ChooseFileToSave(QWidget*, const QString&, const QStringList&,
                                                    const QString&) override {
    return {};
  }
  bool AskToReplace(QWidget*, const QString&) override { return false; }
  std::optional<QString> AskText(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
  bool Confirm(QWidget*, const QString&) override { return false; }
  void RunModal(QDialog&) override {}
  void PreviewPrint(QWidget*, QPrinter&, const std::function<void(QPagedPaintDevice&)>&) override {}
};

}  // namespace

// The Tables or Plot window after the main window read the file.
int Companion(const QString& which, const QString& example, const QString& out, int choice) {
  SilentDialogs dialogs;
  orvellan::forms::MainWindow window(dialogs);
  window.show();
  window.ReadFile(example);
  QWidget* shown = nullptr;
  if (which == QStringLiteral("--tables")) {
    window.ShowTables();
    window.Tables()->resize(choice == 4 ? 960 : 720, choice == 4 ? 600 : 330);  // the composition's notes and tables too
    auto* tabs = window.Tables()->findChild<QTabWidget*>(orvellan::forms::part_names::kTabs);
    if (tabs == nullptr) return 1;
    tabs->setCurrentIndex(choice);
    shown = window.Tables();
  } else {
    window.ShowPlot();
    window.Plot()->resize(760, 460);
    auto* yChoice = window.Plot()->findChild<QComboBox*>(orvellan::forms::part_names::kYChoice);
    if (yChoice == nullptr) return 1;
    yChoice->setCurrentIndex(choice);
    shown = window.Plot();
  }
  QApplication::processEvents();
  return shown->grab().save(out) ? 0 : 1;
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
  if (first == QStringLiteral("--pdf") || first == QStringLiteral("--preview")) {
    if (argc != 4) return 64;
    return (first == QStringLiteral("--pdf") ? Pdf : Preview)(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
  }
  if (first == QStringLiteral("--tables") || first == QStringLiteral("--plot")) {
    if (argc != 4 && argc != 5) return 64;
    return Companion(first, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                     argc == 5 ? QString::fromLocal8Bit(argv[4]).toInt() : 0);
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
  window.ReadDroppedFiles({QString::fromLocal8Bit(argv[1])});
  QApplication::processEvents();
  if (argc == 4) {
    auto* view = qobject_cast<orvellan::textview::ReportView*>(window.centralWidget());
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
