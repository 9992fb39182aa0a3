/*
 * Zooms the spectrogram by levels: level 0 paints the designed image, and each deeper level
 * doubles the column count, computed in 256-column tiles on a thread pool. display resets the
 * state and bumps the generation. Zooming, scrolling, dragging and resizing clamp firstColumn_ and
 * request the shown tiles nearest the middle first. Finished tiles return to the widget's thread
 * through a queued call, are dropped when their generation is stale, and stay in a map trimmed by
 * a least-recently-drawn list. Painting maps rows through the log frequency axis when that is on.
 */
#include "ui/SpectrogramView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "export/PictureFile.h"
#include "ui/CursorReadout.h"

namespace sonavue {
namespace {

constexpr int kDeepestLevel = 16;
constexpr int kWheelStep = 120;  // one notch of a mouse wheel

}  // namespace

SpectrogramView::SpectrogramView(QWidget* parent) : QWidget(parent) {
  setObjectName("spectrogramView");
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  // One thread is left for the window and the main picture.
  pool_.setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
  readout_ = new CursorReadout(this);
  // What is under the cursor changes with the view, not only when the mouse moves.
  connect(this, &SpectrogramView::viewChanged, this, &SpectrogramView::refreshReadout);
}

SpectrogramView::~SpectrogramView() { stopWorkers(); }

void SpectrogramView::display(const QImage& picture, QColor background, std::shared_ptr<const DecodedAudio> audio,
                              const Palette& palette, std::int32_t frameLength, std::int32_t hop,
                              std::int32_t columns) {
  // Stopping first means no queued task runs against the old state, and the generation bump in
  // stopWorkers discards results still in flight.
  stopWorkers();
  tiles_.clear();
  recentlyUsed_.clear();
  tilesComputed_ = 0;
  designed_ = picture;
  audio_ = std::move(audio);
  palette_ = palette;
  decibels_ = levelDecibels(palette);
  frameLength_ = frameLength;
  hop_ = hop;
  columns_ = columns;
  background_ = background;
  level_ = 0;
  wantedLevel_ = 0;
  firstColumn_ = 0;
  // The axis takes frameLength / 2 rows and the new sample rate, and keeps only its log setting
  // from the previous picture.
  frequency_ = FrequencyAxis{frameLength / 2, frameLength, audio_->samplerate, frequency_.logarithmic};
  update();
  emit viewChanged();
}

void SpectrogramView::stopWorkers() {
  // stopping_ makes running tasks skip their computation, clear drops tasks not yet started, and
  // waitForDone blocks until the running ones return.
  stopping_ = true;
  pool_.clear();
  pool_.waitForDone();
  stopping_ = false;
  pending_.clear();
  ++generation_;  // results already on their way are dropped
}

int SpectrogramView::deepestLevel() const {
  int level = 0;
  while (level < kDeepestLevel && (hop_ >> (level + 1)) >= 1) ++level;
  return level;
}

ColumnSpacing SpectrogramView::spacingAt(int level) const {
  // At hop 512 with 1000 columns, level 2 here gives 128 samples and 4000 columns; deeper levels
  // with audio go through ColumnSpacing::zoomed with the sample count.
  if (level == 0 || !audio_) {
    ColumnSpacing spacing;
    spacing.frameLength = frameLength_;
    spacing.samplesPerColumn = static_cast<double>(hop_) * std::pow(0.5, level);
    spacing.columns = static_cast<std::int64_t>(columns_) << level;
    return spacing;
  }
  return ColumnSpacing::zoomed(frameLength_, hop_, columns_, 1 << level, audio_->samplecount);
}

TimeAxis SpectrogramView::timeAxis() const {
  const ColumnSpacing spacing = spacingAt(level_);
  return {static_cast<double>(firstColumn_) * spacing.samplesPerColumn, spacing.samplesPerColumn, frameLength_,
          frequency_.samplerate};
}

void SpectrogramView::zoomAt(int steps, int x) {
  // Nothing to zoom into before a picture is shown.
  const int target = std::clamp(level_ + steps, 0, audio_ ? deepestLevel() : level_);
  if (target == level_) return;
  // The column under the cursor stays under it.
  const double column = static_cast<double>(firstColumn_ + x) * std::pow(2.0, target - level_);
  level_ = target;
  wantedLevel_ = target;
  // Level 0 shows the designed image unscrolled.
  firstColumn_ = target == 0 ? 0 : std::llround(column) - x;
  clampScroll();
  requestVisibleTiles();
  setCursor(level_ > 0 ? Qt::OpenHandCursor : Qt::ArrowCursor);
  update();
  emit viewChanged();
}

void SpectrogramView::scrollBy(int columns) {
  // Level 0 shows the whole designed picture, so there is nothing to scroll.
  if (level_ == 0) return;
  firstColumn_ += columns;
  clampScroll();
  requestVisibleTiles();
  update();
  emit viewChanged();
}

void SpectrogramView::setLogFrequency(bool on) {
  if (frequency_.logarithmic == on) return;
  frequency_.logarithmic = on;
  update();
  emit viewChanged();
}

void SpectrogramView::clampScroll() {
  const std::int64_t total = spacingAt(level_).columns;
  // The range is 0 to total minus width, so the last column can reach the right edge; a picture
  // narrower than the widget stays at 0.
  firstColumn_ = std::clamp<std::int64_t>(firstColumn_, 0, std::max<std::int64_t>(0, total - width()));
}

const LevelGrid* SpectrogramView::cachedTile(TileKey key) const {
  const auto found = tiles_.find(key);
  if (found == tiles_.end()) return nullptr;
  // Moves the key to the front of the list; recentlyUsed_ is mutable so that drawing, which is
  // const, can reorder it.
  recentlyUsed_.remove(key);
  recentlyUsed_.push_front(key);
  return &found->second;
}

QImage SpectrogramView::linearImage() const {
  const int rows = frameLength_ / 2;
  QImage image(std::max(1, width()), std::max(1, rows), QImage::Format_RGB32);
  image.fill(background_);
  if (rows <= 0) return image;
  QPainter painter(&image);
  if (level_ == 0) {
    painter.drawImage(0, 0, designed_);
    return image;
  }
  // The painter is ended so that tile cells are written straight into the image's scan lines.
  painter.end();
  const std::int64_t last = firstColumn_ + width() - 1;
  for (std::int64_t index = firstColumn_ / kTileColumns; index <= last / kTileColumns; ++index) {
    const LevelGrid* tile = cachedTile({level_, index});
    if (!tile) continue;
    // With firstColumn_ 300, tile 1 starts at column 256, so left is -44 and c starts at 44,
    // skipping the columns left of the view.
    const auto left = static_cast<int>(index * kTileColumns - firstColumn_);
    for (int y = 0; y < std::min(rows, tile->rows); ++y) {
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int c = std::max(0, -left); c < tile->columns && left + c < image.width(); ++c) {
        // kNoLevel cells keep the background.
        if (const std::uint8_t level = tile->at(y, c); level != kNoLevel) line[left + c] = qtColour(palette_[level]);
      }
    }
  }
  return image;
}

