#pragma once

#include <QMainWindow>
#include <array>

#include "common/numbers.h"
#include "forms/companion_window.h"
#include "forms/kept_folders.h"
#include "forms/plot_window.h"
#include "forms/print_report.h"
#include "forms/settings_store.h"
#include "forms/tables_window.h"
#include "forms/user_dialogs.h"

class QLabel;
class QMenu;

namespace orvellan::textview {
class ReportBox;
}  // namespace orvellan::textview

namespace orvellan::forms {

class ChangedBar;
class DiskWatch;
class CompareWindow;
class FilesWindow;
class SetReader;

// The main window: the report of the last file read, the file, the decimal
// separator and the two counts in the status bar, and the format errors in
// one warning box. Every read starts afresh: the window keeps nothing of
// an earlier one.
class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  // With settings kept for this run only.
  explicit MainWindow(UserDialogs& dialogs, QWidget* parent = nullptr);
  // With the presets and the settings last used kept in the store, which
  // outlives the window.
  MainWindow(UserDialogs& dialogs, SettingsStore& settings, QWidget* parent = nullptr);

  // Reads CurrentFile and shows the result.
  void ReadCurrentFile();

  const QString& CurrentFile() const { return currentFile_; }
  DecimalSeparator Separator() const { return separator_; }

  const CompositionOptions& QuantificationSettings() const { return shown_->settings; }
  // The instrument preset that holds them; empty: unsaved settings.
  const QString& ActivePreset() const { return shown_->preset; }
  // The read the companion windows follow, as last published (readShown).
  const std::shared_ptr<const ReadShown>& Shown() const { return shown_; }
  // The companion windows, once View > Tables and View > Plot made them.
  TablesWindow* Tables() const { return tables_; }
  PlotWindow* Plot() const { return plot_; }
  FilesWindow* Files() const { return files_; }
  CompareWindow* Compare() const { return compare_; }
  // The paths of the files opened together, in order; the current file
  // alone when one was opened.
  QStringList FileSet() const;

  // One slot a menu command.
  void Open();    // File > Open...: choose a file and read it
  void Reread();  // File > Re-read: read the current file again
  void PrintReport();      // File > Print...: the report, through a preview
  void ExportReportPdf();  // File > Export PDF...
  void ShowAbout();
  void ShowTables();  // View > Tables
  void ShowPlot();    // View > Plot
  void ShowFiles();   // View > Files
  void ShowCompare(); // View > Compare: the set, side by side
  void ClearRecentFiles();  // File > Recent files > Clear
  void EditQuantificationSettings();  // View > Quantification settings...
  // Tables > Thickness changed an input: kept, the thickness computed, and
  // the read published again.
  void ChangeThicknessInputs(const ThicknessRequest& inputs);
  // Double-click on status panel 1 to 4.
  void PanelDoubleClicked(int panel);
  // Files and folders opened together, by the dialog, a drop or the command
  // line: a folder stands for its exchange files. The first file is read;
  // with more than one, the Files window lists them all. A folder without
  // exchange files is read as a file would be, and the box says why not.
  void OpenFiles(const QStringList& paths);
  // Makes the path the current file and reads it, as a drop of it does.
  void ReadFile(const QString& path);

 signals:
  // FileSet() is another: files were opened, or taken out of the set.
  void fileSetChanged();
  // What the companion windows follow: the last read with its composition
  // and thickness, made once per read or change and never patched.
  void readShown(const std::shared_ptr<const orvellan::forms::ReadShown>& shown);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // With the store given, or else the one of its own.
  MainWindow(UserDialogs& dialogs, std::unique_ptr<SettingsStore> own, SettingsStore* settings, QWidget* parent);
  void DetectSeparator();
  void BuildMenus();
  // The report as it is shown, with the file's name; nothing before a read.
  PrintedLines ReportLinesToPrint() const;
  QString ReportTitle() const;
  void BuildStatusBar();
  QLabel* Panel(int number) const { return panels_.at(static_cast<std::size_t>(number - 1)); }
  template <typename Window>
  void Present(Window*& window, Companion companion);
  // Hands a read to the companion windows, so they follow every read.
  void FollowRead(std::shared_ptr<const ReadResult> result);
  // Makes the read the one shown, and tells the companion windows.
  void Publish(ReadShown shown);
  void MakeFilesWindow();
  // A window beside this one: the shared keys, the close keys, and its
  // kept place, else beside the main window.
  void Accompany(QWidget& window, Companion companion);
  // The Compare window, when there is one, shows the set and the settings in force.
  void FollowSet();
  void FillRecentMenu();
  void ShowRecentMenu();  // File > Recent files, once there is a file to list
  void WatchFiles();
  void ChangedOnDisk(const QString& path);
  // A box about the current file: with two or more files open, the text
  // starts with the file's path; with one, it is the text as it always was.
  MessageText AboutCurrentFile(MessageText text) const;

  UserDialogs& dialogs_;
  std::unique_ptr<SettingsStore> ownSettings_;  // when none is given: kept in memory
  SettingsStore* settings_;
  KeptFolderDialogs windowDialogs_;  // the dialogs with the folders kept
  DecimalSeparator separator_ = '.';
  QString currentFile_;

  textview::ReportBox* reportBox_ = nullptr;
  QLabel* beginHint_ = nullptr;  // over the empty report, until a file is read
  std::array<QLabel*, 4> panels_{};
  std::shared_ptr<const ReadShown> shown_;
  SetReader* setReader_ = nullptr;  // the set's files read in the background, for Files and Compare
  TablesWindow* tables_ = nullptr;
  PlotWindow* plot_ = nullptr;
  FilesWindow* files_ = nullptr;
  CompareWindow* compare_ = nullptr;
  ChangedBar* changedBar_ = nullptr;
  DiskWatch* diskWatch_ = nullptr;
  QMenu* fileMenu_ = nullptr;
  QMenu* recentMenu_ = nullptr;
  // The commands whose keys work in every companion window too.
  QList<QAction*> sharedCommands_;
};

}  // namespace orvellan::forms
