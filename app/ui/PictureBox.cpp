#include "ui/PictureBox.h"

#include <QImage>
#include <QPainter>

namespace sonavue {

PictureBox::PictureBox(PictureBuffer& buffer, QWidget* parent) : QWidget(parent), buffer_(buffer) {
  setAttribute(Qt::WA_OpaquePaintEvent);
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
    image_ = QImage(buffer_.width(), buffer_.height(), QImage::Format_RGB32);
    for (int y = 0; y < buffer_.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(image_.scanLine(y));
      for (int x = 0; x < buffer_.width(); ++x) {
        const Colour c = buffer_.GetPixel(x, y);
        line[x] = qRgb(static_cast<int>(redOf(c)), static_cast<int>(greenOf(c)), static_cast<int>(blueOf(c)));
      }
    }
    shownRevision_ = buffer_.revision();
  }
  return image_;
}

void PictureBox::paintEvent(QPaintEvent*) {
  const QImage& picture = image();
  QPainter painter(this);
  painter.fillRect(rect(), QColor(static_cast<int>(redOf(buffer_.background())), static_cast<int>(greenOf(buffer_.background())),
                                  static_cast<int>(blueOf(buffer_.background()))));
  painter.drawImage(border_, border_, picture);
  if (border_ > 0) {
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(0, 0, width() - 1, 0);
    painter.drawLine(0, 0, 0, height() - 1);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(0, height() - 1, width() - 1, height() - 1);
    painter.drawLine(width() - 1, 0, width() - 1, height() - 1);
  }
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent*) { emit doubleClicked(); }

}  // namespace sonavue
