/*
 * Converts images to and from PNG bytes in memory, with file versions built on top. WritePngFile
 * encodes fully before it opens the file, so a failed encode leaves an existing file untouched.
 * DecodePng checks chunk lengths, then the header's dimensions, then decodes. An empty string
 * stands for a failed encode, nullopt for a failed decode.
 */
#include "platform/image/png_image.h"

#include "platform/image/png_chunks.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <climits>
#include <cstdint>
#include <fstream>
#include <iterator>

namespace quorvel {

namespace {
constexpr int kMaxSide = 16384;
// 16384x1024 is exactly this many pixels and still passes; one more row is refused.
constexpr std::int64_t kMaxPixels = std::int64_t{1} << 24;

void AppendBytes(void* context, void* data, int size) {
  if (size > 0) static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}
}  // namespace

std::string EncodePng(const Image& image) {
  std::string out;
  // The byte count must match the dimensions, since stb trusts them when it reads the pixels.
  if (image.empty() || image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) return out;
  if (stbi_write_png_to_func(&AppendBytes, &out, image.width, image.height, 4, image.rgba.data(), image.width * 4) == 0)
    out.clear();
  return out;
}

std::optional<Image> DecodePng(std::string_view bytes) {
  // stb takes the length as an int, so a larger input is refused before the cast.
  if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int length = static_cast<int>(bytes.size());
  int width = 0, height = 0, channels = 0;
  // The header and the chunks' lengths first: a hostile file must not make the decoder reserve
  // gigabytes.
  if (!PngChunksFit(data, bytes.size())) return std::nullopt;
  if (!stbi_info_from_memory(data, length, &width, &height, &channels)) return std::nullopt;
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return std::nullopt;
  if (static_cast<std::int64_t>(width) * height > kMaxPixels) return std::nullopt;
  // The 4 asks for RGBA whatever the file holds; `channels` receives the file's own count.
  stbi_uc* pixels = stbi_load_from_memory(data, length, &width, &height, &channels, 4);
  if (!pixels) return std::nullopt;
  Image image;
  image.width = width;
  image.height = height;
  // Held once: the decoder's own buffer becomes the picture's.
  image.rgba = PixelBuffer::Adopt(pixels, static_cast<std::size_t>(width) * height * 4, &stbi_image_free);
  return image;
}

bool WritePngFile(const std::string& path, const Image& image) {
  const std::string bytes = EncodePng(image);
  if (bytes.empty()) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open also shows here, because writing to an unopened stream sets its error state.
  return static_cast<bool>(out);
}

std::optional<Image> ReadPngFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return DecodePng(bytes);
}

}  // namespace quorvel
