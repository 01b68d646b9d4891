#pragma once

#include <algorithm>
#include <span>
#include <string_view>
#include <vector>

#include "reader/file_source.h"

// Bytes in memory as the reader's input, for tests, benchmarks and the
// fuzzer. The bytes are kept by reference: they must outlive the reading.
namespace orvellan {

// All bytes as one block, without a copy.
class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}

  std::span<const char> NextBlock() override {
    const std::span<const char> block(bytes_.data(), bytes_.size());
    bytes_ = {};
    return block;
  }

 private:
  std::string_view bytes_;
};

// The bytes in blocks of the given size, each copied into one buffer that
// the next block overwrites, as reads of a file would bring them: a view
// kept past its block shows up as wrong bytes.
class BlockSource : public ByteSource {
 public:
  BlockSource(std::string_view bytes, std::size_t blockSize) : bytes_(bytes), buffer_(std::max<std::size_t>(blockSize, 1)) {}

  std::span<const char> NextBlock() override {
    const std::size_t size = std::min(buffer_.size(), bytes_.size());
    std::copy_n(bytes_.data(), size, buffer_.data());
    bytes_.remove_prefix(size);
    return {buffer_.data(), size};
  }

 private:
  std::string_view bytes_;
  std::vector<char> buffer_;
};

}  // namespace orvellan
