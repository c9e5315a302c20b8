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
#include "shell_front_end.h"
#include "terminal_screen.h"
#include "console/show_log.h"
#include "engine/ui/ui_input.h"
#include "preview/photo_picker_overlay.h"
#include "preview/preview_window.h"
#include "preview/system_dialog_overlay.h"
#include "engine/ui/tweens.h"
#include "support/image_compare.h"
#include "support/test_env.h"
#include "ui/date_picker.h"
#include "ui/ui_button_extension.h"
#include "ui/vh_scroll_view.h"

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
    if (settingsKeys) settings.onKey = [this](char key) { keys.push_back(key); };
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
  bool settingsKeys{false};  // Open tells keys to `keys`
  std::string keys;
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

// At 4:3 the panels keep their reference height and fit the narrower width: nothing cut or overlapping.
TEST_F(ScreensTest, LauncherPanelsAt4To3) {
  Open(1024, 768);
  scene.content->ShowUpdatePanel(TwoFiles(), [](auto) {});
  scene.content->Show();
  EXPECT_TRUE(MatchesReference(Settled(), "content_prompt_1024x768"));
  scene.content->Hide();
  scene.loading->SetText("正在下载文件，请稍候...");
  scene.loading->SetProgress(0.4f);
  EXPECT_TRUE(MatchesReference(Settled(), "loading_40_1024x768"));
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

// The date picker as Create lays it out: six wheels side by side, each with its unit, on a panel.
TEST_F(ScreensTest, DatePickerLaysOutItsOwnWheels) {
  Open();
  SceneNode& canvas = env.engine.CreateNode("PickerCanvas");
  canvas.AddComponent<UiCanvas>().sortingOrder = 1;
  SceneNode& panel = env.engine.CreateNode("Panel", &canvas);
  panel.AddComponent<UiRect>().sizeDelta = {800, 320};
  panel.AddComponent<ImageView>().color = Color{1, 1, 1, 1};
  DatePicker& picker = DatePicker::Create(env.engine, "Picker", &panel, DatePicker::kAll,
                                          [] { return DatePicker::LocalTime{2024, 5, 5, 8, 5, 9}; });
  Frames(2);
  EXPECT_EQ(picker.GetCurTime(), "2024-05-05 08:05:09");
  EXPECT_TRUE(MatchesReference(Settled(), "date_picker"));
}

// Labels as authors write them: full-width punctuation, a Latin sentence in a narrow box (breaks at
// spaces only), CJK with closing punctuation at a line's end, and text past its box in each overflow
// mode.
TEST_F(ScreensTest, LabelsBreakLinesAndOverflowAsAuthorsExpect) {
  Open();
  SceneNode& canvas = env.engine.CreateNode("TextCanvas");
  canvas.AddComponent<UiCanvas>().sortingOrder = 1;
  SceneNode& page = env.engine.CreateNode("Page", &canvas);
  auto& pageRect = page.AddComponent<UiRect>();
  pageRect.anchorMin = {0, 0};
  pageRect.anchorMax = {1, 1};
  pageRect.sizeDelta = {0, 0};
  page.AddComponent<ImageView>().color = Color{1, 1, 1, 1};
  struct Sample {
    const char* text;
    float x, y, width, height;
    TextOverflow overflow;
  } samples[] = {
      {"（可拖动）时间到！「好」", 40, 40, 600, 50, TextOverflow::Wrap},
      {"The quick brown fox jumps over the lazy dog, no error here.", 40, 110, 250, 150, TextOverflow::Wrap},
      {"学生们认真地听老师讲课，然后回答问题。", 400, 110, 270, 150, TextOverflow::Wrap},
      {"这一行文字太长了，放不下的部分用省略号表示。", 720, 110, 300, 40, TextOverflow::Ellipsis},
      {"这一行文字太长了，放不下的部分截断。", 720, 180, 300, 40, TextOverflow::Truncate},
      {"这段文字缩小以放进框里，一个字也不丢。", 720, 250, 300, 40, TextOverflow::ShrinkToFit},
      {"第一行\n第二行\n第三行放不下", 40, 300, 300, 70, TextOverflow::Wrap},
      {"放不下的行照样画出来：第一行\n第二行", 400, 300, 270, 34, TextOverflow::Overflow},
  };
  for (const Sample& sample : samples) {
    SceneNode& node = env.engine.CreateNode("Label", &page);
    auto& rect = node.AddComponent<UiRect>();
    rect.anchorMin = rect.anchorMax = {0, 1};
    rect.pivot = {0, 1};
    rect.anchoredPosition = {sample.x, -sample.y};
    rect.sizeDelta = {sample.width, sample.height};
    SceneNode& back = env.engine.CreateNode("Back", &node);
    auto& backRect = back.AddComponent<UiRect>();
    backRect.anchorMin = {0, 0};
    backRect.anchorMax = {1, 1};
    backRect.sizeDelta = {0, 0};
    back.AddComponent<ImageView>().color = Color{1, 1, 0.8f, 1};
    SceneNode& textNode = env.engine.CreateNode("Text", &node);
    auto& textRect = textNode.AddComponent<UiRect>();
    textRect.anchorMin = {0, 0};
    textRect.anchorMax = {1, 1};
    textRect.sizeDelta = {0, 0};
    auto& label = textNode.AddComponent<TextLabel>();
    label.text = sample.text;
    label.fontSize = 28;
    label.color = Color{0.1f, 0.1f, 0.2f, 1};
    label.overflow = sample.overflow;
  }
  EXPECT_TRUE(MatchesReference(Settled(), "labels"));
}

// Toggles with the author's text from the row's left edge: by default no box covers it and the face
// says on or off; a box only when styled so (the text leaves room); the author's own check graphic.
TEST_F(ScreensTest, TogglesShowTheirStateWithoutCoveringTheText) {
  Open();
  SceneNode& canvas = env.engine.CreateNode("ToggleCanvas");
  canvas.AddComponent<UiCanvas>().sortingOrder = 1;
  auto row = [&](const char* text, float y, float textLeft) -> ToggleControl& {
    SceneNode& node = env.engine.CreateNode("Row", &canvas);
    auto& rect = node.AddComponent<UiRect>();
    rect.anchorMin = rect.anchorMax = {0.5f, 0.5f};
    rect.anchoredPosition = {0, y};
    rect.sizeDelta = {400, 60};
    auto& toggle = node.AddComponent<ToggleControl>();
    SceneNode& label = env.engine.CreateNode("Text", &node);
    auto& labelRect = label.AddComponent<UiRect>();
    labelRect.anchorMin = {0, 0};
    labelRect.anchorMax = {1, 1};
    labelRect.sizeDelta = {-textLeft - 16, 0};
    labelRect.anchoredPosition = {(textLeft - 16) / 2 + 8, 0};
    auto& t = label.AddComponent<TextLabel>();
    t.text = text;
    t.fontSize = 26;
    t.alignment = TextAlignment::MiddleLeft;
    t.color = Color{0.12f, 0.13f, 0.2f, 1};
    t.raycastTarget = false;
    return toggle;
  };
  row("记住我（默认：关）", 180, 0);
  row("记住我（默认：开）", 100, 0).setIsOn(true);
  ToggleControl& boxed = row("每天提醒我（复选框）", 20, 60);
  boxed.look.mark = ToggleMark::CheckBox;
  boxed.setIsOn(true);
  ToggleControl& themed = row("深色主题（自定颜色）", -60, 0);
  themed.look.onColor = Color{1.0f, 0.86f, 0.55f, 1};
  themed.setIsOn(true);
  ToggleControl& own = row("自己的勾（作者的图形）", -140, 0);
  SceneNode& check = env.engine.CreateNode("Check", &own.node());
  auto& checkRect = check.AddComponent<UiRect>();
  checkRect.anchorMin = checkRect.anchorMax = {1, 0.5f};
  checkRect.anchoredPosition = {-30, 0};
  checkRect.sizeDelta = {28, 28};
  check.AddComponent<ImageView>().color = Color{0.18f, 0.7f, 0.4f, 1};
  own.setGraphic(check.GetComponent<ImageView>());
  own.setIsOn(true);
  Frames(6);  // the check's fade
  EXPECT_TRUE(MatchesReference(Settled(), "toggles"));

  // A click on the default row turns it on: the face changes, the text stays.
  const Image before = Settled();
  Click(RectOf(*canvas.children()[0]->GetComponent<ToggleControl>()));
  EXPECT_TRUE(canvas.children()[0]->GetComponent<ToggleControl>()->isOn());
  EXPECT_FALSE(SameFrame(before, Settled()));
}

// A panel faded as one to half: its ground, its text and a picture box under it all drawn at half
// their alpha over what lies behind, the graphics beside it untouched.
TEST_F(ScreensTest, AGroupFadeDrawsAPanelAndAllUnderItAtItsAlpha) {
  Open();
  SceneNode& canvas = env.engine.CreateNode("FadeCanvas");
  canvas.AddComponent<UiCanvas>().sortingOrder = 1;
  auto box = [&](const char* name, SceneNode& parent, Vector2 at, Vector2 size, Color color) -> SceneNode& {
    SceneNode& node = env.engine.CreateNode(name, &parent);
    auto& rect = node.AddComponent<UiRect>();
    rect.anchorMin = rect.anchorMax = {0.5f, 0.5f};
    rect.anchoredPosition = at;
    rect.sizeDelta = size;
    node.AddComponent<ImageView>().color = color;
    return node;
  };
  const Color jade{0.18f, 0.42f, 0.31f, 1};
  SceneNode& panel = box("Panel", canvas, {-200, 0}, {360, 300}, jade);
  box("Mark", panel, {0, -60}, {120, 60}, Color{0.95f, 0.8f, 0.3f, 1});
  SceneNode& caption = env.engine.CreateNode("Caption", &panel);
  auto& captionRect = caption.AddComponent<UiRect>();
  captionRect.anchorMin = {0, 0.5f};
  captionRect.anchorMax = {1, 1};
  auto& text = caption.AddComponent<TextLabel>();
  text.text = "淡出的面板";
  text.fontSize = 36;
  text.alignment = TextAlignment::MiddleCenter;
  box("Beside", canvas, {200, 0}, {360, 300}, jade);
  Tweens::FadeGroup(panel, 0.5f, 0.1f);
  Frames(12);
  EXPECT_TRUE(MatchesReference(Settled(), "group_fade"));
}

// Keys typed in the window reach the shell's front end as the terminal's do: q and Esc leave.
TEST_F(ScreensTest, QAndEscInTheWindowLeaveAsInTheTerminal) {
  for (char key : {'q', '\x1b'}) {
    test::TestEnv keyEnv;
    PreviewWindowSettings settings;
    WeakRef<ShellFrontEnd> front;
    std::string told;
    settings.onKey = [&](char k) {
      told.push_back(k);
      if (ShellFrontEnd* f = front.get()) f->PressKey(k);
    };
    auto keyWindow = PreviewWindow::Open(keyEnv.engine, settings);
    StartScene panels = BuildLauncherPanels(keyEnv.engine);
    TerminalScreen screen(false);
    ShellOutcome outcome;
    front = &keyEnv.engine.CreateNode("ShellFrontEnd").AddComponent<ShellFrontEnd>(
        ShellFrontEndOptions{}, screen, outcome, nullptr, panels.loading, panels.content, panels.release);
    keyEnv.engine.Step(1.0 / 60);
    keyWindow->PostKey('x');  // not a key of the shell's
    keyEnv.engine.Step(1.0 / 60);
    EXPECT_FALSE(keyEnv.engine.quitRequested());
    keyWindow->PostKey(key);
    keyEnv.engine.Step(1.0 / 60);
    keyEnv.engine.Step(1.0 / 60);
    EXPECT_EQ(told, std::string("x") + key);
    EXPECT_TRUE(keyEnv.engine.quitRequested()) << static_cast<int>(key);
  }
}

// Esc closes what is open, the topmost first, answering as its cancel would (the dialog's last
// button, the picker's "取消"); only with nothing open does it leave.
TEST_F(ScreensTest, EscClosesTheDialogThenTheConsoleBeforeItLeaves) {
  settingsKeys = true;
  Open();
  ShowLog& console = ConsoleWithEntries();
  console.cachedNode().setActive(true);
  console.SetPanelShown(true);
  std::optional<std::size_t> answered;
  bool dialogUp = true, pickerUp = true;
  std::string picked;
  env.engine.CreateNode("Dialog").AddComponent<SystemDialogOverlay>(
      [&]() -> std::optional<DialogOverlayContent> {
        if (!dialogUp) return std::nullopt;
        return DialogOverlayContent{"提示", "确定要退出吗？", {"确定", "取消"}};
      },
      [&](std::size_t button) {
        answered = button;
        dialogUp = false;
      });
  env.engine.CreateNode("Picker").AddComponent<PhotoPickerOverlay>(
      [&]() -> std::optional<PickerOverlayContent> {
        if (!pickerUp) return std::nullopt;
        return PickerOverlayContent{"/图片", false, {{"a.png", "", false, false}}, ""};
      },
      [&](PickerOverlayAction action, std::size_t) {
        picked += action == PickerOverlayAction::Cancel ? "cancel" : "other";
        pickerUp = false;
      });
  Frames(2);
  auto esc = [&] {
    window->PostKey('\x1b');
    Frames(2);
  };
  esc();
  EXPECT_EQ(answered, std::optional<std::size_t>(1));
  EXPECT_EQ(picked + keys, "");  // one panel a key
  esc();
  EXPECT_EQ(picked, "cancel");
  EXPECT_TRUE(console.PanelShown());
  esc();
  EXPECT_FALSE(console.PanelShown());
  EXPECT_EQ(keys, "");  // nothing told as a key yet
  esc();
  EXPECT_EQ(keys, "\x1b");  // now it means "leave"
}

// The held mouse is the frame's finger: a sideways drag in a vertical list nested in a page view
// moves the page view, an upward one the list.
TEST_F(ScreensTest, TheMouseIsAFingerThatNestedViewsReadTheirDragsFrom) {
  Open();
  SceneNode& canvas = env.engine.CreateNode("NestCanvas");
  canvas.AddComponent<UiCanvas>().sortingOrder = 1;
  canvas.AddComponent<UiRect>();
  SceneNode& pages = env.engine.CreateNode("Pages", &canvas);
  pages.AddComponent<UiRect>().sizeDelta = {600, 400};
  pages.AddComponent<ImageView>().color = {0.9f, 0.9f, 0.9f, 1};
  SceneNode& strip = env.engine.CreateNode("Strip", &pages);
  strip.AddComponent<UiRect>().sizeDelta = {1800, 400};
  auto& outer = pages.AddComponent<ScrollView>();
  outer.content = strip.GetComponent<UiRect>();
  outer.vertical = false;
  outer.inertia = false;
  SceneNode& list = env.engine.CreateNode("List", &strip);
  list.AddComponent<UiRect>().sizeDelta = {600, 400};
  list.AddComponent<ImageView>().color = {0.8f, 0.8f, 1, 1};
  SceneNode& column = env.engine.CreateNode("Column", &list);
  column.AddComponent<UiRect>().sizeDelta = {600, 1200};
  auto& inner = list.AddComponent<VHScrollView>();
  inner.content = column.GetComponent<UiRect>();
  inner.horizontal = false;
  inner.inertia = false;
  inner.parentScroll = &outer;
  Frames(2);
  auto drag = [&](Vector2 from, Vector2 by) {
    window->PostMouseMove(from);
    window->PostMouseButton(from, true);
    Frames(2);
    for (int step = 1; step <= 4; ++step) {
      window->PostMouseMove(Vector2{from.x + by.x * static_cast<float>(step) / 4, from.y + by.y * static_cast<float>(step) / 4});
      Frames(1);
    }
    EXPECT_EQ(TouchInput::touchCount(), 1);
    window->PostMouseButton(Vector2{from.x + by.x, from.y + by.y}, false);
    Frames(2);
  };
  drag({640, 360}, {-120, 8});
  EXPECT_LT(strip.transform().localPosition.x, -50);
  EXPECT_EQ(column.transform().localPosition.y, 0);
  const float pagesAt = strip.transform().localPosition.x;
  drag({640, 360}, {6, -120});  // up on the screen
  EXPECT_GT(column.transform().localPosition.y, 50);
  EXPECT_EQ(strip.transform().localPosition.x, pagesAt);
  EXPECT_EQ(TouchInput::touchCount(), 0);  // the mouse let go

  // A touch screen's fingers come by SDL's ids, numbered from 0.
  window->PostFinger(77, {100, 100}, PreviewWindow::FingerPhase::Down);
  window->PostFinger(78, {300, 200}, PreviewWindow::FingerPhase::Down);
  Frames(1);
  ASSERT_EQ(TouchInput::touchCount(), 2);
  EXPECT_EQ(TouchInput::touches()[1].fingerId, 1);
  EXPECT_EQ(TouchInput::touches()[1].position, (Vector2{300, 520}));  // y up
  window->PostFinger(77, {100, 140}, PreviewWindow::FingerPhase::Move);
  Frames(1);
  EXPECT_EQ(TouchInput::touches()[0].deltaPosition, (Vector2{0, -40}));
  window->PostFinger(77, {100, 140}, PreviewWindow::FingerPhase::Up);
  Frames(1);
  ASSERT_EQ(TouchInput::touchCount(), 1);
  EXPECT_EQ(TouchInput::touches()[0].fingerId, 1);
}

// Tab moves the selection through the controls drawn, in drawing order and round again; Enter
// presses the selected one.
TEST_F(ScreensTest, TabMovesTheFocusAndEnterPressesIt) {
  Open();
  SceneNode& canvas = env.engine.CreateNode("KeyCanvas");
  canvas.AddComponent<UiCanvas>().sortingOrder = 1;
  std::vector<ButtonControl*> buttons;
  std::string pressed;
  for (int i = 0; i < 2; ++i) {
    SceneNode& node = env.engine.CreateNode("Button" + std::to_string(i), &canvas);
    auto& rect = node.AddComponent<UiRect>();
    rect.anchoredPosition = {static_cast<float>(i * 200 - 100), -250};
    rect.sizeDelta = {160, 60};
    auto& button = node.AddComponent<ButtonControl>();
    button.onClick().AddListener([&pressed, i] { pressed += std::to_string(i); });
    buttons.push_back(&button);
  }
  Frames(2);
  auto key = [&](char k) {
    window->PostKey(k);
    Frames(1);
  };
  key('\t');
  EXPECT_EQ(window->input().selected(), &buttons[0]->node());
  key('\t');
  EXPECT_EQ(window->input().selected(), &buttons[1]->node());
  key('\n');
  EXPECT_EQ(pressed, "1");
  key('\t');
  EXPECT_EQ(window->input().selected(), &buttons[0]->node());  // round again
  key('\n');
  EXPECT_EQ(pressed, "10");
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
  const Image closed = Settled();
  Click(ConsoleToggle());
  const Image open = Settled();
  EXPECT_FALSE(SameFrame(closed, open)) << "the toggle is there to click at every height";
  EXPECT_TRUE(MatchesReference(open, GetParam().reference));
}

INSTANTIATE_TEST_SUITE_P(ScreenHeights, ConsoleScreensTest,
                         ::testing::Values(ConsoleCase{1280, 720, "console_720"},
                                           ConsoleCase{2560, 1440, "console_1440"},
                                           ConsoleCase{800, 480, "console_480"},
                                           ConsoleCase{1024, 768, "console_768"}));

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
