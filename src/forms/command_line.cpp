#include "forms/command_line.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>
#include <cstdio>

#include "forms/main_window.h"
#include "version.h"

namespace orvellan::forms {

namespace {

// sysexits' EX_USAGE.
constexpr int kUsageExit = 64;

// The options QGuiApplication and QApplication take themselves, and whether
// each takes a value (as the next argument, or after "=").
struct QtOption {
  const char* name;
  bool value;
};
constexpr QtOption kQtOptions[] = {
    {"platform", true}, {"platformpluginpath", true}, {"platformtheme", true}, {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowicon", true}, {"qwindowtitle", true}, {"session", true},
    {"display", true}, {"geometry", true}, {"style", true}, {"stylesheet", true}, {"name", true},
    {"title", true}, {"qmljsdebugger", true}, {"reverse", false}, {"widgetcount", false},
    {"nograb", false}, {"dograb", false}, {"sync", false},
};

const QtOption* QtOptionNamed(const QString& name) {
  for (const QtOption& option : kQtOptions) {
    if (name == QLatin1String(option.name)) return &option;
  }
  return nullptr;
}

}  // namespace

void NameApplication() {
  QCoreApplication::setApplicationName(QStringLiteral("Orvellan"));
  QCoreApplication::setOrganizationName(QStringLiteral("Orvellan"));
  QCoreApplication::setOrganizationDomain(QStringLiteral("orvellan.org"));
  QCoreApplication::setApplicationVersion(QString::fromLatin1(kVersionText));
  QGuiApplication::setDesktopFileName(QStringLiteral("org.orvellan.Orvellan"));
}

CommandLine ParseCommandLine(const QStringList& arguments) {
  CommandLine line;
  bool optionsEnded = false;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (optionsEnded || !argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-")) {
      line.files << argument;
      continue;
    }
    if (argument == QLatin1String("--")) {
      optionsEnded = true;
    } else if (argument == QLatin1String("-h") || argument == QLatin1String("--help") || argument == QLatin1String("-?")) {
      if (line.ask == CommandLine::Ask::Window) line.ask = CommandLine::Ask::Help;
    } else if (argument == QLatin1String("-v") || argument == QLatin1String("--version")) {
      if (line.ask == CommandLine::Ask::Window) line.ask = CommandLine::Ask::Version;
    } else {
      // Qt takes its options with one dash or two.
      QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
      const bool valueGiven = name.contains(QLatin1Char('='));
      name = name.section(QLatin1Char('='), 0, 0);
      const QtOption* option = QtOptionNamed(name);
      if (option == nullptr || (valueGiven && !option->value) || (option->value && !valueGiven && i + 1 >= arguments.size())) {
        line.ask = CommandLine::Ask::Wrong;
        line.wrong = argument;
        return line;
      }
      if (option->value && !valueGiven) ++i;  // its value
    }
  }
  return line;
}

std::string HelpText() {
  return "Usage: orvellan [Qt options] [FILE|FOLDER...]\n"
         "Shows the report of an XPS quantification exchange file (.vlx).\n"
         "\n"
         "Options:\n"
         "  -h, --help     Displays help on commandline options.\n"
         "  -v, --version  Displays version information.\n"
         "\n"
         "Arguments:\n"
         "  FILE|FOLDER    The files to read; a folder stands for its exchange files.\n";
}

std::string VersionText() { return std::string("Orvellan ") + kVersionText + "\n"; }

std::string WrongOptionText(const QString& wrong) {
  return "orvellan: unknown option or missing value: " + wrong.toLocal8Bit().toStdString() + "\n\n" + HelpText();
}

std::optional<int> AnswerWithoutWindow(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  const CommandLine line = ParseCommandLine(arguments);
  switch (line.ask) {
    case CommandLine::Ask::Window: return std::nullopt;
    case CommandLine::Ask::Help: std::fputs(HelpText().c_str(), stdout); return 0;
    case CommandLine::Ask::Version: std::fputs(VersionText().c_str(), stdout); return 0;
    case CommandLine::Ask::Wrong: std::fputs(WrongOptionText(line.wrong).c_str(), stderr); return kUsageExit;
  }
  return std::nullopt;
}

void StartFromCommandLine(MainWindow& window, const QStringList& arguments) {
  const CommandLine line = ParseCommandLine(arguments);
  if (line.files.isEmpty()) return;
  // Read from the event loop, so the window is shown first and a box for a
  // file that cannot be read stands over it.
  QTimer::singleShot(0, &window, [&window, paths = line.files] { window.OpenFiles(paths); });
}

}  // namespace orvellan::forms
