#pragma once
#include <QGuiApplication>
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

}  // namespace sonavue
