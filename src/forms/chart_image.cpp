#include "forms/chart_image.h"

#include <QBuffer>
#include <QChart>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QImage>
#include <QImageWriter>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <algorithm>
#include <cmath>

#include "forms/save_file.h"

namespace orvellan::forms::chart_image {

namespace {

// In the order of ImageFormat.
const QStringList kImageFilters = {QStringLiteral("PNG image (*.png)"), QStringLiteral("SVG image (*.svg)"),
                                   QStringLiteral("PDF document (*.pdf)")};
enum class ImageFormat { Png, Svg, Pdf };

}  // namespace

void SaveImage(UserDialogs& dialogs, QWidget* parent, const QString& suggested, QSizeF screen,
               std::optional<ImageSize>& lastSize, const std::function<ImageWords()>& words,
               const std::function<void(QPainter&, QSizeF)>& render) {
  const std::optional<SaveChoice> chosen = ChooseSaveTarget(dialogs, parent, QStringLiteral("Save image"), kImageFilters, suggested);
  if (!chosen) return;
  // Drawn in memory first: the file is only written once the whole image is made.
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QString failure;
  const ImageFormat format = static_cast<ImageFormat>(chosen->filter);
  if (format == ImageFormat::Svg) {
    const ImageWords said = words();
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(screen.toSize());
    svg.setViewBox(QRectF(QPointF(0, 0), screen));
    // Written into the XML as given: escaped here, so a name with "&" or "<" keeps it whole.
    svg.setTitle(said.title.toHtmlEscaped());
    svg.setDescription(said.description.toHtmlEscaped());
    QPainter painter;
    if (!painter.begin(&svg)) {
      failure = QStringLiteral("The SVG image could not be drawn");
    } else {
      render(painter, screen);
      if (!painter.end()) failure = QStringLiteral("The SVG image could not be drawn");
    }
  } else if (format == ImageFormat::Pdf) {
    QPdfWriter pdf(&buffer);
    pdf.setCreator(QStringLiteral("Orvellan %1").arg(QCoreApplication::applicationVersion()));
    pdf.setTitle(words().title);
    pdf.setResolution(96);  // one unit a screen pixel: the page is the chart's size on screen
    pdf.setPageSize(QPageSize(screen * 72.0 / 96.0, QPageSize::Point, QString(), QPageSize::ExactMatch));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    if (!painter.begin(&pdf)) {
      failure = QStringLiteral("The PDF document could not be drawn");
    } else {
      render(painter, screen);
      if (!painter.end()) failure = QStringLiteral("The PDF document could not be drawn");
    }
  } else {
    const ImageSize suggestedSize =
        lastSize.value_or(ImageSize{static_cast<int>(screen.width()), static_cast<int>(screen.height()), 96});
    const std::optional<ImageSize> size = dialogs.AskImageSize(parent, suggestedSize);
    if (!size) return;
    lastSize = size;
    QImage image(size->width, size->height, QImage::Format_ARGB32_Premultiplied);
    const int dotsPerMeter = static_cast<int>(std::lround(size->dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.setText(QStringLiteral("Description"), words().description);
    {
      QPainter painter(&image);
      const double scale = size->dpi / 96.0;  // text and lines at the resolution's scale
      painter.scale(scale, scale);
      render(painter, QSizeF(size->width / scale, size->height / scale));
    }
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image)) failure = writer.errorString();
  }
  if (!failure.isEmpty()) {
    dialogs.ShowMessage(parent, MessageIcon::Critical, SaveFailureText(chosen->path, failure));
    return;
  }
  const QByteArray& bytes = buffer.data();
  SaveBytes(dialogs, parent, chosen->path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

void RenderWithLegend(QPainter& painter, QSizeF size, QChart* chart, const std::vector<chart_style::Legend::Entry>& entries,
                      const QFont& font, int dpi, const QString& note) {
  // In pixels of the logical size: a point size would grow again with the image's resolution.
  QFont legendFont = font;
  legendFont.setPixelSize(std::max(1, qRound(font.pointSizeF() * dpi / 72.0)));
  double legendWidth = chart_style::LegendWidth(entries, size.height(), legendFont);
  while (legendWidth > size.width() * 0.4 && legendFont.pixelSize() > 6) {
    legendFont.setPixelSize(legendFont.pixelSize() - 1);
    legendWidth = chart_style::LegendWidth(entries, size.height(), legendFont);
  }
  // Names too long even so (a file's title) are cut short in the middle.
  std::vector<chart_style::Legend::Entry> fitted = entries;
  const QFontMetricsF metrics(legendFont);
  double widest = 0;
  for (const chart_style::Legend::Entry& entry : entries) widest = std::max(widest, metrics.horizontalAdvance(entry.name));
  while (legendWidth > size.width() * 0.4 && widest > metrics.height() * 4) {
    widest *= 0.85;
    for (std::size_t i = 0; i < entries.size(); ++i) fitted[i].name = metrics.elidedText(entries[i].name, Qt::ElideMiddle, widest);
    legendWidth = chart_style::LegendWidth(fitted, size.height(), legendFont);
  }
  const QFontMetricsF noteMetrics(legendFont);
  const double noteHeight = note.isEmpty() ? 0.0 : noteMetrics.height() * 1.6;
  const QSizeF chartSize(std::max(1.0, size.width() - legendWidth), std::max(1.0, size.height() - noteHeight));
  QGraphicsScene scene;
  scene.addItem(chart);  // owned by the scene from here on
  chart->setGeometry(QRectF(QPointF(0, 0), chartSize));
  // Again while the layout asks: the x labels refit to the width it gives.
  for (int pass = 0; pass < 4 && !chart->layout()->isActivated(); ++pass) chart->layout()->activate();
  chart->layout()->activate();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(QRectF(QPointF(0, 0), size), Qt::white);
  scene.render(&painter, QRectF(QPointF(0, 0), chartSize), QRectF(QPointF(0, 0), chartSize));
  chart_style::PaintLegend(painter, QRectF(QPointF(chartSize.width(), 0), QSizeF(legendWidth, chartSize.height())), fitted,
                           legendFont);
  if (!note.isEmpty()) {
    painter.save();
    painter.setFont(legendFont);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(noteMetrics.height(), chartSize.height(), size.width() - noteMetrics.height(), noteHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, note);
    painter.restore();
  }
}

}  // namespace orvellan::forms::chart_image
