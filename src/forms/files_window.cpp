/*
 * Shows a set of files as a table whose rows fill in as a background reader delivers summaries.
 * FileSetModel holds one entry per path, and FileSetFilter sorts and filters it for the view, so
 * an index from the view has to be mapped back before it names a row of the model. FilesWindow
 * asks the reader for every file except the current one, whose summary is made from the main
 * window's own read in Follow. Each change to a row goes out through dataChanged, which re-sorts,
 * re-filters and widens the status column. The set has to be in the model before summaries are
 * asked for, as the progress count is taken from its rows.
 */
#include "forms/files_window.h"

#include "export/composition_words.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "forms/companion_window.h"
#include "forms/part_names.h"
#include "forms/set_reader.h"
#include "reader/exchange_reader.h"

namespace orvellan::forms {

namespace {

bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Text in the order people read a list of names: case aside, and a run of
// digits by its number, so that file9 comes before file10.
int NaturalCompare(QStringView a, QStringView b) {
  // Two cursors, since runs of digits may differ in length: "a007b" and "a7b" reach their "b" at
  // different places and compare equal.
  qsizetype i = 0;
  qsizetype j = 0;
  while (i < a.size() && j < b.size()) {
    // Leading zeros are skipped but the last digit of a run is kept, so "000" still counts as the
    // number 0.
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      while (i + 1 < a.size() && a[i] == QLatin1Char('0') && IsDigit(a[i + 1])) ++i;
      while (j + 1 < b.size() && b[j] == QLatin1Char('0') && IsDigit(b[j + 1])) ++j;
      const qsizetype startA = i;
      const qsizetype startB = j;
      while (i < a.size() && IsDigit(a[i])) ++i;
      while (j < b.size() && IsDigit(b[j])) ++j;
      // Without leading zeros the longer run is the larger number: in file9 and file10 the runs
      // are 1 and 2 digits long, so file9 comes first. No run is turned into an integer, so a long
      // one cannot overflow.
      if (i - startA != j - startB) return i - startA < j - startB ? -1 : 1;
      // Runs of equal length order as text just as they do as numbers; equal runs give 0 and the
      // comparison goes on.
      if (const int order = a.sliced(startA, i - startA).compare(b.sliced(startB, j - startB))) return order;
      // Both cursors already stand behind their runs, so the single steps below must not be taken.
      continue;
    }
    const char16_t x = a[i].toCaseFolded().unicode();
    const char16_t y = b[j].toCaseFolded().unicode();
    if (x != y) return x < y ? -1 : 1;
    ++i;
    ++j;
  }
  // At least one text is used up here. The one with nothing left sorts first, as "file" before
  // "file2"; with both used up they are equal.
  const qsizetype restA = a.size() - i;
  const qsizetype restB = b.size() - j;
  return restA == restB ? 0 : (restA < restB ? -1 : 1);
}

// The kinds of file the filter offers, "All files" first.
struct ShownKind {
  const char* words;
  // Bits of FileSetModel::Kind, matched against a row's KindRole; 0 switches the filter off.
  unsigned kinds;
};
constexpr ShownKind kShownKinds[] = {
    {"All files", 0},
    {"Read without errors", FileSetModel::ReadClean},
    {"With format errors", FileSetModel::WithFormatErrors},
    {"Refused", FileSetModel::Refused},
    {"Unreadable", FileSetModel::Unreadable},
    {"Calculable", FileSetModel::Calculable},
    {"Not calculable", FileSetModel::NotCalculable},
    {"Not read", FileSetModel::NotRead},
    {"Changed on disk", FileSetModel::ChangedOnDisk},
};

}  // namespace

// The set as the view shows it: sorted by a heading, and only the kinds of
// file chosen in the filter.
class FileSetFilter : public QSortFilterProxyModel {
 public:
  explicit FileSetFilter(QObject* parent) : QSortFilterProxyModel(parent) { setSortRole(FileSetModel::SortRole); }

  // Only the row filter is run again; the sort order and the source model stay as they are.
  void ShowKinds(unsigned kinds) {
    kinds_ = kinds;
    invalidateRowsFilter();
  }

