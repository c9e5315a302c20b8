/*
 * Turns a local path or file URL into RGBA pixels and a picture back into PNG bytes. Load reads
 * the whole file, checks chunk lengths and header dimensions, and decodes after that, so an
 * oversized picture is refused before its pixels take memory. The orientation comes from the
 * file's bytes and is applied before any scaling. LoadFitting runs Load at full size and shrinks
 * the result through the same Scaled helper.
 */
#include "platform/image/image_loader.h"

#include "platform/image/png_chunks.h"

#include <stb/stb_image.h>
#include <stb/stb_image_resize.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace quorvel {
namespace {

constexpr int kMaxSide = 16384;
// A phone camera's largest photos, decoded: 200 MB of RGBA at the most.
constexpr std::int64_t kMaxPixels = 50'000'000;

std::optional<std::string> PathOf(std::string_view pathOrUrl) {
  constexpr std::string_view scheme = "file://";
  if (pathOrUrl.substr(0, scheme.size()) == scheme) {
    std::string_view rest = pathOrUrl.substr(scheme.size());
    if (rest.empty() || rest[0] != '/') return std::nullopt;  // file://host/... is not a local file
    std::string out;
    for (std::size_t i = 0; i < rest.size(); ++i) {
      // Two characters must follow the percent sign. In "/a%2" the sign is at index 2 and 2 + 2 is
      // not below the size 4, so it is copied as it stands.
      if (rest[i] == '%' && i + 2 < rest.size()) {
        const std::string hex(rest.substr(i + 1, 2));
        char* end = nullptr;
        const long v = std::strtol(hex.c_str(), &end, 16);
        // The number must use up both characters; "%4g" stops after one and keeps its percent
        // sign.
        if (end == hex.c_str() + 2) {
          out += static_cast<char>(v);
          i += 2;
          continue;
        }
      }
      out += rest[i];
    }
    return out;
  }
  if (pathOrUrl.find("://") != std::string_view::npos) return std::nullopt;
  return std::string(pathOrUrl);
}

// Builds an unsigned number from 1 to 4 bytes in either byte order. Big-endian 01 02 takes p[1] as
// the low byte and p[0] shifted by 8, giving 258. The caller checks that the bytes exist.
std::uint32_t Read(const std::uint8_t* p, int bytes, bool little) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint32_t>(p[little ? i : bytes - 1 - i]) << (8 * i);
  return v;
}

// Rotates or mirrors into the upright picture for EXIF orientations 2 to 8.
Picture Orient(const Picture& in, int orientation) {
  // Orientations 5 to 8 exchange the axes. With 6, a 4x2 picture becomes 2x4, and its top row
  // reads source column 0 from the bottom up: (0,1), then (0,0).
  const bool swap = orientation >= 5;
  Picture out;
  out.width = swap ? in.height : in.width;
  out.height = swap ? in.width : in.height;
  out.rgba.resize(in.rgba.size());
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      int sx = x, sy = y;
      switch (orientation) {
        case 2: sx = in.width - 1 - x; break;
        case 3: sx = in.width - 1 - x; sy = in.height - 1 - y; break;
        case 4: sy = in.height - 1 - y; break;
        case 5: sx = y; sy = x; break;
        case 6: sx = y; sy = in.height - 1 - x; break;
        case 7: sx = in.width - 1 - y; sy = in.height - 1 - x; break;
        case 8: sx = in.width - 1 - y; sy = x; break;
        default: break;
      }
      const std::size_t from = (static_cast<std::size_t>(sy) * in.width + sx) * 4;
      const std::size_t to = (static_cast<std::size_t>(y) * out.width + x) * 4;
      for (int c = 0; c < 4; ++c) out.rgba[to + c] = in.rgba[from + c];
    }
  }
  return out;
}

std::optional<Picture> Scaled(const Picture& picture, float scale) {
  const double sw = std::max(1.0, std::round(picture.width * static_cast<double>(scale)));
  const double sh = std::max(1.0, std::round(picture.height * static_cast<double>(scale)));
  // Compared while still doubles, because a huge scale could give a side that does not fit an int.
  if (sw > kMaxSide || sh > kMaxSide) return std::nullopt;
  Picture scaled;
  scaled.width = static_cast<int>(sw);
  scaled.height = static_cast<int>(sh);
  scaled.rgba.resize(static_cast<std::size_t>(scaled.width) * scaled.height * 4);
  // The zero strides tell stb that rows are packed without padding.
  if (!stbir_resize_uint8(picture.rgba.data(), picture.width, picture.height, 0, scaled.rgba.data(), scaled.width, scaled.height, 0, 4))
    return std::nullopt;
  return scaled;
}

}  // namespace

