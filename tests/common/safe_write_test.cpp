/*
 * Checks WriteFileSafely on a real file system: a failed write must leave its folder as it was,
 * and a successful one must change only the file it was asked for. The tests compare a Snapshot of
 * a temporary folder with an earlier or expected one, so a changed file, a replaced link or a
 * forgotten temporary file shows as a difference between two maps. The failures are provoked, not
 * faked: by a table of prepared folders, and by a tiny full file system that a forked child mounts
 * and reports on through a pipe.
 */
#include "common/safe_write.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>

#include "file_size_limit.h"
#include "test_support.h"

namespace orvellan {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

const std::string kOld = "file,experiment\r\nold,1\r\n";

// Bytes that differ from line to line, larger than any limit below.
std::string NewBytes(std::size_t size = 64 * 1024) {
  std::string bytes;
  // Whole lines only, so the result may run past size: for 100, ten lines of 7 bytes and four of 8
  // give 102.
  for (std::size_t i = 0; bytes.size() < size; ++i) bytes += "new," + std::to_string(i) + "\r\n";
  return bytes;
}

// Everything under a folder: each file with its bytes, each folder and link
// marked as such. Equal before and after means nothing was changed, added
// or left behind.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().lexically_relative(folder).string();
    // Links are asked about first because is_directory follows them: a link to a folder would pass
    // for a folder, and a dangling one would be read as a file.
    if (entry.is_symlink()) {
      entries[name] = "<link to " + fs::read_symlink(entry.path()).string() + ">";
    } else if (entry.is_directory()) {
      entries[name] = "<folder>";
    } else {
      entries[name] = ReadBytes(entry.path());
    }
  }
  return entries;
}

