// BundleType: the category of a bundle, taken from the start of its name ("levelscene3_forest" is
// levelscene3). Hot-fix code asks the asset map for the bundles of one category; the values travel
// as numbers in the resourceinfo file, so their order is fixed.
//
//   RAssetMap::Singleton()->GetBundleByType(BundleType::levelscene3);
//   BundleTypeName(BundleType::gameui);   // "gameui"
#pragma once

#include <cstdint>
#include <string_view>

namespace quorvel {

enum class BundleType : std::int32_t {
  shared,         // used everywhere; also every bundle whose name has no known category
  bstatic,        // static content
  bdynamic,       // dynamic content
  start,          // the start screen
  loading,        // the loading screen
  model,          // models
  audioui,        // UI sounds
  audiobgui,      // background music of UI screens
  audiobglogin,   // background music of the login screen
  audiobgmain,    // background music of the main screen
  audiobgstart,   // background music of the start screen
  audiobglevel,   // background music shared by the levels
  audiobglevel1,  // background music of level 1
  audiobglevel2,  // background music of level 2
  audiobglevel3,  // background music of level 3
  audiobglevel4,  // background music of level 4
  audiobglevel5,  // background music of level 5
  audiobglevel6,  // background music of level 6
  levelscene,     // scene parts shared by the levels
  levelscene1,    // scene of level 1
  levelscene2,    // scene of level 2
  levelscene3,    // scene of level 3
  levelscene4,    // scene of level 4
  levelscene5,    // scene of level 5
  levelscene6,    // scene of level 6
  levelmap,       // map parts shared by the levels
  levelmap1,      // map of level 1
  levelmap2,      // map of level 2
  levelmap3,      // map of level 3
  levelmap4,      // map of level 4
  levelmap5,      // map of level 5
  levelmap6,      // map of level 6
  animbegin,      // opening animation shared by the levels
  animbegin1,     // opening animation of level 1
  animbegin2,     // opening animation of level 2
  animbegin3,     // opening animation of level 3
  animbegin4,     // opening animation of level 4
  animbegin5,     // opening animation of level 5
  animbegin6,     // opening animation of level 6
  animend,        // closing animation shared by the levels
  animend1,       // closing animation of level 1
  animend2,       // closing animation of level 2
  animend3,       // closing animation of level 3
  animend4,       // closing animation of level 4
  animend5,       // closing animation of level 5
  animend6,       // closing animation of level 6
  audiobggame,    // background music of the games
  audiogame,      // sounds of the games
  gameui,         // UI of the games
  mainui,         // UI of the main screen
  codeclassui,    // UI of the code class
  loginui,        // UI of the login screen
  levelui,        // UI of the levels
  airoomui,       // UI of the AI room
  MAX,            // the number of categories; a bundle named "MAX_…" falls in it too
};

inline constexpr int kBundleTypeCount = static_cast<int>(BundleType::MAX) + 1;

// The enumerator's name; the empty text for a value outside the enumeration.
[[nodiscard]] std::string_view BundleTypeName(BundleType type);

}  // namespace quorvel
