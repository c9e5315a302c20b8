// The real executables: the shell against the development server, as a newcomer runs them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "hotfix/hotfix_settings.h"
#include "launch/res_info.h"
#include "platform/crypto/crypto.h"
#include "util/file_utils.h"
#include "util/string_utils.h"
#include "platform/json/json.h"
#include "platform/image/png_image.h"
#include "support/image_compare.h"
#include "support/child_process.h"
#include "support/temp_folder.h"
#include "servers/api_server.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The trace file (inside the test's work folder) as events.
std::vector<JsonValue> ReadTrace(const TempFolder& work, std::string_view file) {
  std::vector<JsonValue> events;
  std::istringstream lines(work.ReadFile(file));
  for (std::string line; std::getline(lines, line);)
    if (auto event = JsonValue::Parse(line)) events.push_back(*event);
  return events;
}

std::size_t CountEvents(const std::vector<JsonValue>& trace, std::string_view event) {
  return static_cast<std::size_t>(std::count_if(trace.begin(), trace.end(), [&](const JsonValue& e) {
    return e.GetString("event") == std::string(event);
  }));
}

// The development server over the demo content, and a copy of the demo package pointed at it.
class ShellTest : public ::testing::Test {
 protected:
  void StartServer(int rateKib = 0, const std::string& content = ServerContent()) {
    std::vector<std::string> args{QUORVEL_DEVSERVER_EXE, "--updates", std::string(QUORVEL_SOURCE_DIR) + "/demo/server/updates.json",
                                  "--content", content, "--port", "0", "--port-file", m_work.Path("port")};
    if (rateKib > 0) args.insert(args.end(), {"--rate", std::to_string(rateKib)});
    m_server = std::make_unique<ChildProcess>(args);
    for (int i = 0; i < 200 && m_work.ReadFile("port").empty(); ++i) std::this_thread::sleep_for(10ms);
    const std::string port = m_work.ReadFile("port");
    ASSERT_FALSE(port.empty()) << m_server->Stderr();
    fs::copy(std::string(QUORVEL_DEMO_DIR) + "/packaged", m_work.Path("packaged"), fs::copy_options::recursive);
    std::ofstream(m_work.Path("packaged/Quorvel/Config/game.json"))
        << R"({"version":"2.2.0","apiUrl":"http://127.0.0.1:)" << port << R"(","showLogFlag":"true"})";
  }
  static std::string ServerContent() { return std::string(QUORVEL_DEMO_DIR) + "/server/content"; }

  std::unique_ptr<ChildProcess> StartShell(const std::string& trace, std::vector<std::string> extra = {}) {
    std::vector<std::string> args{QUORVEL_SHELL_EXE, "--data", m_work.Path("packaged"), "--storage", m_work.Path("storage"),
                                  "--trace", trace, "--exit-after", "0.5", "--no-color"};
    args.insert(args.end(), extra.begin(), extra.end());
    return std::make_unique<ChildProcess>(args);
  }

  // Every file of the server's content version, compared with what the app reads: the downloaded
  // copy, or the packaged one where the file did not change.
  void ExpectContentEqualsServer() {
    const fs::path server = ServerContent() + "/2.2.0.1";
    const fs::path local = m_work.Path("storage/archive/Quorvel/2.2.0");
    const fs::path packaged = m_work.Path("packaged/Quorvel/Android");
    for (const auto& entry : fs::recursive_directory_iterator(server)) {
      if (!entry.is_regular_file() || entry.path().filename().string().starts_with("version.json")) continue;
      const fs::path rel = fs::relative(entry.path(), server);
      const fs::path read = fs::exists(local / rel) ? local / rel : packaged / rel;
      ASSERT_TRUE(fs::exists(read)) << rel;
      EXPECT_EQ(FileUtils::GenMd5Str(entry.path().string()), FileUtils::GenMd5Str(read.string())) << rel;
    }
    EXPECT_EQ(m_work.ReadFile("storage/archive/Quorvel/2.2.0/serverVersion"), "2.2.0.1");
    for (const auto& left : fs::directory_iterator(m_work.Path("storage/temp"))) ADD_FAILURE() << "left in temp: " << left.path();
  }

