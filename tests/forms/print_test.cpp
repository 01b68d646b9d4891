// Printing and PDF: the report and the tables on pages, through the print
// preview of the seam and through a save like any other.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageRanges>
#include <QPdfWriter>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

#include "fake_dialogs.h"
#include "file_size_limit.h"
#include "test_files.h"
#include "window_parts.h"
#include "forms/main_window.h"
#include "forms/print_report.h"
#include "forms/table_models.h"
#include "forms/tables_window.h"
#include "forms/thickness_tab.h"

using namespace orvellan;
using namespace orvellan::forms;

namespace {


// The pages of a PDF as Qt writes it: one page object each.
int PdfPages(const QByteArray& pdf) {
  // The lookahead leaves out "/Type /Pages", the node of the page tree, which would add to the
  // count. Latin-1 turns each byte into one character, so compressed data in the file does no harm
  // to the search.
  static const QRegularExpression kPage(QStringLiteral("/Type\\s*/Page(?!s)"));
  return static_cast<int>(QString::fromLatin1(pdf).count(kPage));
}

PrintedLines Lines(const QStringList& lines) {
  // The list is captured by value, because callers pass temporaries and the function is called
  // after they are gone.
  return PrintedLines{lines.size(), [lines](qsizetype i) { return lines[i]; }};
}

// An exchange file of 40 experiments: a report of several pages.
QString WriteLongFile(const QTemporaryDir& dir, int experiments = 40) {
  // Two elements, C and O, so a row below carries a name, a time and two values.
  QByteArray text = "TANDOR;1.1\r\nTITLE;Long profile\r\nLABE;Name;Time\r\nELEM\r\n"
                    "C;1s;C-C;284.8;0.296;2.0;12.011;4;0\r\nO;1s;oxide;530.2;0.711;2.0;15.999;2;-2\r\n";
  // An experiment has a row in all three sections, so 3000 experiments make 9000 rows. The time
  // goes up by 30 with each: "depth 2" has 60.
  for (const char* section : {"INTE", "ENER", "FWHM"}) {
    text += QByteArray(section) + "\r\n";
    for (int e = 0; e < experiments; ++e) text += QStringLiteral("depth %1;%2;100.5;200.5\r\n").arg(e).arg(e * 30).toLatin1();
  }
  text += "END\r\n";
  const QString path = dir.filePath(QStringLiteral("long_profile.vlx"));
  QFile file(path);
  // An empty path tells of a failure. The file is closed when it goes out of scope at the return,
  // so the caller reads it complete.
  if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) return {};
  return path;
}

// Stands for the file already on disk. It is compared byte by byte after a failed save, so any
// write into it shows.
const QByteArray kOldPdf = "%PDF-1.4 an older export\n";

}  // namespace

// The tests make their own window, fake dialogs and temporary folder, so neither a folder last
// saved to nor a recorded question passes from one to the next.
class PrintTest : public QObject {
  Q_OBJECT

 private slots:
  void breaksPagesWhereTheyAreFull_data();
  void breaksPagesWhereTheyAreFull();
  void wrapsALineTooLongForThePage();
  void setsTablesInColumns();
  void exportsTheReportAsPdf();
  void keepsTheOldPdfWhenTheExportFails();
  void printsTheReportThroughThePreview();
  void printsAndExportsTheCurrentTable();
  void printsToAFileThroughTheSafeWrite();
  void printsTheThicknessTab();
  void asksBeforeManyPages();
  void exportPdfStartsWhereTheLastSaveWent();
};

// Lines by the page's rows: a full page is one page, one more line starts
// the next.
void PrintTest::breaksPagesWhereTheyAreFull_data() {
  QTest::addColumn<int>("fullPages");   // lines: pages full of short lines...
  QTest::addColumn<int>("extraLines");  // ...and this many more
  QTest::addColumn<int>("pages");
  // Given in full pages and extra lines because the rows that fit on a page depend on the fonts of
  // the machine; the test turns them into lines.
  QTest::newRow("one line") << 0 << 1 << 1;
  QTest::newRow("a full page") << 1 << 0 << 1;
  QTest::newRow("a line more") << 1 << 1 << 2;
  QTest::newRow("three full pages") << 3 << 0 << 3;
}

