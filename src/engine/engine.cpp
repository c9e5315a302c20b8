#include "engine/engine.h"

#include <cxxabi.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <utility>

namespace quorvel {
namespace {

// A frame that stalls for seconds must not replay hundreds of fixed steps in one go.
constexpr int kMaxFixedStepsPerFrame = 8;
// Frame times are sums of doubles: 0.1 ten times is a hair under 1.0 and still counts as 1.0.
constexpr double kTimeEpsilon = 1e-9;
// Rounds of "free, then free what the hooks destroyed" before the rest waits for the next frame.
constexpr int kMaxFinishRounds = 64;

std::mutex g_enginesMutex;
std::vector<Engine*> g_engines;  // alive engines, oldest first
// The newest of them, published under the mutex: every log line asks for it, and a lock per ask
// cost more than the line's formatting.
std::atomic<Engine*> g_current{nullptr};

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string TypeName(const Component& component) {
  const char* mangled = typeid(component).name();
  int status = 0;
  char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && readable ? readable : mangled;
  std::free(readable);
  return name;
}

}  // namespace

double SteadyClock::Seconds() { return SteadySeconds(); }

void SteadyClock::SleepFor(double seconds) {
  if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

Engine::CallScope::~CallScope() {
  if (--m_engine.m_callDepth == 0 && !m_engine.Deferring()) m_engine.FinishFrame();
}

// ---------------------------------------------------------------------------------------------
// Life of the engine

Engine::Engine(EngineSettings settings)
    : m_settings(std::move(settings)),
      m_mainThread(std::this_thread::get_id()),
      m_startedAt(SteadySeconds()),
      m_log(*this, m_settings.echoLogToStderr, m_settings.developmentBuild),
      m_storage(StoragePaths::WithDefaults(m_settings.persistentDataPath, m_settings.streamingAssetsPath,
                                           m_settings.dataPath)) {
  std::lock_guard lock(g_enginesMutex);
  g_engines.push_back(this);
  g_current.store(this, std::memory_order_release);
}

Engine::~Engine() {
  m_shuttingDown = true;
  m_pendingScene.clear();
  // Hooks of dying components may create nodes; give them a few rounds, then free the rest bare.
  for (int round = 0; round < 8 && !m_roots.empty(); ++round) {
    for (std::size_t i = 0; i < m_roots.size(); ++i) m_roots[i]->MarkTreeDestroyed();
    m_destroyDirty = true;
    FinishFrame();
  }
  m_roots.clear();
  std::lock_guard lock(g_enginesMutex);
  g_engines.erase(std::remove(g_engines.begin(), g_engines.end(), this), g_engines.end());
  g_current.store(g_engines.empty() ? nullptr : g_engines.back(), std::memory_order_release);
}

Engine* Engine::Current() { return g_current.load(std::memory_order_acquire); }

// ---------------------------------------------------------------------------------------------
// Scenes and nodes

void Engine::RegisterScene(std::string name, std::function<void(Engine&)> build) {
  for (auto& [sceneName, builder] : m_scenes)
    if (sceneName == name) {
      builder = std::move(build);
      return;
    }
  m_scenes.emplace_back(std::move(name), std::move(build));
}

void Engine::LoadScene(std::string_view name) {
  if (m_shuttingDown) return;
  const bool known = std::any_of(m_scenes.begin(), m_scenes.end(), [&](const auto& s) { return s.first == name; });
  if (!known) {
    m_log.Write(LogType::Error, "LoadScene: no scene named '" + std::string(name) + "' is registered");
    return;
  }
  m_pendingScene = std::string(name);
  if (!Deferring()) FinishFrame();
}

void Engine::DoLoadScene(const std::string& name) {
  auto it = std::find_if(m_scenes.begin(), m_scenes.end(), [&](const auto& s) { return s.first == name; });
  if (it == m_scenes.end()) return;
  auto build = it->second;  // the builder may register scenes while it runs
  for (std::size_t i = 0; i < m_roots.size(); ++i) {
    SceneNode& root = *m_roots[i];
    if (!root.destroyed() && !root.m_keepAcrossLoads) {
      root.MarkTreeDestroyed();
      m_destroyDirty = true;
    }
  }
  // The old scene is gone before the new one is built, so singletons can be made again.
  for (int round = 0; round < kMaxFinishRounds && m_destroyDirty; ++round) FlushDestroyed();
  m_activeScene = name;
  if (build) SafeCall(nullptr, "the builder of scene '" + name + "'", [&] { build(*this); });
}

SceneNode& Engine::CreateNode(std::string name, SceneNode* parent) {
  if (parent && parent->m_engine != this) return parent->m_engine->CreateNode(std::move(name), parent);
  auto node = std::make_unique<SceneNode>(*this, std::move(name));
  SceneNode& ref = *node;
  if (parent) {
    node->m_parent = parent;
    parent->m_children.push_back(std::move(node));
    ref.UpdateActiveInHierarchy();
    if (parent->destroyed()) {
      ref.MarkTreeDestroyed();
      m_destroyDirty = true;
    }
  } else {
    m_roots.push_back(std::move(node));
  }
  return ref;
}

void Engine::Destroy(SceneNode& node) {
  if (node.m_engine != this) return node.m_engine->Destroy(node);
  if (node.destroyed()) return;
  node.MarkTreeDestroyed();
  NoteStateChange();
  m_destroyDirty = true;
  if (!Deferring()) FinishFrame();
}

void Engine::Destroy(Component& component) {
  if (component.m_node && component.m_node->m_engine != this) return component.m_node->m_engine->Destroy(component);
  if (component.destroyed()) return;
  component.MarkDestroyed();
  component.StopAllTasks();
  NoteStateChange();
  m_destroyDirty = true;
  if (!Deferring()) FinishFrame();
}

void Engine::KeepAcrossLoads(SceneNode& node) {
  if (node.destroyed()) return;
  node.setParent(nullptr);
  node.m_keepAcrossLoads = true;
}

SceneNode* Engine::FindNode(std::string_view name) const {
  auto search = [&](auto& self, const std::vector<std::unique_ptr<SceneNode>>& nodes) -> SceneNode* {
    for (const auto& n : nodes) {
      // An inactive node hides its whole subtree.
      if (n->destroyed() || !n->m_active) continue;
      if (n->m_name == name) return n.get();
      if (SceneNode* found = self(self, n->m_children)) return found;
    }
    return nullptr;
  };
  return search(search, m_roots);
}

void Engine::ForEachComponent(const std::function<void(Component&)>& fn, bool includeInactive) const {
  auto walk = [&](auto& self, const std::vector<std::unique_ptr<SceneNode>>& nodes) -> void {
    for (const auto& n : nodes) {
      if (n->destroyed() || (!includeInactive && !n->m_active)) continue;
      for (const auto& c : n->m_components)
        if (!c->destroyed()) fn(*c);
      self(self, n->m_children);
    }
  };
  walk(walk, m_roots);
}

std::vector<WeakRef<Component>> Engine::SnapshotComponents() const {
  std::vector<WeakRef<Component>> out;
  ForEachComponent([&](Component& c) { out.emplace_back(&c); }, true);
  return out;
}

std::unique_ptr<SceneNode> Engine::Detach(SceneNode& node) {
  auto& list = node.m_parent ? node.m_parent->m_children : m_roots;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& n) { return n.get() == &node; });
  if (it == list.end()) return nullptr;
  std::unique_ptr<SceneNode> owned = std::move(*it);
  list.erase(it);
  node.m_parent = nullptr;
  return owned;
}

