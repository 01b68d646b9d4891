#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// Helpers shared by the tests: files, temporary folders, running a program
// and comparing exact bytes with a readable diff.
namespace testing_support {

std::string ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, std::string_view bytes);

// A fresh folder, removed with everything in it at the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path File(std::string_view name, std::string_view bytes) const;

 private:
  std::filesystem::path path_;
};

// Bytes with CR, LF, tabs and other control bytes made visible, and a "·"
// for each trailing blank of a line, so that a diff shows what differs.
std::string Visible(std::string_view bytes);

// Passes when the two are the same bytes; otherwise fails with the first
// differing line of each, made visible, and a few lines around it.
::testing::AssertionResult SameBytes(std::string_view expected, std::string_view actual);

struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs a program with the given arguments in the given folder; extra
// environment variables are added to (or replace those of) the test's own.
RunResult Run(const std::string& program, const std::vector<std::string>& args,
              const std::filesystem::path& workingDir = {},
              const std::map<std::string, std::string>& environment = {});

}  // namespace testing_support
