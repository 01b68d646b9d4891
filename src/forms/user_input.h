#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

#include "common/typed_number.h"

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

// The same, telling a text that is written as a number but lies past what a
// double holds ("1e400") from one that is no number.
using TypedNumber = orvellan::TypedNumber;
TypedNumber ReadUserNumber(QStringView text);

// Why a typed text gives no number, quoting it: "“abc” is not a number",
// "“1e400” is out of range".
QString NoNumberWords(const QString& text);

// A number shown in a field for the user to edit: the shortest text that
// reads back as the value, in the locale's decimal mark when that is a
// comma, with an ASCII sign, so that ParseUserNumber takes it again.
QString EditableNumber(double value);
QString EditableNumber(const std::optional<double>& value);  // empty for none

}  // namespace orvellan::forms