 protected:
  // One shared bit is enough. A file read without errors, calculable and since changed on disk
  // shows under three of the choices besides "All files".
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    if (kinds_ == 0) return true;
    return (sourceModel()->index(row, 0, parent).data(FileSetModel::KindRole).toUInt() & kinds_) != 0;
  }

  // The two count columns deliver long longs under SortRole and compare as numbers, so 9 comes
  // before 10 and an unread file's -1 before 0. The other columns deliver text and go through
  // NaturalCompare.
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override {
    const QVariant a = left.data(sortRole());
    const QVariant b = right.data(sortRole());
    if (a.typeId() == QMetaType::LongLong && b.typeId() == QMetaType::LongLong) return a.toLongLong() < b.toLongLong();
    return NaturalCompare(a.toString(), b.toString()) < 0;
  }

 private:
  unsigned kinds_ = 0;
};

// Replaces the whole set inside a model reset, so views drop their indexes and selection. The
// lookup is rebuilt before endResetModel, because slots of modelReset may already query the model.
void FileSetModel::SetPaths(const QStringList& paths) {
  beginResetModel();
  entries_.clear();
  for (const QString& path : paths) entries_.push_back(Entry{.path = path, .state = State::Waiting, .summary = {}, .changed = false});
  IndexRows();
  endResetModel();
}

QStringList FileSetModel::Paths() const {
  QStringList paths;
  for (const Entry& entry : entries_) paths << entry.path;
  return paths;
}

// A row out of range is ignored. The rows behind the removed one move up by one, so the lookup is
// rebuilt before the views hear of it.
void FileSetModel::Remove(int row) {
  if (row < 0 || row >= rowCount()) return;
  beginRemoveRows({}, row, row);
  entries_.erase(entries_.begin() + row);
  IndexRows();
  endRemoveRows();
}

// Has to follow every change to the order or number of entries_, or RowOf would point at another
// file's row. For a path listed twice the later row wins.
void FileSetModel::IndexRows() {
  rows_.clear();
  for (std::size_t i = 0; i < entries_.size(); ++i) rows_.insert(entries_[i].path, static_cast<int>(i));
}

// Gives -1 for a path not in the set, which callers test before they index entries_.
int FileSetModel::RowOf(const QString& path) const { return rows_.value(path, -1); }

// Accepts a summary in any state, so a file once cancelled becomes summarised when a later read
// delivers it.
void FileSetModel::SetSummary(const QString& path, FileSummary summary) {
  const int row = RowOf(path);
  if (row < 0) return;  // removed meanwhile
  Entry& entry = entries_[static_cast<std::size_t>(row)];
  entry.summary = std::move(summary);
  entry.state = State::Summarised;
  entry.changed = false;
  RowChanged(row);
}

void FileSetModel::SetNotRead(const QString& path) {
  const int row = RowOf(path);
  // Only a waiting row is marked. A file that was summarised before and whose new read is
  // cancelled keeps its earlier summary.
  if (row < 0 || entries_[static_cast<std::size_t>(row)].state != State::Waiting) return;
  entries_[static_cast<std::size_t>(row)].state = State::NotRead;
  RowChanged(row);
}

void FileSetModel::MarkChanged(const QString& path) {
  const int row = RowOf(path);
  if (row < 0) return;
  // The old summary stays on show with the mark added, until SetSummary clears it.
  entries_[static_cast<std::size_t>(row)].changed = true;
  RowChanged(row);
}

// The old row is looked up before current_ is overwritten, as both rows need repainting: one loses
// its bold face, the other gains it. A path outside the set is kept but marks no row.
void FileSetModel::SetCurrent(const QString& path) {
  const int before = RowOf(current_);
  current_ = path;
  if (before >= 0) RowChanged(before);
  if (RowOf(path) >= 0) RowChanged(RowOf(path));
}

// Covers the whole row and names no roles, which tells listeners that any role may have changed:
// text, font, sort value and kinds. The proxy may then move or hide the row.
void FileSetModel::RowChanged(int row) { emit dataChanged(index(row, 0), index(row, ColumnCount - 1)); }

// The table is flat: a valid parent is a cell, and cells have no children.
int FileSetModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

int FileSetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

