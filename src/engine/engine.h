// Engine: scenes, the frame loop (time and screen included) and host messages. Beside it, each a class
// of its own that the engine holds: its logger (EngineLog, log()), its folders (StoragePaths,
// storage()) and the URL opener (UrlOpener, urlOpener()); the machine's facts are DeviceFacts::Local().
// One engine is current per process at a time (Engine::Current); tests make a fresh one per test.
//
//   EngineSettings settings;        // g++ 12 warns on designated initializers that skip fields
//   settings.persistentDataPath = tmp;
//   Engine engine(settings);
//   engine.CreateNode("Start").AddComponent<Lancher>();
//   engine.Step(1.0 / 60);          // tests: one frame of an exact duration
//   return engine.Run();            // the app: real clock, target frame rate, until Quit
//
// Order inside one frame: time advances, log messages queued by other threads and then host messages
// are delivered, frame services run (MainThreadDispatcher, HttpClient), new components get onStart, onFixedStep as often as the fixed
// step fits, onFrame, the FrameTask pass, onLateFrame, onGui, the frame-end services, then destruction and scene loads
// requested during the frame take effect. A component added during a frame gets onStart in the next
// frame's start pass (one added while host messages or services run gets it in the same frame).
// Exceptions thrown by hooks, FrameTasks, services and host methods are logged at Exception level
// and the frame goes on.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/component.h"
#include "engine/engine_log.h"
#include "engine/scene_node.h"
#include "engine/storage_paths.h"
#include "engine/url_opener.h"
#include "platform/base/script_error.h"

namespace quorvel {

enum class ScreenOrientation : int {
  Portrait = 1,
  PortraitUpsideDown = 2,
  LandscapeLeft = 3,
  LandscapeRight = 4,
  AutoRotation = 5,
};

// Monotonic seconds; Run() reads it once per frame.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual double Seconds() = 0;
  virtual void SleepFor(double seconds) = 0;
};
class SteadyClock final : public Clock {
 public:
  double Seconds() override;
  void SleepFor(double seconds) override;
};

struct EngineSettings {
  std::string persistentDataPath;   // empty: $XDG_DATA_HOME/quorvel (or ~/.local/share/quorvel); not created
  std::string streamingAssetsPath;  // empty: the install's data folder
  std::string dataPath;             // empty: the folder of the running executable
  bool developmentBuild{false};      // EngineLog::isDevelopmentBuild: the log says more
  int screenWidth{1280};
  int screenHeight{720};
  bool echoLogToStderr{true};       // mirror engine log lines to stderr, like a player log
};

class Engine {
 public:
  using ListenerId = std::uint64_t;

