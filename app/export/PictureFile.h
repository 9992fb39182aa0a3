#pragma once
// The picture written to a file: a 24-bit bitmap as designed, or a PNG through
// Qt's image writer, chosen by the file name's extension. Either is written
// beside the target and renamed, so a failed write leaves nothing behind.
#include <QImage>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/PictureBuffer.h"

namespace sonavue {

enum class PictureFormat { Bmp, Png };

// PNG for a name ending in ".png" (any case), else the designed bitmap.
PictureFormat pictureFormatOf(const std::filesystem::path& path);
// "bmp" or "png".
std::string extensionOf(PictureFormat format);

// The picture as an image, pixel for pixel.
QImage imageOf(const PictureBuffer& picture);

std::error_code writePicture(const std::filesystem::path& target, const PictureBuffer& picture, PictureFormat format);
inline std::error_code writePicture(const std::filesystem::path& target, const PictureBuffer& picture) {
  return writePicture(target, picture, pictureFormatOf(target));
}

}  // namespace sonavue