// Walks the JPEG segments after the two-byte start marker until it meets the EXIF one. Each offset
// read from the file is checked against the size before use, and a broken or truncated structure
// counts as orientation 1.
int ImageLoader::ExifOrientation(const std::vector<std::uint8_t>& b) {
  if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return 1;
  std::size_t at = 2;
  while (at + 4 <= b.size() && b[at] == 0xFF) {
    const std::uint8_t marker = b[at + 1];
    const std::size_t length = Read(&b[at + 2], 2, false);
    if (length < 2 || at + 2 + length > b.size()) return 1;
    // A length of 16 is the least that holds the two length bytes, the six of the EXIF tag and the
    // eight-byte TIFF header.
    if (marker == 0xE1 && length >= 16 && std::string_view(reinterpret_cast<const char*>(&b[at + 4]), 6) == std::string_view("Exif\0\0", 6)) {
      const std::uint8_t* tiff = &b[at + 10];
      const std::size_t size = length - 8;
      const bool little = tiff[0] == 'I';
      if (size < 8) return 1;
      const std::size_t ifd = Read(tiff + 4, 4, little);
      if (ifd + 2 > size) return 1;
      const std::size_t entries = Read(tiff + ifd, 2, little);
      for (std::size_t i = 0; i < entries; ++i) {
        // Offsets count from the TIFF header. A two-byte count comes first, then 12-byte entries:
        // with the directory at 8, entry 1 starts at 8 + 2 + 12 = 22.
        const std::size_t e = ifd + 2 + i * 12;
        if (e + 12 > size) return 1;
        if (Read(tiff + e, 2, little) == 0x0112) {
          const int v = static_cast<int>(Read(tiff + e + 8, 2, little));
          return v >= 1 && v <= 8 ? v : 1;
        }
      }
      return 1;
    }
    if (marker == 0xDA) return 1;  // image data: no EXIF before it
    // The length counts its own two bytes but not the two of the marker.
    at += 2 + length;
  }
  return 1;
}

std::optional<Picture> ImageLoader::Load(std::string_view pathOrUrl, bool fixOrientation, float scale) {
  // Written as a negation so that NaN, which fails every comparison, is refused too.
  if (!(scale > 0.0f) || !std::isfinite(scale)) return std::nullopt;
  std::optional<std::string> path = PathOf(pathOrUrl);
  if (!path) return std::nullopt;
  std::ifstream in(*path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The 256 MiB limit also keeps the size within the int that stb takes.
  if (bytes.empty() || bytes.size() > 256u * 1024 * 1024) return std::nullopt;
  int w = 0, h = 0, channels = 0;
  if (!PngChunksFit(bytes.data(), bytes.size())) return std::nullopt;
  // The side limit alone is not enough: 16384x16384 passes it but has over 268 million pixels.
  if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels) || w <= 0 || h <= 0 ||
      w > kMaxSide || h > kMaxSide || static_cast<std::int64_t>(w) * h > kMaxPixels)
    return std::nullopt;
  stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (pixels == nullptr) return std::nullopt;
  Picture picture;
  picture.width = w;
  picture.height = h;
  picture.rgba = PixelBuffer::Adopt(pixels, static_cast<std::size_t>(w) * h * 4, &stbi_image_free);
  if (fixOrientation) {
    const int orientation = ExifOrientation(bytes);
    if (orientation != 1) picture = Orient(picture, orientation);
  }
  if (scale != 1.0f) return Scaled(picture, scale);
  return picture;
}

std::optional<Picture> ImageLoader::LoadFitting(std::string_view pathOrUrl, bool fixOrientation, int maxSide) {
  if (maxSide < 1) return std::nullopt;
  std::optional<Picture> picture = Load(pathOrUrl, fixOrientation);
  const int longest = picture ? std::max(picture->width, picture->height) : 0;
  // A failed load has `longest` 0 and returns here as nullopt, so the line below has a picture to
  // read. For 4000x3000 and a maxSide of 200 the scale is 0.05, giving 200x150.
  if (longest <= maxSide) return picture;
  return Scaled(*picture, static_cast<float>(maxSide) / static_cast<float>(longest));
}

std::optional<std::vector<std::uint8_t>> ImageLoader::EncodePng(const Picture& picture) {
  // stb reads width * height * 4 bytes without knowing the buffer's size, so a mismatch must stop
  // here.
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.rgba.size() != static_cast<std::size_t>(picture.width) * picture.height * 4)
    return std::nullopt;
  std::vector<std::uint8_t> out;
  auto sink = [](void* context, void* data, int size) {
    auto* target = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    try {
      target->insert(target->end(), bytes, bytes + size);
    } catch (...) {
      target->clear();  // out of memory inside stb's callback: nothing may cross it
    }
  };
  if (!stbi_write_png_to_func(sink, &out, picture.width, picture.height, 4, picture.rgba.data(), picture.width * 4)) return std::nullopt;
  return out;
}

}  // namespace quorvel