void PrintTest::breaksPagesWhereTheyAreFull() {
  QFETCH(int, fullPages);
  QFETCH(int, extraLines);
  QFETCH(int, pages);
  QByteArray pdf;
  QBuffer buffer(&pdf);
  QVERIFY(buffer.open(QIODevice::WriteOnly));
  QPdfWriter writer(&buffer);
  // A single short line is laid out in the normal font, so this gives the page's capacity in rows
  // and columns. The bounds below catch a layout that makes no sense, such as no rows at all.
  const PageLayout one = LayOutPages(writer, Lines({QStringLiteral("x")}));
  QVERIFY(one.rowsPerPage > 10 && one.columns > 40);
  QStringList lines;
  // With 60 rows to a page, "a line more" makes 1 * 60 + 1 = 61 lines and has to give 2 pages.
  for (qsizetype i = 0; i < fullPages * one.rowsPerPage + extraLines; ++i) lines << QStringLiteral("line %1").arg(i);
  QCOMPARE(LayOutPages(writer, Lines(lines)).PageCount(), pages);
  // Layout and painting are checked apart: the page count worked out above has to agree with the
  // pages that end up in the PDF. It is read straight from memory, so painting must have finished
  // the file by the time it returns.
  PaintPages(writer, Lines(lines), QStringLiteral("lines.vlx"));
  QCOMPARE(PdfPages(pdf), pages);
}

// A line too long for the page even in the smallest font goes on in
// further rows, none of it lost.
void PrintTest::wrapsALineTooLongForThePage() {
  QByteArray pdf;
  QBuffer buffer(&pdf);
  QVERIFY(buffer.open(QIODevice::WriteOnly));
  QPdfWriter writer(&buffer);
  const PageLayout one = LayOutPages(writer, Lines({QStringLiteral("x")}));
  // Ten times what fits in the normal font. Shrinking alone cannot bring it into one row, so both
  // the smaller font and the wrapping are needed.
  const QStringList lines{QStringLiteral("before"), QString(one.columns * 10, QLatin1Char('w')), QStringLiteral("after")};
  const PageLayout layout = LayOutPages(writer, Lines(lines));
  // The font is made smaller before lines are broken, but not below 6 points.
  QVERIFY(layout.font.pointSizeF() < one.font.pointSizeF());
  QVERIFY(layout.font.pointSizeF() >= 6);
  // Two short lines and the long one rounded up to whole rows. If 80 columns fit in the normal
  // font and 120 in the smaller, its 800 characters take (800 + 119) / 120 = 7 rows, 9 in all.
  QCOMPARE(layout.rows, 2 + (one.columns * 10 + layout.columns - 1) / layout.columns);
  PaintPages(writer, Lines(lines), QStringLiteral("lines.vlx"));
  QCOMPARE(PdfPages(pdf), layout.PageCount());
}

void PrintTest::setsTablesInColumns() {
  TextTableModel model;
  model.SetTable(TextTable{{"Experiment", "Name", "Si 2p"},
                           {{{"1", 1.0}, "sputter 0", {"12.5", 12.5}}, {{"2", 2.0}, "s", {"1234.75", 1234.75}}}},
                 2);
  const PrintedLines lines = TableLines(model);
  QStringList shown;
  for (qsizetype i = 0; i < lines.count; ++i) shown << lines.line(i);
  // A column is as wide as its longest cell or heading, here 10, 9 and 7 characters, with two
  // blanks between. Cells with a number go to the right, headings with them, and texts to the
  // left.
  QCOMPARE(shown, (QStringList{QStringLiteral("Experiment  Name         Si 2p"),
                               QStringLiteral("----------  ---------  -------"),
                               QStringLiteral("         1  sputter 0     12.5"),
                               QStringLiteral("         2  s          1234.75")}));
}

