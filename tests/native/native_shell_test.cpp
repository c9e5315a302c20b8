// The real shell and development server with a lesson that uses the native services, run as a
// machine without a JDK or without the bridge's jars would run it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <tuple>
#include <thread>

#include "platform/image/png_image.h"
#include "preview/photo_picker_overlay.h"
#include "servers/api_server.h"
#include "servers/free_port.h"
#include "support/child_process.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::size_t Count(const std::string& text, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

class NativeShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The web view opens windows where a display is named: only the test that starts one has one.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    fs::copy(std::string(QUORVEL_DEMO_DIR) + "/packaged", m_work.Path("packaged"), fs::copy_options::recursive);
    const std::string folder = m_work.Path("content/2.2.0.1");
    fs::create_directories(m_work.Path("content"));
    fs::copy(std::string(QUORVEL_DEMO_DIR) + "/server/content/2.2.0.1", folder, fs::copy_options::recursive);
    fs::copy_file(std::string(QUORVEL_NATIVE_HOTFIX_DIR) + "/NativeLesson.bytes", folder + "/Quorvel.bytes",
                  fs::copy_options::overwrite_existing);
    ChildProcess manifest({QUORVEL_PACK_EXE, "manifest", folder});
    ASSERT_EQ(manifest.Wait(30s), 0) << manifest.Stderr();
    std::ofstream(m_work.Path("updates.json"))
        << R"({"code":0,"data":[{"updateType":3,"launchType":0,"version":"2.2.0.1","resourceUrl":"{server}/2.2.0.1/version.json"}]})";
    m_server = std::make_unique<ChildProcess>(std::vector<std::string>{
        QUORVEL_DEVSERVER_EXE, "--updates", m_work.Path("updates.json"), "--content", m_work.Path("content"), "--port", "0",
        "--port-file", m_work.Path("port")});
    for (int i = 0; i < 300 && m_work.ReadFile("port").empty(); ++i) std::this_thread::sleep_for(10ms);
    const std::string port = m_work.ReadFile("port");
    ASSERT_FALSE(port.empty()) << m_server->Stderr();
    std::ofstream(m_work.Path("packaged/Quorvel/Config/game.json"))
        << R"({"version":"2.2.0","apiUrl":"http://127.0.0.1:)" << port << R"(","showLogFlag":"true"})";
  }

  // One run of the shell, started through `prefix` (an environment, a namespace); exit code and output.
  std::pair<int, std::string> Run(std::vector<std::string> prefix, std::vector<std::string> answers = {"--yes"},
                                  const char* exitAfter = "0.5") {
    fs::remove_all(m_work.Path("storage"));
    std::vector<std::string> argv = std::move(prefix);
    for (const char* a : {QUORVEL_SHELL_EXE, "--data"}) argv.emplace_back(a);
    argv.push_back(m_work.Path("packaged"));
    argv.emplace_back("--storage");
    argv.push_back(m_work.Path("storage"));
    argv.insert(argv.end(), answers.begin(), answers.end());
    for (const char* a : {"--dev", "--no-color", "--exit-after", exitAfter}) argv.emplace_back(a);
    ChildProcess shell(argv);
    const int code = shell.Wait(60s);
    return {code, shell.Stdout() + shell.Stderr()};
  }

  // The JDK the shell was built with, hidden in a mount namespace of its own (as root), else an
  // environment that names no JDK.
  std::vector<std::string> WithoutJdk() {
    const std::string empty = m_work.Path("no-jdk");
    fs::create_directories(empty);
    if (geteuid() == 0 && ChildProcess({"/usr/bin/unshare", "-m", "/bin/true"}).Wait(10s) == 0) {
      return {"/usr/bin/unshare", "-m", "/bin/sh", "-c", std::string("mount -t tmpfs none ") + QUORVEL_JAVA_HOME_BUILT + " && exec \"$@\"", "sh"};
    }
    return {"/usr/bin/env", "JAVA_HOME=" + empty, "QUORVEL_JAVA_HOME=" + empty};
  }

  TempFolder m_work;
  std::unique_ptr<ChildProcess> m_server;
};

TEST_F(NativeShellTest, WithoutAJdkTheLessonRunsAndItsDialogClosesAtOnceWithTheCause) {
  auto [code, out] = Run(WithoutJdk());
  EXPECT_EQ(code, 0) << out;
  EXPECT_NE(out.find("lesson: started"), std::string::npos) << out;
  EXPECT_NE(out.find("lesson: went on"), std::string::npos) << out;
  EXPECT_NE(out.find("No JDK to run the Java bridge"), std::string::npos) << out;
  EXPECT_NE(out.find("the host could not show the dialog"), std::string::npos) << out;
  EXPECT_NE(out.find("lesson: no channel: No JDK to run the Java bridge"), std::string::npos) << out;
  EXPECT_EQ(out.find("lesson: answered"), std::string::npos) << out;
}

