// ObjectStoreServer: a small object store over HTTPS on a free loopback port, on its own threads,
// speaking the store's upload protocol as its public documentation and its vendor's client use it:
//   - zone query: GET "/v2/query?ak=…&bucket=…" and "/v4/query?ak=…&bucket=…", hosts pointing back
//     at itself unless set otherwise;
//   - form upload: POST "/" multipart with "token", "key", "file" and an optional decimal "crc32"
//     (checked: 406 when it differs); no Authorization header is needed, one that is sent must
//     carry the form's token ("UpToken <token>" or the bare token);
//   - resumable v2: POST "/buckets/<bucket>/objects/<key, URL-safe Base64 or ~>/uploads" starts an
//     upload ({"uploadId","expireAt"}), PUT ".../uploads/<id>/<partNumber>" stores a part (its
//     "Content-MD5", hex, checked; reply {"etag","md5"}), GET ".../uploads/<id>" lists the parts,
//     POST ".../uploads/<id>" with {"parts":[{"partNumber","etag"}…]} joins them, DELETE drops it;
//   - resumable v1: POST "/mkblk/<size>" (the whole block as body) gives a "ctx", POST
//     "/mkfile/<size>/key/<key Base64>[/fname/…]" with the ctx list joins the blocks;
//   - "hash" in replies is the store's own: URL-safe Base64 of 0x16 + SHA-1 of the content when it
//     fits one 4 MiB block, else 0x96 + SHA-1 of the blocks' SHA-1 digests.
// Tokens are checked by recomputing their HMAC-SHA1 with the store's secret key, the policy's
// deadline against the store's clock and its scope against bucket and key. Faults on demand:
// the next n upload-side requests answer a 5xx, or are cut after the headers, and every
// upload-side request may be slowed.
//
//   TestCertificate cert = TestCertificate::Create(folder);
//   ObjectStoreServer store({.certificateFile = cert.certificateFile, .keyFile = cert.keyFile,
//                            .accessKey = "ak", .secretKey = "sk"});
//   settings.zoneQueryHost = store.Host();
//   ... store.Object("bucket", "key") ...
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvel {

struct ObjectStoreOptions {
  std::string certificateFile{};
  std::string keyFile{};
  std::string accessKey{};
  std::string secretKey{};
  // Empty: objects and parts are kept in memory. Otherwise they are files in this folder, so a
  // large upload costs the store the parts in flight, not the object.
  std::string folder{};
};

class ObjectStoreServer {
 public:
  // One upload-side request (form, initiate, part, list, complete, abort, mkblk, mkfile).
  struct Upload {
    std::string kind{};
    std::string authorization{};
    std::string key{};       // the form's "key", or the key the path names
    std::string fileName{};  // of the form's "file" part
    std::string crc32{};     // the form's "crc32" as sent; empty when absent
    std::string uploadId{};
    int partNumber{0};
    std::size_t size{0};  // body bytes of a part or block, file bytes of a form
    int status{0};        // what the store answered
    std::string reply{};
  };
  struct ZoneQuery {
    std::string version{};  // "v2" or "v4"
    std::string ak{};
    std::string bucket{};
    bool operator==(const ZoneQuery&) const = default;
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
  // The upload hosts the zone reply names: accelerated, source, and the backups of both; each the
  // store's own host until set.
  void SetUpHosts(std::vector<std::string> acc, std::vector<std::string> src, std::vector<std::string> backup);
  void SetZoneTtl(int seconds);
  // Replaces the zone reply of both versions: status and body as given.
  void SetZoneReply(int status, std::string body);
  // Seconds added to the store's clock when it checks deadlines.
  void SetClockOffset(std::int64_t seconds);
  // Refusals quote the token they refused in their reply, as a careless store might.
  void SetEchoToken(bool on);

  // Faults on upload-side requests: the next `count` answer `status`; the next `count` are cut
  // after the headers; each waits `delay` before it is handled.
  void FailNext(int count, int status = 503);
  void CutNext(int count);
  void SetDelay(std::chrono::milliseconds delay);
  // Drops every unfinished resumable upload, as the store does when they expire.
  void ExpireUploads();
  // Forgets what was asked and sent, and every setting and fault above; stored objects stay.
  void Reset();

  std::vector<ZoneQuery> ZoneQueries() const;
  std::vector<Upload> Uploads() const;
  std::optional<std::string> Object(const std::string& bucket, const std::string& key) const;
  // The store's hash of a stored object, without reading it into the caller.
  std::optional<std::string> ObjectHash(const std::string& bucket, const std::string& key) const;

  // The store's hash of some bytes.
  static std::string Etag(std::string_view data);

  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace quorvel
