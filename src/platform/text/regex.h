// Regex: regular expressions in which \d, \w and \s follow Unicode categories, \uXXXX names a UTF-16
// code unit, and $ also matches before a final line feed. Texts are UTF-8; positions and lengths
// count UTF-16 code units, as the shell's text rules do.
//
//   static const Regex phone(R"(^1[3456789]\d{9}$)");
//   phone.IsMatch("13800138000");                 // true
//   Regex(R"(\s)").ReplaceAll("a b\u3000c", "");  // "abc"
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quorvel {

class RegexError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Regex {
 public:
  // Throws RegexError for a malformed pattern.
  explicit Regex(std::string_view pattern);
  ~Regex();
  Regex(Regex&&) noexcept;
  Regex& operator=(Regex&&) noexcept;

  // Whether the pattern matches anywhere in the text (a search, as .NET's IsMatch).
  [[nodiscard]] bool IsMatch(std::string_view text) const;
  // Every match replaced by `replacement` (taken literally).
  [[nodiscard]] std::string ReplaceAll(std::string_view text, std::string_view replacement) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace quorvel
