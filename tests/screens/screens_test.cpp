// The shell's screens as pictures: the launcher panels and the log console drawn in the preview
// window (SDL's offscreen driver, no display needed), compared with the reference pictures, and
// driven with real mouse events through the window's event queue. The failure prompt is pictured
// where the launcher's tests make a file fail; the lesson where the shell runs end to end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "launch/hotfix_update_panel.h"
#include "launch/loading_panel.h"
#include "launch/release_update_panel.h"
#include "launch/res_info.h"
#include "launch/start_scene.h"
#include "console/show_log.h"
#include "preview/preview_window.h"
#include "support/image_compare.h"
#include "support/test_env.h"
#include "ui/ui_button_extension.h"

namespace quorvel {
namespace {

using test::MatchesReference;
using test::SameFrame;

class ScreensTest : public ::testing::Test {
 protected:
  ScreensTest() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ShowLog::logs.clear();
  }
  ~ScreensTest() override { ShowLog::logs.clear(); }

  void Open(int width = 1280, int height = 720) {
    PreviewWindowSettings settings;
    settings.width = width;
    settings.height = height;
    window = PreviewWindow::Open(env.engine, settings);
    scene = BuildLauncherPanels(env.engine);
    Frames(1);
    scene.content->Hide();
    scene.release->Hide();
  }
  // Enough frames for the sizes and characters first drawn to be baked.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) env.engine.Step(1.0 / 60);
  }
  Image Settled() {
    Frames(4);
    return window->Capture();
  }
  // A click with the mouse at the centre of a rectangle: move, press, release, a frame each.
  void Click(const Rect& r) {
    const Vector2 at{r.x + r.width / 2, r.y + r.height / 2};
    window->PostMouseMove(at);
    window->PostMouseButton(at, true);
    Frames(2);
    window->PostMouseButton(at, false);
    Frames(2);
  }
  Rect RectOf(const Component& c) const {
    const Rect* r = window->drawer().RectOf(c.node());
    return r ? *r : Rect{};
  }
  ShowLog& ConsoleWithEntries() {
    ShowLog& console = *ShowLog::Singleton();
    ShowLog::logs.push_back({LogType::Log, "D/[ClientLog]: 2026-12-23 23:59:01:正在检查更新"});
    ShowLog::logs.push_back({LogType::Warning, "W/[ClientLog]: 2026-12-23 23:59:02:网络较慢，正在重试"});
    ShowLog::logs.push_back({LogType::Error, "E/[ClientLog]: 2026-12-23 23:59:03:下载文件失败 lessons/unit2.json"});
    ShowLog::logs.push_back({LogType::Exception, "FAULT/[ClientLog]: 2026-12-23 23:59:04:NullReferenceException"});
    ShowLog::logs.push_back({LogType::Log, "D/[ClientLog]: 2026-12-23 23:59:05:Hot-fix application started"});
    return console;
  }
  Rect ConsoleToggle() const {
    const auto w = static_cast<float>(env.engine.screenWidth());
    return Rect{w - static_cast<float>(ShowLog::ButtonWidth()), 0, static_cast<float>(ShowLog::ButtonWidth()),
                static_cast<float>(ShowLog::ButtonHeight())};
  }

  test::TestEnv env;
  std::unique_ptr<PreviewWindow> window;
  StartScene scene;
};

ContentList TwoFiles() {
  return *ContentList::Check({ResInfo{"lessons/unit2.json", "0cc175b9c0f1b6a831c399e269772661", 1048576},
                              ResInfo{"media/intro.bin", "92eb5ffee6ae2fec3ad71c777531578f", 524288}});
}

TEST_F(ScreensTest, LoadingPanelAt40Percent) {
  Open();
  scene.loading->SetText("正在下载文件，请稍候...");
  scene.loading->SetProgress(0.4f);
  EXPECT_TRUE(MatchesReference(Settled(), "loading_40"));
}

TEST_F(ScreensTest, ContentPromptWithItsSize) {
  Open();
  scene.content->ShowUpdatePanel(TwoFiles(), [](auto) {});
  scene.content->Show();
  EXPECT_TRUE(MatchesReference(Settled(), "content_prompt"));
}

TEST_F(ScreensTest, ForcedReleasePrompt) {
  Open();
  scene.release->SetUpdate("https://example.invalid/setup.apk", "2.3.0",
                           "1. 新增口语练习\n2. 课程页面更流畅\n3. 修复已知问题", nullptr);
  scene.release->Show();
  EXPECT_TRUE(MatchesReference(Settled(), "release_forced"));
}

