#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

// What a user types into a field: a number, or a list of texts.
namespace orvellan::forms {

// The texts of a field that lists several: split at commas, semicolons (and,
// with blanks, at blanks), trimmed, empty ones dropped.
QStringList SplitList(const QString& text, bool atBlanks);

// A number as a user types it, whatever the locale: blanks around it, an
// optional sign, digits with one '.' or ',' as the decimal mark, an optional
// exponent. Nothing for any other text, for grouped digits ("1,000.5") and
// for a value beyond a double.
std::optional<double> ParseUserNumber(QStringView text);

}  // namespace orvellan::forms
