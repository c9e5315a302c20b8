/*
 * Supplies the product's method name and the shared random generator; an empty method name is
 * logged and returned as empty text, not thrown.
 */
#include "core/global.h"

#include "core/game_config.h"
#include "logging/log_utils.h"

namespace quorvel {

std::string Global::strMethodName() {
  if (GameConfig::methodName.empty()) {
    LogUtils::LogError("Global.strMethodName is empty: set GameConfig.methodName to the product's method name");
    return {};
  }
  return std::string(GameConfig::methodName);
}

Random& Global::Srand() { return Random::Shared(); }

}  // namespace quorvel
