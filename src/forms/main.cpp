// Orvellan: the viewer of XPS quantification exchange files.
#include <QApplication>

#include "forms/command_line.h"
#include "forms/main_window.h"
#include "forms/user_dialogs.h"
#include "version.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Orvellan"));
  QApplication::setApplicationVersion(QString::fromLatin1(orvellan::kVersionText));
  QApplication::setDesktopFileName(QStringLiteral("org.orvellan.Orvellan"));

  orvellan::forms::QtDialogs dialogs;
  orvellan::forms::MainWindow window(dialogs);
  orvellan::forms::StartFromCommandLine(window, QApplication::arguments());  // --help and --version end here
  window.show();
  return QApplication::exec();
}
