// AndroidAIEngineHelper: static calls on the speech-evaluation helper.
#pragma once

#include <string>

#include "native/java_class_static_agent.h"

namespace quorvel {

class AndroidAIEngineHelper : public JavaClassStaticAgent<AndroidAIEngineHelper> {
 public:
  std::string mJavaClassName() const override { return "com.chivox.AIEngineHelper"; }
};

}  // namespace quorvel
