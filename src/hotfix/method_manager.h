// MethodManager: the hot-fix loader. It owns the script runtime that runs the hot-fix assembly:
// Init creates it, loads the host API assembly and the decrypted hot-fix file, and prepares it
// (log redirections, the binding table, delegate tables, cross-binding adapters). It also says where
// downloaded resources live (ResourcePath, GetResPath) and runs hot-fix routines as FrameTasks on
// the ClientApp component.
//
//   auto loader = std::make_shared<MethodManager>(std::make_shared<QuorvelMethodAdapter>(), "Quorvel");
//   ManagerCenter::Singleton().Add(loader);
//   loader->Init();                                           // throws when the file cannot be loaded
//   ScriptObject app = loader->Runtime->CreateInstance("SharedLibary.ClientApp");
//
// The host API assembly (Quorvel.HostApi.dll) is read from QUORVEL_HOST_API_DLL when that is set,
// else from beside the running executable (the engine's data folder), else from the build's
// output folder.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "util/memory_stream.h"
#include "core/i_manager.h"
#include "engine/engine.h"
#include "platform/script/script_runtime.h"

namespace quorvel {

class IMethodAdapter;
class NetWorkManager;

class MethodManager : public IManager {
 public:
  static constexpr std::uint16_t kDebugPort = 56000;
  static constexpr std::string_view kHostApiFileName = "Quorvel.HostApi.dll";
  // The hot-fix assembly's debug symbols beside it ("Quorvel.bytes.mdb"), encrypted like it; read
  // in development builds only, for file and line in managed stacks.
  static constexpr std::string_view kSymbolsSuffix = ".bytes.mdb";

  // A null adapter means a DefaultMethodAdapter. Does not touch the runtime.
  // Runs the host API's binding table in a new runtime; the composition root hands it down, since
  // the table sits above the loader.
  using HostApiBinder = std::function<void(ScriptRuntime&)>;

  MethodManager(std::shared_ptr<IMethodAdapter> adapter, std::string methodName, HostApiBinder bindHostApi = {});
  ~MethodManager() override;

  // Registry lookup: the registered loader, or null; never creates one.
  static MethodManager* Singleton();

  // Loads everything once. A failure propagates, leaves the loader uninitialised and the half-made
  // runtime in Runtime; the next Init starts over with a new runtime.
  MethodManager& Init();
  void UnInit() override {}

  // The runtime of the hot-fix code; null before Init and after Clear or ClearRuntime. Shared:
  // behaviours hold it too, so their last hooks can run after the loader let go.
  std::shared_ptr<ScriptRuntime> Runtime{};

  const std::string& GetMethodName() const { return methodName; }
  bool initialized() const { return bInit; }
  // The HTTP message service for hot-fix code; null while there is no runtime.
  NetWorkManager* GetNetWrokManager() const;

  // persistent/archive/<method name>/<local version>/
  static std::string ResourcePath();
  // The downloaded copy when it exists, else the packaged path (not checked).
  static std::string GetResPath(std::string_view name);

  // The file's plain bytes at position 0, or nullopt for a bad key (not 16, 24 or 32 characters)
  // or IV (non-empty and under 16 characters), checked before reading, and for a missing or empty
  // file. An empty IV means the key's first 16 characters. CryptoError for a wrong key or a damaged
  // file.
  [[nodiscard]] static std::optional<MemoryStream> AesDecrypt(const std::string& path, const std::optional<std::string>& key,
                                                              const std::string& iv);
  // The same over the file's bytes, read already.
  [[nodiscard]] static std::optional<MemoryStream> AesDecrypt(Bytes cipher, const std::optional<std::string>& key,
                                                              const std::string& iv);

  // The hot-fix file's bytes as a check read them from `path`: Init loads these instead of reading
  // the file again (so what was checked is what runs), when `path` is still the file it resolves.
  void UseCheckedHotFixFile(std::string path, Bytes bytes);

  // FrameTasks on the ClientApp component (created when missing). A script routine's yielded number
  // waits that many seconds of game time; anything else waits one frame.
  FrameTaskHandle DoCoroutine(FrameTask routine);
  FrameTaskHandle DoCoroutine(const ScriptObject& scriptRoutine);
  FrameTaskHandle DoCoroutine(std::string_view name);
  void StopCoroutine(const FrameTask& routine);
  void StopCoroutine(const ScriptObject& scriptRoutine);
  void StopCoroutine(FrameTaskHandle handle);
  void StopCoroutine(std::string_view name);

  // Stops the debug service, clears the HTTP message service, drops the runtime and the method
  // name, and collects garbage. Init stays done: the loader is single-use. The runtime's domain is
  // unloaded when the loader itself goes, since hot-fix code may be the caller.
  void Clear();
  void ClearRuntime() { Runtime = nullptr; }
  // Clear, cancel every tween, then destroy the dispatcher's node and the ClientApp node.
  void OnExitMethod();

  // Development (HotFixReloader): replaces the hot-fix code in place. The caller has torn the old
  // application down (its ClientApp and nodes gone, timers and listeners dropped); this ends its
  // requests still on their way unanswered and drops the old runtime, whose domain is unloaded once
  // nothing holds it, and loads the assembly GetResPath
  // finds now into a new one. `carried` is what the old application's OnBeforeReload returned; the
  // next ClientApp takes it (TakeReload). Before Init: std::logic_error. A failure to load
  // propagates and leaves no runtime; the next Reload tries again.
  void Reload(std::optional<std::string> carried);
  // What the next ClientApp starts from when it replaces code in place; nullopt on a normal start.
  struct Reloaded {
    std::optional<std::string> state;  // the old application's OnBeforeReload
  };
  [[nodiscard]] std::optional<Reloaded> TakeReload() { return std::exchange(mReloaded, std::nullopt); }

  // Where the host API assembly is read from (see the header comment).
  [[nodiscard]] static std::string HostApiPath();

 private:
  void LoadHotFixAssembly();
  // The decrypted symbols of a development build, or nullopt (none shipped, a release build, or a
  // file that is not symbols: then a warning, and stacks without lines).
  [[nodiscard]] std::optional<MemoryStream> DevelopmentSymbols() const;
  void InitializeRuntime();
  void RedirectionRegister();
  void CrossAdapterRegister();

  bool bInit{false};
  std::string methodName;
  std::unique_ptr<NetWorkManager> mNetWorkManager;
  std::shared_ptr<IMethodAdapter> mMethodAdapter;
  HostApiBinder mBindHostApi;
  // Script routines started by DoCoroutine, so StopCoroutine(routine) finds their FrameTask.
  std::vector<std::pair<ScriptObject, FrameTask>> mScriptRoutines{};
  std::shared_ptr<ScriptRuntime> mRetiredRuntime{};
  std::optional<Reloaded> mReloaded{};
  std::optional<std::pair<std::string, Bytes>> mCheckedHotFixFile{};
};

}  // namespace quorvel
