// Runs the built quorvel-pack as a user would and checks its files, messages and exit codes.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>
#include <string>
#include <vector>

#include "content/r_asset_map.h"
#include "hotfix/hotfix_settings.h"
#include "launch/content_signature.h"
#include "launch/res_info.h"
#include "platform/crypto/crypto.h"
#include "platform/image/png_image.h"
#include "platform/zstd/binary_patch.h"
#include "support/child_process.h"
#include "support/image_compare.h"
#include "support/test_env.h"
#include "util/string_utils.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using test::TestEnv;

struct Result {
  int code{-1};
  std::string out;
  std::string err;
};

class QuorvelPackTest : public ::testing::Test {
 protected:
  // The tool runs in the temporary folder, so relative paths (and the messages naming them) stay short.
  void SetUp() override {
    // The current folder belongs to the whole process, so it is saved here and put back in
    // TearDown. That runs before the members are destroyed, so the process has left the temporary
    // folder by the time env goes away.
    mWorkingFolder = fs::current_path();
    fs::current_path(env.storage.path());
  }
  void TearDown() override { fs::current_path(mWorkingFolder); }

  Result Pack(std::vector<std::string> args) {
    // The program's path goes in front of the arguments, so tests name only what a user would type
    // after it.
    args.insert(args.begin(), QUORVEL_PACK_EXE);
    ChildProcess pack(std::move(args));
    // Waiting comes before reading the streams, so that a finished run's output is complete when
    // it is copied into the result.
    const int code = pack.Wait(std::chrono::seconds(30));
    return {code, pack.Stdout(), pack.Stderr()};
  }
  std::string Path(std::string_view relative) const { return env.storage.Path(relative); }
  std::string Read(std::string_view relative) const { return env.storage.ReadFile(relative); }
  void Write(std::string_view relative, std::string_view content) const { env.WriteFile(Path(relative), content); }

  TestEnv env;
  fs::path mWorkingFolder;
};

std::string Md5(std::string_view content) { return Crypto::ToHex(Crypto::Md5Digest(AsBytes(content)), true); }

// A hot-fix file's plain bytes, with the build's cipher.
std::string Decrypted(std::string_view cipherText) {
  const Bytes plain = Crypto::AesCbcDecrypt(AsBytes(HotFixSettings::Key()), AsBytes(HotFixSettings::Iv()), AsBytes(cipherText));
  return std::string(plain.begin(), plain.end());
}

