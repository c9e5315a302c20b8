// The host's photo picker drawn in the preview window (SDL's offscreen driver): a folder of
// pictures listed, a sub-folder opened with a click, pictures marked and confirmed, a cancel; each
// answer goes through the stand-in host to the lesson's handlers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <array>
#include <chrono>
#include <thread>
#include <utility>

#include "host_dialogs.h"
#include "native/media_library.h"
#include "native_env.h"
#include "platform/image/png_image.h"
#include "preview/photo_picker_overlay.h"
#include "preview/picture_thumbnails.h"
#include "preview/preview_window.h"
#include "support/image_compare.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

using test::Script;

class PhotoPickerWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (test::WindowLeaksUnattributable()) GTEST_SKIP() << "a leak-checked build cannot judge the window";
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    window = PreviewWindow::Open(n.env.engine, {});
    AddPhotoPickerOverlay(n.env.engine);
    PhotoPickerPresenting::Enable(true);
    // A pictures folder: a sub-folder, two pictures, a text file the picker leaves out.
    std::filesystem::create_directories(photos.Path("相册/春游"));
    // A tall red picture and a wide one of two colours, so the thumbnails show their shapes.
    ASSERT_TRUE(WritePngFile(photos.Path("相册/a.png"), Picture(8, 16, {230, 40, 40}, {230, 40, 40})));
    ASSERT_TRUE(WritePngFile(photos.Path("相册/b.png"), Picture(300, 100, {40, 90, 220}, {250, 200, 40})));
    ASSERT_TRUE(WritePngFile(photos.Path("相册/春游/c.png"), Picture(8, 8, {230, 40, 40}, {230, 40, 40})));
    std::ofstream(photos.Path("相册/notes.txt")) << "x";
    Script("picker.folder", photos.Path("相册"));
  }
  void TearDown() override { PhotoPickerPresenting::Enable(false); }
  // width×height, its left half one colour and its right half another.
  static Image Picture(int width, int height, std::array<std::uint8_t, 3> left, std::array<std::uint8_t, 3> right) {
    Image image{width, height, PixelBuffer(static_cast<std::size_t>(width) * height * 4, 255)};
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        for (int c = 0; c < 3; ++c) image.rgba[(static_cast<std::size_t>(y) * width + x) * 4 + c] = (x < width / 2 ? left : right)[c];
    return image;
  }
  // Frames until `done`, for at most ten seconds: decoding runs on a worker of its own.
  template <class Done>
  bool FramesUntil(Done done) {
    for (int i = 0; i < 1000; ++i) {
      if (done()) return true;
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) n.Deliver();
  }
  void Click(const Rect& r) {
    const Vector2 at{r.x + r.width / 2, r.y + r.height / 2};
    window->PostMouseMove(at);
    window->PostMouseButton(at, true);
    Frames(2);
    window->PostMouseButton(at, false);
    Frames(3);
  }
  test::NativeEnv n;
  TempFolder photos;
  std::unique_ptr<PreviewWindow> window;
};

TEST_F(PhotoPickerWindowTest, PicturesAreMarkedAndConfirmed) {
  std::string seen;
  NativePlugins::mediaLibrary()->SeletePhotos(
      [&](const std::vector<std::string>& paths) {
        for (const auto& p : paths) seen += "path:" + p.substr(photos.path().size()) + ";";
      },
      [&](int reason) { seen += "fail:" + std::to_string(reason); }, true);
  Frames(6);
  const PresentedPicker* picker = PhotoPickerPresenting::Current();
  ASSERT_NE(picker, nullptr);
  ASSERT_EQ(picker->entries.size(), 4u);  // .., 春游, a.png, b.png
  Click(PhotoPickerOverlay::RowRect(1280, 720, 2));  // a.png marked
  auto* overlay = n.env.engine.FindNode("PhotoPickerOverlay")->GetComponent<PhotoPickerOverlay>();
  ASSERT_TRUE(FramesUntil([&] { return overlay->thumbnailsPending() == 0; }));
  Frames(2);
  const Image frame = window->Capture();
  EXPECT_TRUE(test::MatchesReference(frame, "photo_picker"));
  // b.png's thumbnail at its row's left: blue, then yellow (a difference the reference's tolerance
  // would let pass).
  const Rect row = PhotoPickerOverlay::RowRect(1280, 720, 3);
  auto at = [&](float x) {
    const std::size_t i = (static_cast<std::size_t>(row.y + row.height / 2) * frame.width + static_cast<std::size_t>(x)) * 4;
    return std::array<int, 3>{frame.rgba[i], frame.rgba[i + 1], frame.rgba[i + 2]};
  };
  EXPECT_EQ(at(row.x + 16), (std::array<int, 3>{40, 90, 220}));
  EXPECT_EQ(at(row.x + 40), (std::array<int, 3>{250, 200, 40}));
  Click(PhotoPickerOverlay::RowRect(1280, 720, 1));  // into 春游
  ASSERT_NE(PhotoPickerPresenting::Current(), nullptr);
  EXPECT_EQ(PhotoPickerPresenting::Current()->entries.size(), 2u);  // .., c.png
  Click(PhotoPickerOverlay::RowRect(1280, 720, 1));  // c.png marked
  Click(PhotoPickerOverlay::ConfirmRect(1280, 720));
  Frames(2);
  EXPECT_EQ(seen, "path:/相册/春游/c.png;");
  EXPECT_EQ(PhotoPickerPresenting::Current(), nullptr);
}

