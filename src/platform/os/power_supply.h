// The machine's battery, read from the kernel's power-supply class (/sys/class/power_supply): the
// first supply of type "Battery" by name, its charge in percent and whether it charges.
//
//   BatteryReading battery = PowerSupply::Battery();
//   if (battery.state != BatteryState::NoBattery) show(battery.percent);
#pragma once

#include <string>

namespace quorvel {

// Wire values of the host API: keep them.
enum class BatteryState : int {
  NoBattery = 0,    // a desktop: no supply of type "Battery"
  Unknown = 1,      // a battery whose status the kernel does not know
  Discharging = 2,
  Charging = 3,
  Full = 4,
  NotCharging = 5,  // on mains but not charging (held below full)
};

struct BatteryReading {
  BatteryState state{BatteryState::NoBattery};
  int percent{-1};  // 0 to 100; -1 when unknown (no battery, or no charge figures)
};

namespace PowerSupply {
// `root` is the power-supply class folder; $QUORVEL_POWER_SUPPLY_DIR, when set, stands in for the
// default (a machine's supplies laid out elsewhere, as tests do).
[[nodiscard]] BatteryReading Battery(const std::string& root = {});
}  // namespace PowerSupply

}  // namespace quorvel
