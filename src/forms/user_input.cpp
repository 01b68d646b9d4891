#include "forms/user_input.h"

#include <QLocale>
#include <QRegularExpression>

#include "common/number_text.h"
#include "common/typed_number.h"

namespace orvellan::forms {

QStringList SplitList(const QString& text, bool atBlanks) {
  static const QRegularExpression kMarks(QStringLiteral("[,;]"));
  static const QRegularExpression kMarksAndBlanks(QStringLiteral("[,;\\s]+"));
  QStringList parts;
  for (const QString& part : text.split(atBlanks ? kMarksAndBlanks : kMarks)) {
    if (!part.trimmed().isEmpty()) parts << part.trimmed();
  }
  return parts;
}

TypedNumber ReadUserNumber(QStringView text) {
  return ReadTypedNumber(std::u16string_view(text.utf16(), static_cast<std::size_t>(text.size())));
}

std::optional<double> ParseUserNumber(QStringView text) { return ReadUserNumber(text).value; }

QString NoNumberWords(const QString& text) {
  return ReadUserNumber(text).outOfRange ? QStringLiteral("\u201C%1\u201D is out of range").arg(text)
                                         : QStringLiteral("\u201C%1\u201D is not a number").arg(text);
}

QString EditableNumber(double value) {
  const DecimalSeparator mark = QLocale().decimalPoint() == QStringLiteral(",") ? ',' : '.';
  return QString::fromStdString(NumberText(value, number_style::kEditable, mark));
}

QString EditableNumber(const std::optional<double>& value) { return value ? EditableNumber(*value) : QString(); }

}  // namespace orvellan::forms
