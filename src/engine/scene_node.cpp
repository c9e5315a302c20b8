/*
 * Keeps the scene tree: which node owns which, whether each is active, where points land in world
 * space, and how components join and are destroyed. Activation has two phases:
 * UpdateActiveInHierarchy first settles the cached flags down the subtree, then
 * RefreshEnabledState walks it and lets the engine bring each component in line. Hooks run in the
 * second phase and may change the tree, so flags and links are set before it. Destruction here
 * only marks objects; they stay in their owning lists.
 */
#include "engine/scene_node.h"

#include <cmath>

#include "engine/engine.h"

namespace quorvel {

SceneNode::SceneNode(Engine& engine, std::string name) : m_engine(&engine), m_name(std::move(name)) {}

SceneNode::~SceneNode() = default;

void SceneNode::UpdateActiveInHierarchy() {
  const bool active = m_active && (m_parent == nullptr || m_parent->m_activeInHierarchy);
  // An unchanged result ends the walk: children read only this cached flag, so theirs still hold.
  // Under an inactive parent, setActive(true) stops here.
  if (active == m_activeInHierarchy) return;
  m_activeInHierarchy = active;
  for (auto& child : m_children) child->UpdateActiveInHierarchy();
}

void SceneNode::setActive(bool active) {
  if (m_active == active) return;
  m_active = active;
  UpdateActiveInHierarchy();
  m_engine->NoteStateChange();
  if (destroyed()) return;  // its components only get their final onDisable when freed
  Engine::CallScope scope(*m_engine);
  RefreshEnabledState();
}

void SceneNode::setParent(SceneNode* parent) {
  if (parent == m_parent || destroyed()) return;
  if (parent) {
    if (parent->destroyed()) {
      m_engine->log().Write(LogType::Error, "setParent: cannot move node '" + m_name + "' under destroyed node '" +
                                        parent->m_name + "'");
      return;
    }
    // The walk starts at the new parent itself, so parenting a node to itself is refused too. A
    // cycle would make the node own itself and leave the upward loops without an end.
    for (const SceneNode* n = parent; n; n = n->m_parent)
      if (n == this) {
        m_engine->log().Write(LogType::Error,
                      "setParent: cannot move node '" + m_name + "' under its own child '" + parent->m_name + "'");
        return;
      }
  }
  // Read before the move, because UpdateActiveInHierarchy overwrites the flag. A move between two
  // active parents therefore refreshes nothing.
  const bool wasActive = activeInHierarchy();
  // From here until the push into the new list, this local is the node's only owner.
  std::unique_ptr<SceneNode> self = m_engine->Detach(*this);
  m_parent = parent;
  if (parent) {
    parent->m_children.push_back(std::move(self));
  } else {
    m_engine->m_roots.push_back(std::move(self));
  }
  UpdateActiveInHierarchy();
  m_engine->NoteStructureChange();
  m_engine->NoteStateChange();
  if (activeInHierarchy() != wasActive) {
    Engine::CallScope scope(*m_engine);
    RefreshEnabledState();
  }
}

Vector3 SceneNode::TransformPoint(Vector3 p) const {
  for (const SceneNode* n = this; n; n = n->m_parent) {
    const Transform& t = n->m_transform;
    const float x = p.x * t.localScale.x, y = p.y * t.localScale.y;
    const double a = t.localEulerAngles.z * 3.14159265358979323846 / 180.0;
    const float c = static_cast<float>(std::cos(a)), s = static_cast<float>(std::sin(a));
    // Scale, then turn, then offset, from this node up to the root. With scale 2, z angle 90 and
    // position (5,0,0), the point (1,0,0) becomes (2,0,0), then (0,2,0), then (5,2,0).
    p = {x * c - y * s + t.localPosition.x, x * s + y * c + t.localPosition.y, p.z * t.localScale.z + t.localPosition.z};
  }
  return p;
}

Vector3 SceneNode::InverseTransformPoint(Vector3 p) const {
  // Collected from node to root and walked backwards, since the outermost transform must be undone
  // first.
  std::vector<const SceneNode*> chain;
  for (const SceneNode* n = this; n; n = n->m_parent) chain.push_back(n);
  // A zero scale flattens its axis and cannot be inverted; that coordinate becomes 0 instead of
  // infinity or NaN.
  auto inv = [](float v, float scale) { return scale == 0 ? 0.0f : v / scale; };
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const Transform& t = (*it)->m_transform;
    const float x = p.x - t.localPosition.x, y = p.y - t.localPosition.y;
    const double a = -t.localEulerAngles.z * 3.14159265358979323846 / 180.0;
    const float c = static_cast<float>(std::cos(a)), s = static_cast<float>(std::sin(a));
    p = {inv(x * c - y * s, t.localScale.x), inv(x * s + y * c, t.localScale.y), inv(p.z - t.localPosition.z, t.localScale.z)};
  }
  return p;
}

