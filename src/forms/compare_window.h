#pragma once

#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/numbers.h"
#include "export/comparison.h"
#include "forms/typed_choice.h"
#include "quantify/composition.h"

class QAction;
class QChart;
class QChartView;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTableView;

namespace orvellan::forms {

class TextTableModel;
class UserDialogs;

// Compare: a set of files side by side. Plot draws one quantity of every
// file (an element row's intensity, energy or FWHM, an element's at.%, or
// a ratio asked for) against a label kind or the experiment, a line per
// file; Summary tabulates the at.% of every file and experiment. The files
// are read on a thread of their own; a file refused or not read is listed
// with why and drawn nowhere.
class CompareWindow : public QWidget {
  Q_OBJECT

 public:
  CompareWindow(UserDialogs& dialogs, QWidget* parent);
  ~CompareWindow() override;

  // Reads the files (a read still running is given up) and shows them once
  // read; FilesShown follows.
  void SetFiles(const QStringList& paths, DecimalSeparator separator, const CompositionOptions& options);

  // Save as CSV... (Ctrl+S): the composition of every file, as vlxreport
  // --csv --composition writes it for these files and settings.
  void SaveCsv();
  // Ctrl+C: the summary's selected cells, with their headings.
  void CopySelection();

 signals:
  void FilesShown();

 private:
  void ShowProgress(std::uint64_t generation, std::size_t read, std::size_t total);
  void ShowFiles(std::uint64_t generation, std::vector<ComparedFile> files);
  void OfferSubjects();
  void Redraw();

  UserDialogs& dialogs_;
  std::vector<ComparedFile> files_;
  CompositionOptions options_;
  DecimalSeparator separator_ = '.';
  bool reading_ = false;
  QLabel* note_;
  QLabel* notRead_;
  QTabWidget* tabs_;
  TypedChoice<CompareY> quantityChoice_;
  TypedChoice<std::string> subjectChoice_;  // a row heading, an element symbol or a ratio as asked
  TypedChoice<std::optional<LabelKind>> xChoice_;  // none: the experiment
  QStackedWidget* pages_;
  QLabel* plotNote_;
  QChartView* view_;
  QChart* chart_ = nullptr;
  QLabel* lacking_;
  TextTableModel* summaryModel_;
  QTableView* summaryView_;
  QPushButton* saveCsv_;
  QAction* saveCsvAction_;
  // Only the last SetFiles's read is shown; it is the one last started.
  std::uint64_t generation_ = 0;
  std::jthread reader_;
};

}  // namespace orvellan::forms
