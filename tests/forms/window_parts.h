#pragma once

#include <QAbstractItemModel>
#include <QAction>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QTableView>
#include <source_location>

#include "drop_files.h"
#include "find_part.h"
#include "forms/main_window.h"
#include "forms/part_names.h"
#include "textview/report_box.h"

// The parts of the windows that tests look at most, found by their names.

// A caption as the user reads it: the "&" that marks its mnemonic taken
// out, "&&" read as "&".
inline QString Caption(const QString& text) {
  QString caption;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
    caption += text[i];
  }
  return caption;
}
inline QString Caption(const QAction* action) { return Caption(action->text()); }

inline orvellan::textview::ReportBox* ReportBoxOf(const orvellan::forms::MainWindow& window,
                                                  const std::source_location where = std::source_location::current()) {
  return FindPart<orvellan::textview::ReportBox>(window, orvellan::forms::part_names::kReport, where);
}

// The files dropped on the main window's report, as a file manager drops them.
inline void DropFiles(orvellan::forms::MainWindow& window, const QStringList& paths) {
  DropFiles(*ReportBoxOf(window)->viewport(), paths);
}

// Status panels 1 to 4.
inline QLabel* PanelOf(const orvellan::forms::MainWindow& window, int number,
                       const std::source_location where = std::source_location::current()) {
  return FindPart<QLabel>(window, orvellan::forms::part_names::Panel(number), where);
}

// The model behind the table view of that name.
inline QAbstractItemModel* ModelOf(const QWidget& window, const QString& view,
                                   const std::source_location where = std::source_location::current()) {
  return FindPart<QTableView>(window, view, where)->model();
}

// The model of an experiment section's table, by Quantity.
inline QAbstractItemModel* ExperimentModelOf(const QWidget& tables, orvellan::Quantity quantity,
                                             const std::source_location where = std::source_location::current()) {
  const QLatin1StringView table = orvellan::forms::part_names::kExperimentTables[static_cast<std::size_t>(quantity)];
  return ModelOf(tables, orvellan::forms::part_names::FrozenView(table), where);
}

// The chart the Plot window shows: each redraw makes a new one.
inline QChart* ChartOf(const QWidget& plot, const std::source_location where = std::source_location::current()) {
  return FindPart<QChartView>(plot, orvellan::forms::part_names::kChartView, where)->chart();
}
