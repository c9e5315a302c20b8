/*
 * Taps a dropdown's header and items, then checks the order in which it reports values and
 * visibility. The fixture hides a template node, chooses option 1 and records both kinds of report
 * in one shared trace, so their relative order can be compared. A test taps first and then takes
 * the trace, which empties it for the next step.
 */
#include "ui/vesk_dropdown.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/ui_input.h"
#include "support/log_capture.h"

namespace quorvel {
namespace {

class DropdownTest : public ::testing::Test {
 protected:
  DropdownTest() {
    SceneNode& look = engine.CreateNode("Template");
    SceneNode& content = engine.CreateNode("Content", &engine.CreateNode("Viewport", &look));
    engine.CreateNode("Item", &content).AddComponent<ToggleControl>();
    look.setActive(false);
    dropdown.templateNode = &look;
    dropdown.options = {{"语文", ""}, {"数学", ""}, {"英语", ""}};
    // Set before the listener is added and without notifying, so the trace starts out empty.
    dropdown.SetValueWithoutNotify(1);
    dropdown.onValueChanged().AddListener([this](int v) { trace.push_back("value:" + std::to_string(v)); });
    dropdown.OnShow = [this](bool shown) { trace.push_back(shown ? "show" : "hide"); };
  }
  // Child 0 is the template copy, so option 0 is child 1 and option 2 is child 3. The list must
  // have been opened before, since its root is dereferenced here.
  SceneNode& Item(int option) {
    SceneNode* content = dropdown.toggleRoot();
    return *content->children()[static_cast<std::size_t>(option) + 1];
  }
  std::vector<std::string> Take() { return std::exchange(trace, {}); }

  // Comes first because members are built in this order and those below are created through it.
  Engine engine{QuietEngineSettings()};
  LogCapture log{engine};
  UiInput& input = engine.CreateNode("UiInput").AddComponent<UiInput>();
  SceneNode& header = engine.CreateNode("Dropdown");
  VeskDropdown& dropdown = header.AddComponent<VeskDropdown>();
  std::vector<std::string> trace;
};

TEST_F(DropdownTest, HeaderOpensTheListWithEveryItemOff) {
  input.Tap(header);
  EXPECT_TRUE(dropdown.IsShow);
  EXPECT_TRUE(dropdown.IsExpanded());
  EXPECT_EQ(Take(), std::vector<std::string>{"show"});
  ASSERT_NE(dropdown.toggleRoot(), nullptr);
  EXPECT_EQ(dropdown.toggleRoot()->children().size(), 4u);  // the template copy and three items
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(Item(i).GetComponent<ToggleControl>()->isOn());
  input.Tap(header);
  EXPECT_FALSE(dropdown.IsExpanded());
  EXPECT_EQ(Take(), std::vector<std::string>{"hide"});
}

TEST_F(DropdownTest, PickingTheChosenItemReportsOnlyWithAlwaysCallback) {
  for (bool always : {false, true}) {
    SCOPED_TRACE(always);
    dropdown.AlwaysCallback = always;
    // A pick leaves this flag set, and the next header tap would then just report a hide instead
    // of opening the list.
    dropdown.IsShow = false;
    input.Tap(header);
    Take();
    input.Tap(Item(1));
    EXPECT_FALSE(dropdown.IsExpanded());
    EXPECT_EQ(dropdown.value(), 1);
    EXPECT_EQ(Take(), always ? (std::vector<std::string>{"value:1", "hide"}) : (std::vector<std::string>{"hide"}));
    EXPECT_TRUE(dropdown.IsShow);  // the dropdown's own record stays set after a pick
  }
  dropdown.IsShow = false;
  input.Tap(header);
  Take();
  input.Tap(Item(2));
  EXPECT_EQ(Take(), (std::vector<std::string>{"value:2", "hide"}));
  input.Tap(header);  // only reports the already closed list as hidden
  EXPECT_EQ(Take(), std::vector<std::string>{"hide"});
  input.Tap(header);
  EXPECT_TRUE(dropdown.IsExpanded());
}

}  // namespace
}  // namespace quorvel