Vector3 SceneNode::worldPosition() const {
  // The local position is already in the parent's space, so this node's own scale and angle play
  // no part.
  return m_parent ? m_parent->TransformPoint(m_transform.localPosition) : m_transform.localPosition;
}

SceneNode* SceneNode::FindChild(std::string_view path) const {
  const SceneNode* at = this;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view step = path.substr(0, slash);
    const SceneNode* next = nullptr;
    // The first live child with the name wins; if a later step fails below it, a sibling of the
    // same name is not tried.
    for (const auto& child : at->m_children)
      if (!child->destroyed() && child->m_name == step) {
        next = child.get();
        break;
      }
    if (!next) return nullptr;
    at = next;
    // "A/B" leaves "B" for the next round; "A/" leaves nothing and so finds A.
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return at == this ? nullptr : const_cast<SceneNode*>(at);
}

int SceneNode::siblingIndex() const {
  if (destroyed()) return -1;
  const auto& list = m_parent ? m_parent->m_children : m_engine->m_roots;
  int index = 0;
  for (const auto& n : list) {
    // Compared before counting, so the index is the number of live siblings ahead: in [destroyed,
    // live, this] it is 1.
    if (n.get() == this) return index;
    if (!n->destroyed()) ++index;
  }
  return -1;
}

bool SceneNode::keptAcrossLoads() const {
  const SceneNode* root = this;
  while (root->m_parent) root = root->m_parent;
  // Only the root's flag counts; one set on a node further down has no effect while it has a
  // parent.
  return root->m_keepAcrossLoads;
}

void SceneNode::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.m_node = this;
  c.m_overrides = Engine::OverriddenHooks(c);
  // Stored before onCreate runs, so the hook can already find the component through its node.
  m_components.push_back(std::move(component));
  m_engine->NoteStructureChange();
  if (destroyed()) {
    // Born dead: it gets no hooks and goes away with its node.
    c.MarkDestroyed();
    m_engine->log().Write(LogType::Warning, "AddComponent: node '" + m_name + "' is destroyed; the component is not created");
    return;
  }
  Engine::CallScope scope(*m_engine);
  m_engine->SafeCall(&c, "onCreate", [&c] { c.onCreate(); });
  c.m_created = true;
  // onCreate may have destroyed the component, which then must not be enabled.
  if (!c.destroyed()) m_engine->RefreshComponent(c);
}

void SceneNode::MarkTreeDestroyed() {
  if (destroyed()) return;
  MarkDestroyed();
  m_engine->NoteStateChange();
  for (auto& c : m_components) {
    if (c->destroyed()) continue;
    c->MarkDestroyed();
    c->StopAllTasks();
  }
  for (auto& child : m_children) child->MarkTreeDestroyed();
}

void SceneNode::RefreshEnabledState() {
  // Hooks may add, remove or move things while we walk: walk weak snapshots.
  std::vector<WeakRef<Component>> components;
  components.reserve(m_components.size());
  for (auto& c : m_components) components.emplace_back(c.get());
  for (auto& w : components)
    if (Component* c = w.get()) m_engine->RefreshComponent(*c);
  std::vector<WeakRef<SceneNode>> children;
  children.reserve(m_children.size());
  for (auto& child : m_children) children.emplace_back(child.get());
  // A hook may have moved a child elsewhere; it is no longer this node's to refresh.
  for (auto& w : children)
    if (SceneNode* child = w.get(); child && child->m_parent == this) child->RefreshEnabledState();
}

}  // namespace quorvel
