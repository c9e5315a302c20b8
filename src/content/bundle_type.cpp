/*
 * Turns a category into its name by using the enumerator's number as an index into a constant
 * table, after a range check.
 */
#include "content/bundle_type.h"

#include <array>

namespace quorvel {

namespace {
// Must follow the order of BundleType. The compiler refuses surplus names but not swapped or
// missing ones; a missing one leaves an empty name at the end, which GetBundleType would match to
// a bundle name starting with "_".
constexpr std::array<std::string_view, kBundleTypeCount> kNames{
    "shared",        "bstatic",       "bdynamic",      "start",         "loading",      "model",
    "audioui",       "audiobgui",     "audiobglogin",  "audiobgmain",   "audiobgstart", "audiobglevel",
    "audiobglevel1", "audiobglevel2", "audiobglevel3", "audiobglevel4", "audiobglevel5", "audiobglevel6",
    "levelscene",    "levelscene1",   "levelscene2",   "levelscene3",   "levelscene4",  "levelscene5",
    "levelscene6",   "levelmap",      "levelmap1",     "levelmap2",     "levelmap3",    "levelmap4",
    "levelmap5",     "levelmap6",     "animbegin",     "animbegin1",    "animbegin2",   "animbegin3",
    "animbegin4",    "animbegin5",    "animbegin6",    "animend",       "animend1",     "animend2",
    "animend3",      "animend4",      "animend5",      "animend6",      "audiobggame",  "audiogame",
    "gameui",        "mainui",        "codeclassui",   "loginui",       "levelui",      "airoomui",
    "MAX",
};
}  // namespace

std::string_view BundleTypeName(BundleType type) {
  const auto index = static_cast<std::int32_t>(type);
  return index >= 0 && index < kBundleTypeCount ? kNames[static_cast<std::size_t>(index)] : std::string_view{};
}

}  // namespace quorvel
