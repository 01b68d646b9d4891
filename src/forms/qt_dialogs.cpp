#include "forms/qt_dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <memory>

#include "forms/print_report.h"
#include "textview/report_box.h"
#include "textview/shown_text.h"

namespace orvellan::forms {

using textview::LineSource;
using textview::ReportBox;
using textview::WithVisibleControls;

namespace {

QRect AvailableScreen(QWidget* parent) {
  QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// Lines with control characters as the boxes show them; each keeps its length.
class VisibleLines : public LineSource {
 public:
  explicit VisibleLines(std::shared_ptr<const LineSource> lines) : lines_(std::move(lines)) {}
  qsizetype LineCount() const override { return lines_->LineCount(); }
  QString Line(qsizetype i) const override { return WithVisibleControls(lines_->Line(i)); }
  void VisitLengths(const std::function<void(qsizetype)>& visit) const override { lines_->VisitLengths(visit); }

 private:
  std::shared_ptr<const LineSource> lines_;
};

// A box whose text scrolls, for texts taller or wider than a standard box
// may grow: it never grows past the screen, and OK stays in reach.
QDialog* CreateScrollingBox(QWidget* parent, MessageIcon icon, const QRect& screen,
                            const std::function<void(ReportBox&)>& fill) {
  auto* box = new QDialog(parent);
  box->setWindowTitle(kApplicationTitle);
  box->setWindowModality(Qt::ApplicationModal);

  auto* picture = new QLabel(box);
  const auto standardIcon = icon == MessageIcon::Critical ? QStyle::SP_MessageBoxCritical : QStyle::SP_MessageBoxWarning;
  const int iconSize = box->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, box);
  picture->setPixmap(box->style()->standardIcon(standardIcon, nullptr, box).pixmap(iconSize, iconSize));
  picture->setAlignment(Qt::AlignTop);

  auto* textArea = new ReportBox(box);  // quick for a list of any length
  textArea->setObjectName(QStringLiteral("messageText"));
  textArea->setAcceptDrops(false);
  fill(*textArea);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, box);
  QObject::connect(buttons, &QDialogButtonBox::accepted, box, &QDialog::accept);
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);

  auto* row = new QHBoxLayout;
  row->addWidget(picture);
  row->addWidget(textArea, 1);
  auto* layout = new QVBoxLayout(box);
  layout->addLayout(row, 1);
  layout->addWidget(buttons);

  box->resize(std::min(screen.width() * 3 / 4, 900), std::min(screen.height() * 3 / 4, 700));
  box->setMaximumSize(screen.size());
  return box;
}

}  // namespace

QDialog* CreateMessageBox(QWidget* parent, MessageIcon icon, const MessageText& text) {
  const QRect screen = AvailableScreen(parent);
  const QFontMetrics metrics(QApplication::font());
  // Measure only what can fit: a list of a million entries is not made.
  bool fits = text.LineCount() * metrics.lineSpacing() <= screen.height() / 2;
  if (!fits && text.Lines() != nullptr) {
    auto lines = std::make_shared<VisibleLines>(text.Lines());
    return CreateScrollingBox(parent, icon, screen, [&lines](ReportBox& box) { box.SetLines(std::move(lines)); });
  }
  const QString shown = WithVisibleControls(text.Text());  // as the report shows them, not as empty boxes
  for (qsizetype start = 0; fits && start <= shown.size();) {
    qsizetype end = shown.indexOf(QLatin1Char('\n'), start);
    if (end < 0) end = shown.size();
    fits = end - start <= 1000 && metrics.horizontalAdvance(QStringView(shown).mid(start, end - start).toString()) <=
                                      screen.width() * 3 / 4;
    start = end + 1;
  }
  if (!fits) return CreateScrollingBox(parent, icon, screen, [&shown](ReportBox& box) { box.setPlainText(shown); });

  auto* box = new QMessageBox(icon == MessageIcon::Critical ? QMessageBox::Critical : QMessageBox::Warning,
                              kApplicationTitle, shown, QMessageBox::Ok, parent);
  box->setTextFormat(Qt::PlainText);  // the texts hold words from the file: never markup
  box->setWindowModality(Qt::ApplicationModal);
  return box;
}

void QtDialogs::ShowMessage(QWidget* parent, MessageIcon icon, const MessageText& text) {
  QDialog* box = CreateMessageBox(parent, icon, text);
  box->exec();
  delete box;
}

namespace {

// Files that exist, any number of them; or one typed name that need not
// exist, so that the read says why it cannot be read, as it always has.
class OpenFilesDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;
  void accept() override {
    const QStringList chosen = selectedFiles();
    if (chosen.size() == 1 && !QFileInfo::exists(chosen.constFirst())) {
      QDialog::accept();
      return;
    }
    QFileDialog::accept();
  }
};

}  // namespace

