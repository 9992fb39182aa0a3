#pragma once
// Marks over the spectrogram where each segment of a verdict found its
// content's end: a short bar across the segment's stretch of time at its
// cutoff's row, bright where it agrees with the majority. Where the verdict's
// cutoff differs from the designed marker's (which reads the picture's coarse
// graph), a dashed line at the verdict's, captioned, says which is which.
#include <QLabel>
#include <QWidget>

#include <utility>

#include "core/Verdict.h"

namespace sonavue {

class VerdictMarks : public QWidget {
  Q_OBJECT
 public:
  explicit VerdictMarks(QWidget* picture);

  // The picture spans `seconds` of audio left to right and 0 to `nyquistHz` bottom to top.
  // `markerHz`: where the designed cutoff marker stands (0: none).
  void setVerdict(const Verdict& verdict, double seconds, double nyquistHz, double markerHz);
  // Whether the verdict's own cutoff line shows (it differs from the marker's).
  bool showsOwnCutoff() const;

  // The picture row (0 at the top) that shows `hz`.
  int rowOf(double hz) const;
  // The picture columns that show [from, to) seconds.
  std::pair<int, int> columnsOf(double fromSeconds, double toSeconds) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Verdict verdict_;
  double seconds_ = 0;
  double nyquistHz_ = 0;
  double markerHz_ = 0;
  QLabel* caption_ = nullptr;
};

}  // namespace sonavue
