#pragma once
// The viewer's picture that zooms: at the first level it shows the designed
// picture itself; each level in (the mouse wheel) halves the samples per
// column, around the cursor, and dragging scrolls. Zoomed columns are computed
// from the decoded audio already in memory, in tiles, on worker threads; the
// window never waits for them, and finished tiles are kept, so going back to a
// level shows it at once. A logarithmic frequency scale is an option.
#include <QImage>
#include <QThreadPool>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include "analysis/ColourMap.h"
#include "analysis/PictureAxes.h"
#include "analysis/SpectrogramTile.h"
#include "core/DecodedAudio.h"
#include "core/Palette.h"

namespace sonavue {

class CursorReadout;

class SpectrogramView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kTileColumns = 256;
  static constexpr std::size_t kMostTiles = 400;  // about 50 MB of finished tiles

  explicit SpectrogramView(QWidget* parent);
  ~SpectrogramView() override;

  // The designed picture (its image, as painted, and its background) and the
  // audio it was painted from, with the picture's spacing; back to the first level.
  void display(const QImage& picture, QColor background, std::shared_ptr<const DecodedAudio> audio,
               const Palette& palette, std::int32_t frameLength, std::int32_t hop, std::int32_t columns);

  int level() const { return level_; }
  int deepestLevel() const;
  std::int64_t firstColumn() const { return firstColumn_; }
  // Steps in (positive) or out around picture column `x`.
  void zoomAt(int steps, int x);
  void scrollBy(int columns);
  void setLogFrequency(bool on);
  bool logFrequency() const { return frequency_.logarithmic; }

  TimeAxis timeAxis() const;
  const FrequencyAxis& frequencyAxis() const { return frequency_; }
  // What the view shows, as it would paint it now.
  QImage shownImage() const;
  // Tiles computed since display(), and whether some are still being computed.
  int tilesComputed() const { return tilesComputed_; }
  bool busy() const { return !pending_.empty(); }
  // The text the cursor readout shows for picture pixel `p`.
  QString readoutAt(QPoint p) const;

 signals:
  void viewChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  using TileKey = std::pair<int, std::int64_t>;  // level, tile index

  ColumnSpacing spacingAt(int level) const;
  void clampScroll();
  // The linear picture of the shown columns (tiles not yet finished are background).
  QImage linearImage() const;
  void requestVisibleTiles();
  void startTile(TileKey key);
  void tileFinished(TileKey key, std::uint64_t generation, std::optional<LevelGrid> tile);
  const LevelGrid* cachedTile(TileKey key) const;
  void stopWorkers();
  // The level (dB) shown at picture pixel `p`; nothing where no column is finished.
  std::optional<int> levelAt(QPoint p) const;
  void refreshReadout();

  QImage designed_;
  std::shared_ptr<const DecodedAudio> audio_;  // the tiles' workers share it
  Palette palette_{};
  LevelDecibels decibels_{};
  std::int32_t frameLength_ = 0;
  std::int32_t hop_ = 0;
  std::int32_t columns_ = 0;
  QColor background_;

  int level_ = 0;
  std::int64_t firstColumn_ = 0;
  FrequencyAxis frequency_;

  // Tiles keep levels, painted through the palette as they are drawn.
  std::map<TileKey, LevelGrid> tiles_;
  mutable std::list<TileKey> recentlyUsed_;  // the front was drawn last
  std::set<TileKey> pending_;
  int tilesComputed_ = 0;
  std::uint64_t generation_ = 0;
  std::atomic<int> wantedLevel_{0};
  std::atomic<bool> stopping_{false};
  QThreadPool pool_;

  int wheelRemainder_ = 0;
  bool dragging_ = false;
  int dragX_ = 0;
  std::int64_t dragFirst_ = 0;
  CursorReadout* readout_ = nullptr;
  QPoint cursor_;  // where the mouse was last over the picture
};

}  // namespace sonavue
