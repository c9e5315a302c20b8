// ShowLog: what reaches the console's list through the log adapters, and what its GUI pass draws
// and does with button presses and drags, through the headless GUI.
#include "console/show_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/file_utils.h"
#include "core/manager_center.h"
#include "core/game_config.h"
#include "logging/default_log_adapter.h"
#include "logging/log_utils.h"
#include "engine/engine.h"
#include "preview/headless_gui.h"
#include "product/quorvel_log_adapter.h"
#include "product/quorvel_manager_constructor.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

using Kind = HeadlessGui::Command::Kind;

// The log list is static and outlives each console, so the fixture empties it on both sides of a
// test. Input set on gui is picked up by the next Frame, and gui.Find and gui.Labels read what
// that frame drew.
class ShowLogTest : public ::testing::Test {
 protected:
  ShowLogTest() {
    ShowLog::logs.clear();
    // The adapter must be in place before the first call of Singleton, because a console
    // subscribes to the adapter it finds when it is created.
    LogUtils::Init(std::make_shared<DefaultLogAdapter>());
  }
  ~ShowLogTest() override {
    // A destructor body runs before the members go, so the adapter is dropped while the engine
    // still exists.
    LogUtils::Clear();
    ShowLog::logs.clear();
  }

  void Frame() { engine.Step(1.0 / 60); }
  std::vector<std::string> Stored() const {
    std::vector<std::string> texts;
    for (const auto& entry : ShowLog::logs) texts.push_back(entry.log);
    return texts;
  }
  // A console whose node is active, with its panel open.
  ShowLog& OpenConsole() {
    // The first call creates the console, so no test has to set one up beforehand.
    ShowLog& console = *ShowLog::Singleton();
    gui.PressButton("ShowLog");
    Frame();
    return console;
  }
  // Reads the scroll view of the last frame without a null check; the panel must be open and drawn
  // before this is called.
  Vector2 Scroll() const { return gui.Find(Kind::BeginScrollView, "")->scroll; }

  TempFolder tmp;
  // Member order matters: the engine takes its paths from tmp, and gui attaches to the engine.
  Engine engine{QuietEngineSettings(tmp.Path("data"), tmp.Path("package"))};
  HeadlessGui gui{engine};
};

TEST_F(ShowLogTest, KeepsTheLatest200Entries) {
  ASSERT_NE(ShowLog::Singleton(), nullptr);
  for (int i = 0; i <= 200; ++i) engine.log().Write(LogType::Log, "m" + std::to_string(i));
  ASSERT_EQ(ShowLog::logs.size(), 200u);
  EXPECT_EQ(ShowLog::logs.front().log, "m1");
  EXPECT_EQ(ShowLog::logs.back().log, "m200");
}

TEST_F(ShowLogTest, FilterKeepsTheFirstLineOnly) {
  struct Case {
    bool filterStack;
    const char* text;
    const char* stackTrace;
    const char* stored;
  } cases[] = {
      {true, "first\nsecond", "at Frame()", "first"},
      {true, "one line", "", "one line"},
      {false, "first\nsecond", "at Frame()", "first\nsecond\nat Frame()"},
  };
  ShowLog& console = *ShowLog::Singleton();
  EXPECT_TRUE(console.filterStack);  // on from creation
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ShowLog::logs.clear();
    console.filterStack = c.filterStack;
    engine.log().Write(LogType::Warning, c.text, c.stackTrace);
    EXPECT_EQ(Stored(), std::vector<std::string>{c.stored});
  }
}

// The product's adapter feeds the console too: with the log switch on, an empty console would only
// mislead whoever looks at it.
TEST_F(ShowLogTest, BothAdaptersFeedTheConsole) {
  for (const bool product : {false, true}) {
    SCOPED_TRACE(product);
    ShowLog::logs.clear();
    if (product) LogUtils::Init(std::make_shared<QuorvelLogAdapter>());
    else LogUtils::Init(std::make_shared<DefaultLogAdapter>());
    // A console subscribes on creation, to the adapter installed then.
    engine.CreateNode("Console").AddComponent<ShowLog>();
    LogUtils::LogError("from host code");
    engine.log().Write(LogType::Exception, "from the engine");
    ASSERT_EQ(ShowLog::logs.size(), 2u);
    EXPECT_EQ(ShowLog::logs.back().type, LogType::Exception);
    EXPECT_EQ(ShowLog::logs.back().log, "from the engine");
  }
}

