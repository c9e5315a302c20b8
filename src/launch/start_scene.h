// The start scene of the shell: the launcher, the message dispatcher and the three launcher panels,
// laid out as the app's first scene holds them.
#pragma once

#include <span>

#include "core/manager_constructor_entry.h"
#include "engine/engine.h"

namespace quorvel {

class Lancher;
class LoadingPanel;
class HotfixUpdatePanel;
class ReleaseUpdatePanel;

struct StartScene {
  Lancher* launcher{nullptr};
  LoadingPanel* loading{nullptr};
  HotfixUpdatePanel* content{nullptr};
  ReleaseUpdatePanel* release{nullptr};
};

// Builds the scene in the engine; the launcher's onCreate starts the app at once.
StartScene BuildStartScene(Engine& engine, std::span<const ManagerConstructorEntry> managerConstructors);
// The canvas and the three panels alone (no launcher: nothing starts), as the screens are laid out.
StartScene BuildLauncherPanels(Engine& engine);

}  // namespace quorvel
