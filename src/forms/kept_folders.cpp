#include "forms/kept_folders.h"

#include <QDir>
#include <QFileInfo>

#include "forms/settings_store.h"

namespace orvellan::forms {

void KeptFolderDialogs::ShowMessage(QWidget* parent, MessageIcon icon, const MessageText& text) {
  dialogs_.ShowMessage(parent, icon, text);
}

std::optional<QStringList> KeptFolderDialogs::ChooseFilesToOpen(QWidget* parent, const QString& title,
                                                                const QStringList& filters, const QString& folder) {
  const QString start = folder.isEmpty() ? settings_.LastFolder(DialogFolder::Open) : folder;
  std::optional<QStringList> chosen = dialogs_.ChooseFilesToOpen(parent, title, filters, start);
  if (chosen && !chosen->isEmpty() && !chosen->constFirst().isEmpty()) {
    settings_.KeepLastFolder(DialogFolder::Open, QFileInfo(chosen->constFirst()).absolutePath());
  }
  return chosen;
}

std::optional<SaveChoice> KeptFolderDialogs::ChooseFileToSave(QWidget* parent, const QString& title,
                                                              const QStringList& filters, const QString& suggested) {
  const QString folder = settings_.LastFolder(DialogFolder::Save);
  const QString start =
      folder.isEmpty() || !QFileInfo(folder).isDir() ? suggested : QDir(folder).filePath(QFileInfo(suggested).fileName());
  return dialogs_.ChooseFileToSave(parent, title, filters, start);
}

void KeptFolderDialogs::FileSaved(const QString& path) {
  settings_.KeepLastFolder(DialogFolder::Save, QFileInfo(path).absolutePath());
  dialogs_.FileSaved(path);
}

bool KeptFolderDialogs::AskToReplace(QWidget* parent, const QString& path) { return dialogs_.AskToReplace(parent, path); }

std::optional<QString> KeptFolderDialogs::AskText(QWidget* parent, const QString& title, const QString& label,
                                                  const QString& text) {
  return dialogs_.AskText(parent, title, label, text);
}

bool KeptFolderDialogs::Confirm(QWidget* parent, const QString& question) { return dialogs_.Confirm(parent, question); }

std::optional<ImageSize> KeptFolderDialogs::AskImageSize(QWidget* parent, const ImageSize& suggested) {
  return dialogs_.AskImageSize(parent, suggested);
}

void KeptFolderDialogs::RunModal(QDialog& dialog) { dialogs_.RunModal(dialog); }

void KeptFolderDialogs::PreviewPrint(QWidget* parent, QPrinter& printer,
                                     const std::function<void(QPagedPaintDevice&)>& paint) {
  dialogs_.PreviewPrint(parent, printer, paint);
}

}  // namespace orvellan::forms
