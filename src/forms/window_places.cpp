#include "forms/window_places.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "forms/settings_store.h"

namespace orvellan::forms {

namespace {

qint64 Area(const QRect& rect) { return rect.isValid() ? qint64{rect.width()} * rect.height() : 0; }

}  // namespace

std::optional<QRect> FittedPlace(const QRect& kept, const QList<QRect>& screens) {
  if (!kept.isValid()) return std::nullopt;
  const QRect* best = nullptr;
  for (const QRect& screen : screens) {
    if (Area(kept & screen) > 0 && (best == nullptr || Area(kept & screen) > Area(kept & *best))) best = &screen;
  }
  if (best == nullptr) return std::nullopt;
  QRect fitted(kept.topLeft(), kept.size().boundedTo(best->size()));
  fitted.moveLeft(std::clamp(fitted.left(), best->left(), best->right() - fitted.width() + 1));
  fitted.moveTop(std::clamp(fitted.top(), best->top(), best->bottom() - fitted.height() + 1));
  return fitted;
}

bool RestorePlace(QWidget& window, const SettingsStore& store, const QString& name) {
  const std::optional<WindowPlace> kept = store.Place(name);
  if (!kept) return false;
  QList<QRect> screens;
  for (const QScreen* screen : QGuiApplication::screens()) screens << screen->availableGeometry();
  const std::optional<QRect> fitted = FittedPlace(kept->normal, screens);
  if (!fitted) return false;
  // The place is the frame's, so the title bar is on the screen; the size
  // is the window's own.
  window.move(fitted->topLeft());
  window.resize(fitted->size());
  if (kept->maximised) window.setWindowState(window.windowState() | Qt::WindowMaximized);
  return true;
}

void KeepPlace(const QWidget& window, SettingsStore& store, const QString& name) {
  const QRect normal = window.isMaximized() ? window.normalGeometry() : QRect(window.pos(), window.size());
  store.KeepPlace(name, {normal, window.isMaximized()});
}

}  // namespace orvellan::forms