// Builds the wording from the entry's state and, once summarised, from the read's status. With 0,
// 1 and 3 format errors it gives "Read", "Read with 1 format error" and "Read with 3 format
// errors".
QString FileSetModel::StatusText(const Entry& entry) const {
  QString text;
  const FileSummary& summary = entry.summary;
  switch (entry.state) {
    case State::Waiting: text = QStringLiteral("Not read yet"); break;
    case State::NotRead: text = QStringLiteral("Not read (cancelled)"); break;
    case State::Summarised:
      switch (summary.status) {
        case ReadStatus::Read:
          text = summary.formatErrors == 0 ? QStringLiteral("Read")
                 : summary.formatErrors == 1
                     ? QStringLiteral("Read with 1 format error")
                     : QStringLiteral("Read with %1 format errors").arg(static_cast<qulonglong>(summary.formatErrors));
          break;
        case ReadStatus::IllegalHeader:
        case ReadStatus::IllegalVersion:
          text = QStringLiteral("Refused: ") + QString::fromLatin1(RefusalMessage(summary.status));
          break;
        case ReadStatus::Failed: text = QStringLiteral("Unreadable: ") +
                                          QString::fromLocal8Bit(summary.failure ? Description(*summary.failure) : std::string());
          break;
      }
      break;
  }
  // Added whatever the state, so a file still waiting can carry the mark too.
  if (entry.changed) text += QStringLiteral("; changed on disk");
  return text;
}

// A row can have several bits: a calculable file with 2 format errors, changed on disk, gives 2 +
// 16 + 128 = 146. Files waiting and files cancelled share NotRead, and only a file that was read
// gets Calculable or NotCalculable.
unsigned FileSetModel::KindsOf(const Entry& entry) {
  unsigned kinds = entry.changed ? ChangedOnDisk : 0U;
  if (entry.state != State::Summarised) return kinds | NotRead;
  const FileSummary& summary = entry.summary;
  switch (summary.status) {
    case ReadStatus::Read:
      kinds |= summary.formatErrors == 0 ? ReadClean : WithFormatErrors;
      return kinds | (summary.calculable ? Calculable : NotCalculable);
    case ReadStatus::IllegalHeader:
    case ReadStatus::IllegalVersion: return kinds | Refused;
    case ReadStatus::Failed: return kinds | Unreadable;
  }
  return kinds;
}

QVariant FileSetModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const Entry& entry = entries_[static_cast<std::size_t>(index.row())];
  const FileSummary& summary = entry.summary;
  // Title, counts and composition mean something only after a successful read, so this flag guards
  // them all; otherwise those cells stay empty.
  const bool read = entry.state == State::Summarised && summary.status == ReadStatus::Read;
  // The same for every column of the row; the filter asks column 0.
  if (role == KindRole) return KindsOf(entry);
  if (role == SortRole) {
    // A file not read has no counts: it sorts before a count of 0.
    if (index.column() == ElementsColumn) return read ? qlonglong{summary.elements} : qlonglong{-1};
    if (index.column() == ExperimentsColumn) return read ? qlonglong{summary.experiments} : qlonglong{-1};
    // The remaining columns sort by the text they show.
    return data(index, Qt::DisplayRole);
  }
  if (role == Qt::DisplayRole) {
    switch (index.column()) {
      case FileColumn: return QFileInfo(entry.path).fileName();
      case StatusColumn: return StatusText(entry);
      case TitleColumn: return read && summary.title ? QString::fromStdString(*summary.title) : QString();
      case ElementsColumn: return read ? QString::number(summary.elements) : QString();
      case ExperimentsColumn: return read ? QString::number(summary.experiments) : QString();
      case CompositionColumn:
        if (!read) return QString();
        // RefusalWords gets an empty ReadResult here, so the words can draw on the stored reason
        // alone.
        return summary.calculable ? QStringLiteral("Calculable")
                                  : QStringLiteral("Not calculable: ") +
                                        QString::fromStdString(summary.notCalculable
                                                                   ? RefusalWords(ReadResult{}, *summary.notCalculable)
                                                                   : std::string());
      default: return {};
    }
  }
  if (role == Qt::ToolTipRole) {
    if (index.column() == FileColumn) return QDir::toNativeSeparators(entry.path);
    if (index.column() == StatusColumn && entry.changed) return QStringLiteral("The file has changed on disk since it was read.");
    if (index.column() == CompositionColumn || index.column() == TitleColumn) return data(index, Qt::DisplayRole);
  }
  // Rows that are neither current nor changed fall through to the empty value and so keep the
  // view's own font.
  if (role == Qt::FontRole && (entry.path == current_ || entry.changed)) {
    QFont font;
    font.setBold(entry.path == current_);
    font.setItalic(entry.changed);
    return font;
  }
  if (role == Qt::TextAlignmentRole && (index.column() == ElementsColumn || index.column() == ExperimentsColumn)) {
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  }
  return {};
}

