/*
 * Steps node positions, graphic colours and group alphas towards a target value as engine frames
 * pass. A starting method fills a record with the value its target has now and passes it to Start,
 * which gives it an id; Update later advances the records and calls the completion callbacks. All
 * of it shares one process-wide list. Cancelling or finishing only sets a flag, and flagged
 * records are erased in the next Start or at the end of Update, so lookups have to skip them.
 */
#include "engine/ui/tweens.h"

#include <algorithm>
#include <vector>

#include "engine/engine.h"

namespace quorvel {
namespace {

enum class TweenKind { Move, GraphicColor, GroupAlpha };

struct Running {
  TweenId id{0};
  TweenKind kind{TweenKind::Move};
  // Only the reference that matches kind is set. All three are weak, so TargetAlive can see when
  // the target has gone.
  WeakRef<SceneNode> node;
  WeakRef<Graphic> graphic;
  WeakRef<UiCanvasGroup> group;
  Vector3 fromPos, toPos;
  Color fromColor, toColor;
  float fromAlpha{1}, toAlpha{1};
  float seconds{0};
  float elapsed{0};
  std::int64_t startFrame{0};
  TweenEase ease{Tweens::kDefaultEase};
  bool ignoreTimeScale{false};
  std::function<void()> onComplete;
  bool cancelled{false};
};

struct State {
  int capacity{Tweens::kDefaultCapacity};
  TweenId next{0};
  std::vector<Running> running;
  std::uint64_t engineSerial{0};  // the engine whose frames drive us
};

State& S() {
  static State state;
  return state;
}

// Attaches to the current engine's frame; a new engine (tests make one each) starts empty.
Engine* Drive() {
  Engine* engine = Engine::Current();
  if (!engine) return nullptr;
  State& s = S();
  // Later calls for the same engine skip this block, so Update is not registered again; a second
  // registration would advance each tween twice a frame. The id counter is not reset, so an id
  // from an earlier engine finds nothing here.
  if (s.engineSerial != engine->serial()) {
    s.running.clear();
    s.engineSerial = engine->serial();
    engine->AddFrameService([] { Tweens::Update(); });
  }
  return engine;
}

// The pointer goes into the vector, so it holds only until the next Start or Update adds or erases
// records.
Running* Find(TweenId id) {
  for (Running& r : S().running)
    if (r.id == id && !r.cancelled) return &r;
  return nullptr;
}

TweenId Start(Running tween) {
  Engine* engine = Drive();
  if (!engine) return 0;
  State& s = S();
  // Swept before the capacity test, so cancelled tweens take no slot: with capacity 2 and one of
  // two tweens cancelled, the new one fits.
  std::erase_if(s.running, [](const Running& r) { return r.cancelled; });
  if (static_cast<int>(s.running.size()) >= s.capacity) {
    engine->log().Write(LogType::Error, "Tweens: " + std::to_string(s.capacity) + " tweens already run; raise the capacity given to Init");
    return 0;
  }
  // Incremented before use, so the first id is 1 and 0 stays free to mean no tween.
  tween.id = ++s.next;
  tween.startFrame = engine->frameCount();
  // The negated test catches NaN as well as zero and negative spans; Update finishes such a tween
  // on its first step.
  if (!(tween.seconds > 0)) tween.seconds = 0;
  s.running.push_back(std::move(tween));
  return s.next;
}

void Apply(Running& r, float t) {
  // With OutQuad, t 0.5 gives e 0.75, so a move from 0 to 100 stands at 75. From t 1 on, the end
  // value is assigned as it is, so rounding cannot leave the target slightly off.
  const float e = Ease(r.ease, t);
  if (r.kind == TweenKind::Move) {
    if (SceneNode* n = r.node.get())
      n->transform().localPosition = t >= 1 ? r.toPos
                                            : Vector3{r.fromPos.x + (r.toPos.x - r.fromPos.x) * e,
                                                      r.fromPos.y + (r.toPos.y - r.fromPos.y) * e,
                                                      r.fromPos.z + (r.toPos.z - r.fromPos.z) * e};
  } else if (r.kind == TweenKind::GroupAlpha) {
    if (UiCanvasGroup* group = r.group.get()) group->alpha = t >= 1 ? r.toAlpha : r.fromAlpha + (r.toAlpha - r.fromAlpha) * e;
  } else if (Graphic* g = r.graphic.get()) {
    g->color = t >= 1 ? r.toColor
                      : Color{r.fromColor.r + (r.toColor.r - r.fromColor.r) * e, r.fromColor.g + (r.toColor.g - r.fromColor.g) * e,
                              r.fromColor.b + (r.toColor.b - r.fromColor.b) * e, r.fromColor.a + (r.toColor.a - r.fromColor.a) * e};
  }
}

bool TargetAlive(const Running& r) {
  switch (r.kind) {
    case TweenKind::Move: return r.node.get() != nullptr;
    case TweenKind::GroupAlpha: return r.group.get() != nullptr;
    case TweenKind::GraphicColor: break;
  }
  return r.graphic.get() != nullptr;
}

bool OnNode(const Running& r, const SceneNode& node) {
  if (r.kind == TweenKind::Move) return r.node.get() == &node;
  if (r.kind == TweenKind::GroupAlpha) {
    // Colour and alpha tweens belong to the node that owns their component, which is how
    // Cancel(node) reaches them. A dead target matches no node.
    const UiCanvasGroup* group = r.group.get();
    return group && &group->node() == &node;
  }
  const Graphic* g = r.graphic.get();
  return g && &g->node() == &node;
}

}  // namespace

float Ease(TweenEase ease, float t) {
  t = Clamp01(t);
  switch (ease) {
    case TweenEase::Linear: return t;
    // The halves meet at 0.5: t 0.25 gives 0.125, t 0.75 gives 0.875.
    case TweenEase::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case TweenEase::OutQuad: return 1 - (1 - t) * (1 - t);
  }
  return t;
}

void Tweens::Init(int capacity) {
  CancelAll();
  // Zero or a negative capacity becomes 1.
  S().capacity = std::max(1, capacity);
  Drive();
}

int Tweens::capacity() { return S().capacity; }

TweenId Tweens::MoveLocal(SceneNode& node, Vector3 to, float seconds) {
  Running r;
  r.kind = TweenKind::Move;
  r.node = &node;
  // Read now and not at the first step, so a position set in between is overwritten.
  r.fromPos = node.transform().localPosition;
  r.toPos = to;
  r.seconds = seconds;
  return Start(std::move(r));
}

TweenId Tweens::ColorOf(Graphic& graphic, Color to, float seconds) {
  Running r;
  r.kind = TweenKind::GraphicColor;
  r.graphic = &graphic;
  r.fromColor = graphic.color;
  r.toColor = to;
  r.seconds = seconds;
  return Start(std::move(r));
}

TweenId Tweens::TextColor(TextLabel& label, Color to, float seconds) { return ColorOf(label, to, seconds); }

TweenId Tweens::FadeGroup(SceneNode& node, float alpha, float seconds) {
  UiCanvasGroup* group = node.GetComponent<UiCanvasGroup>();
  if (group == nullptr) group = &node.AddComponent<UiCanvasGroup>();
  // One fade of a group at a time: a new one takes over from where the last one stopped.
  for (Running& r : S().running)
    if (r.kind == TweenKind::GroupAlpha && r.group.get() == group) r.cancelled = true;
  Running r;
  r.kind = TweenKind::GroupAlpha;
  r.group = group;
  // Taken from the group's present alpha: a fade that was stopped at 0.4 continues from 0.4
  // without a jump.
  r.fromAlpha = group->alpha;
  r.toAlpha = Clamp01(alpha);
  r.seconds = seconds;
  return Start(std::move(r));
}

bool Tweens::SetOnComplete(TweenId id, std::function<void()> onComplete) {
  Running* r = Find(id);
  if (!r) return false;
  r->onComplete = std::move(onComplete);
  return true;
}

bool Tweens::SetEase(TweenId id, TweenEase ease) {
  Running* r = Find(id);
  if (!r) return false;
  r->ease = ease;
  return true;
}

bool Tweens::SetIgnoreTimeScale(TweenId id, bool ignore) {
  Running* r = Find(id);
  if (!r) return false;
  r->ignoreTimeScale = ignore;
  return true;
}

void Tweens::Cancel(SceneNode& node) {
  for (Running& r : S().running)
    if (OnNode(r, node)) r.cancelled = true;
}

bool Tweens::Cancel(TweenId id) {
  Running* r = Find(id);
  if (!r) return false;
  r->cancelled = true;
  return true;
}

void Tweens::CancelAll() {
  for (Running& r : S().running) r.cancelled = true;
}

bool Tweens::IsTweening(const SceneNode& node) {
  for (const Running& r : S().running)
    if (!r.cancelled && OnNode(r, node)) return true;
  return false;
}

bool Tweens::IsRunning(TweenId id) { return Find(id) != nullptr; }

std::size_t Tweens::runningCount() {
  return static_cast<std::size_t>(std::count_if(S().running.begin(), S().running.end(), [](const Running& r) { return !r.cancelled; }));
}

void Tweens::Update() {
  Engine* engine = Engine::Current();
  State& s = S();
  if (!engine || engine->serial() != s.engineSerial) return;
  // Callbacks may start and cancel tweens: walk by index over what ran when the pass began, and
  // collect the callbacks to call once every tween has stepped.
  std::vector<std::function<void()>> finished;
  const std::size_t count = s.running.size();
  for (std::size_t i = 0; i < count; ++i) {
    Running& r = s.running[i];
    // A tween is not stepped in the frame it started, which leaves time to set its callback and
    // ease, even when its span is 0.
    if (r.cancelled || engine->frameCount() <= r.startFrame) continue;
    if (!TargetAlive(r)) {
      r.cancelled = true;
      continue;
    }
    r.elapsed += static_cast<float>(r.ignoreTimeScale ? engine->unscaledDeltaTime() : engine->deltaTime());
    const float t = r.seconds > 0 ? r.elapsed / r.seconds : 1.0f;
    Apply(r, t);
    if (t >= 1) {
      r.cancelled = true;
      if (r.onComplete) finished.push_back(std::move(r.onComplete));
    }
  }
  // Erased before the callbacks run, so a callback finds its own tween no longer running and the
  // slot free for a new one.
  std::erase_if(s.running, [](const Running& r) { return r.cancelled; });
  for (auto& callback : finished) engine->SafeCall(nullptr, "tween completion", callback);
}

}  // namespace quorvel
