#pragma once
#include <algorithm>

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace sonavue {

// Centres a top-level window on the screen it will appear on.
inline void centreOnScreen(QWidget& window) {
  const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QSize size = window.frameGeometry().size().expandedTo(window.size());
  window.move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

// Places a new top-level window beside `anchor` (right, left or below it,
// where the screen has room; else a little down and right of it), or centred
// when `anchor` is not showing: not on top of the window it came from.
inline void placeBeside(QWidget& window, const QWidget& anchor) {
  if (!anchor.isVisible()) {
    centreOnScreen(window);
    return;
  }
  const QScreen* screen = anchor.screen() ? anchor.screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QRect beside = anchor.frameGeometry();
  const QSize size = window.frameGeometry().size().expandedTo(window.size());
  for (const QPoint at : {QPoint(beside.right() + 1, beside.top()), QPoint(beside.left() - size.width(), beside.top()),
                          QPoint(beside.left(), beside.bottom() + 1)}) {
    if (area.contains(QRect(at, size))) {
      window.move(at);
      return;
    }
  }
  const QPoint cascade = beside.topLeft() + QPoint(48, 48);
  window.move(std::clamp(cascade.x(), area.left(), std::max(area.left(), area.right() - size.width())),
              std::clamp(cascade.y(), area.top(), std::max(area.top(), area.bottom() - size.height())));
}

}  // namespace sonavue
