#include "launch/launcher.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "content/r_asset_map.h"
#include "core/host_call_out.h"
#include "hotfix/method_manager.h"
#include "launch/hotfix_update_panel.h"
#include "launch/loading_panel.h"
#include "launch/release_update_panel.h"
#include "launch/start_scene.h"
#include "engine/ui/engine_ui.h"
#include "product/quorvel_manager_constructor.h"
#include "platform/http/http.h"
#include "preview/preview_window.h"
#include "servers/api_server.h"
#include "support/image_compare.h"
#include "support/test_env.h"
#include "util/string_utils.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using test::TestEnv;

// The demo package pointed at a scripted API server, and the start scene built over it.
class LancherTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { s_api = new ApiServer(); }
  static void TearDownTestSuite() {
    // HttpClient is a process-wide instance that outlives the server, so its idle connections are
    // closed before the server they lead to is deleted.
    HttpClient::Instance().CloseIdleConnections();
    delete s_api;
  }
  void SetUp() override {
    // Each test has its own m_server folder, so after the reset the shared server is pointed at
    // the new one.
    s_api->Reset();
    s_api->ServeFolder(m_server.path());
  }

  // Copies the demo package and writes the config before the scene is built, because building it
  // starts the managers that read both. The version check may go out soon after, so the tests
  // script the server's reply before they call this.
  StartScene Start(TestEnv& env) {
    fs::copy(std::string(QUORVEL_DEMO_DIR) + "/packaged", env.packaged.path(), fs::copy_options::recursive);
    env.WriteConfig(R"({"version":"2.2.0","apiUrl":")" + s_api->Url("") + R"("})");
    return BuildStartScene(env.engine, ApplicationManagerConstructors());
  }

  // The version check answers with these entries (JSON objects, without the brackets).
  void Offer(const std::string& entries) {
    // An empty string gives "data":[], which means no update of either kind.
    s_api->SetReply("/student/version/check", {.body = R"({"code":0,"data":[)" + entries + "]}"});
  }
  // Update type 3 is a content update. The version is the main version 2.2.0 plus a fourth number,
  // and the list URL points at the file ServeList writes.
  std::string ContentEntry(const std::string& version = "2.2.0.1") {
    return R"({"updateType":3,"version":")" + version + R"(","resourceUrl":")" + s_api->Url("/c/version.json") + R"("})";
  }
  // A server list of the given files (name -> content), written beside it.
  void ServeList(const std::vector<std::pair<std::string, std::string>>& files, const std::string& listOverride = {}) {
    // Checksums and sizes are taken from the real bytes, so the files pass the launcher's checks.
    // listOverride replaces just the text of version.json: a second call with no files and an
    // override changes the list and leaves the files of the first call on the server.
    std::vector<ResInfo> list;
    fs::create_directories(m_server.Path("c"));
    for (const auto& [name, content] : files) {
      fs::create_directories(fs::path(m_server.Path("c/" + name)).parent_path());
      std::ofstream(m_server.Path("c/" + name), std::ios::binary) << content;
      list.push_back({name, StringUtils::GetMd5Str(content), static_cast<std::int64_t>(content.size())});
    }
    std::ofstream(m_server.Path("c/version.json")) << (listOverride.empty() ? ResInfo::EncodeList(list) : listOverride);
  }
  // Compares the whole path, and each match adds 1 because the bool converts to a number.
  std::size_t Requests(std::string_view path) const {
    std::size_t n = 0;
    for (const auto& r : s_api->Requests()) n += r.path == path;
    return n;
  }
  // Accepts null, because a StartScene that has not been filled has no panels yet.
  static bool Shown(Component* panel) { return panel && panel->node().activeSelf(); }
  // The update confirmed while its second file is missing on the server: `scene` at the failure prompt.
  void StartWithAFailedFile(TestEnv& env, StartScene& scene) {
    // The scene comes back through a parameter because ASSERT macros need a void function. A
    // failed ASSERT leaves just this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop
    // as well.
    Offer(ContentEntry());
    ServeList({{"one.json", "1"}, {"two.json", "2"}});
    // Removed after the list was written: the list still names two.json, but its download fails
    // while one.json arrives.
    fs::remove(m_server.Path("c/two.json"));
    scene = Start(env);
    ASSERT_TRUE(env.PumpUntil([&] { return Shown(scene.content); }));
    scene.content->controls().confirm->Press();
    ASSERT_TRUE(env.PumpUntil([&] { return scene.launcher->updateStatus() == UpdateStatus::UpdateFailed; }));
  }

  TempFolder m_server;
  static inline ApiServer* s_api = nullptr;
};

TEST_F(LancherTest, NoUpdateHandsOverAtOnce) {
  TestEnv env;
  Offer("");
  StartScene scene = Start(env);
  ASSERT_TRUE(env.PumpUntil([&] { return scene.launcher->updateStatus() == UpdateStatus::Updated; }));
  EXPECT_NE(env.engine.FindNode("ClientApp"), nullptr);
  // The singleton and its Runtime exist once the hand-over has loaded the hot-fix code, so these
  // two checks tell a real start from a mere change of status.
  ASSERT_NE(MethodManager::Singleton(), nullptr);
  EXPECT_NE(MethodManager::Singleton()->Runtime, nullptr);  // the packaged hot-fix assembly runs
  EXPECT_EQ(env.engine.orientation(), ScreenOrientation::LandscapeLeft);
  EXPECT_EQ(Tweens::capacity(), 256);
}

