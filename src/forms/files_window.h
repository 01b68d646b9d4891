#pragma once

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "fileset/file_set.h"
#include "forms/read_shown.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;
class QTimer;

namespace orvellan::forms {

class SetReader;
class FileSetFilter;

// The files of a set, each with what its summary says: status, title,
// counts and whether its composition is calculable.
class FileSetModel : public QAbstractTableModel {
 public:
  enum Column { FileColumn, StatusColumn, TitleColumn, ElementsColumn, ExperimentsColumn, CompositionColumn, ColumnCount };
  // What a column sorts by: a count as a number, the rest as their text.
  static constexpr int SortRole = Qt::UserRole + 1;
  // The kinds of file a row is, as bits, for the list's filter.
  static constexpr int KindRole = Qt::UserRole + 2;
  enum Kind : unsigned {
    ReadClean = 1U << 0,
    WithFormatErrors = 1U << 1,
    Refused = 1U << 2,
    Unreadable = 1U << 3,
    Calculable = 1U << 4,
    NotCalculable = 1U << 5,
    NotRead = 1U << 6,  // waiting, or cancelled
    ChangedOnDisk = 1U << 7,
  };

  explicit FileSetModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

  void SetPaths(const QStringList& paths);  // each waits for its summary
  QStringList Paths() const;
  void Remove(int row);
  int RowOf(const QString& path) const;
  void SetSummary(const QString& path, FileSummary summary);  // the mark of a change goes with it
  void SetNotRead(const QString& path);
  void MarkChanged(const QString& path);
  void SetCurrent(const QString& path);  // shown in bold

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  enum class State { Waiting, Summarised, NotRead };
  struct Entry {
    QString path;
    State state = State::Waiting;
    FileSummary summary;
    bool changed = false;
  };
  QString StatusText(const Entry& entry) const;
  static unsigned KindsOf(const Entry& entry);
  void RowChanged(int row);
  void IndexRows();
  std::vector<Entry> entries_;
  QHash<QString, int> rows_;  // a summary finds its row at once in a set of thousands
  QString current_;
};

// View > Files: the set of files opened together, read in the background
// by the set's reader. Choosing a file (a double-click, Enter, or Show) asks
// the main window to make it the current file; Remove (or Delete) takes the
// selected files out of the set.
class FilesWindow : public QWidget {
  Q_OBJECT

 public:
  FilesWindow(SetReader& reader, QWidget* parent);
  ~FilesWindow() override;

  // A new set: the current file's summary comes from its read (Follow),
  // the others' from the background.
  void SetFiles(const QStringList& paths, const QString& current, DecimalSeparator separator,
                const CompositionOptions& options);
  // The set summarised again, as after new quantification settings.
  void Resummarise(const QString& current, DecimalSeparator separator, const CompositionOptions& options);
  QStringList Paths() const { return model_->Paths(); }
  // The main window's read, which stands for the file's summary.
  void Follow(std::shared_ptr<const ReadShown> shown);
  void MarkChanged(const QString& path) { model_->MarkChanged(path); }

  void ShowChosen();      // Show: the selected file is chosen
  void RemoveSelected();  // Remove, Delete
  void CancelReading();   // Cancel

 signals:
  void fileChosen(const QString& path);
  // Show: the window the list covers is wanted in front, with the file.
  void showAsked();
  void setChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ReadSummaries(QStringList paths, const QString& current, DecimalSeparator separator,
                     const CompositionOptions& options);
  void FitWhileReading(bool reading);
  // The path of a row of the view, as sorted and filtered.
  QString PathAt(const QModelIndex& index) const;
  // The status column as wide as the widest status it has shown.
  void FitStatus(const QModelIndex& from, const QModelIndex& to);
  void PaintIfShown(const QString& path);
  static constexpr int kFittedColumns[] = {FileSetModel::FileColumn, FileSetModel::ElementsColumn,
                                           FileSetModel::ExperimentsColumn};

  FileSetModel* model_;
  FileSetFilter* filter_;
  QPointer<SetReader> reader_;
  std::shared_ptr<const ReadShown> followed_;  // the main window's read last shown
  QTableView* view_;
  QProgressBar* progress_;
  QPushButton* cancel_;
  QPushButton* show_;
  QPushButton* remove_;
  QComboBox* shownKinds_;
  QTimer* fitTimer_ = nullptr;
  QSet<QString> statusTexts_;  // those measured for the status column
  int notAsked_ = 0;  // the files of the set the main window reads, counted as read
  QElapsedTimer painted_;
};

}  // namespace orvellan::forms
