#pragma once

#include <QObject>
#include <QStringList>

class QFileSystemWatcher;

namespace orvellan::forms {

// Tells when a file changes on disk, also when it is replaced: editors and
// instruments write a new file and rename it over the old one, which ends
// the system's watch of the old one, so the path is watched again, and its
// folder is watched for a file that comes back under that name.
class DiskWatch : public QObject {
  Q_OBJECT

 public:
  explicit DiskWatch(QObject* parent = nullptr);

  // Watches these paths, and only these.
  void Watch(const QStringList& paths);

 signals:
  void changed(const QString& path);

 private:
  void FileChanged(const QString& path);
  void FolderChanged(const QString& folder);

  QFileSystemWatcher* watcher_;
  QStringList paths_;
};

}  // namespace orvellan::forms
