#pragma once
// A small label that follows the mouse over a picture and says what is under
// it (time, frequency, level); it goes when the mouse leaves.
#include <QLabel>

namespace sonavue {

class CursorReadout : public QLabel {
  Q_OBJECT
 public:
  explicit CursorReadout(QWidget* picture);
  // Shows `text` beside `cursor` (in the picture's coordinates), inside the picture.
  void showAt(const QString& text, QPoint cursor);
};

}  // namespace sonavue
