#include "timer/timer_manager.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "core/manager_center.h"
#include "timer/time_line_blocks.h"
#include "util/tools.h"

namespace quorvel {

namespace {
constexpr std::size_t kPrefetchAhead = 8;
// Spare timeline memory kept for the next timers, and how much more a pass gives back: a burst of
// ended timers leaves its memory at a pace no frame notices.
constexpr std::size_t kSpareBlocksKept = 1024;
constexpr std::size_t kSpareBlocksFreedPerPass = 256;
}  // namespace

TimerManager* TimerManager::Singleton() { return ManagerCenter::Singleton().Get<TimerManager>(); }

TimerManager& TimerManager::Registered() {
  TimerManager* manager = Singleton();
  if (!manager) throw std::logic_error("TimerManager is not registered");
  return *manager;
}

void TimerManager::Update() {
  if (m_inPass) return;
  m_inPass = true;
  struct PassEnd {
    TimerManager& manager;
    ~PassEnd() {
      manager.m_inPass = false;
      // Released after the flag is down: a timeline's callbacks may own objects that call back in.
      auto cleared = std::move(manager.m_clearedInPass);
      manager.m_clearedInPass.clear();
    }
  } passEnd{*this};
  const TimeLine::ClockScope clock;

  const std::uint64_t clears = m_clearCount;
  const std::size_t count = m_timeLines.size();
  bool removed = false;
  // Newest first; entries appended by callbacks lie beyond `count` and wait for the next pass.
  for (std::size_t i = count; i-- > 0;) {
    // Timelines lie wherever the allocator put them: ask for the ones a few steps on, so their
    // misses overlap with this one's work (from the shared count in front of the object; the
    // second line follows on its own).
    if (i >= kPrefetchAhead) __builtin_prefetch(reinterpret_cast<const char*>(m_timeLines[i - kPrefetchAhead].get()) - 16);
    TimeLine* e = m_timeLines[i].get();
    if (e && !e->Destroyed() && !e->IsEnd()) {
      e->Update();
      if (clears != m_clearCount) return;
      continue;
    }
    if (e && !e->Destroyed()) {
      e->Update();  // delivers the end callback if the last advance did not
      if (clears != m_clearCount) return;
    }
    // Emptied now, compacted once after the loop: erasing one by one would make a mass expiry
    // quadratic. The slot reads as gone for lookups made by later callbacks of this pass.
    const std::shared_ptr<TimeLine> dropped = std::move(m_timeLines[i]);
    removed = true;
  }
  if (removed) {
    const auto first = m_timeLines.begin();
    const auto last = first + static_cast<std::ptrdiff_t>(count);
    m_timeLines.erase(std::remove(first, last, nullptr), last);
  }
  TimeLineBlocks::Trim(kSpareBlocksKept, kSpareBlocksFreedPerPass);
}

void TimerManager::Clear() {
  TimerManager& manager = Registered();
  ++manager.m_clearCount;
  if (manager.m_inPass) {
    auto& kept = manager.m_clearedInPass;
    kept.insert(kept.end(), std::make_move_iterator(manager.m_timeLines.begin()),
                std::make_move_iterator(manager.m_timeLines.end()));
  }
  // The member is emptied before `dropped` releases the timelines, so whatever their callbacks own
  // sees an empty list if it calls back in.
  auto dropped = std::move(manager.m_timeLines);
  manager.m_timeLines.clear();
}

void TimerManager::Register(std::shared_ptr<TimeLine> timeLine) {
  Registered().m_timeLines.push_back(std::move(timeLine));
}

std::shared_ptr<TimeLine> TimerManager::Register(std::uint64_t lineId, std::int64_t currentDate,
                                                 std::int64_t beginDate, std::int64_t duration, bool useRealTime,
                                                 bool useMillisecond, TimeLine::Callback callback) {
  Registered();
  if (lineId == 0) lineId = Tools::GetGuidUI64();
  if (std::shared_ptr<TimeLine> existing = GetTimerLine(lineId)) return existing;
  auto timeLine = TimeLine::Create(lineId, currentDate, beginDate, duration, useRealTime, useMillisecond,
                                   std::move(callback));
  Register(timeLine);
  return timeLine;
}

std::shared_ptr<TimeLine> TimerManager::Register(std::int64_t duration, TimeLine::Callback callback, bool useRealTime) {
  return Register(0, 0, 0, duration, useRealTime, false, std::move(callback));
}

std::shared_ptr<TimeLine> TimerManager::RegisterMsec(std::int64_t duration, TimeLine::Callback callback) {
  return Register(0, 0, 0, duration, false, true, std::move(callback));
}

std::shared_ptr<TimeLine> TimerManager::Register(std::uint64_t lineId, std::int64_t currentDate,
                                                 std::int64_t beginDate, std::int64_t endDate,
                                                 TimeLine::Callback callback, bool useRealTime) {
  // Unsigned subtraction wraps, and TimeLine adds the begin date back the same way, so its end is
  // exactly `endDate`. Begin 100 and end 130 give 30; with a current date of 110, 20 seconds
  // remain.
  const auto duration =
      static_cast<std::int64_t>(static_cast<std::uint64_t>(endDate) - static_cast<std::uint64_t>(beginDate));
  return Register(lineId, currentDate, beginDate, duration, useRealTime, false, std::move(callback));
}

std::uint64_t TimerManager::RegisterPermanent(std::int32_t interval, std::function<void()> callback) {
  Registered();
  const std::uint64_t lineId = Tools::GetGuidUI64();
  TimeLine::Callback wrapper;
  if (callback) wrapper = [callback = std::move(callback)](TimeLine&) { callback(); };
  auto timeLine = TimeLine::Create(lineId, 0, 0, std::numeric_limits<std::int64_t>::max(), false, false,
                                   std::move(wrapper));
  Register(timeLine);
  timeLine->SetCallbackInterval(interval > 0 ? interval : 0);
  return lineId;
}

std::shared_ptr<TimeLine> TimerManager::GetTimerLine(std::uint64_t lineId) {
  for (const auto& timeLine : Registered().m_timeLines)
    if (timeLine && timeLine->LineId() == lineId) return timeLine;
  return nullptr;
}

void TimerManager::UnRegister(const TimeLine* timeLine) {
  TimerManager& manager = Registered();
  if (!timeLine) return;
  // A pointer that is not in the list is only compared, not followed, and nothing is marked.
  for (const auto& entry : manager.m_timeLines)
    if (entry.get() == timeLine) {
      entry->SetDestroyed(true);
      return;
    }
}

void TimerManager::UnRegister(std::uint64_t lineId) {
  if (std::shared_ptr<TimeLine> timeLine = GetTimerLine(lineId)) UnRegister(timeLine.get());
}

}  // namespace quorvel
