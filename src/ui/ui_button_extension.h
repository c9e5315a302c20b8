// UIButtonExtension: the button of the app's screens. Besides the click it reports press, release,
// pointer entry and exit, and a long press (optionally repeating while held); it reaches the caption
// of its child text label and flashes the pressed state on a keyboard or controller submit. Static
// helpers build simple UI nodes in code.
//
//   auto& button = node.AddComponent<UIButtonExtension>();
//   button.onLongContinue = true;
//   button.onClick().AddListener([] { /* tap */ });
//   button.onLongClick().AddListener([] { /* every 1.5 s while held */ });
//   button.setText("重试");
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/engine.h"
#include "engine/ui/engine_ui.h"

namespace quorvel {

class UIButtonExtension : public SelectableControl, public IPointerClickHandler, public ISubmitHandler {
 public:
  float onLongWaitTime{1.5f};  // seconds of game time held before a long press
  bool onLongContinue{false};  // long presses repeat while the button stays held
  std::string clickAuidoName;  // click sound of the scene data; played by whoever reads it

  ButtonClickedEvent& onClick() { return m_OnClick; }
  void setOnClick(ButtonClickedEvent value) { m_OnClick = std::move(value); }
  ButtonClickedEvent& onLongClick() { return m_OnLongClick; }
  void setOnLongClick(ButtonClickedEvent value) { m_OnLongClick = std::move(value); }
  ButtonClickedEvent& onDown() { return m_OnDown; }
  void setOnDown(ButtonClickedEvent value) { m_OnDown = std::move(value); }
  ButtonClickedEvent& onUp() { return m_OnUp; }
  void setOnUp(ButtonClickedEvent value) { m_OnUp = std::move(value); }
  ButtonClickedEvent& onEnter() { return m_OnEnter; }
  void setOnEnter(ButtonClickedEvent value) { m_OnEnter = std::move(value); }
  ButtonClickedEvent& onExit() { return m_OnExit; }
  void setOnExit(ButtonClickedEvent value) { m_OnExit = std::move(value); }

  bool isDown() const { return isPointerDown; }
  bool isEnter() const { return isPointerInside; }

  // The caption's text; nullopt without a caption label.
  std::optional<std::string> text() const;
  void setText(std::string value);
  // The text label of the child "Text", or else of the first child; null when neither has one.
  TextLabel* getText() const;

  // The actions, each a no-op unless the button's state allows it.
  void Press();      // active and interactable: onClick
  void Down();       // active and interactable: onDown, then the long-press watcher
  void Up();         // active, interactable and held: onUp
  void Enter();      // active: onEnter
  void Exit();       // active and the pointer inside: onExit
  void LongClick();  // active and held: onLongClick

  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;
  void OnPointerEnter(PointerEventData& data) override;
  void OnPointerExit(PointerEventData& data) override;
  void OnPointerClick(PointerEventData& data) override;
  void OnSubmit(BaseEventData& data) override;
  void onDisable() override;

  // ---- Building UI nodes in code (in the current engine; std::logic_error without one)
  static SceneNode& CreateUIElementRoot(const std::string& name, Vector2 size);
  static SceneNode& CreateUIElementRoot(const std::string& name, float w, float h);
  static SceneNode& CreateUIObject(const std::string& name, SceneNode* parent);
  // A centred label stretched over the parent, in the default text colour.
  static SceneNode& CreateUIText(const std::string& name, const std::string& text, SceneNode* parent);
  static void SetDefaultTextValues(TextLabel& lbl);
  // Attaches keeping local placement, and gives the child's subtree the parent's layer.
  static void SetParentAndAlign(SceneNode& child, SceneNode* parent);
  static void SetLayerRecursively(SceneNode& go, int layer);
  // "Canvas" on the "UI" layer: overlay canvas, scaler and raycaster.
  static SceneNode& CreateNewUI();

  // The first object of type T (a SceneNode or a component, named by its node) called `name`, in
  // the current engine, inactive ones included; null if none.
  template <class T>
  static T* findRes(std::string_view name);

  // The long-press watcher that Down() starts: reports long presses while the button is held.
  FrameTask grow();

 private:
  static Engine& CurrentEngine();
  static SceneNode* FindNodeIncludingInactive(const SceneNode& root, std::string_view name);

  ButtonClickedEvent m_OnClick;
  ButtonClickedEvent m_OnLongClick;
  ButtonClickedEvent m_OnDown;
  ButtonClickedEvent m_OnUp;
  ButtonClickedEvent m_OnEnter;
  ButtonClickedEvent m_OnExit;
  bool isPointerDown{false};
  bool isPointerInside{false};
  float downTime{0};  // game time at which the current long-press wait began
  FrameTaskHandle m_watcher;  // the running long-press watcher, if any
};

template <class T>
T* UIButtonExtension::findRes(std::string_view name) {
  Engine& engine = CurrentEngine();
  if constexpr (std::is_same_v<T, SceneNode>) {
    for (const auto& root : engine.rootNodes())
      if (!root->destroyed())
        if (SceneNode* n = FindNodeIncludingInactive(*root, name)) return n;
    return nullptr;
  } else {
    // There are no asset objects apart from the scene: every loaded one is in this search, so the
    // search among active scene objects that would follow can find nothing new.
    for (T* c : engine.FindComponents<T>(true))
      if (c->node().name() == name) return c;
    return nullptr;
  }
}

}  // namespace quorvel
