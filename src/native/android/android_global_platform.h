// AndroidGlobalPlatform: static calls on the host's platform services (device facts and actions).
#pragma once

#include <string>

#include "native/java_class_static_agent.h"

namespace quorvel {

class AndroidGlobalPlatform : public JavaClassStaticAgent<AndroidGlobalPlatform> {
 public:
  std::string mJavaClassName() const override { return "com.veltrop.common.device.Platform"; }
};

}  // namespace quorvel