QVariant FileSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // A first click on a heading sorts A to Z, small to large.
  if (role == Qt::InitialSortOrderRole && orientation == Qt::Horizontal) return int{Qt::AscendingOrder};
  if (role != Qt::DisplayRole) return {};
  // Numbers rows from 1. The proxy passes the source row on, so a file keeps its number from the
  // set however the list is sorted.
  if (orientation == Qt::Vertical) return section + 1;
  static const char* const kHeadings[] = {"File", "Status", "Title", "Elements", "Experiments", "Composition"};
  return section >= 0 && section < ColumnCount ? QString::fromLatin1(kHeadings[section]) : QVariant();
}

FilesWindow::FilesWindow(SetReader& reader, QWidget* parent)
    : QWidget(parent, Qt::Window), model_(new FileSetModel(this)), filter_(new FileSetFilter(this)), reader_(&reader) {
  NameCompanion(*this, Companion::Files);
  filter_->setSourceModel(model_);

  view_ = new QTableView(this);
  view_->setObjectName(part_names::kFilesView);
  view_->setModel(filter_);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->setWordWrap(false);
  view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
  QHeaderView* header = view_->horizontalHeader();
  header->resizeSection(FileSetModel::TitleColumn, 240);
  header->setStretchLastSection(true);
  // In the set's order until a heading is clicked.
  header->setSortIndicator(-1, Qt::AscendingOrder);
  view_->setSortingEnabled(true);
  connect(model_, &QAbstractItemModel::dataChanged, this, &FilesWindow::FitStatus);
  // A new set measures its statuses afresh: the texts already seen are forgotten and the width
  // drops to 0, since FitStatus only ever widens the column.
  connect(model_, &QAbstractItemModel::modelReset, this, [this] {
    statusTexts_.clear();
    view_->horizontalHeader()->resizeSection(FileSetModel::StatusColumn, 0);
    if (model_->rowCount() > 0) FitStatus(model_->index(0, 0), model_->index(model_->rowCount() - 1, 0));
  });
  // Sets the resize modes before the timer exists, which is why FitWhileReading tests fitTimer_
  // for null.
  FitWhileReading(false);
  fitTimer_ = new QTimer(this);
  fitTimer_->setInterval(500);
  connect(fitTimer_, &QTimer::timeout, this, [this] {
    for (int column : kFittedColumns) view_->resizeColumnToContents(column);
  });
  connect(view_, &QTableView::activated, this, [this](const QModelIndex& index) { emit fileChosen(PathAt(index)); });

  shownKinds_ = new QComboBox(this);
  shownKinds_->setObjectName(part_names::kFilesFilter);
  for (const ShownKind& kind : kShownKinds) shownKinds_->addItem(QString::fromLatin1(kind.words), kind.kinds);
  // Connected after the items are added, so filling the box does not trigger a filter run; the
  // first item, "All files", matches the filter's starting value of 0.
  connect(shownKinds_, &QComboBox::currentIndexChanged, this,
          [this] { filter_->ShowKinds(shownKinds_->currentData().toUInt()); });
  auto* shownLabel = new QLabel(QStringLiteral("&Filter:"), this);
  shownLabel->setBuddy(shownKinds_);

  progress_ = new QProgressBar(this);
  progress_->setObjectName(part_names::kReadProgress);
  progress_->setFormat(QStringLiteral("Reading %v of %m files"));
  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  cancel_->setObjectName(part_names::kCancelReading);
  connect(cancel_, &QPushButton::clicked, this, &FilesWindow::CancelReading);
  show_ = new QPushButton(QStringLiteral("Show"), this);
  show_->setObjectName(part_names::kShowFile);
  connect(show_, &QPushButton::clicked, this, &FilesWindow::ShowChosen);
  remove_ = new QPushButton(QStringLiteral("Remove"), this);
  remove_->setObjectName(part_names::kRemoveFile);
  connect(remove_, &QPushButton::clicked, this, &FilesWindow::RemoveSelected);
  view_->installEventFilter(this);  // Delete in the list removes

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(shownLabel);
  buttons->addWidget(shownKinds_);
  buttons->addWidget(progress_, 1);
  buttons->addWidget(cancel_);
  buttons->addStretch();
  buttons->addWidget(show_);
  buttons->addWidget(remove_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(view_, 1);
  layout->addLayout(buttons);
  progress_->hide();
  cancel_->hide();

  // The reader announces reads for other needs through the same signal, so anything but a summary
  // is passed over.
  connect(reader_, &SetReader::fileRead, this, [this](SetNeed need, const QString& path, const SetFileRead& read) {
    if (need != SetNeed::Summary || !read.summary) return;
    model_->SetSummary(path, *read.summary);
    PaintIfShown(path);
  });
  connect(reader_, &SetReader::progress, this, [this](SetNeed need, int done, int total) {
    if (need != SetNeed::Summary) return;
    // A bar whose text counts files paints itself at once at every new
    // value, which at a file each set the pace of a large set: it is
    // painted with the window instead.
    progress_->setUpdatesEnabled(false);
    // Files the main window reads count as done from the start. In a set of 10 with 9 asked for, 3
    // done shows "Reading 4 of 10 files".
    progress_->setRange(0, total + notAsked_);
    progress_->setValue(done + notAsked_);
    progress_->setUpdatesEnabled(true);
    // The summaries' deliveries leave a paint no room till the last: the
    // window is painted as it goes, as the bar is.
    if (isVisible() && (!painted_.isValid() || painted_.elapsed() >= 250)) {
      painted_.start();
      repaint();
    }
  });
  // Ends a reading, completed or cancelled: files left over are marked, the bar goes, and the
  // columns return to fitting themselves.
  connect(reader_, &SetReader::ended, this, [this](SetNeed need, const QStringList& notRead) {
    if (need != SetNeed::Summary) return;
    for (const QString& path : notRead) model_->SetNotRead(path);
    progress_->hide();
    cancel_->hide();
    FitWhileReading(false);
  });
  resize(1100, 300);  // the reasons a file is not calculable in sight
}

FilesWindow::~FilesWindow() {
  // The reader is not owned and may be gone first; the QPointer is null then.
  if (!reader_) return;
  // Cut before Cancel, so that no signal it raises runs the handlers of a window being destroyed.
  disconnect(reader_, nullptr, this, nullptr);
  reader_->Cancel(SetNeed::Summary);
}

bool FilesWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->matches(QKeySequence::Delete)) {
    RemoveSelected();
    // The key is used up here and does not reach the table.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// The order matters: SetCurrent needs the new rows to announce the bold one, and ReadSummaries
// counts them. The current file's row stays "Not read yet" until Follow brings its read.
void FilesWindow::SetFiles(const QStringList& paths, const QString& current, DecimalSeparator separator,
                           const CompositionOptions& options) {
  model_->SetPaths(paths);
  model_->SetCurrent(current);
  ReadSummaries(paths, current, separator, options);
  emit setChanged();
}

// The rows are not reset to waiting: each shows its old summary until the new one arrives. The set
// itself is the same, so setChanged is not emitted.
void FilesWindow::Resummarise(const QString& current, DecimalSeparator separator, const CompositionOptions& options) {
  QStringList others = model_->Paths();
  others.removeAll(current);
  ReadSummaries(others, current, separator, options);
}

void FilesWindow::ReadSummaries(QStringList paths, const QString& current, DecimalSeparator separator,
                                const CompositionOptions& options) {
  paths.removeAll(current);  // the main window reads it
  // The rows not asked for: with 10 rows and the current file among them, 9 paths remain and this
  // is 1. A current file outside the set leaves it at 0.
  notAsked_ = static_cast<int>(model_->rowCount() - paths.size());
  progress_->show();
  cancel_->show();
  FitWhileReading(true);
  // What is still read of the last set is of no use; an empty ask hides the bar.
  if (reader_) reader_->Ask(SetNeed::Summary, paths, separator, options);
}

// Called with each read the main window shows; shown must not be null, though its result may be.
// The read is remembered even when nothing is updated, so the next call compares with the latest
// one.
void FilesWindow::Follow(std::shared_ptr<const ReadShown> shown) {
  const std::shared_ptr<const ReadShown> before = std::exchange(followed_, shown);
  model_->SetCurrent(shown->path);
  // A new thickness is the same read: its summary, and a mark of a change on disk, stand.
  if (!shown->result || (before && before->path == shown->path && before->result == shown->result &&
                         before->composition == shown->composition)) {
    return;
  }
  const Composition none;
  // Summarised from the result already in memory, without reading the file again. An empty
  // composition takes the place of one that is absent, and a file outside the set is ignored by
  // SetSummary.
  model_->SetSummary(shown->path, Summarise(QFile::encodeName(shown->path).toStdString(), *shown->result,
                                            shown->composition ? *shown->composition : none));
}

// The columns fit their contents, which a view measures over a thousand
// rows at each change: while a set is read, every half second instead of
// at every file, which would set the pace.
void FilesWindow::FitWhileReading(bool reading) {
  for (int column : kFittedColumns) {
    view_->horizontalHeader()->setSectionResizeMode(column, reading ? QHeaderView::Interactive : QHeaderView::ResizeToContents);
  }
  if (fitTimer_ == nullptr) return;
  if (reading) {
    fitTimer_->start();
  } else {
    fitTimer_->stop();
  }
}

// The view's row is mapped through the proxy to the set's row. An index that maps to none gives
// row -1, for which value() returns an empty path.
QString FilesWindow::PathAt(const QModelIndex& index) const {
  return model_->Paths().value(filter_->mapToSource(index).row());
}

// Takes rows of the source model, so files hidden by the filter are measured too. Measuring in
// bold italic leaves room for a row that later becomes current or changed. A text of 100 pixels
// with a focus margin of 3 needs 100 + 12 + 8 = 120.
void FilesWindow::FitStatus(const QModelIndex& from, const QModelIndex& to) {
  QFont widest = view_->font();  // bold for the current file, italic for a change on disk
  widest.setBold(true);
  widest.setItalic(true);
  const QFontMetrics metrics(widest);
  QHeaderView* header = view_->horizontalHeader();
  int width = header->sectionSize(FileSetModel::StatusColumn);
  for (int row = from.row(); row <= to.row(); ++row) {
    const QString text = model_->index(row, FileSetModel::StatusColumn).data().toString();
    // Thousands of rows share a few wordings, so each text is measured once per set.
    if (statusTexts_.contains(text)) continue;
    statusTexts_.insert(text);
    // With room for the cell's margins.
    width = std::max({width, metrics.horizontalAdvance(text) + 4 * view_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 8,
                      header->sectionSizeHint(FileSetModel::StatusColumn)});
  }
  if (width != header->sectionSize(FileSetModel::StatusColumn)) header->resizeSection(FileSetModel::StatusColumn, width);
}

// A row in sight is painted as its summary comes.
void FilesWindow::PaintIfShown(const QString& path) {
  if (!view_->isVisible()) return;
  // A path no longer in the set, or hidden by the filter, gives an invalid index and nothing is
  // painted.
  const QModelIndex shown = filter_->mapFromSource(model_->index(model_->RowOf(path), 0));
  if (shown.isValid() && view_->visualRect(shown).intersects(view_->viewport()->rect())) view_->viewport()->repaint();
}

void FilesWindow::ShowChosen() {
  // The current row counts, not the selection: with several rows selected, one file is shown.
  const QModelIndex current = view_->currentIndex();
  if (!current.isValid()) return;
  emit showAsked();  // in front before its read, and any box the read shows
  emit fileChosen(PathAt(current));
}

void FilesWindow::RemoveSelected() {
  QList<int> rows;
  // All rows are mapped to the set before the first removal, since removing changes both the
  // selection and the proxy's mapping.
  for (const QModelIndex& index : view_->selectionModel()->selectedRows()) rows << filter_->mapToSource(index).row();
  // With nothing selected, the row that has the keyboard focus is taken.
  if (rows.isEmpty() && view_->currentIndex().isValid()) rows << filter_->mapToSource(view_->currentIndex()).row();
  if (rows.isEmpty()) return;
  // From the bottom up: with rows 2 and 5 selected, removing 2 first would move the other to 4.
  std::sort(rows.begin(), rows.end(), std::greater<>());
  for (int row : rows) model_->Remove(row);
  // Sent once for the whole selection. A summary still on its way for a removed file finds no row
  // and is dropped.
  emit setChanged();
}

// Only tells the reader to stop; the bar and the rows are dealt with in the handler of its ended
// signal.
void FilesWindow::CancelReading() {
  if (reader_) reader_->Cancel(SetNeed::Summary);
}

}  // namespace orvellan::forms
