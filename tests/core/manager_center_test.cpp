/*
 * Checks the registry that creates the managers at startup and hands them out by class, and the
 * resource paths that rely on it. Init appends "ManagerConstructor" to the method name, finds that
 * entry in the given table, creates the object and runs its Init, which adds the managers. The
 * registry is a single shared object, so every test, and every case of the fault test, sets up its
 * own TestEnv before using it.
 */
#include "core/manager_center.h"
#include "product/quorvel_manager_constructor.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "hotfix/method_manager.h"
#include "core/game_config.h"
#include "support/test_env.h"

namespace quorvel {

// Same short name as the test's Counter below, in another namespace.
namespace other {
class Counter : public IManager {
 public:
  void UnInit() override {}
};
}  // namespace other

namespace {

using test::TestEnv;

class Counter : public IManager {
 public:
  explicit Counter(int v) : value(v) {}
  void UnInit() override {}
  int value;
};

class GoodConstructor : public IManagerConstructor {
 public:
  void Init(const std::string& methodName, bool) override {
    ++inits;
    lastName = methodName;
    // The registry must count as started before it runs a constructor; otherwise this call would
    // look "Good" up in another table in the middle of the first start.
    ManagerCenter::Singleton().Init("Good", false, ApplicationManagerConstructors());  // nested: returns at once
    ManagerCenter::Singleton().Add(std::make_shared<Counter>(1));
  }
  static inline int inits = 0;
  static inline std::string lastName;

 private:
  friend struct quorvel::ManagerConstructorAccess;
  GoodConstructor() = default;
};

// Its implicit constructor is public, which Init refuses with an error naming the table entry.
class PublicConstructor : public IManagerConstructor {
 public:
  void Init(const std::string&, bool) override {}
};

// It has the private constructor but not the IManagerConstructor base, so it gets past that check
// and fails at the cast.
class NotAConstructor {
 private:
  friend struct quorvel::ManagerConstructorAccess;
  NotAConstructor() = default;
};

TEST(ManagerCenterTest, AddGetRemoveByShortName) {
  TestEnv env;
  auto& center = ManagerCenter::Singleton();
  EXPECT_EQ(&center, &ManagerCenter::Singleton());
  center.Add(std::make_shared<Counter>(1));
  center.Add(std::make_shared<Counter>(2));  // same class: replaces
  ASSERT_NE(center.Get<Counter>(), nullptr);
  EXPECT_EQ(center.Get<Counter>()->value, 2);
  center.Add(nullptr);
  EXPECT_EQ(center.RegisteredNames(), std::vector<std::string>{"Counter"});
  // The entry under "Counter" is not an other::Counter.
  EXPECT_EQ(center.Get<other::Counter>(), nullptr);
  center.Remove<GameConfig>();  // absent: nothing happens
  center.Remove<Counter>();
  EXPECT_EQ(center.Get<Counter>(), nullptr);
}

TEST(ManagerCenterTest, InitFindsTheConstructorByNameOnce) {
  TestEnv env;
  // The count is static and outlives a test, so it is set back here.
  GoodConstructor::inits = 0;
  const ManagerConstructorEntry table[] = {ManagerConstructorEntry::Require<GoodConstructor>("GoodManagerConstructor")};
  auto& center = ManagerCenter::Singleton();
  center.Init("Good", false, table);
  // "Other" has no entry in this table, so a call that did search would throw.
  center.Init("Other", true, table);  // second call: nothing
  EXPECT_EQ(GoodConstructor::inits, 1);
  EXPECT_EQ(GoodConstructor::lastName, "Good");
  EXPECT_NE(center.Get<Counter>(), nullptr);
}

TEST(ManagerCenterTest, InitReportsEachFault) {
  ManagerConstructorEntry nullFactory = ManagerConstructorEntry::Of<GoodConstructor>("NullManagerConstructor");
  nullFactory.create = [] { return std::unique_ptr<IManagerConstructor>(); };
  const ManagerConstructorEntry table[] = {
      ManagerConstructorEntry::Of<PublicConstructor>("PublicManagerConstructor"),
      ManagerConstructorEntry::Of<NotAConstructor>("CastManagerConstructor"),
      nullFactory,
  };
  struct Case {
    const char* method;
    const char* message;  // null: a bad cast
  } cases[] = {
      {"Public", "class PublicManagerConstructor must contain a private constructor"},
      {"Null", "class NullManagerConstructor instance is null"},
      {"Missing", "class MissingManagerConstructor not found"},
      {"Cast", nullptr},
  };
  for (const auto& c : cases) {
    TestEnv env;
    auto& center = ManagerCenter::Singleton();
    if (c.message) {
      try {
        center.Init(c.method, false, table);
        ADD_FAILURE() << c.method;
      } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), c.message);
      }
    } else {
      EXPECT_THROW(center.Init(c.method, false, table), std::bad_cast);
    }
    // The started mark must not survive a failure, whichever way Init failed, or a later Init
    // would return at once with nothing registered.
    EXPECT_FALSE(center.initialized()) << "a failed Init may be tried again";
  }
}

TEST(ManagerCenterTest, ProductConstructorRegistersManagersInOrder) {
  TestEnv env;
  env.WriteConfig(R"({"version":"2.2.0","showLogFlag":"false"})");
  // The old cache folder has to exist beforehand to show that startup removes it.
  std::filesystem::create_directories(env.storage.Path("HTTPCache/old"));
  ManagerCenter::Singleton().Init("Quorvel", false, ApplicationManagerConstructors());
  MethodManager* loader = ManagerCenter::Singleton().Get<MethodManager>();
  ASSERT_NE(loader, nullptr);
  EXPECT_EQ(loader->GetMethodName(), "Quorvel");
  EXPECT_FALSE(loader->initialized());
  ASSERT_NE(GameConfig::Singleton(), nullptr);
  EXPECT_EQ(GameConfig::Singleton()->LocalVersion(), "2.2.0");
  EXPECT_FALSE(std::filesystem::exists(env.storage.Path("HTTPCache")));
  EXPECT_TRUE(std::filesystem::is_directory(env.storage.Path("temp")));
}

TEST(MethodManagerTest, ResourcePathsPreferTheDownloadedCopy) {
  TestEnv env;
  env.WriteConfig(R"({"version":"2.2.0"})");
  ManagerCenter::Singleton().Init("Quorvel", false, ApplicationManagerConstructors());
  const std::string downloaded = env.storage.path() + "/archive/Quorvel/2.2.0/";
  EXPECT_EQ(MethodManager::ResourcePath(), env.storage.path() + "/archive/Quorvel/2.2.0");
  EXPECT_EQ(MethodManager::GetResPath("Quorvel.bytes"), env.packaged.path() + "/Quorvel/Android/Quorvel.bytes");
  // The answer depends on the file being there at the time of the call, so the same name now gives
  // the downloaded path.
  env.WriteFile(downloaded + "Quorvel.bytes", "x");
  EXPECT_EQ(MethodManager::GetResPath("Quorvel.bytes"), downloaded + "Quorvel.bytes");
}

}  // namespace
}  // namespace quorvel
