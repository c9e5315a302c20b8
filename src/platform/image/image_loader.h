// ImageLoader: pictures from a file path or a file URL ("file:///a/b.jpg"), with the camera's
// orientation applied and a scale factor, and PNG encoding of a picture.
//
//   std::optional<Picture> p = ImageLoader::Load("file:///tmp/photo.jpg", /*fixOrientation=*/true, 0.5f);
//   std::optional<std::vector<std::uint8_t>> png = ImageLoader::EncodePng(*p);
//
// Any thread. Failures (missing file, undecodable data, other URL schemes, a picture too large:
// over 16384 pixels on a side or 50 million in all) give nullopt; nothing throws.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/image/pixel_buffer.h"

namespace quorvel {

// 8-bit RGBA, rows top to bottom.
struct Picture {
  int width{0};
  int height{0};
  PixelBuffer rgba;
};

class ImageLoader {
 public:
  // A scale of 1 keeps the size; other positive scales resize (each side at least 1 pixel);
  // a scale of 0 or less, or one making a side above 16384 pixels, fails.
  static std::optional<Picture> Load(std::string_view pathOrUrl, bool fixOrientation, float scale = 1.0f);
  // The picture shrunk, keeping its shape, so that no side is above `maxSide` (a smaller one keeps
  // its size): a thumbnail. The bounds of Load hold for the picture before it shrinks.
  static std::optional<Picture> LoadFitting(std::string_view pathOrUrl, bool fixOrientation, int maxSide);
  static std::optional<std::vector<std::uint8_t>> EncodePng(const Picture& picture);
  // The EXIF orientation (1 to 8) of a JPEG file's bytes; 1 when it has none.
  static int ExifOrientation(const std::vector<std::uint8_t>& bytes);
};

}  // namespace quorvel
