// HotFixEnv: a test engine with the configuration and the hot-fix loader registered, and the test
// hot-fix assembly (encrypted at build time) placed where the loader looks for it.
//
//   HotFixEnv env;
//   env.PlaceDownloaded();
//   env.loader->Init();
//   env.Call("SharedLibary.Logs", "All", {ScriptValue("x")});
//   EXPECT_EQ(env.Journal(), "...");
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "util/path_utils.h"
#include "core/manager_center.h"
#include "hotfix/method_manager.h"
#include "host_api/host_bindings.h"
#include "core/game_config.h"
#include "platform/script/script_runtime.h"
#include "product/quorvel_manager_constructor.h"
#include "product/quorvel_method_adapter.h"
#include "support/test_env.h"

namespace quorvel::test {

inline Bytes ReadBinary(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("missing " + path);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
inline void WriteBinary(const std::string& path, const Bytes& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
// "Downloaded" or "Packaged", as the build made them.
inline std::string TestAssembly(const std::string& copy, const char* extension) {
  return std::string(QUORVEL_HOTFIX_TEST_DIR) + "/HotFix" + copy + extension;
}

struct HotFixEnv : TestEnv {
  explicit HotFixEnv(std::shared_ptr<IMethodAdapter> adapter = std::make_shared<QuorvelMethodAdapter>()) {
    WriteConfig(R"({"version":"2.2.0","showLogFlag":"true"})");
    ManagerCenter::Singleton().Add(QuorvelManagerConstructor::LoadGameConfig());
    loader = std::make_shared<MethodManager>(std::move(adapter), "Quorvel", &HostBindings::Bind);
    ManagerCenter::Singleton().Add(loader);
  }

  std::string DownloadedPath() const { return PathUtils::CombinePath(MethodManager::ResourcePath(), "Quorvel.bytes"); }
  std::string PackagedPath() const {
    return PathUtils::CombinePath(PathUtils::StreamingAssetsWWWPath(), "Quorvel", "Android", "Quorvel.bytes");
  }
  void PlaceDownloaded() const { WriteBinary(DownloadedPath(), ReadBinary(TestAssembly("Downloaded", ".bytes"))); }
  void PlacePackaged() const { WriteBinary(PackagedPath(), ReadBinary(TestAssembly("Packaged", ".bytes"))); }

  ScriptRuntime& Runtime() const { return *loader->Runtime; }
  ScriptValue Call(std::string_view type, std::string_view method, std::initializer_list<ScriptValue> args = {}) const {
    std::optional<ScriptType> found = Runtime().FindType(type);
    std::optional<ScriptMethod> m = found ? found->FindMethod(method, static_cast<int>(args.size())) : std::nullopt;
    if (!m) throw std::runtime_error("no method " + std::string(type) + "." + std::string(method));
    return Runtime().Invoke(*m, {}, args);
  }
  // What the hot-fix code wrote to its journal since the last call.
  std::string Journal() const { return Call("SharedLibary.Journal", "Take").Get<std::string>(); }
  // A node the hot-fix code made, by name; throws when there is none.
  SceneNode& NodeNamed(const char* name) {
    SceneNode* n = engine.FindNode(name);
    if (!n) throw std::runtime_error(std::string("no node ") + name);
    return *n;
  }
  void Frames(int n, double dt = 0.1) {
    for (int i = 0; i < n; ++i) engine.Step(dt);
  }
  // The journal without the application's own lifecycle entries: what the callbacks wrote.
  std::string CallbackJournal() const {
    std::string all = Journal(), kept;
    std::size_t at = 0;
    while (at <= all.size()) {
      std::size_t comma = all.find(',', at);
      if (comma == std::string::npos) comma = all.size();
      std::string entry = all.substr(at, comma - at);
      if (!entry.empty() && entry != "Start" && entry != "Update" && entry != "LateUpdate") kept += (kept.empty() ? "" : ",") + entry;
      at = comma + 1;
    }
    return kept;
  }

  std::shared_ptr<MethodManager> loader;
};

}  // namespace quorvel::test
