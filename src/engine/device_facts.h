// DeviceFacts: what the machine tells about itself (its model name, a stable unique identifier, its
// memory), read once per process on first use and the same for every engine.
//
//   const DeviceFacts& facts = DeviceFacts::Local();
//   request.Set("device", facts.model());
#pragma once

#include <string>

namespace quorvel {

class DeviceFacts {
 public:
  // This machine's facts; the first call reads them (a few small files), later calls do not.
  static const DeviceFacts& Local();
  // Reads them afresh.
  [[nodiscard]] static DeviceFacts ReadFromMachine();

  // The DMI product name, else the CPU's model name, else "Linux PC".
  const std::string& model() const { return m_model; }
  // Lower-case hex, stable across boots (the machine id; the host name, hex-encoded, without one).
  const std::string& uniqueIdentifier() const { return m_uniqueIdentifier; }
  int systemMemorySize() const { return m_memoryMb; }  // MB

 private:
  DeviceFacts() = default;

  std::string m_model;
  std::string m_uniqueIdentifier;
  int m_memoryMb{0};
};

}  // namespace quorvel
