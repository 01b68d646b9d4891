#pragma once

#include <QMainWindow>
#include <array>

#include "common/numbers.h"
#include "forms/plot_window.h"
#include "forms/print_report.h"
#include "forms/settings_store.h"
#include "forms/tables_window.h"
#include "forms/user_dialogs.h"

class QLabel;

namespace orvellan::textview {
class ReportBox;
}  // namespace orvellan::textview

namespace orvellan::forms {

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

  const CompositionOptions& QuantificationSettings() const { return lastRead_.settings; }
  // The instrument preset that holds them; empty: unsaved settings.
  const QString& ActivePreset() const { return lastRead_.preset; }
  // The companion windows, once View > Tables and View > Plot made them.
  TablesWindow* Tables() const { return tables_; }
  PlotWindow* Plot() const { return plot_; }

  // One slot a menu command.
  void Open();    // File > Open...: choose a file and read it
  void Reread();  // File > Re-read: read the current file again
  void PrintReport();      // File > Print...: the report, through a preview
  void ExportReportPdf();  // File > Export PDF...
  void ShowAbout();
  void ShowTables();  // View > Tables
  void ShowPlot();    // View > Plot
  void EditQuantificationSettings();  // View > Quantification settings...
  // Double-click on status panel 1 to 4.
  void PanelDoubleClicked(int panel);
  // Files dropped onto the report: the first one is read.
  void ReadDroppedFiles(const QStringList& paths);
  // Makes the path the current file and reads it, as a drop of it does.
  void ReadFile(const QString& path);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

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
  void Present(Window*& window);
  // Hands a read to the companion windows, so they follow every read.
  void FollowRead(std::shared_ptr<const ReadResult> result);

  UserDialogs& dialogs_;
  std::unique_ptr<SettingsStore> ownSettings_;  // when none is given: kept in memory
  SettingsStore* settings_;
  DecimalSeparator separator_ = '.';
  QString currentFile_;

  textview::ReportBox* reportBox_ = nullptr;
  std::array<QLabel*, 4> panels_{};
  ReadShown lastRead_;
  TablesWindow* tables_ = nullptr;
  PlotWindow* plot_ = nullptr;
  // The commands whose keys work in every companion window too.
  QList<QAction*> sharedCommands_;
};

}  // namespace orvellan::forms
