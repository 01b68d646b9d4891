#pragma once

#include <string>
#include <vector>

#include "textview/line_source.h"

namespace orvellan::forms {

// A text of the file's code page (Windows-1252) with CR LF or LF line ends,
// kept as its bytes and converted a line at a time when shown: half the
// memory of the whole text as UTF-16, and no copy of it beside the bytes
// while it is made. A CR that ends no line stays in its line.
class ReportLines : public textview::LineSource {
 public:
  explicit ReportLines(std::string bytes);

  qsizetype LineCount() const override { return static_cast<qsizetype>(starts_.size()); }
  QString Line(qsizetype i) const override;
  void VisitLengths(const std::function<void(qsizetype)>& visit) const override;
  QString Text() const override;  // all bytes in one conversion

 private:
  std::string_view Bytes(qsizetype i) const;  // without its line end

  std::string bytes_;
  std::vector<std::size_t> starts_{0};  // of each line in bytes_
};

}  // namespace orvellan::forms
