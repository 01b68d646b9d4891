#include "forms/error_lines.h"

#include <string_view>

#include "common/text.h"

namespace orvellan::forms {

namespace {

const QString kErrorHeading = QStringLiteral("Exchange file errors:") + QString(25, QLatin1Char(' '));
constexpr std::string_view kLead = " - ";
constexpr qsizetype kLinesBeforeEntries = 2;  // the heading and an empty line

qsizetype EntryLength(const Diagnostic& diagnostic) {
  const MessageParts message = PartsOf(diagnostic);
  return static_cast<qsizetype>(kLead.size() + message.before.size() + message.detail.size() + message.after.size());
}

}  // namespace

ErrorLines::ErrorLines(const Diagnostics& diagnostics, std::shared_ptr<const void> owner)
    : diagnostics_(diagnostics), owner_(std::move(owner)) {}

qsizetype ErrorLines::LineCount() const {
  return kLinesBeforeEntries + static_cast<qsizetype>(diagnostics_.size()) + 1;
}

QString ErrorLines::Line(qsizetype i) const {
  if (i == 0) return kErrorHeading;
  const qsizetype entry = i - kLinesBeforeEntries;
  if (entry < 0 || entry >= static_cast<qsizetype>(diagnostics_.size())) return {};
  const Diagnostic diagnostic = diagnostics_[static_cast<std::size_t>(entry)];
  const MessageParts message = PartsOf(diagnostic);
  QString line(EntryLength(diagnostic), Qt::Uninitialized);
  auto* const first = reinterpret_cast<char16_t*>(line.data());
  auto* out = first;
  // A line of the file holds no CR or LF, so each piece keeps its length.
  for (std::string_view piece : {kLead, message.before, message.detail, message.after}) {
    out += Windows1252ToUtf16WithLf(piece, out);
  }
  line.truncate(out - first);
  return line;
}

void ErrorLines::VisitLengths(const std::function<void(qsizetype)>& visit) const {
  visit(kErrorHeading.size());
  visit(0);
  for (const Diagnostic& diagnostic : diagnostics_) visit(EntryLength(diagnostic));
  visit(0);
}

}  // namespace orvellan::forms
