#include "reader/error_log.h"

#include "common/report.h"

namespace orvellan {

void ErrorLog::Clear() {
  text_.clear();
  entries_.clear();
  lineEntries_ = 0;
  unlisted_ = 0;
}

void ErrorLog::Add(long long line, std::string_view message, std::string_view more) {
  if (line > 0 && ++lineEntries_ > lineEntryLimit_) {
    ++unlisted_;
    return;
  }
  text_ += " - ";
  const std::size_t offset = text_.size();
  text_ += message;
  text_ += more;
  entries_.push_back({line, offset, message.size() + more.size()});
  text_ += kLineEnd;
}

std::vector<ErrorEntry> ErrorLog::Entries() const {
  std::vector<ErrorEntry> entries;
  entries.reserve(entries_.size());
  const std::string_view text = text_;
  for (const Place& place : entries_) entries.push_back({place.line, text.substr(place.offset, place.size)});
  return entries;
}

}  // namespace orvellan
