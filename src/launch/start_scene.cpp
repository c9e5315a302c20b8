#include "launch/start_scene.h"

#include "hotfix/client_message_dispatcher.h"
#include "launch/hotfix_update_panel.h"
#include "launch/launcher.h"
#include "launch/loading_panel.h"
#include "launch/release_update_panel.h"
#include "platform/engine_ui.h"
#include "ui/ui_button_extension.h"

namespace quorvel {

namespace {
TextLabel& Label(Engine& engine, SceneNode& parent, const char* name, std::string text) {
  auto& label = engine.CreateNode(name, &parent).AddComponent<TextLabel>();
  label.text = std::move(text);
  return label;
}

// A button with its caption on a child named "Text".
UIButtonExtension& Button(Engine& engine, SceneNode& parent, const char* name, std::string caption, TextLabel** captionOut) {
  SceneNode& node = engine.CreateNode(name, &parent);
  auto& button = node.AddComponent<UIButtonExtension>();
  TextLabel& label = Label(engine, node, "Text", std::move(caption));
  if (captionOut) *captionOut = &label;
  return button;
}
}  // namespace

StartScene BuildStartScene(Engine& engine, std::span<const ManagerConstructorEntry> managerConstructors) {
  StartScene scene;
  SceneNode& canvas = engine.CreateNode("Canvas");

  SceneNode& loadingNode = engine.CreateNode("LoadingPanel", &canvas);
  TextLabel& status = Label(engine, loadingNode, "Text", "");
  auto& slider = engine.CreateNode("Slider", &loadingNode).AddComponent<SliderControl>();
  scene.loading = &loadingNode.AddComponent<LoadingPanel>(&status, &slider);

  SceneNode& contentNode = engine.CreateNode("HotfixUpdatePanel", &canvas);
  HotfixUpdatePanel::Controls content;
  content.confirm = &Button(engine, contentNode, "Confirm", "立即更新", &content.confirmText);
  content.cancel = &Button(engine, contentNode, "Cancel", "取消", &content.cancelText);
  content.text = &Label(engine, contentNode, "Text", "");
  scene.content = &contentNode.AddComponent<HotfixUpdatePanel>(content);

  SceneNode& releaseNode = engine.CreateNode("ReleaseUpdatePanel", &canvas);
  ReleaseUpdatePanel::Controls release;
  release.updateBtn = &Button(engine, releaseNode, "Update", "立即升级", nullptr);
  release.exitBtn = &Button(engine, releaseNode, "Exit", "稍后升级", &release.exitText);
  release.tittle = &Label(engine, releaseNode, "Title", "");
  release.content = &Label(engine, releaseNode, "Content", "");
  scene.release = &releaseNode.AddComponent<ReleaseUpdatePanel>(release);

  engine.CreateNode("ClientMessageDisPatcher").AddComponent<ClientMessageDisPatcher>();
  scene.launcher = &engine.CreateNode("Lancher").AddComponent<Lancher>(
      std::vector<BaseLancherUI*>{scene.loading, scene.content, scene.release}, managerConstructors);
  return scene;
}

}  // namespace quorvel
