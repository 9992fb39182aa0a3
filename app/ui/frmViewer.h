#pragma once
// The full-size viewer: a screen-wide spectrogram of the loaded audio at a
// frame length of 1024, one column per pixel, as designed; over it a view that
// zooms and scrolls, with time and frequency scales, a cursor readout and a
// logarithmic frequency option. Modeless; closing it discards it.
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <memory>

#include "core/DecodedAudio.h"
#include "core/Palette.h"
#include "platform/PictureBuffer.h"

class QAction;

namespace sonavue {

class BackgroundWork;
class FrequencyScale;
struct Spectrogram;
class PictureBox;
class SpectrogramView;
class StatusPanel;
class TimeScale;
class frmViewer : public QWidget {
  Q_OBJECT
 public:
  explicit frmViewer(QWidget* parent = nullptr);
  ~frmViewer() override;  // stops a computation under way and waits for it

  // Places the window across the screen and paints the audio into it, on a
  // worker (the window answers meanwhile; closing it stops the work); the
  // file's name goes in the title.
  void paint(std::shared_ptr<const DecodedAudio> audio, const Palette& palette, bool threading,
             const QString& fileName = QString());
  // The picture is still being placed or computed.
  bool painting() const { return framing_.isActive() || work_ != nullptr; }
  void setLogFrequency(bool logarithmic);

  PictureBox& picture() { return *picture_; }
  StatusPanel& statusPanel() { return *statusPanel_; }
  SpectrogramView& view() { return *view_; }
  TimeScale& timeScale() { return *timeScale_; }
  FrequencyScale& frequencyScale() { return *frequencyScale_; }
  // Pixels of the picture's border on each side.
  static constexpr int kBorder = 2;
  // The strip under the picture that holds the time scale.
  static constexpr int kTimeScaleHeight = 22;


 signals:
  // Files dropped on the viewer, for the main window to open.
  void filesDropped(const QStringList& files);
  // The frequency scale chosen, for the main window to remember.
  void logFrequencyChosen(bool logarithmic);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  QAction* addKeyAction(const char* name, const QString& caption, const QKeySequence& key);
  void followView();
  // Once the window manager has framed the window: its size, then the picture's computation.
  void placeAndCompute();
  void computed(const Spectrogram& spectrogram);

  struct Request {
    std::shared_ptr<const DecodedAudio> audio;
    Palette palette{};
    bool threading = false;
  };
  Request request_;
  QTimer framing_;  // waits (briefly) for the frame an X window manager adds
  QElapsedTimer framingFor_;
  std::unique_ptr<BackgroundWork> work_;

  PictureBuffer buffer_;
  PictureBox* picture_;         // Picture1
  StatusPanel* statusPanel_;    // Frame3
  SpectrogramView* view_;
  FrequencyScale* frequencyScale_;
  TimeScale* timeScale_;
  QAction* logFrequency_ = nullptr;
};

}  // namespace sonavue
