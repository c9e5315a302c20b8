// SceneNode: a named object in a scene, with a transform, child nodes and components. Nodes are
// created and destroyed through the Engine; a node owns its children and its components.
//
//   SceneNode& panel = engine.CreateNode("LoadingPanel");
//   auto& label = panel.AddComponent<TextLabel>();
//   engine.Destroy(panel);   // deferred to the end of the frame; WeakRefs read null at once
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/component.h"
#include "engine/engine_object.h"

namespace quorvel {

struct Vector3 {
  float x{0}, y{0}, z{0};
  bool operator==(const Vector3&) const = default;
};

struct Transform {
  Vector3 localPosition;
  Vector3 localScale{1, 1, 1};
  Vector3 localEulerAngles;
};

class SceneNode : public EngineObject {
 public:
  SceneNode(Engine& engine, std::string name);
  ~SceneNode() override;

  const std::string& name() const { return m_name; }
  void setName(std::string name) { m_name = std::move(name); }

  bool activeSelf() const { return m_active; }
  bool activeInHierarchy() const { return m_activeInHierarchy; }
  // Activation changes call onEnable/onDisable on the affected components.
  void setActive(bool active);

  int layer() const { return m_layer; }
  void setLayer(int layer) { m_layer = layer; }

  Transform& transform() { return m_transform; }
  const Transform& transform() const { return m_transform; }
  // Local and world space: each node offsets, scales, then turns about z (UI nodes do not tilt, so
  // the x and y angles are not applied).
  [[nodiscard]] Vector3 TransformPoint(Vector3 local) const;
  [[nodiscard]] Vector3 InverseTransformPoint(Vector3 world) const;
  [[nodiscard]] Vector3 worldPosition() const;

  SceneNode* parent() const { return m_parent; }
  const std::vector<std::unique_ptr<SceneNode>>& children() const { return m_children; }
  // Moves this node under `parent` (null: to the scene root).
  void setParent(SceneNode* parent);
  // The live descendant at a "/"-separated path of child names ("Dropdown List/Viewport/Content"),
  // inactive ones included; null when a step is missing.
  [[nodiscard]] SceneNode* FindChild(std::string_view path) const;
  // Position among the parent's live children (or the scene roots); -1 when destroyed.
  [[nodiscard]] int siblingIndex() const;

  // True when the node is kept across scene loads (itself or through its root).
  bool keptAcrossLoads() const;

  // Calls onCreate at once (also on an inactive node), then onEnable if the component is enabled and
  // the node active in the hierarchy. A component that destroys itself in onCreate outside a frame
  // is gone when this returns: keep a WeakRef when that can happen.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    Attach(std::move(owned));
    return ref;
  }

  // First live component of type T on this node, or null.
  template <class T>
  T* GetComponent() const {
    for (const auto& c : m_components)
      if (!c->destroyed())
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }

  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : m_components)
      if (!c->destroyed())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }

  // First live component of type T on this node or below it (depth first), active nodes only
  // unless includeInactive.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (includeInactive || activeInHierarchy())
      if (auto* t = GetComponent<T>()) return t;
    for (const auto& child : m_children)
      if (!child->destroyed())
        if (auto* t = child->template GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }
  Engine& engine() const { return *m_engine; }

 private:
  friend class Engine;
  void Attach(std::unique_ptr<Component> component);
  void MarkTreeDestroyed();
  void RefreshEnabledState();  // onEnable/onDisable after an activation change, depth first
  void UpdateActiveInHierarchy();  // after this node's own flag or its parent changed, down the subtree

  Engine* m_engine;
  std::string m_name;
  bool m_active{true};
  bool m_activeInHierarchy{true};  // cached: read for every component in every pass
  bool m_keepAcrossLoads{false};
  int m_layer{0};
  Transform m_transform;
  SceneNode* m_parent{nullptr};
  std::vector<std::unique_ptr<SceneNode>> m_children;
  std::vector<std::unique_ptr<Component>> m_components;
};

}  // namespace quorvel
