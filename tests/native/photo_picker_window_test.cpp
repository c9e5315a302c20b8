// The host's photo picker drawn in the preview window (SDL's offscreen driver): a folder of
// pictures listed, a sub-folder opened with a click, pictures marked and confirmed, a cancel; each
// answer goes through the stand-in host to the lesson's handlers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "host_dialogs.h"
#include "native/media_library.h"
#include "native_env.h"
#include "platform/image/png_image.h"
#include "preview/photo_picker_overlay.h"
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
    Image red{8, 8, PixelBuffer(8 * 8 * 4, 0)};
    for (std::size_t i = 0; i < red.rgba.size(); i += 4) red.rgba[i] = 255, red.rgba[i + 3] = 255;
    ASSERT_TRUE(WritePngFile(photos.Path("相册/a.png"), red));
    ASSERT_TRUE(WritePngFile(photos.Path("相册/b.png"), red));
    ASSERT_TRUE(WritePngFile(photos.Path("相册/春游/c.png"), red));
    std::ofstream(photos.Path("相册/notes.txt")) << "x";
    Script("picker.folder", photos.Path("相册"));
  }
  void TearDown() override { PhotoPickerPresenting::Enable(false); }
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
  Frames(3);
  EXPECT_TRUE(test::MatchesReference(window->Capture(), "photo_picker"));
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

}  // namespace
}  // namespace quorvel
