// The static agents, the player activity and the facade accessors, through the real bridge and the
// stand-in host.
#include <gtest/gtest.h>

#include "native/android/device_android.h"
#include "native/android/media_library_android.h"
#include "native/android/player_activity_agent.h"
#include "native/android/system_dialog_android.h"
#include "native/device.h"
#include "native/media_library.h"
#include "native/system_dialog.h"
#include "native_env.h"

namespace quorvel {
namespace {

using test::NativeEnv;

// Checks the static Java agents and then the NativePlugins accessors over the real bridge. This
// agent names a class that does not exist, so its calls fail at the class lookup, log the cause
// and return the default of the requested type. For the facades, a registration decides which
// implementation is made; the first access adds it to the shared node, and later ones find it
// there. Once that node is destroyed, the accessors return null.
class MissingClassAgent : public JavaClassStaticAgent<MissingClassAgent> {
 public:
  std::string mJavaClassName() const override { return "com.veltrop.common.device.Missing"; }
};

TEST(JavaClassStaticAgentTest, AMissingClassLogsAndGivesTheDefault) {
  NativeEnv n;
  auto& logs = n.env.logs;
  EXPECT_FALSE(MissingClassAgent::Singleton().CallStatic<JavaObject>("getInstance"));
  EXPECT_EQ(MissingClassAgent::Singleton().CallStatic<int>("GetMute"), 0);
  EXPECT_EQ(MissingClassAgent::Singleton().GetStatic<std::string>("name"), "");
  // Three calls give three class errors and three exceptions, because the lookup is tried again
  // each time. The method and field messages are counted by name and so appear once each.
  EXPECT_EQ(logs.Count(LogType::Error, "Could not get class com.veltrop.common.device.Missing"), 3);
  EXPECT_EQ(logs.Count("Could not call class method getInstance of class com.veltrop.common.device.Missing"), 1);
  EXPECT_EQ(logs.Count("Could not get class field name of class com.veltrop.common.device.Missing"), 1);
  EXPECT_EQ(logs.Count(LogType::Exception, "ClassNotFoundException: com.veltrop.common.device.Missing"), 3);

  // Clearing the log makes the counts below start from zero.
  logs.Clear();
  MissingClassAgent::Singleton().CallStatic("ShowMessagePopup", {std::string("t")});
  EXPECT_EQ(logs.Count("Could not call class method"), 0);  // the form without a result names no method
  EXPECT_EQ(logs.Count(LogType::Exception, "ClassNotFoundException"), 1);

  // A method the class lacks, and a result of another type, take the same way out.
  EXPECT_EQ(AndroidGlobalPlatform::Singleton().CallStatic<int>("NoSuchMethod"), 0);
  EXPECT_EQ(PlayerActivityAgent::Singleton().CallStatic<std::string>("getInstance"), "");
  // Three since the log was cleared: the missing class, the missing method and the result that is
  // not a string.
  EXPECT_EQ(logs.Count(LogType::Exception), 3);
}

TEST(JavaClassStaticAgentTest, TheContextIsTheCurrentActivity) {
  NativeEnv n;
  JavaObject activity = PlayerActivityAgent::CurrentActivity();
  ASSERT_TRUE(activity);
  // Two separate lookups have to lead to the same Java object, not merely to an equal class name.
  EXPECT_TRUE(PlayerActivityAgent::CurrentContext().SameAs(activity));
  EXPECT_EQ(activity.ClassName(), "com.quorvel.player.PlayerActivity");
}

// An implementation is registered for the facade it derives from, or the build fails.
template <class T, class Impl>
concept Registrable = requires { NativePlugins::Register<T, Impl>(); };
// The valid pair comes first: without it, a concept that never held would satisfy both negative
// checks.
static_assert(Registrable<Device, DeviceAndroid>);
// A real implementation, but of another facade.
static_assert(!Registrable<Device, SystemDialogAndroid>);
// The right two types the wrong way round: the facade does not derive from its implementation.
static_assert(!Registrable<DeviceAndroid, Device>);

TEST(NativePluginsTest, ARegistrationReplacesTheOneBeforeForItsFacadeOnly) {
  NativeEnv n;
  struct QuietDevice : Device {
    std::string GetChannel() override { return "quiet"; }
  };
  // Registered before the first access, since a facade already made would be returned as it is.
  NativePlugins::Register<Device, QuietDevice>();
  EXPECT_EQ(NativePlugins::device()->GetChannel(), "quiet");
  EXPECT_NE(dynamic_cast<SystemDialogAndroid*>(NativePlugins::systemDialog()), nullptr);
}

TEST(NativePluginsTest, FacadesAreMadeOnceAsTheAndroidImplementation) {
  NativeEnv n;
  Device* device = NativePlugins::device();
  ASSERT_NE(device, nullptr);
  EXPECT_NE(dynamic_cast<DeviceAndroid*>(device), nullptr);
  // A second access returns the same object rather than making another.
  EXPECT_EQ(NativePlugins::device(), device);
  EXPECT_EQ(device->node().name(), "NativePlugins");
  EXPECT_NE(dynamic_cast<SystemDialogAndroid*>(NativePlugins::systemDialog()), nullptr);
  EXPECT_NE(dynamic_cast<MediaLibraryAndroid*>(NativePlugins::mediaLibrary()), nullptr);
  // Looking up by the base type also finds derived components, so one result rules out a plain
  // Device beside the Android one.
  EXPECT_EQ(device->node().GetComponents<Device>().size(), 1u);
  EXPECT_TRUE(dynamic_cast<DeviceAndroid*>(device)->PluginPlatform());
}

TEST(NativePluginsTest, AnExistingImplementationIsReturnedAndNothingAdded) {
  NativeEnv n;
  NativePlugins* plugins = NativePlugins::Singleton();
  ASSERT_NE(plugins, nullptr);
  // Added by hand before the accessor has run, so the accessor has to find this component instead
  // of making its own.
  auto& placed = plugins->node().AddComponent<DeviceAndroid>();
  EXPECT_EQ(NativePlugins::device(), &placed);
  EXPECT_EQ(plugins->node().GetComponents<Device>().size(), 1u);
}

TEST(NativePluginsTest, WithoutAnImplementationThePlainFacadeAnswers) {
  NativeEnv n;
  // Has to come before the first access; with nothing registered, the accessor falls back to the
  // facade class itself.
  NativePlugins::ClearImplementations();
  Device* device = NativePlugins::device();
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(dynamic_cast<DeviceAndroid*>(device), nullptr);
  EXPECT_EQ(device->GetURLConnection(), "");
  EXPECT_TRUE(n.env.logs.Contains("mobile only"));
  EXPECT_EQ(device->GetChannel(), "Android");
}

TEST(NativePluginsTest, AccessorsAreAbsentOnceTheNodeIsDestroyed) {
  NativeEnv n;
  // Makes a facade first, so that the null below results from the destroyed node and not from a
  // facade that never could be made.
  ASSERT_NE(NativePlugins::device(), nullptr);
  n.env.engine.Destroy(NativePlugins::Singleton()->node());
  n.env.engine.Step(1.0 / 60);
  EXPECT_EQ(NativePlugins::device(), nullptr);
  // These two were not accessed earlier in this test, so null here also shows that an accessor
  // does not create a new node to replace the destroyed one.
  EXPECT_EQ(NativePlugins::mediaLibrary(), nullptr);
  EXPECT_EQ(NativePlugins::systemDialog(), nullptr);
}

}  // namespace
}  // namespace quorvel
