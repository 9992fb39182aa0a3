#pragma once
// Shows a PictureBuffer pixel for pixel and reports double-clicks and the
// pixel under the mouse.
#include <QImage>
#include <QWidget>

#include <cstdint>

#include "platform/PictureBuffer.h"

namespace sonavue {

class PictureBox : public QWidget {
  Q_OBJECT
 public:
  PictureBox(PictureBuffer& buffer, QWidget* parent);

  PictureBuffer& buffer() { return buffer_; }
  // Gives the buffer this widget's size (clearing it) and shows it.
  void resizePicture(int width, int height);
  // A sunken border of this many pixels around the picture.
  void setBorder(int pixels) { border_ = pixels; }
  // Words shown over the picture (how to begin, before anything is open); empty: none.
  void setHint(const QString& text);
  const QString& hint() const { return hint_; }

 signals:
  void doubleClicked();
  // The mouse over the picture, in the picture's pixels (without the border); and gone.
  void hovered(QPoint pixel);
  void left();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  const QImage& image();

  PictureBuffer& buffer_;
  int border_ = 0;
  QString hint_;
  QImage image_;
  std::uint64_t shownRevision_ = ~std::uint64_t{0};
};

}  // namespace sonavue