TEST_F(ShowLogTest, SizesFollowTheScreenHeight) {
  struct Case {
    int width, height;
    int buttonWidth, buttonHeight, fontSize;
  } cases[] = {
      {1280, 720, 90, 63, 12}, {2560, 1440, 150, 105, 21}, {1920, 1280, 150, 105, 21},
      {1138, 640, 90, 63, 12},
      // Under 640 pixels the console keeps its smaller size: its toggle must stay pressable.
      {1136, 639, 90, 63, 12}, {800, 480, 90, 63, 12}, {640, 360, 90, 63, 12},
  };
  ShowLog::Singleton();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    engine.setScreenSize(c.width, c.height);
    EXPECT_EQ(ShowLog::ButtonWidth(), c.buttonWidth);
    EXPECT_EQ(ShowLog::ButtonHeight(), c.buttonHeight);
    EXPECT_EQ(ShowLog::FontSize(), c.fontSize);
    Frame();
    // The toggle sits in the top-right corner at that size.
    const auto* toggle = gui.Find(Kind::Button, "ShowLog");
    ASSERT_NE(toggle, nullptr);
    const auto bw = static_cast<float>(c.buttonWidth), bh = static_cast<float>(c.buttonHeight);
    EXPECT_EQ(toggle->rect, (Rect{static_cast<float>(c.width) - bw, 0, bw, bh}));
    EXPECT_EQ(toggle->fontSize, c.fontSize);
  }
}

bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The open panel at every window size a lesson runs in: no button over the lines, a ground of its
// own under the buttons and the lines, and the toggle on the screen.
TEST_F(ShowLogTest, ButtonsNeverCoverTheLines) {
  const struct {
    int width, height;
  } sizes[] = {{640, 360}, {854, 480}, {1136, 639}, {1280, 720}, {1920, 1080}, {2560, 1440}};
  for (int i = 0; i < 30; ++i) engine.log().Write(LogType::Log, "line " + std::to_string(i));
  OpenConsole();
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    engine.setScreenSize(size.width, size.height);
    Frame();
    const auto* view = gui.Find(Kind::BeginScrollView, "");
    const auto* ground = gui.Find(Kind::Box, "");
    ASSERT_NE(view, nullptr);
    ASSERT_NE(ground, nullptr);
    EXPECT_GT(view->rect.height, 0);
    std::vector<Rect> buttons;
    for (const auto& command : gui.commands())
      if (command.kind == Kind::Button) buttons.push_back(command.rect);
    ASSERT_EQ(buttons.size(), 3u);  // the toggle, "Clear", "X"
    for (const Rect& button : buttons) {
      EXPECT_FALSE(Overlap(button, view->rect)) << button.x << "," << button.y;
      EXPECT_GT(button.width, 0);
      EXPECT_LE(button.x + button.width, static_cast<float>(size.width));
      for (const Rect& other : buttons)
        if (&other != &button) EXPECT_FALSE(Overlap(button, other));
    }
    for (const Rect& inside : {buttons[1], buttons[2], view->rect}) {
      EXPECT_GE(inside.x, ground->rect.x);
      EXPECT_LE(inside.x + inside.width, ground->rect.x + ground->rect.width);
      EXPECT_LE(inside.y + inside.height, ground->rect.y + ground->rect.height);
    }
    EXPECT_LT(ground->color.r, 0.2f);  // a dark ground under the bright level colours
    EXPECT_GT(ground->color.a, 0.5f);
  }
}