// After the hand-over the panels stay until the application draws; then none of them shows under it.
TEST_F(LancherTest, ThePanelsLeaveOnceTheApplicationHasACanvas) {
  TestEnv env;
  Offer("");
  StartScene scene = Start(env);
  ASSERT_TRUE(env.PumpUntil([&] { return scene.launcher->updateStatus() == UpdateStatus::Updated; }));
  env.engine.Step(1.0 / 60);
  EXPECT_TRUE(scene.loading->node().activeInHierarchy());  // nothing else to show yet
  env.engine.CreateNode("Lesson").AddComponent<UiCanvas>();
  env.engine.Step(1.0 / 60);
  EXPECT_FALSE(scene.loading->node().activeSelf());
  EXPECT_FALSE(scene.content->node().activeSelf());
  EXPECT_FALSE(scene.release->node().activeSelf());
}

// An application that draws nothing (the packaged one offline) must not run under a loading line
// that still says it is updating.
TEST_F(LancherTest, ThePanelsLeaveAfterASecondWhenTheApplicationDrawsNothing) {
  TestEnv env;
  Offer("");
  StartScene scene = Start(env);
  ASSERT_TRUE(env.PumpUntil([&] { return scene.launcher->updateStatus() == UpdateStatus::Updated; }));
  // A transfer that ends after the frame's hooks is seen by the launcher only the frame after.
  env.engine.Step(1.0 / 60);
  env.engine.Step(0.5);
  EXPECT_TRUE(scene.loading->node().activeInHierarchy());
  // Then frame by frame until the panels leave: about a second after the hand-over.
  double shown = 0.5;
  while (scene.loading->node().activeSelf() && shown < 3) {
    env.engine.Step(1.0 / 60);
    shown += 1.0 / 60;
  }
  EXPECT_FALSE(scene.loading->node().activeSelf());
  EXPECT_GE(shown, 0.95);
  EXPECT_LE(shown, 1.1);
}

TEST_F(LancherTest, FiveFailedListDownloadsBringTheFailurePromptAndRetryMakesFiveMore) {
  TestEnv env;
  Offer(ContentEntry());  // its list is not on the server
  StartScene scene = Start(env);
  ASSERT_TRUE(env.PumpUntil([&] { return scene.launcher->updateStatus() == UpdateStatus::UpdateFailed; }));
  // A failed list download goes back to the version check, so both addresses are asked five times
  // before the user is prompted.
  EXPECT_EQ(Requests("/c/version.json"), 5u);
  EXPECT_EQ(Requests("/student/version/check"), 5u);
  ASSERT_TRUE(Shown(scene.content));
  auto controls = scene.content->controls();
  EXPECT_EQ(controls.text->text,
            "下载文件失败，请点击重试！\r\n\r\n<color=#FD3E58FF><size=22>请检查网络，或是否对应用开启了网络权限</size></color>");
  EXPECT_EQ(controls.confirmText->text, "重试");
  EXPECT_EQ(controls.cancelText->text, "取消");
  EXPECT_TRUE(Shown(scene.loading));  // never hidden under a prompt

  controls.confirm->Press();  // retry
  EXPECT_FALSE(Shown(scene.content));
  // The count is awaited first, so that an UpdateFailed left from the first round cannot end the
  // next wait early. Retry allows five new attempts: 5 + 5 = 10.
  ASSERT_TRUE(env.PumpUntil([&] { return Requests("/c/version.json") == 10u; }));
  ASSERT_TRUE(env.PumpUntil([&] { return scene.launcher->updateStatus() == UpdateStatus::UpdateFailed; }));
  EXPECT_EQ(Requests("/c/version.json"), 10u);
  controls.cancel->Press();  // leaves the app
  EXPECT_TRUE(env.engine.quitRequested());
}

TEST_F(LancherTest, ForcedReleaseStaysUpAndItsExitLeaves) {
  TestEnv env;
  Offer(R"({"updateType":1,"launchType":1,"version":"2.3.0","setupUrl":"https://example.invalid/安装 包.apk","dec":"新功能"},)" +
        ContentEntry());
  std::vector<std::string> opened;
  env.engine.urlOpener().Replace([&](std::string_view url) { opened.emplace_back(url); return true; });
  StartScene scene = Start(env);
  ASSERT_TRUE(env.PumpUntil([&] { return Shown(scene.release); }));
  auto c = scene.release->controls();
  EXPECT_EQ(c.exitText->text, "退出应用");
  EXPECT_EQ(c.tittle->text, "【新版本2.3.0说明】\n");
  EXPECT_EQ(c.content->text, "新功能");
  c.updateBtn->Press();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "https://example.invalid/%E5%AE%89%E8%A3%85%20%E5%8C%85.apk");
  EXPECT_TRUE(Shown(scene.release));  // the prompt stays up
  for (int i = 0; i < 30; ++i) env.engine.Step(1.0 / 60);
  EXPECT_EQ(scene.launcher->updateStatus(), UpdateStatus::Updating);
  EXPECT_EQ(Requests("/c/version.json"), 0u);  // no content check
  c.exitBtn->Press();
  EXPECT_TRUE(env.engine.quitRequested());
}

