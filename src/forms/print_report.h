#pragma once

#include <QByteArray>
#include <QFont>
#include <QString>
#include <functional>

class QAbstractItemModel;
class QPagedPaintDevice;
class QPrinter;
class QWidget;

// Printing a report or a table: fixed-pitch lines on pages, each page headed
// by the file's name and "Page N of M".
namespace orvellan::forms {

// The lines to print: how many, and each as the window shows it.
struct PrintedLines {
  qsizetype count = 0;
  std::function<QString(qsizetype)> line;
};

// How lines go onto a device's pages.
struct PageLayout {
  QFont font;              // fixed pitch, made smaller (not below 6 pt) until the longest line fits
  qsizetype columns = 1;   // characters across; a longer line goes on in the next row
  qsizetype rowsPerPage = 1;
  qsizetype rows = 0;      // of all the lines, each at least one
  int PageCount() const;
};

PageLayout LayOutPages(QPagedPaintDevice& device, const PrintedLines& lines);

// "Page 2 of 5".
QString PageNumberText(int page, int pages);

// Paints every page, or the pages chosen (a printer's, from its dialog).
// The title heads each page, beside the page number.
void PaintPages(QPagedPaintDevice& device, const PrintedLines& lines, const QString& title);

// The pages as a PDF (A4), made in memory: a save writes it through a
// temporary file like any other.
QByteArray PdfOf(const PrintedLines& lines, const QString& title);

class UserDialogs;

// Past this many pages a print or a PDF is asked about first: a table of a
// million lines fills thousands of pages, and the preview takes long.
inline constexpr int kPagesAskedAbout = 100;

// Whether to go on making the pages of the lines on the device: yes up to
// kPagesAskedAbout pages, else as the user answers a question that names
// the count (No by default). The title names what would be printed.
bool AgreeToPages(UserDialogs& dialogs, QWidget* parent, QPagedPaintDevice& device, const PrintedLines& lines,
                  const QString& title);
// As AgreeToPages, for the A4 pages of PdfOf.
bool AgreeToPdfPages(UserDialogs& dialogs, QWidget* parent, const PrintedLines& lines, const QString& title);

// Paints the pages on the printer; but printing to a PDF file (the print
// dialog's "Print to File") makes the PDF in memory and saves it as every
// file is saved, so a failure keeps an older file and says why.
void PrintOrSave(UserDialogs& dialogs, QWidget* parent, QPrinter& printer,
                 const std::function<void(QPagedPaintDevice&)>& paint);

// A table's headings, a rule, and its rows, each column as wide as its
// widest text and right-aligned where the model aligns it so.
PrintedLines TableLines(const QAbstractItemModel& model);

}  // namespace orvellan::forms
