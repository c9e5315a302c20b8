#include "hotfix/method_manager.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "util/file_utils.h"
#include "util/path_utils.h"
#include "core/content_location.h"
#include "hotfix/client_app.h"
#include "hotfix/client_message_dispatcher.h"
#include "hotfix/default_method_adapter.h"
#include "hotfix/equality_comparer_adapter.h"
#include "hotfix/host_handles.h"
#include "hotfix/hotfix_abs_class_adapter.h"
#include "hotfix/hotfix_settings.h"
#include "engine/ui/engine_ui.h"
#include "hotfix/i_comparable_adapter.h"
#include "hotfix/i_comparer_adapter.h"
#include "hotfix/i_method_adapter.h"
#include "core/manager_center.h"
#include "core/game_config.h"
#include "core/global.h"
#include "logging/log_utils.h"
#include "net/network_manager.h"
#include "platform/crypto/crypto.h"
#include "platform/text/unicode.h"
#include "util/string_utils.h"
#include "util/tools.h"

#ifndef QUORVEL_HOST_API_DLL_DEFAULT
#define QUORVEL_HOST_API_DLL_DEFAULT ""
#endif

namespace quorvel {

MethodManager::MethodManager(std::shared_ptr<IMethodAdapter> adapter, std::string name, HostApiBinder bindHostApi)
    : methodName(std::move(name)),
      mNetWorkManager(std::make_unique<NetWorkManager>()),
      mMethodAdapter(adapter ? std::move(adapter) : std::make_shared<DefaultMethodAdapter>()),
      mBindHostApi(std::move(bindHostApi)) {}

MethodManager::~MethodManager() = default;

NetWorkManager* MethodManager::GetNetWrokManager() const {
  // The service exists from construction, but hot-fix code may use it only while it runs.
  return Runtime ? mNetWorkManager.get() : nullptr;
}

MethodManager* MethodManager::Singleton() { return ManagerCenter::Singleton().Get<MethodManager>(); }

namespace {
// The image is read once per path and kept for the life of the process. References into a std::map
// survive later insertions, so the returned one stays valid. A failed read throws before anything
// is stored, so the next call tries the file again.
const Bytes& HostApiImage() {
  static std::map<std::string, Bytes> cache;
  const std::string path = MethodManager::HostApiPath();
  auto it = cache.find(path);
  if (it != cache.end()) return it->second;
  std::optional<MemoryStream> image = FileUtils::ReadFileByBytesFromLocal(path);
  if (!image) throw ScriptError("Cannot read the host API assembly " + path);
  return cache.emplace(path, image->Release()).first->second;
}

// A script routine as a FrameTask: each step runs it to its next yield.
FrameTask ScriptRoutineTask(const ScriptObject& routine) {
  std::shared_ptr<ScriptEnumerator> steps = routine.HostObject<ScriptEnumerator>();
  if (!steps) throw ScriptError("System.InvalidCastException", "The routine is not an enumerator", "");
  return FrameTask::FromSteps([steps]() -> std::optional<FrameTaskWait> {
    // Returning nullopt ends the task, either because the enumerator is exhausted or because its
    // script object has become null.
    if (steps->Instance().IsNull() || !steps->MoveNext()) return std::nullopt;
    ScriptValue yielded = steps->Current();
    // A yielded 0.5f resumes after half a second; a value that is neither float nor double falls
    // through to the next frame.
    if (yielded.Is<float>()) return WaitForSeconds(yielded.Get<float>());
    if (yielded.Is<double>()) return WaitForSeconds(yielded.Get<double>());
    return NextFrame();
  });
}

// Starts and stops pass through here, so a null ClientApp raises an error instead of silently
// dropping the request.
ClientApp& Host() {
  ClientApp* app = ClientApp::Singleton();
  if (app == nullptr) throw std::logic_error("No ClientApp component to run the routine on");
  return *app;
}
}  // namespace

namespace {
bool UsableSettings(const std::optional<std::string>& key, const std::string& iv) {
  if (!key) return false;
  const std::size_t keyLength = Unicode::Utf16Length(*key);
  return (keyLength == 16 || keyLength == 24 || keyLength == 32) && (iv.empty() || Unicode::Utf16Length(iv) >= 16);
}
}  // namespace

std::string MethodManager::ResourcePath() { return ContentLocation::CurrentFolder(); }

std::string MethodManager::GetResPath(std::string_view name) { return ContentLocation::ResPath(name); }

std::string MethodManager::HostApiPath() {
  if (const char* set = std::getenv("QUORVEL_HOST_API_DLL"); set != nullptr && *set != '\0') return set;
  std::error_code ec;
  if (Engine* engine = Engine::Current()) {
    std::string beside = PathUtils::CombinePath(engine->storage().dataPath(), kHostApiFileName);
    if (std::filesystem::is_regular_file(beside, ec)) return beside;
  }
  return QUORVEL_HOST_API_DLL_DEFAULT;
}

std::optional<MemoryStream> MethodManager::AesDecrypt(const std::string& path, const std::optional<std::string>& key,
                                                      const std::string& iv) {
  if (!UsableSettings(key, iv)) return std::nullopt;  // before the file is read
  std::optional<MemoryStream> file = FileUtils::ReadFileByBytes(path);
  if (!file) return std::nullopt;
  return AesDecrypt(file->Release(), key, iv);
}

std::optional<MemoryStream> MethodManager::AesDecrypt(Bytes cipher, const std::optional<std::string>& key,
                                                      const std::string& iv) {
  if (!UsableSettings(key, iv)) return std::nullopt;
  if (cipher.empty()) return std::nullopt;
  const std::string ivText = iv.empty() ? Unicode::Utf16Prefix(*key, 16) : iv;
  // One final-block operation over the whole file; a bad key length or padding throws CryptoError.
  return MemoryStream(Crypto::AesCbcDecrypt(AsBytes(*key), AsBytes(ivText), cipher));
}

void MethodManager::UseCheckedHotFixFile(std::string path, Bytes bytes) {
  mCheckedHotFixFile.emplace(std::move(path), std::move(bytes));
}

MethodManager& MethodManager::Init() {
  if (bInit) return *this;
  // An author's small handler that throws must keep its frame; the first runtime decides for the
  // process.
  if (const Engine* engine = Engine::Current(); engine && engine->log().isDevelopmentBuild()) (void)ScriptRuntime::KeepEveryFrame();
  Runtime = std::make_shared<ScriptRuntime>(methodName.empty() ? std::string("quorvel-hotfix") : methodName);
  LoadHotFixAssembly();
  mNetWorkManager->Init(Runtime.get(), methodName);
  bInit = true;
  return *this;
}

void MethodManager::LoadHotFixAssembly() {
  // The host API first: the hot-fix assembly references it by name.
  Runtime->LoadAssembly(HostApiImage());
  const std::string path = GetResPath(methodName + ".bytes");
  const std::string key(HotFixSettings::Key()), iv(HotFixSettings::Iv());
  std::optional<MemoryStream> plain;
  if (mCheckedHotFixFile && mCheckedHotFixFile->first == path) {
    plain = AesDecrypt(std::move(mCheckedHotFixFile->second), key, iv);
  } else {
    plain = AesDecrypt(path, key, iv);
  }
  mCheckedHotFixFile.reset();
  const std::optional<MemoryStream> symbols = DevelopmentSymbols();
  // Nothing decrypted: the runtime refuses the empty image, and that failure is Init's.
  Runtime->LoadAssembly(plain ? plain->bytes() : Bytes{}, symbols ? ByteSpan(symbols->bytes()) : ByteSpan{});
  InitializeRuntime();
  (void)Runtime->StartDebugService(kDebugPort);
  LogUtils::Log("Appdomain Loaded!");
}

std::optional<MemoryStream> MethodManager::DevelopmentSymbols() const {
  // A student's device has no use for source lines; only a development build reads them.
  const Engine* engine = Engine::Current();
  if (!engine || !engine->log().isDevelopmentBuild()) return std::nullopt;
  const std::string path = GetResPath(methodName + std::string(kSymbolsSuffix));
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  try {
    std::optional<MemoryStream> symbols = AesDecrypt(path, std::string(HotFixSettings::Key()), std::string(HotFixSettings::Iv()));
    // The symbol reader trusts its input: only a file that starts as symbols reaches it.
    constexpr std::uint8_t kMagic[8] = {0x14, 0xa6, 0x7f, 0xfd, 0x23, 0x26, 0xe8, 0x45};
    if (symbols && symbols->size() >= sizeof kMagic && std::equal(kMagic, kMagic + sizeof kMagic, symbols->bytes().begin()))
      return symbols;
    LogUtils::LogWarning(StringUtils::LinkText("the hot-fix symbols ", path, " are not debug symbols; stacks without lines"));
  } catch (const std::exception& e) {
    LogUtils::LogWarning(StringUtils::LinkText("the hot-fix symbols ", path, " cannot be read: ", e.what()));
  }
  return std::nullopt;
}

void MethodManager::InitializeRuntime() {
  RedirectionRegister();
  // The binder is optional, and calling an empty std::function would throw.
  if (mBindHostApi) mBindHostApi(*Runtime);
  mMethodAdapter->DelegaterRegister(*Runtime);
  CrossAdapterRegister();
}

void MethodManager::RedirectionRegister() {
  // The JSON facility of this build maps JSON onto host records only, never onto script objects,
  // so it has no redirections to register here.
  LogUtils::LogRedirectionRegister(*Runtime);
}

void MethodManager::CrossAdapterRegister() {
  // Takes the shared pointer rather than a reference because its Adaptors hold on to the runtime.
  HotFixAbsClassAdapter::Register(Runtime);
  ScriptEnumerator::RegisterAdapter(*Runtime);
  EqualityComparerAdapter::Register(*Runtime);
  IComparerAdapter::Register(*Runtime);
  IComparableAdapter::Register(*Runtime);
  mMethodAdapter->CrossAdapterRegister(*Runtime);
}

FrameTaskHandle MethodManager::DoCoroutine(FrameTask routine) { return Host().StartTask(std::move(routine)); }

FrameTaskHandle MethodManager::DoCoroutine(const ScriptObject& scriptRoutine) {
  // Without a runtime the routine is used as given, and it must then already have an enumerator as
  // its host object.
  ScriptObject adapted = Runtime ? Runtime->Adapt(scriptRoutine) : scriptRoutine;
  FrameTask task = ScriptRoutineTask(adapted);
  // Finished routines leave the list only here, at the next start, which keeps it from growing
  // without end.
  std::erase_if(mScriptRoutines, [](const auto& entry) { return entry.second.done() || entry.first.IsNull(); });
  // Stores the object the caller passed, not the adapted one, since StopCoroutine compares against
  // what the caller holds.
  mScriptRoutines.emplace_back(scriptRoutine, task);
  return Host().StartTask(std::move(task));
}

FrameTaskHandle MethodManager::DoCoroutine(std::string_view name) { return Host().StartTask(name); }

void MethodManager::StopCoroutine(const FrameTask& routine) { Host().StopTask(routine); }

void MethodManager::StopCoroutine(const ScriptObject& scriptRoutine) {
  for (auto it = mScriptRoutines.begin(); it != mScriptRoutines.end(); ++it) {
    if (it->first.SameAs(scriptRoutine)) {
      // The task is copied out first because erase destroys the entry. Only the first match is
      // stopped, so an object started twice needs two calls; an unknown object is ignored.
      FrameTask task = it->second;
      mScriptRoutines.erase(it);
      Host().StopTask(task);
      return;
    }
  }
}

void MethodManager::StopCoroutine(FrameTaskHandle handle) { Host().StopTask(handle); }

void MethodManager::StopCoroutine(std::string_view name) { Host().StopTask(name); }

void MethodManager::Clear() {
  // Comes before Runtime is moved away below, as the service is reached through it.
  if (Runtime) Runtime->StopDebugService();
  mNetWorkManager->Clear();
  // Releases the script objects held here before garbage is collected; it does not stop their
  // tasks.
  mScriptRoutines.clear();
  std::shared_ptr<ScriptRuntime> runtime = std::move(Runtime);
  Runtime = nullptr;
  methodName.clear();
  // On a second Clear this is null, so the runtime retired by the first call stays in place.
  if (runtime) {
    runtime->CollectGarbage();
    // Hot-fix code may be the caller, still running in the runtime's domain: it must not be
    // unloaded under it. The loader is single-use, so the domain goes with the loader.
    mRetiredRuntime = std::move(runtime);
  }
}

void MethodManager::Reload(std::optional<std::string> carried) {
  if (!bInit) throw std::logic_error("MethodManager::Reload before Init");
  mNetWorkManager->Clear();
  mScriptRoutines.clear();
  // Its requests still on their way end unanswered, so none waits on a server for code that is gone.
  NetWorkManager::EndUnanswered(HostHandles::All<HttpRequest>());
  // Wrappers and handles belong to the old runtime; the new code makes its own.
  HostHandles::Clear();
  Runtime.reset();
  mRetiredRuntime.reset();
  mReloaded.reset();
  Runtime = std::make_shared<ScriptRuntime>(methodName.empty() ? std::string("quorvel-hotfix") : methodName);
  try {
    LoadHotFixAssembly();
  } catch (...) {
    Runtime.reset();
    throw;
  }
  mNetWorkManager->Init(Runtime.get(), methodName);
  mReloaded = Reloaded{std::move(carried)};
}

void MethodManager::OnExitMethod() {
  Clear();
  Tweens::CancelAll();
  if (ClientMessageDisPatcher* dispatcher = ClientMessageDisPatcher::Singleton) {
    dispatcher->engine().Destroy(dispatcher->node());
  }
  if (Engine* engine = Engine::Current()) {
    for (ClientApp* app : engine->FindComponents<ClientApp>(true)) engine->Destroy(app->node());
  }
}

}  // namespace quorvel
