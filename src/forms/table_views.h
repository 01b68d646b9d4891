#pragma once

#include <QLatin1StringView>
#include <QWidget>

class QAbstractItemModel;
class QTableView;

// The views of the windows' tables: one look for all, sorted by a click on
// a heading, and the table whose leading columns stay put.
namespace orvellan::forms {

// A read-only table view of the model: rows of one height, selected by
// cells, scrolled by pixels; Tab leaves it.
QTableView* NewTableView(QAbstractItemModel* model, QWidget* parent);

// A view sorted by a click on its headings, from the file's order.
void MakeSortable(QTableView& view);
// Back to the file's order.
void Unsort(QTableView& view);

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

}  // namespace orvellan::forms
