#pragma once

#include <QWidget>
#include <array>

#include "forms/print_report.h"
#include "forms/read_shown.h"

class QAction;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;

namespace orvellan::forms {

class DiagnosticsModel;
class FrozenTable;
class TextTableModel;
class ThicknessTab;
class UserDialogs;

// The Tables window's tabs, in their order.
enum class TablesTab { Elements, Intensity, Energy, Fwhm, Composition, FormatErrors, Thickness };

// View > Tables: the elements, the three experiment sections, the
// composition and the format errors of the main window's last read, one
// tab each.
class TablesWindow : public QWidget {
  Q_OBJECT

 public:
  TablesWindow(UserDialogs& dialogs, QWidget* parent);

  // Shows what the main window read: its tables, or a short note for a
  // refused or failed read. A read given alone is followed as one published.
  void Follow(std::shared_ptr<const ReadShown> shown);
  void Follow(const ReadShown& shown) { Follow(std::make_shared<const ReadShown>(shown)); }

  // Ctrl+C: the current tab's selection to the clipboard.
  void CopySelection();
  // Save as CSV... (Ctrl+S): the tidy CSV of the file, as vlxreport --csv
  // writes it, or on the Composition tab the composition's CSV, as
  // vlxreport --csv --composition writes it, or on the Thickness tab the
  // thickness's (ThicknessCsv); under a name ending in .csv
  // unless "All Files" was chosen.
  void SaveCsv();
  // Print... (Ctrl+P) and Export PDF...: the current tab's table, headings
  // and rows; on the Composition tab the composition, then the factors, or
  // why the file is not calculable.
  void PrintTable();
  void ExportTablePdf();

 signals:
  // The user changed an input on the Thickness tab: the tab shows the
  // thickness once the main window has computed it and published the read.
  void thicknessInputsChanged(const orvellan::ThicknessRequest& inputs);

 private:
  TablesTab CurrentTab() const;
  PrintedLines CurrentTableLines() const;  // nothing when there is no read
  QString CurrentTableTitle() const;
  void ShowComposition(const ReadResult* result);  // none: nothing to show
  void SetErrorCount(const ReadResult* result);    // none: nothing read
  UserDialogs& dialogs_;
  std::shared_ptr<const ReadShown> shown_ = std::make_shared<const ReadShown>();
  QLabel* note_;
  QTabWidget* tabs_;
  TextTableModel* elementModel_;
  QTableView* elementView_;
  std::array<TextTableModel*, std::size(kQuantities)> experimentModels_{};
  std::array<FrozenTable*, std::size(kQuantities)> experimentTables_{};
  QWidget* compositionPage_;
  TextTableModel* compositionModel_;
  FrozenTable* compositionTable_;
  QLabel* compositionNote_;  // the factors applied, or why the file is not calculable
  QLabel* instrumentNote_;   // the preset and its values
  QLabel* bandsNote_;        // what the bands run over, and the ratios that cannot be given
  QWidget* factorPart_;      // the reference row and the factor table
  QLabel* referenceNote_;
  TextTableModel* factorModel_;
  QTableView* factorView_;
  DiagnosticsModel* errorModel_;
  QTableView* errorView_;
  ThicknessTab* thickness_;
  QPushButton* saveCsv_;
  std::array<QPushButton*, 2> printButtons_{};
  QAction* saveCsvAction_;
};

}  // namespace orvellan::forms