void Engine::RefreshComponent(Component& c) {
  if (c.destroyed() || !c.m_created || !c.m_node) return;
  const bool active = c.m_enabled && c.m_node->activeInHierarchy();
  if (active == c.m_enabledCalled) return;
  c.m_enabledCalled = active;
  if (active) {
    SafeCall(&c, "onEnable", [&c] { c.onEnable(); });
  } else {
    SafeCall(&c, "onDisable", [&c] { c.onDisable(); });
  }
}

// ---------------------------------------------------------------------------------------------
// Destruction

void Engine::FinishFrame() {
  if (m_finishing) return;
  m_finishing = true;
  bool loaded = false;
  for (int round = 0; round < kMaxFinishRounds; ++round) {
    if (m_destroyDirty) {
      FlushDestroyed();
      continue;
    }
    // One load per frame: a builder that loads again gets its load at the end of the next frame.
    if (!loaded && !m_pendingScene.empty() && !m_shuttingDown) {
      loaded = true;
      DoLoadScene(std::exchange(m_pendingScene, {}));
      continue;
    }
    break;
  }
  m_finishing = false;
}

void Engine::CollectDestroyed(std::vector<std::unique_ptr<SceneNode>>& nodes,
                              std::vector<std::unique_ptr<Component>>& components) {
  // Each list is compacted in one sweep, so destroying many siblings at once stays linear.
  auto takeDestroyed = [](auto& list, auto& out) {
    auto keep = list.begin();
    for (auto& item : list) {
      if (item->destroyed()) {
        out.push_back(std::move(item));
      } else {
        if (&*keep != &item) *keep = std::move(item);
        ++keep;
      }
    }
    list.erase(keep, list.end());
  };
  auto collect = [&](auto& self, std::vector<std::unique_ptr<SceneNode>>& list) -> void {
    takeDestroyed(list, nodes);
    for (auto& node : list) {
      takeDestroyed(node->m_components, components);
      self(self, node->m_children);
    }
  };
  collect(collect, m_roots);
  if (!nodes.empty() || !components.empty()) NoteStructureChange();
}

