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
  void Clear();
  // Appends the entry whose message is the two parts joined.
  void Add(long long line, std::string_view message, std::string_view more = {});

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
};

}  // namespace orvellan
