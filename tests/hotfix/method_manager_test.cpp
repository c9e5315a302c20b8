/*
 * Checks the loader that turns an encrypted hot-fix assembly into a running script runtime, from
 * the choice of file to the frames its code runs in. A test first places a downloaded or packaged
 * copy in its environment, then calls Init, and only after that calls into scripts, since Init is
 * what makes the runtime. Hot-fix code reports what ran through a journal, and reading the journal
 * also empties it, so each expectation covers just what happened since the previous read.
 * Decryption is also tested on its own, without a runtime.
 */
#include "hotfix/method_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "hot_fix_env.h"
#include "host_api/host_bindings.h"
#include "hotfix/hotfix_abs_class.h"
#include "hotfix/hotfix_settings.h"
#include "net/network_manager.h"
#include "platform/crypto/crypto.h"

namespace quorvel {
namespace {

using test::HotFixEnv;

std::string Key() { return std::string(HotFixSettings::Key()); }
std::string Iv() { return std::string(HotFixSettings::Iv()); }

TEST(MethodManagerTest, DownloadedCopyWinsOverThePackagedOne) {
  struct Case {
    bool downloaded;
    bool packaged;
    const char* awake;
  } cases[] = {{true, true, "Awake:downloaded"}, {false, true, "Awake:packaged"}};
  for (const Case& c : cases) {
    HotFixEnv env;
    if (c.downloaded) env.PlaceDownloaded();
    if (c.packaged) env.PlacePackaged();
    EXPECT_EQ(&env.loader->Init(), env.loader.get());
    ASSERT_TRUE(env.loader->Runtime);
    EXPECT_TRUE(env.logs.Contains("Appdomain Loaded!", LogType::Log));
    // Awake is called through the native base class but runs hot-fix code, so the journal entry
    // names the copy that was really loaded, not just the path that was chosen.
    auto app = env.Runtime().CreateInstance("SharedLibary.ClientApp").HostObject<HotFixAbsClass>();
    ASSERT_TRUE(app);
    app->Awake();
    EXPECT_EQ(env.Journal(), c.awake);
  }
}

// The file is read once: the bytes a check read are what runs, even when the file changed since;
// bytes checked for another path are not taken.
TEST(MethodManagerTest, TheCheckedBytesRunNotTheFileReadAgain) {
  // The file on disk is the downloaded build while the bytes handed over are the packaged one, so
  // the journal tells which of them ran. With samePath false the bytes are filed under the
  // packaged path, but Init picks the downloaded file, so they do not match and the disk copy
  // runs.
  struct Case {
    bool samePath;
    const char* awake;
  } cases[] = {{true, "Awake:packaged"}, {false, "Awake:downloaded"}};
  for (const Case& c : cases) {
    HotFixEnv env;
    env.PlaceDownloaded();
    const std::string path = c.samePath ? env.DownloadedPath() : env.PackagedPath();
    env.loader->UseCheckedHotFixFile(path, test::ReadBinary(test::TestAssembly("Packaged", ".bytes")));
    env.loader->Init();
    auto app = env.Runtime().CreateInstance("SharedLibary.ClientApp").HostObject<HotFixAbsClass>();
    ASSERT_TRUE(app);
    app->Awake();
    EXPECT_EQ(env.Journal(), c.awake);
  }
}

TEST(MethodManagerTest, AesDecryptRefusesBadSettingsAndFiles) {
  HotFixEnv env;
  const Bytes plain = test::ReadBinary(test::TestAssembly("Downloaded", ".dll"));
  const std::string good = test::TestAssembly("Downloaded", ".bytes");
  const std::string empty = env.storage.path() + "/empty.bytes";
  test::WriteBinary(empty, {});
  // Encrypted with the key's first 16 characters as IV, as an empty IV text means.
  const std::string keyAsIv = env.storage.path() + "/key-iv.bytes";
  test::WriteBinary(keyAsIv, Crypto::AesCbcEncrypt(AsBytes(Key()), AsBytes(Key().substr(0, 16)), plain));
  const std::string missing = env.storage.path() + "/missing.bytes";

  struct Case {
    const char* name;
    std::string path;
    std::optional<std::string> key;
    std::string iv;
    // Plain means a stream holding the original assembly, Null an empty optional from a check made
    // before decrypting, and Throws a CryptoError from the cipher itself. A wrong key of 32
    // characters passes the length check, so it can only fail in the last way.
    enum { Plain, Null, Throws } outcome;
  } cases[] = {
      {"shipped pair", good, Key(), Iv(), Case::Plain},
      {"empty IV: the key's first 16", keyAsIv, Key(), "", Case::Plain},
      {"no key", good, std::nullopt, Iv(), Case::Null},
      // Read, these files would make the cipher throw: null shows the checks come first.
      {"key of 20 characters", good, Key().substr(0, 20), Iv(), Case::Null},
      {"IV of 15 characters", good, Key(), Iv().substr(0, 15), Case::Null},
      {"empty file", empty, Key(), Iv(), Case::Null},
      {"missing file", missing, Key(), Iv(), Case::Null},
      {"wrong key", good, std::string(32, 'k'), Iv(), Case::Throws},
      {"IV longer than 16 bytes", good, Key(), Iv() + "x", Case::Throws},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.outcome == Case::Throws) {
      EXPECT_THROW((void)MethodManager::AesDecrypt(c.path, c.key, c.iv), CryptoError);
      continue;
    }
    std::optional<MemoryStream> result = MethodManager::AesDecrypt(c.path, c.key, c.iv);
    ASSERT_EQ(result.has_value(), c.outcome == Case::Plain);
    if (result) {
      EXPECT_EQ(result->position(), 0u);
      EXPECT_TRUE(result->bytes() == plain);
    }
  }
}

TEST(MethodManagerTest, InitLoadsOnceAndClearIsFinal) {
  HotFixEnv env;
  env.PlaceDownloaded();
  EXPECT_EQ(env.loader->GetNetWrokManager(), nullptr);  // exists, but not before the runtime
  env.loader->Init();
  // Holding this pointer keeps the first runtime alive, so a second one could not reuse its
  // address and pass the equality check below.
  std::shared_ptr<ScriptRuntime> first = env.loader->Runtime;
  EXPECT_NE(env.loader->GetNetWrokManager(), nullptr);
  env.loader->Init();
  EXPECT_EQ(env.loader->Runtime, first);
  EXPECT_EQ(env.logs.Count("Appdomain Loaded!"), 1);

  env.loader->Clear();
  EXPECT_FALSE(env.loader->Runtime);
  EXPECT_EQ(env.loader->GetMethodName(), "");
  EXPECT_EQ(env.loader->GetNetWrokManager(), nullptr);
  env.loader->Init();
  EXPECT_FALSE(env.loader->Runtime);  // single-use: no reload
  // The flag outlives Clear, which is why the Init above returns without making a runtime.
  EXPECT_TRUE(env.loader->initialized());
}

TEST(MethodManagerTest, FailedInitPropagatesAndStartsOverNextTime) {
  HotFixEnv env;
  EXPECT_THROW(env.loader->Init(), ScriptError);  // no hot-fix file anywhere
  EXPECT_FALSE(env.loader->initialized());
  // The failed Init leaves its runtime in place. Keeping a reference here ensures that the later
  // inequality means a new object, not a recycled address.
  std::shared_ptr<ScriptRuntime> halfMade = env.loader->Runtime;
  EXPECT_TRUE(halfMade);
  env.PlacePackaged();
  env.loader->Init();
  EXPECT_TRUE(env.loader->initialized());
  EXPECT_NE(env.loader->Runtime, halfMade);
}

TEST(MethodManagerTest, EveryHostApiExternHasABindingRow) {
  HotFixEnv env;
  env.PlaceDownloaded();
  env.loader->Init();  // registration already checked each row's kinds against its C# declaration
  std::set<std::string> externs;
  std::istringstream lines(env.Call("SharedLibary.Host", "Externs").Get<std::string>());
  for (std::string line; std::getline(lines, line);) externs.insert(line);
  std::set<std::string> rows;
  for (const ScriptInternalCall& row : HostBindings::Rows()) rows.insert(row.name);
  // The set drops duplicates, so the sizes agree only if each row's name is unique.
  EXPECT_EQ(rows.size(), HostBindings::Rows().size());  // no name twice
  std::vector<std::string> unbound;
  std::vector<std::string> stale;
  // Both directions are compared: an extern without a row could not be called, and a row without
  // an extern is left over. set_difference needs sorted input, which std::set provides.
  std::set_difference(externs.begin(), externs.end(), rows.begin(), rows.end(), std::back_inserter(unbound));
  std::set_difference(rows.begin(), rows.end(), externs.begin(), externs.end(), std::back_inserter(stale));
  EXPECT_TRUE(unbound.empty()) << "externs without a row: " << testing::PrintToString(unbound);
  EXPECT_TRUE(stale.empty()) << "rows without an extern: " << testing::PrintToString(stale);
  for (const std::string& name : externs) EXPECT_TRUE(env.Runtime().IsRegistered(name)) << name;

  // A sample of the bound operations, from hot-fix code.
  EXPECT_EQ(env.Call("SharedLibary.Host", "Services").Get<std::string>(),
            "a中文b;3/5;x/y/z.txt;42;128;config;Quorvel;service");
  EXPECT_EQ(env.Call("SharedLibary.Host", "Files", {ScriptValue(env.storage.path())}).Get<std::string>(), "3:True");
}

TEST(MethodManagerTest, ScriptRoutinesRunAsFrameTasksOnTheClientApp) {
  HotFixEnv env;
  env.PlaceDownloaded();
  env.loader->Init();
  env.Call("SharedLibary.Routines", "Start");  // makes the ClientApp on demand
  // The routine runs up to its first wait inside the Start call, so step1 is logged before any
  // frame.
  EXPECT_EQ(env.Journal(), "Instantiate:SharedLibary.ClientApp:1:ClientApp:ClientApp:True:True,Awake:downloaded,step1");
  env.engine.Step(0.1);
  // The routine resumes between Update and LateUpdate of the frame.
  EXPECT_EQ(env.Journal(), "Start,Update,step2,LateUpdate");
  env.engine.Step(0.25);
  EXPECT_EQ(env.Journal(), "Update,LateUpdate");  // waiting 0.5 s of game time
  env.Call("SharedLibary.Routines", "Stop");
  // With the 0.25 s already waited this makes 0.75 s, past the 0.5 s wait, so a routine that was
  // still alive would have resumed in this frame.
  env.engine.Step(0.5);
  EXPECT_EQ(env.Journal(), "Update,LateUpdate");
}

}  // namespace
}  // namespace quorvel
