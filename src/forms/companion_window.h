#pragma once

#include <QRect>
#include <QSize>

class QWidget;

// What every window beside the main one shares: where it opens, how it is
// brought back, and the keys that close it.
namespace orvellan::forms {

// Where a companion window of the wanted frame size opens: to the right of
// the main window's frame, else to its left, else over its right edge;
// never larger than the available screen and always wholly on it.
QRect CompanionFrame(const QRect& mainFrame, const QSize& wantedFrame, const QRect& available);

// Escape and Ctrl+W (the desktop's Close) close the window.
void AddCloseKeys(QWidget& companion);

// The companion placed beside the main window on the main window's screen,
// its frame as the main window's is.
void PlaceBeside(QWidget& companion, const QWidget& main);

// Shown, restored when minimised (a maximised one stays maximised), raised
// and given the focus.
void BringToFront(QWidget& companion);

}  // namespace orvellan::forms