QFileDialog* CreateOpenFilesDialog(QWidget* parent, const QString& title, const QStringList& filters,
                                   const QString& folder) {
  auto* dialog = new OpenFilesDialog(parent, title, folder);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setFileMode(QFileDialog::ExistingFiles);
  dialog->setNameFilters(filters);
  dialog->setWindowModality(Qt::ApplicationModal);
  return dialog;
}

std::optional<QStringList> QtDialogs::ChooseFilesToOpen(QWidget* parent, const QString& title,
                                                        const QStringList& filters, const QString& folder) {
  const std::unique_ptr<QFileDialog> dialog(CreateOpenFilesDialog(parent, title, filters, folder));
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return std::nullopt;
  return dialog->selectedFiles();
}

std::optional<SaveChoice> QtDialogs::ChooseFileToSave(QWidget* parent, const QString& title,
                                                      const QStringList& filters, const QString& suggested) {
  QFileDialog dialog(parent, title, suggested);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters(filters);
  dialog.setWindowModality(Qt::ApplicationModal);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return SaveChoice{dialog.selectedFiles().constFirst(),
                    static_cast<int>(std::max<qsizetype>(0, filters.indexOf(dialog.selectedNameFilter())))};
}

bool QtDialogs::AskToReplace(QWidget* parent, const QString& path) {
  QMessageBox box(QMessageBox::Question, kApplicationTitle,
                  QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(QDir::toNativeSeparators(path)),
                  QMessageBox::Yes | QMessageBox::No, parent);
  box.setTextFormat(Qt::PlainText);  // a file's name is never markup
  box.setDefaultButton(QMessageBox::No);
  box.setWindowModality(Qt::ApplicationModal);
  return box.exec() == QMessageBox::Yes;
}

std::optional<QString> QtDialogs::AskText(QWidget* parent, const QString& title, const QString& label,
                                          const QString& text) {
  QInputDialog dialog(parent);
  dialog.setWindowTitle(title);
  dialog.setLabelText(label);
  dialog.setTextValue(text);
  dialog.setWindowModality(Qt::ApplicationModal);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.textValue();
}

bool QtDialogs::Confirm(QWidget* parent, const QString& question) {
  QMessageBox box(QMessageBox::Question, kApplicationTitle, question, QMessageBox::Yes | QMessageBox::No, parent);
  box.setTextFormat(Qt::PlainText);  // a preset's name is never markup
  box.setDefaultButton(QMessageBox::No);
  box.setWindowModality(Qt::ApplicationModal);
  return box.exec() == QMessageBox::Yes;
}

std::optional<ImageSize> QtDialogs::AskImageSize(QWidget* parent, const ImageSize& suggested) {
  QDialog dialog(parent);
  dialog.setWindowTitle(QStringLiteral("Image size"));
  dialog.setWindowModality(Qt::ApplicationModal);
  const auto spin = [&dialog](int low, int high, int value, const QString& suffix) {
    auto* box = new QSpinBox(&dialog);
    box->setRange(low, high);
    box->setValue(value);
    box->setSuffix(suffix);
    return box;
  };
  QSpinBox* width = spin(16, 20000, suggested.width, QStringLiteral(" px"));
  QSpinBox* height = spin(16, 20000, suggested.height, QStringLiteral(" px"));
  QSpinBox* dpi = spin(24, 2400, suggested.dpi, QStringLiteral(" dpi"));
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("&Width:"), width);
  form->addRow(QStringLiteral("&Height:"), height);
  form->addRow(QStringLiteral("&Resolution:"), dpi);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLabel(QStringLiteral("Text and lines are drawn at the resolution's scale\n"
                                              "(96 dpi: as on the screen)."), &dialog));
  layout->addLayout(form);
  layout->addWidget(buttons);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return ImageSize{width->value(), height->value(), dpi->value()};
}

void QtDialogs::RunModal(QDialog& dialog) { dialog.exec(); }

void QtDialogs::PreviewPrint(QWidget* parent, QPrinter& printer, const std::function<void(QPagedPaintDevice&)>& paint) {
  QPrintPreviewDialog preview(&printer, parent);
  preview.setWindowTitle(QStringLiteral("Print preview: %1").arg(printer.docName()));
  QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                   [this, &preview, &paint](QPrinter* shown) { PrintOrSave(*this, &preview, *shown, paint); });
  preview.setWindowModality(Qt::ApplicationModal);
  preview.exec();
}

}  // namespace orvellan::forms
