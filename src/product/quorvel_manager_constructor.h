// QuorvelManagerConstructor: this product's managers, created and registered in their fixed order.
// ManagerCenter finds it by name ("Quorvel" + "ManagerConstructor").
#pragma once

#include "hotfix/i_manager_constructor.h"
#include "hotfix/manager_constructor_entry.h"

namespace quorvel {

class QuorvelManagerConstructor : public IManagerConstructor {
 public:
  void Init(const std::string& methodName, bool editor) override;

 private:
  friend struct ManagerConstructorAccess;
  QuorvelManagerConstructor() = default;
};

}  // namespace quorvel
