/*
 * Keeps the tree of scene nodes: who owns whom, which nodes are active, and which are marked
 * destroyed. Each node has its own active flag and a cached one that also takes in its ancestors.
 * A change first brings the cached flags of the subtree up to date and only then refreshes the
 * components, so that their hooks see the finished state. Parents own their children and the
 * engine owns the roots.
 */
#include "platform/engine/scene_node.h"

#include "platform/engine/engine.h"

namespace quorvel {

SceneNode::SceneNode(Engine& engine, std::string name) : m_engine(&engine), m_name(std::move(name)) {}

SceneNode::~SceneNode() = default;

void SceneNode::UpdateActiveInHierarchy() {
  const bool active = m_active && (m_parent == nullptr || m_parent->m_activeInHierarchy);
  // Stopping here is right only while the children's cached flags agree with this node's. An
  // inactive child under a parent that turns active also stops here, and its subtree stays
  // inactive.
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
      m_engine->Log(LogType::Error, "setParent: cannot move node '" + m_name + "' under destroyed node '" +
                                        parent->m_name + "'");
      return;
    }
    // The walk starts at the new parent itself, so it also refuses a node as its own parent. A
    // cycle would make the upward loops endless.
    for (const SceneNode* n = parent; n; n = n->m_parent)
      if (n == this) {
        m_engine->Log(LogType::Error,
                      "setParent: cannot move node '" + m_name + "' under its own child '" + parent->m_name + "'");
        return;
      }
  }
  const bool wasActive = activeInHierarchy();
  // From here until the push below, `self` alone owns this node.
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
  // Moving between two active parents changes nothing for the components, so they are not
  // refreshed.
  if (activeInHierarchy() != wasActive) {
    Engine::CallScope scope(*m_engine);
    RefreshEnabledState();
  }
}

bool SceneNode::keptAcrossLoads() const {
  // Only the root's flag counts; one set on a node further down has no effect while it has a
  // parent.
  const SceneNode* root = this;
  while (root->m_parent) root = root->m_parent;
  return root->m_keepAcrossLoads;
}

void SceneNode::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  // The node and the hook set are filled in before onCreate runs, so the hook can already use
  // them.
  c.m_node = this;
  c.m_overrides = Engine::OverriddenHooks(c);
  m_components.push_back(std::move(component));
  m_engine->NoteStructureChange();
  if (destroyed()) {
    // Born dead: it gets no hooks and goes away with its node.
    c.MarkDestroyed();
    m_engine->Log(LogType::Warning, "AddComponent: node '" + m_name + "' is destroyed; the component is not created");
    return;
  }
  Engine::CallScope scope(*m_engine);
  m_engine->SafeCall(&c, "onCreate", [&c] { c.onCreate(); });
  c.m_created = true;
  // onCreate may have destroyed its own component, which then must not be enabled.
  if (!c.destroyed()) m_engine->RefreshComponent(c);
}

// Marks only and frees nothing. A subtree already marked is skipped, so a second call does no
// harm.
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
  // Taken after the component hooks, so children they added are included; one that a hook moved
  // elsewhere fails the parent test below.
  std::vector<WeakRef<SceneNode>> children;
  children.reserve(m_children.size());
  for (auto& child : m_children) children.emplace_back(child.get());
  for (auto& w : children)
    if (SceneNode* child = w.get(); child && child->m_parent == this) child->RefreshEnabledState();
}

}  // namespace quorvel
