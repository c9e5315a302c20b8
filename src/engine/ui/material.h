// Shader and Material: what a graphic is drawn with. A material is made from a shader and carries
// named properties that the shader reads; a renderer hands them to its own shader program.
//
//   auto shader = std::make_shared<Shader>("UI/Rounded");
//   auto material = std::make_shared<Material>(shader);
//   material->SetVector("pic_size", {200, 100, 1, 25});
//   image.material = material;
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/ui/ui_types.h"

namespace quorvel {

// A shader asset, known by its name.
class Shader {
 public:
  explicit Shader(std::string name) : m_name(std::move(name)) {}
  const std::string& name() const { return m_name; }

 private:
  std::string m_name;
};

class Material {
 public:
  explicit Material(std::shared_ptr<const Shader> shader) : m_shader(std::move(shader)) {}

  const std::shared_ptr<const Shader>& shader() const { return m_shader; }
  void SetVector(std::string_view name, const Vector4& value) { m_vectors[std::string(name)] = value; }
  // Nullopt for a property never set.
  [[nodiscard]] std::optional<Vector4> GetVector(std::string_view name) const {
    auto it = m_vectors.find(name);
    if (it == m_vectors.end()) return std::nullopt;
    return it->second;
  }
  const std::map<std::string, Vector4, std::less<>>& vectors() const { return m_vectors; }

 private:
  std::shared_ptr<const Shader> m_shader;
  std::map<std::string, Vector4, std::less<>> m_vectors;
};

}  // namespace quorvel
