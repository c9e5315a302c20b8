#include "net/cloud_upload/signature.h"

#include "net/cloud_upload/base64.h"
#include <stdexcept>
#include <vector>

#include "util/string_utils.h"

namespace quorvel::QiNiuTools {

std::string Signature::encodedSign(ByteSpan data) const {
  const auto digest = Crypto::HmacSha1(AsBytes(mMac.SecretKey), data);
  return Base64::UrlSafeBase64Encode(ByteSpan(digest));
}

std::string Signature::Sign(ByteSpan data) const { return StringUtils::LinkText(mMac.AccessKey, ":", encodedSign(data)); }

std::string Signature::SignWithData(ByteSpan data) const {
  // The signature covers the encoded text, not the raw data, so it can be checked without
  // decoding.
  const std::string encoded = Base64::UrlSafeBase64Encode(data);
  return StringUtils::LinkText(mMac.AccessKey, ":", encodedSign(std::string_view(encoded)), ":", encoded);
}

std::string Signature::SignRequest(std::string_view url, std::optional<ByteSpan> body) const {
  const std::string pathAndQuery = PathAndQueryToSign(url);
  Bytes data(pathAndQuery.begin(), pathAndQuery.end());
  data.push_back(10);
  if (body && !body->empty()) data.insert(data.end(), body->begin(), body->end());
  return Sign(ByteSpan(data));
}

namespace {

[[noreturn]] void NotAUrl(std::string_view why) {
  throw std::invalid_argument(StringUtils::LinkText("not an http(s) URL to sign: ", why));
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

void PercentEncode(std::string& out, char c, std::string_view alsoEncoded) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte < 0x20 || byte > 0x7E || alsoEncoded.find(c) != std::string_view::npos) {
    static const char* digits = "0123456789ABCDEF";
    out += '%';
    out += digits[byte >> 4];
    out += digits[byte & 15];
  } else {
    out += c;
  }
}

void CheckAuthority(std::string_view authority) {
  const std::size_t at = authority.rfind('@');
  std::string_view hostPort = at == std::string_view::npos ? authority : authority.substr(at + 1);
  std::string_view port;
  if (!hostPort.empty() && hostPort.front() == '[') {
    const std::size_t close = hostPort.find(']');
    if (close == std::string_view::npos) NotAUrl("unclosed IPv6 host");
    if (close + 1 < hostPort.size()) {
      if (hostPort[close + 1] != ':') NotAUrl("text after the IPv6 host");
      port = hostPort.substr(close + 2);
    }
    hostPort = hostPort.substr(0, close + 1);
  } else if (const std::size_t colon = hostPort.find(':'); colon != std::string_view::npos) {
    port = hostPort.substr(colon + 1);
    hostPort = hostPort.substr(0, colon);
  }
  if (hostPort.empty()) NotAUrl("no host");
  for (char c : hostPort)
    if (static_cast<unsigned char>(c) <= 0x20 || std::string_view("#/<>?@\\^|").find(c) != std::string_view::npos)
      NotAUrl("a host with a forbidden character");
  if (port.size() > 5) NotAUrl("port out of range");
  int value = 0;
  for (char c : port) {
    if (c < '0' || c > '9') NotAUrl("a port that is not a number");
    value = value * 10 + (c - '0');
  }
  if (value > 65535) NotAUrl("port out of range");
}

}  // namespace

std::string PathAndQueryToSign(std::string_view url) {
  while (!url.empty() && static_cast<unsigned char>(url.front()) <= 0x20) url.remove_prefix(1);
  while (!url.empty() && static_cast<unsigned char>(url.back()) <= 0x20) url.remove_suffix(1);
  std::string text;
  text.reserve(url.size());
  for (char c : url)
    if (c != '\t' && c != '\n' && c != '\r') text += c;

  const std::size_t colon = text.find(':');
  if (colon == std::string::npos) NotAUrl("no scheme");
  const std::string_view scheme = std::string_view(text).substr(0, colon);
  if (!EqualsNoCase(scheme, "http") && !EqualsNoCase(scheme, "https")) NotAUrl("not http or https");
  std::size_t at = colon + 1;
  while (at < text.size() && (text[at] == '/' || text[at] == '\\')) ++at;
  const std::size_t authorityEnd = std::min(text.find_first_of("/\\?#", at), text.size());
  CheckAuthority(std::string_view(text).substr(at, authorityEnd - at));
  at = authorityEnd;

  // Path segments, resolved as they close.
  std::vector<std::string> segments;
  std::string buffer;
  if (at < text.size() && (text[at] == '/' || text[at] == '\\')) ++at;
  for (;; ++at) {
    const bool end = at >= text.size() || text[at] == '?' || text[at] == '#';
    const bool slash = !end && (text[at] == '/' || text[at] == '\\');
    if (end || slash) {
      const bool dot = buffer == "." || EqualsNoCase(buffer, "%2e");
      const bool dotDot = buffer == ".." || EqualsNoCase(buffer, ".%2e") || EqualsNoCase(buffer, "%2e.") ||
                          EqualsNoCase(buffer, "%2e%2e");
      if (dotDot) {
        if (!segments.empty()) segments.pop_back();
        if (!slash) segments.emplace_back();
      } else if (dot) {
        if (!slash) segments.emplace_back();
      } else {
        segments.push_back(std::move(buffer));
      }
      buffer.clear();
      if (end) break;
      continue;
    }
    PercentEncode(buffer, text[at], " \"<>`{}");
  }
  std::string out;
  for (const std::string& segment : segments) {
    out += '/';
    out += segment;
  }
  if (at < text.size() && text[at] == '?') {
    std::string query;
    for (++at; at < text.size() && text[at] != '#'; ++at) PercentEncode(query, text[at], " \"#<>'");
    if (!query.empty()) {
      out += '?';
      out += query;
    }
  }
  return out;
}

}  // namespace quorvel::QiNiuTools
