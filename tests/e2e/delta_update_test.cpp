// Delta updates through the real executables: quorvel-pack publishes versions of a lesson with a
// 4 MiB media file, quorvel-devserver offers the newest, and students' shells on different earlier
// versions update to it. A student whose stored copy a patch applies to fetches the patch; one
// without a patch fetches the file; both end with the server's bytes. When the patch fails (the
// stored copy changed, the patch damaged or made from another file) the file comes whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "launch/res_info.h"
#include "platform/json/json.h"
#include "platform/zstd/binary_patch.h"
#include "support/child_process.h"
#include "support/temp_folder.h"
#include "util/file_utils.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 gen(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(gen());
  return bytes;
}

// `file` with a hundredth of it rewritten, in four places.
std::string Edited(std::string file, unsigned seed) {
  const std::size_t run = file.size() / 400;
  for (int i = 0; i < 4; ++i) file.replace(file.size() / 4 * i + 1000, run, RandomBytes(run, seed + i));
  return file;
}

class DeltaUpdateTest : public ::testing::Test {
 protected:
  std::string Lesson() const { return m_work.Path("lesson"); }
  std::string Workspace() const { return m_work.Path("ws"); }
  std::string Content(int version) const { return Workspace() + "/server/content/2.2.0." + std::to_string(version); }

  // The lesson as the next content version, its media file and its greeting as given.
  void Publish(const std::string& media, const std::string& greeting) {
    std::ofstream(Lesson() + "/media.bin", std::ios::binary) << media;
    std::string source = m_work.ReadFile("lesson/ClientApp.cs");
    const std::size_t quote = source.find("LogUtils.Log(\"") + 14;
    source.replace(quote, source.find('"', quote) - quote, greeting);
    std::ofstream(Lesson() + "/ClientApp.cs") << source;
    ChildProcess pack({QUORVEL_PACK_EXE, "publish", Lesson(), "--work", Workspace(), "--patch-threshold", "0"});
    ASSERT_EQ(pack.Wait(120s), 0) << pack.Stdout() << pack.Stderr();
    if (m_server) ServerTakesChange();
  }

  void StartServer() {
    m_server = std::make_unique<ChildProcess>(std::vector<std::string>{QUORVEL_DEVSERVER_EXE, "--updates", Workspace() + "/server/updates.json",
                                                                       "--content", Workspace() + "/server/content", "--port", "0",
                                                                       "--port-file", m_work.Path("port")});
    for (int i = 0; i < 500 && m_work.ReadFile("port").empty(); ++i) std::this_thread::sleep_for(10ms);
    ASSERT_FALSE(m_work.ReadFile("port").empty()) << m_server->Stderr();
    const std::string config = Workspace() + "/packaged/Quorvel/Config/game.json";
    std::optional<JsonValue> json = JsonValue::Parse(FileUtils::ReadAllText(config));
    ASSERT_TRUE(json);
    json->Set("apiUrl", "http://127.0.0.1:" + m_work.ReadFile("port"));
    std::ofstream(config) << json->Dump();
  }

  // The server reads the updates file again (and signs the new list) before a student asks.
  void ServerTakesChange() {
    const auto reads = [&] {
      const std::string out = m_server->Stdout();
      std::size_t n = 0;
      for (std::size_t at = 0; (at = out.find(" again\n", at)) != std::string::npos; ++at) ++n;
      return n;
    };
    const std::size_t before = reads();
    fs::last_write_time(Workspace() + "/server/updates.json", fs::file_time_type::clock::now());
    for (int i = 0; i < 1000 && reads() == before; ++i) std::this_thread::sleep_for(10ms);
    ASSERT_GT(reads(), before) << m_server->Stdout();
  }