// Follows links, and masks off the file type, leaving the permission, set-id and sticky bits. If
// stat fails, the expectation is recorded and the zeroed status gives 0.
mode_t Permissions(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

mode_t CurrentUmask() {
  // The mask can only be read by setting another, so it is put back at once. It belongs to the
  // whole process: a file created by another thread in between would get 022.
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

// One row of the table: prepare fills an empty folder and returns the path to write to, and
// number, reason and step are what the returned failure must hold.
struct FailingWrite {
  const char* name;
  std::function<fs::path(const fs::path& folder)> prepare;  // leaves files in place, gives the target
  int number;
  const char* reason;
  WriteStep step;
  rlim_t fileSizeLimit = 0;  // none
  bool rootIgnores = false;  // root writes into any folder
};

const FailingWrite kFailingWrites[] = {
    {"FileSizeLimit",
     [](const fs::path& folder) {
       // The old file fits under the limit of 4096 and the new bytes do not, so the failure comes
       // while writing.
       WriteBytes(folder / "out.csv", kOld);
       return folder / "out.csv";
     },
     EFBIG, "File too large", WriteStep::Write, 4096},
    {"ParentIsARegularFile",
     [](const fs::path& folder) {
       WriteBytes(folder / "file", kOld);
       return folder / "file" / "out.csv";
     },
     ENOTDIR, "Not a directory", WriteStep::OpenFolder},
    {"MissingFolder", [](const fs::path& folder) { return folder / "no" / "such" / "out.csv"; }, ENOENT,
     "No such file or directory", WriteStep::OpenFolder},
    {"TargetIsAFolder",
     [](const fs::path& folder) {
       fs::create_directory(folder / "out.csv");
       // The file inside lets the snapshot show that the folder's contents survive as well.
       WriteBytes(folder / "out.csv" / "inside", kOld);
       return folder / "out.csv";
     },
     EISDIR, "Is a directory", WriteStep::InspectTarget},
    {"ReadOnlyFolder",
     [](const fs::path& folder) {
       fs::create_directory(folder / "ro");
       WriteBytes(folder / "ro" / "out.csv", kOld);
       // Read and execute stay so that Snapshot can still list the folder and read the file. The
       // old file itself keeps its own permissions; only creating another beside it is refused.
       fs::permissions(folder / "ro", fs::perms::owner_read | fs::perms::owner_exec);
       return folder / "ro" / "out.csv";
     },
     EACCES, "Permission denied", WriteStep::CreateTemporary, 0, true},
};

// Found by gtest through the namespace; without it a failing case would be printed as raw bytes.
void PrintTo(const FailingWrite& failing, std::ostream* out) { *out << failing.name; }

class FailingWriteTest : public testing::TestWithParam<FailingWrite> {};

TEST_P(FailingWriteTest, LeavesEverythingAsItWas) {
  const FailingWrite& failing = GetParam();
  if (failing.rootIgnores && ::geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
  const TempDir dir;
  const fs::path target = failing.prepare(dir.path());
  const auto before = Snapshot(dir.path());
  std::optional<WriteFailure> failure;
  {
    // The limit object lives only in this block, around the one call under test.
    std::optional<testing_support::FileSizeLimit> limit;
    if (failing.fileSizeLimit != 0) limit.emplace(failing.fileSizeLimit);
    failure = WriteFileSafely(target.string(), NewBytes());
  }
  const auto after = Snapshot(dir.path());
  // Has to come after the second snapshot and before the first ASSERT, which leaves the test when
  // it fails and would skip this step.
  for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {  // so the folder can be removed
    if (entry.is_directory()) fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
  }
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->number, failing.number) << std::strerror(failure->number);
  EXPECT_EQ(StepName(failure->step), StepName(failing.step));
  EXPECT_EQ(Description(*failure), failing.reason);
  EXPECT_EQ(after, before);  // the old file byte for byte, and no temporary file
}

// The case name becomes the end of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(SafeWrite, FailingWriteTest, testing::ValuesIn(kFailingWrites),
                         [](const testing::TestParamInfo<FailingWrite>& info) { return std::string(info.param.name); });

// In a child with a mount namespace of its own (through a user namespace
// when not root), so the small file system is never seen outside it. The
// child answers in one line: "skip REASON" or "failed ERRNO STEP SAME KEPT".
std::string WriteOnAFullFileSystem(const fs::path& folder) {
  int answer[2];
  if (::pipe(answer) != 0) return "skip no pipe";
  const pid_t child = ::fork();
  if (child < 0) return "skip no fork";
  if (child == 0) {
    ::close(answer[0]);
    // Every way through the child ends here. _exit skips the exit handlers and destructors copied
    // from the parent, so the child neither removes the TempDir nor goes on running tests.
    auto reply = [&](const std::string& line) {
      [[maybe_unused]] const ssize_t written = ::write(answer[1], line.data(), line.size());
      ::_exit(0);
    };
    // Taken before unshare: in a new user namespace without a mapping, these calls give the
    // overflow ids instead.
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0) {
      // The kernel lets an unprivileged process write gid_map only after setgroups is denied. Each
      // map line reads inside, outside, count: "0 1000 1" makes user 1000 root in the namespace.
      WriteBytes("/proc/self/setgroups", "deny");
      WriteBytes("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
      WriteBytes("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
    } else if (::unshare(CLONE_NEWNS) != 0) {
      reply(std::string("skip no mount namespace: ") + std::strerror(errno));
    }
    // Mounts may be shared between namespaces; making them all private first keeps the tmpfs from
    // spreading to the parent's.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0) {
      reply(std::string("skip no tmpfs: ") + std::strerror(errno));
    }
    // Written while there is still room; the filler then takes the rest, until a write fails. A
    // new file can still be created, but its bytes find no space, hence the step "write".
    WriteBytes(folder / "out.csv", kOld);
    const int filler = ::open((folder / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    const std::string block(1024, 'f');
    while (::write(filler, block.data(), block.size()) > 0) {
    }
    ::close(filler);
    const auto before = Snapshot(folder);
    const auto failure = WriteFileSafely((folder / "out.csv").string(), NewBytes(16 * 1024));
    // Does not start with "skip", so an unexpected success fails the test instead of skipping it.
    if (!failure) reply("saved");
    std::ostringstream line;
    line << "failed " << failure->number << ' ' << StepName(failure->step) << ' '
         << (ReadBytes(folder / "out.csv") == kOld) << ' ' << (Snapshot(folder) == before);
    reply(line.str());
  }
  ::close(answer[1]);
  std::string line;
  char buffer[256];
  // The end of the pipe comes when the child exits, since the parent has closed its own writing
  // end; otherwise this loop would wait forever.
  for (ssize_t got; (got = ::read(answer[0], buffer, sizeof buffer)) != 0;) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) break;
    line.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(answer[0]);
  // Reaps the child. Its status is not needed: a child that dies without a reply leaves the line
  // empty, which matches no expected answer.
  int status = 0;
  ::waitpid(child, &status, 0);
  return line;
}

TEST(SafeWrite, AFullFileSystemLeavesTheOldFile) {
  const TempDir dir;
  const std::string answer = WriteOnAFullFileSystem(dir.path());
  if (answer.starts_with("skip")) GTEST_SKIP() << answer;
  std::ostringstream expected;
  // The two ones are SAME and KEPT: the old file has its bytes, and the whole folder equals its
  // earlier snapshot.
  expected << "failed " << ENOSPC << " write 1 1";
  EXPECT_EQ(answer, expected.str());
}

TEST(SafeWrite, ReplacesAFileKeepingItsPermissions) {
  const TempDir dir;
  // The 0640 set next differs from the 0644 that a new file gets under the usual umask of 022, so
  // kept permissions can be told from default ones.
  const fs::path target = dir.File("out.csv", kOld);
  ::chmod(target.c_str(), 0640);
  const std::string bytes = NewBytes();
  ASSERT_EQ(WriteFileSafely(target.string(), bytes), std::nullopt);
  EXPECT_TRUE(testing_support::SameBytes(bytes, ReadBytes(target)));
  EXPECT_EQ(Permissions(target), 0640u);

  // A new file: as any other, 0666 less the umask. An empty one is a file too.
  const fs::path fresh = dir.path() / "fresh.csv";
  ASSERT_EQ(WriteFileSafely(fresh.string(), ""), std::nullopt);
  EXPECT_TRUE(fs::is_regular_file(fresh));
  EXPECT_EQ(fs::file_size(fresh), 0u);
  EXPECT_EQ(Permissions(fresh), 0666u & ~CurrentUmask());
  EXPECT_EQ(Snapshot(dir.path()).size(), 2u);  // nothing else left
}

TEST(SafeWrite, WritesThroughSymbolicLinks) {
  const TempDir dir;
  const fs::path real = dir.File("real.csv", kOld);
  fs::create_directory(dir.path() / "sub");
  fs::create_symlink("real.csv", dir.path() / "link.csv");
  // A relative link counts from the folder it lies in, so this one leads from sub up to link.csv
  // and on to real.csv.
  fs::create_symlink("../link.csv", dir.path() / "sub" / "chain.csv");  // a link to a link
  fs::create_symlink(real, dir.path() / "absolute.csv");
  fs::create_symlink("missing.csv", dir.path() / "dangling.csv");
  auto expected = Snapshot(dir.path());

  for (const char* link : {"sub/chain.csv", "absolute.csv"}) {
    SCOPED_TRACE(link);
    const std::string bytes = NewBytes(100 + std::strlen(link));
    ASSERT_EQ(WriteFileSafely((dir.path() / link).string(), bytes), std::nullopt);
    expected["real.csv"] = bytes;
    EXPECT_EQ(Snapshot(dir.path()), expected);  // the links stay links
  }
  // Writing to a dangling link creates the file it names and leaves the link in place.
  ASSERT_EQ(WriteFileSafely((dir.path() / "dangling.csv").string(), "x"), std::nullopt);
  expected["missing.csv"] = "x";
  EXPECT_EQ(Snapshot(dir.path()), expected);

  // A link to itself can never be resolved, so the write must give up with ELOOP.
  fs::create_symlink("loop.csv", dir.path() / "loop.csv");
  const auto loop = WriteFileSafely((dir.path() / "loop.csv").string(), "x");
  ASSERT_TRUE(loop.has_value());
  EXPECT_EQ(loop->number, ELOOP);
}

}  // namespace
}  // namespace orvellan