// Without the jars the JVM starts but the bridge cannot: that cause, every time, and no second start.
TEST_F(NativeShellTest, WithoutTheBridgesJarsEveryCallReportsTheFirstCause) {
  auto [code, out] = Run({"/usr/bin/env", "QUORVEL_JAVA_CLASSPATH=" + m_work.Path("missing.jar")});
  EXPECT_EQ(code, 0) << out;
  const std::string cause = "The bridge's own class com/quorvel/jni/Lookup is missing from the class path";
  EXPECT_GE(Count(out, cause), 3u) << out;
  EXPECT_EQ(Count(out, "could not start"), 0u) << out;
  EXPECT_NE(out.find("lesson: no channel: " + cause), std::string::npos) << out;
  EXPECT_NE(out.find("the host could not show the dialog"), std::string::npos) << out;
  EXPECT_NE(out.find("lesson: went on"), std::string::npos) << out;
}

// With the JDK the shell restarts itself with libjsig preloaded, so Mono's and the JVM's handlers
// chain whichever installs last, and says nothing of it; the scripted dialog answer reaches the lesson.
TEST_F(NativeShellTest, WithTheJdkTheShellRunsWithSignalChainingAndTheDialogAnswers) {
  std::ofstream(m_work.Path("host.properties")) << "dialog.button=4\n";
  auto [code, out] = Run({"/usr/bin/env", "QUORVEL_ANDROID_HOST_SCRIPT=" + m_work.Path("host.properties"), "sh", "-c",
                          "\"$@\" & pid=$!; for i in $(seq 400); do kill -0 $pid 2>/dev/null || break; if grep -q libjvm /proc/$pid/maps 2>/dev/null; then "
                          "grep -q libjsig /proc/$pid/maps && echo jsig-loaded >&2; break; fi; sleep 0.05; done; wait $pid; rc=$?; "
                          "[ -e /tmp/hsperfdata_$(id -un)/$pid ] && echo perfdata-left-behind >&2; exit $rc", "sh"});
  EXPECT_EQ(code, 0) << out;
  EXPECT_NE(out.find("lesson: answered no"), std::string::npos) << out;
  EXPECT_NE(out.find("lesson: channel standin"), std::string::npos) << out;
  EXPECT_NE(out.find("lesson: null references caught 200"), std::string::npos) << out;
  // The product's web view, opened with the shell's URL opener.
  EXPECT_NE(out.find("lesson: web view True"), std::string::npos) << out;
  EXPECT_NE(out.find("打开: file://"), std::string::npos) << out;
  EXPECT_NE(out.find("jsig-loaded"), std::string::npos) << "libjsig is not in the shell's process\n" << out;
  EXPECT_EQ(out.find("OpenJDK"), std::string::npos) << "a JVM warning on a quiet run\n" << out;
  EXPECT_EQ(out.find("perfdata-left-behind"), std::string::npos) << "the JVM's hsperfdata file outlived the run\n" << out;
}

