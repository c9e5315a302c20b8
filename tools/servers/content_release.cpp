#include "servers/content_release.h"

#include <openssl/evp.h>

#include <fstream>
#include <iomanip>
#include <random>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace quorvel {
namespace {

namespace fs = std::filesystem;

std::string Md5Hex(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
  std::ostringstream s;
  for (unsigned int i = 0; i < length; ++i) s << std::uppercase << std::hex << std::setw(2) << std::setfill('0') << int(digest[i]);
  return s.str();
}

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string CheckDirectives() {
  return std::string("location = /student/version/check { default_type application/json; return 200 "
                     "'{\"code\":0,\"msg\":\"ok\",\"data\":[{\"updateType\":3,\"launchType\":0,\"version\":\"") +
         ContentRelease::kVersion + "\",\"resourceUrl\":\"$scheme://$http_host/" + ContentRelease::kVersion +
         "/version.json\",\"dec\":\"bench\"}]}'; }";
}

}  // namespace

ContentRelease ContentRelease::Make(const fs::path& root, const fs::path& demoContent, int count, std::int64_t size,
                                    unsigned seed) {
  if (count < 0 || size < 0 || size > (std::int64_t{1} << 30)) throw std::invalid_argument("content release: bad count or size");
  const fs::path folder = root / kVersion;
  fs::create_directories(folder);
  fs::copy(demoContent / kVersion, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  fs::remove(folder / "version.json.sig");  // the list is made anew: its statement is the caller's to sign
  std::mt19937 random(seed);
  for (int i = 0; i < count; ++i) {
    std::string bytes(static_cast<std::size_t>(size), '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    std::ostringstream name;
    name << "bench/f" << std::setw(5) << std::setfill('0') << i << ".bin";
    fs::create_directories((folder / name.str()).parent_path());
    std::ofstream(folder / name.str(), std::ios::binary) << bytes;
  }
  return Relist(folder);
}

ContentRelease ContentRelease::Relist(const fs::path& folder) {
  ContentRelease release;
  release.folder = folder;
  fs::remove(folder / "version.json");
  std::ostringstream list;
  list << "[";
  bool first = true;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file() || entry.path().filename() == "version.json.sig") continue;
    const std::string bytes = Slurp(entry.path());
    list << (first ? "" : ",") << R"({"name":")" << fs::relative(entry.path(), folder).generic_string()
         << R"(","md5":")" << Md5Hex(bytes) << R"(","size":)" << bytes.size() << "}";
    first = false;
    release.bytes += static_cast<std::int64_t>(bytes.size());
    ++release.files;
  }
  list << "]";
  std::ofstream out(folder / "version.json", std::ios::binary);
  out << list.str();
  if (!out) throw std::runtime_error("content release: cannot write " + (folder / "version.json").string());
  release.checkDirectives = CheckDirectives();
  return release;
}

}  // namespace quorvel
