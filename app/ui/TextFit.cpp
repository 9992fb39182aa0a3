/*
 * Fits labels' text to designed rectangles. designGeometry stores a label's geometry and font as
 * properties, and later fits always start from those stored values. The font shrinks in half-point
 * steps down to 7 points, and the label widens within a limit and is anchored again. Labels
 * without stored values use their current geometry and font.
 */
#include "ui/TextFit.h"

#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QVariant>

#include <algorithm>

namespace sonavue {
namespace {

constexpr const char* kDesigned = "designedGeometry";
constexpr const char* kDesignedFont = "designedFont";
constexpr double kSmallestPoints = 7;

QRect designedOf(const QLabel& label) {
  const QVariant v = label.property(kDesigned);
  return v.isValid() ? v.toRect() : label.geometry();
}

// The width the label's text needs in `font`, with the label's own margins.
int neededWidth(const QLabel& label, const QFont& font) {
  const QFontMetrics metrics(font);
  int widest = 0;
  for (const QString& line : label.text().split('\n')) widest = std::max(widest, metrics.horizontalAdvance(line));
  // The frame counts on both sides, plus 2 pixels of slack.
  return widest + 2 * label.margin() + label.frameWidth() * 2 + 2;
}

}  // namespace

void designGeometry(QLabel& label, QRect geometry) {
  // Kept as dynamic properties, so a later shorter text can return to the designed size.
  label.setProperty(kDesigned, geometry);
  label.setProperty(kDesignedFont, label.font());
  label.setGeometry(geometry);
}

void setFittedText(QLabel& label, const QString& text, Anchor anchor, int maxWidth) {
  const QRect designed = designedOf(label);
  label.setText(text);
  const QVariant designedFont = label.property(kDesignedFont);
  QFont font = designedFont.isValid() ? designedFont.value<QFont>() : label.font();
  // A 10-point font needing 260 pixels within 240 steps to 9.5, then 9, and so on, until it fits
  // or reaches 7 points.
  while (neededWidth(label, font) > maxWidth && font.pointSizeF() > kSmallestPoints) {
    font.setPointSizeF(font.pointSizeF() - 0.5);
  }
  label.setFont(font);
  // The width never falls below the designed one: designed 100 and maxWidth 200 give 150 for a
  // need of 150, and 200 for a need of 250.
  const int width = std::clamp(neededWidth(label, font), designed.width(), std::max(designed.width(), maxWidth));
  QRect placed = designed;
  placed.setWidth(width);
  if (anchor == Anchor::Right) placed.moveRight(designed.right());
  // Centre keeps both designed centre coordinates; Left keeps the designed left edge.
  if (anchor == Anchor::Centre) placed.moveCenter(QPoint(designed.center().x(), designed.center().y()));
  label.setGeometry(placed);
  // fitToText widens the label further only when the text still overflows at 7 points, and grows
  // it for extra lines.
  fitToText(label);
}

void fitToText(QLabel& label) {
  const QRect designed = designedOf(label);
  const QSize needed(neededWidth(label, label.font()),
                     QFontMetrics(label.font()).height() * static_cast<int>(label.text().count('\n') + 1) +
                         2 * label.margin() + 2 * label.frameWidth());
  QRect placed = label.geometry();
  if (needed.width() > placed.width()) {
    placed.setWidth(needed.width());
    if (label.alignment() & Qt::AlignRight) placed.moveRight(designed.right());
    if (label.alignment() & Qt::AlignHCenter) placed.moveLeft(designed.center().x() - needed.width() / 2);
  }
  if (needed.height() > designed.height()) {
    placed.setHeight(needed.height());
    // Taller text is centred vertically on the designed rectangle.
    placed.moveTop(designed.center().y() - needed.height() / 2);
  }
  label.setGeometry(placed);
}

void setElidedText(QLabel& label, const QString& text) {
  const QRect designed = designedOf(label);
  // The tooltip carries the full text only when it was shortened.
  const QString shown = label.fontMetrics().elidedText(text, Qt::ElideMiddle, designed.width() - 4);
  label.setText(shown);
  label.setToolTip(shown == text ? QString() : text);
}

QFont fontForLines(const QFont& font, int lines, int height, int padding) {
  QFont f = font;
  // Stops at 7 points even when the lines still do not fit.
  while (QFontMetrics(f).lineSpacing() * lines + padding > height && f.pointSizeF() > kSmallestPoints) {
    f.setPointSizeF(f.pointSizeF() - 0.5);
  }
  return f;
}

int growToHint(QWidget& widget) {
  if (widget.sizeHint().width() > widget.width()) widget.resize(widget.sizeHint().width(), widget.height());
  // Returns the right edge, x plus width, after any growth.
  return widget.x() + widget.width();
}

}  // namespace sonavue
