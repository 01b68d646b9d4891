#pragma once

#include <QMainWindow>
#include <array>

#include "common/numbers.h"
#include "forms/user_dialogs.h"

class QAction;
class QLabel;

namespace orvellan::forms {

class ReportBox;

// The main window: the report of the last file read, the file, the decimal
// separator and the two counts in the status bar, and the format errors in
// one warning box. Every read starts afresh: the window keeps nothing of
// an earlier one.
class ExchangeTest : public QMainWindow {
  Q_OBJECT

 public:
  explicit ExchangeTest(UserDialogs& dialogs, QWidget* parent = nullptr);

  // Reads CurrentFile and shows the result.
  void ProcFile();

  const QString& CurrentFile() const { return currentFile_; }
  DecimalSeparator Separator() const { return separator_; }

  // The parts tests and the screenshot look at.
  ReportBox* txtLog() const { return txtLog_; }
  QLabel* Panel(int number) const { return panels_.at(static_cast<std::size_t>(number - 1)); }
  QAction* mnuFileItem(int index) const { return fileItems_.at(static_cast<std::size_t>(index)); }
  QAction* mnuHelpItem() const { return helpItem_; }

  // The File items as one indexed group: 0 Open..., 1 Re-read, 2 the
  // separator, 3 Exit.
  void mnuFileItem_Click(int index);
  void mnuHelpItem_Click();
  // Double-click on status panel 1 to 4.
  void PanelDblClick(int panel);
  // Files dropped onto the report: the first one is read.
  void OLEDragDrop(const QStringList& paths);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Form_Load();
  void BuildMenus();
  void BuildStatusBar();

  UserDialogs& dialogs_;
  DecimalSeparator separator_ = '.';
  QString currentFile_;

  ReportBox* txtLog_ = nullptr;
  std::array<QLabel*, 4> panels_{};
  std::array<QAction*, 4> fileItems_{};
  QAction* helpItem_ = nullptr;
};

}  // namespace orvellan::forms