void Engine::FlushDestroyed() {
  m_destroyDirty = false;
  // Detach first, then run hooks: the hooks may change the tree, but not what was taken out.
  std::vector<std::unique_ptr<SceneNode>> nodes;
  std::vector<std::unique_ptr<Component>> components;
  CollectDestroyed(nodes, components);
  for (auto& c : components) TearDown(*c);
  for (auto& n : nodes) TearDown(*n);
}

void Engine::TearDown(Component& c) {
  c.StopAllTasks();
  if (!c.m_created) return;
  c.m_created = false;  // onDestroy exactly once
  if (std::exchange(c.m_enabledCalled, false)) SafeCall(&c, "onDisable", [&c] { c.onDisable(); });
  SafeCall(&c, "onDestroy", [&c] { c.onDestroy(); });
}

void Engine::TearDown(SceneNode& root) {
  // Index walks: a hook may still add components or nodes to this dead subtree.
  auto each = [](auto& self, SceneNode& n, const auto& fn) -> void {
    for (std::size_t i = 0; i < n.m_components.size(); ++i) fn(*n.m_components[i]);
    for (std::size_t i = 0; i < n.m_children.size(); ++i) self(self, *n.m_children[i], fn);
  };
  each(each, root, [this](Component& c) {
    c.StopAllTasks();
    if (c.m_created && std::exchange(c.m_enabledCalled, false)) SafeCall(&c, "onDisable", [&c] { c.onDisable(); });
  });
  each(each, root, [this](Component& c) {
    if (!std::exchange(c.m_created, false)) return;
    SafeCall(&c, "onDestroy", [&c] { c.onDestroy(); });
  });
}

// ---------------------------------------------------------------------------------------------
// Frame loop