TEST_F(ShowLogTest, PanelOpensClosesAndColoursEntriesByLevel) {
  const struct {
    LogType type;
    const char* text;
    Color color;
  } entries[] = {
      {LogType::Error, "error", {1, 0, 0, 1}},     {LogType::Assert, "assert", {1, 0, 0, 1}},
      {LogType::Exception, "fault", {1, 0, 0, 1}}, {LogType::Warning, "warning", {1, 1, 0, 1}},
      {LogType::Log, "info", {0, 1, 0, 1}},
  };
  ShowLog::Singleton();
  for (const auto& e : entries) engine.log().Write(e.type, e.text);
  Frame();
  EXPECT_TRUE(gui.Labels().empty());  // hidden at first

  gui.PressButton("ShowLog");
  Frame();
  ASSERT_EQ(gui.Labels().size(), std::size(entries));
  for (std::size_t i = 0; i < std::size(entries); ++i) {
    const auto* label = gui.Find(Kind::Label, entries[i].text);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->color, entries[i].color) << entries[i].text;
  }
  Frame();
  EXPECT_NE(gui.Find(Kind::Button, "HideLog"), nullptr);

  gui.PressButton("X");
  Frame();
  Frame();
  EXPECT_TRUE(gui.Labels().empty());
  EXPECT_NE(gui.Find(Kind::Button, "ShowLog"), nullptr);
}

TEST_F(ShowLogTest, ClearEmptiesTheSharedList) {
  OpenConsole();
  engine.log().Write(LogType::Log, "kept until cleared");
  gui.PressButton("Clear");
  Frame();
  EXPECT_TRUE(ShowLog::logs.empty());
  Frame();
  EXPECT_TRUE(gui.Labels().empty());
}

TEST_F(ShowLogTest, DraggingInThePanelScrollsIt) {
  OpenConsole();
  const auto h = static_cast<float>(engine.screenHeight());
  // Pointer y grows upwards: 200 px from the top lies inside the drag area on the left half.
  gui.SetPointer({100, h - 200}, true);
  // The first frame with the pointer down just sets the start of the drag, so the scroll position
  // is still zero.
  Frame();
  EXPECT_EQ(Scroll(), (Vector2{0, 0}));
  gui.SetPointer({80, h - 170}, true);  // 20 px left, 30 px up
  Frame();
  EXPECT_EQ(Scroll(), (Vector2{20, 30}));
  // Ends the drag, so the next press starts a new one instead of continuing from (80, h - 170).
  gui.ReleasePointer();
  Frame();
  EXPECT_EQ(Scroll(), (Vector2{20, 30}));

  // Outside the drag area (right half) the panel does not move.
  gui.SetPointer({900, h - 200}, true);
  Frame();
  // Inside the area this move of 50 px left and 100 px up would have brought the scroll position
  // to (70, 130).
  gui.SetPointer({850, h - 100}, true);
  Frame();
  EXPECT_EQ(Scroll(), (Vector2{20, 30}));
}

TEST_F(ShowLogTest, GameConfigCreatesItHiddenWhenTheLogSwitchIsOn) {
  struct Case {
    const char* flag;
    bool created;
  } cases[] = {{"true", true}, {"false", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flag);
    ManagerCenter::ResetForTests();
    for (ShowLog* existing : engine.FindComponents<ShowLog>(true)) existing->ForceDestroy();
    FileUtils::WriteAllText(tmp.Path("package/Quorvel/Config/game.json"),
                            std::string(R"({"version":"2.2","showLogFlag":")") + c.flag + R"("})");
    auto config = QuorvelManagerConstructor::LoadGameConfig();
    const auto consoles = engine.FindComponents<ShowLog>(true);
    ASSERT_EQ(consoles.size(), c.created ? 1u : 0u);
    if (!c.created) continue;
    ShowLog& console = *consoles.front();
    EXPECT_FALSE(console.node().activeSelf());
    Frame();
    EXPECT_EQ(gui.Find(Kind::Button, "ShowLog"), nullptr);  // nothing drawn while hidden
    // Entries arrive while hidden.
    engine.log().Write(LogType::Log, "while hidden");
    EXPECT_EQ(Stored(), std::vector<std::string>{"while hidden"});
    console.node().setActive(true);
    Frame();
    EXPECT_NE(gui.Find(Kind::Button, "ShowLog"), nullptr);
  }
  ManagerCenter::ResetForTests();
}

}  // namespace
}  // namespace quorvel
