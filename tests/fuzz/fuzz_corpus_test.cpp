#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "checks.h"

namespace {

struct Target {
  const char* name;
  void (*check)(std::string_view);
  std::string seeds;  // folders the fuzzer starts from besides its corpus, ':' between
  int atLeast;        // inputs that must be there, so a lost folder fails
};

void PrintTo(const Target& target, std::ostream* out) { *out << target.name; }

// Each target's kept corpus and the inputs it once failed on go through
// that target's checks on every test run; the file readers' seeds too.
class FuzzCorpus : public testing::TestWithParam<Target> {};

TEST_P(FuzzCorpus, EveryKeptInputPassesTheTargetsChecks) {
  const Target& target = GetParam();
  std::stringstream dirs(std::string(FUZZ_DIR) + "/corpus/" + target.name + ":" + FUZZ_DIR + "/regressions/" +
                         target.name + (target.seeds.empty() ? "" : ":" + target.seeds));
  std::string dir;
  int inputs = 0;
  while (std::getline(dirs, dir, ':')) {
    if (!std::filesystem::is_directory(dir)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      if (!entry.is_regular_file() || entry.path().extension() == ".md") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      SCOPED_TRACE(entry.path().string());
      target.check(bytes);
      ++inputs;
    }
  }
  EXPECT_GE(inputs, target.atLeast);
}

const Target kTargets[] = {
    {"read", orvellan::fuzz::CheckRead, READ_SEEDS, 20},
    {"read_pairs", orvellan::fuzz::CheckReadPairs, READ_SEEDS ":" FUZZ_DIR "/corpus/read", 20},
    {"composition", orvellan::fuzz::CheckComposition, READ_SEEDS, 20},
    {"typed_number", orvellan::fuzz::CheckTypedNumber, "", 10},
    {"cli_options", orvellan::fuzz::CheckCliOptions, "", 10},
    {"thickness", orvellan::fuzz::CheckThickness, "", 5},
#ifdef ORVELLAN_FUZZ_SETTINGS
    {"settings", orvellan::fuzz::CheckSettings, "", 5},
#endif
};

INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpus, testing::ValuesIn(kTargets),
                         [](const testing::TestParamInfo<Target>& info) { return std::string(info.param.name); });

}  // namespace
