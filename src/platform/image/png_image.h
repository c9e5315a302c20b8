// PngImage: RGBA pictures in memory and their PNG form (screenshots, sprites).
//
//   Image frame = window.Capture();
//   WritePngFile("shot.png", frame);
//   std::optional<Image> sprite = ReadPngFile("lesson/picture.png");
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/image/pixel_buffer.h"

namespace quorvel {

// Eight bits per channel, RGBA, rows from the top.
struct Image {
  int width{0};
  int height{0};
  PixelBuffer rgba;
  [[nodiscard]] bool empty() const { return width <= 0 || height <= 0; }
};

// The PNG bytes of the image; empty for an empty image.
[[nodiscard]] std::string EncodePng(const Image& image);
// Null for bytes that are not a picture, or one over 16384 pixels on a side or 16.7 million
// pixels in all (64 MiB of RGBA): pictures come from downloaded content.
[[nodiscard]] std::optional<Image> DecodePng(std::string_view bytes);
// False when the file cannot be written.
[[nodiscard]] bool WritePngFile(const std::string& path, const Image& image);
[[nodiscard]] std::optional<Image> ReadPngFile(const std::string& path);

}  // namespace quorvel