// The setup address comes from the server: only a web address reaches the system's opener.
TEST_F(LancherTest, ASetupAddressThatIsNotHttpIsNotOpened) {
  for (const char* url : {"file:///data/data/app/secret", "intent://scan#Intent;scheme=x;end", "javascript:alert(1)"}) {
    TestEnv env;
    Offer(std::string(R"({"updateType":1,"launchType":1,"version":"2.3.0","setupUrl":")") + url + R"("},)" + ContentEntry());
    std::vector<std::string> opened;
    env.engine.urlOpener().Replace([&](std::string_view u) { opened.emplace_back(u); return true; });
    StartScene scene = Start(env);
    ASSERT_TRUE(env.PumpUntil([&] { return Shown(scene.release); })) << url;
    scene.release->controls().updateBtn->Press();
    EXPECT_TRUE(opened.empty()) << url;
    EXPECT_TRUE(env.logs.Contains("refused to open a setup address", LogType::Error)) << url;
  }
}

TEST_F(LancherTest, OptionalReleaseExitHidesItAndChecksContent) {
  // With update type 2, launch types 0 and 2 behave alike: the exit button reads "later" instead
  // of "leave the app", and pressing it carries on with the content check.
  for (int launchType : {0, 2}) {
    TestEnv env;
    // Both passes use the same server, so the records are cleared to make the count of 1 below
    // hold for each pass.
    s_api->ClearRecords();
    Offer(R"({"updateType":2,"launchType":)" + std::to_string(launchType) + R"(,"version":"2.3.0","setupUrl":"s"},)" +
          ContentEntry());
    // Writes a valid list with no entries, so the comparison finds nothing to fetch and the start
    // goes on without a prompt.
    ServeList({});  // an empty server list: nothing to fetch
    StartScene scene = Start(env);
    ASSERT_TRUE(env.PumpUntil([&] { return Shown(scene.release); }));
    auto c = scene.release->controls();
    EXPECT_EQ(c.exitText->text, "稍后升级");
    c.exitBtn->Press();
    EXPECT_FALSE(Shown(scene.release));
    ASSERT_TRUE(env.PumpUntil([&] { return scene.launcher->updateStatus() == UpdateStatus::Updated; }));
    EXPECT_EQ(Requests("/c/version.json"), 1u);
    EXPECT_FALSE(env.engine.quitRequested());
  }
}

TEST_F(LancherTest, ContentOfAnotherMainVersionIsIgnored) {
  TestEnv env;
  Offer(ContentEntry("2.3.1.0"));
  StartScene scene = Start(env);
  ASSERT_TRUE(env.PumpUntil([&] { return scene.launcher->updateStatus() == UpdateStatus::Updated; }));
  EXPECT_EQ(Requests("/c/version.json"), 0u);
}

TEST_F(LancherTest, AServerListEqualToTheLocalOneStartsAtOnce) {
  TestEnv env;
  Offer(ContentEntry());
  // The packaged list, its checksums in lower case.
  auto local = ResInfo::DecodeList(env.ReadFile(std::string(QUORVEL_DEMO_DIR) + "/packaged/Quorvel/Android/version.json"));
  ASSERT_TRUE(local);
  // Only the case of the hex digits now differs from the packaged list. A comparison that minded
  // case would offer the whole package as an update.
  for (ResInfo& entry : *local)
    for (char& ch : entry.md5) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  ServeList({}, ResInfo::EncodeList(*local));
  StartScene scene = Start(env);
  ASSERT_TRUE(env.PumpUntil([&] { return scene.launcher->updateStatus() == UpdateStatus::Updated; }));
  EXPECT_FALSE(Shown(scene.content));
  EXPECT_EQ(Requests("/c/version.json"), 1u);
}

TEST_F(LancherTest, ConfirmedUpdateDownloadsRecordsAndHandsOver) {
  TestEnv env;
  Offer(ContentEntry());
  // The sizes add up to 1048576 + 524288 = 1572864 bytes, which is 1.5 × 1048576 and so shows as
  // 1.50MB.
  ServeList({{"lessons/a.json", std::string(1048576, 'a')}, {"lessons/b.json", std::string(524288, 'b')}});
  StartScene scene = Start(env);
  ASSERT_TRUE(env.PumpUntil([&] { return Shown(scene.content); }));
  auto c = scene.content->controls();
  EXPECT_NE(c.text->text.find("文件大小：1.50MB"), std::string::npos) << c.text->text;
  c.confirm->Press();
  // Checked before any further frame: the press itself hides the prompt and changes the loading
  // text.
  EXPECT_FALSE(Shown(scene.content));
  EXPECT_EQ(scene.loading->text()->text, "正在下载文件，请稍候...");
  ASSERT_TRUE(env.PumpUntil([&] { return scene.launcher->updateStatus() == UpdateStatus::Updated; }));
  const std::string folder = env.storage.Path("archive/Quorvel/2.2.0/");
  EXPECT_EQ(fs::file_size(folder + "lessons/b.json"), 524288u);
  // The version is stored beside the files; it is what later tells which content version is
  // installed.
  EXPECT_EQ(env.ReadFile(folder + "serverVersion"), "2.2.0.1");
  EXPECT_FLOAT_EQ(scene.loading->slider()->value(), 1.0f);
  EXPECT_NE(env.engine.FindNode("ClientApp"), nullptr);
}

TEST_F(LancherTest, AFailedContentFileBringsTheFailurePromptAtOnce) {
  TestEnv env;
  StartScene scene;
  ASSERT_NO_FATAL_FAILURE(StartWithAFailedFile(env, scene));
  // Unlike a failed list, which is tried five times, a failed file goes to the prompt after a
  // single version check.
  EXPECT_EQ(Requests("/student/version/check"), 1u);  // no automatic retries
  EXPECT_EQ(scene.content->controls().confirmText->text, "重试");
  // The file that did arrive is already in the local list although the update as a whole failed,
  // so a retry does not need to fetch it again.
  auto local = ResInfo::DecodeList(env.ReadFile(env.storage.Path("archive/Quorvel/2.2.0/version.json")));
  ASSERT_TRUE(local);
  EXPECT_TRUE(std::any_of(local->begin(), local->end(), [](const ResInfo& r) { return r.name == "one.json"; }));
  // After a retry the update prompt keeps the failure prompt's captions and confirm downloads.
  std::ofstream(m_server.Path("c/two.json")) << "2";
  // This press is the retry and just starts a new check; the download begins with the second
  // press, on the update prompt.
  scene.content->controls().confirm->Press();
  ASSERT_TRUE(env.PumpUntil([&] { return Shown(scene.content); }));
  EXPECT_EQ(scene.content->controls().confirmText->text, "重试");
  // What is left is the one byte of two.json, 1 / 1024 KB, which rounds to 0.00KB.
  EXPECT_NE(scene.content->controls().text->text.find("文件大小：0.00KB"), std::string::npos);
  scene.content->controls().confirm->Press();
  ASSERT_TRUE(env.PumpUntil([&] { return scene.launcher->updateStatus() == UpdateStatus::Updated; }));
}

// The failure prompt as a student sees it after a content file failed, drawn in the preview window
// (SDL's offscreen driver) and compared with its reference picture.
TEST_F(LancherTest, FailurePromptPictureAfterAFailedFile) {
  if (test::WindowLeaksUnattributable()) GTEST_SKIP() << "a leak-checked build cannot judge the window";
  // SDL reads the driver name when its video part starts, so it is set before the window is
  // opened.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  TestEnv env;
  // The window uses env.engine and is declared after env, so it is destroyed first.
  std::unique_ptr<PreviewWindow> window = PreviewWindow::Open(env.engine);
  StartScene scene;
  ASSERT_NO_FATAL_FAILURE(StartWithAFailedFile(env, scene));
  for (int i = 0; i < 4; ++i) env.engine.Step(1.0 / 60);  // sizes first drawn get baked
  EXPECT_TRUE(test::MatchesReference(window->Capture(), "failure_prompt"));
}

TEST_F(LancherTest, AnEmptyFirstPanelSlotSkipsAConfirmedUpdate) {
  TestEnv env;
  Offer(ContentEntry());
  ServeList({{"one.json", "1"}});
  fs::copy(std::string(QUORVEL_DEMO_DIR) + "/packaged", env.packaged.path(), fs::copy_options::recursive);
  env.WriteConfig(R"({"version":"2.2.0","apiUrl":")" + s_api->Url("") + R"("})");
  StartScene built = BuildStartScene(env.engine, ApplicationManagerConstructors());
  // The regular launcher is replaced by one whose first slot is null. The frame after Destroy lets
  // the removal take effect before the second launcher is added, so the two do not work on the
  // same panels.
  env.engine.Destroy(built.launcher->node());
  env.engine.Step(1.0 / 60);
  auto& launcher = env.engine.CreateNode("Lancher2").AddComponent<Lancher>(
      std::vector<BaseLancherUI*>{nullptr, built.content, built.release}, ApplicationManagerConstructors());
  ASSERT_TRUE(env.PumpUntil([&] { return Shown(built.content); }));
  built.content->controls().confirm->Press();
  // No frame runs between the press and this check: without a loading panel the confirmed update
  // is passed over at once, and nothing is downloaded.
  EXPECT_EQ(launcher.updateStatus(), UpdateStatus::Updated);
  EXPECT_FALSE(fs::exists(env.storage.Path("archive/Quorvel/2.2.0/one.json")));
}

// Each step of the update flow that raises lands on that stage's failure path with an error line,
// instead of leaving the launcher in Updating for good.
TEST_F(LancherTest, AnUnparsableResourceUrlIsAFailedCheckAndEndsInThePrompt) {
  TestEnv env;
  // A relative address cannot be requested at all, yet it is treated like a failed download, so
  // the check is repeated up to five times before the prompt.
  Offer(R"({"updateType":3,"version":"2.2.0.1","resourceUrl":"c/version.json"})");
  StartScene scene = Start(env);
  ASSERT_TRUE(env.PumpUntil([&] { return scene.launcher->updateStatus() == UpdateStatus::UpdateFailed; }));
  EXPECT_EQ(Requests("/student/version/check"), 5u);
  EXPECT_TRUE(Shown(scene.content));
  EXPECT_EQ(scene.content->controls().confirmText->text, "重试");
  EXPECT_TRUE(env.logs.Contains("update flow: the resource list download failed: not an absolute http(s) URL"));
}

// Named like the real panel, so the launcher finds it by class name; showing it raises.
namespace throwing {
// Keeps the class name of the real panel in a namespace of its own, so both can exist in this
// test. The controls are left empty because Show raises instead of filling them.
class ReleaseUpdatePanel : public quorvel::ReleaseUpdatePanel {
 public:
  ReleaseUpdatePanel() : quorvel::ReleaseUpdatePanel(Controls{}) {}
  void Show() override { throw std::runtime_error("release panel broken"); }
};
}  // namespace throwing

TEST_F(LancherTest, AReleasePromptThatRaisesGoesOnToTheContentCheck) {
  TestEnv env;
  Offer(R"({"updateType":2,"launchType":0,"version":"2.3.0","setupUrl":"s"},)" + ContentEntry());
  ServeList({{"one.json", "1"}});
  StartScene built = Start(env);
  env.engine.Destroy(built.launcher->node());
  env.engine.Step(1.0 / 60);
  auto& release = env.engine.CreateNode("BrokenRelease").AddComponent<throwing::ReleaseUpdatePanel>();
  auto& launcher = env.engine.CreateNode("Lancher2").AddComponent<Lancher>(
      std::vector<BaseLancherUI*>{built.loading, built.content, &release}, ApplicationManagerConstructors());
  ASSERT_TRUE(env.PumpUntil([&] { return Shown(built.content); }));  // the content prompt
  // The launcher is still Updating, as it now waits for the user's answer to the content prompt;
  // the error was logged and did not count as a failed update.
  EXPECT_EQ(launcher.updateStatus(), UpdateStatus::Updating);
  EXPECT_TRUE(env.logs.Contains("update flow: the release check failed: release panel broken"));
}

TEST_F(LancherTest, EntryNamesAreEscapedInUrlsAndKeptAsGivenOnDisk) {
  TestEnv env;
  Offer(ContentEntry());
  // Each name holds a character with a meaning in URLs. Unescaped, "c#d?.json" would be cut at the
  // # and ask for "c", and the % in "100%.json" would start an invalid escape.
  ServeList({{"a b.json", "space"}, {"c#d?.json", "marks"}, {"100%.json", "percent"}});
  StartScene scene = Start(env);
  ASSERT_TRUE(env.PumpUntil([&] { return Shown(scene.content); }));
  scene.content->controls().confirm->Press();
  ASSERT_TRUE(env.PumpUntil([&] { return scene.launcher->updateStatus() == UpdateStatus::Updated; }));
  const std::string folder = env.storage.Path("archive/Quorvel/2.2.0/");
  EXPECT_EQ(env.ReadFile(folder + "a b.json"), "space");
  EXPECT_EQ(env.ReadFile(folder + "c#d?.json"), "marks");
  EXPECT_EQ(env.ReadFile(folder + "100%.json"), "percent");
  // The stored list keeps the raw name as well. An escaped one would not match the server's entry
  // at the next comparison, and the file would be offered again.
  EXPECT_NE(env.ReadFile(folder + "version.json").find(R"("name":"c#d?.json")"), std::string::npos);
}

TEST_F(LancherTest, AContentUpdateThatCannotBeRecordedShowsTheFailurePrompt) {
  TestEnv env;
  Offer(ContentEntry());
  ServeList({{"one.json", "1"}});
  StartScene scene = Start(env);
  ASSERT_TRUE(env.PumpUntil([&] { return Shown(scene.content); }));
  // A file where the content folder should be: nothing can be written into it.
  fs::create_directories(env.storage.Path("archive/Quorvel"));
  // Put there after the prompt is up, so that check and comparison pass normally and the first
  // write of the confirmed update is what fails.
  std::ofstream(env.storage.Path("archive/Quorvel/2.2.0")) << "not a folder";
  scene.content->controls().confirm->Press();
  ASSERT_TRUE(env.PumpUntil([&] { return scene.launcher->updateStatus() == UpdateStatus::UpdateFailed; }));
  EXPECT_TRUE(Shown(scene.content));
  EXPECT_EQ(scene.content->controls().confirmText->text, "重试");
  EXPECT_TRUE(env.logs.Contains("the content update cannot start: cannot create folder"));
}

// A downloaded version.json that is present but unreadable stands for no list at all: the
// packaged one is compared, the update runs, and a whole list is written again.
TEST_F(LancherTest, AnUnreadableDownloadedListIsReplacedByTheUpdate) {
  // An empty file and a list cut off in the middle of a checksum, as an interrupted write could
  // leave them.
  for (const std::string& broken : {std::string(), std::string(R"([{"name":"one.json","md5":"C4CA4238A0B92382)")}) {
    TestEnv env;
    s_api->ClearRecords();
    Offer(ContentEntry());
    ServeList({{"one.json", "1"}});
    env.WriteFile(env.storage.Path("archive/Quorvel/2.2.0/version.json"), broken);
    StartScene scene = Start(env);
    ASSERT_TRUE(env.PumpUntil([&] { return Shown(scene.content); })) << broken;
    scene.content->controls().confirm->Press();
    ASSERT_TRUE(env.PumpUntil([&] { return scene.launcher->updateStatus() == UpdateStatus::Updated; }));
    auto local = ResInfo::DecodeList(env.ReadFile(env.storage.Path("archive/Quorvel/2.2.0/version.json")));
    ASSERT_TRUE(local);
    // The entry is back in a list that decodes, so the broken file was replaced, not added to.
    EXPECT_TRUE(std::any_of(local->begin(), local->end(), [](const ResInfo& r) { return r.name == "one.json"; }));
    EXPECT_EQ(env.ReadFile(env.storage.Path("archive/Quorvel/2.2.0/one.json")), "1");
  }
}

// An update cut off half way, then a start whose version check fails: the update is finished from
// its stored target before the hot-fix code runs, never handed a half-updated folder.
TEST_F(LancherTest, AnInterruptedUpdateIsResumedWhenTheNextCheckFails) {
  // Lives outside both environments and carries the storage folder from the first run to the later
  // ones, as a device's disk would between two launches.
  TempFolder disk;
  {
    TestEnv env;
    StartScene scene;
    ASSERT_NO_FATAL_FAILURE(StartWithAFailedFile(env, scene));
    // Copied inside the block, while the first environment and its storage still exist.
    fs::copy(env.storage.path(), disk.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
  std::ofstream(m_server.Path("c/two.json")) << "2";
  // The check fails once with a server error and once with a good status but a body that is not
  // JSON. Neither answer names a version, so the update has to be finished from what is on disk.
  for (const ServerReply& failing : {ServerReply{.status = 500, .body = "down"}, ServerReply{.status = 200, .body = "odd"}}) {
    TestEnv env;
    // The half-finished storage is restored before Start, since the launcher looks for an
    // unfinished update in it.
    fs::copy(disk.path(), env.storage.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    s_api->SetReply("/student/version/check", failing);
    StartScene scene = Start(env);
    ASSERT_TRUE(env.PumpUntil([&] { return scene.launcher->updateStatus() == UpdateStatus::Updated; }));
    const std::string folder = env.storage.Path("archive/Quorvel/2.2.0/");
    EXPECT_EQ(env.ReadFile(folder + "two.json"), "2");
    EXPECT_EQ(env.ReadFile(folder + "serverVersion"), "2.2.0.1");
    // The mark has to be gone once the update is complete, or a later start would take it for
    // unfinished again.
    EXPECT_FALSE(fs::exists(folder + "pendingUpdate"));
  }
}

TEST_F(LancherTest, ContentLargerThanTheFreeSpaceAsksForSpaceBeforeDownloading) {
  TestEnv env;
  Offer(ContentEntry());
  ServeList({{"one.json", "1"}});
  ServeList({}, R"([{"name":"one.json","md5":")" + StringUtils::GetMd5Str("1") + R"(","size":1073741824000}])");  // 1000 GiB: more than this disk, less than the bound of any device
  StartScene scene = Start(env);
  ASSERT_TRUE(env.PumpUntil([&] { return Shown(scene.content); }));
  scene.content->controls().confirm->Press();
  EXPECT_EQ(scene.launcher->updateStatus(), UpdateStatus::UpdateFailed);
  ASSERT_TRUE(Shown(scene.content));
  const std::string message = scene.content->controls().text->text;
  EXPECT_TRUE(message.starts_with("存储空间不足")) << message;
  EXPECT_NE(message.find("需要2,048,008.00MB"), std::string::npos) << message;
  EXPECT_EQ(scene.content->controls().confirmText->text, "重试");
  EXPECT_EQ(Requests("/c/one.json"), 0u);
}

// A small file system of its own for the storage folder; skipped where mounting is not allowed.
class SmallDisk {
 public:
  explicit SmallDisk(const std::string& at) : m_at(at) {
    // Mounting normally needs root. The exit status tells whether it worked, and the test asks
    // mounted() before it goes on.
    m_mounted = std::system(("mount -t tmpfs -o size=10m tmpfs '" + at + "' 2>/dev/null").c_str()) == 0;
  }
  ~SmallDisk() {
    // The lazy form detaches the folder even while a file in it is still open, so a test that
    // fails early does not leave the mount behind.
    if (m_mounted) [[maybe_unused]] int rc = std::system(("umount -l '" + m_at + "'").c_str());
  }
  bool mounted() const { return m_mounted; }
  // A remount changes the size limit and keeps the files.
  bool Grow() const { return std::system(("mount -o remount,size=40m '" + m_at + "'").c_str()) == 0; }

 private:
  std::string m_at;
  bool m_mounted{false};
};

TEST_F(LancherTest, AFullDiskFailsTheFileWithItsCauseAndTheUpdateConvergesOnceFreed) {
  TestEnv env;
  SmallDisk disk(env.storage.path());
  if (!disk.mounted()) GTEST_SKIP() << "tmpfs cannot be mounted here";
  // The list tells the truth (a lying size is cut off at the size it declares), the space check
  // passes, and then the disk fills up under the download.
  const std::string big(512 << 10, 'x');
  Offer(ContentEntry());
  ServeList({{"big.bin", big}});
  ServeList({}, R"([{"name":"big.bin","md5":")" + StringUtils::GetMd5Str(big) + R"(","size":)" +
                    std::to_string(big.size()) + "}]");
  StartScene scene = Start(env);
  ASSERT_TRUE(env.PumpUntil([&] { return Shown(scene.content); }));
  scene.content->controls().confirm->Press();
  const std::string filler = env.storage.Path("filler");
  {
    std::ofstream fill(filler, std::ios::binary);
    const std::string block(1 << 20, 'f');
    // Up to 12 blocks of 1 MB are written to a 10 MB disk, so a write fails and the stream's state
    // ends the loop. The block scope closes the file before the launcher is pumped again.
    for (int i = 0; i < 12 && fill; ++i) fill.write(block.data(), static_cast<std::streamsize>(block.size()));
  }
  ASSERT_TRUE(env.PumpUntil([&] { return scene.launcher->updateStatus() == UpdateStatus::UpdateFailed; }));
  const std::string message = scene.content->controls().text->text;
  // The prompt must name storage, not the network, or the user would retry without freeing any
  // space.
  EXPECT_EQ(message.find("请检查网络"), std::string::npos) << message;
  EXPECT_NE(message.find("存储空间"), std::string::npos) << message;
  EXPECT_TRUE(env.logs.Contains("No space left on device"));
  const std::string folder = env.storage.Path("archive/Quorvel/2.2.0/");
  // A file that was cut short must not stand under its final name, where it could be taken for
  // complete.
  EXPECT_FALSE(fs::exists(folder + "big.bin"));
  ASSERT_TRUE(disk.Grow());
  fs::remove(filler);
  scene.content->controls().confirm->Press();  // retry
  // The retry checks again and offers the file once more, so the second press below is needed to
  // start the download.
  ASSERT_TRUE(env.PumpUntil([&] { return Shown(scene.content); }));
  scene.content->controls().confirm->Press();
  ASSERT_TRUE(env.PumpUntil([&] { return scene.launcher->updateStatus() == UpdateStatus::Updated; }));
  EXPECT_EQ(fs::file_size(folder + "big.bin"), big.size());
  EXPECT_NE(env.ReadFile(folder + "version.json").find("big.bin"), std::string::npos);
}

TEST_F(LancherTest, AnUnusableStorageFolderEndsTheStartWithItsReason) {
  TestEnv env;
  fs::remove_all(env.storage.path());
  // With a plain file at the folder's path, creating anything below it fails whatever the user's
  // rights are, so this also works for root.
  std::ofstream(env.storage.path()) << "a file where the folder should be";
  Offer("");
  (void)Start(env);
  EXPECT_TRUE(env.engine.quitRequested());
  // A non-zero exit code tells this end apart from the user leaving through a prompt.
  EXPECT_EQ(env.engine.exitCode(), 1);
  EXPECT_TRUE(env.logs.Contains("cannot start: the storage folder " + env.storage.path()));
  // The system words the error differently depending on which call hits the file first, so both
  // texts are accepted.
  EXPECT_TRUE(env.logs.Contains("Not a directory") || env.logs.Contains("File exists")) << env.logs.entries().back().text;
  // A few more frames show that the launcher does not go on to its version check after it has
  // asked to quit.
  for (int i = 0; i < 10; ++i) env.engine.Step(1.0 / 60);
  EXPECT_EQ(Requests("/student/version/check"), 0u);
}

// Leaving from a launcher prompt: hosted, the host gets exactly the "backToNative" envelope and the
// process lives on; standalone, the process ends.
TEST_F(LancherTest, CancelLeavesThroughTheHostWhenHosted) {
  // The model name is matched without regard to case, and an empty one means standalone.
  for (const std::string model : {"native", "NATIVE", ""}) {
    TestEnv env;
    Offer(ContentEntry());
    ServeList({{"one.json", "1"}});
    fs::copy(std::string(QUORVEL_DEMO_DIR) + "/packaged", env.packaged.path(), fs::copy_options::recursive);
    env.WriteConfig(R"({"version":"2.2.0","model":")" + model + R"(","apiUrl":")" + s_api->Url("") + R"("})");
    StartScene scene = BuildStartScene(env.engine, ApplicationManagerConstructors());
    // After start-up, which routes the call-outs to the Android host: this test takes its place.
    std::vector<std::string> sent;
    HostCallOut::SetRoute([&](const std::string& message) {
      sent.push_back(message);
      return std::string();
    });
    ASSERT_TRUE(env.PumpUntil([&] { return Shown(scene.content); }));
    scene.content->controls().cancel->Press();
    // The route's lambda refers to sent, which ends with this pass, so the route is removed before
    // anything can call it later.
    HostCallOut::SetRoute({});
    if (model.empty()) {
      EXPECT_TRUE(sent.empty());
      EXPECT_TRUE(env.engine.quitRequested());
    } else {
      // Comparing the whole vector also proves that the host got one message and not several.
      EXPECT_EQ(sent, std::vector<std::string>{R"({"funName":"backToNative"})"}) << model;
      EXPECT_FALSE(env.engine.quitRequested());
    }
  }
}

// The hand-over reads the asset map the update just brought, not the packaged one.
TEST_F(LancherTest, TheHandOverReadsTheDownloadedAssetMap) {
  TestEnv env;
  Offer(ContentEntry());
  // The downloaded map places lesson9 in fresh_bundle, a bundle name made up for this test, so
  // finding it below shows which of the two maps was read.
  ServeList({{"resourceinfo", R"({"maniFestList":[],"assetEntryList":[{"bundleName":"fresh_bundle","assetName":"lesson9",)"
                              R"("bundelType":0}],"methodName":"Quorvel"})"}});
  StartScene scene = Start(env);
  ASSERT_TRUE(env.PumpUntil([&] { return Shown(scene.content); }));
  scene.content->controls().confirm->Press();
  ASSERT_TRUE(env.PumpUntil([&] { return scene.launcher->updateStatus() == UpdateStatus::Updated; }));
  ASSERT_NE(RAssetMap::Singleton(), nullptr);
  EXPECT_EQ(RAssetMap::Singleton()->GetBundelName("lesson9"), "fresh_bundle");
}

// No local list anywhere: the comparison cannot be made, which is logged, and the app starts with
// what it has instead of counting a failed check.
TEST_F(LancherTest, AComparisonThatCannotBeMadeStartsTheAppAnyway) {
  TestEnv env;
  Offer(ContentEntry());
  ServeList({{"one.json", "1"}});
  fs::copy(std::string(QUORVEL_DEMO_DIR) + "/packaged", env.packaged.path(), fs::copy_options::recursive);
  // Storage is still empty at this point, so removing the packaged list leaves nothing to compare
  // the server's list with.
  fs::remove(env.packaged.Path("Quorvel/Android/version.json"));
  env.WriteConfig(R"({"version":"2.2.0","apiUrl":")" + s_api->Url("") + R"("})");
  StartScene scene = BuildStartScene(env.engine, ApplicationManagerConstructors());
  ASSERT_TRUE(env.PumpUntil([&] { return scene.launcher->updateStatus() == UpdateStatus::Updated; }));
  EXPECT_FALSE(Shown(scene.content));
  // One request means the case was not retried as a failed check would be.
  EXPECT_EQ(Requests("/student/version/check"), 1u);
  EXPECT_TRUE(env.logs.Contains("the local resource list is not loaded"));
}

// Each showing drops the listeners of the last: confirm runs only the latest action, once.
TEST_F(LancherTest, APromptShownTwiceRunsOnlyItsLatestAction) {
  TestEnv env;
  Offer("");
  StartScene scene = Start(env);
  int first = 0, second = 0, retries = 0;
  scene.content->ShowUpdatePanel(*ContentList::Check({ResInfo{"a", "1", 1}}), [&](std::optional<ContentList>) { ++first; });
  scene.content->ShowUpdatePanel(*ContentList::Check({ResInfo{"b", "2", 2}}), [&](std::optional<ContentList> q) {
    ++second;
    EXPECT_EQ(q->entries().front().name, "b");
  });
  scene.content->Show();
  scene.content->controls().confirm->Press();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  scene.content->ShowUpdateFailedPanel("x", [&] { ++retries; });
  scene.content->Show();
  scene.content->controls().confirm->Press();
  EXPECT_EQ(second, 1);
  EXPECT_EQ(retries, 1);
}

TEST(LauncherPanelsTest, SizesAndUriEscaping) {
  EXPECT_NE(HotfixUpdatePanel::UpdateMessage(1048576 + 524288).find("文件大小：1.50MB"), std::string::npos);
  // Under 0.01 MB the size is in kilobytes: "0.00MB" would read as nothing to fetch.
  EXPECT_NE(HotfixUpdatePanel::UpdateMessage(5120).find("文件大小：5.00KB"), std::string::npos);
  // 0.01 MB is 10485.76 bytes, so 10486 is the smallest whole size that is shown in megabytes.
  EXPECT_NE(HotfixUpdatePanel::UpdateMessage(10486).find("文件大小：0.01MB"), std::string::npos);
  // 1234.5 × 1048576 = 1294467072, which also shows the comma between thousands.
  EXPECT_NE(HotfixUpdatePanel::UpdateMessage(1294467072).find("文件大小：1,234.50MB"), std::string::npos);
  // The characters that divide a URL (:, /, ?, =, & and #) stay as they are; the space and the
  // bytes of 山 are escaped.
  EXPECT_EQ(ReleaseUpdatePanel::EscapeUri("http://h/a b?x=1&y=山#f"), "http://h/a%20b?x=1&y=%E5%B1%B1#f");
  // An escape that is already there is kept: escaping its % again would give %2520 and a different
  // address.
  EXPECT_EQ(ReleaseUpdatePanel::EscapeUri("http://h/already%20escaped"), "http://h/already%20escaped");
}

}  // namespace
}  // namespace quorvel
