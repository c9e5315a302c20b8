/*
 * Computes a timer's reading as its start value plus the whole units elapsed since a base reading
 * of the engine clock. An advance stores the elapsed time, then makes at most one round of
 * callback calls: an interval tick before the end date, or the end call once that date is reached.
 * The rounds share a guard that counts nesting, which lets a callback remove itself or change the
 * timeline while it runs. Within a clock scope, timelines read one shared snapshot instead of the
 * engine.
 */
#include "timer/time_line.h"

#include "logging/log_utils.h"
#include "engine/engine.h"
#include "timer/time_line_blocks.h"

namespace quorvel {

namespace {

// Clock values wrap like the 64-bit integers of the hot-fix side instead of overflowing.
std::int64_t WrapAdd(std::int64_t a, std::int64_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}
std::int64_t WrapSub(std::int64_t a, std::int64_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b));
}

struct ClockSnapshot {
  bool valid{false};
  float time{0};
  float deltaTime{0};
  float unscaledTime{0};
  float unscaledDeltaTime{0};
};
ClockSnapshot g_clock;

std::uint64_t g_nextCallbackId = 0;

}  // namespace

TimeLine::ClockScope::ClockScope() {
  // A nested scope keeps the outer snapshot and leaves m_outermost false, so its destructor does
  // not end the outer scope early.
  if (g_clock.valid) return;
  m_outermost = true;
  g_clock = ClockSnapshot{};
  g_clock.valid = true;
  if (const Engine* engine = Engine::Current()) {
    g_clock.time = static_cast<float>(engine->time());
    g_clock.deltaTime = static_cast<float>(engine->deltaTime());
    g_clock.unscaledTime = static_cast<float>(engine->unscaledTime());
    g_clock.unscaledDeltaTime = static_cast<float>(engine->unscaledDeltaTime());
  }
}

TimeLine::ClockScope::~ClockScope() {
  if (m_outermost) g_clock.valid = false;
}

TimeLine::TimeLine(std::uint64_t lineId, std::int64_t currentDate, std::int64_t beginDate, std::int64_t duration,
                   bool useRealTime, bool useMillisecond, Callback callback) {
  Init(lineId, currentDate, beginDate, duration, useRealTime, useMillisecond, std::move(callback));
}

std::shared_ptr<TimeLine> TimeLine::Create(std::uint64_t lineId, std::int64_t currentDate, std::int64_t beginDate,
                                           std::int64_t duration, bool useRealTime, bool useMillisecond,
                                           Callback callback) {
  return std::allocate_shared<TimeLine>(TimeLineBlocks::Allocator<TimeLine>{}, lineId, currentDate, beginDate, duration,
                                        useRealTime, useMillisecond, std::move(callback));
}

void TimeLine::Init(std::uint64_t lineId, std::int64_t currentDate, std::int64_t beginDate, std::int64_t duration,
                    bool useRealTime, bool useMillisecond, Callback callback) {
  m_LineId = lineId;
  m_CurrentDate = currentDate;
  m_BeginDate = beginDate;
  m_Duration = duration;
  AddCallback(std::move(callback));
  m_UseMillisecond = useMillisecond;
  m_UseRealTime = useRealTime;
  m_EndDate = WrapAdd(m_BeginDate, m_Duration);
  // Needs m_UseRealTime set above, since that flag picks which clock the base is read from.
  m_RealTime = GetTime();
  m_ElapseTime = 0;
  m_EndCalled = false;
  m_Pause = false;
  m_Destroyed = false;
}

void TimeLine::SetCurrentDate(std::int64_t value) {
  m_CurrentDate = value;
  m_RealTime = GetTime();
  m_ElapseTime = 0;
}

void TimeLine::SetCallbackInterval(std::int32_t value) {
  m_CallbackInterval = value > 0 ? value : 0;
  CallbackFun();
  // Set after the calls, so the grid starts from the clock as the callbacks leave it: reading 7
  // with interval 5 puts the next tick at 12.
  m_CallbackDate = CurrentDate();
}

std::int64_t TimeLine::Countdown() const {
  const std::int64_t cur = CurrentDate();
  return cur < m_EndDate ? WrapSub(m_EndDate, cur) : 0;
}

std::int64_t TimeLine::Clockwise() const {
  const std::int64_t cur = CurrentDate();
  return cur < m_EndDate ? WrapSub(cur, m_BeginDate) : m_Duration;
}

TimeLine::CallbackId TimeLine::AddCallback(Callback callback) {
  if (!callback) return 0;
  // Incremented before use, so the first id is 1 and 0 stays free to mean no callback.
  const CallbackId id = ++g_nextCallbackId;
  // The inline slot only while nothing else is listed, so calls keep the order of adding.
  if (!m_FirstCallback.fn && !m_MoreCallbacks) {
    m_FirstCallback = CallbackEntry{id, std::move(callback)};
    return id;
  }
  auto list = m_MoreCallbacks ? std::make_shared<CallbackList>(*m_MoreCallbacks) : std::make_shared<CallbackList>();
  list->push_back(CallbackEntry{id, std::move(callback)});
  m_MoreCallbacks = std::move(list);
  return id;
}