void PrintTest::exportsTheReportAsPdf() {
  QTemporaryDir dir;
  FakeDialogs dialogs;
  MainWindow window(dialogs);
  auto* exportPdf = FindPart<QAction>(window, part_names::kExportPdfAction);
  exportPdf->trigger();  // nothing read: nothing to export, nothing asked
  QVERIFY(dialogs.saveTitle.isEmpty());

  window.ReadFile(Example("angle_resolved_sio2_on_si.vlx"));
  // Given without an extension on purpose of the check below, which looks for the file under the
  // name with ".pdf" added.
  const QString shortPdf = dir.filePath(QStringLiteral("short"));
  dialogs.saveAnswers.push_back(shortPdf);
  exportPdf->trigger();
  QCOMPARE(dialogs.saveTitle, QStringLiteral("Export PDF"));
  // Nothing has been saved yet, so the suggestion is beside the file read, under its name.
  QCOMPARE(dialogs.saveSuggested, kExamples + QStringLiteral("/angle_resolved_sio2_on_si.pdf"));
  const QByteArray one = FileBytes(shortPdf + QStringLiteral(".pdf"));  // the filter's extension added
  QVERIFY(one.startsWith("%PDF-"));
  QCOMPARE(PdfPages(one), 1);

  window.ReadFile(WriteLongFile(dir));
  // Makes sure that the report is long enough before its pages are counted. The exact number of
  // pages depends on the fonts, so at least two are asked for.
  QVERIFY2(ReportBoxOf(window)->LineCount() > 120, qPrintable(QString::number(ReportBoxOf(window)->LineCount())));
  dialogs.saveAnswers.push_back(dir.filePath(QStringLiteral("long.pdf")));
  exportPdf->trigger();
  const QByteArray several = FileBytes(dir.filePath(QStringLiteral("long.pdf")));
  QVERIFY(several.startsWith("%PDF-"));
  QVERIFY2(PdfPages(several) >= 2, qPrintable(QString::number(PdfPages(several))));
  QVERIFY(dialogs.messages.empty());
}

void PrintTest::keepsTheOldPdfWhenTheExportFails() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("report.pdf"));
  QFile old(path);
  QVERIFY(old.open(QIODevice::WriteOnly) && old.write(kOldPdf) == kOldPdf.size());
  // Closed before the export, so that the old bytes are on disk and not in a buffer that would be
  // written later.
  old.close();
  FakeDialogs dialogs;
  MainWindow window(dialogs);
  window.ReadFile(Example("tin_coated_steel_depth_profile.vlx"));
  dialogs.saveAnswers.push_back(path);
  {
    // The limit holds until the end of the block, so only the export meets it; the checks after it
    // read and compare without it. A PDF is far larger than 256 bytes, so the write fails partway.
    const testing_support::FileSizeLimit limit(256);  // as on a full disk
    FindPart<QAction>(window, part_names::kExportPdfAction)->trigger();
  }
  QCOMPARE(static_cast<int>(dialogs.messages.size()), 1);
  QCOMPARE(dialogs.messages[0].icon, MessageIcon::Critical);
  QCOMPARE(dialogs.messages[0].text, QStringLiteral("Could not save %1: File too large").arg(path));
  QCOMPARE(FileBytes(path), kOldPdf);
  // Hidden files are listed too, because a temporary file left behind by the failed save might be
  // one.
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("report.pdf")});
}

void PrintTest::printsTheReportThroughThePreview() {
  QTemporaryDir dir;
  FakeDialogs dialogs;
  MainWindow window(dialogs);
  window.show();
  // Ctrl+P is a shortcut, and Qt matches shortcuts only in the active window.
  QVERIFY(QTest::qWaitForWindowActive(&window));
  QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier);  // nothing read: no preview
  QVERIFY(dialogs.previewTitles.isEmpty());

  window.ReadFile(WriteLongFile(dir));
  // The fake preview prints to this file instead of showing pages, so the test can read what would
  // have come out of the printer.
  dialogs.printTo = dir.filePath(QStringLiteral("printed.pdf"));
  QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier);
  QCOMPARE(dialogs.previewTitles, QStringList{QStringLiteral("long_profile.vlx")});
  const QByteArray printed = FileBytes(dialogs.printTo);
  QVERIFY(printed.startsWith("%PDF-"));
  QVERIFY(PdfPages(printed) >= 2);
}