  TempFolder m_work;
  std::unique_ptr<ChildProcess> m_server;
};

TEST_F(ShellTest, FirstRunUpdatesAndHandsOverSecondRunStartsAtOnce) {
  StartServer();
  // Time for the Java host's answers, which start the JVM on the first native call.
  auto first = StartShell(m_work.Path("first.jsonl"), {"--yes", "--dev", "--exit-after", "3"});
  ASSERT_EQ(first->Wait(60s), 0) << first->Stdout() << first->Stderr();
  auto trace = ReadTrace(m_work, "first.jsonl");
  ASSERT_EQ(CountEvents(trace, "prompt"), 1u) << first->Stdout();
  EXPECT_NE(trace[1].GetString("text").value_or("").find("文件大小："), std::string::npos);
  EXPECT_EQ(CountEvents(trace, "handover"), 1u);
  EXPECT_NE(first->Stdout().find("演示应用已启动：内容更新版本 (v2)"), std::string::npos) << first->Stdout();
  // The demo asks the stand-in Android host through the Java bridge; its answers come back.
  for (const char* answer : {"渠道：standin", "对话框回答：开始", "语音评测引擎启动：成功", "语音评测结果：{\"eof\":1"})
    EXPECT_NE(first->Stdout().find(answer), std::string::npos) << answer << "\n" << first->Stdout();
  ExpectContentEqualsServer();

  auto second = StartShell(m_work.Path("second.jsonl"), {"--yes"});
  ASSERT_EQ(second->Wait(60s), 0) << second->Stdout();
  auto again = ReadTrace(m_work, "second.jsonl");
  EXPECT_EQ(CountEvents(again, "prompt"), 0u);
  EXPECT_EQ(CountEvents(again, "handover"), 1u);
  const std::string out = second->Stdout();
  std::size_t started = 0;
  for (std::size_t p = 0; (p = out.find("LogDownloadStarted: ", p)) != std::string::npos; ++p) ++started;
  EXPECT_EQ(started, 2u) << "only the server's list and its signature are fetched:\n" << out;
}

// A server that hands out a malformed but decryptable assembly (its list naming the damaged file's
// checksum) must end the start cleanly, every time, instead of crashing the runtime's image loader.
TEST_F(ShellTest, AMalformedAssemblyFromTheServerIsAStartFailureNotACrash) {
  const std::string served = m_work.Path("served");
  fs::copy(ServerContent(), served, fs::copy_options::recursive);
  StartServer(0, served);
  const std::string assembly = served + "/2.2.0.1/Quorvel.bytes", list = served + "/2.2.0.1/version.json";
  const Bytes key(HotFixSettings::Key().begin(), HotFixSettings::Key().end());
  const Bytes iv(HotFixSettings::Iv().begin(), HotFixSettings::Iv().end());
  const Bytes plain = Crypto::AesCbcDecrypt(key, iv, FileUtils::ReadFileByBytesFromLocal(assembly)->Release());
  Bytes truncated(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(plain.size() / 2));
  Bytes flipped = plain;
  const std::string_view signature = "BSJB";
  flipped[static_cast<std::size_t>(std::search(flipped.begin(), flipped.end(), signature.begin(), signature.end()) -
                                   flipped.begin()) + 12] ^= 0x80;  // the metadata version's length
  const std::vector<ResInfo> entries = *ResInfo::DecodeList(m_work.ReadFile("served/2.2.0.1/version.json"));
  for (const Bytes* damaged : {&truncated, &flipped}) {
    const Bytes cipher = Crypto::AesCbcEncrypt(key, iv, *damaged);
    FileUtils::WriteAllBytes(assembly, cipher);
    std::vector<ResInfo> listed = entries;
    for (ResInfo& entry : listed)
      if (entry.name == "Quorvel.bytes") {
        entry.md5 = StringUtils::GetMd5Str(std::string_view(reinterpret_cast<const char*>(cipher.data()), cipher.size()));
        entry.size = static_cast<std::int64_t>(cipher.size());
      }
    FileUtils::WriteAllText(list, ResInfo::EncodeList(listed));
    // Published as such: signed by the build's key, as the server's own lists are.
    ChildProcess sign({QUORVEL_PACK_EXE, "sign", list});
    ASSERT_EQ(sign.Wait(30s), 0) << sign.Stderr();
    fs::remove_all(m_work.Path("storage"));
    auto shell = StartShell(m_work.Path("damaged.jsonl"), {"--yes"});
    EXPECT_EQ(shell->Wait(30s), 1) << shell->Stdout() << shell->Stderr();
    EXPECT_NE(shell->Stdout().find("启动失败"), std::string::npos) << shell->Stdout();
    EXPECT_NE(shell->Stdout().find("not a valid assembly image"), std::string::npos) << shell->Stdout();
  }
}

