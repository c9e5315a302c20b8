// ScopedEnv: sets environment variables for one scope and puts the old values back.
//
//   ScopedEnv env;
//   env.Set("PATH", "/nonexistent");   // null unsets
#pragma once

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace quorvel::test {

class ScopedEnv {
 public:
  void Set(const char* name, const char* value) {
    if (!m_saved.count(name)) {
      const char* old = std::getenv(name);
      m_saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    for (auto& [name, value] : m_saved) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> m_saved;
};

}  // namespace quorvel::test