void Engine::Step(double dtSeconds) {
  if (m_inFrame) {
    m_log.Write(LogType::Error, "Step: called from inside a frame; ignored");
    return;
  }
  if (!(dtSeconds >= 0)) dtSeconds = 0;
  m_inFrame = true;
  ++m_frameCount;
  m_unscaledDeltaTime = dtSeconds;
  m_deltaTime = dtSeconds * m_timeScale;
  m_time += m_deltaTime;
  m_unscaledTime += dtSeconds;

  m_log.DeliverQueued();
  DeliverHostMessages();
  RunFrameServices(false);
  TakeFrameSnapshot();
  StartPass();
  FixedStepPass();
  CallHookPass(kFrameList);
  for (Component* c : m_taskComponents)
    if (!c->m_tasks.empty() && c->isActiveAndEnabled()) RunTasks(*c);
  CallHookPass(kLateFrameList);
  CallHookPass(kGuiList);
  RunFrameServices(true);
  FinishFrame();
  m_inFrame = false;
}

namespace {

constexpr const char* kHookNames[] = {"onFixedStep", "onFrame", "onLateFrame", "onGui"};
constexpr void (Component::*kHookMethods[])() = {&Component::onFixedStep, &Component::onFrame,
                                                  &Component::onLateFrame, &Component::onGui};

}  // namespace

// The bound-pointer read below indexes the vtable, which the bounds sanitizer takes for a
// four-element array and stops on.
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((no_sanitize_undefined))
#endif
unsigned Engine::OverriddenHooks(const Component& component) {
#if defined(__GNUC__) && !defined(__clang__)
  // g++ resolves a bound pointer to a virtual member to the function the object's class runs, so an
  // override is told from the empty default once per component instead of being called every frame.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
#pragma GCC diagnostic ignored "-Wpedantic"
  using Fn = void (*)(Component*);
  static Component plain;
  auto* self = const_cast<Component*>(&component);
  unsigned mask = 0;
  for (int i = 0; i < kHookLists; ++i)
    if (reinterpret_cast<Fn>(self->*kHookMethods[i]) != reinterpret_cast<Fn>(plain.*kHookMethods[i])) mask |= 1u << i;
#pragma GCC diagnostic pop
  return mask;
#else
  (void)component;
  return (1u << kHookLists) - 1;  // without the extension every component stays in every list
#endif
}

void Engine::TakeFrameSnapshot() {
  // One set of lists serves every pass of the frame: a component added during the frame has not
  // started, so no pass would call it before the next frame anyway. The lists change only when
  // components are added, freed or moved, not every frame.
  if (!m_structureDirty) return;
  m_structureDirty = false;
  m_frameComponents.clear();
  ForEachComponent([&](Component& c) { m_frameComponents.push_back(&c); }, true);
  m_unstarted.clear();
  m_taskComponents.clear();
  for (auto& list : m_hookLists) {
    list.entries.clear();
    list.checked = false;
  }
  for (Component* c : m_frameComponents) {
    if (!c->m_started) m_unstarted.push_back(c);
    if (c->m_inTaskList) m_taskComponents.push_back(c);
    const unsigned hooks = c->m_batcher ? c->m_overrides & (c->m_batchHooks | 1u << kGuiList) : c->m_overrides;
    for (int i = 0; i < kHookLists; ++i)
      if (hooks & (1u << i)) m_hookLists[i].entries.push_back({c, c->m_batcher, c->m_batchKey, false});
  }
}

void Engine::StartPass() {
  if (m_unstarted.empty()) return;
  bool started = false;
  for (Component* c : m_unstarted) {
    if (c->m_started || !c->isActiveAndEnabled()) continue;
    c->m_started = true;
    started = true;
    SafeCall(c, "onStart", [c] { c->onStart(); });
  }
  if (!started) return;
  NoteStateChange();  // the frame passes check m_started
  std::erase_if(m_unstarted, [](const Component* c) { return c->m_started; });
}

