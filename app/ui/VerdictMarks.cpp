#include "ui/VerdictMarks.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace sonavue {
namespace {

const QColor kAgrees(255, 220, 0);
const QColor kDissents(160, 160, 160);
constexpr int kThickness = 2;

}  // namespace

VerdictMarks::VerdictMarks(QWidget* picture) : QWidget(picture) {
  setObjectName("verdictMarks");
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setGeometry(picture->rect());
  hide();
}

void VerdictMarks::setVerdict(const Verdict& verdict, double seconds, double nyquistHz) {
  verdict_ = verdict;
  seconds_ = seconds;
  nyquistHz_ = nyquistHz;
  setGeometry(parentWidget()->rect());
  update();
}

int VerdictMarks::rowOf(double hz) const {
  if (nyquistHz_ <= 0) return height() - 1;
  const double row = std::round(height() * (1.0 - hz / nyquistHz_));
  return std::clamp(static_cast<int>(row), 0, height() - 1);
}

std::pair<int, int> VerdictMarks::columnsOf(double fromSeconds, double toSeconds) const {
  if (seconds_ <= 0) return {0, width()};
  const auto column = [&](double s) { return std::clamp(static_cast<int>(std::lround(width() * s / seconds_)), 0, width()); };
  return {column(fromSeconds), column(toSeconds)};
}

void VerdictMarks::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  for (const SegmentVerdict& segment : verdict_.segments) {
    if (!segment.voted) continue;
    const auto [left, right] = columnsOf(segment.startSeconds, segment.endSeconds);
    const int row = rowOf(segment.cutoffHz);
    // A pixel of gap between neighbours keeps the segments apart.
    painter.fillRect(QRect(left + 1, row - kThickness / 2, std::max(1, right - left - 2), kThickness),
                     segment.agrees ? kAgrees : kDissents);
  }
}

}  // namespace sonavue
