// Host operations reached from hot-fix code: timers, the log console, the asset map, XML files,
// cloud uploads.
#include <gtest/gtest.h>

#include "util/file_utils.h"
#include "content/r_asset_map.h"
#include "hot_fix_env.h"
#include "hotfix/client_app.h"
#include "console/show_log.h"
#include "net/cloud_upload/cloud_upload_settings.h"
#include "platform/http/http.h"
#include "servers/object_store_server.h"
#include "servers/test_certificate.h"
#include "support/temp_folder.h"
#include "timer/timer_manager.h"

namespace quorvel {
namespace {

using test::HotFixEnv;

// The loader and the ClientApp running, so timer passes follow each forwarded Update.
class HostApiTest : public ::testing::Test {
 protected:
  // Ends with an emptied journal, so creation entries are gone and the first step of each test
  // begins with Start. A failed assertion here keeps the test body from running.
  void SetUp() override {
    env.PlaceDownloaded();
    env.loader->Init();
    ManagerCenter::Singleton().Add(std::make_shared<TimerManager>());
    ASSERT_NE(ClientApp::Singleton(), nullptr);
    env.Journal();
  }
  // For script methods that return a string. The number of arguments takes part in the lookup, and
  // env.Call throws when no method matches.
  std::string Text(std::string_view type, std::string_view method, std::initializer_list<ScriptValue> args = {}) {
    return env.Call(type, method, args).Get<std::string>();
  }
  HotFixEnv env;
};

TEST_F(HostApiTest, ScriptTimersRunFromTheFrameAndUnregister) {
  // Starts three timers: a permanent one, a one-shot one and a millisecond one that is
  // unregistered again.
  env.Call("SharedLibary.Timers", "Start");
  EXPECT_EQ(env.Journal(), "forever");  // a permanent timer calls at once
  env.engine.Step(1.0);
  // The one-shot timer is not yet due after 1.0; it fires in the second step, at 2.0 in all.
  EXPECT_EQ(env.Journal(), "Start,Update,forever,LateUpdate");
  env.engine.Step(1.0);
  // Newest first; the one-shot timer hands its own wrapper to its callback.
  EXPECT_EQ(env.Journal(), "Update,forever,oneShot:0:True:True,LateUpdate");
  env.Call("SharedLibary.Timers", "StopForever");
  env.engine.Step(1.0);
  EXPECT_EQ(env.Journal(), "Update,LateUpdate");  // the unregistered millisecond timer never ran either
  // The one-shot timer was never unregistered by the test: having fired, it left the list by
  // itself.
  EXPECT_TRUE(TimerManager::Singleton()->timeLines().empty());
}

TEST_F(HostApiTest, ScriptSteersItsTimeLine) {
  // In this text the second number falls and the third rises with time, and together they stay 10:
  // a step of 4.0 turns "4:10:0" into "4:6:4". Rewind brings back 10 and 0 and, like setting the
  // interval, calls the callback at once.
  EXPECT_EQ(Text("SharedLibary.Timers", "Steer"), "4:10:0:False");
  EXPECT_EQ(env.Journal(), "tick:0");  // setting the interval calls at once
  env.engine.Step(4.0);
  EXPECT_EQ(Text("SharedLibary.Timers", "State"), "4:6:4:False");
  EXPECT_EQ(env.Journal(), "Start,Update,tick:4,LateUpdate");
  env.Call("SharedLibary.Timers", "Rewind");
  EXPECT_EQ(Text("SharedLibary.Timers", "State"), "4:10:0:False");
  EXPECT_EQ(env.Journal(), "tick:0");
  env.Call("SharedLibary.Timers", "End");
  // As long as the whole time line, so an ended one that was still being run would show a tick
  // here.
  env.engine.Step(10.0);
  EXPECT_EQ(env.Journal(), "Update,LateUpdate");
  EXPECT_TRUE(TimerManager::Singleton()->timeLines().empty());

  (void)Text("SharedLibary.Timers", "Steer");
  env.Call("SharedLibary.Timers", "ClearAll");
  env.engine.Step(4.0);
  // The tick:0 comes from the second Steer, whose journal was not read. The step of 4.0 would have
  // added tick:4 had ClearAll left the time line in place.
  EXPECT_EQ(env.Journal(), "tick:0,Update,LateUpdate");

  // Without a registered timer manager hot-fix code gets a null reference, not a crash.
  ManagerCenter::Singleton().Remove<TimerManager>();
  EXPECT_THROW(env.Call("SharedLibary.Timers", "ClearAll"), ScriptError);
}

TEST_F(HostApiTest, ScriptShowsTheConsoleAndReadsTheAssetMap) {
  ShowLog* console = ShowLog::Singleton();
  ASSERT_NE(console, nullptr);
  console->Create();
  // Create leaves the console hidden; this makes sure that the active state seen below is the
  // script's doing.
  ASSERT_FALSE(console->cachedNode().activeSelf());
  EXPECT_EQ(Text("SharedLibary.Content", "Console"), "ShowLog:True");
  EXPECT_TRUE(console->cachedNode().activeSelf());

  RAssetMap* map = RAssetMap::Singleton();
  map->AddAssetEntry(std::make_shared<AssetMapEntry>("Lobby.prefab", "gameui_lobby"));
  map->AddAssetEntry(std::make_shared<AssetMapEntry>("Forest.prefab", "levelscene3_forest"));
  map->AddAssetEntry(std::make_shared<AssetMapEntry>("Shop.prefab", "gameui_shop"));
  // A second asset in a bundle already known: the lists below must name gameui_lobby once.
  map->AddAssetEntry(std::make_shared<AssetMapEntry>("Icon.png", "gameui_lobby"));
  // The third field holds only the gameui bundles, the fourth all of them in the order they were
  // first added, not sorted. The closing 0 is read after the script emptied the map, which the
  // host side then confirms.
  EXPECT_EQ(Text("SharedLibary.Content", "Assets"),
            "gameui_lobby|True|gameui_lobby,gameui_shop|gameui_lobby,levelscene3_forest,gameui_shop|0");
  EXPECT_TRUE(map->GetAllBundleName().empty());
}

TEST_F(HostApiTest, ScriptReadsAnXmlFile) {
  const std::string folder = env.storage.path();
  struct Case {
    const char* content;
    // The script prints an element's attributes, its own text, then its children, so "tail" moves
    // ahead of <a> although it follows it in the file. An empty file and a malformed one both come
    // back as null.
    const char* seen;
  } cases[] = {
      {R"(<root id="7" 名="值"><a>hi:there</a><b k="x"/>tail</root>)", "<root id=7 名=值>tail<a>hi:there</><b k=x></></>:7:True"},
      {"", "null"},
      {"<root><open></root>", "null"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string path = folder + "/f" + std::to_string(n++) + ".xml";
    FileUtils::WriteAllText(path, c.content);
    EXPECT_EQ(Text("SharedLibary.Content", "Xml", {ScriptValue(path)}), c.seen) << c.content;
  }
  // Files are numbered from 0, so f2 is the malformed third case. The space after the name
  // requires the log entry to go on past the path.
  EXPECT_TRUE(env.logs.Contains(folder + "/f2.xml ", LogType::Exception));
}

TEST_F(HostApiTest, ScriptUploadsToTheObjectStore) {
  TempFolder certFolder;
  const TestCertificate cert = TestCertificate::Create(certFolder.path());
  ObjectStoreServer store({.certificateFile = cert.certificateFile, .keyFile = cert.keyFile,
                           .accessKey = "script-ak", .secretKey = "script-sk"});
  // The store serves the certificate made for this run, which the client has no other reason to
  // accept.
  HttpClient::Instance().SetExtraCaFile(cert.certificateFile);
  QiNiuTools::CloudUploadSettings settings = QiNiuTools::CloudUploadSettings::Defaults();
  // Sends the zone query to the local store, so that uploads stay within the test.
  settings.zoneQueryHost = store.Host();
  QiNiuTools::CloudUploadSettings::Set(settings);
  struct Case {
    const char* method;
    const char* secretKey;
    const char* bucket;
    // Text to look for within the journal, not the whole of it: frames add lifecycle entries, and
    // the hash is left open.
    std::string journal;
  } cases[] = {
      {"Upload", "script-sk", "script-bucket", R"(uploaded:{"hash":)"},
      {"Upload", "not-the-secret", "script-bucket-refused", "upload-failed"},
      {"UploadWithCause", "script-sk", "script-bucket-cause", R"(uploaded:{"hash":)"},
      {"UploadWithCause", "not-the-secret", "script-bucket-cause-refused",
       "upload-failed:upload of notes/a.txt refused by " + store.Host() + " with status 401: bad token"},
  };
  // Each case has its own bucket, so an object stored by an earlier success cannot hide what a
  // refused upload did.
  for (const Case& c : cases) {
    env.Call("SharedLibary.Cloud", c.method,
             {ScriptValue("script-ak"), ScriptValue(c.secretKey), ScriptValue("notes/a.txt"), ScriptValue(c.bucket)});
    std::string journal;
    ASSERT_TRUE(env.PumpUntil([&] {
      // Each read empties the journal, so the pieces are joined until the outcome appears. The
      // string is new for each case, which keeps an earlier outcome from ending the wait.
      journal += env.Journal();
      return journal.find(c.journal) != std::string::npos;
    })) << journal;
  }
  EXPECT_EQ(store.Object("script-bucket", "notes/a.txt"), "from script");
  EXPECT_EQ(store.Object("script-bucket-cause", "notes/a.txt"), "with cause");
  EXPECT_FALSE(store.Object("script-bucket-refused", "notes/a.txt"));

  // A file above the threshold goes up in parts, with progress heard in script.
  settings.partSize = 1024 * 1024;
  settings.resumableThreshold = 1024 * 1024;
  QiNiuTools::CloudUploadSettings::Set(settings);
  TempFolder files;
  // 2 * 1048576 + 5 = 2097157 bytes: two full parts and a last one of 5 bytes, so the short tail
  // is covered too.
  const std::string content(2 * 1024 * 1024 + 5, 'q');
  FileUtils::WriteAllText(files.Path("rec.bin"), content);
  env.Call("SharedLibary.Cloud", "UploadFile",
           {ScriptValue("script-ak"), ScriptValue("script-sk"), ScriptValue("rec/1.bin"), ScriptValue("script-bucket"),
            ScriptValue(files.Path("rec.bin"))});
  std::string journal;
  ASSERT_TRUE(env.PumpUntil([&] {
    journal += env.Journal();
    // Waits for the common prefix only; the exact outcome is checked below, where a mismatch
    // prints the journal.
    return journal.find("file-") != std::string::npos;
  })) << journal;
  // The comma belongs to the search: it ends the number and shows that another entry follows, so
  // even the full count is reported before the journal's last entry.
  EXPECT_NE(journal.find("progress:0/2097157,"), std::string::npos) << journal;
  EXPECT_NE(journal.find("progress:2097157/2097157,"), std::string::npos) << journal;
  EXPECT_NE(journal.find("file-uploaded:{\"hash\":"), std::string::npos) << journal;
  EXPECT_EQ(store.Object("script-bucket", "rec/1.bin"), content);
  // These settings are static and outlive the test; left in place, they would point later tests in
  // this process at a store that is gone.
  QiNiuTools::CloudUploadSettings::Set(QiNiuTools::CloudUploadSettings::Defaults());
}

}  // namespace
}  // namespace quorvel
