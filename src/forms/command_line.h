#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <string>

namespace orvellan::forms {

class MainWindow;

// The names the application goes by: the title, the version, the desktop
// entry, and the organisation and application under which the platform
// keeps its settings (on Linux ~/.config/Orvellan/Orvellan.conf).
void NameApplication();

// What the command line asks for. Qt's own options (-platform xcb,
// -style=fusion, ...) are left to QApplication, which takes them out.
struct CommandLine {
  enum class Ask { Window, Help, Version, Wrong };
  Ask ask = Ask::Window;
  QStringList files;  // files and folders, opened as a set
  QString wrong;      // the option or argument not understood
};

CommandLine ParseCommandLine(const QStringList& arguments);

// The texts --help and --version print, and the usage with a complaint for
// a wrong option.
std::string HelpText();
std::string VersionText();
std::string WrongOptionText(const QString& wrong);

// Answers --help and --version (exit 0) and a wrong option (usage on
// stderr, exit 64) before any window or display is needed; nothing when
// the program is to start.
std::optional<int> AnswerWithoutWindow(int argc, char** argv);

// orvellan [FILE|FOLDER...]: the window opens them once it is up, exactly
// as a drop of them would.
void StartFromCommandLine(MainWindow& window, const QStringList& arguments);

}  // namespace orvellan::forms
