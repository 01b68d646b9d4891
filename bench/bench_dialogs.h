#pragma once

// The viewer's boxes and dialogs for benchmarks: no question is ever
// answered, so nothing waits for a user.
#include <QDialog>
#include <memory>

#include "forms/qt_dialogs.h"

namespace orvellan::bench {

// Every question gets "nothing chosen"; what a message does is up to the
// one that derives.
class NoChoiceDialogs : public forms::UserDialogs {
 public:
  std::optional<QStringList> ChooseFilesToOpen(QWidget*, const QString&, const QStringList&, const QString&) override {
    return {};
  }
  std::optional<forms::SaveChoice> ChooseFileToSave(QWidget*, const QString&, const QStringList&,
                                                    const QString&) override {
    return {};
  }
  bool AskToReplace(QWidget*, const QString&) override { return false; }
  std::optional<QString> AskText(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
  bool Confirm(QWidget*, const QString&) override { return false; }
  std::optional<forms::ImageSize> AskImageSize(QWidget*, const forms::ImageSize&) override { return {}; }
  void RunModal(QDialog&) override {}
  void PreviewPrint(QWidget*, QPrinter&, const std::function<void(QPagedPaintDevice&)>&) override {}
};

// Every box is built, shown, painted and closed, as a user would see it
// and press OK.
class ShowingDialogs : public NoChoiceDialogs {
 public:
  void ShowMessage(QWidget* parent, forms::MessageIcon icon, const forms::MessageText& text) override {
    std::unique_ptr<QDialog> box(forms::CreateMessageBox(parent, icon, text));
    box->show();
    box->repaint();
    ++boxes;
  }
  int boxes = 0;
};

}  // namespace orvellan::bench
