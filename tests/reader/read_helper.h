#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "byte_sources.h"
#include "reader/exchange_reader.h"

namespace orvellan::readtest {

// One read of in-memory bytes.
struct Read {
  ReadResult result;
  std::string report;

  explicit Read(std::string_view bytes, char separator = '.') {
    MemorySource source(bytes);
    FixedPitchReport sink(report);
    result = ReadExchange(source, separator, &sink);
  }

  // Messages of the entries found on a line (not those of the final checks).
  std::vector<std::string> LineErrors() const {
    std::vector<std::string> messages;
    for (const Diagnostic& d : result.diagnostics) {
      if (d.line) messages.push_back(Message(d));
    }
    return messages;
  }

  std::vector<std::string> AllErrors() const {
    std::vector<std::string> messages;
    for (const Diagnostic& d : result.diagnostics) messages.push_back(Message(d));
    return messages;
  }

  // The report without its first line (the version line).
  std::string ReportAfterVersion() const {
    const auto end = report.find("\r\n");
    return end == std::string::npos ? std::string() : report.substr(end + 2);
  }
};

// A version 1.1 file of the given CR LF lines (no END, so reports end
// with the last line's own output).
inline std::string File(std::initializer_list<std::string_view> lines, std::string_view header = "TANDOR;1.1") {
  std::string bytes(header);
  bytes += "\r\n";
  for (std::string_view line : lines) {
    bytes += line;
    bytes += "\r\n";
  }
  return bytes;
}

}  // namespace orvellan::readtest
