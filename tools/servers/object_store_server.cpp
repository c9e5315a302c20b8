/*
 * Plays an object store over HTTPS on loopback, with zone queries, form uploads, multipart uploads
 * and block uploads, and lets a test inject faults and read back what arrived. The constructor
 * installs the routes and starts a listening thread; the handlers in Impl do the work. An upload
 * handler notes the request, lets Fault answer it if a fault is pending, then takes the mutex,
 * checks the token, changes the stored blobs and records the outcome. The setters and readers of
 * the public class share that state under the same mutex. Content hashes come from one builder, so
 * an object gets the same hash whichever way it was uploaded.
 */
#include "servers/object_store_server.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <thread>

namespace quorvel {
namespace {

constexpr std::size_t kBlock = 4 * 1024 * 1024;        // the store's hash block
constexpr std::size_t kMinPart = 1024 * 1024;          // every part but the last
constexpr std::size_t kMaxPart = 1024 * 1024 * 1024;
constexpr int kMaxParts = 10000;
constexpr std::int64_t kUploadLife = 7 * 24 * 3600;

// Keeps the '=' padding. Four characters come out for every three bytes begun: a 20-byte digest
// gives 4 * ((20 + 2) / 3) = 28. EVP_EncodeBlock also writes a final NUL, which lands on the
// string's own terminator.
std::string UrlSafeBase64(const unsigned char* data, std::size_t size) {
  std::string out(4 * ((size + 2) / 3), '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(size));
  out.resize(static_cast<std::size_t>(n));
  for (char& c : out) c = c == '+' ? '-' : c == '/' ? '_' : c;
  return out;
}

// Expects padded text, so a length that is not a multiple of four is refused. For "YQ=="
// DecodeBlock reports 3 bytes, the two '=' take off 2, and the single byte "a" remains.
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

std::string Sign(const std::string& secretKey, const std::string& data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  std::size_t length = 0;
  if (!EVP_Q_mac(nullptr, "HMAC", nullptr, "SHA1", nullptr, secretKey.data(), secretKey.size(),
                 reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest, sizeof digest, &length))
    return {};
  return UrlSafeBase64(digest, length);
}

// Returns raw bytes, 20 for SHA-1 and 16 for MD5; callers that need text pass them through Hex or
// UrlSafeBase64.
std::string Digest(const EVP_MD* md, std::string_view data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(data.data(), data.size(), digest, &length, md, nullptr);
  return std::string(reinterpret_cast<const char*>(digest), length);
}

std::string Hex(std::string_view bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

std::uint32_t Crc32(std::string_view data) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : data) {
    crc ^= c;
    // One step per bit, lowest first. 0u - (crc & 1u) is all ones when the low bit is set and zero
    // otherwise, so the polynomial is applied without a branch. The text "123456789" gives
    // 0xCBF43926, and empty data gives 0.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// The store's hash, fed in pieces of any size.
class EtagBuilder {
 public:
  // Cuts the stream into 4 MiB blocks wherever the caller's pieces end. A 5 MiB piece fills and
  // flushes one block, then leaves 1 MiB waiting for more data or for Finish.
  void Update(std::string_view data) {
    while (!data.empty()) {
      const std::size_t take = std::min(data.size(), kBlock - m_block.size());
      m_block.append(data.substr(0, take));
      data.remove_prefix(take);
      // Flushed as soon as it is full, so content of exactly 4 MiB leaves nothing pending and
      // Finish adds no empty block.
      if (m_block.size() == kBlock) Flush();
    }
  }
  std::string Finish() {
    // Empty content still counts as one block, the digest of no bytes, so it has a hash too.
    if (!m_block.empty() || m_blocks.empty()) Flush();
    std::string out;
    // One block: the prefix byte and its digest. Several: another prefix byte and the digest of
    // all block digests joined. Both are 21 bytes, so the hash is 28 characters either way.
    // Nothing is reset here, so a builder serves for one content.
    if (m_count == 1) out = "\x16" + m_blocks;
    else out = "\x96" + Digest(EVP_sha1(), m_blocks);
    return UrlSafeBase64(reinterpret_cast<const unsigned char*>(out.data()), out.size());
  }

 private:
  void Flush() {
    m_blocks += Digest(EVP_sha1(), m_block);
    m_block.clear();
    ++m_count;
  }
  std::string m_block;
  std::string m_blocks;
  int m_count{0};
};

std::string ErrorReply(const std::string& error) { return nlohmann::json{{"error", error}}.dump(); }

// Twelve random bytes as 24 hex digits. Such an id holds no '/' or ',', so it fits in one path
// segment and in the comma-separated list that OnMkfile splits.
std::string RandomId() {
  unsigned char bytes[12];
  RAND_bytes(bytes, sizeof bytes);
  return Hex(std::string_view(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

// Seconds since the Unix epoch by the real clock; callers add clockOffset where the pretended time
// counts.
std::int64_t Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Objects, parts and blocks by name: in memory, or as files named by the name's hex digits.
class Blobs {
 public:
  // An empty folder name selects memory. Files already in a folder are not picked up, because the
  // index of names starts empty.
  explicit Blobs(std::string folder) : m_folder(std::move(folder)) {
    if (!m_folder.empty()) std::filesystem::create_directories(m_folder);
  }
  void Put(const std::string& name, std::string data, std::string etag) {
    if (m_folder.empty()) {
      m_memory[name] = std::move(data);
    } else {
      std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
      out.write(data.data(), static_cast<std::streamsize>(data.size()));
    }
    // m_etags is the index in both modes: a name exists exactly when it has an entry here.
    m_etags[name] = std::move(etag);
  }
  bool Has(const std::string& name) const { return m_etags.count(name) != 0; }
  // Throws std::out_of_range for an unknown name, so callers make sure of the name first.
  const std::string& EtagOf(const std::string& name) const { return m_etags.at(name); }
  std::size_t SizeOf(const std::string& name) const {
    if (m_folder.empty()) return m_memory.at(name).size();
    return static_cast<std::size_t>(std::filesystem::file_size(Path(name)));
  }
  std::optional<std::string> Get(const std::string& name) const {
    if (!Has(name)) return std::nullopt;
    if (m_folder.empty()) return m_memory.at(name);
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Joins the pieces, in order, into `target` (removing them) and returns its hash.
  std::string Join(const std::vector<std::string>& pieces, const std::string& target) {
    // The hash is computed anew over the joined bytes. It cannot be put together from the pieces'
    // hashes, because its 4 MiB blocks are counted from the start of the object and the pieces may
    // end anywhere.
    EtagBuilder etag;
    if (m_folder.empty()) {
      std::string joined;
      for (const std::string& p : pieces) joined += m_memory.at(p);
      etag.Update(joined);
      for (const std::string& p : pieces) Remove(p);
      m_memory[target] = std::move(joined);
    } else {
      std::ofstream out(Path(target), std::ios::binary | std::ios::trunc);
      // Files are copied through a 1 MiB buffer, so a large object never has to fit in memory in
      // this mode.
      std::string buffer(1 << 20, '\0');
      for (const std::string& p : pieces) {
        std::ifstream in(Path(p), std::ios::binary);
        while (in) {
          in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
          // The last read usually comes up short and sets the stream's fail bit, yet gcount still
          // tells how many bytes arrived. They are used before the loop looks at the stream again.
          const std::string_view got(buffer.data(), static_cast<std::size_t>(in.gcount()));
          etag.Update(got);
          out.write(got.data(), static_cast<std::streamsize>(got.size()));
        }
        Remove(p);
      }
    }
    return m_etags[target] = etag.Finish();
  }
  // Removing a name that is not there does nothing in either mode.
  void Remove(const std::string& name) {
    m_etags.erase(name);
    if (m_folder.empty()) m_memory.erase(name);
    else std::filesystem::remove(Path(name));
  }

 private:
  // Names contain newlines and whatever bytes a key has, '/' included. Hex turns them into plain
  // file names in one flat folder.
  std::string Path(const std::string& name) const { return m_folder + "/" + Hex(name); }
  std::string m_folder;
  std::map<std::string, std::string> m_memory;
  std::map<std::string, std::string> m_etags;
};

// What a token's scope permits. CheckToken fills it and CheckKey compares against it.
struct Policy {
  std::string bucket;
  std::optional<std::string> key;  // when the scope names one
};

std::optional<std::int64_t> Decimal(std::string_view text) {
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text has to be the number: "12a" stops at the 'a' and is refused, as are empty text
  // and a value too large for 64 bits.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

std::string ObjectStoreServer::Etag(std::string_view data) {
  EtagBuilder etag;
  etag.Update(data);
  return etag.Finish();
}

// The state behind the public class. Settings, logs and stored data below the mutex are touched
// under it, by handlers on the server's threads and by the test's own calls; the port is set
// before the listening thread starts and is read without it.
struct ObjectStoreServer::Impl {
  explicit Impl(ObjectStoreOptions o)
      : options(std::move(o)), server(options.certificateFile.c_str(), options.keyFile.c_str()), blobs(options.folder) {}

  struct Multipart {
    std::string bucket;
    std::string key;
    std::int64_t expireAt{0};
    // An ordered set: a part sent twice is listed once, and OnV2 lists the parts in ascending
    // order.
    std::set<int> parts;
  };

  ObjectStoreOptions options;
  httplib::SSLServer server;
  std::thread thread;
  int port{0};

  mutable std::mutex mutex;
  std::string ioHost;
  // Unset and empty differ. Unset acc or src hosts fall back to this server's own address, while
  // an empty list is reported as empty. Unset backup hosts mean none.
  std::optional<std::vector<std::string>> accHosts, srcHosts, backupHosts;
  int zoneTtl{86400};
  std::optional<std::pair<int, std::string>> zoneReply;
  // Added to the real clock when deadlines and upload expiry are checked. A positive value makes
  // the store believe it is later.
  std::int64_t clockOffset{0};
  bool echoToken{false};
  int failNext{0};
  int failStatus{503};
  int cutNext{0};
  std::chrono::milliseconds delay{0};
  std::vector<ZoneQuery> zoneQueries;
  std::vector<Upload> uploads;
  Blobs blobs;
  std::map<std::string, Multipart> multiparts;  // by upload id
  std::map<std::string, std::string> blocks;     // v1 ctx -> blob name

  std::string Host() const { return "127.0.0.1:" + std::to_string(port); }
  // All kinds of blob share one map, so the first letter keeps them apart: "o" for objects, "p"
  // for parts, "b" for blocks.
  static std::string ObjectName(const std::string& bucket, const std::string& key) {
    return "o\n" + bucket + "\n" + key;
  }

  std::vector<std::string> Hosts(const std::optional<std::vector<std::string>>& set) const {
    return set ? *set : std::vector<std::string>{Host()};
  }

  // Does not go through Fault, so delays, failures and cut replies never hit a zone query. The
  // query is logged before anything can refuse it, and a reply set by SetZoneReply wins even over
  // missing parameters.
  void OnZoneQuery(const std::string& version, const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(mutex);
    zoneQueries.push_back({version, req.get_param_value("ak"), req.get_param_value("bucket")});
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
    const std::string io = ioHost.empty() ? Host() : ioHost;
    const std::vector<std::string> acc = Hosts(accHosts), src = Hosts(srcHosts);
    const std::vector<std::string> backup = backupHosts ? *backupHosts : std::vector<std::string>{};
    nlohmann::json reply;
    // The two versions carry the same hosts in different shapes. In v2 each upload list has its
    // own main and backup hosts, and the "old" lists get no backup; v4 puts the backup hosts under
    // "old".
    if (version == "v2") {
      const auto domain = [](const std::vector<std::string>& main, const std::vector<std::string>& backup) {
        return nlohmann::json{{"main", main}, {"backup", backup}, {"info", "loopback"}};
      };
      reply = {{"ttl", zoneTtl},
               {"io", {{"src", {{"main", std::vector<std::string>{io}}}}}},
               {"up", {{"acc", domain(acc, backup)}, {"oldacc", domain(acc, {})},
                       {"src", domain(src, backup)}, {"oldsrc", domain(src, {})}}}};
    } else {
      const auto domains = [](const std::vector<std::string>& d) { return nlohmann::json{{"domains", d}}; };
      const std::vector<std::string> self{Host()};
      nlohmann::json up = {{"domains", src}, {"old", backup}, {"acc_domains", acc}};
      // json::array keeps "hosts" a list although it has one entry; a plain brace list around a
      // single value can be taken for that value itself.
      reply = {{"hosts", nlohmann::json::array({{{"region", "z0"}, {"ttl", zoneTtl}, {"io", domains({io})},
                                                 {"up", up}, {"uc", domains(self)}, {"rs", domains(self)},
                                                 {"rsf", domains(self)}, {"api", domains(self)},
                                                 {"s3", {{"domains", self}, {"region_alias", "loopback"}}}}})}};
    }
    res.status = 200;
    res.set_content(reply.dump(), "application/json");
  }

  // Why a token is refused, or empty when it is good; `policy` is filled on success.
  std::string CheckToken(const std::string& token, Policy& policy) const {
    // A token is access key, signature and encoded policy, with exactly two colons. In
    // "ak:sig:pol" the colons are at 2 and 6, so the signature is the 3 characters from 3 and the
    // policy starts at 7. Without a first colon, second becomes npos as well and the token is
    // refused.
    const std::size_t first = token.find(':');
    const std::size_t second = first == std::string::npos ? first : token.find(':', first + 1);
    if (second == std::string::npos || token.find(':', second + 1) != std::string::npos) return "bad token";
    const std::string ak = token.substr(0, first);
    const std::string signature = token.substr(first + 1, second - first - 1);
    const std::string encodedPolicy = token.substr(second + 1);
    if (ak != options.accessKey) return "unknown access key";
    // The signature covers the encoded text as it stands in the token, so it is checked before
    // anything is decoded or parsed.
    if (Sign(options.secretKey, encodedPolicy) != signature) return "bad token";
    const std::optional<std::string> policyText = UrlSafeBase64Decode(encodedPolicy);
    if (!policyText) return "bad token";
    // With exceptions off, bad JSON gives a discarded value, which is not an object and so ends as
    // "bad policy".
    const nlohmann::json json = nlohmann::json::parse(*policyText, nullptr, false);
    if (!json.is_object() || !json.contains("scope") || !json["scope"].is_string() || !json.contains("deadline") ||
        !json["deadline"].is_number_integer())
      return "bad policy";
    // A deadline equal to the present second still passes. With the clock at 990 and an offset of
    // 20, a deadline of 1000 is refused because 1000 < 1010.
    if (json["deadline"].get<std::int64_t>() < Now() + clockOffset) return "token out of date";
    const std::string scope = json["scope"].get<std::string>();
    // Only the first colon divides, so "b:x:y" means bucket "b" and key "x:y". Without a colon the
    // whole scope is the bucket and the key stays unset.
    const std::size_t colon = scope.find(':');
    policy.bucket = scope.substr(0, colon);
    if (colon != std::string::npos) policy.key = scope.substr(colon + 1);
    return {};
  }

  // The refusal of a key the policy does not allow, or empty.
  static std::string CheckKey(const Policy& policy, const std::string& bucket, const std::string& key) {
    if (bucket != policy.bucket) return "bucket doesn't match with scope";
    // An unset policy key allows every key in the bucket.
    if (policy.key && *policy.key != key) return "key doesn't match with scope";
    return {};
  }

  void Refuse(httplib::Response& res, int status, const std::string& why, const std::string& token) const {
    res.status = status;
    // The token is repeated in the message only when SetEchoToken asked for it, so a test can see
    // what its client does with a reply that contains one.
    res.set_content(ErrorReply(echoToken ? why + " (token " + token + ")" : why), "application/json");
  }

  // Faults taken before a request is handled; true when the request was answered by one.
  bool Fault(httplib::Response& res) {
    // Must be called without the mutex, since it locks the mutex itself and std::mutex is not
    // recursive. The delay is copied under the lock and slept outside it, so other requests and
    // the setters are not held up.
    std::chrono::milliseconds wait;
    {
      std::lock_guard lock(mutex);
      wait = delay;
    }
    if (wait.count() > 0) std::this_thread::sleep_for(wait);
    std::lock_guard lock(mutex);
    // Failures are used up before cuts: after FailNext(1, 503) and CutNext(1), the first request
    // gets 503 and the second a broken reply.
    if (failNext > 0) {
      --failNext;
      res.status = failStatus;
      res.set_content(ErrorReply("service unavailable"), "application/json");
      return true;
    }
    if (cutNext > 0) {
      --cutNext;
      res.status = 200;
      // Headers go out with a length, then the provider gives up: the connection closes mid-reply.
      res.set_content_provider(64, "application/json",
                               [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
      return true;
    }
    return false;
  }

  // "UpToken <token>" of a resumable request; empty when absent or of another scheme.
  static std::string UpToken(const httplib::Request& req) {
    const std::string auth = req.get_header_value("Authorization");
    return auth.rfind("UpToken ", 0) == 0 ? auth.substr(8) : std::string();
  }

  // The caller holds the mutex and has finished the response, because status and body are copied
  // here. A reply cut off by Fault is recorded with status 200 and no body, as its content came
  // from a provider.
  void Record(Upload upload, const httplib::Response& res) {
    upload.status = res.status;
    upload.reply = res.body;
    uploads.push_back(std::move(upload));
  }

  void OnForm(const httplib::Request& req, httplib::Response& res) {
    // The fields are gathered before Fault runs, so that requests answered by a fault are recorded
    // with them too.
    Upload upload{.kind = "form"};
    upload.authorization = req.get_header_value("Authorization");
    if (req.has_file("key")) upload.key = req.get_file_value("key").content;
    if (req.has_file("file")) {
      upload.fileName = req.get_file_value("file").filename;
      upload.size = req.get_file_value("file").content.size();
    }
    if (req.has_file("crc32")) upload.crc32 = req.get_file_value("crc32").content;
    if (Fault(res)) {
      std::lock_guard lock(mutex);
      return Record(std::move(upload), res);
    }
    const std::string token = req.has_file("token") ? req.get_file_value("token").content : std::string();
    std::lock_guard lock(mutex);
    Policy policy;
    std::string refusal;
    // The status follows the checks: 401 while the token is in question, 400 for a missing file,
    // 403 once only the key can be refused, and 406 for a checksum.
    int status = 401;
    if (!req.is_multipart_form_data() || !req.has_file("file")) {
      refusal = "file is required";
      status = 400;
    } else if (token.empty()) {
      refusal = "token not specified";
    } else if (!upload.authorization.empty() && upload.authorization != token &&
               upload.authorization != "UpToken " + token) {
      // The header is optional in a form upload, but when sent it must hold the form's token, bare
      // or after "UpToken ".
      refusal = "Authorization differs from the form's token";
    } else {
      refusal = CheckToken(token, policy);
    }
    if (refusal.empty()) {
      // A form without a key takes the one its policy names.
      if (!req.has_file("key") && policy.key) upload.key = *policy.key;
      // A form names no bucket, so the policy's own is passed and only the key can be refused.
      refusal = CheckKey(policy, policy.bucket, upload.key);
      status = 403;
    }
    // The third operand makes the conditional a temporary string, and binding it to a const
    // reference keeps it alive until the function ends.
    const std::string& content = req.has_file("file") ? req.get_file_value("file").content : std::string();
    if (refusal.empty() && !upload.crc32.empty()) {
      // The field is a decimal number, parsed as 64 bits so that the full unsigned 32-bit range
      // fits.
      const std::optional<std::int64_t> crc = Decimal(upload.crc32);
      if (!crc || *crc != static_cast<std::int64_t>(Crc32(content))) {
        refusal = "crc32 not match";
        status = 406;
      }
    }
    if (!refusal.empty()) {
      Refuse(res, status, refusal, token);
    } else {
      const std::string etag = Etag(content);
      blobs.Put(ObjectName(policy.bucket, upload.key), content, etag);
      res.status = 200;
      res.set_content(nlohmann::json{{"hash", etag}, {"key", upload.key}}.dump(), "application/json");
    }
    Record(std::move(upload), res);
  }

  // Checks the token and the path's bucket and key; fills key. False when refused (res answered).
  bool Authorise(const httplib::Request& req, httplib::Response& res, const std::string& bucket,
                 const std::string& encodedKey, std::string& key) {
    // Refusals come in order: 401 for the token, 400 for an undecodable key, 403 for a key or
    // bucket outside the scope. In OnV2 key is the record's own field, so a request refused with
    // 403 is still logged with its key.
    const std::string token = UpToken(req);
    Policy policy;
    std::string refusal = token.empty() ? "token not specified" : CheckToken(token, policy);
    if (!refusal.empty()) {
      Refuse(res, 401, refusal, token);
      return false;
    }
    // "~" stands for the empty key, since the route needs at least one character there. It is not
    // in the base64 alphabet, so it cannot be mistaken for an encoded key.
    if (encodedKey == "~") {
      key.clear();
    } else if (const auto decoded = UrlSafeBase64Decode(encodedKey)) {
      key = *decoded;
    } else {
      Refuse(res, 400, "bad object name", token);
      return false;
    }
    refusal = CheckKey(policy, bucket, key);
    if (!refusal.empty()) {
      Refuse(res, 403, refusal, token);
      return false;
    }
    return true;
  }

  // Looks the upload up for a request on it; false when refused (res answered).
  bool FindUpload(httplib::Response& res, const std::string& id, const std::string& bucket, const std::string& key) {
    // An id that belongs to another bucket or key is treated as unknown, and so is an expired one.
    // The expired entry is refused but stays in the map.
    const auto found = multiparts.find(id);
    if (found == multiparts.end() || found->second.bucket != bucket || found->second.key != key ||
        found->second.expireAt < Now() + clockOffset) {
      res.status = 612;
      res.set_content(ErrorReply("no such uploadId"), "application/json");
      return false;
    }
    return true;
  }

  static std::string PartName(const std::string& id, int part) { return "p\n" + id + "\n" + std::to_string(part); }

  void OnV2(const std::string& kind, const httplib::Request& req, httplib::Response& res) {
    const std::string bucket = req.matches[1], encodedKey = req.matches[2];
    Upload upload{.kind = kind, .authorization = req.get_header_value("Authorization")};
    // matches counts the whole path as well as the groups: 3 entries for initiate, 4 for list,
    // complete and abort, and 5 for a part.
    if (req.matches.size() > 3) upload.uploadId = req.matches[3];
    if (req.matches.size() > 4) upload.partNumber = static_cast<int>(Decimal(req.matches[4].str()).value_or(-1));
    upload.size = req.body.size();
    if (Fault(res)) {
      std::lock_guard lock(mutex);
      return Record(std::move(upload), res);
    }
    std::lock_guard lock(mutex);
    if (!Authorise(req, res, bucket, encodedKey, upload.key)) return Record(std::move(upload), res);
    // Taken as the outcome from here on; a branch that refuses overwrites it. Abort leaves it with
    // an empty body.
    res.status = 200;
    if (kind == "initiate") {
      upload.uploadId = RandomId();
      // The offset is included, so what matters is how far the clock moves afterwards. Moving it
      // on by 8 days (691200 s) passes the 604800 s of life and FindUpload then refuses the id.
      const std::int64_t expireAt = Now() + clockOffset + kUploadLife;
      multiparts[upload.uploadId] = Multipart{bucket, upload.key, expireAt, {}};
      res.set_content(nlohmann::json{{"uploadId", upload.uploadId}, {"expireAt", expireAt}}.dump(), "application/json");
    } else if (!FindUpload(res, upload.uploadId, bucket, upload.key)) {
    } else if (kind == "part") {
      // From here on the upload exists: when FindUpload fails, the empty branch above keeps the
      // answer it wrote. The optional Content-MD5 header is compared as lower-case hex.
      const std::string md5 = Hex(Digest(EVP_md5(), req.body));
      const std::string given = req.get_header_value("Content-MD5");
      if (upload.partNumber < 1 || upload.partNumber > kMaxParts) {
        res.status = 400;
        res.set_content(ErrorReply("invalid partNumber"), "application/json");
      } else if (req.body.empty() || req.body.size() > kMaxPart) {
        res.status = 400;
        res.set_content(ErrorReply("invalid part size"), "application/json");
      } else if (!given.empty() && given != md5) {
        res.status = 400;
        res.set_content(ErrorReply("Content-MD5 not match"), "application/json");
      } else {
        const std::string name = PartName(upload.uploadId, upload.partNumber);
        const std::string etag = Etag(req.body);
        // Sending the same part number again replaces its content and hash. A short part is
        // accepted here, because only the completion shows which part is last.
        blobs.Put(name, req.body, etag);
        multiparts[upload.uploadId].parts.insert(upload.partNumber);
        res.set_content(nlohmann::json{{"etag", etag}, {"md5", md5}}.dump(), "application/json");
      }
    } else if (kind == "list") {
      nlohmann::json parts = nlohmann::json::array();
      for (int n : multiparts[upload.uploadId].parts) {
        const std::string name = PartName(upload.uploadId, n);
        parts.push_back({{"partNumber", n}, {"etag", blobs.EtagOf(name)}, {"size", blobs.SizeOf(name)}});
      }
      res.set_content(nlohmann::json{{"uploadId", upload.uploadId}, {"expireAt", multiparts[upload.uploadId].expireAt},
                                     {"partNumberMarker", 0}, {"parts", parts}}.dump(),
                      "application/json");
    } else if (kind == "abort") {
      // The blobs go first, as their names are worked out from the entry that is erased next.
      for (int n : multiparts[upload.uploadId].parts) blobs.Remove(PartName(upload.uploadId, n));
      multiparts.erase(upload.uploadId);
    } else {
      Complete(req, res, upload);
    }
    Record(std::move(upload), res);
  }

  void Complete(const httplib::Request& req, httplib::Response& res, Upload& upload) {
    // Every check comes before the first change, so a refused completion leaves the upload and its
    // parts as they were and the client can try again.
    const nlohmann::json body = nlohmann::json::parse(req.body, nullptr, false);
    const auto bad = [&](const std::string& why) {
      res.status = 400;
      res.set_content(ErrorReply(why), "application/json");
    };
    if (!body.is_object() || !body.contains("parts") || !body["parts"].is_array() || body["parts"].empty())
      return bad("parts required");
    Multipart& mp = multiparts[upload.uploadId];
    std::vector<std::string> pieces;
    // Starting at 0 and demanding a rise refuses zero, negative, repeated and unordered numbers in
    // one test. Gaps such as 1, 3 are fine.
    int previous = 0;
    for (const nlohmann::json& part : body["parts"]) {
      if (!part.is_object() || !part.contains("partNumber") || !part["partNumber"].is_number_integer() ||
          !part.contains("etag") || !part["etag"].is_string())
        return bad("invalid part");
      const int n = part["partNumber"].get<int>();
      if (n <= previous) return bad("invalid part order");
      previous = n;
      const std::string name = PartName(upload.uploadId, n);
      // The set is asked first because EtagOf throws for a part that was never stored.
      if (!mp.parts.count(n) || blobs.EtagOf(name) != part["etag"].get<std::string>()) return bad("part not found");
      pieces.push_back(name);
    }
    // Stops before the last piece, which may be smaller than 1 MiB; an upload of a single part is
    // therefore not checked at all.
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i)
      if (blobs.SizeOf(pieces[i]) < kMinPart) return bad("part too small");
    // Parts that were uploaded but not listed are dropped here, since Join removes only the pieces
    // it is given.
    for (int n : mp.parts)
      if (std::find(pieces.begin(), pieces.end(), PartName(upload.uploadId, n)) == pieces.end())
        blobs.Remove(PartName(upload.uploadId, n));
    // mp refers into multiparts, so it is used before the erase; the reply below takes the key
    // from upload instead.
    const std::string etag = blobs.Join(pieces, ObjectName(mp.bucket, mp.key));
    multiparts.erase(upload.uploadId);
    res.set_content(nlohmann::json{{"hash", etag}, {"key", upload.key}}.dump(), "application/json");
  }

  void OnMkblk(const httplib::Request& req, httplib::Response& res) {
    Upload upload{.kind = "mkblk", .authorization = req.get_header_value("Authorization"), .size = req.body.size()};
    if (Fault(res)) {
      std::lock_guard lock(mutex);
      return Record(std::move(upload), res);
    }
    std::lock_guard lock(mutex);
    const std::string token = UpToken(req);
    Policy policy;
    // A block does not say which object it is for, so any valid token will do here. The scope is
    // compared with the key in OnMkfile.
    const std::string refusal = token.empty() ? "token not specified" : CheckToken(token, policy);
    // The size in the path must equal the body's length, from 1 byte to 4 MiB.
    const std::optional<std::int64_t> size = Decimal(req.matches[1].str());
    if (!refusal.empty()) {
      Refuse(res, 401, refusal, token);
    } else if (!size || *size <= 0 || *size > static_cast<std::int64_t>(kBlock) ||
               static_cast<std::size_t>(*size) != req.body.size()) {
      res.status = 400;
      res.set_content(ErrorReply("the block must come whole, at most 4 MiB"), "application/json");
    } else {
      const std::string ctx = RandomId();
      blobs.Put("b\n" + ctx, req.body, Etag(req.body));
      // The client holds the ctx alone; the blob's name adds a two-character prefix, which
      // OnMkfile strips again.
      blocks[ctx] = "b\n" + ctx;
      res.status = 200;
      res.set_content(nlohmann::json{{"ctx", ctx}, {"checksum", Etag(req.body)}, {"crc32", Crc32(req.body)},
                                     {"offset", req.body.size()}, {"host", "https://" + Host()},
                                     {"expired_at", Now() + kUploadLife}}.dump(),
                      "application/json");
    }
    Record(std::move(upload), res);
  }

  void OnMkfile(const httplib::Request& req, httplib::Response& res) {
    Upload upload{.kind = "mkfile", .authorization = req.get_header_value("Authorization")};
    if (Fault(res)) {
      std::lock_guard lock(mutex);
      return Record(std::move(upload), res);
    }
    std::lock_guard lock(mutex);
    const std::string token = UpToken(req);
    Policy policy;
    std::string refusal = token.empty() ? "token not specified" : CheckToken(token, policy);
    // Without a key in the path the policy's key names the object.
    const std::optional<std::string> key = req.matches[2].matched ? UrlSafeBase64Decode(req.matches[2].str())
                                                                  : std::optional<std::string>(policy.key.value_or(""));
    // A key that does not decode turns into a refusal here, so the key can be dereferenced once
    // refusal is empty.
    if (refusal.empty()) refusal = key ? CheckKey(policy, policy.bucket, *key) : "bad key";
    if (!refusal.empty()) {
      Refuse(res, 401, refusal, token);
      return Record(std::move(upload), res);
    }
    upload.key = *key;
    std::vector<std::string> pieces;
    std::size_t total = 0;
    std::size_t start = 0;
    // Splits the body at commas. For "a,b" start goes 0, 2, 4 and the loop ends as 4 > 3. The <=
    // lets an empty body run once, so it looks up an empty ctx and is refused instead of making an
    // object of no blocks.
    while (start <= req.body.size()) {
      const std::size_t comma = std::min(req.body.find(',', start), req.body.size());
      const auto found = blocks.find(req.body.substr(start, comma - start));
      if (found == blocks.end()) {
        res.status = 701;
        res.set_content(ErrorReply("invalid ctx"), "application/json");
        return Record(std::move(upload), res);
      }
      total += blobs.SizeOf(found->second);
      pieces.push_back(found->second);
      start = comma + 1;
    }
    // A size that does not parse becomes -1, which no total can equal.
    if (static_cast<std::int64_t>(total) != Decimal(req.matches[1].str()).value_or(-1)) {
      res.status = 400;
      res.set_content(ErrorReply("file size differs from the blocks"), "application/json");
      return Record(std::move(upload), res);
    }
    // Done only after all checks, so a refused request leaves the blocks for another try.
    // substr(2) cuts the "b\n" prefix to get the ctx back, and each ctx is good for one file.
    for (const auto& p : pieces) blocks.erase(p.substr(2));
    const std::string etag = blobs.Join(pieces, ObjectName(policy.bucket, upload.key));
    res.status = 200;
    res.set_content(nlohmann::json{{"hash", etag}, {"key", upload.key}}.dump(), "application/json");
    Record(std::move(upload), res);
  }
};

ObjectStoreServer::ObjectStoreServer(ObjectStoreOptions options) : m_impl(std::make_unique<Impl>(std::move(options))) {
  // The handlers keep this reference. It stays valid because Impl lives on the heap behind m_impl
  // and the destructor stops the server before freeing it.
  Impl& impl = *m_impl;
  if (!impl.server.is_valid()) throw std::runtime_error("ObjectStoreServer: certificate or key not usable");
  using Req = const httplib::Request&;
  using Res = httplib::Response&;
  impl.server.Get("/v2/query", [&impl](Req req, Res res) { impl.OnZoneQuery("v2", req, res); });
  impl.server.Get("/v4/query", [&impl](Req req, Res res) { impl.OnZoneQuery("v4", req, res); });
  impl.server.Post("/", [&impl](Req req, Res res) { impl.OnForm(req, res); });
  // The groups are bucket and encoded key; the routes built on it add upload id and part number,
  // in the order OnV2 reads them.
  const std::string object = R"(/buckets/([^/]+)/objects/([^/]+)/uploads)";
  impl.server.Post(object, [&impl](Req req, Res res) { impl.OnV2("initiate", req, res); });
  impl.server.Put(object + R"(/([^/]+)/([0-9]+))", [&impl](Req req, Res res) { impl.OnV2("part", req, res); });
  impl.server.Get(object + R"(/([^/]+))", [&impl](Req req, Res res) { impl.OnV2("list", req, res); });
  impl.server.Post(object + R"(/([^/]+))", [&impl](Req req, Res res) { impl.OnV2("complete", req, res); });
  impl.server.Delete(object + R"(/([^/]+))", [&impl](Req req, Res res) { impl.OnV2("abort", req, res); });
  impl.server.Post(R"(/mkblk/([0-9]+))", [&impl](Req req, Res res) { impl.OnMkblk(req, res); });
  // Group 1 is the file's size and group 2 the encoded key, if present; anything after that is
  // matched but not used.
  impl.server.Post(R"(/mkfile/([0-9]+)(?:/key/([^/]+))?(/.*)?)", [&impl](Req req, Res res) { impl.OnMkfile(req, res); });
  // An idle kept-alive connection occupies a worker thread until this many seconds pass, so it is
  // kept short.
  impl.server.set_keep_alive_timeout(1);
  // The margin lets a part slightly above the limit reach OnV2 and get its own error, and leaves
  // room for a form's other fields.
  impl.server.set_payload_max_length(kMaxPart + 4096);
  // Bound before the thread starts, so the port is known when the constructor returns and handlers
  // can use it without a lock.
  impl.port = impl.server.bind_to_any_port("127.0.0.1");
  if (impl.port <= 0) throw std::runtime_error("ObjectStoreServer: cannot bind a loopback port");
  impl.thread = std::thread([&impl] { impl.server.listen_after_bind(); });
}

ObjectStoreServer::~ObjectStoreServer() { Stop(); }

void ObjectStoreServer::Stop() {
  m_impl->server.stop();
  // The joinable test allows the destructor to call this again after an explicit Stop.
  if (m_impl->thread.joinable()) m_impl->thread.join();
}

int ObjectStoreServer::port() const { return m_impl->port; }
std::string ObjectStoreServer::Host() const { return m_impl->Host(); }

void ObjectStoreServer::SetIoHost(std::string host) {
  std::lock_guard lock(m_impl->mutex);
  m_impl->ioHost = std::move(host);
}

void ObjectStoreServer::SetUpHosts(std::vector<std::string> acc, std::vector<std::string> src,
                                   std::vector<std::string> backup) {
  std::lock_guard lock(m_impl->mutex);
  // All three become set, even when a list is empty, so the fallback to this server's own address
  // no longer applies until Reset.
  m_impl->accHosts = std::move(acc);
  m_impl->srcHosts = std::move(src);
  m_impl->backupHosts = std::move(backup);
}

void ObjectStoreServer::SetZoneTtl(int seconds) {
  std::lock_guard lock(m_impl->mutex);
  m_impl->zoneTtl = seconds;
}

void ObjectStoreServer::SetZoneReply(int status, std::string body) {
  std::lock_guard lock(m_impl->mutex);
  // Stays in force for every later zone query until Reset.
  m_impl->zoneReply = std::make_pair(status, std::move(body));
}

void ObjectStoreServer::SetClockOffset(std::int64_t seconds) {
  std::lock_guard lock(m_impl->mutex);
  m_impl->clockOffset = seconds;
}

void ObjectStoreServer::SetEchoToken(bool on) {
  std::lock_guard lock(m_impl->mutex);
  m_impl->echoToken = on;
}

void ObjectStoreServer::FailNext(int count, int status) {
  std::lock_guard lock(m_impl->mutex);
  // Replaces the count that was left instead of adding to it; 0 cancels pending failures.
  m_impl->failNext = count;
  m_impl->failStatus = status;
}

void ObjectStoreServer::CutNext(int count) {
  std::lock_guard lock(m_impl->mutex);
  m_impl->cutNext = count;
}

void ObjectStoreServer::SetDelay(std::chrono::milliseconds delay) {
  std::lock_guard lock(m_impl->mutex);
  m_impl->delay = delay;
}

void ObjectStoreServer::ExpireUploads() {
  std::lock_guard lock(m_impl->mutex);
  // Part blobs are removed while the entries that name them still exist. Requests on these uploads
  // then get "no such uploadId"; blocks from mkblk are not affected.
  for (auto& [id, mp] : m_impl->multiparts)
    for (int n : mp.parts) m_impl->blobs.Remove(Impl::PartName(id, n));
  m_impl->multiparts.clear();
}

void ObjectStoreServer::Reset() {
  std::lock_guard lock(m_impl->mutex);
  // Puts settings back and empties the logs. Stored objects, unfinished uploads and blocks remain.
  Impl& impl = *m_impl;
  impl.ioHost.clear();
  impl.accHosts.reset();
  impl.srcHosts.reset();
  impl.backupHosts.reset();
  impl.zoneTtl = 86400;
  impl.zoneReply.reset();
  impl.clockOffset = 0;
  impl.echoToken = false;
  impl.failNext = 0;
  impl.cutNext = 0;
  impl.delay = std::chrono::milliseconds(0);
  impl.zoneQueries.clear();
  impl.uploads.clear();
}

std::vector<ObjectStoreServer::ZoneQuery> ObjectStoreServer::ZoneQueries() const {
  std::lock_guard lock(m_impl->mutex);
  // Returned as a copy made under the lock, so requests arriving later do not change what the
  // caller holds.
  return m_impl->zoneQueries;
}

std::vector<ObjectStoreServer::Upload> ObjectStoreServer::Uploads() const {
  std::lock_guard lock(m_impl->mutex);
  return m_impl->uploads;
}

std::optional<std::string> ObjectStoreServer::Object(const std::string& bucket, const std::string& key) const {
  std::lock_guard lock(m_impl->mutex);
  return m_impl->blobs.Get(Impl::ObjectName(bucket, key));
}

std::optional<std::string> ObjectStoreServer::ObjectHash(const std::string& bucket, const std::string& key) const {
  std::lock_guard lock(m_impl->mutex);
  const std::string name = Impl::ObjectName(bucket, key);
  // Asked first because EtagOf throws for a name that is not stored.
  if (!m_impl->blobs.Has(name)) return std::nullopt;
  return m_impl->blobs.EtagOf(name);
}

}  // namespace quorvel