void Engine::FixedStepPass() {
  if (!(m_fixedDeltaTime > 0)) return;
  m_fixedAccumulator += m_deltaTime;
  for (int steps = 0; m_fixedAccumulator + kTimeEpsilon >= m_fixedDeltaTime; ++steps) {
    if (steps == kMaxFixedStepsPerFrame) {
      m_fixedAccumulator = std::fmod(m_fixedAccumulator, m_fixedDeltaTime);  // drop the backlog
      break;
    }
    m_fixedAccumulator = std::max(0.0, m_fixedAccumulator - m_fixedDeltaTime);
    CallHookPass(kFixedStepList);
  }
}

void Engine::RefreshHookList(HookListState& state, bool batching) {
  state.keys.clear();
  state.positions.clear();
  std::vector<HookEntry>& list = state.entries;
  for (HookEntry& e : list) {
    e.callable = Callable(e.component);
    e.runKeys = 0;
  }
  for (std::size_t i = 0; batching && i < list.size();) {
    HookEntry& start = list[i];
    if (!start.callable || start.batcher == nullptr) {
      ++i;
      continue;
    }
    start.runOffset = static_cast<std::uint32_t>(state.keys.size());
    std::size_t end = i;
    for (; end < list.size(); ++end) {
      const HookEntry& e = list[end];
      if (!e.callable) continue;
      if (e.batcher != start.batcher) break;
      state.keys.push_back(e.key);
      state.positions.push_back(end);
    }
    start.runKeys = static_cast<std::uint32_t>(state.keys.size() - start.runOffset);
    start.runEnd = static_cast<std::uint32_t>(end);
    i = end;
  }
  state.checkedSerial = m_stateSerial;
  state.checked = true;
}

void Engine::CallHookPass(HookList which) {
  HookListState& state = m_hookLists[which];
  if (!state.checked || state.checkedSerial != m_stateSerial) RefreshHookList(state, which != kGuiList);
  const std::vector<HookEntry>& list = state.entries;
  const char* hook = kHookNames[which];
  void (Component::*method)() = kHookMethods[which];
  for (std::size_t i = 0; i < list.size();) {
    const HookEntry& e = list[i];
    // Once a hook changes state, the rest of the pass checks each component itself again.
    const bool cached = state.checkedSerial == m_stateSerial;
    if (!(cached ? e.callable : Callable(e.component))) {
      ++i;
    } else if (e.batcher != nullptr && which != kGuiList) {
      i = cached && e.runKeys > 0 ? RunCachedBatch(static_cast<FrameHook>(which), state, e)
                                  : RunBatch(static_cast<FrameHook>(which), list, i);
    } else {
      Component* c = e.component;
      SafeCall(c, hook, [c, method] { (c->*method)(); });
      ++i;
    }
  }
}

std::size_t Engine::RunCachedBatch(FrameHook hook, const HookListState& state, const HookEntry& entry) {
  const std::span<const int> keys(state.keys.data() + entry.runOffset, entry.runKeys);
  HookBatchResult result;
  {
    CallScope scope(*this);
    try {
      result = entry.batcher->Run(hook, keys, m_stateSerial);
    } catch (...) {
      result = {1, std::current_exception()};
    }
  }
  const std::size_t handled = std::clamp<std::size_t>(result.handled, 1, keys.size());
  const std::size_t last = state.positions[entry.runOffset + handled - 1];
  ReportBatchFailure(hook, state.entries[last].component, result);
  return handled == keys.size() ? entry.runEnd : last + 1;
}