void PrintTest::printsAndExportsTheCurrentTable() {
  QTemporaryDir dir;
  FakeDialogs dialogs;
  MainWindow window(dialogs);
  window.show();
  // The tables window exists only once it has been shown, so this comes before Tables(). It is
  // open before any file is read, and the reading below has to enable its buttons.
  window.ShowTables();
  TablesWindow* tables = window.Tables();
  auto* print = FindPart<QPushButton>(*tables, part_names::kPrintTable);
  auto* exportPdf = FindPart<QPushButton>(*tables, part_names::kExportTablePdf);
  QVERIFY(!print->isEnabled() && !exportPdf->isEnabled());  // nothing read yet

  window.ReadFile(Example("angle_resolved_sio2_on_si.vlx"));
  FindPart<QTabWidget>(*tables, part_names::kTabs)->setCurrentIndex(1);  // Intensity
  // The tables window now has to be the active one: the main window knows the same shortcut and
  // would print the report.
  QVERIFY(QTest::qWaitForWindowActive(tables));
  dialogs.printTo = dir.filePath(QStringLiteral("table.pdf"));
  QTest::keyClick(tables, Qt::Key_P, Qt::ControlModifier);
  QCOMPARE(dialogs.previewTitles, QStringList{QStringLiteral("angle_resolved_sio2_on_si.vlx: Intensity")});
  QVERIFY(FileBytes(dialogs.printTo).startsWith("%PDF-"));

  dialogs.saveAnswers.push_back(dir.filePath(QStringLiteral("intensity.pdf")));
  exportPdf->click();
  // The tab's name is added to the file's, so a table does not get the name suggested for the
  // report.
  QCOMPARE(dialogs.saveSuggested, kExamples + QStringLiteral("/angle_resolved_sio2_on_si_intensity.pdf"));
  const QByteArray pdf = FileBytes(dir.filePath(QStringLiteral("intensity.pdf")));
  QVERIFY(pdf.startsWith("%PDF-"));
  QCOMPARE(PdfPages(pdf), 1);
  QVERIFY(dialogs.messages.empty());

  // Each tab suggests a name of its own, whatever its caption counts.
  window.ReadFile(Fixture("errors.vlx"));
  // These names must not follow the captions: tab 5 reads "Format errors (4)" with this file, and
  // the count would otherwise get into the file name.
  const struct {
    int tab;
    QString suggested;
  } cases[] = {
      {0, QStringLiteral("errors_elements.pdf")},   {1, QStringLiteral("errors_intensity.pdf")},
      {3, QStringLiteral("errors_fwhm.pdf")},       {4, QStringLiteral("errors_composition.pdf")},
      {5, QStringLiteral("errors_format_errors.pdf")}, {6, QStringLiteral("errors_thickness.pdf")},
  };
  auto* tabs = FindPart<QTabWidget>(*tables, part_names::kTabs);
  QCOMPARE(tabs->tabText(5), QStringLiteral("Format errors (4)"));
  for (const auto& c : cases) {
    tabs->setCurrentIndex(c.tab);
    // Emptied in each round, so that a suggestion left from the tab before cannot pass for this
    // one's.
    dialogs.saveSuggested.clear();
    exportPdf->click();  // cancelled
    QCOMPARE(QFileInfo(dialogs.saveSuggested).fileName(), c.suggested);  // in the folder last saved to
  }
  QVERIFY(dialogs.confirmQuestions.isEmpty());  // a page or two: nothing asked
}

// The print dialog's "Print to File": the chosen pages, saved as every file
// is, so a failure keeps the older file.
void PrintTest::printsToAFileThroughTheSafeWrite() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("printed.pdf"));
  QFile old(path);
  QVERIFY(old.open(QIODevice::WriteOnly) && old.write(kOldPdf) == kOldPdf.size());
  old.close();
  QStringList text;
  // Enough lines for three pages or more, so that a second page exists to be chosen below.
  for (int i = 0; i < 400; ++i) text << QStringLiteral("line %1").arg(i);
  const PrintedLines lines = Lines(text);
  // Takes the common base of printers and PDF writers, so the same painting serves for either. It
  // holds the lines by reference, and they have to outlive it.
  const auto paint = [&lines](QPagedPaintDevice& device) { PaintPages(device, lines, QStringLiteral("lines.vlx")); };
  FakeDialogs dialogs;
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  // An output file name is what makes PrintOrSave() save instead of sending pages to a printer.
  printer.setOutputFileName(path);
  {
    const testing_support::FileSizeLimit limit(256);
    PrintOrSave(dialogs, nullptr, printer, paint);
  }
  QCOMPARE(static_cast<int>(dialogs.messages.size()), 1);
  QCOMPARE(dialogs.messages[0].text, QStringLiteral("Could not save %1: File too large").arg(path));
  QCOMPARE(FileBytes(path), kOldPdf);

  // The same call without the limit: now the old file is replaced, and the page count is that of
  // all the lines.
  PrintOrSave(dialogs, nullptr, printer, paint);
  const int all = PdfPages(FileBytes(path));
  QVERIFY2(all >= 3, qPrintable(QString::number(all)));
  // Page ranges count from 1. With only page 2 chosen, the new file holds a single page and takes
  // the place of the longer one.
  QPageRanges second;
  second.addPage(2);
  printer.setPageRanges(second);
  PrintOrSave(dialogs, nullptr, printer, paint);
  QCOMPARE(PdfPages(FileBytes(path)), 1);
  // Still the one message from the failure: neither of the saves that worked reported anything.
  QCOMPARE(static_cast<int>(dialogs.messages.size()), 1);
}

