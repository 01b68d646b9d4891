#include "forms/table_models.h"

#include <QItemSelectionModel>
#include <algorithm>
#include <climits>
#include <cmath>
#include <set>

#include "common/text.h"
#include "export/plot_data.h"

namespace orvellan::forms {

namespace {

QString Utf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The number a cell starts with ("33.80" of "33.80 (29.76\u201333.81)"), in
// either decimal mark.
std::optional<double> LeadingNumber(std::string_view cell) {
  return LabelNumber(cell.substr(0, cell.find(' ')));
}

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
  const std::string& cell = table_.rows[static_cast<std::size_t>(index.row())][static_cast<std::size_t>(index.column())];
  const auto column = static_cast<std::size_t>(index.column());
  switch (role) {
    case Qt::DisplayRole:
      if (column < patterns_.size() && patterns_[column] != nullptr) {
        if (const std::optional<float> value = TextToSingleIfNumber(cell)) return PatternText(*value, *patterns_[column], separator_);
      }
      return Utf8(cell);
    case kExactTextRole: return Utf8(cell);
    case kSortRole:
      if (cell.empty()) return {};
      if (const std::optional<double> number = LeadingNumber(cell)) return *number;
      return Utf8(cell);
    case Qt::TextAlignmentRole: {
      const bool number = index.column() >= firstNumberColumn_ || LabelNumber(cell).has_value();
      return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    default: return {};
  }
}

QVariant TextTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
  if (section < 0 || static_cast<std::size_t>(section) >= table_.header.size()) return {};
  return Utf8(table_.header[static_cast<std::size_t>(section)]);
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
  if (aNumber != bNumber) return aNumber;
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
  QString text;
  for (int c : columns) {
    if (c != *columns.begin()) text += QLatin1Char('\t');
    text += clean(model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
  }
  text += QLatin1Char('\n');
  for (int r : rows) {
    for (int c : columns) {
      if (c != *columns.begin()) text += QLatin1Char('\t');
      const QModelIndex index = model->index(r, c);
      if (!selection.isSelected(index)) continue;
      // The file's own digits, where the table rounds them for the eye.
      const QVariant exact = model->data(index, kExactTextRole);
      text += clean((exact.isValid() ? exact : model->data(index, Qt::DisplayRole)).toString());
    }
    text += QLatin1Char('\n');
  }
  return text;
}

}  // namespace orvellan::forms
