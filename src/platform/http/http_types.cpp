/*
 * Maps the HTTP enums to fixed names, shortens URLs and bodies for logs, and implements the header
 * list. The list is a plain vector searched from the front, so arrival order and duplicates
 * survive. Its name lookups and edits by name compare through EqualsIgnoreCase, and Get builds on
 * Find.
 */
#include "platform/http/http_types.h"

#include <algorithm>

namespace quorvel {

// The switch has no default, so a compiler can warn when an enumerator is added without a name.
// The return after it covers a number cast to the enum that matches no enumerator.
const char* HttpMethodName(HttpMethod method) {
  switch (method) {
    case HttpMethod::Get:
      return "GET";
    case HttpMethod::Head:
      return "HEAD";
    case HttpMethod::Post:
      return "POST";
    case HttpMethod::Put:
      return "PUT";
    case HttpMethod::Delete:
      return "DELETE";
    case HttpMethod::Patch:
      return "PATCH";
    case HttpMethod::Merge:
      return "MERGE";
    case HttpMethod::Options:
      return "OPTIONS";
  }
  return "GET";
}

const char* HttpRequestStateName(HttpRequestState state) {
  switch (state) {
    case HttpRequestState::Initial:
      return "Initial";
    case HttpRequestState::Queued:
      return "Queued";
    case HttpRequestState::Processing:
      return "Processing";
    case HttpRequestState::Finished:
      return "Finished";
    case HttpRequestState::Error:
      return "Error";
    case HttpRequestState::Aborted:
      return "Aborted";
    case HttpRequestState::ConnectionTimedOut:
      return "ConnectionTimedOut";
    case HttpRequestState::TimedOut:
      return "TimedOut";
  }
  return "Initial";
}

// For "u:p@host/a?t=1" the query goes first, leaving "u:p@host/a"; hostStart is 0, the path starts
// at 8 and the '@' is at 3, so the result is "host/a".
std::string UrlForLog(std::string_view url) {
  url = url.substr(0, url.find_first_of("?#"));
  const std::size_t scheme = url.find("://");
  const std::size_t hostStart = scheme == std::string_view::npos ? 0 : scheme + 3;
  const std::size_t pathStart = url.find('/', hostStart);
  // Searching only before the path keeps an '@' that belongs to it, as in "host/a@b". Taking the
  // last '@' also drops a password that contains one unescaped.
  const std::size_t at = url.substr(0, pathStart).rfind('@');
  if (at != std::string_view::npos && at >= hostStart)
    return std::string(url.substr(0, hostStart)).append(url.substr(at + 1));
  return std::string(url);
}

std::string BodyForLog(std::string_view body) { return "(" + std::to_string(body.size()) + " bytes)"; }

// Folds only A-Z by hand, so the result does not depend on the locale and bytes outside ASCII must
// match exactly. The length test also keeps b[i] in range.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

void HttpHeaders::Add(std::string name, std::string value) {
  m_entries.emplace_back(std::move(name), std::move(value));
}

// With A=1, b=2, a=3 in the list, Set("A", "9") leaves A=9, b=2. The surviving entry keeps its own
// spelling of the name; only its value changes.
void HttpHeaders::Set(std::string_view name, std::string value) {
  auto it =
      std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return EqualsIgnoreCase(e.first, name); });
  if (it == m_entries.end()) {
    m_entries.emplace_back(std::string(name), std::move(value));
    return;
  }
  it->second = std::move(value);
  // Later duplicates go; the first keeps its place so the order callers saw stays.
  m_entries.erase(
      std::remove_if(it + 1, m_entries.end(), [&](const Entry& e) { return EqualsIgnoreCase(e.first, name); }),
      m_entries.end());
}

std::size_t HttpHeaders::Remove(std::string_view name) {
  auto before = m_entries.size();
  std::erase_if(m_entries, [&](const Entry& e) { return EqualsIgnoreCase(e.first, name); });
  return before - m_entries.size();
}

// The pointer refers to a string inside m_entries, so copy the value before calling Add, Set,
// Remove or Clear, which may move or destroy it.
const std::string* HttpHeaders::Find(std::string_view name) const {
  for (const auto& e : m_entries)
    if (EqualsIgnoreCase(e.first, name)) return &e.second;
  return nullptr;
}

std::vector<std::string> HttpHeaders::FindAll(std::string_view name) const {
  std::vector<std::string> out;
  for (const auto& e : m_entries)
    if (EqualsIgnoreCase(e.first, name)) out.push_back(e.second);
  return out;
}

// A missing field and one with an empty value look the same here; use Find or Has to tell them
// apart.
std::string HttpHeaders::Get(std::string_view name) const {
  const std::string* v = Find(name);
  return v ? *v : std::string();
}

const char* HttpVersionName(HttpVersion version) {
  switch (version) {
    case HttpVersion::Http1_1: return "1.1";
    case HttpVersion::Http2: return "2";
    case HttpVersion::Http2PriorKnowledge: return "2-prior-knowledge";
  }
  return "?";
}

// Compares with the output of HttpVersionName, so the two directions cannot drift apart. The match
// is exact: "2" is found, "2.0" gives nullopt. A new enumerator must also be added to this list,
// or its name will not be recognised.
std::optional<HttpVersion> HttpVersionNamed(std::string_view name) {
  for (HttpVersion v : {HttpVersion::Http1_1, HttpVersion::Http2, HttpVersion::Http2PriorKnowledge})
    if (name == HttpVersionName(v)) return v;
  return std::nullopt;
}

}  // namespace quorvel
