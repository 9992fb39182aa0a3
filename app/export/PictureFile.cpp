/*
 * Chooses between bitmap and PNG output from a path's extension and writes a PictureBuffer.
 * Bitmaps go straight to writeBmp. PNGs are converted pixel by pixel into a QImage, encoded into
 * memory, and only then handed whole to writeFileAtomically.
 */
#include "export/PictureFile.h"

#include <QBuffer>
#include <QImageWriter>

#include "analysis/BmpWriter.h"
#include "platform/AtomicFile.h"

namespace sonavue {

PictureFormat pictureFormatOf(const std::filesystem::path& path) {
  std::string extension = path.extension().string();
  // Lowercased byte by byte, so "Shot.PNG" counts as PNG; any other extension, or none at all,
  // gives the bitmap.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".png" ? PictureFormat::Png : PictureFormat::Bmp;
}

std::string extensionOf(PictureFormat format) { return format == PictureFormat::Png ? "png" : "bmp"; }

QImage imageOf(const std::vector<Colour>& pixels, int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    // The row start is computed in size_t, and `pixels` must hold at least width × height colours.
    const auto row = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    for (int x = 0; x < width; ++x) line[x] = qtColour(pixels[row + static_cast<std::size_t>(x)]);
  }
  return image;
}

std::error_code writePicture(const std::filesystem::path& target, const PictureBuffer& picture, PictureFormat format) {
  if (format == PictureFormat::Bmp) return writeBmp(target, picture);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  if (!writer.write(imageOf(picture))) return std::make_error_code(std::errc::io_error);
  return writeFileAtomically(target, std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace sonavue
