#pragma once
// What the analysis of one file gives, as numbers: the front ends' presenters
// turn it into the designed picture, labels, graph and report.
#include <cstdint>
#include <vector>

namespace sonavue {

// A pixel without a level (no column of the audio there): the background shows.
inline constexpr std::uint8_t kNoLevel = 255;

// The display level (0 to 254) of every pixel of a spectrogram: `rows` rows,
// the highest frequency first, of `columns` columns, row after row.
struct LevelGrid {
  std::int32_t rows = 0;
  std::int32_t columns = 0;
  std::vector<std::uint8_t> levels;

  LevelGrid() = default;
  LevelGrid(std::int32_t r, std::int32_t c)
      : rows(r), columns(c), levels(static_cast<std::size_t>(r) * static_cast<std::size_t>(c), 0) {}
  std::uint8_t at(std::int32_t row, std::int32_t column) const {
    return levels[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(column)];
  }
  std::uint8_t& at(std::int32_t row, std::int32_t column) {
    return levels[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(column)];
  }
};

// Where the spectrogram's columns lie in the audio.
struct SpectrogramLayout {
  std::int32_t ncols = 0;  // columns computed
  std::int32_t hop = 0;    // samples between the starts of successive frames
};

// The frequency above which the picture holds (almost) nothing.
struct Cutoff {
  std::int32_t row = 0;         // picture row of the marker; 0: the content reaches the top
  std::int32_t hz = 0;
  std::int32_t captionTop = 0;  // the top edge of its caption, in picture rows
};

struct Analysis {
  LevelGrid levels;               // the picture, 128 rows of `layout.ncols` columns
  SpectrogramLayout layout;
  std::vector<double> rowlevel;   // the magnitude graph: each row's average level (dB), from the top
  Cutoff cutoff;
  std::uint32_t loadMs = 0;       // from the start of the open to the start of the analysis
  std::uint32_t analysisMs = 0;
};

}  // namespace sonavue
