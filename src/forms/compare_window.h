#pragma once

#include <QMultiHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/numbers.h"
#include "export/comparison.h"
#include "forms/chart_style.h"
#include "forms/typed_choice.h"
#include "forms/user_dialogs.h"
#include "quantify/composition.h"

class QAction;
class QChart;
class QChartView;
class QLabel;
class QPainter;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTableView;

namespace orvellan::forms {

class CompareSummaryModel;
class SetReader;
class UserDialogs;

// Compare: a set of files side by side. Plot draws one quantity of every
// file (an element row's intensity, energy or FWHM, an element's at.%, or
// a ratio asked for) against a label kind or the experiment, a line per
// file; Summary tabulates the at.% of every file and experiment. The files
// are read in the background by the set's reader, which the Files window
// shares; the window keeps only what it draws of each (ComparedFile). A
// file refused or not read is listed with why and drawn nowhere. A file
// keeps its line's style by its place in the set, whatever y shows; the
// legend beside the chart hides and shows a file's line. Ctrl+Tab and
// Ctrl+Shift+Tab switch the tabs wherever the focus is.
class CompareWindow : public QWidget {
  Q_OBJECT

 public:
  CompareWindow(UserDialogs& dialogs, SetReader& reader, QWidget* parent);
  ~CompareWindow() override;

  // Reads the files (a read still running is given up) and shows them once
  // read; FilesShown follows.
  void SetFiles(const QStringList& paths, DecimalSeparator separator, const CompositionOptions& options);

  // Save as CSV... (Ctrl+S): the composition of every file, as vlxreport
  // --csv --composition writes it for these files and settings: the files
  // are read again in the background, as vlxreport would read them, and
  // CsvSaved follows the save.
  void SaveCsv();
  // Ctrl+C: the summary's selected cells, with their headings.
  void CopySelection();
  // Save image...: the chart with its legend as PNG at a size and
  // resolution asked for, SVG or PDF, as the Plot window saves it.
  void SaveImage();

 signals:
  void FilesShown();
  void CsvSaved();

 private:
  void ShowProgress(int read, int total);
  void ShowFiles();
  void TakeCsv(const QString& path, const std::string& records);
  void SaveCsvRead(const QStringList& notRead);
  void EnableSave();
  void OfferSubjects();
  // The label kinds every file that draws the y chosen has, and the
  // experiment; the x last chosen stays where offered.
  void OfferX();
  ComparePlot PlotChosen() const;
  std::vector<bool> Hidden(std::size_t lines) const;  // by place, for a chart of that many lines
  void Redraw();
  void Render(QPainter& painter, QSizeF size);
  QString ImageDescription() const;

  UserDialogs& dialogs_;
  QPointer<SetReader> reader_;
  QStringList paths_;                   // the set, in order
  QMultiHash<QString, int> places_;     // each path's places in it
  std::vector<ComparedFile> files_;     // by place; while read, those come so far
  std::vector<bool> arrived_;
  // A save under way: where to, its files' places, and the records so far
  // in their order.
  QString csvTarget_;
  QMultiHash<QString, int> csvPlaces_;
  std::string csv_;
  std::vector<std::optional<std::string>> csvParts_;
  std::size_t csvNext_ = 0;
  CompositionOptions options_;
  DecimalSeparator separator_ = '.';
  bool reading_ = false;
  QLabel* note_;
  QLabel* notRead_;
  QTabWidget* tabs_;
  TypedChoice<CompareY> quantityChoice_;
  TypedChoice<std::string> subjectChoice_;  // a row heading, an element symbol or a ratio as asked
  TypedChoice<std::optional<LabelKind>> xChoice_;  // none: the experiment
  std::optional<std::optional<LabelKind>> xChosen_;  // as the user last chose it
  QStackedWidget* pages_;
  QLabel* plotNote_;
  QWidget* chartPage_;  // the chart and its legend
  QChartView* view_;
  QChart* chart_ = nullptr;
  chart_style::Legend* legend_;
  std::vector<chart_style::Legend::Entry> entries_;  // per line drawn; none past kMostInLegend lines
  std::vector<std::size_t> drawnPlaces_;             // per line drawn, its file's place
  std::vector<bool> hidden_;                         // by place: lines hidden from the legend, for this set
  QPushButton* saveImage_;
  std::optional<ImageSize> imageSize_;  // as last asked
  QLabel* settingsNote_;
  QLabel* lacking_;
  CompareSummaryModel* summaryModel_;
  QTableView* summaryView_;
  QPushButton* saveCsv_;
  QAction* saveCsvAction_;
};

}  // namespace orvellan::forms
