// IManagerConstructor: the product's choice of managers. ManagerCenter finds the class named after
// the method name ("Quorvel" -> QuorvelManagerConstructor) and runs its Init once.
#pragma once

#include <string>

namespace quorvel {

class IManagerConstructor {
 public:
  virtual ~IManagerConstructor() = default;
  virtual void Init(const std::string& methodName, bool editor) = 0;
};

}  // namespace quorvel
