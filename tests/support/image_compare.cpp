#include "support/image_compare.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace quorvel::test {

namespace {
// llvmpipe's output may move by a shade between Mesa versions; glyph edges by a little more.
constexpr int kTolerance = 40;
// Share of the pixels that may exceed the tolerance: in a 1000 x 500 frame, 1000 may differ and
// 1001 fail.
constexpr double kAllowedFraction = 0.002;

std::string Folder(const char* variable, const char* fallback) {
  // A variable that is set but empty counts as unset.
  const char* value = std::getenv(variable);
  return value && *value ? value : fallback;
}

#ifndef QUORVEL_SCREENSHOT_DIR
#define QUORVEL_SCREENSHOT_DIR "screenshots"
#endif
#ifndef QUORVEL_SCREENSHOT_ARTEFACTS
#define QUORVEL_SCREENSHOT_ARTEFACTS "screenshot-artefacts"
#endif

::testing::AssertionResult Judge(const ImageDifference& d, const Image& actual) {
  const double allowed = kAllowedFraction * actual.width * actual.height;
  if (d.differing <= allowed) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << d.differing << " pixels differ (allowed " << static_cast<int>(allowed)
                                       << "), largest channel difference " << d.maxDelta;
}
}  // namespace

ImageDifference CompareImages(const Image& expected, const Image& actual, int tolerance) {
  ImageDifference d;
  if (expected.width != actual.width || expected.height != actual.height) {
    // At least 1, so an empty frame against a non-empty reference still exceeds its allowance of 0
    // and fails.
    d.differing = std::max(actual.width * actual.height, 1);
    d.maxDelta = 255;
    d.diff = actual;
    return d;
  }
  d.diff = expected;
  // Four bytes per pixel. The largest of the three colour differences decides; alpha is not
  // compared.
  for (std::size_t i = 0; i + 3 < expected.rgba.size(); i += 4) {
    int delta = 0;
    for (std::size_t c = 0; c < 3; ++c)
      delta = std::max(delta, std::abs(int(expected.rgba[i + c]) - int(actual.rgba[i + c])));
    d.maxDelta = std::max(d.maxDelta, delta);
    // Points into the copy of the expected picture, so the fading below starts from the expected
    // colours.
    std::uint8_t* out = &d.diff.rgba[i];
    if (delta > tolerance) {
      ++d.differing;
      out[0] = 255, out[1] = 0, out[2] = 0;
    } else {
      // Matching pixels keep a quarter of their brightness, 200 becoming 50, so the red ones stand
      // out.
      for (std::size_t c = 0; c < 3; ++c) out[c] = static_cast<std::uint8_t>(out[c] / 4);
    }
    out[3] = 255;
  }
  return d;
}

::testing::AssertionResult MatchesReference(const Image& actual, const std::string& name) {
  namespace fs = std::filesystem;
  const fs::path reference = fs::path(QUORVEL_SCREENSHOT_DIR) / (name + ".png");
  const char* update = std::getenv("QUORVEL_UPDATE_SCREENSHOTS");
  // Any value other than exactly "1" leaves the comparison on.
  if (update && std::string(update) == "1") {
    fs::create_directories(reference.parent_path());
    if (!WritePngFile(reference.string(), actual)) return ::testing::AssertionFailure() << "cannot write " << reference;
    return ::testing::AssertionSuccess();
  }
  const fs::path artefacts = Folder("QUORVEL_SCREENSHOT_ARTEFACTS", QUORVEL_SCREENSHOT_ARTEFACTS);
  std::optional<Image> expected = ReadPngFile(reference.string());
  ImageDifference d;
  ::testing::AssertionResult result = ::testing::AssertionFailure() << "no reference picture " << reference;
  if (expected) {
    d = CompareImages(*expected, actual, kTolerance);
    result = Judge(d, actual);
    // A match returns before any artefact is written.
    if (result) return result;
  }
  fs::create_directories(artefacts);
  const fs::path actualPath = artefacts / (name + ".actual.png");
  (void)WritePngFile(actualPath.string(), actual);
  // Without a reference there is nothing to diff, and just the frame is kept. After a size
  // mismatch the diff picture is a plain copy of the frame.
  if (expected) (void)WritePngFile((artefacts / (name + ".diff.png")).string(), d.diff);
  return result << "; the frame is in " << actualPath;
}

bool WindowLeaksUnattributable() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#else
  return false;
#endif
}

Image Crop(const Image& image, int x, int y, int width, int height) {
  Image out;
  out.width = width;
  out.height = height;
  out.rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
  for (int row = 0; row < height; ++row)
    std::copy_n(image.rgba.data() + ((static_cast<std::ptrdiff_t>(y + row) * image.width + x) * 4), width * 4,
                out.rgba.data() + static_cast<std::ptrdiff_t>(row) * width * 4);
  return out;
}

::testing::AssertionResult SameFrame(const Image& expected, const Image& actual) {
  return Judge(CompareImages(expected, actual, kTolerance), actual);
}

}  // namespace quorvel::test