QImage SpectrogramView::shownImage() const {
  QImage linear = linearImage();
  // The log mapping applies only when the axis rows match the image height, which the one-pixel
  // image made for zero rows does not.
  if (!frequency_.logarithmic || frequency_.rows != linear.height()) return linear;
  // Each row shows the bin nearest its frequency on the log scale.
  QImage image(linear.size(), linear.format());
  const auto bytes = static_cast<std::size_t>(linear.bytesPerLine());
  for (int y = 0; y < image.height(); ++y) {
    // Row y shows bin binAt(y), counted from the bottom: with 512 rows, bin 0 is source row 511.
    const int source = frequency_.rows - 1 - frequency_.binAt(y);
    std::memcpy(image.scanLine(y), linear.constScanLine(source), bytes);
  }
  return image;
}

std::optional<int> SpectrogramView::levelAt(QPoint p) const {
  const int rows = frameLength_ / 2;
  // Only the picture's frameLength / 2 rows have a level.
  if (p.x() < 0 || p.y() < 0 || p.x() >= width() || p.y() >= rows) return std::nullopt;
  const int row = frequency_.logarithmic ? rows - 1 - frequency_.binAt(p.y()) : p.y();
  const std::int64_t column = firstColumn_ + p.x();
  if (column >= spacingAt(level_).columns) return std::nullopt;
  if (level_ == 0) {
    if (p.x() >= designed_.width()) return std::nullopt;
    // Level 0 reads the designed pixel's colour back to its palette level.
    return levelOf(palette_, colourOf(designed_.pixel(p.x(), row)));
  }
  const LevelGrid* tile = cachedTile({level_, column / kTileColumns});
  if (!tile) return std::nullopt;
  const std::uint8_t level = tile->at(row, static_cast<std::int32_t>(column % kTileColumns));
  if (level == kNoLevel) return std::nullopt;
  // decibels_ turns a tile's level index into decibels.
  return decibels_[level];
}

QString SpectrogramView::readoutAt(QPoint p) const {
  return QString::fromStdString(readoutText(timeAxis().secondsAt(p.x()), frequency_.hzAt(p.y()), levelAt(p)));
}

