/*
 * Shows a PictureBuffer offset by a border, converting it to a QImage only when its revision or
 * size changes, and paints an optional hint over it. Mouse moves are turned into picture-pixel
 * coordinates for the hovered and left signals.
 */
#include "ui/PictureBox.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include "export/PictureFile.h"

namespace sonavue {

PictureBox::PictureBox(PictureBuffer& buffer, QWidget* parent) : QWidget(parent), buffer_(buffer) {
  // paintEvent fills the whole widget with the background first, so Qt need not clear it
  // beforehand.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Without tracking, mouseMoveEvent would run only while a button is held.
  setMouseTracking(true);
}

void PictureBox::resizePicture(int width, int height) {
  buffer_.resize(width, height);
  resize(width + 2 * border_, height + 2 * border_);
  update();
}

const QImage& PictureBox::image() {
  // Converted only when the picture changed since the last paint: a screen-wide
  // viewer repaints often, the picture changes rarely.
  if (shownRevision_ != buffer_.revision() || image_.size() != QSize(buffer_.width(), buffer_.height())) {
    image_ = imageOf(buffer_);
    shownRevision_ = buffer_.revision();
  }
  return image_;
}

void PictureBox::setHint(const QString& text) {
  hint_ = text;
  update();
}

void PictureBox::paintEvent(QPaintEvent*) {
  const QImage& picture = image();
  QPainter painter(this);
  painter.fillRect(rect(), QColor(qtColour(buffer_.background())));
  painter.drawImage(border_, border_, picture);
  if (border_ > 0) {
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(0, 0, width() - 1, 0);
    painter.drawLine(0, 0, 0, height() - 1);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(0, height() - 1, width() - 1, height() - 1);
    painter.drawLine(width() - 1, 0, width() - 1, height() - 1);
  }
  if (!hint_.isEmpty()) {
    painter.setPen(Qt::lightGray);
    painter.drawText(rect().adjusted(12, 12, -12, -12), Qt::AlignCenter | Qt::TextWordWrap, hint_);
  }
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent*) { emit doubleClicked(); }

void PictureBox::mouseMoveEvent(QMouseEvent* event) {
  // With border 2, widget point (2,2) is picture pixel (0,0); points on the border come out
  // negative and report left.
  const QPoint pixel = event->position().toPoint() - QPoint(border_, border_);
  if (pixel.x() >= 0 && pixel.y() >= 0 && pixel.x() < buffer_.width() && pixel.y() < buffer_.height()) {
    emit hovered(pixel);
  } else {
    emit left();
  }
  QWidget::mouseMoveEvent(event);
}

void PictureBox::leaveEvent(QEvent* event) {
  emit left();
  QWidget::leaveEvent(event);
}

}  // namespace sonavue