// Storage and logs are private: folders 0700 and files 0600, and no log line or trace event names
// the signed-in account, its mobile number, or a request's query string.
TEST_F(ShellTest, PrivateDataStaysInPrivateFilesAndOutOfLogs) {
  StartServer();
  fs::create_directories(m_work.Path("storage"));
  fs::permissions(m_work.Path("storage"), fs::perms::owner_all);
  std::ofstream(m_work.Path("storage/prefs.json"))
      << R"({"Quorvel.SystemPrefs":"{\"lastUserId\":\"4711\"}","Quorvel.UserPrefs4711":"{\"account\":\"13912345678\"}"})";
  fs::permissions(m_work.Path("storage/prefs.json"), fs::perms::owner_read | fs::perms::owner_write);
  auto shell = StartShell(m_work.Path("private.jsonl"), {"--yes"});
  ASSERT_EQ(shell->Wait(60s), 0) << shell->Stdout() << shell->Stderr();
  std::string everything = shell->Stdout() + shell->Stderr() + m_work.ReadFile("private.jsonl");
  for (const auto& entry : fs::recursive_directory_iterator(m_work.Path("storage"))) {
    const auto mode = entry.status().permissions();
    EXPECT_EQ(mode & (fs::perms::group_all | fs::perms::others_all), fs::perms::none) << entry.path();
    if (entry.is_regular_file() && entry.path().string().find("/log/") != std::string::npos)
      everything += m_work.ReadFile(fs::relative(entry.path(), m_work.path()).string());
  }
  for (const char* secret : {"13912345678", "version=2.2.0", "platform=u3d"})
    EXPECT_EQ(everything.find(secret), std::string::npos) << secret;
}