std::string Text(const Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

TEST_F(QuorvelPackTest, ManifestListsEveryFileByNameWithItsChecksumAndSize) {
  // The names are deliberately out of order and cover a capital letter, a subfolder, an empty file
  // and a nested version.json. The length 3 is given for z.bin because a string built from the
  // bare literal would end at its first zero byte.
  const std::vector<std::pair<std::string, std::string>> files{
      {"b.txt", "bee"}, {"A.txt", "upper first"}, {"a/z.bin", std::string("\0\1\2", 3)},
      {"a/empty", ""},  {"sub/version.json", "only the top one is the list"}};
  for (const auto& [name, content] : files) Write("c/" + name, content);
  // This stands where the tool will write. The expected list has no entry for it, so the tool must
  // skip its own output while still listing sub/version.json.
  Write("c/version.json", "the old list");

  Result run = Pack({"manifest", "c"});
  ASSERT_EQ(run.code, 0) << run.err;
  std::vector<ResInfo> expected;
  // This is plain byte order: "A" sorts before "a", and "a/empty" before "a/z.bin". The inner loop
  // looks each name up in files, so the entries come out in this order and not in the order of
  // writing.
  for (const char* name : {"A.txt", "a/empty", "a/z.bin", "b.txt", "sub/version.json"})
    for (const auto& [n, content] : files)
      if (n == name) expected.push_back({n, Md5(content), static_cast<std::int64_t>(content.size())});
  const std::string list = ResInfo::EncodeList(expected);
  EXPECT_EQ(Read("c/version.json"), list);

  // Elsewhere inside the folder, the output is left out of its own list too.
  run = Pack({"manifest", Path("c"), "-o", Path("c/a/list.json")});
  ASSERT_EQ(run.code, 0) << run.err;
  // The same list is expected although c/version.json now exists from the first run, so the
  // top-level list is left out even when the output goes elsewhere.
  EXPECT_EQ(Read("c/a/list.json"), list);
}

TEST_F(QuorvelPackTest, EncryptsWithTheBuildsSettingsAndDecryptsBack) {
  const std::string plain = "MZ an assembly image, longer than one block of sixteen bytes";
  Write("in.dll", plain);
  // Nothing has made the out folder yet, so the tool has to create the parent of its output file.
  ASSERT_EQ(Pack({"encrypt", "in.dll", "out/Quorvel.bytes"}).code, 0);
  // The expected bytes are computed in the test from HotFixSettings, so a tool that used any other
  // key or IV by default would fail here even if its own decrypt could undo the result.
  const Bytes expected =
      Crypto::AesCbcEncrypt(AsBytes(HotFixSettings::Key()), AsBytes(HotFixSettings::Iv()), AsBytes(plain));
  EXPECT_EQ(Read("out/Quorvel.bytes"), Text(expected)) << "the shell decrypts with the same pair";
  ASSERT_EQ(Pack({"decrypt", "out/Quorvel.bytes", "back.dll"}).code, 0);
  EXPECT_EQ(Read("back.dll"), plain);

  // Given settings; an empty IV stands for the key's first 16 characters.
  const std::string key = "0123456789abcdefghijklmn";  // AES-192
  ASSERT_EQ(Pack({"encrypt", "in.dll", "k.bytes", "--key", key, "--iv="}).code, 0);
  EXPECT_EQ(Read("k.bytes"), Text(Crypto::AesCbcEncrypt(AsBytes(key), AsBytes(key.substr(0, 16)), AsBytes(plain))));
  // The IV is spelled out this time, so the round trip works only if the empty one really meant
  // the first 16 characters. The two option forms, "--name value" and "--name=value", also swap
  // places between the two commands.
  ASSERT_EQ(Pack({"decrypt", "k.bytes", "k.dll", "--key=" + key, "--iv", key.substr(0, 16)}).code, 0);
  EXPECT_EQ(Read("k.dll"), plain);
}

TEST_F(QuorvelPackTest, FailuresAndBadCommandLinesExitWithOneLineOnStderr) {
  Write("in.dll", "plain");
  ASSERT_EQ(Pack({"encrypt", "in.dll", "in.bytes"}).code, 0);
  Write("cut.bytes", Read("in.bytes").substr(0, 15));
  Write("empty.dll", "");
  Write("desc.json", R"({"bundles":[{"name":"gameui_a","dependencies":["shared_missing"]}]})");
  const struct {
    std::vector<std::string> args;
    int code;
    const char* message;
  } cases[] = {
      {{"encrypt", "missing.dll", "out"}, 1, "cannot read missing.dll: no such file"},
      {{"encrypt", "empty.dll", "out"}, 1, "empty.dll is empty"},
      {{"encrypt", "in.dll", "out", "--key", "0123456789abcde"}, 1, "the key must be 16, 24 or 32 bytes of UTF-8, not 15"},
      {{"encrypt", "in.dll", "out", "--iv", "short"}, 1, "the IV must be 16 bytes of UTF-8, not 5"},
      {{"decrypt", "in.bytes", "out", "--key", "another key of 32 characters!!!!"}, 1, "cannot decrypt in.bytes: "},
      {{"decrypt", "cut.bytes", "out"}, 1, "cannot decrypt cut.bytes: "},
      {{"manifest", "nowhere"}, 1, "no such folder: nowhere"},
      {{"assetmap", "desc.json", "-o", "out"}, 1, "depends on \"shared_missing\", which is not listed"},
      {{}, 2, "no command given"},
      {{"pack"}, 2, "unknown command 'pack'"},
      {{"encrypt", "in.dll"}, 2, "encrypt takes 2 arguments, not 1"},
      {{"manifest", "c", "--iv", "k"}, 2, "unknown option --iv for manifest"},
      {{"sign", "x.json", "--key", "in.dll"}, 2, "sign needs --version V"},
      {{"sign", "x.json", "--key", "in.dll", "--version", "2.2.0.1"}, 1, "cannot sign x.json: cannot read x.json"},
      {{"sign", "x.json", "--key", "in.dll", "--version", "2.2.0.1", "--valid-days", "0"}, 2, "--valid-days takes 1 to 3650"},
      {{"endorse", "abc", "--key", "in.dll"}, 2, "NEXTKEY must be 64 hex digits"},
      {{"decrypt", "in.bytes", "out", "--key"}, 2, "option --key needs a value"},
  };
  for (const auto& c : cases) {
    const Result run = Pack(c.args);
    const std::string what = c.args.empty() ? "(no arguments)" : c.args[0] + " " + c.message;
    EXPECT_EQ(run.code, c.code) << what;
    EXPECT_TRUE(run.err.starts_with("quorvel-pack: ")) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_FALSE(fs::exists(Path("out"))) << "nothing is written on failure: " << what;
  }
}

TEST_F(QuorvelPackTest, HelpForTheToolAndEachCommand) {
  for (const char* command : {"", "manifest", "assetmap", "encrypt", "decrypt"}) {
    std::vector<std::string> args;
    // The empty name stands for the tool itself: it adds no argument, and the usage line then
    // shows the word COMMAND in its place.
    if (*command) args.push_back(command);
    args.push_back("--help");
    const Result run = Pack(args);
    EXPECT_EQ(run.code, 0) << command;
    EXPECT_TRUE(run.out.starts_with(std::string("usage: quorvel-pack ") + (*command ? command : "COMMAND"))) << run.out;
    EXPECT_EQ(run.err, "");
  }
}

TEST_F(QuorvelPackTest, AssetMapWritesWhatTheShellReads) {
  Write("bundles/desc.json", R"({
    "buildPath": "AssetBundles/Android",
    "bundles": [
      {"name": "shared_fonts", "assets": ["Main.ttf"]},
      {"name": "gameui_lobby", "dependencies": ["shared_fonts"], "assets": ["Lobby.prefab", "Lobby.png"]},
      {"name": "levelscene3_forest", "dependencies": ["gameui_lobby"], "assets": ["Forest.scene"]}
    ]})");
  // Without -o the map is written beside the description, as bundles/resourceinfo.
  const Result run = Pack({"assetmap", "bundles/desc.json"});
  ASSERT_EQ(run.code, 0) << run.err;

  std::optional<RAssetMapData> data = RAssetMapData::FromJson(Read("bundles/resourceinfo"));
  ASSERT_TRUE(data);
  RAssetMap map;
  map.Init(std::move(*data));
  EXPECT_EQ(map.assetMapData.methodName, "Quorvel");
  EXPECT_EQ(map.GetBundelName("Lobby.png"), "gameui_lobby");
  EXPECT_EQ(map.GetBundleBuildPath("levelscene3_forest"), "AssetBundles/Android");
  // The forest bundle names only gameui_lobby; shared_fonts comes in through the lobby's own list.
  // Dependencies are thus followed all the way, with the direct one first.
  EXPECT_EQ(*map.GetAllDependencies("levelscene3_forest"), (std::vector<std::string>{"gameui_lobby", "shared_fonts"}));
  // The description has no type field, so the bundle's type has to come from its name.
  EXPECT_EQ(map.GetBundleByType(BundleType::levelscene3), std::vector<std::string>{"levelscene3_forest"});
  // The order is that of desc.json; sorting by name would put gameui_lobby first.
  EXPECT_EQ(map.GetAllBundleName(), (std::vector<std::string>{"shared_fonts", "gameui_lobby", "levelscene3_forest"}));

  // An asset name is looked up to find one bundle, as with Lobby.png above, so a name in two
  // bundles would have no single answer and is refused.
  Write("dup.json", R"({"bundles":[{"name":"shared_a","assets":["x"]},{"name":"shared_b","assets":["x"]}]})");
  // Ignoring the misspelt key would drop the bundle's dependencies without a word, so an unknown
  // key has to be an error.
  Write("typo.json", R"({"bundles":[{"name":"shared_a","dependancies":[]}]})");
  EXPECT_NE(Pack({"assetmap", "dup.json"}).err.find("asset \"x\" is listed in bundle \"shared_a\" and in bundle \"shared_b\""),
            std::string::npos);
  EXPECT_NE(Pack({"assetmap", "typo.json"}).err.find("unknown key \"dependancies\" in bundle \"shared_a\""), std::string::npos);
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

// The author's loop: what publish makes, and what it refuses before anything reaches the shell.
TEST_F(QuorvelPackTest, PublishOffersEachBuildAsTheNextContentVersion) {
  const mode_t mask = ::umask(022);  // the usual one, whatever this machine's
  ASSERT_EQ(Pack({"new", "hello"}).code, 0);
  ::umask(mask);
  // A new lesson is the author's to share and keep in git; publish's workspace is not.
  EXPECT_EQ(fs::status(Path("hello/ClientApp.cs")).permissions() & (fs::perms::group_read | fs::perms::others_read),
            fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(Read("hello/.gitignore"), ".quorvel/\n");
  for (const char* version : {"2.2.0.1", "2.2.0.2"}) {
    const Result r = Pack({"publish", "hello"});
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    const std::string folder = StringUtils::LinkText("hello/.quorvel/server/content/", version);
    EXPECT_TRUE(fs::exists(Path(folder + "/Quorvel.bytes"))) << r.out;
    auto list = ResInfo::DecodeList(Read(folder + "/version.json"));
    ASSERT_TRUE(list);
    // The symbols go along, encrypted like the assembly, for file:line in a development shell.
    for (const char* shipped : {"Quorvel.bytes", "Quorvel.bytes.mdb"})
      EXPECT_TRUE(std::any_of(list->begin(), list->end(), [&](const ResInfo& e) { return e.name == shipped; })) << shipped;
    const Bytes key(HotFixSettings::Key().begin(), HotFixSettings::Key().end());
    const Bytes iv(HotFixSettings::Iv().begin(), HotFixSettings::Iv().end());
    const std::string symbols = Read(folder + "/Quorvel.bytes.mdb");
    EXPECT_EQ(Text(Crypto::AesCbcDecrypt(key, iv, AsBytes(symbols))), Read("hello/.quorvel/build/HotFix.dll.mdb"));
    EXPECT_EQ(Read("hello/.quorvel/build-status.json"), R"({"ok":true})");
    const std::string updates = Read("hello/.quorvel/server/updates.json");
    EXPECT_NE(updates.find(StringUtils::LinkText("\"resourceUrl\":\"{server}/", version, "/version.json\"")), std::string::npos)
        << updates;
  }
}

// A lesson is its folder: the pictures and data beside the sources reach the content version under
// the names the lesson loads them by, each in the list with its checksum (and, signed, its sha256).
TEST_F(QuorvelPackTest, PublishShipsTheLessonsFilesBesideTheAssembly) {
  ASSERT_EQ(Pack({"new", "lesson"}).code, 0);
  const std::string picture("\x89PNG\r\n\x1a\nnot really a picture", 25);
  Write("lesson/lessons/garden.png", picture);
  Write("lesson/lessons/unit2.json", R"({"unit":2})");
  Write("lesson/audio/intro.ogg", "OggS");
  Write("lesson/.notes/todo.txt", "hidden: not published");
  const std::string key = Path("publisher.pem");
  ASSERT_EQ(Pack({"keygen", key}).code, 0);
  const Result r = Pack({"publish", "lesson", "--key", key});
  ASSERT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("3 lesson files, signed"), std::string::npos) << r.out;
  const std::string folder = "lesson/.quorvel/server/content/2.2.0.1";
  auto list = ResInfo::DecodeList(Read(folder + "/version.json"));
  ASSERT_TRUE(list);
  const struct {
    const char* name;
    std::string content;
  } shipped[] = {{"lessons/garden.png", picture}, {"lessons/unit2.json", R"({"unit":2})"}, {"audio/intro.ogg", "OggS"}};
  for (const auto& file : shipped) {
    SCOPED_TRACE(file.name);
    EXPECT_EQ(Read(folder + "/" + file.name), file.content);
    auto entry = std::find_if(list->begin(), list->end(), [&](const ResInfo& e) { return e.name == file.name; });
    ASSERT_NE(entry, list->end());
    EXPECT_EQ(entry->md5, Md5(file.content));
    EXPECT_EQ(entry->sha256, ContentSignature::Sha256Hex(AsBytes(file.content)));
  }
  EXPECT_FALSE(fs::exists(Path(folder + "/.notes")));
  EXPECT_FALSE(fs::exists(Path(folder + "/ClientApp.cs")));  // sources go in the assembly only
  EXPECT_TRUE(fs::exists(Path(folder + "/version.json.sig")));

  // A lesson file may not take the name of one of the shell's own.
  Write("lesson/version.json", "[]");
  const Result refused = Pack({"publish", "lesson"});
  EXPECT_EQ(refused.code, 1);
  EXPECT_NE(refused.err.find("lesson/version.json: the shell's own name for a content file"), std::string::npos) << refused.err;
}

// A file that changed a little since a kept version travels as a patch: publish writes one from each
// kept version's copy, lists it in the entry (signed with it), and leaves out patches that would not
// save half the file and versions no longer kept. The hot-fix assembly is patched before encryption.
TEST_F(QuorvelPackTest, PublishOffersPatchesFromKeptVersionsOfChangedFiles) {
  ASSERT_EQ(Pack({"new", "lesson"}).code, 0);
  std::string media(600 << 10, '\0');
  std::uint32_t seed = 7;
  auto randomize = [&](std::size_t from, std::size_t count) {
    for (std::size_t i = from; i < from + count; ++i) media[i] = static_cast<char>((seed = seed * 1103515245 + 12345) >> 16);
  };
  randomize(0, media.size());
  const std::string folder = "lesson/.quorvel/server/content/";
  std::vector<std::string> published;
  auto publish = [&](std::vector<std::string> extra) {
    Write("lesson/media.bin", media);
    std::vector<std::string> args{"publish", "lesson", "--patch-threshold", "0"};
    args.insert(args.end(), extra.begin(), extra.end());
    const Result r = Pack(args);
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    published.push_back(media);
    return *ResInfo::DecodeList(Read(folder + "2.2.0." + std::to_string(published.size()) + "/version.json"));
  };
  auto entry = [](const std::vector<ResInfo>& list, std::string_view name) {
    return *std::find_if(list.begin(), list.end(), [&](const ResInfo& e) { return e.name == name; });
  };
  auto applied = [&](const std::string& from, const ResPatch& patch, int version) {
    const std::string bytes = Read(folder + "2.2.0." + std::to_string(version) + "/" + patch.name);
    EXPECT_EQ(patch.md5, Md5(bytes));
    EXPECT_EQ(patch.sha256, ContentSignature::Sha256Hex(AsBytes(bytes)));  // the build signs: the list covers the patch
    std::string out;
    BinaryPatch::Apply(PatchInput::Memory(AsBytes(from)), PatchInput::Memory(AsBytes(bytes)),
                       [&](ByteSpan piece) { out.append(reinterpret_cast<const char*>(piece.data()), piece.size()); });
    return out;
  };
  const auto v1 = publish({"--keep", "3"});
  EXPECT_TRUE(entry(v1, "media.bin").patches.empty());

  randomize(1000, 4000);  // a small change, and a new line in the hot-fix's source
  Write("lesson/ClientApp.cs", Read("lesson/ClientApp.cs").replace(Read("lesson/ClientApp.cs").find("你好，世界"), 15, "第二版"));
  const auto v2 = publish({"--keep", "3"});
  const ResInfo media2 = entry(v2, "media.bin");
  ASSERT_EQ(media2.patches.size(), 1u);
  EXPECT_EQ(media2.patches[0].from, entry(v1, "media.bin").md5);
  EXPECT_LT(media2.patches[0].size, 20 << 10);
  EXPECT_EQ(applied(published[0], media2.patches[0], 2), published[1]);
  const ResInfo assembly = entry(v2, "Quorvel.bytes");
  ASSERT_EQ(assembly.patches.size(), 1u);
  ASSERT_TRUE(assembly.patches[0].decrypted);
  EXPECT_EQ(applied(Decrypted(Read(folder + "2.2.0.1/Quorvel.bytes")), assembly.patches[0], 2),
            Decrypted(Read(folder + "2.2.0.2/Quorvel.bytes")));

  randomize(0, media.size());  // all new: no patch saves half
  EXPECT_TRUE(entry(publish({"--keep", "3"}), "media.bin").patches.empty());

  randomize(9000, 100);  // with two versions kept, only the one before gets a patch
  const auto v4 = publish({"--keep", "2"});
  ASSERT_EQ(entry(v4, "media.bin").patches.size(), 1u);
  EXPECT_EQ(entry(v4, "media.bin").patches[0].from, entry(*ResInfo::DecodeList(Read(folder + "2.2.0.3/version.json")), "media.bin").md5);
  EXPECT_FALSE(fs::exists(Path(folder + "2.2.0.2")));
}

// Each save under --watch is a version: only the newest five stay in the workspace.
TEST_F(QuorvelPackTest, PublishKeepsTheNewestFiveVersions) {
  ASSERT_EQ(Pack({"new", "hello"}).code, 0);
  for (int i = 1; i <= 7; ++i) ASSERT_EQ(Pack({"publish", "hello"}).code, 0) << i;
  std::vector<std::string> kept;
  for (const auto& entry : fs::directory_iterator(Path("hello/.quorvel/server/content"))) kept.push_back(entry.path().filename().string());
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{"2.2.0.3", "2.2.0.4", "2.2.0.5", "2.2.0.6", "2.2.0.7"}));
  EXPECT_NE(Read("hello/.quorvel/server/updates.json").find("2.2.0.7"), std::string::npos);
}

