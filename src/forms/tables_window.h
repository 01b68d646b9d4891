#pragma once

#include <QAbstractTableModel>
#include <QCollator>
#include <QSortFilterProxyModel>
#include <QWidget>
#include <array>
#include <memory>

#include "export/data_table.h"
#include "forms/print_report.h"
#include "forms/read_shown.h"
#include "report/report_text.h"

class QAction;
class QItemSelectionModel;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;

namespace orvellan::forms {

class ThicknessTab;
class UserDialogs;

// A cell's text as the file gives it, where the table shows it rounded:
// what a copy takes.
inline constexpr int kExactTextRole = Qt::UserRole + 1;
// A cell's key for sorting: a number where the cell starts with one, else
// its text; nothing for an empty cell.
inline constexpr int kSortRole = Qt::UserRole + 2;

// A TextTable as a model: read-only texts, numbers right-aligned from the
// first value column on (and wherever a cell is a number). A column given a
// pattern shows its numbers in it, as the report does; the table's texts
// stay as they are for a copy.
class TextTableModel : public QAbstractTableModel {
 public:
  explicit TextTableModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
  void SetTable(TextTable table, int firstNumberColumn, std::vector<const NumberPattern*> patterns = {},
                DecimalSeparator separator = '.');
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  TextTable table_;
  int firstNumberColumn_ = 0;
  std::vector<const NumberPattern*> patterns_;  // by column; none: shown as the text
  DecimalSeparator separator_ = '.';
};

// Sorts a table on a heading's click: numbers by value, before texts, which
// sort as a reader expects ("spot 2" before "spot 10"); empty cells last
// either way.
class TableSort : public QSortFilterProxyModel {
 public:
  explicit TableSort(QAbstractItemModel* source, QObject* parent = nullptr);

 protected:
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

 private:
  QCollator collator_;
};

// A view sorted by a click on its headings, from the file's order.
void MakeSortable(QTableView& view);
// Back to the file's order.
void Unsort(QTableView& view);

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
  void Unsort();

 private:
  void FitFrozenWidth();
  QAbstractItemModel* model_;  // the sorted model both views show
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
  void thicknessInputsChanged(const orvellan::forms::ThicknessInputs& inputs);

 private:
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
