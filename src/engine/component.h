// Component: behaviour attached to a SceneNode. The engine calls the lifecycle hooks; a component
// overrides the ones it needs.
//
//   class Spinner : public Component {
//     void onFrame() override { node().transform().localEulerAngles.z += 90.0f * float(engine().deltaTime()); }
//   };
//   node.AddComponent<Spinner>();
//
// Host messages reach a component through methods it exposes by name (ExposeMethod); FrameTasks run
// on it and stop with it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine_object.h"
#include "engine/frame_task.h"
#include "engine/hook_batcher.h"

namespace quorvel {

class Engine;
class SceneNode;

class Component : public EngineObject {
 public:
  using HostMethod = std::function<void(const std::string& text)>;

  ~Component() override = default;

  SceneNode& node() const { return *m_node; }
  Engine& engine() const;

  bool enabled() const { return m_enabled; }
  // Calls onEnable/onDisable when the effective state changes.
  void setEnabled(bool enabled);
  // Enabled, and its node is active in the hierarchy, and not destroyed.
  bool isActiveAndEnabled() const;

  // Lifecycle hooks, in the order the engine calls them in a frame (see Engine::Step).
  virtual void onCreate() {}      // once, when added (even to an inactive node; Awake-like)
  virtual void onEnable() {}      // each time it becomes active and enabled
  virtual void onStart() {}       // once, before its first onFrame
  virtual void onFixedStep() {}   // zero or more times per frame, at the fixed time step
  virtual void onFrame() {}       // every frame while active and enabled
  virtual void onLateFrame() {}   // after every component's onFrame and the FrameTask pass
  virtual void onGui() {}         // immediate-mode GUI pass
  virtual void onDisable() {}     // each time it stops being active and enabled
  virtual void onDestroy() {}     // once, when destroyed (end of the frame)
  virtual void onAppPause(bool paused) { (void)paused; }
  virtual void onAppFocus(bool focused) { (void)focused; }
  virtual void onAppQuit() {}

  // Host messages: the engine delivers "node name, method name, text" to the first component on
  // that node that exposes the method.
  void ExposeMethod(std::string name, HostMethod method);
  const HostMethod* FindMethod(std::string_view name) const;

  // FrameTasks. StartTask runs the routine at once up to its first wait; the engine resumes it in
  // the FrameTask pass of later frames. A routine stops when it finishes, throws, is stopped, or when
  // the component is destroyed; while the component is not active and enabled it is paused (kept,
  // not resumed) and goes on once the component is active and enabled again. Starting on a
  // destroyed component logs an error and returns an invalid handle.
  FrameTaskHandle StartTask(FrameTask routine);
  // Starts the routine registered under `name` (RegisterTask); an unknown name logs an error and
  // returns an invalid handle.
  FrameTaskHandle StartTask(std::string_view name);
  void RegisterTask(std::string name, std::function<FrameTask()> factory);
  void StopTask(FrameTaskHandle handle);
  void StopTask(const FrameTask& routine);
  void StopTask(std::string_view name);  // every run started by that name
  void StopAllTasks();
  std::size_t runningTaskCount() const;  // started, not finished and not stopped

 protected:
  // Lets the engine call this component's frame hooks through `batcher`, naming it by `key`, in runs
  // with its neighbours of the same batcher; null leaves the virtual hooks in charge. `hooks` (bits
  // 1 << FrameHook) are the ones that do anything: the others are not called at all.
  void SetHookBatch(HookBatcher* batcher, int key, unsigned hooks);

 private:
  friend class SceneNode;
  friend class Engine;

  struct RunningTask {
    FrameTaskHandle handle;
    FrameTask routine;
    std::string name;
    FrameTaskWait wait;
    double waitStartedAt{0.0};       // game or real time, after the wait's kind
    std::int64_t waitFrame{0};       // frame in which the wait began: resumed in a later one
    bool stopped{false};
  };

  FrameTaskHandle StartTaskNamed(FrameTask routine, std::string name);
  void SetWait(RunningTask& task, const FrameTaskWait& wait) const;
  void DropStoppedTasks();

  SceneNode* m_node{nullptr};
  bool m_enabled{true};
  bool m_created{false};
  bool m_started{false};
  bool m_enabledCalled{false};  // onEnable delivered and not yet matched by onDisable
  bool m_inTaskList{false};     // the engine's FrameTask pass visits it (it has started a task)
  unsigned m_overrides{0};      // frame hooks its class overrides, bit per Engine hook list
  HookBatcher* m_batcher{nullptr};
  int m_batchKey{0};
  unsigned m_batchHooks{0};
  std::map<std::string, HostMethod, std::less<>> m_methods;
  std::map<std::string, std::function<FrameTask()>, std::less<>> m_taskFactories;
  std::vector<RunningTask> m_tasks;
  int m_taskPass{0};  // > 0 while the engine walks m_tasks: stop marks, the pass erases
};

}  // namespace quorvel
