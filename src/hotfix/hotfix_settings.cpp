/*
 * Supplies the key and IV text from macros in the included values header.
 */
#include "hotfix/hotfix_settings.h"

#include "hot_fix_settings_values.h"

namespace quorvel::HotFixSettings {

std::string_view Key() { return QUORVEL_HOTFIX_KEY_VALUE; }
std::string_view Iv() { return QUORVEL_HOTFIX_IV_VALUE; }

}  // namespace quorvel::HotFixSettings
