// Orvellan: the viewer of XPS quantification exchange files.
#include <QApplication>

#include "forms/command_line.h"
#include "forms/main_window.h"
#include "forms/qt_dialogs.h"
#include "forms/settings_store.h"

int main(int argc, char** argv) {
  // --help, --version and a wrong option need no display.
  if (const std::optional<int> answered = orvellan::forms::AnswerWithoutWindow(argc, argv)) return *answered;
  QApplication app(argc, argv);
  orvellan::forms::NameApplication();

  orvellan::forms::QtDialogs dialogs;
  // The presets and the settings last used, where the platform keeps them.
  const std::unique_ptr<orvellan::forms::SettingsStore> settings = orvellan::forms::SettingsStore::AtPlatformPlace();
  orvellan::forms::MainWindow window(dialogs, *settings);
  orvellan::forms::StartFromCommandLine(window, QApplication::arguments());
  window.show();
  return QApplication::exec();
}
