#pragma once

#include <QObject>
#include <QSet>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "common/numbers.h"
#include "export/comparison.h"
#include "fileset/file_set.h"
#include "fileset/job_runner.h"
#include "model/read_result.h"
#include "quantify/composition.h"

namespace orvellan::forms {

// What a window that follows the set asks of a file: the Files list its
// summary, Compare what it keeps of it, Compare's Save as CSV the file's
// composition records.
enum class SetNeed { Summary, Comparison, CompositionCsv };
inline constexpr std::size_t kSetNeeds = 3;

// One background read of a file, with what was asked of it.
struct SetFileRead {
  std::optional<FileSummary> summary;
  std::optional<ComparedFile> compared;
  std::optional<std::string> compositionCsv;  // as CompositionCsvRows writes it: none for a file not read
};

// Reads the files of the set in the background, each file once for all
// that the windows ask of it at the time, on the threads of one JobRunner.
// What comes, comes on the GUI thread; nothing here waits for a thread.
// A need asked again gives up what it asked before and has not had; the
// read starts again, once the event loop is back, over what every need
// still waits for.
class SetReader : public QObject {
  Q_OBJECT

 public:
  // How a file is read: ReadExchangeFile without a report, unless a test
  // holds one.
  using ReadFile = std::function<ReadResult(const std::string& path, DecimalSeparator separator)>;
  explicit SetReader(QObject* parent = nullptr, ReadFile read = {});

  // The paths, read with the separator and the composition computed under
  // the options; progress tells 0 of them at once.
  void Ask(SetNeed need, const QStringList& paths, DecimalSeparator separator, const CompositionOptions& options);
  // What the need waits for is given up, and ended tells it as not read.
  void Cancel(SetNeed need);
  bool Waiting(SetNeed need) const { return !asked_[Index(need)].waiting.isEmpty(); }

 signals:
  // Each file of the need as it comes, then how many have come of how many
  // asked: never fewer than the time before, and all of them in the end.
  void fileRead(orvellan::forms::SetNeed need, const QString& path, const orvellan::forms::SetFileRead& read);
  void progress(orvellan::forms::SetNeed need, int done, int total);
  // Nothing more comes for the need; the paths given up, in order.
  void ended(orvellan::forms::SetNeed need, const QStringList& notRead);

 private:
  struct Asked {
    QStringList paths;
    QSet<QString> waiting;
    DecimalSeparator separator = '.';
    CompositionOptions options;
    int done = 0;
    int total = 0;
    std::uint64_t generation = 0;  // one an Ask or Cancel: what a signal's receiver did meanwhile
  };
  static std::size_t Index(SetNeed need) { return static_cast<std::size_t>(need); }
  void RestartSoon();
  void Restart();
  void Take(const QString& path, const SetFileRead& read);
  void GiveUp(SetNeed need);
  void RunEnded();

  std::array<Asked, kSetNeeds> asked_;
  bool restartDue_ = false;
  ReadFile read_;
  JobRunner runner_;
};

}  // namespace orvellan::forms
