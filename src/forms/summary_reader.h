#pragma once

#include <QObject>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

#include "fileset/file_set.h"

namespace orvellan::forms {

// Summarises files on two threads of its own, a batch at a time, while the
// window goes on. Only the summaries come back, never a report or rows.
class SummaryReader : public QObject {
  Q_OBJECT

 public:
  explicit SummaryReader(QObject* parent = nullptr);
  ~SummaryReader() override;  // cancels, and waits for the threads
  SummaryReader(const SummaryReader&) = delete;
  SummaryReader& operator=(const SummaryReader&) = delete;

  // Summarises the paths after any batch already asked for.
  void Read(const QStringList& paths, DecimalSeparator separator, const CompositionOptions& options);
  // Begins no further file, of this batch or of those waiting.
  void Cancel();
  bool Busy() const { return worker_.joinable(); }

  // How many files the threads may finish beyond what the window has shown:
  // enough that they seldom wait for it, few enough that Cancel stops them
  // within this many files and two, and a window held by a box is not
  // flooded with progress.
  static constexpr std::size_t kAhead = 16;

 signals:
  // A batch begun, and the files finished of it.
  void started(int total);
  void progress(int finished, int total);
  // A batch's summaries, and the files of it and of the batches dropped
  // that were never summarised (after a cancel).
  void summarised(const std::vector<orvellan::FileSummary>& summaries, const QStringList& notRead);
  void idle();

 private:
  struct Batch {
    QStringList paths;
    SummaryRun run;
  };
  void Start(Batch batch);
  void Finished(std::vector<FileSummary> summaries);
  void Shown(std::size_t finished, int total);

  std::vector<Batch> waiting_;
  QStringList reading_;
  QStringList dropped_;  // of batches cancelled before they began
  std::atomic<bool> cancel_{false};
  std::mutex mutex_;
  std::condition_variable shownChanged_;
  std::size_t shown_ = 0;
  std::thread worker_;
};

}  // namespace orvellan::forms
