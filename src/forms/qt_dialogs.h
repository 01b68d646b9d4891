#pragma once

#include <QString>
#include <QStringList>

#include "forms/user_dialogs.h"

class QDialog;
class QFileDialog;
class QWidget;

// The real boxes and dialogs behind the UserDialogs seam.
namespace orvellan::forms {

class QtDialogs : public UserDialogs {
 public:
  void ShowMessage(QWidget* parent, MessageIcon icon, const MessageText& text) override;
  std::optional<QStringList> ChooseFilesToOpen(QWidget* parent, const QString& title, const QStringList& filters,
                                               const QString& folder) override;
  std::optional<SaveChoice> ChooseFileToSave(QWidget* parent, const QString& title, const QStringList& filters,
                                             const QString& suggested) override;
  bool AskToReplace(QWidget* parent, const QString& path) override;
  std::optional<QString> AskText(QWidget* parent, const QString& title, const QString& label,
                                 const QString& text) override;
  bool Confirm(QWidget* parent, const QString& question) override;
  std::optional<ImageSize> AskImageSize(QWidget* parent, const ImageSize& suggested) override;
  void RunModal(QDialog& dialog) override;
  void PreviewPrint(QWidget* parent, QPrinter& printer, const std::function<void(QPagedPaintDevice&)>& paint) override;
};

// The message box ShowMessage shows, not yet run: a standard box, or, for a
// text too long for the screen, a box that shows it in a scrollable area.
QDialog* CreateMessageBox(QWidget* parent, MessageIcon icon, const MessageText& text);

// The open dialog ChooseFilesToOpen runs, not yet run: several files that
// exist, or one typed name that need not.
QFileDialog* CreateOpenFilesDialog(QWidget* parent, const QString& title, const QStringList& filters,
                                   const QString& folder);

}  // namespace orvellan::forms
