#include "reader/file_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace orvellan {

namespace {

constexpr std::size_t kBlockSize = 1 << 16;
constexpr std::size_t kSmallestBlock = 1 << 12;

}  // namespace

FileSource::~FileSource() {
  if (fd_ >= 0) ::close(fd_);
}

std::optional<FileFailure> FileSource::Open(const std::string& path) {
  // Non-blocking, so that opening a FIFO without a writer returns at once;
  // the type check below refuses it before any read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return SystemError{errno};
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    const int error = errno;
    ::close(fd);
    return SystemError{error};
  }
  if (!S_ISREG(status.st_mode)) {
    ::close(fd);
    if (S_ISDIR(status.st_mode)) return SystemError{EISDIR};
    return NotRegularFile{};
  }
  fd_ = fd;
  // A small file gets a block its size: a set of thousands then reads
  // without taking and handing back 64 KiB for each, which the allocator
  // gives back to the system and faults in again.
  const auto size = static_cast<std::size_t>(std::max<off_t>(status.st_size, 0)) + 1;
  blockSize_ = std::clamp(size, kSmallestBlock, kBlockSize);
  buffer_ = std::make_unique_for_overwrite<char[]>(blockSize_);
  return std::nullopt;
}

std::span<const char> FileSource::NextBlock() {
  if (fd_ < 0) return {};
  for (;;) {
    const ssize_t got = ::read(fd_, buffer_.get(), blockSize_);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) failure_ = SystemError{errno};
    if (got <= 0) {
      ::close(fd_);
      fd_ = -1;
      return {};
    }
    return {buffer_.get(), static_cast<std::size_t>(got)};
  }
}

}  // namespace orvellan
