/*
 * Shows that the view reads through to the map it was built on, while Clear, Add and Remove throw
 * and leave that map unchanged.
 */
#include "util/read_only_dictionary.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvel {
namespace {

TEST(ReadOnlyDictionaryTest, ShowsLiveContentAndRefusesChanges) {
  std::map<std::string, int> table{{"a", 1}};
  ReadOnlyDictionary<std::string, int> view(table);
  table["b"] = 2;  // added after the view was made
  EXPECT_TRUE(view.ContainsKey("b"));
  EXPECT_EQ(view.Count(), 2u);
  int value = 0;
  EXPECT_TRUE(view.TryGetValue("b", value));
  EXPECT_EQ(value, 2);
  EXPECT_TRUE(view.Contains({"a", 1}));
  // Contains compares key and value, so the right key alone is not a match.
  EXPECT_FALSE(view.Contains({"a", 2}));
  EXPECT_THROW(view["missing"], std::out_of_range);
  EXPECT_TRUE(view.IsReadOnly());

  try {
    view.Clear();
    FAIL() << "Clear must fail";
  } catch (const NotSupportedError& e) {
    EXPECT_STREQ(e.what(), "This dictionary is read-only");
  }
  EXPECT_THROW(view.Add("c", 3), NotSupportedError);
  EXPECT_THROW(view.Remove("a"), NotSupportedError);
  EXPECT_EQ(table.size(), 2u);

  std::vector<std::pair<std::string, int>> copy(3);
  // Two entries starting at index 1 fill slots 1 and 2 of the three. Starting at index 2, the
  // second entry would need slot 3, so that call throws.
  view.CopyTo(copy, 1);
  EXPECT_EQ(copy[1].first, "a");
  EXPECT_THROW(view.CopyTo(copy, 2), std::out_of_range);
}

}  // namespace
}  // namespace quorvel
