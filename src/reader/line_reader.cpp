#include "reader/line_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace orvellan {

namespace {

constexpr std::size_t kBufferSize = 1 << 16;

FileFailure FailureOf(int number) { return {number, std::generic_category().message(number)}; }

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

}  // namespace

LineReader::~LineReader() { Close(); }

void LineReader::Reset() {
  Close();
  next_ = end_ = nullptr;
  sourceDone_ = true;
  hasPending_ = false;  // nothing of an earlier file leaks into this one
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
  buffer_.resize(kBufferSize);
  sourceDone_ = false;
  return std::nullopt;
}

void LineReader::OpenBytes(std::string_view bytes) {
  Reset();
  next_ = bytes.data();
  end_ = bytes.data() + bytes.size();
}

void LineReader::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool LineReader::FileAtEnd() {
  while (next_ == end_) {
    if (sourceDone_) return true;
    const ssize_t got = ::read(fd_, buffer_.data(), buffer_.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) failure_ = FailureOf(errno);
    if (got <= 0) {
      sourceDone_ = true;
      return true;
    }
    next_ = buffer_.data();
    end_ = next_ + got;
  }
  return false;
}

bool LineReader::AtEnd() { return !hasPending_ && FileAtEnd(); }

void LineReader::ReadTextLine(std::string& line) {
  ++linesRead_;
  line.clear();
  if (hasPending_) line += pending_;
  hasPending_ = false;
  // Every character up to the next CR or LF belongs to the line.
  for (;;) {
    if (FileAtEnd()) return;
    const char* p = next_;
    while (p != end_ && !IsLineEnd(*p)) ++p;
    line.append(next_, p);
    next_ = p;
    if (p != end_) break;
  }
  ++next_;  // the line end itself
  // One character more: the second half of a two-character line end, or
  // the first character of the next line.
  if (FileAtEnd()) return;
  const char c = *next_++;
  if (!IsLineEnd(c)) {
    pending_ = c;
    hasPending_ = true;
  }
}

}  // namespace orvellan
