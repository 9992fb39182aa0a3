/*
 * Draws, over the spectrogram picture it covers, a bar per voting segment at that segment's cutoff
 * row, and a dashed, captioned line at the verdict's own cutoff when it stands apart from the
 * designed marker. setVerdict stores the verdict and the picture's span in time and frequency,
 * takes the parent's size, places the caption and asks for a repaint. paintEvent then maps seconds
 * to columns and hertz to rows through columnsOf and rowOf. The widget lets the mouse through to
 * the picture and starts hidden, as does its caption.
 */
#include "ui/VerdictMarks.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace sonavue {
namespace {

// One colour serves the agreeing bars and the own-cutoff line and caption, so they read as one.
const QColor kAgrees(255, 220, 0);
const QColor kDissents(160, 160, 160);
constexpr int kThickness = 2;
// Cutoffs closer than this are the same to the eye: one marker says it.
constexpr double kSameCutoffHz = 150;

}  // namespace

// `picture` must not be null: its rect is read at once to cover it.
VerdictMarks::VerdictMarks(QWidget* picture) : QWidget(picture) {
  setObjectName("verdictMarks");
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setGeometry(picture->rect());
  caption_ = new QLabel(this);
  caption_->setObjectName("verdictCutoffCaption");
  QFont small = caption_->font();
  // Four fifths of the label's default size: 10 points become 8.
  small.setPointSizeF(small.pointSizeF() * 0.8);
  caption_->setFont(small);
  QPalette colours = caption_->palette();
  colours.setColor(QPalette::WindowText, kAgrees);
  colours.setColor(QPalette::Window, Qt::black);
  caption_->setPalette(colours);
  caption_->setAutoFillBackground(true);
  caption_->hide();
  hide();
}

bool VerdictMarks::showsOwnCutoff() const {
  const bool hasCutoff = verdict_.cutoffHz > 0 && (verdict_.kind == VerdictClass::Lossy || verdict_.kind == VerdictClass::Upsampled);
  // Example: verdict at 16000 Hz, marker at 16100: 100 < 150, no line of its own; marker at 15800:
  // 200 ≥ 150, the line shows. With no marker (0) it shows whenever there is a cutoff.
  return hasCutoff && (markerHz_ <= 0 || std::fabs(verdict_.cutoffHz - markerHz_) >= kSameCutoffHz);
}

void VerdictMarks::setVerdict(const Verdict& verdict, double seconds, double nyquistHz, double markerHz) {
  verdict_ = verdict;
  seconds_ = seconds;
  nyquistHz_ = nyquistHz;
  markerHz_ = markerHz;
  // Rows and columns come from this widget's own size, so it follows the picture's current size
  // first.
  setGeometry(parentWidget()->rect());
  caption_->setVisible(showsOwnCutoff());
  if (showsOwnCutoff()) {
    caption_->setText(QString("verdict %1 kHz").arg(verdict_.cutoffHz / 1000, 0, 'f', 1));
    caption_->adjustSize();
    const int row = rowOf(verdict_.cutoffHz);
    // At the right end, above the line, or below it where the top leaves no room.
    const int top = row - caption_->height() - 1 >= 0 ? row - caption_->height() - 1 : row + 2;
    caption_->move(width() - caption_->width() - 1, top);
  }
  update();
}

int VerdictMarks::rowOf(double hz) const {
  // With no Nyquist frequency known every frequency lands on the bottom row.
  if (nyquistHz_ <= 0) return height() - 1;
  // Example: height 400, Nyquist 22050, 16000 Hz: 400 × (1 - 0.7256) = 109.75, row 110. The clamp
  // puts anything above Nyquist on row 0.
  const double row = std::round(height() * (1.0 - hz / nyquistHz_));
  return std::clamp(static_cast<int>(row), 0, height() - 1);
}

std::pair<int, int> VerdictMarks::columnsOf(double fromSeconds, double toSeconds) const {
  // With no duration known a segment spans the whole width.
  if (seconds_ <= 0) return {0, width()};
  // Example: width 800, 200 seconds shown, 50 s gives column 200.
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
  if (showsOwnCutoff()) {
    painter.setPen(QPen(kAgrees, 1, Qt::DashLine));
    const int row = rowOf(verdict_.cutoffHz);
    painter.drawLine(0, row, width(), row);
  }
}

}  // namespace sonavue
