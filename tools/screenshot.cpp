// Renders the main window with an example file read, for the README, and
// with the find bar open on a text to find when one is given:
//   QT_QPA_PLATFORM=offscreen orvellan_screenshot EXAMPLE.vlx OUT.png [FIND]
#include <QApplication>
#include <QLineEdit>
#include <QPixmap>

#include "forms/find_bar.h"
#include "forms/main_window.h"
#include "forms/report_view.h"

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
  if (argc != 3 && argc != 4) {
    qWarning("usage: orvellan_screenshot EXAMPLE.vlx OUT.png [FIND]");
    return 64;
  }
  SilentDialogs dialogs;
  orvellan::forms::MainWindow window(dialogs);
  window.resize(760, 520);
  window.show();
  window.ReadDroppedFiles({QString::fromLocal8Bit(argv[1])});
  QApplication::processEvents();
  if (argc == 4) {
    auto* view = qobject_cast<orvellan::forms::ReportView*>(window.centralWidget());
    if (view == nullptr) return 1;
    view->openFind();
    // As typed: each letter searches on from the match so far.
    for (const QChar c : QString::fromLocal8Bit(argv[3])) {
      view->findBar()->textEdit()->insert(QString(c));
      view->find(orvellan::forms::FindStep::Refine);
    }
    QApplication::processEvents();
  }
  return window.grab().save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
