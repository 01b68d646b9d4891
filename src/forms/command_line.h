#pragma once

#include <QStringList>

namespace orvellan::forms {

class MainWindow;

// orvellan [FILE]: with a file, the window reads it once it is up, exactly
// as a drop of that file would. --help and --version print their text and
// end the program, as Qt programs do.
void StartFromCommandLine(MainWindow& window, const QStringList& arguments);

}  // namespace orvellan::forms
