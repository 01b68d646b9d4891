#include "fileset/file_set.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "common/text.h"
#include "fileset/job_runner.h"
#include "reader/exchange_reader.h"

namespace orvellan {

namespace {

bool EndsWithVlx(std::string_view name) {
  return name.size() > 4 && EqualIgnoringCase(name.substr(name.size() - 4), ".vlx");
}

bool IsFolder(const std::string& path) {
  struct stat info{};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The first line of a regular file, as far as a header needs; nothing for
// anything else, which is never opened for reading (a FIFO would block).
std::optional<std::string> FirstLine(int folder, const char* name) {
  const int fd = ::openat(folder, name, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  struct stat info{};
  std::optional<std::string> line;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    char bytes[256];
    const ssize_t got = ::read(fd, bytes, sizeof bytes);
    if (got >= 0) {
      std::string_view text(bytes, static_cast<std::size_t>(got));
      line = std::string(text.substr(0, text.find_first_of("\r\n")));
    }
  }
  ::close(fd);
  return line;
}

}  // namespace

FileSummary Summarise(const std::string& path, const ReadResult& result, const Composition& composition) {
  FileSummary summary;
  summary.path = path;
  summary.status = result.status;
  summary.failure = result.failure;
  summary.formatErrors = result.diagnostics.Found();
  if (result.title) summary.title = Windows1252ToUtf8(*result.title);
  summary.elements = result.ElementCount();
  summary.experiments = result.experimentCount;
  summary.calculable = composition.Calculable();
  if (!composition.notCalculable.empty()) summary.notCalculable = composition.notCalculable.front();
  return summary;
}

FileSummary SummariseFile(const std::string& path, DecimalSeparator separator, const CompositionOptions& options) {
  const ReadResult result = ReadExchangeFile(path, separator);
  return Summarise(path, result, ComputeComposition(result, options));
}

std::vector<std::string> ExchangeFilesIn(const std::string& folder) {
  std::vector<std::string> files;
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) return files;
  const std::string prefix = folder.ends_with('/') ? folder : folder + '/';
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    bool regular = entry->d_type == DT_REG;
    if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
      struct stat info{};
      regular = ::fstatat(::dirfd(listing), entry->d_name, &info, 0) == 0 && S_ISREG(info.st_mode);
    }
    if (!regular) continue;
    if (EndsWithVlx(name)) {
      files.push_back(prefix + std::string(name));
    } else if (const auto line = FirstLine(::dirfd(listing), entry->d_name); line && HasExchangeMagic(*line)) {
      files.push_back(prefix + std::string(name));
    }
  }
  ::closedir(listing);
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::string> ExpandFolders(const std::vector<std::string>& paths) {
  std::vector<std::string> files;
  for (const std::string& path : paths) {
    if (IsFolder(path)) {
      std::vector<std::string> inside = ExchangeFilesIn(path);
      files.insert(files.end(), std::make_move_iterator(inside.begin()), std::make_move_iterator(inside.end()));
    } else {
      files.push_back(path);
    }
  }
  return files;
}

std::vector<FileSummary> SummariseFiles(const std::vector<std::string>& paths, const SummaryRun& run) {
  std::vector<std::optional<FileSummary>> slots(paths.size());
  const auto cancelled = [&run] { return run.cancel != nullptr && run.cancel->load(); };
  if (!cancelled()) {
    // This thread is the runner's owner: it makes the calls the runner posts.
    PostedCalls calls;
    bool ended = false;
    std::size_t finished = 0;
    JobRunner runner([&calls](std::function<void()> call) { calls.Post(std::move(call)); }, run.threads);
    // A cancel is seen as each summary comes; what was begun still comes,
    // so that the summaries from the first on run as far as they can.
    runner.Start<FileSummary>(
        paths.size(),
        [&paths, &run](std::size_t i, std::stop_token) { return SummariseFile(paths[i], run.separator, run.options); },
        [&](std::size_t i, FileSummary summary) {
          slots[i] = std::move(summary);
          if (run.done) run.done(++finished);
          if (cancelled()) runner.Cancel();
        },
        [&ended] { ended = true; });
    while (!ended) calls.RunSome();
  }
  std::vector<FileSummary> summaries;
  for (std::optional<FileSummary>& slot : slots) {
    if (!slot) break;
    summaries.push_back(std::move(*slot));
  }
  return summaries;
}

}  // namespace orvellan