void TimeLine::RemoveCallback(CallbackId id) {
  if (id == 0) return;
  if (m_FirstCallback.id == id) {
    m_FirstCallback.id = 0;
    // A running callback must not be destroyed under itself: the outermost call lets it go.
    if (m_CallDepth == 0) ReleaseRemovedFirst();
    return;
  }
  if (!m_MoreCallbacks) return;
  for (std::size_t i = m_MoreCallbacks->size(); i-- > 0;) {
    if ((*m_MoreCallbacks)[i].id != id) continue;
    // A round already running iterates the old list, so an entry removed during it, before its
    // turn, is still called once more.
    auto list = std::make_shared<CallbackList>(*m_MoreCallbacks);
    list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
    // An empty list becomes null, so AddCallback can use the inline slot again and CallbackFun
    // takes its short path.
    m_MoreCallbacks = list->empty() ? nullptr : std::move(list);
    return;
  }
}

void TimeLine::Reset() {
  // m_CurrentDate still holds the start value, because Update leaves it alone and records progress
  // in m_ElapseTime.
  SetCurrentDate(m_CurrentDate);
  m_Pause = false;
  m_CallbackDate = CurrentDate();
  CallbackFun();
}

float TimeLine::GetTime() const {
  if (g_clock.valid) return m_UseRealTime ? g_clock.unscaledTime : g_clock.time;
  const Engine* engine = Engine::Current();
  if (!engine) return 0;
  return static_cast<float>(m_UseRealTime ? engine->unscaledTime() : engine->time());
}

float TimeLine::GetDeltaTime() const {
  if (g_clock.valid) return m_UseRealTime ? g_clock.unscaledDeltaTime : g_clock.deltaTime;
  const Engine* engine = Engine::Current();
  if (!engine) return 0;
  return static_cast<float>(m_UseRealTime ? engine->unscaledDeltaTime() : engine->deltaTime());
}

void TimeLine::Update() {
  // Moves the base along with the clock so the elapsed time stands still: time 10 less base 4
  // gives 6, and after 0.5 s, 10.5 less 4.5 is still 6.
  if (m_Pause) m_RealTime += GetDeltaTime();
  const float t = GetTime() - m_RealTime;
  m_ElapseTime = t;
  const std::int64_t cur = WrapAdd(m_CurrentDate, ElapsedUnits(t));
  if (cur < m_EndDate) {
    if (m_CallbackInterval == 0) return;
    // One tick per advance, on the grid: missed ticks of a long frame follow in later advances.
    if (WrapSub(cur, m_CallbackInterval) >= m_CallbackDate) {
      // With interval 5 and grid date 10, a reading of 23 ticks once and moves the date to 15; the
      // next advance ticks again. Moved before the calls, so a callback that resets the grid is
      // not overridden.
      m_CallbackDate = WrapAdd(m_CallbackDate, m_CallbackInterval);
      CallbackFun();
    }
    return;
  }
  if (!m_EndCalled) {
    CallbackFun();
    m_EndCalled = true;
  }
}

void TimeLine::CallbackFun() {
  // Taken before the first call: callbacks added by a callback wait for the next round.
  const bool callFirst = m_FirstCallback.id != 0;
  if (!m_MoreCallbacks) {
    // The usual timeline, of one callback: nothing to hold on to for the call.
    if (callFirst) CallGuarded([this] { m_FirstCallback.fn(*this); });
    return;
  }
  // Held for the call: a callback may add or remove callbacks of this timeline.
  const std::shared_ptr<const CallbackList> more = m_MoreCallbacks;
  CallGuarded([&] {
    if (callFirst) m_FirstCallback.fn(*this);
    for (const CallbackEntry& entry : *more) entry.fn(*this);
  });
}

template <class Calls>
void TimeLine::CallGuarded(const Calls& calls) {
  ++m_CallDepth;
  try {
    calls();
  } catch (const std::exception& e) {
    LogUtils::LogException(e);
  } catch (...) {
    LogUtils::LogException(std::string_view("TimeLine callback threw a value that is not an exception"));
  }
  // Reached after a throw too; a nested round leaves the depth above 0, so the slot is released
  // only when the outermost ends.
  if (--m_CallDepth == 0) ReleaseRemovedFirst();
}

void TimeLine::ReleaseRemovedFirst() {
  if (m_FirstCallback.id != 0 || !m_FirstCallback.fn) return;
  // Moved out first: what it owns may call back into this timeline as it goes.
  const Callback gone = std::move(m_FirstCallback.fn);
  // A moved-from std::function has an unspecified value; AddCallback needs it empty to reuse the
  // slot.
  m_FirstCallback.fn = nullptr;
}

}  // namespace quorvel
