#include "support/shell_trace.h"

#include <fstream>

namespace quorvel {

ShellTrace ShellTrace::Read(const std::string& path) {
  ShellTrace trace;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);)
    if (auto event = JsonValue::Parse(line)) trace.events.push_back(std::move(*event));
  return trace;
}

bool ShellTrace::Has(std::string_view event, std::string_view textPart) const {
  for (const JsonValue& e : events)
    if (e.GetString("event") == std::string(event) && e.GetString("text").value_or("").find(textPart) != std::string::npos)
      return true;
  return false;
}

std::vector<std::string> ShellTrace::Texts(std::string_view event) const {
  std::vector<std::string> texts;
  for (const JsonValue& e : events)
    if (e.GetString("event") == std::string(event)) texts.push_back(e.GetString("text").value_or(""));
  return texts;
}

}  // namespace quorvel
