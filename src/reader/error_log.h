#pragma once

#include <string>
#include <string_view>
#include <vector>

// The format errors of one read, in the order found.
namespace orvellan {

struct ErrorEntry {
  long long line = 0;  // 1-based line it was found on; 0 for the checks after reading
  std::string message;
};

class ErrorLog {
 public:
  void Clear();
  void Add(long long line, std::string_view message);

  // The entries as the viewer lists them: " - ", the message and CR LF each.
  const std::string& Text() const { return text_; }
  const std::vector<ErrorEntry>& Entries() const { return entries_; }
  bool Empty() const { return entries_.empty(); }

 private:
  std::string text_;
  std::vector<ErrorEntry> entries_;
};

}  // namespace orvellan
