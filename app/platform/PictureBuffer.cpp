/*
 * Stores pixels row by row in one vector at index y * width + x, and bumps a revision counter on
 * every change.
 */
#include "platform/PictureBuffer.h"

#include <algorithm>

namespace sonavue {

PictureBuffer::PictureBuffer(int width, int height, Colour background) : background_(background) {
  resize(width, height);
}

void PictureBuffer::resize(int width, int height) {
  // Negative sizes clamp to zero, giving an empty picture.
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), background_);
  ++revision_;
}

void PictureBuffer::Clear() {
  std::fill(pixels_.begin(), pixels_.end(), background_);
  ++revision_;
}

void PictureBuffer::SetPixelV(int x, int y, Colour colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  // Writing the colour a pixel already has still counts as a change.
  pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] = colour;
  ++revision_;
}

Colour PictureBuffer::GetPixel(int x, int y) const {
  // CLR_INVALID lies above anything rgb() can return, since that tops out at 0xFFFFFF.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return CLR_INVALID;
  return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
}

}  // namespace sonavue
