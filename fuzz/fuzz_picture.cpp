// Pictures from downloaded content and from the media library: the decoders and the EXIF reader,
// over any bytes. A decoded picture holds exactly its pixels.
#include "fuzz_input.h"
#include "platform/image/image_loader.h"
#include "platform/image/png_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvel;
  if (std::optional<Image> image = DecodePng(fuzz::Text(data, size))) {
    fuzz::Require(image->width > 0 && image->height > 0, "a decoded picture has a size");
    fuzz::Require(image->rgba.size() == static_cast<std::size_t>(image->width) * image->height * 4, "RGBA per pixel");
  }
  const int orientation = ImageLoader::ExifOrientation(std::vector<std::uint8_t>(data, data + size));
  fuzz::Require(orientation >= 1 && orientation <= 8, "an orientation is 1 to 8");
  return 0;
}