void SpectrogramView::requestVisibleTiles() {
  if (!audio_ || level_ == 0) return;
  const std::int64_t total = spacingAt(level_).columns;
  const std::int64_t lastTile = (total - 1) / kTileColumns;
  // The shown tiles, from the middle out, then one more on either side.
  const std::int64_t first = std::max<std::int64_t>(0, firstColumn_ / kTileColumns - 1);
  const std::int64_t last = std::min(lastTile, (firstColumn_ + width() - 1) / kTileColumns + 1);
  const double middle = static_cast<double>(firstColumn_ + width() / 2) / kTileColumns;
  std::vector<std::int64_t> order;
  for (std::int64_t i = first; i <= last; ++i) order.push_back(i);
  // With firstColumn_ 300 and width 512, the middle is 556 / 256, about 2.17, and tiles 0 to 4 are
  // asked for in the order 2, 1, 3, 0, 4.
  std::sort(order.begin(), order.end(), [middle](std::int64_t a, std::int64_t b) {
    return std::fabs(static_cast<double>(a) + 0.5 - middle) < std::fabs(static_cast<double>(b) + 0.5 - middle);
  });
  for (const std::int64_t index : order) {
    const TileKey key{level_, index};
    // Tiles already finished or in flight are not started again.
    if (tiles_.count(key) == 0 && pending_.count(key) == 0) startTile(key);
  }
}

void SpectrogramView::startTile(TileKey key) {
  pending_.insert(key);
  const ColumnSpacing spacing = spacingAt(key.first);
  const std::uint64_t generation = generation_;
  // audio is a copy of the shared pointer, so the samples outlive a later display for as long as
  // the task runs.
  pool_.start([this, key, spacing, audio = audio_, generation] {
    std::optional<LevelGrid> tile;
    // A tile of a level no longer shown is left for when it is shown again.
    if (!stopping_ && wantedLevel_ == key.first) {
      tile = columnLevels(audio->samples, audio->samplecount, spacing, key.second * kTileColumns, kTileColumns);
    }
    // The worker touches no container; tileFinished updates them on the widget's thread.
    QMetaObject::invokeMethod(
        this, [this, key, generation, tile] { tileFinished(key, generation, tile); }, Qt::QueuedConnection);
  });
}

void SpectrogramView::tileFinished(TileKey key, std::uint64_t generation, std::optional<LevelGrid> tile) {
  // pending_ was already cleared by stopWorkers when the generation moved on.
  if (generation != generation_) return;
  pending_.erase(key);
  if (!tile) {
    // A skipped tile of the shown level is asked for again; a tile of any other level waits until
    // that level is shown.
    if (key.first == level_) requestVisibleTiles();
    return;
  }
  tiles_[key] = std::move(*tile);
  ++tilesComputed_;
  recentlyUsed_.push_front(key);
  // The new tile sits at the front, so eviction takes the least recently drawn ones from the back
  // until at most kMostTiles remain.
  while (tiles_.size() > kMostTiles && !recentlyUsed_.empty()) {
    tiles_.erase(recentlyUsed_.back());
    recentlyUsed_.pop_back();
  }
  if (key.first == level_) {
    update();
    refreshReadout();
  }
}

void SpectrogramView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), background_);
  painter.drawImage(0, 0, shownImage());
}

void SpectrogramView::wheelEvent(QWheelEvent* event) {
  // Touchpads send small steps: they add up to notches.
  wheelRemainder_ += event->angleDelta().y();
  // Three touchpad events of 40 add up to one step with nothing left over; the integer division
  // truncates toward zero, so -50 leaves a remainder of -50.
  const int steps = wheelRemainder_ / kWheelStep;
  wheelRemainder_ %= kWheelStep;
  if (steps != 0) zoomAt(steps, static_cast<int>(event->position().x()));
  event->accept();
}

void SpectrogramView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || level_ == 0) return QWidget::mousePressEvent(event);
  dragging_ = true;
  dragX_ = static_cast<int>(event->position().x());
  // The start x and first column are kept, so each move places the view from the total drag rather
  // than adding step by step.
  dragFirst_ = firstColumn_;
  setCursor(Qt::ClosedHandCursor);
}

void SpectrogramView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (dragging_) {
    // Dragging 10 pixels right shows columns 10 earlier.
    firstColumn_ = dragFirst_ - (p.x() - dragX_);
    clampScroll();
    requestVisibleTiles();
    update();
    emit viewChanged();
  }
  cursor_ = p;
  readout_->showAt(readoutAt(p), p);
}

void SpectrogramView::refreshReadout() {
  // A readout hidden by leaveEvent stays hidden when the view changes.
  if (readout_->isVisible()) readout_->showAt(readoutAt(cursor_), cursor_);
}

void SpectrogramView::mouseReleaseEvent(QMouseEvent* event) {
  if (!dragging_) return QWidget::mouseReleaseEvent(event);
  dragging_ = false;
  setCursor(level_ > 0 ? Qt::OpenHandCursor : Qt::ArrowCursor);
}

void SpectrogramView::leaveEvent(QEvent* event) {
  readout_->hide();
  QWidget::leaveEvent(event);
}

void SpectrogramView::resizeEvent(QResizeEvent* event) {
  // A wider widget can leave less room to scroll and shows more tiles.
  clampScroll();
  requestVisibleTiles();
  QWidget::resizeEvent(event);
}

}  // namespace sonavue
