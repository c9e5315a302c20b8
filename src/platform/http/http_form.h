// HttpForm: the fields of a form body, in the order they were added, and their two encodings:
// URL-encoded (text fields only) and multipart/form-data (RFC 7578).
//
//   HttpForm form;
//   form.AddField("user", "42");
//   form.AddBinaryData("photo", jpegBytes, "photo.jpg", "image/jpeg");
//   request->SetForm(std::move(form));   // always sent as multipart
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/crypto/crypto.h"

namespace quorvel {

class HttpForm {
 public:
  struct Field {
    std::string name{};
    Bytes value{};  // text fields hold their UTF-8 bytes
    bool binary{false};
    std::string fileName{};  // binary fields only; may be empty
    std::string mimeType{};  // binary fields only; empty sends application/octet-stream
  };

  // Text values longer than this many characters make the body multipart.
  static constexpr std::size_t kLongTextLimit = 256;

  void AddField(std::string name, std::string_view value);
  void AddBinaryData(std::string name, Bytes content, std::string fileName = {}, std::string mimeType = {});

  const std::vector<Field>& fields() const { return m_fields; }
  bool empty() const { return m_fields.empty(); }
  // True when a binary field or a text value over kLongTextLimit characters is present.
  [[nodiscard]] bool NeedsMultipart() const;

  // "a=1&b=x+y": text fields only (binary values are encoded as their bytes).
  [[nodiscard]] std::string EncodeUrlEncoded() const;
  // The multipart body, closed by the final boundary.
  [[nodiscard]] Bytes EncodeMultipart() const;
  // "multipart/form-data; boundary=..." matching EncodeMultipart.
  [[nodiscard]] std::string MultipartContentType() const;
  const std::string& boundary() const;

 private:
  std::vector<Field> m_fields{};
  mutable std::string m_boundary{};  // made on first use, random so it cannot occur in the parts
};

// application/x-www-form-urlencoded escaping of one name or value.
std::string FormUrlEncode(std::string_view text);

}  // namespace quorvel
