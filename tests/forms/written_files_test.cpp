// What the program writes unasked: its settings file, and nothing else,
// with the configuration folder a temporary one.
#include <QApplication>
#include <QDirIterator>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "test_files.h"
#include "forms/command_line.h"
#include "forms/qt_dialogs.h"
#include "forms/settings_store.h"

using namespace orvellan::forms;

namespace {

QTemporaryDir* home = nullptr;  // HOME and XDG_CONFIG_HOME, set before Qt starts

QStringList FilesUnder(const QString& folder) {
  QStringList files;
  QDirIterator found(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (found.hasNext()) files << QDir(folder).relativeFilePath(found.next());
  files.sort();
  return files;
}

}  // namespace

class WrittenFilesTest : public QObject {
  Q_OBJECT

 private slots:
  void onlyTheSettingsFileIsWritten();
};

void WrittenFilesTest::onlyTheSettingsFileIsWritten() {
  NameApplication();
  const std::unique_ptr<SettingsStore> settings = SettingsStore::AtPlatformPlace();
  QCOMPARE(settings->FileName(), home->filePath(QStringLiteral("config/Orvellan/Orvellan.conf")));
  // Each of the program's file dialogs, opened and closed: Qt keeps its
  // history as one closes.
  delete CreateOpenFilesDialog(nullptr, QStringLiteral("Open"), {QStringLiteral("All Files (*)")}, kExamples);
  {
    QFileDialog save(nullptr, QStringLiteral("Save as CSV"), kExamples);
    save.setAcceptMode(QFileDialog::AcceptSave);
  }
  settings->KeepRecentFile(Example("angle_resolved_sio2_on_si.vlx"));
  QCOMPARE(FilesUnder(home->path()), QStringList{QStringLiteral("config/Orvellan/Orvellan.conf")});
}

int main(int argc, char** argv) {
  QTemporaryDir dir;
  home = &dir;
  qputenv("HOME", dir.path().toLocal8Bit());
  qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toLocal8Bit());
  QApplication app(argc, argv);
  WrittenFilesTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "written_files_test.moc"
