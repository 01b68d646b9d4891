#include "reader/line_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace orvellan {

namespace {

constexpr std::size_t kBufferSize = 1 << 16;

FileFailure FailureOf(int number) { return {number, std::generic_category().message(number)}; }

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// The first CR or LF in [from, to), or to: two vectorised scans instead of
// a test of every byte.
const char* FindLineEnd(const char* from, const char* to) {
  const auto* lf = static_cast<const char*>(std::memchr(from, '\n', static_cast<std::size_t>(to - from)));
  const char* limit = lf != nullptr ? lf : to;
  const auto* cr = static_cast<const char*>(std::memchr(from, '\r', static_cast<std::size_t>(limit - from)));
  return cr != nullptr ? cr : limit;
}

}  // namespace

LineReader::~LineReader() { Close(); }

void LineReader::Reset() {
  Close();
  next_ = end_ = nullptr;
  sourceDone_ = true;
  hasPending_ = false;  // nothing of an earlier file leaks into this one
  source_ = {};
  linesRead_ = 0;
  failure_.reset();
}

std::optional<FileFailure> LineReader::Open(const std::string& path) {
  Reset();
  // Non-blocking, so that opening a FIFO without a writer returns at once;
  // the type check below refuses it before any read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return FailureOf(errno);
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    const int error = errno;
    ::close(fd);
    return FailureOf(error);
  }
  if (!S_ISREG(status.st_mode)) {
    ::close(fd);
    if (S_ISDIR(status.st_mode)) return FailureOf(EISDIR);
    return FileFailure{kNotRegularFileError, "Not a regular file"};
  }
  fd_ = fd;
  Allocate(kBufferSize);
  sourceDone_ = false;
  return std::nullopt;
}

void LineReader::OpenBytes(std::string_view bytes, std::size_t blockSize) {
  Reset();
  if (blockSize == 0) {
    next_ = bytes.data();
    end_ = bytes.data() + bytes.size();
    return;
  }
  source_ = bytes;
  blockSize_ = blockSize;
  Allocate(blockSize);
  sourceDone_ = false;
}

void LineReader::Allocate(std::size_t size) {
  if (bufferSize_ == size) return;
  buffer_ = std::make_unique_for_overwrite<char[]>(size);
  bufferSize_ = size;
}

void LineReader::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

ssize_t LineReader::ReadBlock() {
  if (fd_ < 0) {  // bytes given in blocks: copied as a read would copy them
    const std::size_t got = std::min(blockSize_, source_.size());
    std::memcpy(buffer_.get(), source_.data(), got);
    source_.remove_prefix(got);
    return static_cast<ssize_t>(got);
  }
  return ::read(fd_, buffer_.get(), bufferSize_);
}

bool LineReader::FileAtEnd() {
  while (next_ == end_) {
    if (sourceDone_) return true;
    const ssize_t got = ReadBlock();
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) failure_ = FailureOf(errno);
    if (got <= 0) {
      sourceDone_ = true;
      return true;
    }
    next_ = buffer_.get();
    end_ = next_ + got;
  }
  return false;
}

bool LineReader::AtEnd() { return !hasPending_ && FileAtEnd(); }

void LineReader::ReadTextLine(std::string& line) { line = NextLine(); }

std::string_view LineReader::NextLine() {
  ++linesRead_;
  std::string_view view;
  bool inBuffer = !hasPending_;  // the line can be a view into the buffer
  assembled_.clear();
  if (hasPending_) assembled_ += pending_;
  hasPending_ = false;
  // Every character up to the next CR or LF belongs to the line.
  for (;;) {
    if (FileAtEnd()) return inBuffer ? view : std::string_view(assembled_);
    const char* p = FindLineEnd(next_, end_);
    if (inBuffer && p != end_) {
      view = std::string_view(next_, static_cast<std::size_t>(p - next_));
    } else {  // the line goes on past the buffer: gather it
      inBuffer = false;
      assembled_.append(next_, p);
    }
    next_ = p;
    if (p != end_) break;
  }
  ++next_;  // the line end itself
  // The read ahead below may refill the buffer under the view.
  if (inBuffer && next_ == end_) {
    assembled_.assign(view);
    inBuffer = false;
  }
  const std::string_view result = inBuffer ? view : std::string_view(assembled_);
  // One character more: the second half of a two-character line end, or
  // the first character of the next line.
  if (FileAtEnd()) return result;
  const char c = *next_++;
  if (!IsLineEnd(c)) {
    pending_ = c;
    hasPending_ = true;
  }
  return result;
}

}  // namespace orvellan
