#pragma once

#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "forms/chart_style.h"
#include "forms/user_dialogs.h"

class QChart;
class QPainter;
class QWidget;

// A chart window's Save image...: PNG at a size and resolution asked for,
// SVG or PDF, drawn in memory and written through the one safe save, so a
// failed save leaves the file there as it was.
namespace orvellan::forms::chart_image {

// What an image holds besides its picture.
struct ImageWords {
  QString title;        // the SVG's <title> and the PDF's title
  QString description;  // the PNG's text "Description" and the SVG's <desc>
};

// Asks where and in which format, under the suggested name, then for a PNG
// its size (the last one asked, else the size on screen), draws and saves.
// render draws into a logical size (SVG and PDF: the size on screen).
void SaveImage(UserDialogs& dialogs, QWidget* parent, const QString& suggested, QSizeF screen,
               std::optional<ImageSize>& lastSize, const std::function<ImageWords()>& words,
               const std::function<void(QPainter&, QSizeF)>& render);

// Draws the chart, which it takes, with the shown entries of its legend
// beside it into the size: the chart keeps most of the width, and a long
// legend gets a smaller type, then names cut short. `font` and `dpi` are the window's;
// a note (what a log axis leaves out) goes under the chart, as on screen.
void RenderWithLegend(QPainter& painter, QSizeF size, QChart* chart, const std::vector<chart_style::Legend::Entry>& entries,
                      const QFont& font, int dpi, const QString& note = {});

}  // namespace orvellan::forms::chart_image
