#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/numbers.h"
#include "model/file_failure.h"
#include "model/read_result.h"
#include "quantify/composition.h"

// Many files at once: which files of a folder are exchange files, and what
// a list of files shows of each. A summary keeps a few hundred bytes of a
// file, never its report or its rows, so that a folder of ten thousand
// files fits in memory; a view that needs the rows reads the file again.
namespace orvellan {

struct FileSummary {
  std::string path;
  ReadStatus status = ReadStatus::Read;
  std::optional<FileFailure> failure;  // why it could not be read (Failed)
  std::size_t formatErrors = 0;    // listed and only counted
  std::optional<std::string> title;  // UTF-8
  int elements = 0;
  int experiments = 0;             // the reference count, as the viewer shows it
  bool calculable = false;         // the composition, of the file as a whole
  std::optional<Refusal> notCalculable;  // its first reason; a file's reason names no row
  friend bool operator==(const FileSummary&, const FileSummary&) = default;
};

// What the list shows for a read.
FileSummary Summarise(const std::string& path, const ReadResult& result, const Composition& composition);

// Reads the file (without a report) and summarises it.
FileSummary SummariseFile(const std::string& path, DecimalSeparator separator, const CompositionOptions& options);

// The exchange files directly in a folder, by name: every regular file named
// *.vlx (any case), and any other whose first line carries an exchange
// file's magic word. Nothing for a folder that cannot be listed.
std::vector<std::string> ExchangeFilesIn(const std::string& folder);

// Paths as given, a folder replaced by its exchange files.
std::vector<std::string> ExpandFolders(const std::vector<std::string>& paths);

// Summaries of every path, in order, read on `threads` threads of a
// JobRunner. `done` is called on the calling thread as each file's summary
// comes, with the count so far; once `cancel` is set no further file is
// begun after the next summary comes, and the summaries come back, in
// order, as many as were finished from the first on.
struct SummaryRun {
  DecimalSeparator separator = '.';
  CompositionOptions options{};
  unsigned threads = 2;
  const std::atomic<bool>* cancel = nullptr;
  std::function<void(std::size_t finished)> done{};
};
std::vector<FileSummary> SummariseFiles(const std::vector<std::string>& paths, const SummaryRun& run);

}  // namespace orvellan
