#include "forms/table_views.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSortFilterProxyModel>
#include <QTableView>

#include "forms/part_names.h"
#include "forms/table_models.h"

namespace orvellan::forms {

QTableView* NewTableView(QAbstractItemModel* model, QWidget* parent) {
  auto* view = new QTableView(parent);
  view->setModel(model);
  view->setSelectionMode(QAbstractItemView::ExtendedSelection);
  view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  view->setWordWrap(false);
  view->setTabKeyNavigation(false);  // Tab goes on to the next part of the window
  view->verticalHeader()->hide();
  // Rows of one height: no row is measured, however many there are.
  view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
  return view;
}

void MakeSortable(QTableView& view) {
  view.horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);  // the file's order until a click
  view.setSortingEnabled(true);
}

void Unsort(QTableView& view) {
  view.horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  if (auto* sort = qobject_cast<QSortFilterProxyModel*>(view.model())) sort->sort(-1);
}

FrozenTable::FrozenTable(QAbstractItemModel* model, QLatin1StringView name, QWidget* parent)
    : QWidget(parent),
      model_(new TableSort(model, this)),
      frozen_(NewTableView(model_, this)),
      scrolling_(NewTableView(model_, this)) {
  scrolling_->setSelectionModel(frozen_->selectionModel());
  setObjectName(name);
  frozen_->setObjectName(part_names::FrozenView(name));
  scrolling_->setObjectName(part_names::ScrollingView(name));
  frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Both show a horizontal bar, so that their rows stay level at the bottom.
  frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  scrolling_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  frozen_->horizontalScrollBar()->setEnabled(false);
  connect(scrolling_->verticalScrollBar(), &QScrollBar::valueChanged, frozen_->verticalScrollBar(), &QScrollBar::setValue);
  connect(frozen_->verticalScrollBar(), &QScrollBar::valueChanged, scrolling_->verticalScrollBar(), &QScrollBar::setValue);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(frozen_);
  layout->addWidget(scrolling_, 1);
  connect(model_, &QAbstractItemModel::modelReset, this, [this] { SetFrozenColumns(frozenColumns_); });
  // One order for both: a click on either's headings sorts, and the other's
  // arrow moves to the same (hidden) column.
  MakeSortable(*frozen_);
  MakeSortable(*scrolling_);
  for (auto [from, to] : {std::pair(frozen_, scrolling_), std::pair(scrolling_, frozen_)}) {
    connect(from->horizontalHeader(), &QHeaderView::sortIndicatorChanged, to, [to](int section, Qt::SortOrder order) {
      const QSignalBlocker blocker(to->horizontalHeader());
      to->horizontalHeader()->setSortIndicator(section, order);
    });
  }
}

void FrozenTable::Unsort() {
  forms::Unsort(*frozen_);
  forms::Unsort(*scrolling_);
}

void FrozenTable::SetFrozenColumns(int count) {
  frozenColumns_ = count;
  for (int c = 0; c < model_->columnCount(); ++c) {
    frozen_->setColumnHidden(c, c >= count);
    scrolling_->setColumnHidden(c, c < count);
  }
  frozen_->resizeColumnsToContents();
  scrolling_->resizeColumnsToContents();
  FitFrozenWidth();
}

void FrozenTable::FitFrozenWidth() {
  int width = 2 * frozen_->frameWidth();
  for (int c = 0; c < frozenColumns_ && c < model_->columnCount(); ++c) width += frozen_->columnWidth(c);
  frozen_->setFixedWidth(width);
}

}  // namespace orvellan::forms
