#include "error_list_text.h"

#include <algorithm>
#include <string_view>

#include "common/text.h"

namespace testing_support {

using orvellan::Diagnostic;
using orvellan::MessageParts;

// Made in one piece of memory (a hostile file gives a million entries).
QString ErrorListText(const orvellan::Diagnostics& diagnostics) {
  constexpr std::string_view kLead = " - ";
  std::size_t size = 0;
  for (const Diagnostic& diagnostic : diagnostics) {
    const MessageParts message = orvellan::PartsOf(diagnostic);
    size += kLead.size() + message.before.size() + message.detail.size() + message.after.size() + 1;
  }
  // Allocated at its exact size: resize would round a long list up.
  const QString heading = QStringLiteral("Exchange file errors:") + QString(25, QLatin1Char(' ')) + QStringLiteral("\n\n");
  QString text(heading.size() + static_cast<qsizetype>(size), Qt::Uninitialized);
  std::copy(heading.cbegin(), heading.cend(), text.begin());
  auto* out = reinterpret_cast<char16_t*>(text.data() + heading.size());
  for (const Diagnostic& diagnostic : diagnostics) {
    const MessageParts message = orvellan::PartsOf(diagnostic);
    for (std::string_view piece : {kLead, message.before, message.detail, message.after, std::string_view("\n")}) {
      out += orvellan::Windows1252ToUtf16WithLf(piece, out);
    }
  }
  return text;
}

}  // namespace testing_support