// The lesson reads the mute of a real sound server, one the test starts with a silent output and
// mutes, and without a server reads "unknown", not "not muted".
TEST_F(NativeShellTest, TheLessonReadsTheSoundServersMute) {
  if (!fs::exists("/usr/bin/pulseaudio") || !fs::exists("/usr/bin/pactl")) GTEST_SKIP() << "scripts/setup installs pulseaudio and pulseaudio-utils";
  const std::string home = m_work.Path("pulse"), socket = home + "/native";
  fs::create_directories(home);
  ChildProcess server({"/usr/bin/env", "HOME=" + home, "XDG_RUNTIME_DIR=" + home, "/usr/bin/pulseaudio", "-n", "--daemonize=no",
                       "--exit-idle-time=-1", "--use-pid-file=no", "-L", "module-null-sink sink_name=lesson",
                       "-L", "module-native-protocol-unix auth-anonymous=1 socket=" + socket});
  const std::string pulse = "PULSE_SERVER=unix:" + socket;
  int muted = -1;
  for (int i = 0; i < 100 && muted != 0; ++i) {
    if (i > 0) std::this_thread::sleep_for(100ms);
    muted = ChildProcess({"/usr/bin/env", pulse, "/usr/bin/pactl", "set-sink-mute", "@DEFAULT_SINK@", "1"}).Wait(10s);
  }
  ASSERT_EQ(muted, 0) << server.Stderr();
  std::ofstream(m_work.Path("host.properties")) << "dialog.button=3\n";
  const std::string script = "QUORVEL_ANDROID_HOST_SCRIPT=" + m_work.Path("host.properties");
  auto [code, out] = Run({"/usr/bin/env", script, pulse});
  EXPECT_EQ(code, 0) << out;
  EXPECT_NE(out.find("lesson: mute Muted"), std::string::npos) << out;

  ASSERT_EQ(ChildProcess({"/usr/bin/env", pulse, "/usr/bin/pactl", "set-sink-mute", "@DEFAULT_SINK@", "0"}).Wait(10s), 0);
  std::tie(code, out) = Run({"/usr/bin/env", script, pulse});
  EXPECT_NE(out.find("lesson: mute Unmuted"), std::string::npos) << out;
  server.Terminate();
  (void)server.Wait(10s);

  std::tie(code, out) = Run({"/usr/bin/env", script, pulse});
  EXPECT_NE(out.find("lesson: mute Unknown"), std::string::npos) << out;
}

// With a display (Xvfb, started by xvfb-run) the lesson's pages show in a window of their own: a
// missing page and a refused connection reach its error handler, a page that loads its complete
// handler with the title; asked by the lesson (CallFunction), that page answers through a registered
// function, then closes itself. Then a page that stays until the user closes its window.
TEST_F(NativeShellTest, TheWebViewShowsLoopbackPagesInAWindowOfItsOwn) {
  if (!fs::exists("/usr/bin/xvfb-run") || !fs::exists("/usr/bin/Xvfb")) GTEST_SKIP() << "scripts/setup installs xvfb and xauth";
  ApiServer pages;
  pages.SetReply("/lesson.html", {.status = 200,
                                  .body = "<html><head><meta charset=\"utf-8\"><title>第一课 练习</title></head><body>练习<script>"
                                          "function answer(score) { window.webkit.messageHandlers.quorvel.postMessage({name: 'submit', args: {score: score}});"
                                          " setTimeout(function () { window.close(); }, 500); }</script></body></html>",
                                  .contentType = "text/html; charset=utf-8"});
  const std::string refused = "http://127.0.0.1:" + std::to_string(FreeLoopbackPort()) + "/lesson.html";
  std::ofstream(m_work.Path("host.properties")) << "dialog.button=3\n";
  auto [code, out] = Run({"/usr/bin/xvfb-run", "-a", "-s", "-nolisten tcp -screen 0 1280x720x24", "/usr/bin/env",
                          "QUORVEL_ANDROID_HOST_SCRIPT=" + m_work.Path("host.properties"),
                          "LESSON_WEB_PAGES=" + pages.Url("/missing.html") + " " + refused + " " + pages.Url("/lesson.html")},
                         {"--yes"}, "12");
  EXPECT_EQ(code, 0) << out;
  const std::size_t missing = out.find("lesson: web failed HTTP 404");
  const std::size_t noServer = out.find("lesson: web failed Could not connect");
  const std::size_t loaded = out.find("lesson: web loaded 第一课 练习");
  const std::size_t called = out.find("lesson: web called submit score=90");
  const std::size_t closed = out.find("lesson: web closed");
  ASSERT_NE(missing, std::string::npos) << out;
  ASSERT_NE(noServer, std::string::npos) << out;
  ASSERT_NE(loaded, std::string::npos) << out;
  ASSERT_NE(called, std::string::npos) << out;
  ASSERT_NE(closed, std::string::npos) << out;
  EXPECT_LT(missing, noServer);
  EXPECT_LT(noServer, loaded);
  EXPECT_LT(loaded, called);
  EXPECT_LT(called, closed);
  EXPECT_EQ(out.find("打开: "), std::string::npos) << "no page goes to the system browser with a display\n" << out;

  // Without the windows' module each page fails with the cause, and the lesson goes on.
  fs::create_directories(m_work.Path("no-modules"));
  std::tie(code, out) = Run({"/usr/bin/xvfb-run", "-a", "-s", "-nolisten tcp -screen 0 1280x720x24", "/usr/bin/env",
                             "QUORVEL_ANDROID_HOST_SCRIPT=" + m_work.Path("host.properties"), "QUORVEL_MODULE_DIR=" + m_work.Path("no-modules"),
                             "LESSON_WEB_PAGES=" + pages.Url("/missing.html") + " " + pages.Url("/lesson.html")},
                            {"--yes"}, "4");
  EXPECT_EQ(code, 0) << out;
  EXPECT_EQ(Count(out, "lesson: web failed the module quorvel-webview.so is not installed"), 2u) << out;
  EXPECT_EQ(out.find("lesson: web loaded"), std::string::npos) << out;

  // The user closes the window (its close button: the message a window manager sends).
  pages.SetReply("/staying.html", {.status = 200, .body = "<html><head><title>Lesson two</title></head><body>two</body></html>",
                                   .contentType = "text/html"});
  std::tie(code, out) = Run({"/usr/bin/xvfb-run", "-a", "-s", "-nolisten tcp -screen 0 1280x720x24", "/bin/sh", "-c",
                             std::string("python3 ") + QUORVEL_SOURCE_DIR + "/tests/native/close_window.py 'Lesson two' & exec \"$@\"", "sh",
                             "/usr/bin/env", "QUORVEL_ANDROID_HOST_SCRIPT=" + m_work.Path("host.properties"),
                             "LESSON_WEB_PAGES=" + pages.Url("/staying.html")},
                            {"--yes"}, "8");
  EXPECT_EQ(code, 0) << out;
  EXPECT_NE(out.find("close_window: closed Lesson two"), std::string::npos) << out;
  // The window takes the page's title before the page's own load callback has come back, so a quick
  // close can be reported before "loaded": only that both come is checked.
  EXPECT_NE(out.find("lesson: web loaded Lesson two"), std::string::npos) << out;
  EXPECT_NE(out.find("lesson: web closed"), std::string::npos) << out;
}

