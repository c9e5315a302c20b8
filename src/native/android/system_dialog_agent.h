// SystemDialogAgent: static calls on the host's platform class, for its dialogs.
#pragma once

#include <string>

#include "native/java_class_static_agent.h"

namespace quorvel {

class SystemDialogAgent : public JavaClassStaticAgent<SystemDialogAgent> {
 public:
  std::string mJavaClassName() const override { return "com.veltrop.common.device.Platform"; }
};

}  // namespace quorvel
