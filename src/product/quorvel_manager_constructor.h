// QuorvelManagerConstructor: this product's managers, created and registered in their fixed order.
// ManagerCenter finds it by name ("Quorvel" + "ManagerConstructor").
#pragma once

#include <memory>
#include <span>

#include "core/i_manager_constructor.h"
#include "core/manager_constructor_entry.h"

namespace quorvel {

class GameConfig;

// The application's manager constructors, which the registry searches by name.
std::span<const ManagerConstructorEntry> ApplicationManagerConstructors();

class QuorvelManagerConstructor : public IManagerConstructor {
 public:
  void Init(const std::string& methodName, bool editor) override;

  // Reads game.json, applies its log switch, and creates the on-screen console, hidden, when the
  // switch is on. Registering the result is the caller's.
  static std::shared_ptr<GameConfig> LoadGameConfig();

 private:
  friend struct ManagerConstructorAccess;
  QuorvelManagerConstructor() = default;
};

}  // namespace quorvel
