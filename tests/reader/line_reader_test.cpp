#include "reader/line_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <thread>

#include "test_support.h"

namespace orvellan {
namespace {

using testing_support::TempDir;

std::vector<std::string> AllLines(LineReader& reader) {
  std::vector<std::string> lines;
  std::string line;
  do {
    reader.ReadTextLine(line);
    lines.push_back(line);
  } while (!reader.AtEnd());
  return lines;
}

std::vector<std::string> LinesOf(std::string_view bytes) {
  LineReader reader;
  reader.OpenBytes(bytes);
  return AllLines(reader);
}

using Lines = std::vector<std::string>;

TEST(ReadTextLine, AcceptsEveryLineEnd) {
  struct Case {
    std::string_view bytes;
    Lines expected;
  };
  const Case cases[] = {
      {"a\r\nb", {"a", "b"}},        {"a\nb", {"a", "b"}},         {"a\rb", {"a", "b"}},
      {"a\n\rb", {"a", "b"}},        {"a\r\rb", {"a", "b"}},       {"a\n\nb", {"a", "b"}},
      {"a\r\n\r\nb", {"a", "", "b"}}, {"a\r\n\nb", {"a", "", "b"}}, {"a\n\r\nb", {"a", "", "b"}},
      {"abc", {"abc"}},              {"a\r\n", {"a"}},             {"a\n\n", {"a"}},
      {"\n\nx", {"", "x"}},          {"", {""}},                   {"a;b\t c \r\n", {"a;b\t c "}},
      // A last line of one character after a one-character line end is
      // held ahead in PendingChar and must still be read.
      {"a\nb", {"a", "b"}},          {"a\rb", {"a", "b"}},         {"TANDOR;1.0\nX", {"TANDOR;1.0", "X"}},
      {std::string_view("a\0b\nc", 5), {std::string("a\0b", 3), "c"}},
  };
  for (const Case& c : cases) EXPECT_EQ(LinesOf(c.bytes), c.expected) << testing_support::Visible(c.bytes);
}

TEST(ReadTextLine, GivesTheSameLinesWhateverBlocksTheBytesComeIn) {
  const std::string bytes = "TANDOR;1.1\r\nTITL;t\n\rELEM\r\rC;1s\n\nO\r\n\r\nx\ry\n" + std::string(300, 'z') + "\r";
  const Lines whole = LinesOf(bytes);
  for (std::size_t block = 1; block <= 20; ++block) {
    LineReader reader;
    reader.OpenBytes(bytes, block);
    EXPECT_EQ(AllLines(reader), whole) << "blocks of " << block;
  }
}

TEST(ReadTextLine, HoldsTheFirstCharacterOfTheNextLineAhead) {
  LineReader reader;
  reader.OpenBytes("a\nbc");
  std::string line;
  reader.ReadTextLine(line);
  EXPECT_EQ(line, "a");
  EXPECT_EQ(reader.PendingChar(), "b");
  EXPECT_FALSE(reader.AtEnd());
  reader.ReadTextLine(line);
  EXPECT_EQ(line, "bc");
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(reader.LinesRead(), 2);
}

TEST(LineReader, ReadsAFileAcrossBufferBoundaries) {
  TempDir dir;
  // CR at the end of one 64 KiB block, LF at the start of the next.
  const std::string first(65535, 'x');
  const std::string second(200000, 'y');
  const auto path = dir.File("big.vlx", first + "\r\n" + second + "\nz");
  LineReader reader;
  ASSERT_FALSE(reader.Open(path.string()));
  EXPECT_EQ(AllLines(reader), (Lines{first, second, "z"}));
  EXPECT_FALSE(reader.Failure());
}

TEST(LineReader, OpeningAFileForgetsTheHeldCharacter) {
  TempDir dir;
  const auto first = dir.File("first.vlx", "a\nb\nc");
  const auto second = dir.File("second.vlx", "TANDOR;1.0\r\n");
  LineReader reader;
  reader.OpenBytes("in small blocks\n", 3);
  ASSERT_FALSE(reader.Open(first.string()));
  std::string line;
  reader.ReadTextLine(line);
  ASSERT_EQ(reader.PendingChar(), "b");
  ASSERT_FALSE(reader.Open(second.string()));
  reader.ReadTextLine(line);
  EXPECT_EQ(line, "TANDOR;1.0");
  EXPECT_EQ(reader.LinesRead(), 1);
}

TEST(LineReader, RefusesWhatIsNotARegularFileBeforeReading) {
  TempDir dir;
  const auto fifo = dir.path() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string path;
    int number;
  };
  const Case cases[] = {
      {(dir.path() / "missing.vlx").string(), ENOENT},
      {"", ENOENT},
      {dir.path().string(), EISDIR},
      {fifo.string(), kNotRegularFileError},  // would block forever if read
      {"/dev/zero", kNotRegularFileError},    // would never end
      {"/dev/null", kNotRegularFileError},
  };
  for (const Case& c : cases) {
    LineReader reader;
    const auto failure = reader.Open(c.path);
    ASSERT_TRUE(failure) << c.path;
    EXPECT_EQ(failure->number, c.number) << c.path;
    EXPECT_FALSE(failure->description.empty()) << c.path;
  }
}

}  // namespace
}  // namespace orvellan
