#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "check_input.h"

namespace {

// The examples, the test fixtures and every input the fuzzer found worth
// keeping go through the fuzzer's checks on every test run.
TEST(FuzzCorpus, EveryKeptInputPassesTheChecks) {
  std::stringstream dirs(CORPUS_DIRS);
  std::string dir;
  int inputs = 0;
  while (std::getline(dirs, dir, ':')) {
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      if (!entry.is_regular_file() || entry.path().extension() == ".md") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      SCOPED_TRACE(entry.path().string());
      orvellan::fuzz::CheckInput(bytes);
      ++inputs;
    }
  }
  EXPECT_GE(inputs, 8);  // examples and fixtures at least
}

}  // namespace
