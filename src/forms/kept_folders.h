#pragma once

#include "forms/user_dialogs.h"

namespace orvellan::forms {

class SettingsStore;

// The dialogs of the windows, with the save dialog starting in the folder
// the user last saved into (the name suggested stays), which the settings
// keep across starts: a folder becomes it once a save there succeeded.
// Everything else goes to the dialogs given.
class KeptFolderDialogs : public UserDialogs {
 public:
  KeptFolderDialogs(UserDialogs& dialogs, SettingsStore& settings) : dialogs_(dialogs), settings_(settings) {}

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
  void FileSaved(const QString& path) override;

 private:
  UserDialogs& dialogs_;
  SettingsStore& settings_;
};

}  // namespace orvellan::forms