// In the window the photo picker the lesson opens lists the folder's pictures with their thumbnails.
TEST_F(NativeShellTest, TheWindowsPhotoPickerShowsThumbnails) {
  fs::create_directories(m_work.Path("photos"));
  Image wide{300, 100, PixelBuffer(300 * 100 * 4, 255)};
  const std::array<std::uint8_t, 3> blue{40, 90, 220}, yellow{250, 200, 40};
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 300; ++x) std::copy_n((x < 150 ? blue : yellow).begin(), 3, &wide.rgba[(static_cast<std::size_t>(y) * 300 + x) * 4]);
  ASSERT_TRUE(WritePngFile(m_work.Path("photos/wide.png"), wide));
  // The dialog's "no" (code 4) opens the picker.
  std::ofstream(m_work.Path("host.properties")) << "dialog.button=4\npicker.folder=" << m_work.Path("photos") << "\n";
  auto [code, out] = Run({"/usr/bin/env", "SDL_VIDEODRIVER=offscreen", "QUORVEL_ANDROID_HOST_SCRIPT=" + m_work.Path("host.properties")},
                         {"--yes", "--window", "--screenshot", m_work.Path("picker.png")}, "3");
  EXPECT_EQ(code, 0) << out;
  std::optional<Image> shot = ReadPngFile(m_work.Path("picker.png"));
  ASSERT_TRUE(shot) << out;
  const Rect row = PhotoPickerOverlay::RowRect(static_cast<float>(shot->width), static_cast<float>(shot->height), 1);  // under ".."
  auto at = [&](float x) {
    const std::size_t i = (static_cast<std::size_t>(row.y + row.height / 2) * shot->width + static_cast<std::size_t>(x)) * 4;
    return std::array<int, 3>{shot->rgba[i], shot->rgba[i + 1], shot->rgba[i + 2]};
  };
  EXPECT_EQ(at(row.x + 16), (std::array<int, 3>{40, 90, 220})) << out;
  EXPECT_EQ(at(row.x + 40), (std::array<int, 3>{250, 200, 40}));
}

