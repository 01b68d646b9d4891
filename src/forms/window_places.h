#pragma once

#include <QLatin1StringView>
#include <QList>
#include <QRect>
#include <QString>
#include <optional>

class QWidget;

namespace orvellan::forms {

class SettingsStore;

// The key the main window's place is kept under; the companions' are in
// kCompanions.
inline constexpr QLatin1StringView kMainPlaceKey("main");

// Where a window kept at `kept` may stand on screens whose available areas
// are these: on the screen it overlaps most, no larger than that screen's
// area and moved wholly into it. Nothing when it overlaps none (a screen
// since unplugged): the window keeps its default place.
std::optional<QRect> FittedPlace(const QRect& kept, const QList<QRect>& screens);

// The window's kept place, fitted to the screens there are now; a window
// with none kept, or none that fits, keeps the size and place it has:
// then false.
bool RestorePlace(QWidget& window, const SettingsStore& store, const QString& name);
// Keeps where the window stands now.
void KeepPlace(const QWidget& window, SettingsStore& store, const QString& name);

}  // namespace orvellan::forms
