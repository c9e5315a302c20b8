// TimerManager: the registry of running timers. It creates one-shot, ticking and permanent
// timelines, hands out their 64-bit ids, advances every timeline once per pass (newest first) and
// drops the ones that ended or were unregistered. The client application host runs the pass after
// each frame it forwards.
//
//   auto line = TimerManager::Register(3, [](TimeLine& t) { if (t.IsEnd()) Close(); }, false);
//   std::uint64_t id = TimerManager::RegisterPermanent(2, [] { Poll(); });   // every 2 s of game time
//   TimerManager::UnRegister(id);
//   TimerManager::Singleton()->Update();   // once per frame, by the host
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/i_manager.h"
#include "timer/time_line.h"

namespace quorvel {

class TimerManager : public IManager {
 public:
  // Registry lookup on every call: null while none is registered.
  static TimerManager* Singleton();

  // The per-frame pass. A pass started from inside a pass (by a timer callback) does nothing.
  void Update();

  // The static operations below work on the registered instance and throw std::logic_error when
  // none is registered.

  // Drops every entry at once; no callback runs.
  static void Clear();
  // Appends as it is: no check for null or duplicates.
  static void Register(std::shared_ptr<TimeLine> timeLine);
  // Id 0 takes a fresh id. A timeline already listed under the id is returned unchanged (and is not
  // listed a second time, which would advance it twice per pass).
  static std::shared_ptr<TimeLine> Register(std::uint64_t lineId, std::int64_t currentDate, std::int64_t beginDate,
                                            std::int64_t duration, bool useRealTime, bool useMillisecond,
                                            TimeLine::Callback callback);
  // Ends after `duration` whole seconds.
  static std::shared_ptr<TimeLine> Register(std::int64_t duration, TimeLine::Callback callback, bool useRealTime);
  // Ends after `duration` whole milliseconds of game time.
  static std::shared_ptr<TimeLine> RegisterMsec(std::int64_t duration, TimeLine::Callback callback);
  static std::shared_ptr<TimeLine> Register(std::uint64_t lineId, std::int64_t currentDate, std::int64_t beginDate,
                                            std::int64_t endDate, TimeLine::Callback callback, bool useRealTime);
  // Calls `callback` at once and then every `interval` seconds of game time, until unregistered.
  [[nodiscard]] static std::uint64_t RegisterPermanent(std::int32_t interval, std::function<void()> callback);

  // The oldest entry with that id, destroyed or not; null when none.
  [[nodiscard]] static std::shared_ptr<TimeLine> GetTimerLine(std::uint64_t lineId);
  // Marks a listed timeline destroyed; the next pass drops it without calling it.
  static void UnRegister(const TimeLine* timeLine);
  static void UnRegister(const std::shared_ptr<TimeLine>& timeLine) { UnRegister(timeLine.get()); }
  static void UnRegister(std::uint64_t lineId);

  void Init() {}
  void UnInit() override {}

  // Entries in registration order, null ones included.
  const std::vector<std::shared_ptr<TimeLine>>& timeLines() const { return m_timeLines; }

 private:
  static TimerManager& Registered();

  std::vector<std::shared_ptr<TimeLine>> m_timeLines;
  bool m_inPass{false};
  // Counts Clear calls, so a pass sees that its list went away under it.
  std::uint64_t m_clearCount{0};
  // Entries cleared during a pass, kept alive until the pass ends: the pass may be inside one of them.
  std::vector<std::shared_ptr<TimeLine>> m_clearedInPass;
};

}  // namespace quorvel
