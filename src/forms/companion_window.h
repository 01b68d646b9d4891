#pragma once

#include <QLatin1StringView>
#include <QRect>
#include <QSize>
#include <cstddef>

class QTabWidget;
class QWidget;

// What every window beside the main one shares: its names, where it opens,
// how it is brought back, and the keys that close it.
namespace orvellan::forms {

enum class Companion { Files, Tables, Plot, Compare };

// A companion's names: the window's object name, the key its place is kept
// under in the settings file (never changed, or a kept place is lost), and
// its title.
struct CompanionNames {
  Companion companion;
  QLatin1StringView objectName;
  QLatin1StringView placeKey;
  QLatin1StringView title;
};
inline constexpr CompanionNames kCompanions[] = {
    {Companion::Files, QLatin1StringView("filesWindow"), QLatin1StringView("files"), QLatin1StringView("Files")},
    {Companion::Tables, QLatin1StringView("tablesWindow"), QLatin1StringView("tables"), QLatin1StringView("Tables")},
    {Companion::Plot, QLatin1StringView("plotWindow"), QLatin1StringView("plot"), QLatin1StringView("Plot")},
    {Companion::Compare, QLatin1StringView("compareWindow"), QLatin1StringView("compare"), QLatin1StringView("Compare")},
};
constexpr const CompanionNames& NamesOf(Companion companion) {
  return kCompanions[static_cast<std::size_t>(companion)];
}

// The window's object name and title, as the companion's.
void NameCompanion(QWidget& window, Companion companion);

// Where a companion window of the wanted frame size opens: to the right of
// the main window's frame, else to its left, else over its right edge;
// never larger than the available screen and always wholly on it.
QRect CompanionFrame(const QRect& mainFrame, const QSize& wantedFrame, const QRect& available);

// Escape and Ctrl+W (the desktop's Close) close the window.
void AddCloseKeys(QWidget& companion);

// Ctrl+Tab and Ctrl+Shift+Tab step round the window's tabs wherever its focus
// is, not only from inside the tabs.
void AddTabKeys(QWidget& window, QTabWidget& tabs);

// The companion placed beside the main window on the main window's screen,
// its frame as the main window's is.
void PlaceBeside(QWidget& companion, const QWidget& main);

// Shown, restored when minimised (a maximised one stays maximised), raised
// and given the focus.
void BringToFront(QWidget& companion);

}  // namespace orvellan::forms
