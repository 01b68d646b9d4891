#pragma once

#include <QStringList>

namespace orvellan::forms {

class MainWindow;

// The names the application goes by: the title, the version, the desktop
// entry, and the organisation and application under which the platform
// keeps its settings (on Linux ~/.config/Orvellan/Orvellan.conf).
void NameApplication();

// orvellan [FILE|FOLDER...]: the window opens them once it is up, exactly
// as a drop of them would. --help and --version print their text and
// end the program, as Qt programs do.
void StartFromCommandLine(MainWindow& window, const QStringList& arguments);

}  // namespace orvellan::forms
