// The battery as the kernel's power-supply class lays it out, in a folder of our own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "platform/os/power_supply.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

using Supply = std::map<std::string, std::string>;  // attribute -> value (with the kernel's newline)

// Lays out one folder per supply under a temporary root, with one file per attribute, and has
// PowerSupply::Battery read that root. The map iterates in name order, so BAT0 is written before
// BAT1 however a case lists them.
BatteryReading Read(const std::map<std::string, Supply>& supplies) {
  TempFolder root;
  for (const auto& [name, attributes] : supplies) {
    std::filesystem::create_directories(root.Path(name));
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // Battery opens the file.
    for (const auto& [attribute, value] : attributes) std::ofstream(root.Path(name + "/" + attribute)) << value << "\n";
  }
  return PowerSupply::Battery(root.path());
}

// State and percent are checked apart, because a battery whose figures are unusable still reports
// its status. The percent comes from capacity where that is a number in range, otherwise from now
// over full: 30000000 of 40000000 gives 75. With neither usable it is -1, as for the full of 0, or
// for the huge figure, which would overflow 64 bits if multiplied by 100.
TEST(PowerSupplyTest, TheFirstPresentBatteryItsChargeAndState) {
  const Supply mains{{"type", "Mains"}, {"online", "1"}};
  struct Case {
    const char* what;
    std::map<std::string, Supply> supplies;
    BatteryState state;
    int percent;
  } cases[] = {
      {"a desktop", {{"AC", mains}}, BatteryState::NoBattery, -1},
      {"capacity", {{"AC", mains}, {"BAT0", {{"type", "Battery"}, {"status", "Charging"}, {"capacity", "57"}}}}, BatteryState::Charging, 57},
      {"energy figures", {{"BAT0", {{"type", "Battery"}, {"status", "Discharging"}, {"energy_now", "30000000"}, {"energy_full", "40000000"}}}},
       BatteryState::Discharging, 75},
      {"charge figures", {{"BAT1", {{"type", "Battery"}, {"status", "Full"}, {"charge_now", "3000"}, {"charge_full", "3000"}}}}, BatteryState::Full, 100},
      {"capacity out of range, no figures", {{"BAT0", {{"type", "Battery"}, {"status", "Not charging"}, {"capacity", "150"}}}},
       BatteryState::NotCharging, -1},
      {"garbage and a zero full", {{"BAT0", {{"type", "Battery"}, {"status", "odd"}, {"capacity", "5x"}, {"energy_now", "1"}, {"energy_full", "0"}}}},
       BatteryState::Unknown, -1},
      {"an absent battery is skipped", {{"BAT0", {{"type", "Battery"}, {"present", "0"}}}, {"BAT1", {{"type", "Battery"}, {"status", "Charging"}, {"capacity", "9"}}}},
       BatteryState::Charging, 9},
      {"a huge figure", {{"BAT0", {{"type", "Battery"}, {"status", "Charging"}, {"energy_now", "9223372036854775807"}, {"energy_full", "1"}}}},
       BatteryState::Charging, -1},
  };
  for (const Case& c : cases) {
    const BatteryReading reading = Read(c.supplies);
    EXPECT_EQ(reading.state, c.state) << c.what;
    EXPECT_EQ(reading.percent, c.percent) << c.what;
  }
}

// A folder that does not exist must give an ordinary reading, not an exception.
TEST(PowerSupplyTest, AMissingFolderIsNoBattery) {
  EXPECT_EQ(PowerSupply::Battery("/nonexistent/power_supply").state, BatteryState::NoBattery);
}

}  // namespace
}  // namespace quorvel
