#pragma once
// A picture that keeps its drawing: one colour per pixel in the layout
// R + 256*G + 65536*B, a background colour that Clear fills with.
#include <cstdint>
#include <vector>

namespace sonavue {

using Colour = std::uint32_t;

constexpr Colour rgb(unsigned r, unsigned g, unsigned b) { return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16); }
constexpr unsigned redOf(Colour c) { return c & 0xFF; }
constexpr unsigned greenOf(Colour c) { return (c >> 8) & 0xFF; }
constexpr unsigned blueOf(Colour c) { return (c >> 16) & 0xFF; }

// What GetPixel returns for a point outside the picture.
inline constexpr Colour CLR_INVALID = 0xFFFFFFFF;

class PictureBuffer {
 public:
  PictureBuffer() = default;
  PictureBuffer(int width, int height, Colour background);

  int width() const { return width_; }
  int height() const { return height_; }
  Colour background() const { return background_; }

  // Resizing keeps nothing: the picture is cleared to its background.
  void resize(int width, int height);
  void Clear();
  // Points outside the picture are ignored.
  void SetPixelV(int x, int y, Colour colour);
  Colour GetPixel(int x, int y) const;
  const std::vector<Colour>& pixels() const { return pixels_; }
  // Changes with every change of the picture, so that a copy of it knows when it is stale.
  std::uint64_t revision() const { return revision_; }

 private:
  int width_ = 0;
  int height_ = 0;
  Colour background_ = 0;
  std::vector<Colour> pixels_;
  std::uint64_t revision_ = 0;
};

}  // namespace sonavue
