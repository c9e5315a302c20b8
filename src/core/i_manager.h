// IManager: a long-lived service of the shell, created once by the product's manager constructor and
// registered in ManagerCenter under its class's short name.
#pragma once

namespace quorvel {

class IManager {
 public:
  virtual ~IManager() = default;
  // Offered to hot-fix code; the shell itself never calls it.
  virtual void UnInit() = 0;
};

}  // namespace quorvel