  explicit Engine(EngineSettings settings = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The live engine, or null when none exists.
  static Engine* Current();
  // A number unique to this engine within the process (engines made one after another may share an
  // address, never a serial).
  std::uint64_t serial() const { return m_serial; }

  // ---- Scenes and nodes
  void RegisterScene(std::string name, std::function<void(Engine&)> build);
  // Loads at the end of the current frame (or at once outside a frame): every node not kept
  // across loads is destroyed, then the scene's builder runs.
  void LoadScene(std::string_view name);
  const std::string& activeSceneName() const { return m_activeScene; }

  SceneNode& CreateNode(std::string name, SceneNode* parent = nullptr);
  // Marks the object (and a node's whole subtree) destroyed at once; it is freed at the end of the
  // frame, or at once outside a frame (from inside a hook: when the outermost engine call returns).
  // Freeing calls onDisable (if enabled) on every component of the subtree, then onDestroy on every
  // one, parents before children. Destroying twice does nothing.
  void Destroy(SceneNode& node);
  void Destroy(Component& component);
  void KeepAcrossLoads(SceneNode& node);  // moves the node to the scene root first
  // First active node with that name (any depth), or null.
  SceneNode* FindNode(std::string_view name) const;
  const std::vector<std::unique_ptr<SceneNode>>& rootNodes() const { return m_roots; }

  // Live components of type T on active nodes, in scene order (depth first).
  template <class T>
  std::vector<T*> FindComponents(bool includeInactive = false) const {
    std::vector<T*> out;
    ForEachComponent([&](Component& c) {
      if (auto* t = dynamic_cast<T*>(&c)) out.push_back(t);
    }, includeInactive);
    return out;
  }

  // ---- Frame loop
  // One frame whose scaled duration is dtSeconds × timeScale (unscaled: dtSeconds).
  void Step(double dtSeconds);
  // Real-clock loop at the target frame rate until Quit; then onAppQuit on every live component, and
  // returns the exit code given to Quit. The first frame lasts 1 / target frame rate.
  int Run(Clock* clock = nullptr);
  void Quit(int exitCode = 0);
  bool quitRequested() const { return m_quitRequested; }
  int exitCode() const { return m_exitCode; }
  bool isMainThread() const { return std::this_thread::get_id() == m_mainThread; }

  // App events as the platform reports them; delivered to every live component at once.
  void SendAppPause(bool paused);
  void SendAppFocus(bool focused);

  // Per-frame services (HttpClient, MainThreadDispatcher): called at the start of each frame, in the
  // order added. Main thread only, like the log's listeners. One added with alsoAtFrameEnd runs
  // again after the onGui pass, so work that the frame's hooks started goes on at once and what
  // finished meanwhile is delivered in the same frame (components it adds start in the next one).
  ListenerId AddFrameService(std::function<void()> service, bool alsoAtFrameEnd = false);
  void RemoveFrameService(ListenerId id);
  // With the real clock, Run spends the time between frames in `wait` (given the seconds to spend)
  // instead of sleeping, so a service can move its work on meanwhile (the HTTP client reads replies
  // that its next update delivers). Null: plain sleep.
  void SetIdleWait(std::function<void(double seconds)> wait) { m_idleWait = std::move(wait); }

  // ---- Time
  double time() const { return m_time; }
  double deltaTime() const { return m_deltaTime; }
  double unscaledTime() const { return m_unscaledTime; }
  double unscaledDeltaTime() const { return m_unscaledDeltaTime; }
  double fixedDeltaTime() const { return m_fixedDeltaTime; }
  void setFixedDeltaTime(double seconds) { m_fixedDeltaTime = seconds; }
  // Wall-clock seconds since the engine was created.
  double realtimeSinceStartup() const;
  float timeScale() const { return m_timeScale; }
  void setTimeScale(float scale) { m_timeScale = scale < 0 ? 0 : scale; }
  std::int64_t frameCount() const { return m_frameCount; }
  int targetFrameRate() const { return m_targetFrameRate; }
  void setTargetFrameRate(int fps) { m_targetFrameRate = fps; }

  // ---- Screen
  int screenWidth() const { return m_settings.screenWidth; }
  int screenHeight() const { return m_settings.screenHeight; }
  void setScreenSize(int width, int height);
  ScreenOrientation orientation() const { return m_orientation; }
  void setOrientation(ScreenOrientation orientation) { m_orientation = orientation; }

  // ---- Beside the engine
  EngineLog& log() { return m_log; }
  const EngineLog& log() const { return m_log; }
  const StoragePaths& storage() const { return m_storage; }
  UrlOpener& urlOpener() { return m_urlOpener; }

  // ---- Host messages
  // Any thread. Delivered on the main thread at the start of the next frame to the first component
  // on the first active node of that name that exposes `method`; otherwise logged and dropped.
  void PostHostMessage(std::string nodeName, std::string method, std::string text);

  // ---- Calling components from outside the frame loop (UI input drivers)
  // Counts engine calls that run hooks; destruction requested inside one waits until the outermost
  // one returns, so no hook ever runs on freed memory.
  class CallScope {
   public:
    explicit CallScope(Engine& engine) : m_engine(engine) { ++m_engine.m_callDepth; }
    ~CallScope();
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

   private:
    Engine& m_engine;
  };
  // Runs user code; an exception is logged at Exception level with `where` and false returned.
  // A template, so the per-frame passes call hooks without wrapping them in a std::function.
  template <class Fn>
  bool SafeCall(const Component* component, std::string_view where, Fn&& fn) {
    CallScope scope(*this);
    try {
      fn();
      return true;
    } catch (const ScriptError& e) {
      // A hot-fix exception: its managed stack says where it came from, the hook only how.
      ReportFailure(component, where, e.what(), e.StackTrace());
    } catch (const std::exception& e) {
      ReportFailure(component, where, e.what());
    } catch (...) {
      ReportFailure(component, where, "unknown exception");
    }
    return false;
  }

 private:
  friend class SceneNode;
  friend class Component;
  struct HostMessage { std::string node, method, text; };

  // Per-hook lists of the frame: components whose class overrides that hook, in scene order.
  // The first three are numbered as FrameHook.
  enum HookList : int { kFixedStepList = 0, kFrameList = 1, kLateFrameList = 2, kGuiList = 3, kHookLists = 4 };
  // One component of a hook list, with what a pass reads of it kept in the list itself, so a
  // steady frame walks one compact array instead of every component and node.
  struct HookEntry {
    Component* component{nullptr};
    HookBatcher* batcher{nullptr};
    int key{0};
    bool callable{false};     // the checks' result as of the list's checkedSerial
    std::uint32_t runKeys{0};  // > 0: a run of that many batched members starts here (as of checkedSerial)
    std::uint32_t runOffset{0};  // its first key in HookListState::keys
    std::uint32_t runEnd{0};     // the position after it
  };
  // While nothing changed since checkedSerial, a frame reuses the checks and the runs of the last
  // frame: keys and positions of the run members, in list order.
  struct HookListState {
    std::vector<HookEntry> entries;
    std::vector<int> keys;
    std::vector<std::size_t> positions;
    std::uint32_t checkedSerial{0};
    bool checked{false};
  };

  void ForEachComponent(const std::function<void(Component&)>& fn, bool includeInactive) const;
  std::vector<WeakRef<Component>> SnapshotComponents() const;
  void TakeFrameSnapshot();
  void ReportFailure(const Component* component, std::string_view where, const char* message,
                     std::string_view managedStack = {});
  void CallHookPass(HookList list);
  void RefreshHookList(HookListState& state, bool batching);
  std::size_t RunBatch(FrameHook hook, const std::vector<HookEntry>& list, std::size_t first);
  std::size_t RunCachedBatch(FrameHook hook, const HookListState& state, const HookEntry& entry);
  // A batch's failure belongs to its last handled member and is logged as a throwing hook is.
  void ReportBatchFailure(FrameHook hook, Component* last, const HookBatchResult& result);
  static unsigned OverriddenHooks(const Component& component);
  // The checks before every frame hook.
  static bool Callable(const Component* c) {
    return c->m_started && c->m_enabled && !c->destroyed() && c->m_node && c->m_node->m_activeInHierarchy;
  }
  // Components were added, removed or reordered, or one joined the FrameTask pass: the frame's
  // lists are rebuilt before the next frame's passes.
  void NoteStructureChange() { m_structureDirty = true; }
  // Something that the checks before every hook read changed (enabled, active, destroyed).
  void NoteStateChange() { ++m_stateSerial; }
  void StartPass();
  void FixedStepPass();
  void DeliverHostMessages();
  void RunFrameServices(bool frameEnd);
  void RunTasks(Component& component);
  bool TaskDue(const Component::RunningTask& task) const;
  void FinishFrame();
  bool Deferring() const { return m_inFrame || m_callDepth > 0 || m_finishing; }
  void FlushDestroyed();
  void CollectDestroyed(std::vector<std::unique_ptr<SceneNode>>& nodes,
                        std::vector<std::unique_ptr<Component>>& components);
  void TearDown(SceneNode& node);
  void TearDown(Component& component);
  void DoLoadScene(const std::string& name);
  void RefreshComponent(Component& component);
  std::unique_ptr<SceneNode> Detach(SceneNode& node);

  static std::uint64_t NextSerial() {
    static std::atomic<std::uint64_t> next{0};
    return ++next;
  }

  // The frame's lists hold plain pointers: nothing is freed while a frame runs, and freeing between
  // frames marks them for a rebuild.
  std::vector<Component*> m_frameComponents;  // every component, scene order
  std::vector<Component*> m_unstarted;        // of those, the ones still waiting for onStart
  std::vector<Component*> m_taskComponents;   // of those, the ones that have started a FrameTask
  HookListState m_hookLists[kHookLists];
  std::vector<int> m_batchKeys;               // scratch of RunBatch
  std::vector<std::size_t> m_batchPositions;  // scratch of RunBatch
  bool m_structureDirty{true};
  std::uint32_t m_stateSerial{0};  // read by batchers while they run, at this fixed address
  std::uint64_t m_serial{NextSerial()};
  EngineSettings m_settings;
  std::thread::id m_mainThread;
  std::vector<std::unique_ptr<SceneNode>> m_roots;
  std::vector<std::pair<std::string, std::function<void(Engine&)>>> m_scenes;
  std::string m_activeScene;
  std::string m_pendingScene;
  bool m_inFrame{false};
  int m_callDepth{0};            // see CallScope
  bool m_finishing{false};       // FinishFrame is running
  bool m_destroyDirty{false};    // something was destroyed and waits to be freed
  bool m_shuttingDown{false};    // the destructor is tearing the scene down
  bool m_quitRequested{false};
  int m_exitCode{0};

  double m_time{0}, m_deltaTime{0}, m_unscaledTime{0}, m_unscaledDeltaTime{0};
  double m_fixedDeltaTime{0.02}, m_fixedAccumulator{0};
  float m_timeScale{1.0f};
  std::int64_t m_frameCount{0};
  int m_targetFrameRate{60};
  ScreenOrientation m_orientation{ScreenOrientation::LandscapeLeft};
  double m_startedAt{0};

  // The log first: the others, and hooks of the scene torn down by the destructor, write to it.
  EngineLog m_log;
  StoragePaths m_storage;
  UrlOpener m_urlOpener{m_log};
  std::uint64_t m_nextId{1};
  struct FrameService {
    ListenerId id{0};
    std::function<void()> run;
    bool atFrameEnd{false};
  };
  std::vector<FrameService> m_frameServices;
  std::function<void(double)> m_idleWait;

  std::mutex m_queueMutex;  // guards the queue below, which other threads fill
  std::vector<HostMessage> m_hostMessages;
};

}  // namespace quorvel