// In the terminal the host's dialog is a numbered prompt: the number typed (here scripted after the
// content prompt's) answers through the host.
TEST_F(NativeShellTest, TheTerminalShowsTheDialogAsANumberedPrompt) {
  // The dialog's "no" opens the photo picker on a folder of two pictures: a prompt of them too.
  fs::create_directories(m_work.Path("photos"));
  for (const char* name : {"a.png", "b.jpg", "notes.txt"}) std::ofstream(m_work.Path(std::string("photos/") + name)) << "x";
  std::ofstream(m_work.Path("host.properties")) << "picker.folder=" << m_work.Path("photos") << "\n";
  auto [code, out] = Run({"/usr/bin/env", "QUORVEL_ANDROID_HOST_SCRIPT=" + m_work.Path("host.properties")},
                         {"--answers", "1,2,2", "--trace", m_work.Path("trace.jsonl")}, "2");
  EXPECT_EQ(code, 0) << out;
  EXPECT_NE(out.find("提交练习\n现在提交吗？\n  [1] 提交  [2] 再想想"), std::string::npos) << out;
  EXPECT_NE(out.find("> 再想想"), std::string::npos) << out;
  EXPECT_NE(out.find("lesson: answered no"), std::string::npos) << out;
  const std::string trace = m_work.ReadFile("trace.jsonl");
  EXPECT_NE(trace.find(R"("event":"dialog")"), std::string::npos) << trace;
  EXPECT_NE(trace.find(R"("event":"dialog_answer")"), std::string::npos) << trace;
  EXPECT_NE(out.find("  [1] a.png  [2] b.jpg  [3] 取消"), std::string::npos) << out;
  EXPECT_NE(out.find("lesson: photos " + m_work.Path("photos/b.jpg")), std::string::npos) << out;
  EXPECT_NE(trace.find(R"("event":"picker_answer")"), std::string::npos) << trace;
}

// Spoken answers scored from their audio, end to end through C#: espeak-ng's reference sentence,
// another sentence and the reference with one word changed (spoken at build time), and silence from sox; the stand-in takes each as the
// microphone's recording, writes the record file, and only once the lesson stops the recording does
// the shell's scorer answer, which the lesson reads with SpeechResult.Parse.
TEST_F(NativeShellTest, SpokenAnswersAreScoredFromTheirAudio) {
  const std::string fixtures = QUORVEL_SPEECH_FIXTURE_DIR;
  ChildProcess silence({"/usr/bin/sox", "-n", "-r", "22050", "-b", "16", "-c", "1", m_work.Path("silence.wav"), "trim", "0", "1.5"});
  ASSERT_EQ(silence.Wait(30s), 0) << "scripts/setup installs sox: " << silence.Stderr();
  std::map<std::string, int> overall;
  std::map<std::string, std::string> words;
  for (const auto& [what, wav] : {std::pair<std::string, std::string>{"right", fixtures + "/right.wav"}, {"wrong", fixtures + "/wrong.wav"},
                                  {"substituted", fixtures + "/substituted.wav"}, {"silence", m_work.Path("silence.wav")}}) {
    SCOPED_TRACE(what);
    const std::string record = m_work.Path(what + "-record.wav");
    std::ofstream(m_work.Path("host.properties")) << "dialog.button=3\nchivox.wav=" << wav << "\nchivox.recordFile=" << record << "\n";
    // Time for the lesson's ten frames of recording and the scoring even on a busy machine.
    auto [code, out] = Run({"/usr/bin/env", "QUORVEL_ANDROID_HOST_SCRIPT=" + m_work.Path("host.properties")}, {"--yes"}, "4");
    EXPECT_EQ(code, 0) << out;
    const std::size_t stopping = out.find("lesson: stopping, recording True");
    const std::size_t final = out.find("lesson: speech {\"eof\":1");
    ASSERT_NE(final, std::string::npos) << out;
    EXPECT_LT(stopping, final) << "the final answer comes only after ChivoxStop\n" << out;
    EXPECT_NE(out.find("lesson: speech {\"eof\":0,\"volume\":"), std::string::npos) << out;
    EXPECT_NE(out.find("lesson: record file " + record), std::string::npos) << out;
    const std::string recorded = m_work.ReadFile(what + "-record.wav");
    EXPECT_EQ(recorded.substr(0, 4), "RIFF");
    EXPECT_GT(recorded.size(), 22050u);  // a second of 16-bit audio at least
    const std::size_t scored = out.find("lesson: scored ");
    ASSERT_NE(scored, std::string::npos) << out;
    overall[what] = std::atoi(out.c_str() + scored + 15);
    const std::string line = out.substr(scored, out.find('\n', scored) - scored);
    EXPECT_NE(line.find(" I="), std::string::npos) << line;
    EXPECT_NE(line.find(" please="), std::string::npos) << line;
    words[what] = line + " ";
  }
  EXPECT_GE(overall["right"], 70);
  EXPECT_GE(overall["right"], overall["wrong"] + 40);
  EXPECT_LE(overall["silence"], 15);
  // "milk" for "tea": that word scores low, the words said right keep their scores.
  auto word = [&](const std::string& what, const std::string& w) {
    const std::size_t at = words[what].find(" " + w + "=");
    return at == std::string::npos ? -1 : std::atoi(words[what].c_str() + at + w.size() + 2);
  };
  EXPECT_LE(word("substituted", "tea"), 20) << words["substituted"];
  EXPECT_LT(word("substituted", "tea"), word("right", "tea")) << words["right"];
  for (const char* kept : {"like", "cup", "please"}) EXPECT_GE(word("substituted", kept), 60) << words["substituted"];
}

