// HotFixReloader: development only. Watches the live build folder that `quorvel-pack publish
// --watch` keeps and puts each new build into the running shell in place: no process restart, no
// content download. The folder holds one sub-folder per build (`<n>/`: the encrypted assembly, its
// symbols, the lesson's files) and `current`, which names the newest by its number. A reload takes
// two frames:
//   1. the running application is asked what to carry over (OnBeforeReload), then its ClientApp
//      node and every root node made since the hand-over that is not kept across loads are
//      destroyed (their OnDestory runs as they go, the old code still loaded), and tweens cancelled;
//   2. with the old nodes gone, timers and host-message listeners are dropped, the loader ends the
//      old code's requests unanswered, unloads the old runtime and loads the new build (whose files now win over the downloaded content),
//      and a new ClientApp starts from the carried state (OnAfterReload, then Awake).
// What the shell made (launcher, console, banners, dialogs) and nodes kept across loads stay. Only
// the folder given is read, and `current` may hold nothing but a number.
//
//   engine.CreateNode("HotFixReloader").AddComponent<HotFixReloader>().Watch(workspace + "/live");
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace quorvel {

class ClientApp;

class HotFixReloader : public Component {
 public:
  static constexpr std::string_view kCurrentFile = "current";
  static constexpr std::size_t kCurrentFileLimit = 32;

  // The folder to watch. The build `current` names when the watch starts is the one the shell
  // runs (quorvel-pack publishes both from one compile); only later builds are loaded.
  void Watch(std::string folder);

  // The build number in `current`'s text, or nullopt when it is not a plain number of at most nine
  // digits (surrounding white space allowed).
  [[nodiscard]] static std::optional<std::uint32_t> ParseCurrent(std::string_view text);

  // The build running (the one `current` named at the start, until a reload), and how many reloads
  // completed.
  [[nodiscard]] std::optional<std::uint32_t> running() const { return m_running; }
  [[nodiscard]] int reloads() const { return m_reloads; }

  void onFrame() override;

 private:
  enum class Phase { Watching, TornDown };
  [[nodiscard]] std::optional<std::uint32_t> ReadCurrent();
  [[nodiscard]] ClientApp* RunningApp();
  void TearDown(ClientApp& app);
  void LoadPending();

  std::string m_folder;
  std::optional<std::uint32_t> m_running;
  std::optional<std::uint32_t> m_pending;
  Phase m_phase{Phase::Watching};
  std::optional<std::string> m_carried;
  bool m_handedOver{false};
  WeakRef<ClientApp> m_app;  // the running one, once found
  std::vector<WeakRef<SceneNode>> m_shellRoots;  // the roots before the hand-over
  int m_reloads{0};
};

}  // namespace quorvel
