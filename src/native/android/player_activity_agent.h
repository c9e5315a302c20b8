// PlayerActivityAgent: the engine's player activity class, which hands out the current activity.
//
//   JavaObject activity = PlayerActivityAgent::CurrentActivity();   // absent when it cannot be read
#pragma once

#include <string>

#include "native/java_class_static_agent.h"

namespace quorvel {

class PlayerActivityAgent : public JavaClassStaticAgent<PlayerActivityAgent> {
 public:
  std::string mJavaClassName() const override { return "com.quorvel.player.PlayerActivity"; }

  static JavaObject CurrentActivity() { return Singleton().GetStatic<JavaObject>("currentActivity"); }
  // The activity is the context the host classes take.
  static JavaObject CurrentContext() { return Singleton().GetStatic<JavaObject>("currentActivity"); }
};

}  // namespace quorvel
