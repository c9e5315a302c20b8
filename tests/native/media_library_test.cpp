// Photo picking through the stand-in picker and its host message.
#include <gtest/gtest.h>

#include "native/media_library.h"
#include "native_env.h"

namespace quorvel {
namespace {

using test::HostJournal;
using test::NativeEnv;
using test::Script;

// Covers picking, saving and uploading pictures through the scripted host. Seen gathers whatever
// the two selection handlers report into one string, so a single comparison shows which one ran,
// with what, and that it ran once. Its handlers capture this, so the object has to stay alive
// until the answer is delivered.
struct Seen {
  std::string text;
  void Bind(MediaLibrary& media) {
    media.SeletePhotos(
        [this](const std::vector<std::string>& paths) {
          text += "paths:";
          for (const auto& p : paths) text += p + "|";
        },
        [this](int reason) { text += "fail:" + std::to_string(reason); }, true);
  }
};

TEST(MediaLibraryTest, PickerAnswersReachTheSelectionHandlers) {
  NativeEnv n;
  MediaLibrary* media = NativePlugins::mediaLibrary();
  ASSERT_NE(media, nullptr);
  struct Case {
    const char* paths;
    const char* reason;
    const char* seen;
  } cases[] = {
      {"/sd/a.jpg;/sd/b.jpg", "pick-image-selected", "paths:/sd/a.jpg|/sd/b.jpg|"},
      {"", "pick-image-cancelled", "fail:1"},  // a cancelled pick names no paths: still a cancellation
      {"", "pick-image-selected", "fail:2"},   // no paths otherwise: FAILED whatever the host says
      {"/sd/a.jpg", "pick-image-cancelled", "fail:1"},
      {"/sd/a.jpg", "pick-image-failed", "fail:2"},
      {"/sd/a.jpg", "pick-image-lost", ""},  // an unknown reason fails the answer: no handler runs
  };
  for (const Case& c : cases) {
    // Paths and reason are both scripted before the pick starts. Paths are split at semicolons, so
    // "/sd/a.jpg;/sd/b.jpg" reaches the handler as two entries, but a cancelled or failed reason
    // wins even when a path is present.
    Script("picker.paths", c.paths);
    Script("picker.reason", c.reason);
    Seen seen;
    seen.Bind(*media);
    n.Deliver();
    EXPECT_EQ(seen.text, c.seen) << c.paths << " " << c.reason;
  }
  EXPECT_TRUE(n.env.logs.Contains("unknown finish reason: pick-image-lost", LogType::Exception));
  EXPECT_EQ(n.env.logs.Count(" 11  2"), 2);
  (void)HostJournal();
  media->SeletePhotos(nullptr, nullptr, false);
  // Null handlers do not stop the request. The first 16 characters are exactly "PickImage(3,1.0)";
  // what the journal holds after them is left open.
  EXPECT_EQ(HostJournal().substr(0, 16), "PickImage(3,1.0)");
}

TEST(MediaLibraryTest, APickWithoutScaleFinishesAtOnceWithFailed) {
  NativeEnv n;
  MediaLibrary* media = NativePlugins::mediaLibrary();
  (void)HostJournal();
  std::string seen;
  // A scale of 0 finishes inside the call itself, so the result is checked without delivering a
  // frame.
  media->PickImage(eImageSource::ALBUM, 0.0f, [&](ePickImageFinishReason reason, std::shared_ptr<Picture> picture) {
    seen = std::string(ReasonName(reason)) + (picture ? ":picture" : ":none");
  });
  EXPECT_EQ(seen, "FAILED:none");
  EXPECT_TRUE(n.env.logs.Contains("[MediaLibrary] Finishing pick image, Path= Reason=FAILED"));
  EXPECT_EQ(HostJournal(), "");  // the picker is not asked
}

TEST(MediaLibraryTest, SavingAndUploadAnswers) {
  NativeEnv n;
  MediaLibrary* media = NativePlugins::mediaLibrary();
  int saved = 0;
  std::vector<std::uint8_t> bytes{1, 2, 3};
  media->SaveImageToGallery(&bytes, [&](bool) { ++saved; });
  // The cast selects the byte-vector form for a null pointer.
  media->SaveImageToGallery(static_cast<const std::vector<std::uint8_t>*>(nullptr), [&](bool) { ++saved; });
  EXPECT_EQ(saved, 0);  // the host's gallery answers, never the byte form itself

  MediaLibrary plain;
  // Starts as true, so the false seen below can only come from the handler, which the plain facade
  // runs before returning.
  bool value = true;
  plain.SaveImageToGallery(static_cast<const std::vector<std::uint8_t>*>(nullptr), [&](bool v) { value = v; });
  EXPECT_FALSE(value);
  EXPECT_TRUE(n.env.logs.Contains("[MediaLibrary] Saving image to album failed, texture data is null"));

  std::vector<bool> uploads;
  media->PickUploadImage(nullptr, "key/1", "token", [&](bool v) { uploads.push_back(v); });
  EXPECT_EQ(media->m_key, "key/1");
  // The handler is kept after the first answer, and letter case does not matter: "TRUE" and
  // "false" both parse.
  media->UpLoadImageFinished("TRUE");
  media->UpLoadImageFinished("false");
  // Other text throws before the handler is reached, so the list below still has two entries.
  EXPECT_THROW(media->UpLoadImageFinished("yes"), std::invalid_argument);
  EXPECT_EQ(uploads, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace quorvel
