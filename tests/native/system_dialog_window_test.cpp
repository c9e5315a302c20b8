// A host dialog drawn in the preview window (SDL's offscreen driver) and answered with the mouse:
// the click goes to the stand-in host, whose answer reaches the lesson's handler as on the phone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "host_dialogs.h"
#include "native/system_dialog.h"
#include "native_env.h"
#include "preview/preview_window.h"
#include "preview/system_dialog_overlay.h"
#include "support/image_compare.h"
#include "launch/content_list.h"
#include "launch/hotfix_update_panel.h"
#include "launch/release_update_panel.h"
#include "launch/res_info.h"
#include "launch/start_scene.h"
#include "ui/ui_button_extension.h"

namespace quorvel {
namespace {

using test::HostJournal;
using test::NativeEnv;

// Holds the engine, the window and the overlay that draws host dialogs, and turns frames and mouse
// events into the steps a test needs.
class SystemDialogWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skip returns from SetUp at once, so no window is opened and the test body does not run.
    if (test::WindowLeaksUnattributable()) GTEST_SKIP() << "a leak-checked build cannot judge the window";
    // SDL reads the driver's name when its video starts, so this has to be set before the window
    // opens.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    window = PreviewWindow::Open(n.env.engine, {});
    AddSystemDialogOverlay(n.env.engine);
    SystemDialogPresenting::Enable(true);
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) n.Deliver();
  }
  // Aims at the centre: a button at x 100 that is 40 wide is clicked at x 120. The frames between
  // press and release let the press be handled before the release is posted.
  void Click(const Rect& r) {
    const Vector2 at{r.x + r.width / 2, r.y + r.height / 2};
    window->PostMouseMove(at);
    window->PostMouseButton(at, true);
    Frames(2);
    window->PostMouseButton(at, false);
    Frames(2);
  }

  // Members are destroyed in reverse order, so the window goes while the engine it was opened on
  // still exists.
  NativeEnv n;
  std::unique_ptr<PreviewWindow> window;
};

TEST_F(SystemDialogWindowTest, TheDialogIsDrawnAndAClickAnswersThroughTheHost) {
  // The content prompt under the panel: while the panel is up its buttons take no click.
  StartScene scene = BuildLauncherPanels(n.env.engine);
  Frames(1);
  scene.release->Hide();
  bool confirmed = false;
  scene.content->ShowUpdatePanel(*ContentList::Check({ResInfo{"lessons/unit2.json", "0cc175b9c0f1b6a831c399e269772661", 1048576}}),
                                 [&](auto) { confirmed = true; });
  scene.content->Show();

  std::string ran;
  NativePlugins::systemDialog()->ShowDialog("提交练习", "现在提交这次的朗读练习吗？提交后就不能再改了。", "提交", "再想想",
                                            MessageParams([&] { ran += "yes"; }, [&] { ran += "no"; }));
  Frames(6);
  ASSERT_NE(SystemDialogPresenting::Current(), nullptr);
  EXPECT_TRUE(test::MatchesReference(window->Capture(), "system_dialog"));
  // Six frames have passed without an answer: with presenting enabled, the host waits for a click
  // instead of answering by itself.
  EXPECT_EQ(ran, "");

  // The confirm button's rectangle is taken from what the window has drawn, so the click lands on
  // the real button beneath the dialog and shows whether the dialog lets it through.
  const Rect* confirm = window->drawer().RectOf(scene.content->controls().confirm->node());
  ASSERT_NE(confirm, nullptr);
  Click(*confirm);
  EXPECT_FALSE(confirmed) << "a click through the dialog";

  const auto rects = SystemDialogOverlay::ButtonRects(1280, 720, 2);
  (void)HostJournal();
  // The second of the two buttons is the one that declines, so the "no" handler must run.
  Click(rects[1]);
  Frames(2);
  EXPECT_EQ(ran, "no");
  EXPECT_EQ(SystemDialogPresenting::Current(), nullptr);
  EXPECT_FALSE(NativePlugins::systemDialog()->waiting());
  // The journal was emptied before the click, so it holds the host's answer alone. The second
  // button travels as 4, the number that picks the second handler.
  EXPECT_EQ(HostJournal(), "-> NativePlugins.OnSystemCallback(4)");
}

}  // namespace
}  // namespace quorvel
