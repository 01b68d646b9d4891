// The part of the settings file that picks up where the user left off: the
// recent files, the dialogs' folders and the windows' places.
#include <QFileInfo>
#include <QSettings>

#include "forms/settings_store.h"

namespace orvellan::forms {

namespace {

const QString kRecentFiles = QStringLiteral("recentFiles");
const QString kFolders = QStringLiteral("folders");
const QString kWindows = QStringLiteral("windows");

QString FolderKey(DialogFolder dialog) {
  return dialog == DialogFolder::Open ? QStringLiteral("open") : QStringLiteral("save");
}

}  // namespace

void SettingsStore::LoadSession() {
  QSettings& settings = *settings_;
  for (const QString& path : settings.value(kRecentFiles).toStringList()) {
    if (!path.isEmpty() && !recentFiles_.contains(path) && recentFiles_.size() < kRecentFileCount) recentFiles_ << path;
  }
  for (const DialogFolder dialog : {DialogFolder::Open, DialogFolder::Save}) {
    const QString folder = settings.value(kFolders + QLatin1Char('/') + FolderKey(dialog)).toString();
    if (!folder.isEmpty()) lastFolders_.insert(static_cast<int>(dialog), folder);
  }
  settings.beginGroup(kWindows);
  for (const QString& window : settings.childGroups()) {
    settings.beginGroup(window);
    const QRect normal = settings.value(QStringLiteral("geometry")).toRect();
    if (normal.isValid()) places_.insert(window, {normal, settings.value(QStringLiteral("maximised"), false).toBool()});
    settings.endGroup();
  }
  settings.endGroup();
}

void SettingsStore::KeepRecentFile(const QString& path) {
  const QString absolute = QFileInfo(path).absoluteFilePath();
  recentFiles_.removeAll(absolute);
  recentFiles_.prepend(absolute);
  while (recentFiles_.size() > kRecentFileCount) recentFiles_.removeLast();
  if (!settings_) return;
  settings_->setValue(kRecentFiles, recentFiles_);
  Sync();
}

void SettingsStore::ClearRecentFiles() {
  recentFiles_.clear();
  if (!settings_) return;
  settings_->remove(kRecentFiles);
  Sync();
}

QString SettingsStore::LastFolder(DialogFolder dialog) const { return lastFolders_.value(static_cast<int>(dialog)); }

void SettingsStore::KeepLastFolder(DialogFolder dialog, const QString& folder) {
  if (folder.isEmpty() || LastFolder(dialog) == folder) return;
  lastFolders_.insert(static_cast<int>(dialog), folder);
  if (!settings_) return;
  settings_->setValue(kFolders + QLatin1Char('/') + FolderKey(dialog), folder);
  Sync();
}

std::optional<WindowPlace> SettingsStore::Place(const QString& window) const {
  const auto found = places_.constFind(window);
  if (found == places_.constEnd()) return std::nullopt;
  return *found;
}

void SettingsStore::KeepPlace(const QString& window, const WindowPlace& place) {
  places_.insert(window, place);
  if (!settings_) return;
  settings_->beginGroup(kWindows + QLatin1Char('/') + window);
  settings_->setValue(QStringLiteral("geometry"), place.normal);
  settings_->setValue(QStringLiteral("maximised"), place.maximised);
  settings_->endGroup();
  Sync();
}

}  // namespace orvellan::forms
