#pragma once
// Marks over the spectrogram where each segment of a verdict found its
// content's end: a short bar across the segment's stretch of time at its
// cutoff's row, bright where it agrees with the majority.
#include <QWidget>

#include <utility>

#include "core/Verdict.h"

namespace sonavue {

class VerdictMarks : public QWidget {
  Q_OBJECT
 public:
  explicit VerdictMarks(QWidget* picture);

  // The picture spans `seconds` of audio left to right and 0 to `nyquistHz` bottom to top.
  void setVerdict(const Verdict& verdict, double seconds, double nyquistHz);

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
};

}  // namespace sonavue