// Credentials and tokens in every address the shell is given, and an error body that echoes private
// data: none of them may reach the terminal, the trace or a log file. A storage folder that exists
// with a wider mode is narrowed to the owner.
TEST_F(ShellTest, CredentialsTokensAndErrorBodiesStayOutOfEveryLog) {
  ApiServer api;
  api.ServeFolder(ServerContent());
  const std::string origin = "http://student:S3CRETPASS@127.0.0.1:" + std::to_string(api.port());
  std::string updates = FileUtils::ReadAllText(std::string(QUORVEL_SOURCE_DIR) + "/demo/server/updates.json");
  updates = StringUtils::ReplaceAll(updates, "{server}/2.2.0.1/version.json", origin + "/2.2.0.1/version.json?token=T0KENSECRET");
  // The first check fails with a body that repeats what the server knows of the student.
  api.QueueReply("/student/version/check", {.status = 500, .body = "account 13800138000 not allowed"});
  api.SetReply("/student/version/check", {.status = 200, .body = updates, .contentType = "application/json"});
  fs::copy(std::string(QUORVEL_DEMO_DIR) + "/packaged", m_work.Path("packaged"), fs::copy_options::recursive);
  std::ofstream(m_work.Path("packaged/Quorvel/Config/game.json"))
      << R"({"version":"2.2.0","apiUrl":")" << origin << R"(","showLogFlag":"true"})";
  fs::create_directories(m_work.Path("storage"));
  fs::permissions(m_work.Path("storage"), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                              fs::perms::others_read | fs::perms::others_exec);

  // The first start meets the failing check and runs the packaged app; the second updates.
  std::string everything;
  for (const char* trace : {"secrets1.jsonl", "secrets2.jsonl"}) {
    auto shell = StartShell(m_work.Path(trace), {"--yes", "--dev", "--exit-after", "1"});
    ASSERT_EQ(shell->Wait(60s), 0) << shell->Stdout() << shell->Stderr();
    everything += shell->Stdout() + shell->Stderr() + m_work.ReadFile(trace);
  }
  EXPECT_EQ(m_work.ReadFile("storage/archive/Quorvel/2.2.0/serverVersion"), "2.2.0.1") << everything;
  std::size_t logFiles = 0;
  for (const auto& entry : fs::recursive_directory_iterator(m_work.Path("storage")))
    if (entry.is_regular_file() && entry.path().string().find("/log/") != std::string::npos) {
      everything += m_work.ReadFile(fs::relative(entry.path(), m_work.path()).string());
      ++logFiles;
    }
  EXPECT_GT(logFiles, 0u);
  EXPECT_NE(everything.find("LogDownloadStarted: http://127.0.0.1:"), std::string::npos) << "downloads are still logged";
  for (const char* secret : {"S3CRETPASS", "student:", "T0KENSECRET", "13800138000"})
    EXPECT_EQ(everything.find(secret), std::string::npos) << secret;
  EXPECT_EQ(fs::status(m_work.Path("storage")).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
}

TEST_F(ShellTest, KilledDuringTheContentUpdateResumesWithWhatIsMissing) {
  StartServer(1024);  // 1 MiB/s: the 4 MiB media file takes a few seconds
  // Three seconds of download in all: at the server's rate the media file can't be finished
  // before the last kill, however the machine's load spreads them.
  for (auto delay : {300ms, 1000ms, 1700ms}) {
    auto shell = StartShell(m_work.Path("killed.jsonl"), {"--yes"});
    bool answered = false;
    for (int i = 0; i < 1000 && !answered; ++i) {
      answered = CountEvents(ReadTrace(m_work, "killed.jsonl"), "answer") > 0;
      std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(answered) << shell->Stdout();
    std::this_thread::sleep_for(delay);
    shell->Kill();
  }
  auto last = StartShell(m_work.Path("last.jsonl"), {"--yes"});
  ASSERT_EQ(last->Wait(60s), 0) << last->Stdout();
  ExpectContentEqualsServer();
  // The prompt names what is left to fetch, not the whole of what was left unfinished: the 4 MiB
  // media file is partly on disk after the kills.
  auto trace = ReadTrace(m_work, "last.jsonl");
  auto prompt = std::find_if(trace.begin(), trace.end(), [](const JsonValue& e) { return e.GetString("event") == "prompt"; });
  ASSERT_NE(prompt, trace.end());
  const std::string text = prompt->GetString("text").value_or("");
  const std::size_t size = text.find("文件大小：");
  ASSERT_NE(size, std::string::npos) << text;
  const double megabytes = std::strtod(text.c_str() + size + std::string_view("文件大小：").size(), nullptr);
  EXPECT_GT(megabytes, 0.0) << text;
  EXPECT_LT(megabytes, 4.0) << text;
  // Files finished before the kills are not fetched again.
  const std::string out = last->Stdout();
  EXPECT_EQ(out.find("LogDownloadStarted: http://127.0.0.1:" + m_work.ReadFile("port") + "/2.2.0.1/Quorvel.bytes"),
            std::string::npos)
      << out;
}

// What a student sees after the update: the lesson of the new content, drawn by the hot-fix code in
// the window (SDL's offscreen driver: no display needed).
TEST_F(ShellTest, WindowShowsTheLessonAfterTheUpdate) {
  if (test::WindowLeaksUnattributable()) GTEST_SKIP() << "a leak-checked build cannot judge the window";
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  StartServer();
  auto shell = StartShell(m_work.Path("window.jsonl"), {"--yes", "--dev", "--window", "--screenshot", m_work.Path("lesson.png")});
  ASSERT_EQ(shell->Wait(60s), 0) << shell->Stdout() << shell->Stderr();
  EXPECT_NE(shell->Stdout().find("课程页面 1：移步换景"), std::string::npos) << shell->Stdout();
  std::optional<Image> frame = ReadPngFile(m_work.Path("lesson.png"));
  ASSERT_TRUE(frame.has_value()) << shell->Stderr();
  EXPECT_TRUE(test::MatchesReference(*frame, "lesson"));
}

// The same lesson in windows of other landscape sizes: the canvas scales with the height, nothing of
// the launcher shows under it, and the console's toggle is there at every size.
TEST_F(ShellTest, WindowShowsTheLessonAtOtherLandscapeSizes) {
  if (test::WindowLeaksUnattributable()) GTEST_SKIP() << "a leak-checked build cannot judge the window";
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  StartServer();
  for (const char* size : {"2340x1080", "1024x768", "960x540", "800x480"}) {
    SCOPED_TRACE(size);
    const std::string picture = m_work.Path(std::string("lesson_") + size + ".png");
    auto shell = StartShell(m_work.Path(std::string("window_") + size + ".jsonl"),
                            {"--yes", "--dev", "--window", "--window-size", size, "--screenshot", picture});
    ASSERT_EQ(shell->Wait(60s), 0) << shell->Stdout() << shell->Stderr();
    std::optional<Image> frame = ReadPngFile(picture);
    ASSERT_TRUE(frame.has_value()) << shell->Stderr();
    EXPECT_TRUE(test::MatchesReference(*frame, std::string("lesson_") + size));
  }
}

// Rows of text in a level colour (green, yellow, red) inside a rectangle, counted as bands of
// pixel rows: one per drawn line.
int LevelColouredTextRows(const Image& image, int x0, int y0, int x1, int y1) {
  int bands = 0;
  bool inBand = false;
  for (int y = y0; y < y1; ++y) {
    bool coloured = false;
    for (int x = x0; x < x1 && !coloured; ++x) {
      const std::uint8_t* p = image.rgba.data() + (static_cast<std::size_t>(y) * image.width + x) * 4;
      const bool green = p[1] > 150 && p[0] < 100 && p[2] < 100;
      const bool yellow = p[0] > 150 && p[1] > 150 && p[2] < 100;
      const bool red = p[0] > 150 && p[1] < 100 && p[2] < 100;
      coloured = green || yellow || red;
    }
    if (coloured && !inBand) ++bands;
    inBand = coloured;
  }
  return bands;
}

// The window's libraries (SDL2, OpenGL and the chain under them) are loaded for --window only: a
// start without a window spends nothing on them; and a start that shows no web page and scores no
// speech maps neither WebKit and GTK nor the recogniser. The dynamic loader's own record says which
// it mapped.
TEST_F(ShellTest, TheWindowsLibrariesLoadOnlyForTheWindow) {
  if (test::WindowLeaksUnattributable()) GTEST_SKIP() << "a leak-checked build cannot judge the window";
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  StartServer();
  for (const bool window : {false, true}) {
    SCOPED_TRACE(window ? "--window" : "no window");
    const std::string record = m_work.Path(window ? "ld-window" : "ld-plain");
    setenv("LD_DEBUG", "files", 1);
    setenv("LD_DEBUG_OUTPUT", record.c_str(), 1);
    std::vector<std::string> extra{"--yes"};
    if (window) extra.push_back("--window");
    auto shell = StartShell(m_work.Path(window ? "window.jsonl" : "plain.jsonl"), extra);
    unsetenv("LD_DEBUG");
    unsetenv("LD_DEBUG_OUTPUT");
    ASSERT_EQ(shell->Wait(120s), 0) << shell->Stderr();
    std::string loaded;  // one file per process, named after its id
    for (const auto& file : fs::directory_iterator(m_work.Path(".")))
      if (file.path().filename().string().starts_with(fs::path(record).filename().string() + "."))
        loaded += m_work.ReadFile(file.path().filename().string());
    ASSERT_NE(loaded.find("libmonosgen"), std::string::npos) << "no loader record";
    EXPECT_EQ(loaded.find("libSDL2") != std::string::npos, window);
    EXPECT_EQ(loaded.find("quorvel-preview.so") != std::string::npos, window);
    for (const char* unused : {"libwebkit2gtk", "libjavascriptcoregtk", "libgtk-3", "quorvel-webview.so", "libpocketsphinx",
                               "libsphinxbase", "quorvel-speech.so"})
      EXPECT_EQ(loaded.find(unused), std::string::npos) << unused;
  }
}

// The log console of a real run of the demo: the lines the run printed, the download lines and the
// hot-fix application's own among them, reach the console and are drawn in it over the lesson.
TEST_F(ShellTest, WindowConsoleShowsTheRunsOwnLines) {
  if (test::WindowLeaksUnattributable()) GTEST_SKIP() << "a leak-checked build cannot judge the window";
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  StartServer();
  auto shell = StartShell(m_work.Path("console.jsonl"),
                          {"--yes", "--dev", "--window", "--console", "--exit-after", "2", "--screenshot", m_work.Path("console.png")});
  ASSERT_EQ(shell->Wait(60s), 0) << shell->Stdout() << shell->Stderr();
  const std::string out = shell->Stdout();
  const auto trace = ReadTrace(m_work, "console.jsonl");
  auto console = std::find_if(trace.begin(), trace.end(), [](const JsonValue& e) { return e.GetString("event") == "console"; });
  ASSERT_NE(console, trace.end()) << "no console lines traced";
  const JsonValue* lines = console->Find("lines");
  ASSERT_TRUE(lines && lines->isArray());
  std::vector<std::string> texts;
  for (const JsonValue& line : lines->elements()) {
    const std::string text = line.GetString("text").value_or("");
    texts.push_back(text);
    // Each console line is one the run printed on the terminal, at its level.
    EXPECT_NE(out.find("[" + line.GetString("level").value_or("?") + "] " + text), std::string::npos) << text;
  }
  auto has = [&](const std::string& wanted) {
    return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.find(wanted) != std::string::npos; });
  };
  const std::string shown = console->Dump();
  EXPECT_TRUE(has("LogDownloadStarted: http://127.0.0.1:" + m_work.ReadFile("port") + "/2.2.0.1/version.json")) << shown;
  EXPECT_TRUE(has("演示应用已启动：内容更新版本 (v2)")) << shown << "\n" << out;
  EXPECT_TRUE(has("课程页面 1：移步换景")) << shown;

  std::optional<Image> frame = ReadPngFile(m_work.Path("console.png"));
  ASSERT_TRUE(frame.has_value()) << shell->Stderr();
  ASSERT_EQ(frame->width, 1280);
  ASSERT_EQ(frame->height, 720);
  // The panel takes the left half under its buttons (63 px at 720); the lesson keeps the rest.
  EXPECT_GE(LevelColouredTextRows(*frame, 0, 63, 640, 670), static_cast<int>(texts.size()) - 1);
  std::optional<Image> lesson = ReadPngFile(std::string(QUORVEL_SOURCE_DIR) + "/tests/screens/reference/lesson.png");
  ASSERT_TRUE(lesson.has_value());
  EXPECT_TRUE(test::SameFrame(test::Crop(*lesson, 640, 0, 550, 720), test::Crop(*frame, 640, 0, 550, 720))) << out;
  if (std::getenv("QUORVEL_UPDATE_SCREENSHOTS")) fs::copy_file(m_work.Path("console.png"),
      std::string(QUORVEL_SOURCE_DIR) + "/docs/screens/console_demo.png", fs::copy_options::overwrite_existing);
}