// The Thickness tab prints as the others: its inputs, why there is no
// thickness yet, and its table, by the button and by Ctrl+P.
void PrintTest::printsTheThicknessTab() {
  QTemporaryDir dir;
  FakeDialogs dialogs;
  MainWindow window(dialogs);
  window.show();
  window.ReadFile(Example("angle_resolved_sio2_on_si.vlx"));
  window.ShowTables();
  TablesWindow* tables = window.Tables();
  auto* thickness = FindPart<ThicknessTab>(*tables, part_names::kThicknessTab);
  FindPart<QTabWidget>(*tables, part_names::kTabs)->setCurrentWidget(thickness);
  QVERIFY(QTest::qWaitForWindowActive(tables));
  dialogs.printTo = dir.filePath(QStringLiteral("thickness_printed.pdf"));
  QTest::keyClick(tables, Qt::Key_P, Qt::ControlModifier);
  QCOMPARE(dialogs.previewTitles, QStringList{QStringLiteral("angle_resolved_sio2_on_si.vlx: Thickness")});
  QVERIFY(FileBytes(dialogs.printTo).startsWith("%PDF-"));

  auto* print = FindPart<QPushButton>(*tables, part_names::kPrintTable);
  QVERIFY(print->isEnabled());
  print->click();
  // The shortcut gave the first preview and the button the second.
  QCOMPARE(dialogs.previewTitles.size(), 2);
  dialogs.saveAnswers.push_back(dir.filePath(QStringLiteral("thickness.pdf")));
  FindPart<QPushButton>(*tables, part_names::kExportTablePdf)->click();
  QCOMPARE(QFileInfo(dialogs.saveSuggested).fileName(), QStringLiteral("angle_resolved_sio2_on_si_thickness.pdf"));
  QCOMPARE(PdfPages(FileBytes(dir.filePath(QStringLiteral("thickness.pdf")))), 1);
  QVERIFY(dialogs.messages.empty());

  const PrintedLines lines = thickness->Lines();
  QStringList text;
  for (qsizetype i = 0; i < lines.count; ++i) text << lines.line(i);
  // value() gives an empty string beyond the end, so too short a list fails the check instead of
  // ending the program. The message carries the whole text, as a single line would not tell what
  // was printed.
  QVERIFY2(text.value(1).startsWith(QStringLiteral("Inputs: overlayer not given")), qPrintable(text.join('\n')));
  QVERIFY2(text.contains(QStringLiteral("NOT CALCULABLE:")), qPrintable(text.join('\n')));
  // Searching a string list by pattern needs the whole string to match, hence the ".*" for the
  // columns after those named. A missing heading gives -1, which the check below turns into a
  // failure before the index is used.
  const qsizetype heading = text.indexOf(QRegularExpression(QStringLiteral("^Experiment +Name +Tilt +\u03B8 \\(\u00B0\\) +R +d \\(nm\\) .*")));
  QVERIFY2(heading > 0 && text.value(heading - 1).isEmpty(), qPrintable(text.join('\n')));
  // The headings, the rule and a row per experiment.
  QCOMPARE(lines.count, heading + 2 + ModelOf(*tables, part_names::kThicknessTable)->rowCount());
  // With no rows at all, the sum above would hold for an empty table too.
  QVERIFY(ModelOf(*tables, part_names::kThicknessTable)->rowCount() > 0);
}