// A picker wheel turned with the mouse: the drag goes through the engine's drag events, the wheel
// snaps to the nearest month and the frame shows it in the middle.
TEST_F(ScreensTest, PickerWheelTurnedByADrag) {
  Open();
  SceneNode& canvas = env.engine.CreateNode("WheelCanvas");
  canvas.AddComponent<UiCanvas>().sortingOrder = 1;
  SceneNode& node = env.engine.CreateNode("Month", &canvas);
  node.AddComponent<UiRect>().sizeDelta = Vector2{240, 200};
  node.AddComponent<ImageView>().color = Color{1, 1, 1, 1};
  auto& wheel = node.AddComponent<PickerWheel>();
  wheel.itemLength = 48;
  wheel.captionProvider = [](int i) { return std::to_string(i + 1) + "月"; };
  wheel.setItemCount(12);
  Frames(1);

  const Vector2 from{640, 380};
  window->PostMouseMove(from);
  window->PostMouseButton(from, true);
  Frames(1);
  for (int step = 1; step <= 8; ++step) {
    window->PostMouseMove(Vector2{from.x, from.y - 12.5f * static_cast<float>(step)});  // 100 px up: 2.08 items
    Frames(1);
  }
  window->PostMouseButton(Vector2{from.x, from.y - 100}, false);
  Frames(20);  // the glide to the nearest item
  EXPECT_EQ(wheel.selectedItemIndex(), 2);
  EXPECT_TRUE(MatchesReference(Settled(), "picker_wheel"));
}

// The console's sizes follow the screen height: 90 × 63 buttons and 12 px text at 720, 150 × 105
// and 21 px at 1440 (the window resized after it opened, as a user would).
struct ConsoleCase {
  int width, height;
  const char* reference;
};

class ConsoleScreensTest : public ScreensTest, public ::testing::WithParamInterface<ConsoleCase> {};

TEST_P(ConsoleScreensTest, OpenWithColouredEntries) {
  Open();
  window->Resize(GetParam().width, GetParam().height);
  EXPECT_EQ(env.engine.screenHeight(), GetParam().height);
  ConsoleWithEntries();
  scene.loading->SetProgress(0.4f);
  Frames(1);
  Click(ConsoleToggle());
  EXPECT_TRUE(MatchesReference(Settled(), GetParam().reference));
}

INSTANTIATE_TEST_SUITE_P(ScreenHeights, ConsoleScreensTest,
                         ::testing::Values(ConsoleCase{1280, 720, "console_720"},
                                           ConsoleCase{2560, 1440, "console_1440"}));

TEST_F(ScreensTest, ClickPathThroughConsoleAndPrompt) {
  Open();
  ConsoleWithEntries();
  for (int i = 0; i < 80; ++i) ShowLog::logs.push_back({LogType::Log, "D/[ClientLog]: 第 " + std::to_string(i) + " 行"});
  const Image closed = Settled();

  Click(ConsoleToggle());
  const Image open = Settled();
  EXPECT_FALSE(SameFrame(closed, open)) << "the toggle opens the panel";

  // Dragging upwards in the panel scrolls the entries up.
  const Vector2 from{300, 500}, to{300, 200};
  window->PostMouseMove(from);
  window->PostMouseButton(from, true);
  Frames(2);
  for (int step = 1; step <= 10; ++step) {
    window->PostMouseMove(Vector2{from.x, from.y + (to.y - from.y) * static_cast<float>(step) / 10});
    Frames(1);
  }
  window->PostMouseButton(to, false);
  const Image scrolled = Settled();
  EXPECT_FALSE(SameFrame(open, scrolled)) << "the drag scrolls the panel";

  const int bw = ShowLog::ButtonWidth(), bh = ShowLog::ButtonHeight();
  Click(Rect{0, 0, static_cast<float>(bw), static_cast<float>(bh)});  // "Clear"
  EXPECT_TRUE(ShowLog::logs.empty());

  Click(Rect{1280 * 0.5f - bh - 10, 0, static_cast<float>(bh), static_cast<float>(bh)});  // "X"
  EXPECT_TRUE(SameFrame(closed, Settled())) << "X hides the panel";

  // The prompt's confirm, held long enough for a long press first.
  std::optional<ContentList> confirmed;
  scene.content->ShowUpdatePanel(TwoFiles(), [&](auto queue) { confirmed = std::move(queue); });
  scene.content->Show();
  Frames(2);
  UIButtonExtension& confirm = *scene.content->controls().confirm;
  int longPresses = 0;
  confirm.onLongClick().AddListener([&] { ++longPresses; });
  const Rect r = RectOf(confirm);
  const Vector2 at{r.x + r.width / 2, r.y + r.height / 2};
  window->PostMouseMove(at);
  window->PostMouseButton(at, true);
  Frames(100);  // 1.67 s held
  EXPECT_EQ(longPresses, 1);
  EXPECT_FALSE(confirmed.has_value());
  window->PostMouseButton(at, false);
  Frames(2);
  ASSERT_TRUE(confirmed.has_value());
  EXPECT_EQ(confirmed->size(), 2u);
  EXPECT_FALSE(scene.content->node().activeSelf()) << "confirm hides the prompt";
}

}  // namespace
}  // namespace quorvel
