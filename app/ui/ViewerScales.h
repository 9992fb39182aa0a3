#pragma once
// The viewer's scales: the frequencies down the left edge of the picture (over
// it, on a dark backing) and the times along a strip under it; both follow
// the view as it zooms and scrolls.
#include <QWidget>

#include <vector>

#include "analysis/PictureAxes.h"

namespace sonavue {

class FrequencyScale : public QWidget {
  Q_OBJECT
 public:
  explicit FrequencyScale(QWidget* picture);
  void setAxis(const FrequencyAxis& axis);
  // The labels as drawn, top to bottom, for tests and for the log scale's check.
  QStringList labels() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Tick {
    int row;
    QString text;
  };
  std::vector<Tick> ticks() const;
  FrequencyAxis axis_;
};

class TimeScale : public QWidget {
  Q_OBJECT
 public:
  explicit TimeScale(QWidget* parent);
  // `pictureLeft`: where column 0 of the picture is in this strip; `columns`: how many show.
  void setAxis(const TimeAxis& axis, int pictureLeft, int columns);
  QStringList labels() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Tick {
    int x;
    QString text;
  };
  std::vector<Tick> ticks() const;
  TimeAxis axis_;
  int pictureLeft_ = 0;
  int columns_ = 0;
};

}  // namespace sonavue