// A table of thousands of rows (experiments past the 40 a file may hold,
// each a format error): the page count asked about before a preview or a
// PDF is made, and No makes nothing.
void PrintTest::asksBeforeManyPages() {
  QTemporaryDir dir;
  FakeDialogs dialogs;
  MainWindow window(dialogs);
  window.show();
  window.ReadFile(WriteLongFile(dir, 3000));
  window.ShowTables();
  TablesWindow* tables = window.Tables();
  FindPart<QTabWidget>(*tables, part_names::kTabs)->setCurrentIndex(5);
  // The 2960 experiments over the limit are counted once in each of the three sections, which
  // gives the 8880 in the question below.
  QCOMPARE(ModelOf(*tables, part_names::kErrorView)->rowCount(), 3 * (3000 - 40));
  QVERIFY(QTest::qWaitForWindowActive(tables));
  // The number of pages depends on the fonts, so it is captured and not written out. The rest of
  // the question has to match to the letter.
  static const QRegularExpression kQuestion(
      QStringLiteral("^\u201Clong_profile.vlx: Format errors \\(8880\\)\u201D fills (\\d+) pages.\nDo you want to go on\\?$"));

  dialogs.confirmAnswers = {false};
  QTest::keyClick(tables, Qt::Key_P, Qt::ControlModifier);
  QCOMPARE(dialogs.confirmQuestions.size(), 1);
  const QRegularExpressionMatch asked = kQuestion.match(dialogs.confirmQuestions[0]);
  QVERIFY2(asked.hasMatch(), qPrintable(dialogs.confirmQuestions[0]));
  // The question may only come above the threshold; asking about fewer pages would be an error
  // too.
  QVERIFY2(asked.captured(1).toInt() > kPagesAskedAbout, qPrintable(asked.captured(1)));
  QVERIFY(dialogs.previewTitles.isEmpty());

  dialogs.confirmAnswers = {false};
  // The count is asked before the place to save, so a No here leaves the save dialog unopened.
  FindPart<QPushButton>(*tables, part_names::kExportTablePdf)->click();
  QCOMPARE(dialogs.confirmQuestions.size(), 2);
  QVERIFY(dialogs.saveTitle.isEmpty());  // not even the save dialog

  // Yes: the pages the question named.
  dialogs.confirmAnswers = {true};
  dialogs.printTo = dir.filePath(QStringLiteral("many.pdf"));
  FindPart<QPushButton>(*tables, part_names::kPrintTable)->click();
  QCOMPARE(dialogs.confirmQuestions.size(), 3);
  // The button goes the same way as the shortcut: same table, same title, same number of pages.
  QCOMPARE(dialogs.confirmQuestions[2], dialogs.confirmQuestions[0]);
  QCOMPARE(dialogs.previewTitles.size(), 1);
  // The number asked about comes from the layout, the one counted here from the finished PDF, so
  // the user has agreed to what is really printed.
  QCOMPARE(PdfPages(FileBytes(dialogs.printTo)), asked.captured(1).toInt());
}

// File > Export PDF starts in the folder of the last save, as every save
// does; a save that failed leaves that folder as it was.
void PrintTest::exportPdfStartsWhereTheLastSaveWent() {
  QTemporaryDir dir;
  FakeDialogs dialogs;
  MainWindow window(dialogs);
  window.ReadFile(Example("angle_resolved_sio2_on_si.vlx"));
  window.ShowTables();
  // This save succeeds and makes its folder the last one saved to, away from the examples' folder
  // the file was read from.
  dialogs.saveAnswers.push_back(dir.filePath(QStringLiteral("table.csv")));
  window.Tables()->SaveCsv();
  QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("table.csv"))));

  auto* exportPdf = FindPart<QAction>(window, part_names::kExportPdfAction);
  // This folder is not created, so the save into it fails. Its path must not be taken up as the
  // last folder.
  const QString missing = dir.filePath(QStringLiteral("missing"));
  dialogs.saveAnswers.push_back(missing + QStringLiteral("/report.pdf"));
  exportPdf->trigger();
  QCOMPARE(dialogs.saveSuggested, dir.filePath(QStringLiteral("angle_resolved_sio2_on_si.pdf")));
  QCOMPARE(static_cast<int>(dialogs.messages.size()), 1);  // no such folder

  // PDF and CSV saves share the remembered folder, so both are tried. They are wrapped in
  // std::function because two lambdas have different types, and the list needs one.
  for (auto save : {std::function<void()>([exportPdf] { exportPdf->trigger(); }),
                    std::function<void()>([&window] { window.Tables()->SaveCsv(); })}) {
    // Emptied first, so that the path checked comes from this save and not from the one before it.
    dialogs.saveSuggested.clear();
    save();  // cancelled
    QCOMPARE(QFileInfo(dialogs.saveSuggested).absolutePath(), dir.path());
  }
}

QTEST_MAIN(PrintTest)
#include "print_test.moc"