  struct Run {
    int code{-1};
    std::string out;
    std::string prompt;  // the content prompt's text
  };
  // One start of a student's shell, which updates to the offered version and starts the lesson.
  Run Student(const std::string& name) {
    const std::string trace = m_work.Path(name + ".jsonl");
    fs::remove(trace);
    ChildProcess shell({QUORVEL_SHELL_EXE, "--data", Workspace() + "/packaged", "--storage", m_work.Path("students/" + name), "--yes",
                        "--dev", "--retries", "1", "--exit-after", "0.5", "--no-color", "--trace", trace});
    Run run;
    run.code = shell.Wait(90s);
    run.out = shell.Stdout() + shell.Stderr();
    std::istringstream lines(m_work.ReadFile(name + ".jsonl"));
    for (std::string line; std::getline(lines, line);)
      if (auto event = JsonValue::Parse(line); event && event->GetString("event") == "prompt") run.prompt = event->GetString("text").value_or("");
    return run;
  }
  std::string Stored(const std::string& student, const std::string& file) const {
    return m_work.ReadFile("students/" + student + "/archive/Quorvel/2.2.0/" + file);
  }
  // The content prompt's size in MB ("文件大小：0.05MB"; KB under 0.01 MB).
  static double PromptMegabytes(const std::string& prompt) {
    const std::size_t at = prompt.find("文件大小：");
    if (at == std::string::npos) return -1;
    const char* number = prompt.c_str() + at + std::string_view("文件大小：").size();
    char* unit = nullptr;
    const double value = std::strtod(number, &unit);
    return std::string_view(unit).starts_with("KB") ? value / 1024 : value;
  }

  // Up to v2 for one student (on the way from v1), then v3 offered: v2's media file with a
  // hundredth changed, patched from v2 only (v1's file is unrelated: its patch would not save half).
  void PublishThreeVersions() {
    ChildProcess made({QUORVEL_PACK_EXE, "new", Lesson()});
    ASSERT_EQ(made.Wait(30s), 0);
    Publish(m_media[0], "第一版");
    StartServer();
    ASSERT_EQ(Student("on-v1").code, 0);
    ASSERT_EQ(Student("on-v2").code, 0);
    Publish(m_media[1], "第二版");
    ASSERT_EQ(Student("on-v2").code, 0);
    ASSERT_EQ(Stored("on-v2", "media.bin"), m_media[1]);
    Publish(m_media[2], "第三版");
  }

  TempFolder m_work;
  std::unique_ptr<ChildProcess> m_server;
  const std::string m_media[3] = {RandomBytes(4 << 20, 1), RandomBytes(4 << 20, 2), Edited(RandomBytes(4 << 20, 2), 3)};
};

TEST_F(DeltaUpdateTest, AStudentOnTheVersionBeforeFetchesThePatchOneOnAnOlderOneTheFileAndBothConverge) {
  PublishThreeVersions();
  const auto list = ResInfo::DecodeList(FileUtils::ReadAllText(Content(3) + "/version.json"));
  ASSERT_TRUE(list);
  const auto media = std::find_if(list->begin(), list->end(), [](const ResInfo& e) { return e.name == "media.bin"; });
  ASSERT_EQ(media->patches.size(), 1u);  // from v2; v1's would not be under half the file
  const std::string patchPath = "/2.2.0.3/" + media->patches[0].name;

  const Run patched = Student("on-v2");
  ASSERT_EQ(patched.code, 0) << patched.out;
  EXPECT_NE(patched.out.find(patchPath), std::string::npos) << patched.out;
  EXPECT_EQ(patched.out.find("/2.2.0.3/media.bin"), std::string::npos) << patched.out;
  EXPECT_LT(PromptMegabytes(patched.prompt), 0.2) << patched.prompt;  // what travels: the patches
  EXPECT_NE(patched.out.find("第三版"), std::string::npos) << patched.out;  // the assembly, patched decrypted, runs

  const Run whole = Student("on-v1");
  ASSERT_EQ(whole.code, 0) << whole.out;
  EXPECT_NE(whole.out.find("/2.2.0.3/media.bin"), std::string::npos) << whole.out;
  EXPECT_EQ(whole.out.find(patchPath), std::string::npos) << whole.out;
  EXPECT_GT(PromptMegabytes(whole.prompt), 3.9) << whole.prompt;
  EXPECT_NE(whole.out.find("第三版"), std::string::npos) << whole.out;

  for (const char* student : {"on-v1", "on-v2"})
    for (const char* file : {"media.bin", "Quorvel.bytes", "Quorvel.bytes.mdb"})
      EXPECT_EQ(Stored(student, file), FileUtils::ReadAllText(Content(3) + "/" + file)) << student << " " << file;
}

