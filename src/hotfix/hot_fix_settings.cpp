/*
 * Both accessors return compile-time macro text, so new values need a rebuild.
 */
#include "hotfix/hot_fix_settings.h"

namespace quorvel {

std::string_view HotFixSettings::Key() { return QUORVEL_HOTFIX_KEY; }
std::string_view HotFixSettings::Iv() { return QUORVEL_HOTFIX_IV; }

}  // namespace quorvel
