#pragma once

#include <QAbstractTableModel>
#include <QCollator>
#include <QSortFilterProxyModel>
#include <memory>
#include <vector>

#include "export/data_table.h"
#include "common/numbers.h"
#include "model/read_result.h"
#include "report/report_text.h"

class QItemSelectionModel;

// The models behind the windows' tables: a text table, its sort, the
// format errors, and a selection of any of them as text.
namespace orvellan::forms {

// What a copy takes of a cell: the texts of the columns it gives (the
// file's own digits where the table rounds them for the eye; a value and its
// band's ends apart), as a QStringList; and of a heading, the headings of
// those columns.
inline constexpr int kCopiedRole = Qt::UserRole + 1;
// A cell's key for sorting: its value where it stands for a number, else
// its text; nothing for an empty cell.
inline constexpr int kSortRole = Qt::UserRole + 2;

// A TextTable as a model: read-only texts, numbers right-aligned from the
// first value column on (and wherever a cell is a number). A column given a
// pattern shows its numbers in it, as the report does; the table's texts
// stay as they are for a copy. Sorting and copying take the cells' values,
// never their texts read back.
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
// the selected columns, then the selected rows; LF line ends. A column whose
// cells hold a value with its band gives three: the value, its lowest and
// its highest, as a spreadsheet takes them.
QString SelectionAsTsv(const QItemSelectionModel& selection);

}  // namespace orvellan::forms
