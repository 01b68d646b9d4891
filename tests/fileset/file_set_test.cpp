#include "fileset/file_set.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace orvellan {
namespace {

namespace fs = std::filesystem;

class FileSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("file_set_test_" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  std::string Write(const std::string& name, const std::string& bytes) {
    std::ofstream(folder_ / name, std::ios::binary) << bytes;
    return (folder_ / name).string();
  }
  fs::path folder_;
};

TEST_F(FileSetTest, FindsExchangeFilesByNameOrByTheirFirstLine) {
  Write("b.vlx", "TANDOR;1.1\n");
  Write("A.VLX", "not one, but named so\n");
  Write("instrument.dat", "  TANDOR ; 1.0\r\nTITL;x\n");
  Write("notes.txt", "TANDORX;1.1\n");
  Write("empty", "");
  fs::create_directory(folder_ / "folder.vlx");
  ASSERT_EQ(::mkfifo((folder_ / "pipe.vlx").c_str(), 0600), 0);  // never opened: it would block
  fs::create_symlink(folder_ / "b.vlx", folder_ / "link.vlx");
  const std::string at = folder_.string() + '/';
  EXPECT_EQ(ExchangeFilesIn(folder_.string()),
            (std::vector<std::string>{at + "A.VLX", at + "b.vlx", at + "instrument.dat", at + "link.vlx"}));
  EXPECT_EQ(ExchangeFilesIn((folder_ / "missing").string()), std::vector<std::string>{});
  EXPECT_EQ(ExpandFolders({at + "notes.txt", folder_.string()}),
            (std::vector<std::string>{at + "notes.txt", at + "A.VLX", at + "b.vlx", at + "instrument.dat",
                                      at + "link.vlx"}));
}

TEST_F(FileSetTest, SummarisesEachFileInOrderWhateverTheThreads) {
  const std::vector<std::string> paths = {
      std::string(EXAMPLES_DIR) + "/sio2_on_si_depth_profile.vlx",
      std::string(EXAMPLES_DIR) + "/si_wafer_native_oxide.vlx",
      Write("refused.vlx", "HELLO;1.1\n"),
      (folder_ / "missing.vlx").string(),
      Write("errors.vlx", "TANDOR;1.1\nFoo;1\nBar;2\n"),
  };
  const std::vector<FileSummary> one = SummariseFiles(paths, {.threads = 1});
  ASSERT_EQ(one.size(), paths.size());
  EXPECT_EQ(one, SummariseFiles(paths, {.threads = 4}));

  EXPECT_EQ(one[0].status, ReadStatus::Read);
  EXPECT_EQ(one[0].formatErrors, 0u);
  EXPECT_EQ(one[0].elements, 4);
  EXPECT_EQ(one[0].experiments, 11);
  EXPECT_TRUE(one[0].calculable);
  EXPECT_TRUE(one[0].title);
  EXPECT_FALSE(one[1].calculable);
  ASSERT_TRUE(one[1].notCalculable);
  EXPECT_EQ(one[1].notCalculable->kind, RefusalKind::AngleNeeded);
  EXPECT_EQ(one[2].status, ReadStatus::IllegalHeader);
  EXPECT_EQ(one[3].status, ReadStatus::Failed);
  EXPECT_EQ(one[3].failure, FileFailure(SystemError{ENOENT}));
  EXPECT_EQ(one[4].status, ReadStatus::Read);
  EXPECT_GE(one[4].formatErrors, 2u);  // two unknown keywords, and what the file lacks
  EXPECT_EQ(one[4].path, paths[4]);
}

TEST_F(FileSetTest, StopsBeginningFilesOnceCancelled) {
  std::vector<std::string> paths(50, std::string(EXAMPLES_DIR) + "/sio2_on_si_depth_profile.vlx");
  std::atomic<bool> cancel{false};
  std::atomic<std::size_t> calls{0};
  const auto summaries = SummariseFiles(paths, {.threads = 2, .cancel = &cancel, .done = [&](std::size_t finished) {
                                                  ++calls;
                                                  if (finished >= 5) cancel = true;
                                                }});
  EXPECT_GE(summaries.size(), 5u);
  EXPECT_LT(summaries.size(), paths.size());
  EXPECT_LE(summaries.size(), calls.load());

  cancel = true;
  EXPECT_TRUE(SummariseFiles(paths, {.cancel = &cancel}).empty());
}

}  // namespace
}  // namespace orvellan
