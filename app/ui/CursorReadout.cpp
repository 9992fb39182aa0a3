#include "ui/CursorReadout.h"

#include <algorithm>

namespace sonavue {
namespace {

constexpr int kOffset = 12;  // from the cursor, so the label never covers the pixel being read

}  // namespace

CursorReadout::CursorReadout(QWidget* picture) : QLabel(picture) {
  setObjectName("cursorReadout");
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setTextFormat(Qt::PlainText);
  setMargin(2);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, QColor(0, 0, 0, 200));
  colours.setColor(QPalette::WindowText, Qt::white);
  setPalette(colours);
  setAutoFillBackground(true);
  hide();
}

void CursorReadout::showAt(const QString& text, QPoint cursor) {
  setText(text);
  resize(sizeHint());
  const QWidget* picture = parentWidget();
  // Right of and below the cursor, flipped to the other side near an edge.
  int x = cursor.x() + kOffset;
  int y = cursor.y() + kOffset;
  if (x + width() > picture->width()) x = cursor.x() - kOffset - width();
  if (y + height() > picture->height()) y = cursor.y() - kOffset - height();
  move(std::max(0, x), std::max(0, y));
  show();
  raise();
}

}  // namespace sonavue
