// AndroidPhoto: static calls on the host's photo picker.
#pragma once

#include <string>

#include "native/java_class_static_agent.h"

namespace quorvel {

class AndroidPhoto : public JavaClassStaticAgent<AndroidPhoto> {
 public:
  std::string mJavaClassName() const override { return "com.veltrop.common.device.PhotoPickerManager"; }
};

}  // namespace quorvel
