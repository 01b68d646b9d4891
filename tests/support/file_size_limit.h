#pragma once

#include <sys/resource.h>

#include <csignal>

namespace testing_support {

// While it lives, no file of this process grows past the given bytes: a write
// beyond fails with EFBIG (SIGXFSZ, which would end the process, is ignored),
// as on a full disk, without any privilege.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_ {};
  void (*oldHandler_)(int) = SIG_DFL;
};

}  // namespace testing_support