TEST_F(ShellTest, UsageErrorsAndHelp) {
  ChildProcess help({QUORVEL_SHELL_EXE, "--help"});
  EXPECT_EQ(help.Wait(10s), 0);
  EXPECT_NE(help.Stdout().find("--storage"), std::string::npos);
  ChildProcess bad({QUORVEL_SHELL_EXE, "--bogus"});
  EXPECT_EQ(bad.Wait(10s), 2);
  EXPECT_NE(bad.Stderr().find("unknown option --bogus"), std::string::npos);
  // One line that says what is wrong, not buried above the whole usage.
  const std::string badSays = bad.Stderr();
  EXPECT_EQ(std::count(badSays.begin(), badSays.end(), '\n'), 1) << badSays;
  ChildProcess shotOnly({QUORVEL_SHELL_EXE, "--screenshot", m_work.Path("s.png")});
  EXPECT_EQ(shotOnly.Wait(10s), 2);
  EXPECT_NE(shotOnly.Stderr().find("--screenshot needs --window"), std::string::npos) << shotOnly.Stderr();
  // A mistyped --data is said as such, and leaves no storage folder behind.
  ChildProcess noData({QUORVEL_SHELL_EXE, "--data", m_work.Path("nowhere"), "--storage", m_work.Path("fresh-storage")});
  EXPECT_EQ(noData.Wait(10s), 1);
  EXPECT_NE(noData.Stderr().find("build/demo/packaged"), std::string::npos) << noData.Stderr();
  EXPECT_FALSE(fs::exists(m_work.Path("fresh-storage")));
  ChildProcess answers({QUORVEL_SHELL_EXE, "--answers", "1,x"});
  EXPECT_EQ(answers.Wait(10s), 2);
  std::ofstream(m_work.Path("not-a-folder")) << "x";
  ChildProcess storage({QUORVEL_SHELL_EXE, "--data", m_work.Path("packaged"), "--storage", m_work.Path("not-a-folder")});
  EXPECT_EQ(storage.Wait(10s), 1);
  EXPECT_NE(storage.Stderr().find("the storage folder is unusable"), std::string::npos) << storage.Stderr();
  EXPECT_NE(storage.Stderr().find(m_work.Path("not-a-folder")), std::string::npos) << storage.Stderr();
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

// Exit codes say what happened: 0 only when the application ran and was left, 1 whenever it did
// not start, 2 for a command line that does not fit.
TEST_F(ShellTest, ExitCodesSayWhetherTheApplicationRan) {
  StartServer();
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int code;
    std::string says;  // on stderr
  };
  const Case cases[] = {
      {"ran and left", {"--yes"}, 0, ""},
      {"declined the update (end of input answers cancel)", {}, 1, "the content update was declined (取消)"},
      {"declined with an answer", {"--answers", "2"}, 1, "the content update was declined (取消)"},
      {"no data folder", {"--yes", "--data", m_work.Path("nowhere")}, 1, "Quorvel/Config/game.json"},
      {"a value missing", {"--trace", "--yes"}, 2, "--trace needs a value"},
      {"a CA file that is not there", {"--ca-file", m_work.Path("no-ca.pem")}, 2, "no-ca.pem"},
  };
  for (const Case& c : cases) {
    fs::remove_all(m_work.Path("storage"));
    auto shell = StartShell(m_work.Path("t.jsonl"), c.args);
    EXPECT_EQ(shell->Wait(60s), c.code) << c.what << "\n" << shell->Stdout() << shell->Stderr();
    EXPECT_NE(shell->Stderr().find(c.says), std::string::npos) << c.what << ": " << shell->Stderr();
  }
}

