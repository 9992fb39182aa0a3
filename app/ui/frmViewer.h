#pragma once
// The full-size viewer: a screen-wide spectrogram of the loaded audio at a
// frame length of 1024, one column per pixel. Modeless; closing it discards it.
#include <QWidget>

#include "core/Host.h"
#include "platform/PictureBuffer.h"

namespace sonavue {

class PictureBox;
class StatusPanel;
struct AppState;

class frmViewer : public QWidget, public SpectrogramWindow {
  Q_OBJECT
 public:
  explicit frmViewer(QWidget* parent = nullptr);

  // Places the window across the screen and paints the audio into it.
  void paint(const AppState& state);

  PictureBox& picture() { return *picture_; }
  StatusPanel& statusPanel() { return *statusPanel_; }
  // Pixels of the picture's border on each side.
  static constexpr int kBorder = 2;

  void setprogress(int percent) override;
  void yield() override;
  void refreshpicture() override;

 private:
  PictureBuffer buffer_;
  PictureBox* picture_;         // Picture1
  StatusPanel* statusPanel_;    // Frame3
};

}  // namespace sonavue
