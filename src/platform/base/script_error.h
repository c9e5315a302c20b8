// ScriptError: a failure in the script runtime: a managed exception that reached the host (with its
// type, message and script stack trace), or a host-side refusal (bad image, unknown class, a value
// that cannot be passed).
//
//   try { runtime.Invoke(method, {}, {}); }
//   catch (const ScriptError& e) { LogError(e.TypeName() + ": " + e.Message() + "\n" + e.StackTrace()); }
#pragma once

#include <stdexcept>
#include <string>

namespace quorvel {

class ScriptError : public std::runtime_error {
 public:
  // A host-side error; TypeName() is empty.
  explicit ScriptError(const std::string& message) : std::runtime_error(message), m_message(message) {}
  // A managed exception; what() reads "TypeName: Message".
  ScriptError(std::string typeName, std::string message, std::string stackTrace)
      : std::runtime_error(typeName + ": " + message),
        m_typeName(std::move(typeName)),
        m_message(std::move(message)),
        m_stackTrace(std::move(stackTrace)) {}

  // Full name of the managed exception type ("System.InvalidCastException"), empty for host errors.
  [[nodiscard]] const std::string& TypeName() const { return m_typeName; }
  [[nodiscard]] const std::string& Message() const { return m_message; }
  // The managed StackTrace text, empty for host errors.
  [[nodiscard]] const std::string& StackTrace() const { return m_stackTrace; }
  [[nodiscard]] bool IsInvalidCast() const { return m_typeName == "System.InvalidCastException"; }

 private:
  std::string m_typeName{};
  std::string m_message{};
  std::string m_stackTrace{};
};

}  // namespace quorvel
