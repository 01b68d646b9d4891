#include "common/safe_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <system_error>
#include <variant>

namespace orvellan {

namespace {

constexpr int kMaxLinks = 40;  // as the kernel allows when it follows them
constexpr int kMaxNameTries = 100;
constexpr std::size_t kMaxChunk = std::size_t{1} << 30;
// The temporary name adds a dot and 7 characters; a long name is cut so the
// result still fits a folder entry (255 bytes).
constexpr std::size_t kKeptNameBytes = 200;

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a path stands for once its symbolic links are followed, so the
// link itself stays in place. A path that does not exist (yet) stands for itself.
std::variant<std::string, WriteFailure> FollowLinks(std::string path) {
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
      // A missing folder on the way is reported when the folder is opened.
      if (errno == ENOENT || errno == ENOTDIR) return path;
      return WriteFailure{WriteStep::InspectTarget, errno};
    }
    if (!S_ISLNK(status.st_mode)) return path;
    std::string link(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 255) + 1, '\0');
    const ssize_t length = ::readlink(path.c_str(), link.data(), link.size());
    if (length < 0) return WriteFailure{WriteStep::InspectTarget, errno};
    if (static_cast<std::size_t>(length) >= link.size()) return WriteFailure{WriteStep::InspectTarget, ENAMETOOLONG};
    link.resize(static_cast<std::size_t>(length));
    path = link.starts_with('/') ? link : FolderOf(path) + "/" + link;
  }
  return WriteFailure{WriteStep::InspectTarget, ELOOP};
}

// Six characters that differ between calls, threads and processes; a clash
// is caught by O_EXCL and tried again.
std::string UniqueSuffix() {
  static std::atomic<std::uint64_t> counter{0};
  timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  std::uint64_t bits = static_cast<std::uint64_t>(now.tv_nsec) ^ (static_cast<std::uint64_t>(now.tv_sec) << 30) ^
                       (static_cast<std::uint64_t>(::getpid()) << 40) ^ (counter.fetch_add(1) * 0x9E3779B97F4A7C15ULL);
  // splitmix64's finaliser: every input bit moves every output bit
  bits = (bits ^ (bits >> 30)) * 0xBF58476D1CE4E5B9ULL;
  bits = (bits ^ (bits >> 27)) * 0x94D049BB133111EBULL;
  bits ^= bits >> 31;
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string suffix;
  for (int i = 0; i < 6; ++i) {
    suffix += kLetters[bits % 62];
    bits /= 62;
  }
  return suffix;
}

bool WriteAll(int fd, std::string_view bytes, int& error) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), std::min(bytes.size(), kMaxChunk));
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) {
      error = errno;
      return false;
    }
    if (written == 0) {  // never for a regular file; taken as a failure rather than a loop
      error = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

int Sync(int fd) {
  while (::fsync(fd) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

}  // namespace

std::optional<WriteFailure> WriteFileSafely(const std::string& path, std::string_view bytes) {
  auto followed = FollowLinks(path);
  if (auto* failure = std::get_if<WriteFailure>(&followed)) return *failure;
  const std::string target = std::move(std::get<std::string>(followed));
  const std::string folder = FolderOf(target);
  const std::string name = NameOf(target);
  if (name.empty()) return WriteFailure{WriteStep::InspectTarget, EISDIR};

  // Opened first, so a missing folder or a file in its place is named as such.
  // A folder that can be written but not read still takes the file; only
  // its sync is then left out.
  int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0 && errno != EACCES) return WriteFailure{WriteStep::OpenFolder, errno};
  auto closeFolder = [&folderFd] {
    if (folderFd >= 0) ::close(folderFd);
    folderFd = -1;
  };

  struct stat existing {};
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  if (!exists && errno != ENOENT) {
    const int error = errno;
    closeFolder();
    return WriteFailure{WriteStep::InspectTarget, error};
  }
  if (exists && !S_ISREG(existing.st_mode)) {
    // Renaming over a device or a pipe would replace the node, not write to it.
    closeFolder();
    return WriteFailure{WriteStep::InspectTarget, S_ISDIR(existing.st_mode) ? EISDIR : ENOTSUP};
  }

  std::string temporary;
  int fd = -1;
  for (int tries = 0; fd < 0 && tries < kMaxNameTries; ++tries) {
    temporary = folder + "/." + name.substr(0, kKeptNameBytes) + "." + UniqueSuffix();
    // 0666 so the umask decides, as for any new file.
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    const int error = errno;
    closeFolder();
    return WriteFailure{WriteStep::CreateTemporary, error};
  }

  auto fail = [&](WriteStep step, int error) {
    if (fd >= 0) ::close(fd);
    ::unlink(temporary.c_str());
    closeFolder();
    return WriteFailure{step, error};
  };
  if (exists && ::fchmod(fd, existing.st_mode & 07777) != 0) return fail(WriteStep::CopyPermissions, errno);
  int error = 0;
  if (!WriteAll(fd, bytes, error)) return fail(WriteStep::Write, error);
  // Delayed allocation can refuse the bytes only here (a full disk, a quota).
  if ((error = Sync(fd)) != 0) return fail(WriteStep::Sync, error);
  const int closed = ::close(fd);
  fd = -1;
  // On Linux the descriptor is gone even after EINTR, and the sync already
  // reported what the write-back found.
  if (closed != 0 && errno != EINTR) return fail(WriteStep::Close, errno);
  if (::rename(temporary.c_str(), target.c_str()) != 0) return fail(WriteStep::Rename, errno);

  // Makes the rename itself durable. Some file systems cannot sync a folder
  // (EINVAL); that is no failure of this write.
  if (folderFd >= 0 && (error = Sync(folderFd)) != 0 && error != EINVAL) {
    closeFolder();
    return WriteFailure{WriteStep::SyncFolder, error};
  }
  closeFolder();
  return std::nullopt;
}

std::string Description(const WriteFailure& failure) { return std::generic_category().message(failure.number); }

std::string_view StepName(WriteStep step) {
  switch (step) {
    case WriteStep::OpenFolder: return "open folder";
    case WriteStep::InspectTarget: return "inspect target";
    case WriteStep::CreateTemporary: return "create temporary file";
    case WriteStep::CopyPermissions: return "copy permissions";
    case WriteStep::Write: return "write";
    case WriteStep::Sync: return "sync";
    case WriteStep::Close: return "close";
    case WriteStep::Rename: return "rename";
    case WriteStep::SyncFolder: return "sync folder";
  }
  return "unknown";
}

}  // namespace orvellan
