#pragma once

#include <QLatin1StringView>
#include <QString>

// The object names of the windows' parts, each unique within its window:
// tests and tools find a part by its name rather than through a getter.
namespace orvellan::forms::part_names {

// MainWindow
inline constexpr QLatin1StringView kReport("reportView");  // the report box
inline QString Panel(int number) { return QStringLiteral("panel%1").arg(number); }  // status panels 1 to 4
inline constexpr QLatin1StringView kFileMenu("fileMenu");
inline constexpr QLatin1StringView kOpenAction("openAction");
inline constexpr QLatin1StringView kRereadAction("rereadAction");
inline constexpr QLatin1StringView kPrintAction("printAction");
inline constexpr QLatin1StringView kExportPdfAction("exportPdfAction");
inline constexpr QLatin1StringView kExitAction("exitAction");
inline constexpr QLatin1StringView kViewMenu("viewMenu");
inline constexpr QLatin1StringView kTablesAction("tablesAction");
inline constexpr QLatin1StringView kPlotAction("plotAction");
inline constexpr QLatin1StringView kQuantificationAction("quantificationAction");
inline constexpr QLatin1StringView kHelpMenu("helpMenu");
inline constexpr QLatin1StringView kAboutAction("aboutAction");
inline constexpr QLatin1StringView kFilesAction("filesAction");
inline constexpr QLatin1StringView kCompareAction("compareAction");
inline constexpr QLatin1StringView kRecentMenu("recentMenu");
inline constexpr QLatin1StringView kBeginHint("beginHint");
inline constexpr QLatin1StringView kClearRecentAction("clearRecentAction");
inline constexpr QLatin1StringView kChangedBar("changedBar");          // the file changed on disk
inline constexpr QLatin1StringView kRereadChanged("rereadChanged");  // its Re-read button

// FilesWindow
inline constexpr QLatin1StringView kFilesView("filesView");
inline constexpr QLatin1StringView kFilesFilter("filesFilter");
inline constexpr QLatin1StringView kReadProgress("readProgress");
inline constexpr QLatin1StringView kCancelReading("cancelReading");
inline constexpr QLatin1StringView kShowFile("showFile");
inline constexpr QLatin1StringView kRemoveFile("removeFile");

// TablesWindow
inline constexpr QLatin1StringView kTablesNote("note");
inline constexpr QLatin1StringView kTabs("tabs");
inline constexpr QLatin1StringView kElementView("elementView");
// The FrozenTable of each experiment section, by Quantity.
inline constexpr QLatin1StringView kExperimentTables[] = {
    QLatin1StringView("intensityTable"), QLatin1StringView("energyTable"), QLatin1StringView("fwhmTable")};
inline constexpr QLatin1StringView kCompositionNote("compositionNote");
inline constexpr QLatin1StringView kCompositionTable("compositionTable");
inline constexpr QLatin1StringView kInstrumentNote("instrumentNote");  // the preset and its values
inline constexpr QLatin1StringView kBandsNote("bandsNote");            // what the bands run over
inline constexpr QLatin1StringView kReferenceNote("referenceNote");    // which row the factors are relative to
inline constexpr QLatin1StringView kFactorTable("factorTable");
inline constexpr QLatin1StringView kErrorView("errorView");
// The Thickness tab: its inputs, what the engine says, and the table.
inline constexpr QLatin1StringView kThicknessTab("thicknessTab");
inline constexpr QLatin1StringView kOverlayerRow("overlayerRow");
inline constexpr QLatin1StringView kSubstrateRow("substrateRow");
inline constexpr QLatin1StringView kAttenuationLength("attenuationLength");
inline constexpr QLatin1StringView kBulkRatio("bulkRatio");
inline constexpr QLatin1StringView kTiltIs("tiltIs");
inline constexpr QLatin1StringView kIncludeGrazing("includeGrazing");
inline constexpr QLatin1StringView kThicknessProblem("thicknessProblem");  // a field that is no number
inline constexpr QLatin1StringView kThicknessNote("thicknessNote");        // why the file is not calculable
inline constexpr QLatin1StringView kThicknessMean("thicknessMean");
inline constexpr QLatin1StringView kThicknessTable("thicknessTable");
inline constexpr QLatin1StringView kSaveCsv("saveCsv");
inline constexpr QLatin1StringView kPrintTable("printTable");
inline constexpr QLatin1StringView kExportTablePdf("exportTablePdf");
// The two views of the FrozenTable of that name.
inline QString FrozenView(QLatin1StringView table) { return table + QLatin1StringView("Frozen"); }
inline QString ScrollingView(QLatin1StringView table) { return table + QLatin1StringView("Scrolling"); }

// PlotWindow
inline constexpr QLatin1StringView kYChoice("yChoice");
inline constexpr QLatin1StringView kXChoice("xChoice");
inline constexpr QLatin1StringView kPlotNote("note");
inline constexpr QLatin1StringView kChartView("chartView");
inline constexpr QLatin1StringView kBandNote("bandNote");  // what the shaded bands span
inline constexpr QLatin1StringView kSaveImage("saveImage");
inline constexpr QLatin1StringView kPlotLegend("legend");   // an entry per line, checked while it is shown
inline constexpr QLatin1StringView kLogY("logY");           // the check box
inline constexpr QLatin1StringView kLogNote("logNote");     // the values a log axis leaves out

// CompareWindow (with kXChoice, kPlotNote, kChartView, kPlotLegend, kSaveImage and kSaveCsv as above)
inline constexpr QLatin1StringView kCompareNote("compareNote");    // reading, or no files
inline constexpr QLatin1StringView kNotReadNote("notReadNote");    // the files not read, and why
inline constexpr QLatin1StringView kCompareTabs("compareTabs");    // Plot, Summary
inline constexpr QLatin1StringView kQuantityChoice("quantityChoice");
inline constexpr QLatin1StringView kSubjectChoice("subjectChoice");  // the element row, element or ratio
inline constexpr QLatin1StringView kLackingNote("lackingNote");    // the files that draw no line, and why
inline constexpr QLatin1StringView kSummaryTable("summaryTable");
inline constexpr QLatin1StringView kLineBundle("lineBundle");      // in the chart: the lines of a large set
inline constexpr QLatin1StringView kCompareSettingsNote("compareSettingsNote");  // the settings every file is read with

// QuantificationDialog
inline constexpr QLatin1StringView kPreset("preset");
inline constexpr QLatin1StringView kSavePreset("savePreset");
inline constexpr QLatin1StringView kDeletePreset("deletePreset");
inline constexpr QLatin1StringView kAngleGiven("angleGiven");
inline constexpr QLatin1StringView kAngle("angle");
inline constexpr QLatin1StringView kAngleTolerance("angleTolerance");
inline constexpr QLatin1StringView kFatExponent("fatExponent");
inline constexpr QLatin1StringView kSeahDench("seahDench");
inline constexpr QLatin1StringView kWorkFunction("workFunction");
inline constexpr QLatin1StringView kReferenceRow("referenceRow");
inline constexpr QLatin1StringView kExclude("exclude");
inline constexpr QLatin1StringView kRatios("ratios");
inline constexpr QLatin1StringView kFormulaBase("formulaBase");
inline constexpr QLatin1StringView kProblem("problem");  // hidden while there is none

// AboutDialog
inline QString AboutLabel(int index) { return QStringLiteral("label%1").arg(index); }  // 0 to 5, as designed
inline constexpr QLatin1StringView kPicture("picture");
inline constexpr QLatin1StringView kOkButton("okButton");

}  // namespace orvellan::forms::part_names
