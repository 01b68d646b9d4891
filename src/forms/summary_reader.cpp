#include "forms/summary_reader.h"

#include <QFile>
#include <algorithm>

namespace orvellan::forms {

SummaryReader::SummaryReader(QObject* parent) : QObject(parent) {}

SummaryReader::~SummaryReader() {
  waiting_.clear();
  Cancel();
  if (worker_.joinable()) worker_.join();
}

void SummaryReader::Read(const QStringList& paths, DecimalSeparator separator, const CompositionOptions& options) {
  if (paths.isEmpty()) return;
  Batch batch{paths, SummaryRun{.separator = separator, .options = options, .threads = 2}};
  if (Busy()) {
    waiting_.push_back(std::move(batch));
  } else {
    Start(std::move(batch));
  }
}

void SummaryReader::Cancel() {
  for (const Batch& batch : waiting_) dropped_ << batch.paths;
  waiting_.clear();
  {
    const std::lock_guard lock(mutex_);
    cancel_ = true;
  }
  shownChanged_.notify_all();
}

void SummaryReader::Start(Batch batch) {
  cancel_ = false;
  shown_ = 0;
  reading_ = batch.paths;
  const int total = static_cast<int>(batch.paths.size());
  emit started(total);
  std::vector<std::string> paths;
  for (const QString& path : batch.paths) paths.push_back(QFile::encodeName(path).toStdString());
  batch.run.cancel = &cancel_;
  batch.run.done = [this, total](std::size_t finished) {
    QMetaObject::invokeMethod(this, [this, finished, total] { Shown(finished, total); }, Qt::QueuedConnection);
    std::unique_lock lock(mutex_);
    shownChanged_.wait(lock, [&] { return cancel_ || shown_ + kAhead >= finished; });
  };
  worker_ = std::thread([this, paths = std::move(paths), run = std::move(batch.run)] {
    std::vector<FileSummary> summaries = SummariseFiles(paths, run);
    QMetaObject::invokeMethod(
        this, [this, summaries = std::move(summaries)]() mutable { Finished(std::move(summaries)); },
        Qt::QueuedConnection);
  });
}

void SummaryReader::Shown(std::size_t finished, int total) {
  emit progress(static_cast<int>(finished), total);
  {
    const std::lock_guard lock(mutex_);
    shown_ = std::max(shown_, finished);
  }
  shownChanged_.notify_all();
}

void SummaryReader::Finished(std::vector<FileSummary> summaries) {
  worker_.join();
  QStringList notRead = reading_.mid(static_cast<qsizetype>(summaries.size()));
  notRead << dropped_;
  dropped_.clear();
  reading_.clear();
  emit summarised(summaries, notRead);
  if (!waiting_.empty()) {
    Batch next = std::move(waiting_.front());
    waiting_.erase(waiting_.begin());
    Start(std::move(next));
    return;
  }
  emit idle();
}

}  // namespace orvellan::forms
