/*
 * Two scales for the picture. FrequencyScale is a child of the picture that lets the mouse through
 * and draws labels on a translucent backing down its left edge; TimeScale is a black strip of
 * white labels. Each keeps the axis last given and repaints on setAxis. ticks() works out
 * positions and texts from that axis and the current font on every call, so painting and labels()
 * give the same list.
 */
#include "ui/ViewerScales.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace sonavue {
namespace {

constexpr int kTickLength = 5;
// ticks() raises this when "00:00.000" plus 20 pixels is wider.
constexpr int kTimeLabelSpacing = 110;  // pixels between time labels, at least
// Black at 170 of 255 opacity: the picture shows through faintly.
const QColor kBacking(0, 0, 0, 170);

}  // namespace

FrequencyScale::FrequencyScale(QWidget* picture) : QWidget(picture) {
  setObjectName("frequencyScale");
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
}

void FrequencyScale::setAxis(const FrequencyAxis& axis) {
  axis_ = axis;
  update();
}

std::vector<FrequencyScale::Tick> FrequencyScale::ticks() const {
  std::vector<Tick> out;
  // One row or none leaves no height to spread labels over.
  if (axis_.rows <= 1) return out;
  // Row 0 is the top, so this is the highest frequency shown.
  const double top = axis_.hzAt(0);
  const int spacing = fontMetrics().height() + 4;
  const std::vector<double> hz =
      axis_.logarithmic ? logAxisTicks(axis_.binHz(), top)
                        : axisTicks(0, top, top / axis_.rows * fontMetrics().height() * 2.5);
  // Starting a spacing above row 0 lets a tick on row 0 be kept.
  int lastRow = -spacing;
  // From the top down, skipping a label that would touch the one above it.
  for (auto it = hz.rbegin(); it != hz.rend(); ++it) {
    const int row = static_cast<int>(std::lround(axis_.rowAt(*it)));
    // Ticks on or past the bottom row are also dropped.
    if (row - lastRow < spacing || row >= axis_.rows) continue;
    out.push_back({row, QString::fromStdString(frequencyLabel(*it))});
    lastRow = row;
  }
  return out;
}

QStringList FrequencyScale::labels() const {
  QStringList texts;
  for (const Tick& tick : ticks()) texts << tick.text;
  return texts;
}

void FrequencyScale::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QFontMetrics metrics = fontMetrics();
  for (const Tick& tick : ticks()) {
    // Keeps the text inside the widget for ticks near its top or bottom edge.
    const int textTop = std::clamp(tick.row - metrics.height() / 2, 0, height() - metrics.height());
    const QRect text(kTickLength + 2, textTop, metrics.horizontalAdvance(tick.text) + 6, metrics.height());
    painter.fillRect(text, kBacking);
    painter.setPen(Qt::white);
    painter.drawLine(0, tick.row, kTickLength, tick.row);
    painter.drawText(text, Qt::AlignCenter, tick.text);
  }
}

TimeScale::TimeScale(QWidget* parent) : QWidget(parent) {
  setObjectName("timeScale");
  setAutoFillBackground(true);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, Qt::black);
  colours.setColor(QPalette::WindowText, Qt::white);
  setPalette(colours);
}

void TimeScale::setAxis(const TimeAxis& axis, int pictureLeft, int columns) {
  axis_ = axis;
  pictureLeft_ = pictureLeft;
  columns_ = columns;
  update();
}

std::vector<TimeScale::Tick> TimeScale::ticks() const {
  std::vector<Tick> out;
  // Any of these zero or negative leaves the strip without labels rather than dividing by zero.
  if (axis_.samplerate <= 0 || axis_.samplesPerColumn <= 0 || columns_ <= 0) return out;
  const double from = axis_.secondsAt(0);
  const double to = axis_.secondsAt(columns_ - 1);
  const double secondsPerPixel = axis_.samplesPerColumn / axis_.samplerate;
  // Example: 512 samples a column at 44100 Hz is about 0.0116 s a pixel; 110 pixels make a least
  // step of about 1.28 s.
  const double minStep = secondsPerPixel * std::max(kTimeLabelSpacing, fontMetrics().horizontalAdvance("00:00.000") + 20);
  std::vector<double> times = axisTicks(from, to, minStep);
  // timeLabel gets the actual step, from the first two ticks; a lone tick uses the least step.
  const double step = times.size() > 1 ? times[1] - times[0] : minStep;
  for (const double t : times) {
    // The picture's column, shifted to this strip's coordinates.
    out.push_back({pictureLeft_ + static_cast<int>(std::lround(axis_.columnAt(t))),
                   QString::fromStdString(timeLabel(t, step))});
  }
  return out;
}

QStringList TimeScale::labels() const {
  QStringList texts;
  for (const Tick& tick : ticks()) texts << tick.text;
  return texts;
}

void TimeScale::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(Qt::white);
  const QFontMetrics metrics = fontMetrics();
  for (const Tick& tick : ticks()) {
    painter.drawLine(tick.x, 0, tick.x, kTickLength);
    const int w = metrics.horizontalAdvance(tick.text);
    // Keeps labels at the ends inside the strip; one wider than the strip starts at its left edge.
    const int left = std::clamp(tick.x - w / 2, 0, std::max(0, width() - w));
    painter.drawText(QRect(left, kTickLength, w, height() - kTickLength), Qt::AlignHCenter | Qt::AlignTop, tick.text);
  }
}

}  // namespace sonavue
