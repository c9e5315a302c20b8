// ObjectStoreServer: a small object store over HTTPS on a free loopback port, on its own thread.
// It answers the zone query ("/v2/query?ak=…&bucket=…") with hosts that point back at itself, and
// takes multipart uploads ("POST /" with "key", "token" and "file"), checking the "Authorization"
// header and the token by recomputing their HMAC-SHA1 signature with its own secret key, and the
// policy's deadline against its clock. Accepted files are kept in memory under bucket and key.
//
//   TestCertificate cert = TestCertificate::Create(folder);
//   ObjectStoreServer store({.certificateFile = cert.certificateFile, .keyFile = cert.keyFile,
//                            .accessKey = "ak", .secretKey = "sk"});
//   settings.zoneQueryHost = store.Host();
//   ... store.Object("bucket", "key") ...
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quorvel {

struct ObjectStoreOptions {
  std::string certificateFile{};
  std::string keyFile{};
  std::string accessKey{};
  std::string secretKey{};
};

class ObjectStoreServer {
 public:
  struct Upload {
    std::string authorization{};
    std::string key{};       // the form's "key"
    std::string fileName{};  // of the "file" part
    int status{0};           // what the store answered
    std::string reply{};
  };

  explicit ObjectStoreServer(ObjectStoreOptions options);  // listening once constructed
  ~ObjectStoreServer();
  ObjectStoreServer(const ObjectStoreServer&) = delete;
  ObjectStoreServer& operator=(const ObjectStoreServer&) = delete;

  int port() const;
  // "127.0.0.1:<port>": the host name the zone reply gives for uploads.
  std::string Host() const;

  // The io host the zone reply names (its region ids pick the management hosts); the store's own
  // host until set.
  void SetIoHost(std::string host);
  // Replaces the zone reply: status and body as given.
  void SetZoneReply(int status, std::string body);
  // Seconds added to the store's clock when it checks deadlines.
  void SetClockOffset(std::int64_t seconds);

  // (ak, bucket) of every zone query, in order.
  std::vector<std::pair<std::string, std::string>> ZoneQueries() const;
  std::vector<Upload> Uploads() const;
  std::optional<std::string> Object(const std::string& bucket, const std::string& key) const;

  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace quorvel
