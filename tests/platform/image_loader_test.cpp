#include "platform/image/image_loader.h"
#include "platform/image/png_chunks.h"
#include "platform/image/png_image.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <fstream>

#include "support/temp_folder.h"

namespace quorvel {
namespace {

void Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  // The temporary stream closes at the end of this statement, so its buffer is flushed before a
  // test loads the file.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A 2x1 picture: red, then blue.
Picture RedBlue() {
  Picture p;
  p.width = 2;
  p.height = 1;
  p.rgba = {255, 0, 0, 255, 0, 0, 255, 255};
  return p;
}

// A JPEG of `p` carrying an EXIF orientation tag (big-endian TIFF).
std::vector<std::uint8_t> JpegWithOrientation(const Picture& p, int orientation) {
  std::vector<std::uint8_t> jpeg;
  stbi_write_jpg_to_func([](void* c, void* d, int n) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(c);
    out->insert(out->end(), static_cast<std::uint8_t*>(d), static_cast<std::uint8_t*>(d) + n);
  }, &jpeg, p.width, p.height, 4, p.rgba.data(), 100);
  // The length 0x22 is 34: 2 length bytes, 6 of Exif header, 8 of TIFF header, 2 of entry count,
  // 12 of entry and 4 of next-IFD offset. The marker FF E1 isn't counted.
  const std::vector<std::uint8_t> app1 = {0xFF, 0xE1, 0x00, 0x22, 'E', 'x', 'i', 'f', 0, 0,
                                          'M', 'M', 0, 42, 0, 0, 0, 8,                      // TIFF header, IFD at 8
                                          0, 1,                                           // one entry
                                          0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, static_cast<std::uint8_t>(orientation), 0, 0,
                                          0, 0, 0, 0};
  // Goes in right after the two-byte start marker FF D8, which must stay first.
  jpeg.insert(jpeg.begin() + 2, app1.begin(), app1.end());
  return jpeg;
}

TEST(ImageLoaderTest, PngRoundTripFromAPathOrAFileUrlAndScaled) {
  TempFolder folder;
  const std::string path = folder.path() + "/red blue.png";
  std::optional<std::vector<std::uint8_t>> png = ImageLoader::EncodePng(RedBlue());
  ASSERT_TRUE(png);
  Write(path, *png);
  std::optional<Picture> same = ImageLoader::Load(path, true);
  ASSERT_TRUE(same);
  EXPECT_EQ(same->rgba, RedBlue().rgba);
  // The %20 must decode to the space in the file name, and scale 2 turns 2x1 into 4x2.
  std::optional<Picture> viaUrl = ImageLoader::Load("file://" + folder.path() + "/red%20blue.png", false, 2.0f);
  ASSERT_TRUE(viaUrl);
  EXPECT_EQ(viaUrl->width, 4);
  EXPECT_EQ(viaUrl->height, 2);
  EXPECT_FALSE(ImageLoader::Load(path, false, 0.0f));
  EXPECT_FALSE(ImageLoader::Load("http://127.0.0.1/x.png", false));
  EXPECT_FALSE(ImageLoader::Load(folder.path() + "/missing.png", false));
  Write(folder.path() + "/junk.png", {1, 2, 3});
  EXPECT_FALSE(ImageLoader::Load(folder.path() + "/junk.png", false));
  EXPECT_FALSE(ImageLoader::EncodePng(Picture{}));
}

TEST(ImageLoaderTest, TheCameraOrientationIsApplied) {
  TempFolder folder;
  const std::string path = folder.path() + "/photo.jpg";
  const std::vector<std::uint8_t> jpeg = JpegWithOrientation(RedBlue(), 6);
  EXPECT_EQ(ImageLoader::ExifOrientation(jpeg), 6);
  Write(path, jpeg);
  std::optional<Picture> upright = ImageLoader::Load(path, true);
  ASSERT_TRUE(upright);
  EXPECT_EQ(upright->width, 1);
  EXPECT_EQ(upright->height, 2);
  // Turned a quarter clockwise: the left (red) pixel ends on top.
  EXPECT_GT(upright->rgba[0], 200);
  // Byte 2 is the top pixel's blue, which would be near 255 had the turn gone the other way.
  EXPECT_LT(upright->rgba[2], 60);
  std::optional<Picture> asStored = ImageLoader::Load(path, false);
  ASSERT_TRUE(asStored);
  EXPECT_EQ(asStored->width, 2);
  EXPECT_EQ(ImageLoader::ExifOrientation({0xFF, 0xD8, 0xFF, 0xE1, 0xFF, 0xFF}), 1);  // a segment longer than the file
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

// Pictures come from downloaded content: a small file whose picture decodes to a huge one is
// refused before the decoder reserves its memory (both decoders), and one just inside the bound
// still decodes.
TEST(PictureBoundsTest, ADecodeIsBoundedByItsPixelCount) {
  struct Case {
    int width, height;
    bool sprite, photo;  // decodes as a sprite (DecodePng) / as a photo (ImageLoader)
  };
  const Case cases[] = {
      {4096, 4096, true, true},     // 16.7 million pixels: the sprites' bound
      {4200, 4200, false, true},    // past the sprites' bound, a photo still
      {8000, 6400, false, false},   // 51.2 million: past the photos' bound too
  };
  TempFolder tmp;
  stbi_write_png_compression_level = 1;  // the files stay small either way; this keeps the test quick
  for (const Case& c : cases) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(c.width) * c.height * 4, 0);
    std::string png;
    stbi_write_png_to_func([](void* out, void* d, int n) { static_cast<std::string*>(out)->append(static_cast<char*>(d), n); },
                           &png, c.width, c.height, 4, rgba.data(), c.width * 4);
    rgba = {};
    ASSERT_LT(png.size(), 4u << 20) << "the hostile file is small";
    std::optional<Image> sprite = DecodePng(png);
    EXPECT_EQ(sprite.has_value(), c.sprite) << c.width << "x" << c.height;
    if (sprite) EXPECT_EQ(sprite->rgba.size(), static_cast<std::size_t>(c.width) * c.height * 4);
    const std::string path = tmp.Path("big.png");
    std::ofstream(path, std::ios::binary) << png;
    std::optional<Picture> photo = ImageLoader::Load(path, false);
    EXPECT_EQ(photo.has_value(), c.photo) << c.width << "x" << c.height;
  }
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

// Found by the fuzzer: a 150-byte PNG one of whose chunks claims 1.2 GB, for which the decoder
// reserved that much. Refused before the decoder runs.
TEST(PictureBoundsTest, AChunkLongerThanTheFileIsRefusedBeforeDecoding) {
  static const std::uint8_t kFile[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x9d, 0x74, 0x66, 0x1a, 0x00, 0x00, 0x00, 0x11, 0x49, 0x44, 0x41, 0x54, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x9d, 0x74, 0x66, 0x00, 0x7f, 0x00, 0x00, 0x11, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x86, 0x19, 0x90, 0x39, 0x00, 0x9b, 0x7e, 0x0b, 0xf5, 0x72, 0xb0, 0xb9, 0x3c, 0x00, 0x00, 0x00, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x86, 0x19, 0x90, 0x39, 0x00, 0x9b, 0x7e, 0x0b, 0xf5, 0x72, 0xb0, 0xb9, 0x3c, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
  const std::string_view bytes(reinterpret_cast<const char*>(kFile), sizeof(kFile));
  EXPECT_FALSE(PngChunksFit(kFile, sizeof(kFile)));
  EXPECT_FALSE(DecodePng(bytes).has_value());
}

}  // namespace
}  // namespace quorvel
