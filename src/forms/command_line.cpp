#include "forms/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>

#include "forms/main_window.h"
#include "version.h"

namespace orvellan::forms {

void NameApplication() {
  QCoreApplication::setApplicationName(QStringLiteral("Orvellan"));
  QCoreApplication::setOrganizationName(QStringLiteral("Orvellan"));
  QCoreApplication::setOrganizationDomain(QStringLiteral("orvellan.org"));
  QCoreApplication::setApplicationVersion(QString::fromLatin1(kVersionText));
  QGuiApplication::setDesktopFileName(QStringLiteral("org.orvellan.Orvellan"));
}

void StartFromCommandLine(MainWindow& window, const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QCoreApplication::translate("main", "Shows the report of an XPS quantification exchange file (.vlx)."));
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument(
      QStringLiteral("FILE"),
      QCoreApplication::translate("main", "The files to read; a folder stands for its exchange files."),
      QStringLiteral("[FILE|FOLDER...]"));
  parser.process(arguments);
  if (parser.positionalArguments().isEmpty()) return;
  // Read from the event loop, so the window is shown first and a box for a
  // file that cannot be read stands over it.
  QTimer::singleShot(0, &window, [&window, paths = parser.positionalArguments()] { window.OpenFiles(paths); });
}

}  // namespace orvellan::forms
