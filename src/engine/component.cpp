#include "engine/component.h"

#include <algorithm>
#include <utility>

#include "engine/engine.h"
#include "engine/scene_node.h"

namespace quorvel {

Engine& Component::engine() const { return m_node->engine(); }

void Component::setEnabled(bool enabled) {
  if (m_enabled == enabled) return;
  m_enabled = enabled;
  if (m_node) engine().NoteStateChange();
  if (!m_node || !m_created || destroyed()) return;
  Engine::CallScope scope(engine());
  engine().RefreshComponent(*this);
}

void Component::SetHookBatch(HookBatcher* batcher, int key, unsigned hooks) {
  m_batcher = batcher;
  m_batchKey = key;
  m_batchHooks = hooks;
  if (m_node) engine().NoteStructureChange();  // the frame's lists carry the batcher
}

bool Component::isActiveAndEnabled() const {
  return m_enabled && !destroyed() && m_node && m_node->activeInHierarchy();
}

void Component::ExposeMethod(std::string name, HostMethod method) {
  if (method) {
    m_methods.insert_or_assign(std::move(name), std::move(method));
  } else {
    m_methods.erase(name);
  }
}

const Component::HostMethod* Component::FindMethod(std::string_view name) const {
  auto it = m_methods.find(name);
  return it == m_methods.end() ? nullptr : &it->second;
}

FrameTaskHandle Component::StartTask(FrameTask routine) { return StartTaskNamed(std::move(routine), {}); }

FrameTaskHandle Component::StartTask(std::string_view name) {
  if (!m_node) return {};
  auto it = m_taskFactories.find(name);
  if (it == m_taskFactories.end()) {
    engine().log().Write(LogType::Error, "StartTask: no routine named '" + std::string(name) + "' on node '" +
                                     m_node->name() + "'");
    return {};
  }
  auto factory = it->second;  // the factory may register or replace routines while it runs
  FrameTask routine;
  if (!engine().SafeCall(this, "a FrameTask factory", [&] { routine = factory(); })) return {};
  return StartTaskNamed(std::move(routine), std::string(name));
}

FrameTaskHandle Component::StartTaskNamed(FrameTask routine, std::string name) {
  if (!m_node) return {};
  Engine& e = engine();
  if (destroyed()) {
    e.log().Write(LogType::Error, "StartTask: the component on node '" + m_node->name() + "' is destroyed");
    return {};
  }
  if (!routine.valid() || routine.done()) return {};

  const FrameTaskHandle handle{e.m_nextId++};
  m_tasks.push_back(RunningTask{handle, routine, std::move(name), NextFrame(), 0.0, 0, false});
  if (!std::exchange(m_inTaskList, true)) e.NoteStructureChange();

  // As engines do, the routine runs now up to its first wait.
  Engine::CallScope scope(e);
  WeakRef<Component> self(this);
  std::optional<FrameTaskWait> wait;
  const bool ok = e.SafeCall(this, "a FrameTask", [&] { wait = routine.Resume(); });
  if (!self) return handle;  // destroyed from inside the routine: its tasks are gone
  auto it = std::find_if(m_tasks.begin(), m_tasks.end(), [&](const RunningTask& t) { return t.handle == handle; });
  if (it == m_tasks.end()) return handle;
  if (!ok || !wait) {
    it->stopped = true;
  } else if (!it->stopped) {
    SetWait(*it, *wait);
  }
  DropStoppedTasks();
  return handle;
}

void Component::SetWait(RunningTask& task, const FrameTaskWait& wait) const {
  const Engine& e = engine();
  task.wait = wait;
  task.waitFrame = e.frameCount();
  task.waitStartedAt = wait.kind == FrameTaskWait::Kind::RealSeconds ? e.unscaledTime() : e.time();
}

void Component::RegisterTask(std::string name, std::function<FrameTask()> factory) {
  if (factory) {
    m_taskFactories.insert_or_assign(std::move(name), std::move(factory));
  } else {
    m_taskFactories.erase(name);
  }
}

void Component::StopTask(FrameTaskHandle handle) {
  if (!handle.valid()) return;
  for (auto& t : m_tasks)
    if (t.handle == handle) t.stopped = true;
  DropStoppedTasks();
}

void Component::StopTask(const FrameTask& routine) {
  if (!routine.valid()) return;
  for (auto& t : m_tasks)
    if (t.routine == routine) t.stopped = true;
  DropStoppedTasks();
}

void Component::StopTask(std::string_view name) {
  for (auto& t : m_tasks)
    if (!t.name.empty() && t.name == name) t.stopped = true;
  DropStoppedTasks();
}

void Component::StopAllTasks() {
  for (auto& t : m_tasks) t.stopped = true;
  DropStoppedTasks();
}

std::size_t Component::runningTaskCount() const {
  return static_cast<std::size_t>(
      std::count_if(m_tasks.begin(), m_tasks.end(), [](const RunningTask& t) { return !t.stopped; }));
}

void Component::DropStoppedTasks() {
  if (m_taskPass > 0) return;  // the pass erases after it has walked the list
  // Move the stopped runs out first: destroying a coroutine frame runs its locals' destructors,
  // which may come back here.
  std::vector<RunningTask> dropped;
  auto keep = std::stable_partition(m_tasks.begin(), m_tasks.end(), [](const RunningTask& t) { return !t.stopped; });
  if (keep == m_tasks.end()) return;
  dropped.assign(std::make_move_iterator(keep), std::make_move_iterator(m_tasks.end()));
  m_tasks.erase(keep, m_tasks.end());
}

}  // namespace quorvel
