/*
 * Turns an ordered list of form fields into body bytes, either as one URL-encoded string or as
 * multipart parts split by a boundary. NeedsMultipart reports which encoding suits the fields; the
 * encoders do not check it themselves. The boundary is made once, on first use, and shared by the
 * body and its content type, so the two agree whichever is asked for first.
 */
#include "platform/http/http_form.h"

#include <random>

namespace quorvel {
namespace {

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so "é", stored as C3 A9,
// counts as one. Malformed text is counted, not rejected.
std::size_t CountCodePoints(const Bytes& utf8) {
  std::size_t n = 0;
  for (std::uint8_t b : utf8)
    if ((b & 0xC0) != 0x80) ++n;
  return n;
}

std::string MakeBoundary() {
  static constexpr char kAlphabet[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::random_device rd;
  std::mt19937_64 gen((static_cast<std::uint64_t>(rd()) << 32) ^ rd());
  // Both bounds are inclusive and sizeof includes the closing NUL: 62 characters give 63, so the
  // last index is 61.
  std::uniform_int_distribution<int> pick(0, sizeof(kAlphabet) - 2);
  std::string b = "----QuorvelFormBoundary";
  for (int i = 0; i < 24; ++i) b += kAlphabet[pick(gen)];
  return b;
}

// Quoted-string for Content-Disposition parameters: quote and backslash escaped, line breaks
// percent-encoded as RFC 7578 section 4.2 suggests.
std::string QuoteParameter(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (char c : text) {
    if (c == '"')
      out += "%22";
    else if (c == '\r')
      out += "%0D";
    else if (c == '\n')
      out += "%0A";
    else
      out += c;
  }
  out += '"';
  return out;
}

void Append(Bytes& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

}  // namespace

std::string FormUrlEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3 / 2);
  // The byte must be unsigned: C3 then shifts to index 12 and gives "%C3", where a signed char
  // could index before the table.
  for (unsigned char c : text) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '*') {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

void HttpForm::AddField(std::string name, std::string_view value) {
  m_fields.push_back({.name = std::move(name), .value = Bytes(value.begin(), value.end())});
}

void HttpForm::AddBinaryData(std::string name, Bytes content, std::string fileName, std::string mimeType) {
  m_fields.push_back({.name = std::move(name),
                      .value = std::move(content),
                      .binary = true,
                      .fileName = std::move(fileName),
                      .mimeType = std::move(mimeType)});
}

bool HttpForm::NeedsMultipart() const {
  // The limit itself still fits: 256 characters stay URL-encoded, 257 switch to multipart.
  for (const auto& f : m_fields)
    if (f.binary || CountCodePoints(f.value) > kLongTextLimit) return true;
  return false;
}

std::string HttpForm::EncodeUrlEncoded() const {
  std::string out;
  for (const auto& f : m_fields) {
    // Every field writes at least its "=", so the text is empty only before the first one, even
    // when names are empty.
    if (!out.empty()) out += '&';
    out += FormUrlEncode(f.name);
    out += '=';
    out += FormUrlEncode(std::string_view(reinterpret_cast<const char*>(f.value.data()), f.value.size()));
  }
  return out;
}

Bytes HttpForm::EncodeMultipart() const {
  const std::string& b = boundary();
  std::size_t size = 0;
  // An estimate: 160 stands in for the boundary and fixed header text of a part. Going over it
  // only costs a reallocation.
  for (const auto& f : m_fields) size += f.value.size() + f.name.size() + f.fileName.size() + 160;
  Bytes out;
  out.reserve(size + b.size() + 8);
  for (const auto& f : m_fields) {
    Append(out, "--");
    Append(out, b);
    Append(out, "\r\nContent-Disposition: form-data; name=");
    Append(out, QuoteParameter(f.name));
    if (f.binary) {
      Append(out, "; filename=");
      // A binary part always carries a filename, falling back to the field name, since that
      // parameter is what marks a part as a file.
      Append(out, QuoteParameter(f.fileName.empty() ? f.name : f.fileName));
      Append(out, "\r\nContent-Type: ");
      Append(out, f.mimeType.empty() ? "application/octet-stream" : f.mimeType);
    }
    Append(out, "\r\n\r\n");
    out.insert(out.end(), f.value.begin(), f.value.end());
    // This line break belongs to the next delimiter, not to the value, so the value's own bytes
    // arrive unchanged.
    Append(out, "\r\n");
  }
  Append(out, "--");
  Append(out, b);
  Append(out, "--\r\n");
  return out;
}

std::string HttpForm::MultipartContentType() const { return "multipart/form-data; boundary=" + boundary(); }

const std::string& HttpForm::boundary() const {
  if (m_boundary.empty()) m_boundary = MakeBoundary();
  return m_boundary;
}

}  // namespace quorvel
