// HostJava: the Java bridge as the native services reach it. The first call wires the host messages
// that Java posts to the current engine's queue (delivered on the main thread), then starts the JVM.
//
//   JavaObject type = HostJava::Bridge().FindClass("com.veltrop.common.device.Platform");
#pragma once

#include "platform/java/java_bridge.h"

namespace quorvel {

class HostJava {
 public:
  // Throws JavaError when the JVM cannot start.
  static JavaBridge& Bridge();
};

}  // namespace quorvel
