#include "hotfix/hot_fix_settings.h"

namespace quorvel::HotFixSettings {

std::string_view Key() { return QUORVEL_HOTFIX_KEY; }
std::string_view Iv() { return QUORVEL_HOTFIX_IV; }

}  // namespace quorvel::HotFixSettings
