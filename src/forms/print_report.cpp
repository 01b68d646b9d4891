#include "forms/print_report.h"

#include <QAbstractItemModel>
#include <QBuffer>
#include <QFontMetricsF>
#include <QPageRanges>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <algorithm>
#include <memory>
#include <vector>

#include "forms/save_file.h"
#include "forms/user_dialogs.h"
#include "textview/report_box.h"
#include "textview/shown_text.h"

namespace orvellan::forms {

namespace {

constexpr qreal kSmallestPoints = 6;
constexpr qreal kHeadPoints = 8;

QFont HeadFont() {
  QFont font;
  font.setPointSizeF(kHeadPoints);
  return font;
}

// The head's height: a line of its font and a gap under the rule.
qreal HeadHeight(QPagedPaintDevice& device) { return QFontMetricsF(HeadFont(), &device).lineSpacing() * 1.6; }

qsizetype RowsOf(qsizetype length, qsizetype columns) { return std::max<qsizetype>(1, (length + columns - 1) / columns); }

}  // namespace

int PageLayout::PageCount() const {
  return static_cast<int>(std::max<qsizetype>(1, (rows + rowsPerPage - 1) / rowsPerPage));
}

PageLayout LayOutPages(QPagedPaintDevice& device, const PrintedLines& lines) {
  std::vector<qsizetype> lengths(static_cast<std::size_t>(lines.count));
  qsizetype longest = 1;
  for (qsizetype i = 0; i < lines.count; ++i) {
    lengths[static_cast<std::size_t>(i)] = lines.line(i).size();
    longest = std::max(longest, lengths[static_cast<std::size_t>(i)]);
  }
  PageLayout layout;
  layout.font = textview::ReportFont();
  const qreal width = device.width();
  const qreal advance = QFontMetricsF(layout.font, &device).horizontalAdvance(QLatin1Char('M'));
  if (advance * static_cast<qreal>(longest) > width) {
    layout.font.setPointSizeF(std::max(kSmallestPoints, layout.font.pointSizeF() * width / (advance * static_cast<qreal>(longest))));
  }
  const auto columnsAt = [&device, width](const QFont& font) {
    return std::max<qsizetype>(1, static_cast<qsizetype>(width / QFontMetricsF(font, &device).horizontalAdvance(QLatin1Char('M'))));
  };
  // The advance does not scale exactly with the size: a little smaller
  // until the longest line fits, not one character short.
  while (columnsAt(layout.font) < longest && layout.font.pointSizeF() - 0.25 >= kSmallestPoints) {
    layout.font.setPointSizeF(layout.font.pointSizeF() - 0.25);
  }
  const QFontMetricsF metrics(layout.font, &device);
  layout.columns = columnsAt(layout.font);
  layout.rowsPerPage =
      std::max<qsizetype>(1, static_cast<qsizetype>((device.height() - HeadHeight(device)) / metrics.lineSpacing()));
  for (const qsizetype length : lengths) layout.rows += RowsOf(length, layout.columns);
  return layout;
}

QString PageNumberText(int page, int pages) { return QStringLiteral("Page %1 of %2").arg(page).arg(pages); }

void PaintPages(QPagedPaintDevice& device, const PrintedLines& lines, const QString& title) {
  const PageLayout layout = LayOutPages(device, lines);
  const int pages = layout.PageCount();
  const QPageRanges chosen = device.pageRanges();  // none: all

  QPainter painter(&device);
  const QFontMetricsF head(HeadFont(), &device);
  const QFontMetricsF body(layout.font, &device);
  const qreal width = device.width();
  const qreal top = HeadHeight(device);
  bool first = true;
  qsizetype line = 0;
  qsizetype piece = 0;  // the row of the line that comes next
  for (int page = 1; page <= pages; ++page) {
    const bool shown = chosen.isEmpty() || chosen.contains(page);
    if (shown) {
      if (!first) device.newPage();
      first = false;
      const QString number = PageNumberText(page, pages);
      painter.setFont(HeadFont());
      painter.setPen(Qt::black);
      const qreal numberWidth = head.horizontalAdvance(number);
      painter.drawText(QPointF(0, head.ascent()),
                       head.elidedText(title, Qt::ElideMiddle, width - numberWidth - head.averageCharWidth() * 3));
      painter.drawText(QPointF(width - numberWidth, head.ascent()), number);
      const qreal rule = head.lineSpacing() * 1.2;
      painter.drawLine(QPointF(0, rule), QPointF(width, rule));
      painter.setFont(layout.font);
    }
    for (qsizetype row = 0; row < layout.rowsPerPage && line < lines.count; ++row) {
      if (shown) {
        const QString text = textview::WithVisibleControls(lines.line(line));
        painter.drawText(QPointF(0, top + static_cast<qreal>(row) * body.lineSpacing() + body.ascent()),
                         text.mid(piece * layout.columns, layout.columns));
        if (++piece >= RowsOf(text.size(), layout.columns)) {
          piece = 0;
          ++line;
        }
      } else if (++piece >= RowsOf(lines.line(line).size(), layout.columns)) {
        piece = 0;
        ++line;
      }
    }
  }
}

void PrintOrSave(UserDialogs& dialogs, QWidget* parent, QPrinter& printer,
                 const std::function<void(QPagedPaintDevice&)>& paint) {
  const QString file = printer.outputFileName();
  // A preview paints through an engine of its own, never to the file.
  const bool toFile = printer.outputFormat() == QPrinter::PdfFormat && !file.isEmpty() &&
                      printer.paintEngine() != nullptr && printer.paintEngine()->type() == QPaintEngine::Pdf;
  if (!toFile) {
    paint(printer);
    return;
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setTitle(printer.docName());
    writer.setCreator(QStringLiteral("Orvellan"));
    writer.setResolution(printer.resolution());
    writer.setPageLayout(printer.pageLayout());
    writer.setPageRanges(printer.pageRanges());
    paint(writer);
  }
  SaveBytes(dialogs, parent, file, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

namespace {

void SetUpPdf(QPdfWriter& writer, const QString& title) {
  writer.setTitle(title);
  writer.setCreator(QStringLiteral("Orvellan"));
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
}

}  // namespace

QByteArray PdfOf(const PrintedLines& lines, const QString& title) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    SetUpPdf(writer, title);
    PaintPages(writer, lines, title);
  }
  return bytes;
}

bool AgreeToPages(UserDialogs& dialogs, QWidget* parent, QPagedPaintDevice& device, const PrintedLines& lines,
                  const QString& title) {
  const int pages = LayOutPages(device, lines).PageCount();
  if (pages <= kPagesAskedAbout) return true;
  return dialogs.Confirm(parent, QStringLiteral("\u201C%1\u201D fills %2 pages.\nDo you want to go on?").arg(title).arg(pages));
}

bool AgreeToPdfPages(UserDialogs& dialogs, QWidget* parent, const PrintedLines& lines, const QString& title) {
  QBuffer nowhere;  // measured only: nothing is painted
  nowhere.open(QIODevice::WriteOnly);
  QPdfWriter writer(&nowhere);
  SetUpPdf(writer, title);
  return AgreeToPages(dialogs, parent, writer, lines, title);
}

PrintedLines TableLines(const QAbstractItemModel& model) {
  const int columns = model.columnCount();
  const int rows = model.rowCount();
  auto widths = std::make_shared<std::vector<qsizetype>>(static_cast<std::size_t>(columns), 0);
  auto right = std::make_shared<std::vector<bool>>(static_cast<std::size_t>(columns), false);
  for (int c = 0; c < columns; ++c) {
    auto& width = (*widths)[static_cast<std::size_t>(c)];
    width = model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().size();
    for (int r = 0; r < rows; ++r) width = std::max(width, model.data(model.index(r, c), Qt::DisplayRole).toString().size());
    const int alignment = rows > 0 ? model.data(model.index(0, c), Qt::TextAlignmentRole).toInt() : 0;
    (*right)[static_cast<std::size_t>(c)] = (alignment & Qt::AlignRight) != 0;
  }
  const auto join = [widths, right, columns](const std::function<QString(int)>& cell) {
    QString line;
    for (int c = 0; c < columns; ++c) {
      const int width = static_cast<int>((*widths)[static_cast<std::size_t>(c)]);
      if (c > 0) line += QStringLiteral("  ");
      const QString text = cell(c);
      line += (*right)[static_cast<std::size_t>(c)] ? text.rightJustified(width) : text.leftJustified(width);
    }
    while (line.endsWith(QLatin1Char(' '))) line.chop(1);
    return line;
  };
  const QAbstractItemModel* source = &model;
  const QString heading = join([source](int c) { return source->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(); });
  const QString rule = join([widths](int c) { return QString((*widths)[static_cast<std::size_t>(c)], QLatin1Char('-')); });
  return PrintedLines{rows + 2, [source, join, heading, rule](qsizetype i) {
                        if (i == 0) return heading;
                        if (i == 1) return rule;
                        const int r = static_cast<int>(i - 2);
                        return join([source, r](int c) { return source->data(source->index(r, c), Qt::DisplayRole).toString(); });
                      }};
}

}  // namespace orvellan::forms