// Without the recogniser's model, or without the recogniser itself (a module that does not open),
// the final answer is an error that says so, and the lesson goes on.
TEST_F(NativeShellTest, AMissingSpeechModelOrScorerIsAClearError) {
  std::ofstream(m_work.Path("host.properties")) << "dialog.button=3\nchivox.wav=" << QUORVEL_SPEECH_FIXTURE_DIR << "/right.wav\n";
  fs::create_directories(m_work.Path("broken"));
  std::ofstream(m_work.Path("broken/quorvel-speech.so")) << std::string(256, 'x');
  const struct {
    const char* what;
    std::string environment, answer;
  } cases[] = {
      {"no model", "QUORVEL_SPEECH_MODEL=" + m_work.Path("no-model"),
       "{\"eof\":1,\"errId\":60003,\"error\":\"no speech model in " + m_work.Path("no-model")},
      {"no scorer", "QUORVEL_MODULE_DIR=" + m_work.Path("broken"),
       "{\"eof\":1,\"errId\":60005,\"error\":\"speech scoring is not available: " + m_work.Path("broken/quorvel-speech.so") + ": invalid ELF header"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto [code, out] = Run({"/usr/bin/env", "QUORVEL_ANDROID_HOST_SCRIPT=" + m_work.Path("host.properties"), c.environment}, {"--yes"}, "4");
    EXPECT_EQ(code, 0) << out;
    EXPECT_NE(out.find("lesson: speech " + c.answer), std::string::npos) << out;
    EXPECT_EQ(out.find("lesson: scored"), std::string::npos) << out;
    EXPECT_NE(out.find("lesson: went on"), std::string::npos) << out;
  }
}

// A push payload from the host reaches the lesson's handler and, five seconds on, the desktop's
// notification service over D-Bus: a private session bus (dbus-daemon) with a recording service.
TEST_F(NativeShellTest, APushPayloadReachesTheLessonAndTheDesktop) {
  const std::string bus = "unix:path=" + m_work.Path("bus");
  ChildProcess daemon({"/usr/bin/dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + bus});
  for (int i = 0; i < 300 && !fs::exists(m_work.Path("bus")); ++i) std::this_thread::sleep_for(10ms);
  ASSERT_TRUE(fs::exists(m_work.Path("bus"))) << daemon.Stderr();
  ChildProcess service({"/usr/bin/env", "DBUS_SESSION_BUS_ADDRESS=" + bus, QUORVEL_NOTIFICATION_SERVICE_CHILD, m_work.Path("shown.txt")});
  for (int i = 0; i < 300 && !fs::exists(m_work.Path("shown.txt")); ++i) std::this_thread::sleep_for(10ms);
  ASSERT_TRUE(fs::exists(m_work.Path("shown.txt"))) << service.Stderr();

  // A properties file keeps a backslash as two.
  std::string payload = R"({"type":"payload","taskId":"t","msgId":"m","payload":"{\"msgType\":2,\"title\":\"第一单元\",\"content\":\"今天有新课\"}"})";
  std::string escaped;
  for (char c : payload) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
  std::ofstream(m_work.Path("host.properties")) << "dialog.button=3\npush.clientId=cid-7\npush.payload.0=" << escaped << "\n";
  auto [code, out] = Run({"/usr/bin/env", "DBUS_SESSION_BUS_ADDRESS=" + bus, "QUORVEL_ANDROID_HOST_SCRIPT=" + m_work.Path("host.properties")},
                         {"--yes"}, "6");
  EXPECT_EQ(code, 0) << out;
  EXPECT_NE(out.find("lesson: push 第一单元 今天有新课"), std::string::npos) << out;
  EXPECT_NE(out.find("GeTuiSdkDidRegisterClient clientId : cid-7"), std::string::npos) << out;
  const std::string shown = m_work.ReadFile("shown.txt");
  EXPECT_NE(shown.find("|0|第一单元|今天有新课|"), std::string::npos) << shown << "\n" << out;
  service.Kill();
  daemon.Kill();
}

}  // namespace
}  // namespace quorvel
