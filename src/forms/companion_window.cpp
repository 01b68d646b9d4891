#include "forms/companion_window.h"

#include <QAction>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTabWidget>
#include <QWidget>
#include <algorithm>
#include <iterator>
#include <utility>

#include "forms/shortcuts.h"

namespace orvellan::forms {

namespace {

constexpr bool InCompanionOrder() {
  for (std::size_t i = 0; i < std::size(kCompanions); ++i) {
    if (static_cast<std::size_t>(kCompanions[i].companion) != i) return false;
  }
  return true;
}
static_assert(InCompanionOrder());

}  // namespace

void NameCompanion(QWidget& window, Companion companion) {
  window.setObjectName(NamesOf(companion).objectName);
  window.setWindowTitle(NamesOf(companion).title);
}

QRect CompanionFrame(const QRect& mainFrame, const QSize& wantedFrame, const QRect& available) {
  const QSize size = wantedFrame.boundedTo(available.size());
  QPoint at(mainFrame.right() + 1, mainFrame.top());
  if (at.x() + size.width() - 1 > available.right() && mainFrame.left() - size.width() >= available.left()) {
    at.setX(mainFrame.left() - size.width());
  }
  // Clamped into the screen: over the main window's edge when neither side has room.
  at.setX(std::clamp(at.x(), available.left(), available.right() + 1 - size.width()));
  at.setY(std::clamp(at.y(), available.top(), available.bottom() + 1 - size.height()));
  return QRect(at, size);
}

namespace {

// Escape closes the window once no part of it took the key: an open
// drop-down's list takes the first Escape, and the window stays.
class EscapeCloses : public QObject {
 public:
  explicit EscapeCloses(QWidget& window) : QObject(&window), window_(window) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &window_ && event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
        window_.close();
        return true;
      }
    }
    return false;
  }

 private:
  QWidget& window_;
};

}  // namespace

void AddCloseKeys(QWidget& companion) {
  auto* close = new QAction(&companion);
  close->setObjectName(QStringLiteral("closeWindowAction"));
  // Escape as a shortcut would come before the list of an open drop-down.
  QList<QKeySequence> keys = KeysOf(Command::CloseWindow);
  keys.removeAll(QKeySequence(Qt::Key_Escape));
  close->setShortcuts(keys);
  close->setShortcutContext(Qt::WindowShortcut);
  QObject::connect(close, &QAction::triggered, &companion, &QWidget::close);
  companion.addAction(close);
  companion.installEventFilter(new EscapeCloses(companion));
}

void AddTabKeys(QWidget& window, QTabWidget& tabs) {
  for (const auto& [command, step] : {std::pair{Command::NextTab, 1}, std::pair{Command::PreviousTab, -1}}) {
    auto* action = new QAction(&window);
    action->setShortcuts(KeysOf(command));
    action->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(action, &QAction::triggered, &tabs,
                     [&tabs, step] { tabs.setCurrentIndex((tabs.currentIndex() + step + tabs.count()) % tabs.count()); });
    window.addAction(action);
  }
}

void PlaceBeside(QWidget& companion, const QWidget& main) {
  const QScreen* screen = main.screen() != nullptr ? main.screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  // The window system adds the same frame to both; before the companion is
  // first shown, its own frame is not known.
  const QRect mainFrame = main.frameGeometry();
  const QMargins frame(main.geometry().left() - mainFrame.left(), main.geometry().top() - mainFrame.top(),
                       mainFrame.right() - main.geometry().right(), mainFrame.bottom() - main.geometry().bottom());
  const QSize wanted = companion.size().grownBy(frame);
  const QRect placed = CompanionFrame(mainFrame, wanted, screen->availableGeometry());
  const QSize inner = placed.size().shrunkBy(frame);
  // A window whose parts want more than the screen has, at a large scale,
  // is let be smaller than they want: its parts narrow (a choice shows its
  // text elided) rather than the window leave the screen.
  const QSize least = companion.minimumSizeHint().expandedTo(companion.minimumSize());
  if (least.width() > inner.width() || least.height() > inner.height()) companion.setMinimumSize(least.boundedTo(inner));
  companion.resize(inner);
  companion.move(placed.topLeft());  // move() places the frame
}

void BringToFront(QWidget& companion) {
  if (companion.isMinimized()) companion.setWindowState(companion.windowState() & ~Qt::WindowMinimized);
  companion.show();
  companion.raise();
  companion.activateWindow();
}

}  // namespace orvellan::forms
