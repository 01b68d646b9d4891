#include "fileset/file_set.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

#include "common/text.h"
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
  std::atomic<std::size_t> next{0};
  std::atomic<std::size_t> finished{0};
  const auto work = [&] {
    for (;;) {
      if (run.cancel != nullptr && run.cancel->load()) return;
      const std::size_t i = next.fetch_add(1);
      if (i >= paths.size()) return;
      slots[i] = SummariseFile(paths[i], run.separator, run.options);
      const std::size_t count = finished.fetch_add(1) + 1;
      if (run.done) run.done(count);
    }
  };
  const unsigned threads = std::max(1u, std::min<unsigned>(run.threads, static_cast<unsigned>(paths.size())));
  {
    std::vector<std::jthread> helpers;
    for (unsigned t = 1; t < threads; ++t) helpers.emplace_back(work);
    work();
  }
  std::vector<FileSummary> summaries;
  for (std::optional<FileSummary>& slot : slots) {
    if (!slot) break;
    summaries.push_back(std::move(*slot));
  }
  return summaries;
}

}  // namespace orvellan
