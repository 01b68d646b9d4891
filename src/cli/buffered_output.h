#pragma once

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace orvellan {

// Output to a stream through a buffer of its own: a million short pieces
// cost a million copies, not a million calls into stdio.
class BufferedOutput {
 public:
  explicit BufferedOutput(std::FILE* stream) : stream_(stream) {}
  BufferedOutput(const BufferedOutput&) = delete;
  BufferedOutput& operator=(const BufferedOutput&) = delete;
  ~BufferedOutput() { Flush(); }

  BufferedOutput& operator<<(std::string_view text) {
    if (text.size() > kSize - used_) {
      Flush();
      if (text.size() >= kSize) {
        std::fwrite(text.data(), 1, text.size(), stream_);
        return *this;
      }
    }
    std::memcpy(buffer_ + used_, text.data(), text.size());
    used_ += text.size();
    return *this;
  }
  BufferedOutput& operator<<(char c) {
    Put(c);
    return *this;
  }
  void Put(char c) {
    if (used_ == kSize) Flush();
    buffer_[used_++] = c;
  }
  BufferedOutput& operator<<(long long number) {
    char text[24];
    return *this << std::string_view(text, static_cast<std::size_t>(std::to_chars(text, text + sizeof text, number).ptr - text));
  }

  // Room for n bytes (at most Capacity()) written straight into the buffer;
  // Commit says how many were written.
  char* Room(std::size_t n) {
    if (n > kSize - used_) Flush();
    return buffer_ + used_;
  }
  void Commit(std::size_t n) { used_ += n; }
  static constexpr std::size_t Capacity() { return kSize; }

  void Flush() {
    if (used_ > 0) std::fwrite(buffer_, 1, used_, stream_);
    used_ = 0;
    std::fflush(stream_);
  }

 private:
  static constexpr std::size_t kSize = 1 << 16;
  std::FILE* stream_;
  std::size_t used_ = 0;
  char buffer_[kSize];
};

}  // namespace orvellan
