// Renders the main window with an example file read, for the README:
//   QT_QPA_PLATFORM=offscreen orvellan_screenshot EXAMPLE.vlx OUT.png
#include <QApplication>
#include <QPixmap>

#include "forms/main_window.h"

namespace {

// Boxes are not part of the picture.
class SilentDialogs : public orvellan::forms::UserDialogs {
 public:
  void ShowMessage(QWidget*, orvellan::forms::MessageIcon, const QString&) override {}
  std::optional<QString> ChooseFileToOpen(QWidget*, const QString&, const QStringList&) override { return {}; }
  void RunModal(QDialog&) override {}
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 3) {
    qWarning("usage: orvellan_screenshot EXAMPLE.vlx OUT.png");
    return 64;
  }
  SilentDialogs dialogs;
  orvellan::forms::MainWindow window(dialogs);
  window.resize(760, 520);
  window.show();
  window.ReadDroppedFiles({QString::fromLocal8Bit(argv[1])});
  QApplication::processEvents();
  return window.grab().save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
