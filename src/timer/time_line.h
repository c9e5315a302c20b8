// TimeLine: one timer. A clock in whole seconds or milliseconds that runs from a start value to an
// end value on scaled game time or unscaled real time; it can pause, ticks its callbacks on a fixed
// interval and calls them once more at its end. TimerManager creates, holds and advances timelines.
//
//   auto line = TimerManager::Register(30, [](TimeLine& t) { label.text = std::to_string(t.Countdown()); }, false);
//   line->SetCallbackInterval(1);   // calls at once, then every second, then at the end
//   line->Pause(); line->Resume();
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace quorvel {

class TimeLine {
 public:
  using Callback = std::function<void(TimeLine&)>;
  // Names one added callback, for RemoveCallback.
  using CallbackId = std::uint64_t;

  TimeLine(std::uint64_t lineId, std::int64_t currentDate, std::int64_t beginDate, std::int64_t duration,
           bool useRealTime, bool useMillisecond, Callback callback);
  // The same, in memory that freed timelines leave to this thread (TimeLineBlocks): the timer
  // manager makes its timelines this way.
  static std::shared_ptr<TimeLine> Create(std::uint64_t lineId, std::int64_t currentDate, std::int64_t beginDate,
                                          std::int64_t duration, bool useRealTime, bool useMillisecond,
                                          Callback callback);

  void Init(std::uint64_t lineId, std::int64_t currentDate, std::int64_t beginDate, std::int64_t duration,
            bool useRealTime, bool useMillisecond, Callback callback);

  std::uint64_t LineId() const { return m_LineId; }
  void SetLineId(std::uint64_t value) { m_LineId = value; }
  std::int64_t BeginDate() const { return m_BeginDate; }
  void SetBeginDate(std::int64_t value) { m_BeginDate = value; }  // EndDate stays as it is
  std::int64_t Duration() const { return m_Duration; }
  void SetDuration(std::int64_t value) { m_Duration = value; }  // EndDate stays as it is
  std::int64_t EndDate() const { return m_EndDate; }
  void SetEndDate(std::int64_t value) { m_EndDate = value; }
  float ElapseTime() const { return m_ElapseTime; }
  void SetElapseTime(float value) { m_ElapseTime = value; }
  bool Destroyed() const { return m_Destroyed; }
  void SetDestroyed(bool value) { m_Destroyed = value; }

  // The clock as of the last advance.
  std::int64_t CurrentDate() const {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(m_CurrentDate) +
                                     static_cast<std::uint64_t>(ElapsedUnits(m_ElapseTime)));
  }
  // Rebases the clock: it reads `value` now and counts on from there.
  void SetCurrentDate(std::int64_t value);

  std::int32_t CallbackInterval() const { return m_CallbackInterval; }
  // Stores the interval (0 when not positive), calls the callbacks once and puts the tick grid here.
  void SetCallbackInterval(std::int32_t value);

  std::int64_t Countdown() const;
  std::int64_t Clockwise() const;
  [[nodiscard]] bool IsEnd() const { return CurrentDate() >= m_EndDate; }

  // A null callback adds nothing and gets id 0.
  CallbackId AddCallback(Callback callback);
  void RemoveCallback(CallbackId id);

  void Pause() { m_Pause = true; }
  void Resume() { m_Pause = false; }
  bool IsPaused() const { return m_Pause; }
  // Back to the start value and running; calls the callbacks once. The end callback is not repeated.
  void Reset();
  void Destroy() { m_Destroyed = true; }

  float GetTime() const;
  float GetDeltaTime() const;

  // The advance step; the timer manager calls it once per pass.
  void Update();
  // Calls every callback with this timeline; a throwing callback is logged and ends this call.
  void CallbackFun();

  // The engine readings a timer pass uses, taken once for the whole pass: looking the engine up
  // takes a lock, and its clock does not move within a frame anyway.
  class ClockScope {
   public:
    ClockScope();
    ~ClockScope();
    ClockScope(const ClockScope&) = delete;
    ClockScope& operator=(const ClockScope&) = delete;

   private:
    bool m_outermost{false};
  };

 private:
  struct CallbackEntry {
    CallbackId id{0};
    Callback fn;
  };
  using CallbackList = std::vector<CallbackEntry>;

  void ReleaseRemovedFirst();
  // Runs `calls` as one invocation of the callbacks: a throw is logged and ends it.
  template <class Calls>
  void CallGuarded(const Calls& calls);

  // Whole clock units in `seconds`, truncated; out of range they saturate (NaN counts as 0)
  // instead of being undefined. Inline: the timer pass asks this of every timeline.
  std::int64_t ElapsedUnits(float seconds) const {
    if (m_UseMillisecond) {
      const float ms = seconds * 1000.0f;
      if (ms < 9223372036854775807.0f && ms >= -9223372036854775807.0f) return static_cast<std::int64_t>(ms);
      return ms > 0 ? INT64_MAX : (ms < 0 ? INT64_MIN : 0);
    }
    if (seconds < 2147483648.0f && seconds > -2147483649.0f) return static_cast<std::int32_t>(seconds);
    return seconds > 0 ? INT32_MAX : (seconds < 0 ? INT32_MIN : 0);
  }

  // Read by every pass, so kept together at the front of the object, with what an ended timeline's
  // last call and its freeing touch right after them.
  bool m_Destroyed{false};
  bool m_Pause{false};
  bool m_UseRealTime{false};     // time source: unscaled real time, else scaled game time
  bool m_UseMillisecond{false};  // clock unit: milliseconds, else seconds
  bool m_EndCalled{false};
  float m_RealTime{0};           // the time source's reading taken as the base; moved on while paused
  float m_ElapseTime{0};
  std::int32_t m_CallbackInterval{0};
  // Calls under way: while any is, a removed first callback is only marked, since it may be running.
  std::uint32_t m_CallDepth{0};
  std::int64_t m_CurrentDate{0};
  std::int64_t m_EndDate{0};
  std::int64_t m_CallbackDate{0};
  // Nearly every timeline has one callback, so the oldest lives here and costs no allocation of its
  // own (id 0: none). The others follow in a list that is replaced, never changed in place, so a call
  // in progress keeps the list it started with.
  CallbackEntry m_FirstCallback;
  std::shared_ptr<const CallbackList> m_MoreCallbacks;

  std::uint64_t m_LineId{0};
  std::int64_t m_BeginDate{0};
  std::int64_t m_Duration{0};
};

}  // namespace quorvel
