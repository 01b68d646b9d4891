#pragma once

#include <QLatin1StringView>

class QLabel;
class QWidget;

namespace orvellan::forms {

// A note the windows show above or below a table: plain text (a file's
// words never read as markup), wrapped, and selectable so it can be copied.
QLabel* NewNote(QLatin1StringView name, QWidget* parent);

}  // namespace orvellan::forms
