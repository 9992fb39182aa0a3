#pragma once
// The picture as a 24-bit uncompressed Windows bitmap: every colour survives exactly.
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "platform/PictureBuffer.h"

namespace sonavue {

std::string encodeBmp24(const PictureBuffer& picture);
// Reads a 24-bit uncompressed bitmap; nullopt for anything else.
std::optional<PictureBuffer> decodeBmp24(const std::string& bytes);
// Writes beside the target and renames, so a failed write leaves nothing behind.
std::error_code writeBmp(const std::filesystem::path& target, const PictureBuffer& picture);

}  // namespace sonavue
