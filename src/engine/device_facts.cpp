#include "engine/device_facts.h"

#include <sys/sysinfo.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <string_view>

namespace quorvel {
namespace {

std::string Trim(std::string text) {
  auto space = [](unsigned char ch) { return std::isspace(ch) != 0; };
  text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), space));
  text.erase(std::find_if_not(text.rbegin(), text.rend(), space).base(), text.end());
  return text;
}

std::string ReadSmallFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::string HexOf(std::string_view bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) {
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 0xF]);
  }
  return out;
}

std::string CpuModel() {
  std::istringstream lines(ReadSmallFile("/proc/cpuinfo"));
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("model name", 0) != 0) continue;
    auto colon = line.find(':');
    if (colon != std::string::npos) return Trim(line.substr(colon + 1));
  }
  return {};
}

}  // namespace

const DeviceFacts& DeviceFacts::Local() {
  static const DeviceFacts facts = ReadFromMachine();
  return facts;
}

DeviceFacts DeviceFacts::ReadFromMachine() {
  DeviceFacts facts;
  facts.m_model = Trim(ReadSmallFile("/sys/devices/virtual/dmi/id/product_name"));
  if (facts.m_model.empty()) facts.m_model = CpuModel();
  if (facts.m_model.empty()) facts.m_model = "Linux PC";

  // The machine id is already lower-case hex and stable across boots; keep the identifier hex
  // whatever the source.
  std::string id = Trim(ReadSmallFile("/etc/machine-id"));
  if (id.empty()) id = Trim(ReadSmallFile("/var/lib/dbus/machine-id"));
  if (id.empty()) {
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0) id = host;
  }
  const bool hex = !id.empty() && std::all_of(id.begin(), id.end(), [](unsigned char ch) { return std::isxdigit(ch); });
  if (hex) {
    std::transform(id.begin(), id.end(), id.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    facts.m_uniqueIdentifier = id;
  } else {
    facts.m_uniqueIdentifier = HexOf(id);
  }

  struct sysinfo info {};
  if (sysinfo(&info) == 0)
    facts.m_memoryMb = static_cast<int>(static_cast<unsigned long long>(info.totalram) * info.mem_unit / (1024ULL * 1024ULL));
  return facts;
}

}  // namespace quorvel
