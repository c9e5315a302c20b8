#include "launch/start_scene.h"

#include "core/host_message.h"
#include "hotfix/client_message_dispatcher.h"
#include "launch/hotfix_update_panel.h"
#include "launch/launcher.h"
#include "launch/loading_panel.h"
#include "launch/release_update_panel.h"
#include "engine/ui/engine_ui.h"
#include "ui/ui_button_extension.h"

namespace quorvel {

namespace {

// The scene is laid out for a 1280 × 720 landscape screen; the canvas scales it to the real one.
constexpr Vector2 kReference{1280, 720};
constexpr Color kBackdrop{0.07f, 0.11f, 0.22f, 1};
// Black at 0.55 opacity, so 45% of what lies behind a prompt still shows through.
constexpr Color kDim{0, 0, 0, 0.55f};
constexpr Color kDialog{1, 1, 1, 1};
constexpr Color kInk{0.19f, 0.20f, 0.29f, 1};
constexpr Color kPrimary{0.18f, 0.55f, 1, 1};
constexpr Color kSecondary{0.90f, 0.91f, 0.95f, 1};
constexpr Color kWhite{1, 1, 1, 1};

// Both anchors are the same point, so sizeDelta is the node's whole size and position is its
// offset from that point of the parent. Anchor y runs from 0 at the bottom to 1 at the top.
SceneNode& Node(Engine& engine, const char* name, SceneNode* parent, Vector2 anchor, Vector2 position, Vector2 size) {
  SceneNode& node = engine.CreateNode(name, parent);
  auto& rect = node.AddComponent<UiRect>();
  rect.anchorMin = rect.anchorMax = anchor;
  rect.anchoredPosition = position;
  rect.sizeDelta = size;
  return node;
}

// Fills its parent.
SceneNode& Stretched(Engine& engine, const char* name, SceneNode* parent) {
  SceneNode& node = engine.CreateNode(name, parent);
  auto& rect = node.AddComponent<UiRect>();
  rect.anchorMin = Vector2{0, 0};
  rect.anchorMax = Vector2{1, 1};
  // With the anchors on opposite corners, sizeDelta is the difference from the parent's size, so
  // zero means an exact fit.
  rect.sizeDelta = Vector2{0, 0};
  return node;
}

ImageView& Face(SceneNode& node, Color color, ImageType type = ImageType::Simple) {
  auto& image = node.AddComponent<ImageView>();
  image.color = color;
  image.type = type;
  return image;
}

// The text sits on a stretched child of its own, so the parent must already have the size the text
// is to occupy.
TextLabel& Label(Engine& engine, SceneNode& parent, const char* name, std::string text, int fontSize, Color color,
                 TextAlignment alignment) {
  auto& label = Stretched(engine, name, &parent).AddComponent<TextLabel>();
  label.text = std::move(text);
  label.fontSize = fontSize;
  label.color = color;
  label.alignment = alignment;
  label.raycastTarget = false;  // the button under a caption takes the pointer
  return label;
}

// A button with its caption on a child named "Text"; the face shows the button's states.
UIButtonExtension& Button(Engine& engine, SceneNode& parent, const char* name, Vector2 position, Color face,
                          Color ink, std::string caption, TextLabel** captionOut) {
  // Positions count from the middle of the parent. The prompts place their pairs at x = 150 and x
  // = -150, which with a width of 240 leaves a gap of 60 between the two buttons.
  SceneNode& node = Node(engine, name, &parent, Vector2{0.5f, 0.5f}, position, Vector2{240, 72});
  Face(node, face, ImageType::Sliced);
  auto& button = node.AddComponent<UIButtonExtension>();
  TextLabel& label = Label(engine, node, "Text", std::move(caption), 28, ink, TextAlignment::MiddleCenter);
  // Callers that need no access to the caption pass nullptr, as the release prompt's update button
  // does.
  if (captionOut) *captionOut = &label;
  return button;
}

// A prompt: the screen dimmed, a white card in the middle.
SceneNode& Dialog(Engine& engine, SceneNode& panel) {
  // The panel node must come without a UiRect, because this adds it; that is why the prompts start
  // from a bare CreateNode and the loading panel, built by Stretched, does not come through here.
  // The card is returned so that controls are laid out relative to it, while the panel component
  // goes on the outer node.
  auto& rect = panel.AddComponent<UiRect>();
  rect.anchorMin = Vector2{0, 0};
  rect.anchorMax = Vector2{1, 1};
  rect.sizeDelta = Vector2{0, 0};
  Face(panel, kDim);
  SceneNode& card = Node(engine, "Dialog", &panel, Vector2{0.5f, 0.5f}, Vector2{0, 0}, Vector2{760, 460});
  Face(card, kDialog, ImageType::Sliced);
  return card;
}

}  // namespace

StartScene BuildLauncherPanels(Engine& engine) {
  StartScene scene;
  SceneNode& canvas = engine.CreateNode("Canvas");
  canvas.setLayer(NameToLayer("UI"));
  canvas.AddComponent<UiCanvas>();
  auto& scaler = canvas.AddComponent<UiCanvasScaler>();
  scaler.scaleMode = CanvasScaleMode::ScaleWithScreenSize;
  scaler.referenceResolution = kReference;
  canvas.AddComponent<UiRaycaster>();

  SceneNode& loadingNode = Stretched(engine, "LoadingPanel", &canvas);
  Face(loadingNode, kBackdrop);
  SceneNode& statusNode = Node(engine, "Status", &loadingNode, Vector2{0.5f, 0}, Vector2{0, 150}, Vector2{1000, 48});
  TextLabel& status = Label(engine, statusNode, "Text", "", 28, kWhite, TextAlignment::MiddleCenter);
  auto& slider = Node(engine, "Slider", &loadingNode, Vector2{0.5f, 0}, Vector2{0, 96}, Vector2{820, 16})
                     .AddComponent<SliderControl>();
  slider.setInteractable(false);
  scene.loading = &loadingNode.AddComponent<LoadingPanel>(&status, &slider);

  SceneNode& contentNode = engine.CreateNode("HotfixUpdatePanel", &canvas);
  SceneNode& contentCard = Dialog(engine, contentNode);
  HotfixUpdatePanel::Controls content;
  // Left to right as the terminal numbers them: [1] the primary answer, [2] the other.
  content.confirm = &Button(engine, contentCard, "Confirm", Vector2{-150, -150}, kPrimary, kWhite, "立即更新",
                            &content.confirmText);
  content.cancel = &Button(engine, contentCard, "Cancel", Vector2{150, -150}, kSecondary, kInk, "取消",
                           &content.cancelText);
  SceneNode& messageNode = Node(engine, "Message", &contentCard, Vector2{0.5f, 0.5f}, Vector2{0, 50}, Vector2{680, 280});
  content.text = &Label(engine, messageNode, "Text", "", 34, kInk, TextAlignment::MiddleCenter);
  scene.content = &contentNode.AddComponent<HotfixUpdatePanel>(content);

  SceneNode& releaseNode = engine.CreateNode("ReleaseUpdatePanel", &canvas);
  SceneNode& releaseCard = Dialog(engine, releaseNode);
  ReleaseUpdatePanel::Controls release;
  release.updateBtn = &Button(engine, releaseCard, "Update", Vector2{-150, -150}, kPrimary, kWhite, "立即升级", nullptr);
  release.exitBtn = &Button(engine, releaseCard, "Exit", Vector2{150, -150}, kSecondary, kInk, "稍后升级",
                            &release.exitText);
  SceneNode& titleNode = Node(engine, "Title", &releaseCard, Vector2{0.5f, 1}, Vector2{0, -60}, Vector2{680, 60});
  release.tittle = &Label(engine, titleNode, "Text", "", 34, kInk, TextAlignment::MiddleCenter);
  SceneNode& notesNode = Node(engine, "Content", &releaseCard, Vector2{0.5f, 0.5f}, Vector2{0, 20}, Vector2{640, 220});
  release.content = &Label(engine, notesNode, "Text", "", 26, kInk, TextAlignment::UpperLeft);
  scene.release = &releaseNode.AddComponent<ReleaseUpdatePanel>(release);
  return scene;
}

StartScene BuildStartScene(Engine& engine, std::span<const ManagerConstructorEntry> managerConstructors) {
  StartScene scene = BuildLauncherPanels(engine);
  engine.CreateNode(std::string(HostMessage::kDispatcherNode)).AddComponent<ClientMessageDisPatcher>();
  scene.launcher = &engine.CreateNode("Lancher").AddComponent<Lancher>(
      std::vector<BaseLancherUI*>{scene.loading, scene.content, scene.release}, managerConstructors);
  return scene;
}

}  // namespace quorvel
