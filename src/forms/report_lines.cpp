#include "forms/report_lines.h"

#include <cstring>

#include "common/text.h"

namespace orvellan::forms {

ReportLines::ReportLines(std::string bytes) : bytes_(std::move(bytes)) {
  const char* const first = bytes_.data();
  const char* const end = first + bytes_.size();
  for (const char* at = first; (at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)))) != nullptr;) {
    ++at;
    starts_.push_back(static_cast<std::size_t>(at - first));
  }
}

std::string_view ReportLines::Bytes(qsizetype i) const {
  const std::size_t start = starts_[static_cast<std::size_t>(i)];
  if (i + 1 == LineCount()) return std::string_view(bytes_).substr(start);
  std::size_t end = starts_[static_cast<std::size_t>(i + 1)] - 1;  // the LF
  if (end > start && bytes_[end - 1] == '\r') --end;
  return std::string_view(bytes_).substr(start, end - start);
}

QString ReportLines::Line(qsizetype i) const {
  const std::string_view bytes = Bytes(i);
  QString line(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  // A line holds no CR LF, so it keeps its length.
  Windows1252ToUtf16WithLf(bytes, reinterpret_cast<char16_t*>(line.data()));
  return line;
}

void ReportLines::VisitLengths(const std::function<void(qsizetype)>& visit) const {
  for (qsizetype i = 0; i < LineCount(); ++i) visit(static_cast<qsizetype>(Bytes(i).size()));
}

QString ReportLines::Text() const {
  QString text(static_cast<qsizetype>(bytes_.size()), Qt::Uninitialized);
  text.truncate(static_cast<qsizetype>(Windows1252ToUtf16WithLf(bytes_, reinterpret_cast<char16_t*>(text.data()))));
  return text;
}

}  // namespace orvellan::forms
