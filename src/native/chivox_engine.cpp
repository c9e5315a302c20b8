/*
 * Creates the platform's speech engine on first use, from the factory stored by UsePlatform, and
 * keeps it for later calls.
 */
#include "native/chivox_engine.h"

#include <stdexcept>

namespace quorvel {
namespace {

std::function<std::unique_ptr<ChivoxInterface>()>& Factory() {
  static std::function<std::unique_ptr<ChivoxInterface>()> factory;
  return factory;
}

}  // namespace

ChivoxEngine& ChivoxEngine::Singleton() {
  static ChivoxEngine* engine = new ChivoxEngine();
  return *engine;
}

// Replaces only the factory; an engine already made stays in use until Reset drops it.
void ChivoxEngine::UsePlatform(std::function<std::unique_ptr<ChivoxInterface>()> factory) { Factory() = std::move(factory); }

ChivoxInterface& ChivoxEngine::native() {
  if (!m_native) {
    if (!Factory()) throw std::logic_error("No speech-evaluation engine on this platform");
    m_native = Factory()();
  }
  return *m_native;
}

}  // namespace quorvel
