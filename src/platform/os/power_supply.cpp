#include "platform/os/power_supply.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

namespace quorvel::PowerSupply {

namespace {

// One attribute of a supply: its first line, at most 64 bytes (sysfs values are short).
std::string Attribute(const std::filesystem::path& supply, const char* name) {
  std::ifstream in(supply / name, std::ios::binary);
  char buffer[64];
  in.read(buffer, sizeof buffer);
  std::string text(buffer, static_cast<std::size_t>(in.gcount()));
  text = text.substr(0, text.find('\n'));
  while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) text.pop_back();
  return text;
}

std::optional<long long> Number(const std::string& text) {
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// now/full as a percent, when both are sane numbers.
std::optional<int> Ratio(const std::filesystem::path& supply, const char* now, const char* full) {
  const std::optional<long long> n = Number(Attribute(supply, now)), f = Number(Attribute(supply, full));
  if (!n || !f || *f <= 0 || *n < 0 || *n > (1LL << 40)) return std::nullopt;  // µWh/µAh: 2^40 is far past any battery
  return static_cast<int>(std::min<long long>(100, (*n * 100 + *f / 2) / *f));
}

BatteryState StateOf(const std::string& status) {
  if (status == "Charging") return BatteryState::Charging;
  if (status == "Discharging") return BatteryState::Discharging;
  if (status == "Full") return BatteryState::Full;
  if (status == "Not charging") return BatteryState::NotCharging;
  return BatteryState::Unknown;
}

}  // namespace

BatteryReading Battery(const std::string& root) {
  std::string folder = root;
  if (folder.empty()) {
    const char* set = std::getenv("QUORVEL_POWER_SUPPLY_DIR");
    folder = set && *set ? set : "/sys/class/power_supply";
  }
  std::error_code ec;
  std::vector<std::filesystem::path> supplies;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (supplies.size() >= 64) break;  // no machine has more; a hostile folder may
    supplies.push_back(entry.path());
  }
  std::sort(supplies.begin(), supplies.end());
  for (const auto& supply : supplies) {
    if (Attribute(supply, "type") != "Battery") continue;
    if (Attribute(supply, "present") == "0") continue;
    BatteryReading reading;
    reading.state = StateOf(Attribute(supply, "status"));
    if (const std::optional<long long> capacity = Number(Attribute(supply, "capacity")); capacity && *capacity >= 0 && *capacity <= 100) {
      reading.percent = static_cast<int>(*capacity);
    } else if (auto energy = Ratio(supply, "energy_now", "energy_full")) {
      reading.percent = *energy;
    } else if (auto charge = Ratio(supply, "charge_now", "charge_full")) {
      reading.percent = *charge;
    }
    return reading;
  }
  return {};
}

}  // namespace quorvel::PowerSupply
