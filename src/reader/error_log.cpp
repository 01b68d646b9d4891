#include "reader/error_log.h"

#include "common/report.h"

namespace orvellan {

void ErrorLog::Clear() {
  text_.clear();
  entries_.clear();
}

void ErrorLog::Add(long long line, std::string_view message) {
  text_ += " - ";
  text_ += message;
  text_ += kLineEnd;
  entries_.push_back({line, std::string(message)});
}

}  // namespace orvellan
