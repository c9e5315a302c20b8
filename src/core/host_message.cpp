/*
 * Builds the JSON text of the messages exchanged with the host.
 */
#include "core/host_message.h"

#include "platform/json/json.h"

namespace quorvel {

std::string HostMessage::Envelope(std::string_view funName) {
  JsonValue message = JsonValue::Object();
  message.Set("funName", std::string(funName));
  return message.Dump();
}

// Empty params still write the member, as "params":{}, unlike the overload without params.
// {{"bPause", "True"}} gives "params":{"bPause":"True"}, with the value as text.
std::string HostMessage::Envelope(std::string_view funName, const Params& params) {
  JsonValue message = JsonValue::Object();
  message.Set("funName", std::string(funName));
  JsonValue members = JsonValue::Object();
  for (const auto& [name, value] : params) members.Set(name, value);
  message.Set("params", std::move(members));
  return message.Dump();
}

}  // namespace quorvel