TEST_F(QuorvelPackTest, PublishShowsCompileErrorsWithFileAndLine) {
  Write("bad/ClientApp.cs", "namespace SharedLibary {\n  public class ClientApp : Quorvel.HotFixAbsClass {\n    int x = ;\n  }\n}\n");
  const Result r = Pack({"publish", "bad"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("bad/ClientApp.cs:3:"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("compiling failed"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(Path("bad/.quorvel/server/updates.json")));
  // What a watching shell reads: the first error, named from the lesson folder.
  const std::string status = Read("bad/.quorvel/build-status.json");
  EXPECT_NE(status.find(R"({"ok":false,"error":"ClientApp.cs:3:)"), std::string::npos) << status;
}

TEST_F(QuorvelPackTest, PublishRefusesAHotFixWithoutTheEntryClass) {
  // The class has the expected name and base but sits in the namespace Other, so the entry class
  // is matched by its full name.
  Write("other/App.cs",
        "namespace Other {\n  public class ClientApp : Quorvel.HotFixAbsClass {\n"
        "    public override void Instantiate(Quorvel.HotFixedObject o) { }\n  }\n}\n");
  const Result r = Pack({"publish", "other"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("SharedLibary.ClientApp : HotFixAbsClass"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(Path("other/.quorvel/server/updates.json")));
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

// A watch loop the test started gets SIGTERM however the test ends, so it stops the server and the
// shell it started.
struct StopWhenDone {
  ChildProcess& child;
  ~StopWhenDone() {
    child.Terminate();
    (void)child.Wait(std::chrono::seconds(20));
  }
};

// Up to 30 s for a line in the loop's output (its standard error with fromStderr).
bool WaitForOutput(ChildProcess& loop, std::string_view text, bool fromStderr = false) {
  for (int i = 0; i < 3000; ++i) {
    if ((fromStderr ? loop.Stderr() : loop.Stdout()).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// The process id of the program `parent` started from an executable named `name`, or -1. (Read
// from the command line: the shell restarts itself once through /proc/self/exe, which renames it.)
pid_t ChildNamed(pid_t parent, std::string_view name) {
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::string stat, argv0;  // proc files say they are empty: read them as streams
    std::getline(std::ifstream(entry.path() / "stat"), stat);
    std::getline(std::ifstream(entry.path() / "cmdline"), argv0, '\0');
    // "pid (comm) state ppid ...": the name may hold spaces, so read from its closing bracket.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos || fs::path(argv0).filename() != name) continue;
    if (std::atoi(stat.c_str() + close + 4) == parent) return std::atoi(stat.c_str());
  }
  return -1;
}

// A saved source runs in the same shell, without a restart or a download, from the place the
// lesson carried over. The time from the save to the new line on screen is recorded; the test only
// bounds the wait.
TEST_F(QuorvelPackTest, WatchPutsASavedSourceIntoTheRunningShell) {
  Write("hello/ClientApp.cs", R"(using Quorvel;
namespace SharedLibary {
    public class ClientApp : HotFixAbsClass {
        int page = 3;
        public override void Instantiate(HotFixedObject obj) { }
        public override string OnBeforeReload() { return page.ToString(); }
        public override void OnAfterReload(string state) { page = int.Parse(state) + 1; }
        public override void Awake() { LogUtils.Log("版本一 第" + page + "页"); }
        public override void OnDestory() { LogUtils.Log("再见 第" + page + "页"); }
    }
}
)");
  ChildProcess loop({QUORVEL_PACK_EXE, "publish", "hello", "--watch", "--run", "--", "--no-color"});
  StopWhenDone stop{loop};
  ASSERT_TRUE(WaitForOutput(loop, "版本一 第3页")) << loop.Stdout() << loop.Stderr();
  const pid_t shell = ChildNamed(loop.pid(), "quorvel");
  ASSERT_GT(shell, 0);
  std::string source = Read("hello/ClientApp.cs");
  source.replace(source.find("版本一"), std::string_view("版本一").size(), "版本二");
  const auto saved = std::chrono::steady_clock::now();
  Write("hello/ClientApp.cs", source);
  ASSERT_TRUE(WaitForOutput(loop, "版本二 第4页")) << loop.Stdout() << loop.Stderr();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - saved).count();
  RecordProperty("save_to_running_ms", static_cast<int>(seconds * 1000));
  std::cout << "save to running: " << seconds << " s\n";
  EXPECT_EQ(ChildNamed(loop.pid(), "quorvel"), shell);
  const std::string out = loop.Stdout();
  EXPECT_NE(out.find("再见 第3页"), std::string::npos);  // the old code's own end ran
  // One content prompt, for the version the shell started on; none for the save.
  EXPECT_EQ(out.find("发现新版本"), out.rfind("发现新版本"));
  loop.Terminate();
  EXPECT_EQ(loop.Wait(std::chrono::seconds(20)), 0) << loop.Stderr();
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

// An author's lesson that goes wrong, published and run as an author runs it, in the window: the
// terminal and the banner over the lesson name the exception with the file and line it came from.
TEST_F(QuorvelPackTest, AnExceptionShowsWithFileAndLineInTheTerminalAndTheBanner) {
  if (test::WindowLeaksUnattributable()) GTEST_SKIP() << "a leak-checked build cannot judge the window";
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  struct Case {
    const char* what;
    const char* body;  // the class body; line 5 of the file is its first line
    const char* terminal;  // in the terminal's stack
    const char* reference;
    int code;  // a start that fails is a failed start
  } cases[] = {
      // A small method: inlined by the JIT it would leave no frame of its own.
      {"in a handler", "public override void Start() { TimerManager.RegisterMsec(50, line => Submit()); }\n"
                       "void Submit() { throw new System.InvalidOperationException(\"提交失败\"); }\n",
       "at SharedLibary.ClientApp.Submit () ", "error_banner_handler", 0},
      {"at start", "public override void Start() { Load(); }\n"
                   "void Load() { throw new System.IO.FileNotFoundException(\"lessons/unit9.json\"); }\n",
       "at SharedLibary.ClientApp.Load () ", "error_banner_start", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(Path("lesson"));
    Write("lesson/ClientApp.cs", std::string("using Quorvel;\nnamespace SharedLibary {\npublic class ClientApp : HotFixAbsClass {\n"
                                             "public override void Instantiate(HotFixedObject obj) { }\n") +
                                     c.body + "}\n}\n");
    const Result r = Pack({"publish", "lesson", "--run", "--", "--no-color", "--window", "--exit-after", "1",
                           "--screenshot", Path("banner.png")});
    EXPECT_EQ(r.code, c.code) << r.out << r.err;
    // The terminal: the exception, then its frames with the lesson's file and line.
    const std::size_t frame = r.out.find(c.terminal);
    ASSERT_NE(frame, std::string::npos) << r.out;
    const std::string line = r.out.substr(frame, r.out.find('\n', frame) - frame);
    EXPECT_NE(line.find(" in " + Path("lesson/ClientApp.cs:6")), std::string::npos) << line;
    std::optional<Image> shot = ReadPngFile(Path("banner.png"));
    ASSERT_TRUE(shot.has_value()) << r.err;
    EXPECT_TRUE(test::MatchesReference(*shot, c.reference));
  }
}

// The lesson a reload in the window keeps its place in: a list scrolled to where the author was
// (carried by the hooks), its title naming the build.
std::string ScrolledLesson(std::string_view title) {
  std::string source = R"cs(using Quorvel;
using System.Globalization;
namespace SharedLibary {
    public class ClientApp : HotFixAbsClass {
        float offset = 240;
        SceneNode rows;
        public override void Instantiate(HotFixedObject obj) { }
        public override string OnBeforeReload() { return UI.GetLocalPosition(rows).y.ToString(CultureInfo.InvariantCulture); }
        public override void OnAfterReload(string state) { offset = float.Parse(state, CultureInfo.InvariantCulture) + 60; }
        public override void Start() {
            SceneNode canvas = UI.CreateCanvas("Lesson");
            ImageView.Add(Node("Paper", canvas, 0, 0, 1, 1, 0, 0, 0, 0)).color = Color.FromHex("#F6F1E7");
            TextLabel title = TextLabel.Add(Node("Title", canvas, 0.75f, 1, 0.75f, 1, 0, -70, 560, 80));
            title.text = "TITLE";
            title.fontSize = 40;
            title.color = Color.FromHex("#2F6B4F");
            title.textAlignment = Alignment.MiddleCenter;
            SceneNode list = Node("List", canvas, 0.75f, 0.5f, 0.75f, 0.5f, 0, -60, 560, 480);
            ImageView.Add(list).color = Color.FromHex("#FFFFFF");
            rows = Node("Rows", list, 0, 1, 1, 1, 0, -900, 0, 1800);
            for (int i = 0; i < 30; i++) {
                TextLabel row = TextLabel.Add(Node("Row", rows, 0, 1, 1, 1, 0, -30 - 60 * i, -40, 60));
                row.text = "第 " + (i + 1) + " 段";
                row.fontSize = 28;
                row.color = Color.FromHex("#333333");
            }
            ScrollView view = ScrollView.Add(list, rows);
            view.horizontal = false;
            view.SetContentOffset(new Vector2 { x = 0, y = offset });
            LogUtils.Log("TITLE 开始，滚动到 " + offset);
        }
        static SceneNode Node(string name, SceneNode parent, float minX, float minY, float maxX, float maxY,
                              float x, float y, float width, float height) {
            SceneNode node = UI.CreateNode(name, parent);
            UI.SetRect(node, minX, minY, maxX, maxY, x, y, width, height);
            return node;
        }
    }
}
)cs";
  for (std::size_t at; (at = source.find("TITLE")) != std::string::npos;) source.replace(at, 5, title);
  return source;
}

// In the window, a save keeps the lesson where the author was: the list one row further on (the
// new build's own step past the carried offset), the new title, and the console with the lines of
// both builds.
TEST_F(QuorvelPackTest, WatchInTheWindowKeepsTheScrollPositionAndTheConsole) {
  if (test::WindowLeaksUnattributable()) GTEST_SKIP() << "a leak-checked build cannot judge the window";
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  Write("scroll/ClientApp.cs", ScrolledLesson("版本一"));
  ChildProcess loop({QUORVEL_PACK_EXE, "publish", "scroll", "--watch", "--run", "--", "--no-color", "--window", "--console",
                     "--trace", Path("trace.jsonl"), "--exit-after", "4", "--screenshot", Path("reload.png")});
  StopWhenDone stop{loop};
  ASSERT_TRUE(WaitForOutput(loop, "版本一 开始，滚动到 240")) << loop.Stdout() << loop.Stderr();
  Write("scroll/ClientApp.cs", ScrolledLesson("版本二"));
  ASSERT_TRUE(WaitForOutput(loop, "版本二 开始，滚动到 300")) << loop.Stdout() << loop.Stderr();
  EXPECT_EQ(loop.Wait(std::chrono::seconds(30)), 0) << loop.Stderr();

  // The console the window showed at the end holds the first build's lines too.
  std::string console;
  for (const std::string& line : StringUtils::StringSplit(Read("trace.jsonl"), "\n"))
    if (line.find(R"("event":"console")") != std::string::npos) console = line;
  EXPECT_NE(console.find("版本一 开始"), std::string::npos) << console;
  EXPECT_NE(console.find("版本二 开始"), std::string::npos) << console;
  std::optional<Image> shot = ReadPngFile(Path("reload.png"));
  ASSERT_TRUE(shot.has_value()) << loop.Stderr();
  // The lesson's half: the console over the left one shows times of day.
  EXPECT_TRUE(test::MatchesReference(test::Crop(*shot, 640, 0, 640, 720), "reload_scrolled"));
}

// A save that does not compile under --watch: the shell keeps the last good version and its
// window says so, with the first error and its place, until a good save.
TEST_F(QuorvelPackTest, WatchShowsACompileFailureOverTheLastGoodVersion) {
  if (test::WindowLeaksUnattributable()) GTEST_SKIP() << "a leak-checked build cannot judge the window";
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  ASSERT_EQ(Pack({"new", "hello"}).code, 0);
  ChildProcess loop({QUORVEL_PACK_EXE, "publish", "hello", "--watch", "--run", "--", "--no-color", "--window",
                     "--exit-after", "4", "--screenshot", Path("compile.png")});
  StopWhenDone stop{loop};
  ASSERT_TRUE(WaitForOutput(loop, "你好，世界")) << loop.Stdout() << loop.Stderr();
  std::string source = Read("hello/ClientApp.cs");
  source.replace(source.find("LogUtils.Log(\"你好，世界\");"), std::string_view("LogUtils.Log(\"你好，世界\");").size(),
                 "LogUtils.Log(\"你好\")");
  Write("hello/ClientApp.cs", source);
  ASSERT_TRUE(WaitForOutput(loop, "still serving the last good version", true)) << loop.Stdout() << loop.Stderr();
  // The shell leaves by itself (--exit-after), and the loop with it.
  EXPECT_EQ(loop.Wait(std::chrono::seconds(30)), 0) << loop.Stderr();
  EXPECT_EQ(loop.Stdout().find("restarting the shell"), std::string::npos);
  std::optional<Image> shot = ReadPngFile(Path("compile.png"));
  ASSERT_TRUE(shot.has_value()) << loop.Stderr();
  EXPECT_TRUE(test::MatchesReference(*shot, "compile_banner"));
}

}  // namespace
}  // namespace quorvel
