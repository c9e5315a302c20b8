// What the machine tells about itself.
#include "engine/device_facts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace quorvel {
namespace {

// The values differ per machine, so only their form is checked: a non-empty model, some memory,
// and an identifier of digits and lower-case a to f.
TEST(DeviceFactsTest, ComeFromTheMachine) {
  const DeviceFacts& facts = DeviceFacts::Local();
  EXPECT_FALSE(facts.model().empty());
  const std::string& id = facts.uniqueIdentifier();
  ASSERT_FALSE(id.empty());
  EXPECT_TRUE(std::all_of(id.begin(), id.end(), [](char ch) { return std::isdigit(ch) || (ch >= 'a' && ch <= 'f'); }))
      << id;
  EXPECT_GT(facts.systemMemorySize(), 0);
}

}  // namespace
}  // namespace quorvel