TEST_F(ShellTest, AMissingApiUrlOrAnUnloadableHotFixExitsWithOne) {
  StartServer();
  std::ofstream(m_work.Path("packaged/Quorvel/Config/game.json")) << R"({"version":"2.2.0"})";
  auto noApi = StartShell(m_work.Path("t.jsonl"), {"--yes"});
  EXPECT_EQ(noApi->Wait(60s), 1);
  EXPECT_NE(noApi->Stderr().find("no \"apiUrl\""), std::string::npos) << noApi->Stderr();
  std::ofstream(m_work.Path("packaged/Quorvel/Config/game.json")) << R"({"version":"2.2.0","apiUrl":"not a url"})";
  auto notUrl = StartShell(m_work.Path("t.jsonl"), {"--yes", "--exit-after", "0"});
  EXPECT_EQ(notUrl->Wait(60s), 1) << notUrl->Stdout();
  EXPECT_NE(notUrl->Stderr().find("\"apiUrl\" is not an absolute http or https address"), std::string::npos) << notUrl->Stderr();

  // A package whose assembly cannot be loaded, and no server to replace it: no hand-over, even
  // with --exit-after 0.
  std::ofstream(m_work.Path("packaged/Quorvel/Config/game.json")) << R"({"version":"2.2.0","apiUrl":"http://127.0.0.1:9"})";
  std::ofstream(m_work.Path("packaged/Quorvel/Android/Quorvel.bytes")) << "not an assembly";
  auto broken = StartShell(m_work.Path("t.jsonl"), {"--yes", "--exit-after", "0"});
  EXPECT_EQ(broken->Wait(60s), 1) << broken->Stdout();
  EXPECT_NE(broken->Stderr().find("did not start"), std::string::npos) << broken->Stderr();
  // The trace tells it with real JSON types.
  auto trace = ReadTrace(m_work, "t.jsonl");
  auto handover = std::find_if(trace.begin(), trace.end(), [](const JsonValue& e) { return e.GetString("event") == "handover"; });
  ASSERT_NE(handover, trace.end());
  EXPECT_EQ(handover->GetBool("running"), false);
  EXPECT_EQ(trace.back().GetInt("code"), 1);
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

// A server that keeps failing is not retried at full speed for ever: --yes backs off and gives up.
TEST_F(ShellTest, YesGivesUpAFailingUpdateAfterItsRetriesWithTheCause) {
  std::ofstream(m_work.Path("updates.json")) << (R"({"code":0,"msg":"ok","requestId":"t","data":[
    {"updateType":3,"launchType":0,"version":"2.2.0.1","resourceUrl":"{server}/missing/version.json","dec":"x"}]})");
  m_server = std::make_unique<ChildProcess>(std::vector<std::string>{QUORVEL_DEVSERVER_EXE, "--updates", m_work.Path("updates.json"),
                                                                     "--content", ServerContent(), "--port", "0", "--port-file",
                                                                     m_work.Path("port")});
  for (int i = 0; i < 200 && m_work.ReadFile("port").empty(); ++i) std::this_thread::sleep_for(10ms);
  fs::copy(std::string(QUORVEL_DEMO_DIR) + "/packaged", m_work.Path("packaged"), fs::copy_options::recursive);
  std::ofstream(m_work.Path("packaged/Quorvel/Config/game.json"))
      << R"({"version":"2.2.0","apiUrl":"http://127.0.0.1:)" << m_work.ReadFile("port") << R"("})";
  auto shell = StartShell(m_work.Path("t.jsonl"), {"--yes", "--retries", "1"});
  EXPECT_EQ(shell->Wait(60s), 1) << shell->Stdout();
  EXPECT_NE(shell->Stdout().find("1 秒后重试（第 1/1 次）"), std::string::npos) << shell->Stdout();
  EXPECT_NE(shell->Stderr().find("the content update failed 2 times, giving up: "), std::string::npos) << shell->Stderr();
  EXPECT_NE(shell->Stderr().find("missing/version.json"), std::string::npos) << shell->Stderr();
  auto trace = ReadTrace(m_work, "t.jsonl");
  EXPECT_EQ(CountEvents(trace, "prompt"), 2u);
  EXPECT_EQ(CountEvents(trace, "answer"), 1u);
}

}  // namespace
}  // namespace quorvel
