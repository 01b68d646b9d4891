#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "model/file_failure.h"

// Where the line reader gets its bytes: a file, or whatever a test hands it.
namespace orvellan {

// Hands out the bytes of one input, block by block.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // The next block, valid until the next call; empty at the end or after a
  // failure.
  virtual std::span<const char> NextBlock() = 0;
  // A failure met while reading, once NextBlock has come back empty.
  virtual std::optional<FileFailure> Failure() const { return std::nullopt; }
};

// A regular file, read in blocks of 64 KiB.
class FileSource : public ByteSource {
 public:
  FileSource() = default;
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;
  ~FileSource() override;

  // Opens a regular file; anything else, or a file that cannot be opened,
  // gives a failure.
  std::optional<FileFailure> Open(const std::string& path);
  std::span<const char> NextBlock() override;
  std::optional<FileFailure> Failure() const override { return failure_; }

 private:
  int fd_ = -1;
  std::unique_ptr<char[]> buffer_;
  std::size_t blockSize_ = 0;
  std::optional<FileFailure> failure_;
};

}  // namespace orvellan
