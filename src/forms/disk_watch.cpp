#include "forms/disk_watch.h"

#include <QFileInfo>
#include <QFileSystemWatcher>

namespace orvellan::forms {

DiskWatch::DiskWatch(QObject* parent) : QObject(parent), watcher_(new QFileSystemWatcher(this)) {
  connect(watcher_, &QFileSystemWatcher::fileChanged, this, &DiskWatch::FileChanged);
  connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &DiskWatch::FolderChanged);
}

void DiskWatch::Watch(const QStringList& paths) {
  QStringList unique = paths;
  unique.removeAll(QString());
  unique.removeDuplicates();
  if (unique == paths_) return;
  if (!watcher_->files().isEmpty()) watcher_->removePaths(watcher_->files());
  if (!watcher_->directories().isEmpty()) watcher_->removePaths(watcher_->directories());
  paths_ = unique;
  if (paths_.isEmpty()) return;
  QStringList folders;
  QStringList files;
  for (const QString& path : paths_) {
    const QFileInfo info(path);
    if (info.isFile()) files << path;
    folders << info.absolutePath();
  }
  folders.removeDuplicates();
  if (!files.isEmpty()) watcher_->addPaths(files);  // what cannot be watched is simply not told
  watcher_->addPaths(folders);
}

void DiskWatch::FileChanged(const QString& path) {
  // Replaced by a rename: the watch went with the old file.
  if (!watcher_->files().contains(path) && QFileInfo(path).isFile()) watcher_->addPath(path);
  emit changed(path);
}

void DiskWatch::FolderChanged(const QString& folder) {
  const QStringList watched = watcher_->files();
  for (const QString& path : paths_) {
    const QFileInfo info(path);
    if (info.absolutePath() != folder || watched.contains(path) || !info.isFile()) continue;
    watcher_->addPath(path);  // written anew where it had been removed
    emit changed(path);
  }
}

}  // namespace orvellan::forms
