#pragma once

#include <QAbstractTableModel>
#include <QWidget>
#include <array>
#include <memory>

#include "export/data_table.h"
#include "forms/print_report.h"
#include "forms/read_shown.h"

class QAction;
class QItemSelectionModel;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;

namespace orvellan::forms {

class UserDialogs;

// A TextTable as a model: read-only texts, numbers right-aligned from the
// first value column on.
class TextTableModel : public QAbstractTableModel {
 public:
  explicit TextTableModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
  void SetTable(TextTable table, int firstNumberColumn);
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  TextTable table_;
  int firstNumberColumn_ = 0;
};

// The format errors of a read, line and message, made only for the rows on
// screen: a million entries cost no more than the diagnostics themselves.
class DiagnosticsModel : public QAbstractTableModel {
 public:
  explicit DiagnosticsModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
  void SetResult(std::shared_ptr<const ReadResult> result);
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  std::shared_ptr<const ReadResult> result_;
};

// The selection of a view's model as tab-separated text: a header row of
// the selected columns, then the selected rows; LF line ends.
QString SelectionAsTsv(const QItemSelectionModel& selection);

// A table whose leading columns stay put while the others scroll: two views
// over one model, sharing one selection. The name is the table's object name,
// and its views' with "Frozen" and "Scrolling" appended.
class FrozenTable : public QWidget {
 public:
  FrozenTable(QAbstractItemModel* model, QLatin1StringView name, QWidget* parent = nullptr);
  void SetFrozenColumns(int count);
  QTableView* Frozen() const { return frozen_; }

 private:
  void FitFrozenWidth();
  QAbstractItemModel* model_;
  QTableView* frozen_;
  QTableView* scrolling_;
  int frozenColumns_ = 0;
};

// View > Tables: the elements, the three experiment sections, the
// composition and the format errors of the main window's last read, one
// tab each.
class TablesWindow : public QWidget {
  Q_OBJECT

 public:
  TablesWindow(UserDialogs& dialogs, QWidget* parent);

  // Shows what the main window read: its tables, or a short note for a
  // refused or failed read.
  void Follow(const ReadShown& shown);

  // Ctrl+C: the current tab's selection to the clipboard.
  void CopySelection();
  // Save as CSV... (Ctrl+S): the tidy CSV of the file, as vlxreport --csv
  // writes it, or on the Composition tab the composition's CSV, as
  // vlxreport --csv --composition writes it; under a name ending in .csv
  // unless "All Files" was chosen.
  void SaveCsv();
  // Print... (Ctrl+P) and Export PDF...: the current tab's table, headings
  // and rows; on the Composition tab the composition, then the factors, or
  // why the file is not calculable.
  void PrintTable();
  void ExportTablePdf();

 private:
  PrintedLines CurrentTableLines() const;  // nothing when there is no read
  QString CurrentTableTitle() const;
  void ShowComposition(const ReadResult* result);  // none: nothing to show
  UserDialogs& dialogs_;
  ReadShown shown_;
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
  QPushButton* saveCsv_;
  std::array<QPushButton*, 2> printButtons_{};
  QAction* saveCsvAction_;
};

}  // namespace orvellan::forms