TEST_F(PhotoPickerWindowTest, ASingleChoiceIsPickedAtOnceAndCancelIsACancellation) {
  std::string seen;
  auto ask = [&] {
    NativePlugins::mediaLibrary()->SeletePhotos(
        [&](const std::vector<std::string>& paths) { seen += "path:" + paths.front().substr(photos.path().size()) + ";"; },
        [&](int reason) { seen += "fail:" + std::to_string(reason) + ";"; }, false);
    Frames(4);
  };
  ask();
  Click(PhotoPickerOverlay::RowRect(1280, 720, 3));  // b.png
  Frames(2);
  ask();
  Click(PhotoPickerOverlay::CancelRect(1280, 720));
  Frames(2);
  EXPECT_EQ(seen, "path:/相册/b.png;fail:1;");
}

// Thumbnails are decoded small, once, and only so many are kept; a file that is no picture is given
// up for good.
TEST_F(PhotoPickerWindowTest, ThumbnailsAreSmallCachedAndBounded) {
  ASSERT_TRUE(WritePngFile(photos.Path("wide.png"), Picture(300, 100, {0, 0, 0}, {0, 0, 0})));
  ASSERT_TRUE(WritePngFile(photos.Path("small.png"), Picture(10, 6, {0, 0, 0}, {0, 0, 0})));
  std::ofstream(photos.Path("broken.png")) << "not a picture";
  PictureThumbnails thumbnails(2, 96);
  auto decoded = [&](const std::string& name) {
    std::optional<PictureThumbnails::Thumbnail> t;
    (void)FramesUntil([&] { return (t = thumbnails.Find(photos.Path(name))) || thumbnails.pending() == 0; });
    return t ? t : thumbnails.Find(photos.Path(name));
  };
  const std::optional<PictureThumbnails::Thumbnail> wide = decoded("wide.png");
  ASSERT_TRUE(wide);
  EXPECT_EQ(std::pair(wide->width, wide->height), std::pair(96, 32));
  const std::optional<PictureThumbnails::Thumbnail> small = decoded("small.png");
  ASSERT_TRUE(small);
  EXPECT_EQ(std::pair(small->width, small->height), std::pair(10, 6));
  EXPECT_EQ(thumbnails.Find(photos.Path("wide.png"))->texture, wide->texture);  // kept, not decoded again
  EXPECT_EQ(thumbnails.pending(), 0u);

  // A third file: the least recently drawn (small.png) goes.
  EXPECT_FALSE(decoded("broken.png"));
  EXPECT_EQ(thumbnails.kept(), 2u);
  EXPECT_FALSE(thumbnails.Find(photos.Path("broken.png")));
  EXPECT_EQ(thumbnails.pending(), 0u);  // not tried again
  EXPECT_TRUE(thumbnails.Find(photos.Path("wide.png")));
  EXPECT_FALSE(thumbnails.Find(photos.Path("small.png")));  // asked for anew
  EXPECT_EQ(thumbnails.pending(), 1u);
}

}  // namespace
}  // namespace quorvel