std::size_t Engine::RunBatch(FrameHook hook, const std::vector<HookEntry>& list, std::size_t first) {
  // The run: consecutive members of one batcher that pass the checks now; members that fail them
  // are skipped as the plain pass would, any other component ends the run.
  HookBatcher* batcher = list[first].batcher;
  std::vector<int> keys = std::move(m_batchKeys);
  std::vector<std::size_t> positions = std::move(m_batchPositions);
  keys.clear();
  positions.clear();
  std::size_t end = first;
  for (; end < list.size(); ++end) {
    const HookEntry& e = list[end];
    if (!Callable(e.component)) continue;
    if (e.batcher != batcher) break;
    keys.push_back(e.key);
    positions.push_back(end);
  }
  HookBatchResult result;
  {
    CallScope scope(*this);
    try {
      result = batcher->Run(hook, std::span<const int>(keys), m_stateSerial);
    } catch (...) {
      result = {1, std::current_exception()};
    }
  }
  const std::size_t handled = std::clamp<std::size_t>(result.handled, 1, keys.size());
  const std::size_t last = positions[handled - 1];
  ReportBatchFailure(hook, list[last].component, result);
  // Everything after the last handled member is checked again: its hook may have changed them.
  const std::size_t next = handled == positions.size() ? end : last + 1;
  m_batchKeys = std::move(keys);  // kept for their capacity
  m_batchPositions = std::move(positions);
  return next;
}

void Engine::ReportBatchFailure(FrameHook hook, Component* last, const HookBatchResult& result) {
  if (result.failure) SafeCall(last, kHookNames[static_cast<int>(hook)], [&] { std::rethrow_exception(result.failure); });
}

bool Engine::TaskDue(const Component::RunningTask& task) const {
  if (m_frameCount <= task.waitFrame) return false;  // every wait lasts at least until the next frame
  switch (task.wait.kind) {
    case FrameTaskWait::Kind::NextFrame: return true;
    case FrameTaskWait::Kind::GameSeconds: return m_time - task.waitStartedAt + kTimeEpsilon >= task.wait.seconds;
    case FrameTaskWait::Kind::RealSeconds:
      return m_unscaledTime - task.waitStartedAt + kTimeEpsilon >= task.wait.seconds;
  }
  return true;
}

void Engine::RunTasks(Component& c) {
  // While the pass walks the list by index, stopping only marks; tasks started meanwhile are
  // appended and not due before the next frame.
  ++c.m_taskPass;
  for (std::size_t i = 0; i < c.m_tasks.size(); ++i) {
    if (!c.isActiveAndEnabled()) break;
    if (c.m_tasks[i].stopped || !TaskDue(c.m_tasks[i])) continue;
    FrameTask routine = c.m_tasks[i].routine;  // the list may grow while the routine runs
    std::optional<FrameTaskWait> wait;
    const bool ok = SafeCall(&c, "a FrameTask", [&] { wait = routine.Resume(); });
    Component::RunningTask& task = c.m_tasks[i];
    if (task.stopped) continue;
    if (!ok || !wait) {
      task.stopped = true;
    } else {
      c.SetWait(task, *wait);
    }
  }
  --c.m_taskPass;
  c.DropStoppedTasks();
}

int Engine::Run(Clock* clock) {
  SteadyClock steady;
  if (!clock) clock = &steady;
  bool first = true;
  double last = 0;
  while (!m_quitRequested) {
    const double start = clock->Seconds();
    const double dt = first ? 1.0 / (m_targetFrameRate > 0 ? m_targetFrameRate : 60) : start - last;
    first = false;
    last = start;
    Step(std::max(0.0, dt));
    if (m_quitRequested) break;
    if (m_targetFrameRate > 0) {
      const double left = 1.0 / m_targetFrameRate - (clock->Seconds() - start);
      if (left > 0 && m_idleWait && clock == &steady) {
        auto wait = m_idleWait;  // it may replace itself
        SafeCall(nullptr, "the wait between frames", [&] { wait(left); });
        const double rest = 1.0 / m_targetFrameRate - (clock->Seconds() - start);
        if (rest > 0) clock->SleepFor(rest);
      } else if (left > 0) {
        clock->SleepFor(left);
      }
    }
  }
  CallScope scope(*this);
  for (auto& w : SnapshotComponents())
    if (Component* c = w.get()) SafeCall(c, "onAppQuit", [c] { c->onAppQuit(); });
  return m_exitCode;
}

