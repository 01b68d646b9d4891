#include "forms/user_input.h"

#include <QLocale>
#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <string>

#include "common/number_text.h"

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
  text = text.trimmed();
  qsizetype i = 0;
  const auto at = [&](qsizetype k) { return k < text.size() ? text[k].unicode() : char16_t{0}; };
  const auto isSign = [](char16_t c) { return c == u'+' || c == u'-' || c == u'\u2212'; };
  // Rewritten with '.' as the mark for from_chars.
  std::string ascii;
  const auto digits = [&] {
    const qsizetype start = i;
    for (; at(i) >= u'0' && at(i) <= u'9'; ++i) ascii += static_cast<char>(at(i));
    return i - start;
  };
  if (isSign(at(i))) {
    if (at(i) != u'+') ascii += '-';
    ++i;
  }
  ascii += '0';  // so that ".5" and "5." read as from_chars wants them
  qsizetype mantissa = digits();
  if (at(i) == u'.' || at(i) == u',') {
    ascii += '.';
    ++i;
    mantissa += digits();
    ascii += '0';
  }
  if (mantissa == 0) return {};
  if (at(i) == u'e' || at(i) == u'E') {
    ascii += 'e';
    ++i;
    if (isSign(at(i))) {
      if (at(i) != u'+') ascii += '-';
      ++i;
    }
    if (digits() == 0) return {};
  }
  if (i != text.size()) return {};
  double value = 0;
  const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
  if (end != ascii.data() + ascii.size()) return {};
  if (error == std::errc::result_out_of_range) return {.value = std::nullopt, .outOfRange = true};
  if (error != std::errc() || !std::isfinite(value)) return {};
  return {.value = value};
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