// Each way a patch can fail ends with the whole file and the lesson running, the cause logged.
// (The update would otherwise fail at every start: the list keeps offering the same patch.)
TEST_F(DeltaUpdateTest, APatchThatFailsFallsBackToTheWholeFile) {
  PublishThreeVersions();
  const std::string v2 = m_work.Path("students/on-v2");
  for (const char* student : {"changed", "damaged", "other", "missing"}) fs::copy(v2, m_work.Path(std::string("students/") + student), fs::copy_options::recursive);
  const std::string listPath = Content(3) + "/version.json";
  std::vector<ResInfo> list = *ResInfo::DecodeList(FileUtils::ReadAllText(listPath));
  ResInfo& media = *std::find_if(list.begin(), list.end(), [](const ResInfo& e) { return e.name == "media.bin"; });
  const std::string patchFile = Content(3) + "/" + media.patches.at(0).name;

  struct Case {
    const char* student;
    std::function<void()> breakIt;
    const char* cause;
  };
  const Case cases[] = {
      {"changed",
       [&] {  // the stored copy changed on disk since it was recorded, keeping its size
         std::fstream stored(m_work.Path("students/changed/archive/Quorvel/2.2.0/media.bin"), std::ios::in | std::ios::out | std::ios::binary);
         stored.seekp((3 << 20) - 5000);
         stored.write("changed!", 8);
       },
       "the patch does not apply to the stored file"},
      {"damaged",
       [&] {  // the server's patch damaged after it was listed and signed
         std::string bytes = FileUtils::ReadAllText(patchFile);
         bytes[bytes.size() / 2] ^= 1;
         std::ofstream(patchFile, std::ios::binary) << bytes;
       },
       "the patch is not the one listed"},
      {"other",
       [&] {  // a well-formed patch, listed and signed, but made from another file of v2's size (v3's own)
         const std::string from = m_media[2], to = m_media[2];
         const Bytes patch = BinaryPatch::Create(PatchInput::Memory(AsBytes(from)), PatchInput::Memory(AsBytes(to)));
         std::ofstream(patchFile, std::ios::binary).write(reinterpret_cast<const char*>(patch.data()), static_cast<std::streamsize>(patch.size()));
         media.patches[0].md5 = FileUtils::GenMd5Str(patchFile);
         media.patches[0].size = static_cast<std::int64_t>(patch.size());
         media.patches[0].sha256.clear();
         std::ofstream(listPath, std::ios::binary) << ResInfo::EncodeList(list);
         ServerTakesChange();  // signed again as it now stands
       },
       "the patch does not apply to the stored file"},
      {"missing", [&] { fs::remove(patchFile); }, "download failed: HTTP status 404"},  // a host without it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.student);
    c.breakIt();
    const Run run = Student(c.student);
    EXPECT_EQ(run.code, 0) << run.out;
    EXPECT_NE(run.out.find(std::string("media.bin: the patch failed (") + c.cause), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("/2.2.0.3/media.bin"), std::string::npos) << run.out;  // then the whole file
    EXPECT_EQ(Stored(c.student, "media.bin"), m_media[2]);
    EXPECT_NE(run.out.find("第三版"), std::string::npos) << run.out;
  }
}

}  // namespace
}  // namespace quorvel
