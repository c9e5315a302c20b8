// RegisterAndroidPlugins: makes this build the Android flavour: the facades' Android implementations
// join NativePlugins' table and the speech engine becomes the host's. Called once at start-up.
#pragma once

namespace quorvel {

void RegisterAndroidPlugins();

}  // namespace quorvel
