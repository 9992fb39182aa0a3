#pragma once
// The picture written to a file: a 24-bit bitmap as designed, or a PNG through
// Qt's image writer, chosen by the file name's extension. Either is written
// beside the target and renamed, so a failed write leaves nothing behind.
#include <QImage>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/PictureBuffer.h"

namespace sonavue {

enum class PictureFormat { Bmp, Png };

// PNG for a name ending in ".png" (any case), else the designed bitmap.
PictureFormat pictureFormatOf(const std::filesystem::path& path);
// "bmp" or "png".
std::string extensionOf(PictureFormat format);

// A picture colour as Qt's, and back.
inline QRgb qtColour(Colour c) {
  return qRgb(static_cast<int>(redOf(c)), static_cast<int>(greenOf(c)), static_cast<int>(blueOf(c)));
}
inline Colour colourOf(QRgb c) {
  return rgb(static_cast<unsigned>(qRed(c)), static_cast<unsigned>(qGreen(c)), static_cast<unsigned>(qBlue(c)));
}

// Row-major colours as an image, pixel for pixel.
QImage imageOf(const std::vector<Colour>& pixels, int width, int height);
inline QImage imageOf(const PictureBuffer& picture) {
  return imageOf(picture.pixels(), picture.width(), picture.height());
}

std::error_code writePicture(const std::filesystem::path& target, const PictureBuffer& picture, PictureFormat format);
inline std::error_code writePicture(const std::filesystem::path& target, const PictureBuffer& picture) {
  return writePicture(target, picture, pictureFormatOf(target));
}

}  // namespace sonavue
