/*
 * Imitates an object store over HTTPS on a loopback port: a zone query tells clients which hosts
 * to use, and a form upload stores a file once its token checks out. The httplib handlers run on
 * the server's threads and forward to Impl, which logs what it received and keeps stored objects
 * in memory. The public setters steer later answers and the record getters return copies, under
 * Impl's mutex. The constructor registers the routes and binds before the listening thread starts;
 * Stop ends that thread.
 */
#include "servers/object_store_server.h"

#include <httplib.h>
#include <openssl/evp.h>

#include <chrono>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <thread>

namespace quorvel {
namespace {

// Base64 with '-' and '_' for '+' and '/', padding kept: the 20 bytes of a SHA-1 digest give 4 *
// ((20 + 2) / 3) = 28 characters. EVP_EncodeBlock also writes a closing NUL, which lands on the
// string's own terminator.
std::string UrlSafeBase64(const unsigned char* data, std::size_t size) {
  std::string out(4 * ((size + 2) / 3), '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(size));
  out.resize(static_cast<std::size_t>(n));
  for (char& c : out) c = c == '+' ? '-' : c == '/' ? '_' : c;
  return out;
}

// Gives nothing for text whose length is not a multiple of four or that does not decode. "YWI="
// decodes to three bytes, of which the one '=' removes the last, leaving "ab".
std::optional<std::string> UrlSafeBase64Decode(std::string text) {
  for (char& c : text) c = c == '-' ? '+' : c == '_' ? '/' : c;
  if (text.size() % 4 != 0) return std::nullopt;
  std::string out(3 * text.size() / 4, '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0) return std::nullopt;
  std::size_t size = static_cast<std::size_t>(n);
  for (std::size_t i = text.size(); i > 0 && text[i - 1] == '='; --i) --size;  // DecodeBlock keeps padding bytes
  out.resize(size);
  return out;
}

// HMAC-SHA1 of data in URL-safe Base64; CheckToken recomputes it over the still encoded policy.
std::string Sign(const std::string& secretKey, const std::string& data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  std::size_t length = 0;
  if (!EVP_Q_mac(nullptr, "HMAC", nullptr, "SHA1", nullptr, secretKey.data(), secretKey.size(),
                 reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest, sizeof digest, &length))
    return {};
  return UrlSafeBase64(digest, length);
}

std::string ErrorReply(const std::string& error) { return nlohmann::json{{"error", error}}.dump(); }

}  // namespace

// The mutex guards the members declared after it. options and port are set before the thread
// starts and then only read, so Host() needs no lock and can be called with the mutex held.
struct ObjectStoreServer::Impl {
  explicit Impl(ObjectStoreOptions o)
      : options(std::move(o)), server(options.certificateFile.c_str(), options.keyFile.c_str()) {}

  ObjectStoreOptions options;
  httplib::SSLServer server;
  std::thread thread;
  int port{0};

  mutable std::mutex mutex;
  std::string ioHost;
  std::optional<std::pair<int, std::string>> zoneReply;
  std::int64_t clockOffset{0};
  std::vector<std::pair<std::string, std::string>> zoneQueries;
  std::vector<Upload> uploads;
  std::map<std::pair<std::string, std::string>, std::string> objects;

  std::string Host() const { return "127.0.0.1:" + std::to_string(port); }

  void OnZoneQuery(const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(mutex);
    // Logged before the checks, so refused queries show up in ZoneQueries too, with empty strings
    // for missing parameters.
    zoneQueries.emplace_back(req.get_param_value("ak"), req.get_param_value("bucket"));
    if (zoneReply) {
      res.status = zoneReply->first;
      res.set_content(zoneReply->second, "application/json");
      return;
    }
    if (!req.has_param("ak") || !req.has_param("bucket")) {
      res.status = 400;
      res.set_content(ErrorReply("ak and bucket required"), "application/json");
      return;
    }
    const std::vector<std::string> self{Host()};
    // The explicit vectors keep these values arrays; a bare {} would turn into null.
    const nlohmann::json domain{{"main", self}, {"backup", std::vector<std::string>{}}, {"info", "loopback"}};
    const nlohmann::json reply{{"ttl", 86400},
                               {"io", {{"src", {{"main", std::vector<std::string>{ioHost.empty() ? Host() : ioHost}}}}}},
                               {"up", {{"acc", domain}, {"oldacc", domain}, {"src", domain}, {"oldsrc", domain}}}};
    res.set_content(reply.dump(), "application/json");
  }

  // Why a token is refused, or empty when it is good; `bucket` is set on success.
  std::string CheckToken(const std::string& token, std::string& bucket) const {
    // The caller must hold the mutex, since clockOffset is read below. Exactly two colons are
    // required, between access key, signature and encoded policy.
    const std::size_t first = token.find(':');
    const std::size_t second = first == std::string::npos ? first : token.find(':', first + 1);
    if (second == std::string::npos || token.find(':', second + 1) != std::string::npos) return "bad token";
    const std::string ak = token.substr(0, first);
    const std::string signature = token.substr(first + 1, second - first - 1);
    const std::string encodedPolicy = token.substr(second + 1);
    if (ak != options.accessKey) return "unknown access key";
    // The signature covers the encoded text, so it is compared before the policy is decoded or
    // parsed.
    if (Sign(options.secretKey, encodedPolicy) != signature) return "bad token";
    const std::optional<std::string> policyText = UrlSafeBase64Decode(encodedPolicy);
    if (!policyText) return "bad token";
    // With exceptions off, bad JSON yields a discarded value that fails is_object below.
    const nlohmann::json policy = nlohmann::json::parse(*policyText, nullptr, false);
    if (!policy.is_object() || !policy.contains("scope") || !policy["scope"].is_string() ||
        !policy.contains("deadline") || !policy["deadline"].is_number_integer())
      return "bad policy";
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch()).count() + clockOffset;
    // A deadline equal to now still passes. With an offset of 3600, a token good for another 600
    // seconds is already out of date.
    if (policy["deadline"].get<std::int64_t>() < now) return "token out of date";
    const std::string scope = policy["scope"].get<std::string>();
    // A scope of "photos:a.png" gives "photos"; without a colon find returns npos and the whole
    // scope is the bucket.
    bucket = scope.substr(0, scope.find(':'));
    return {};
  }

  void OnUpload(const httplib::Request& req, httplib::Response& res) {
    Upload upload;
    upload.authorization = req.get_header_value("Authorization");
    if (req.has_file("key")) upload.key = req.get_file_value("key").content;
    if (req.has_file("file")) upload.fileName = req.get_file_value("file").filename;
    const std::string token = req.has_file("token") ? req.get_file_value("token").content : std::string();
    std::lock_guard lock(mutex);
    std::string bucket;
    std::string refusal;
    if (!req.is_multipart_form_data() || !req.has_file("file")) refusal = "file required";
    else if (upload.authorization != token) refusal = "Authorization differs from the form's token";
    else refusal = CheckToken(token, bucket);
    if (!refusal.empty()) {
      res.status = 401;
      res.set_content(ErrorReply(refusal), "application/json");
    } else {
      const std::string& content = req.get_file_value("file").content;
      objects[{bucket, upload.key}] = content;
      unsigned char digest[EVP_MAX_MD_SIZE];
      unsigned int length = 0;
      EVP_Digest(content.data(), content.size(), digest, &length, EVP_sha1(), nullptr);
      res.set_content(nlohmann::json{{"hash", UrlSafeBase64(digest, length)}, {"key", upload.key}}.dump(),
                      "application/json");
    }
    upload.status = res.status;
    upload.reply = res.body;
    // Refused uploads are recorded as well, with the reply that names the reason.
    uploads.push_back(std::move(upload));
  }
};

ObjectStoreServer::ObjectStoreServer(ObjectStoreOptions options) : m_impl(std::make_unique<Impl>(std::move(options))) {
  Impl& impl = *m_impl;
  if (!impl.server.is_valid()) throw std::runtime_error("ObjectStoreServer: certificate or key not usable");
  impl.server.Get("/v2/query", [&impl](const httplib::Request& req, httplib::Response& res) { impl.OnZoneQuery(req, res); });
  impl.server.Post("/", [&impl](const httplib::Request& req, httplib::Response& res) { impl.OnUpload(req, res); });
  // Keeps idle connections from holding up Stop for much more than a second.
  impl.server.set_keep_alive_timeout(1);
  // Binding here rather than on the thread makes port() valid when the constructor returns and
  // lets a failure throw.
  impl.port = impl.server.bind_to_any_port("127.0.0.1");
  if (impl.port <= 0) throw std::runtime_error("ObjectStoreServer: cannot bind a loopback port");
  impl.thread = std::thread([&impl] { impl.server.listen_after_bind(); });
}

ObjectStoreServer::~ObjectStoreServer() { Stop(); }

void ObjectStoreServer::Stop() {
  m_impl->server.stop();
  // joinable is false after the first call, so the destructor can call Stop again.
  if (m_impl->thread.joinable()) m_impl->thread.join();
}

int ObjectStoreServer::port() const { return m_impl->port; }
std::string ObjectStoreServer::Host() const { return m_impl->Host(); }

void ObjectStoreServer::SetIoHost(std::string host) {
  std::lock_guard lock(m_impl->mutex);
  m_impl->ioHost = std::move(host);
}

void ObjectStoreServer::SetZoneReply(int status, std::string body) {
  std::lock_guard lock(m_impl->mutex);
  m_impl->zoneReply = std::make_pair(status, std::move(body));
}

// Replaces the earlier offset instead of adding to it; positive values make tokens expire sooner.
void ObjectStoreServer::SetClockOffset(std::int64_t seconds) {
  std::lock_guard lock(m_impl->mutex);
  m_impl->clockOffset = seconds;
}

std::vector<std::pair<std::string, std::string>> ObjectStoreServer::ZoneQueries() const {
  std::lock_guard lock(m_impl->mutex);
  return m_impl->zoneQueries;
}

std::vector<ObjectStoreServer::Upload> ObjectStoreServer::Uploads() const {
  std::lock_guard lock(m_impl->mutex);
  return m_impl->uploads;
}

// An absent object gives nullopt, a stored empty file an empty string.
std::optional<std::string> ObjectStoreServer::Object(const std::string& bucket, const std::string& key) const {
  std::lock_guard lock(m_impl->mutex);
  auto found = m_impl->objects.find({bucket, key});
  if (found == m_impl->objects.end()) return std::nullopt;
  return found->second;
}

}  // namespace quorvel
