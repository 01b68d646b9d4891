#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "textview/line_source.h"

class QDialog;
class QPagedPaintDevice;
class QPrinter;
class QWidget;

// Every modal box and the file dialog go through here, so that tests can
// replace them and never block on a window.
namespace orvellan::forms {

inline const QString kApplicationTitle = QStringLiteral("Orvellan");

enum class MessageIcon { Critical, Exclamation };

// What a save dialog gave: the path as chosen, and which of its filters was
// selected (an index into the filters it was given).
struct SaveChoice {
  QString path;
  int filter = 0;
};

// A box's text: one text, or lines made as they are shown, so a list of a
// million format errors never stands as one text.
class MessageText {
 public:
  MessageText(QString text) : text_(std::move(text)) {}  // a plain text converts
  explicit MessageText(std::shared_ptr<const textview::LineSource> lines) : lines_(std::move(lines)) {}

  // The whole text; from lines, made at each call.
  QString Text() const { return lines_ != nullptr ? lines_->Text() : text_; }
  qsizetype LineCount() const { return lines_ != nullptr ? lines_->LineCount() : text_.count(QLatin1Char('\n')) + 1; }
  // None for a plain text.
  const std::shared_ptr<const textview::LineSource>& Lines() const { return lines_; }

 private:
  QString text_;
  std::shared_ptr<const textview::LineSource> lines_;
};

// A raster image's size in pixels and the resolution it is meant for.
struct ImageSize {
  int width = 0;
  int height = 0;
  int dpi = 96;
  friend bool operator==(const ImageSize&, const ImageSize&) = default;
};

class UserDialogs {
 public:
  virtual ~UserDialogs() = default;

  // A modal box with one OK button; the text is shown as plain text.
  virtual void ShowMessage(QWidget* parent, MessageIcon icon, const MessageText& text) = 0;

  // The files chosen in an open dialog that starts in the folder (none
  // given: where the platform starts), or nothing when the user cancels:
  // files that exist, or one typed name that need not.
  virtual std::optional<QStringList> ChooseFilesToOpen(QWidget* parent, const QString& title,
                                                       const QStringList& filters, const QString& folder) = 0;

  // The path and filter chosen in a save dialog that starts at the suggested
  // path, or nothing when the user cancels. The dialog asks before replacing
  // the path it returns.
  virtual std::optional<SaveChoice> ChooseFileToSave(QWidget* parent, const QString& title,
                                                     const QStringList& filters, const QString& suggested) = 0;

  // Whether the user agrees to replace an existing file; asked when a save
  // goes to another name than the one the save dialog asked about.
  virtual bool AskToReplace(QWidget* parent, const QString& path) = 0;

  // A line of text the user types, starting as the text given; nothing when
  // the user cancels.
  virtual std::optional<QString> AskText(QWidget* parent, const QString& title, const QString& label,
                                         const QString& text) = 0;

  // Whether the user agrees to the question (Yes or No, No by default).
  virtual bool Confirm(QWidget* parent, const QString& question) = 0;

  // The size and resolution of an image to save, starting as suggested;
  // nothing when the user cancels.
  virtual std::optional<ImageSize> AskImageSize(QWidget* parent, const ImageSize& suggested) = 0;

  // Runs a modal dialog until it is closed.
  virtual void RunModal(QDialog& dialog) = 0;

  // The print preview of the pages that paint draws; its print button asks
  // where and how to print, and prints them (see PrintOrSave). Returns when
  // the preview is closed.
  virtual void PreviewPrint(QWidget* parent, QPrinter& printer,
                            const std::function<void(QPagedPaintDevice&)>& paint) = 0;

  // A save to the path succeeded (SaveBytes): where the next save dialog
  // may start.
  virtual void FileSaved(const QString& path) { (void)path; }
};

}  // namespace orvellan::forms