void Engine::Quit(int exitCode) {
  m_quitRequested = true;
  m_exitCode = exitCode;
}

void Engine::SendAppPause(bool paused) {
  CallScope scope(*this);
  for (auto& w : SnapshotComponents())
    if (Component* c = w.get()) SafeCall(c, "onAppPause", [c, paused] { c->onAppPause(paused); });
}

void Engine::SendAppFocus(bool focused) {
  CallScope scope(*this);
  for (auto& w : SnapshotComponents())
    if (Component* c = w.get()) SafeCall(c, "onAppFocus", [c, focused] { c->onAppFocus(focused); });
}

Engine::ListenerId Engine::AddFrameService(std::function<void()> service, bool alsoAtFrameEnd) {
  if (!service) return 0;
  const ListenerId id = m_nextId++;
  m_frameServices.push_back({id, std::move(service), alsoAtFrameEnd});
  return id;
}

void Engine::RemoveFrameService(ListenerId id) {
  std::erase_if(m_frameServices, [id](const FrameService& s) { return s.id == id; });
}

void Engine::RunFrameServices(bool frameEnd) {
  std::vector<ListenerId> ids;
  ids.reserve(m_frameServices.size());
  for (const FrameService& s : m_frameServices)
    if (!frameEnd || s.atFrameEnd) ids.push_back(s.id);
  for (ListenerId id : ids) {
    auto it = std::find_if(m_frameServices.begin(), m_frameServices.end(), [id](const FrameService& s) { return s.id == id; });
    if (it == m_frameServices.end()) continue;  // removed by an earlier service
    auto service = it->run;
    SafeCall(nullptr, "a frame service", service);
  }
}

void Engine::ReportFailure(const Component* component, std::string_view where, const char* message,
                           std::string_view managedStack) {
  std::string stack(managedStack);
  if (!stack.empty() && stack.back() != '\n') stack.push_back('\n');
  stack += "at ";
  if (component) {
    stack += TypeName(*component) + "." + std::string(where);
    if (component->m_node) stack += " (node '" + component->m_node->name() + "')";
  } else {
    stack += where;
  }
  m_log.Write(LogType::Exception, message, stack);
}

// ---------------------------------------------------------------------------------------------
// Time and screen

double Engine::realtimeSinceStartup() const { return SteadySeconds() - m_startedAt; }

void Engine::setScreenSize(int width, int height) {
  if (width <= 0 || height <= 0) return;
  m_settings.screenWidth = width;
  m_settings.screenHeight = height;
}

// ---------------------------------------------------------------------------------------------
// Host messages

void Engine::PostHostMessage(std::string nodeName, std::string method, std::string text) {
  std::lock_guard lock(m_queueMutex);
  m_hostMessages.push_back({std::move(nodeName), std::move(method), std::move(text)});
}

void Engine::DeliverHostMessages() {
  std::vector<HostMessage> messages;
  {
    std::lock_guard lock(m_queueMutex);
    messages.swap(m_hostMessages);
  }
  for (const auto& m : messages) {
    SceneNode* node = FindNode(m.node);
    if (!node) {
      m_log.Write(LogType::Warning, "Host message dropped: no active node '" + m.node + "' for method '" + m.method + "'");
      continue;
    }
    Component* target = nullptr;
    Component::HostMethod method;
    for (const auto& c : node->m_components) {
      if (c->destroyed()) continue;
      if (const auto* found = c->FindMethod(m.method)) {
        target = c.get();
        method = *found;  // a copy: the method may unexpose itself while it runs
        break;
      }
    }
    if (!target) {
      m_log.Write(LogType::Warning, "Host message dropped: node '" + m.node + "' has no method '" + m.method + "'");
      continue;
    }
    SafeCall(target, m.method, [&] { method(m.text); });
  }
}

}  // namespace quorvel
