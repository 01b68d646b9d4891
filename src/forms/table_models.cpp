#include "forms/table_models.h"

#include <QItemSelectionModel>
#include <algorithm>
#include <climits>
#include <cmath>
#include <set>

#include "common/text.h"

namespace orvellan::forms {

namespace {

QString Utf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// As the report writes it, with a minus sign where the report shows "*".
QString PatternText(float value, const NumberPattern& pattern, DecimalSeparator separator) {
  const double exact = value;
  QString text = Utf8(FormatNumber(std::abs(exact), pattern, separator));
  const bool zero = std::all_of(text.begin(), text.end(), [](QChar c) { return c == QLatin1Char('0') || !c.isDigit(); });
  return exact < 0 && !zero ? QLatin1Char('-') + text : text;
}

}  // namespace

void TextTableModel::SetTable(TextTable table, int firstNumberColumn, std::vector<const NumberPattern*> patterns,
                              DecimalSeparator separator) {
  beginResetModel();
  table_ = std::move(table);
  firstNumberColumn_ = firstNumberColumn;
  patterns_ = std::move(patterns);
  separator_ = separator;
  endResetModel();
}

int TextTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(table_.rows.size());
}

int TextTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(table_.header.size());
}

QVariant TextTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const auto column = static_cast<std::size_t>(index.column());
  const TableCell& cell = table_.rows[static_cast<std::size_t>(index.row())][column];
  switch (role) {
    case Qt::DisplayRole:
      // A file's number is the single it was read as: the report's digits of that single.
      if (column < patterns_.size() && patterns_[column] != nullptr && cell.number) {
        return PatternText(static_cast<float>(*cell.number), *patterns_[column], separator_);
      }
      return Utf8(cell.text);
    case kCopiedRole: {
      QStringList texts;
      if (cell.copied.empty()) texts << Utf8(cell.text);
      for (const std::string& text : cell.copied) texts << Utf8(text);
      // As many as the column's headings, so that the rows line up.
      const std::size_t wide = column < table_.copiedHeader.size() ? table_.copiedHeader[column].size() : 0;
      while (static_cast<std::size_t>(texts.size()) < wide) texts << QString();
      return texts;
    }
    case kSortRole:
      if (cell.number) return *cell.number;
      if (cell.text.empty()) return {};
      return Utf8(cell.text);
    case Qt::TextAlignmentRole: {
      const bool number = index.column() >= firstNumberColumn_ || cell.number.has_value();
      return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    default: return {};
  }
}

QVariant TextTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != kCopiedRole)) {
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  if (section < 0 || static_cast<std::size_t>(section) >= table_.header.size()) return {};
  const auto column = static_cast<std::size_t>(section);
  if (role == kCopiedRole && column < table_.copiedHeader.size() && !table_.copiedHeader[column].empty()) {
    QStringList headings;
    for (const std::string& heading : table_.copiedHeader[column]) headings << Utf8(heading);
    return headings;
  }
  return Utf8(table_.header[column]);
}

TableSort::TableSort(QAbstractItemModel* source, QObject* parent) : QSortFilterProxyModel(parent) {
  setSourceModel(source);
  setSortRole(kSortRole);
  collator_.setNumericMode(true);
  collator_.setCaseSensitivity(Qt::CaseInsensitive);
}

bool TableSort::lessThan(const QModelIndex& left, const QModelIndex& right) const {
  const QVariant a = left.data(kSortRole);
  const QVariant b = right.data(kSortRole);
  // An empty cell is greater going up and smaller going down: last both ways.
  if (!a.isValid() || !b.isValid()) {
    if (a.isValid() == b.isValid()) return false;
    return sortOrder() == Qt::AscendingOrder ? a.isValid() : !a.isValid();
  }
  const bool aNumber = a.typeId() == QMetaType::Double;
  const bool bNumber = b.typeId() == QMetaType::Double;
  if (aNumber && bNumber) return a.toDouble() < b.toDouble();
  // A word in a column of numbers ("—", NOT CALCULABLE) follows them both ways.
  if (aNumber != bNumber) return sortOrder() == Qt::AscendingOrder ? aNumber : !aNumber;
  return collator_.compare(a.toString(), b.toString()) < 0;
}

void DiagnosticsModel::SetResult(std::shared_ptr<const ReadResult> result) {
  beginResetModel();
  result_ = std::move(result);
  endResetModel();
}

int DiagnosticsModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || !result_) return 0;
  // A model counts its rows in an int; the diagnostics hold at most about a million.
  return static_cast<int>(std::min<std::size_t>(result_->diagnostics.size(), INT_MAX));
}

int DiagnosticsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant DiagnosticsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || !result_) return {};
  if (role == Qt::TextAlignmentRole) {
    return QVariant::fromValue(Qt::AlignVCenter | (index.column() == 0 ? Qt::AlignRight : Qt::AlignLeft));
  }
  if (role != Qt::DisplayRole) return {};
  const Diagnostic diagnostic = result_->diagnostics[static_cast<std::size_t>(index.row())];
  if (index.column() == 0) return diagnostic.line ? QString::number(*diagnostic.line) : QString();
  return Utf8(Windows1252ToUtf8(Message(diagnostic)));
}

QVariant DiagnosticsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
  return section == 0 ? QStringLiteral("Line") : QStringLiteral("Message");
}

QString SelectionAsTsv(const QItemSelectionModel& selection) {
  const QAbstractItemModel* model = selection.model();
  std::set<int> rows;
  std::set<int> columns;
  for (const QItemSelectionRange& range : selection.selection()) {
    for (int r = range.top(); r <= range.bottom(); ++r) rows.insert(r);
    for (int c = range.left(); c <= range.right(); ++c) columns.insert(c);
  }
  if (rows.empty()) return {};
  // A tab or line end inside a cell would split it; none comes from a file's fields.
  const auto clean = [](QString text) {
    text.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text.replace(QLatin1Char('\r'), QLatin1Char(' '));
  };
  // What a model without copies gives is what it shows.
  const auto texts = [](const QVariant& copied, const QVariant& shown) {
    return copied.isValid() ? copied.toStringList() : QStringList{shown.toString()};
  };
  QString text;
  std::vector<qsizetype> widths;
  for (int c : columns) {
    const QStringList headings = texts(model->headerData(c, Qt::Horizontal, kCopiedRole),
                                       model->headerData(c, Qt::Horizontal, Qt::DisplayRole));
    widths.push_back(headings.size());
    for (qsizetype i = 0; i < headings.size(); ++i) {
      if (widths.size() > 1 || i > 0) text += QLatin1Char('\t');
      text += clean(headings[i]);
    }
  }
  text += QLatin1Char('\n');
  for (int r : rows) {
    std::size_t k = 0;
    for (int c : columns) {
      const QModelIndex index = model->index(r, c);
      QStringList cells = selection.isSelected(index)
                              ? texts(model->data(index, kCopiedRole), model->data(index, Qt::DisplayRole))
                              : QStringList();
      while (cells.size() < widths[k]) cells << QString();
      for (qsizetype i = 0; i < widths[k]; ++i) {
        if (k > 0 || i > 0) text += QLatin1Char('\t');
        text += clean(cells[i]);
      }
      ++k;
    }
    text += QLatin1Char('\n');
  }
  return text;
}

}  // namespace orvellan::forms
