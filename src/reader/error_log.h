#pragma once

#include <string>
#include <string_view>
#include <vector>

// The format errors of one read, in the order found.
namespace orvellan {

struct ErrorEntry {
  long long line = 0;  // 1-based line it was found on; 0 for the checks after reading
  std::string_view message;
};

class ErrorLog {
 public:
  // At most this many entries found on lines are kept (a gigabyte of short
  // rows would otherwise make a billion); the rest are only counted.
  // Entries of line 0 (what concerns the file as a whole) are always kept.
  explicit ErrorLog(std::size_t lineEntryLimit = 1'000'000) : lineEntryLimit_(lineEntryLimit) {}

  void Clear();
  // Appends the entry whose message is the two parts joined.
  void Add(long long line, std::string_view message, std::string_view more = {});
  // Entries found on lines beyond the limit.
  std::size_t Unlisted() const { return unlisted_; }

  // The entries as the viewer lists them: " - ", the message and CR LF each.
  const std::string& Text() const { return text_; }
  // Views into Text(): valid until the log changes.
  std::vector<ErrorEntry> Entries() const;
  bool Empty() const { return entries_.empty(); }

 private:
  struct Place {
    long long line;
    std::size_t offset;
    std::size_t size;
  };
  std::string text_;
  std::vector<Place> entries_;
  std::size_t lineEntryLimit_;
  std::size_t lineEntries_ = 0;
  std::size_t unlisted_ = 0;
};

}  // namespace orvellan
