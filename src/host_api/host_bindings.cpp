/*
 * Connects script-side methods to host functions: kRows pairs script method names with small
 * functions that turn script references into host values, call the engine and convert the result
 * back. Objects cross as integer handles kept by HostHandles, lists as one packed text, and
 * callbacks as script delegates wrapped in host functions. RegisterRowCallbacks declares the
 * delegate shapes and converters which the callback-taking rows depend on. The HostBindings
 * methods at the end join these rows with the UI and native blocks and hand them to a runtime.
 */
#include "host_api/host_bindings.h"
#include "host_api/host_crossing.h"
#include "host_api/ui_bindings.h"
#include "host_api/ui_widget_bindings.h"

#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "util/file_utils.h"
#include "util/path_utils.h"
#include "content/r_asset_map.h"
#include "hotfix/client_app.h"
#include "hotfix/client_message_dispatcher.h"
#include "hotfix/delegate_shapes.h"
#include "hotfix/hotfix_abs_class.h"
#include "hotfix/host_handles.h"
#include "hotfix/hotfixed_object.h"
#include "host_api/native_host_bindings.h"
#include "hotfix/method_manager.h"
#include "hotfix/startup_recovery.h"
#include "host_api/text_array.h"
#include "core/game_config.h"
#include "launch/version_upgrade_manager.h"
#include "logging/log_utils.h"
#include "console/show_log.h"
#include "net/cloud_upload/qiniu_upload.h"
#include "net/network_manager.h"
#include "platform/http/http.h"
#include "util/string_utils.h"
#include "timer/timer_manager.h"
#include "util/tools.h"
#include "engine/type_name.h"

namespace quorvel {
namespace {

// ---- Crossing helpers

using host_crossing::InDelegate;
using host_crossing::LiveNode;
using host_crossing::NodeRef;
using host_crossing::NullReference;
using host_crossing::Out;
using host_crossing::Rt;
using host_crossing::InBytes;
using host_crossing::Text;

// An absent stream becomes a null reference, while a stream with nothing left becomes an empty
// byte array, so script code can tell the two apart. The copy covers what Remaining() reports, not
// bytes the stream has already passed.
ScriptRef OutBytes(const std::optional<MemoryStream>& stream) {
  if (!stream) return nullptr;
  return Rt().ToRef(ScriptValue(Bytes(stream->Remaining().begin(), stream->Remaining().end())));
}
// A null reference gives an empty list. The elements are optional, so a missing text stays
// distinct from an empty one and callers have to handle both.
std::vector<std::optional<std::string>> Unpack(ScriptRef packed) {
  if (packed == nullptr) return {};
  return TextArray::Unpack(Text(packed));
}
// The counterpart of Unpack for results. It takes plain strings, so a list that leaves this way
// has no missing elements.
ScriptRef OutPacked(const std::vector<std::string>& texts) { return Out(TextArray::Pack(texts)); }

// Looks the singleton up on each call and keeps no copy, so a manager that has been replaced or
// torn down is noticed at the next crossing. The dereference at the end relies on NullReference
// not returning.
template <class T>
T& Registered(const char* name) {
  T* manager = T::Singleton();
  if (manager == nullptr) NullReference(name);
  return *manager;
}
MethodManager& Loader() { return Registered<MethodManager>("MethodManager.Singleton"); }

// Hands out shared ownership, so the object stays alive while the caller holds the result. A
// handle that yields no HotFixedObject is reported as a null reference, which spares the callers a
// check of their own.
std::shared_ptr<HotFixedObject> Data(std::int64_t handle) {
  auto data = HostHandles::Get<HotFixedObject>(handle);
  if (!data) NullReference("HotFixedObject");
  return data;
}
// An absent list and an index outside 0 to size - 1 are treated alike: both throw
// IndexOutOfRangeException. With three entries, index 2 is accepted, while 3 and -1 are refused.
const HotFixedObject::HotFixedData& DataEntry(std::int64_t owner, std::int32_t index) {
  auto data = Data(owner);
  if (!data->datas || index < 0 || static_cast<std::size_t>(index) >= data->datas->size()) {
    throw ScriptError("System.IndexOutOfRangeException", "No data entry " + std::to_string(index), "");
  }
  return (*data->datas)[static_cast<std::size_t>(index)];
}
// Applies the bounds rule of DataEntry to the values list. ValueKey and ValueText both come
// through here, so a script loop from 0 to ValueCount - 1 stays in range; it makes no pass for a
// count of 0 or -1.
const HotFixedObject::HotFixedValue& ValueEntry(std::int64_t owner, std::int32_t index) {
  auto data = Data(owner);
  if (!data->values || index < 0 || static_cast<std::size_t>(index) >= data->values->size()) {
    throw ScriptError("System.IndexOutOfRangeException", "No value entry " + std::to_string(index), "");
  }
  return (*data->values)[static_cast<std::size_t>(index)];
}
ScriptRef ComponentRef(Component* component) {
  return HostHandles::WrapperRef(Rt(), HostHandles::ForComponent(component), "Quorvel.Component");
}
// The returned shared pointer keeps the request alive for the whole of the calling row's
// expression, even if a callback triggered by that row releases the script's handle.
std::shared_ptr<HttpRequest> Request(std::int64_t handle) {
  auto request = HostHandles::Get<HttpRequest>(handle);
  if (!request) NullReference("HttpRequest");
  return request;
}
// Ownership moves into the handle table, so the request survives the end of the row that created
// it. The script type name given here decides which wrapper class the script receives.
ScriptRef RequestRef(std::shared_ptr<HttpRequest> request) {
  return HostHandles::WrapperRef(Rt(), HostHandles::Add(std::move(request)), "Quorvel.HttpRequest");
}

// ---- HotFixAbsClass, HotFixedObject, engine objects

void ReleaseHandle(std::int64_t handle, bool disposed) { HostHandles::Release(handle, disposed); }

// A null callback is refused before the conversion, unlike in rows such as RequestSetCompletion,
// where null means no handler. ConvertDelegate depends on the EventTrigger::Callback converter
// that RegisterRowCallbacks installs.
void ListenerEventNative(std::int64_t node, std::int32_t eventType, ScriptRef callback) {
  if (callback == nullptr) NullReference("callback");
  HotFixAbsClass::ListenerEvent(LiveNode(node), eventType, Rt().ConvertDelegate<EventTrigger::Callback>(ScriptObject(callback)));
}
ScriptRef ClassName(std::int64_t handle) { return Out(Data(handle)->hotFixedClassName); }
// Returns -1 for a list that is absent and 0 for one that exists but is empty, so the script side
// can keep the two cases apart. ValueCount follows the same convention.
std::int32_t DataCount(std::int64_t handle) {
  auto data = Data(handle);
  return data->datas ? static_cast<std::int32_t>(data->datas->size()) : -1;
}
std::int32_t ValueCount(std::int64_t handle) {
  auto data = Data(handle);
  return data->values ? static_cast<std::int32_t>(data->values->size()) : -1;
}
ScriptRef ValueKey(std::int64_t handle, std::int32_t index) { return Out(ValueEntry(handle, index).strKey); }
ScriptRef ValueText(std::int64_t handle, std::int32_t index) { return Out(ValueEntry(handle, index).strValue); }
ScriptRef DataName(std::int64_t owner, std::int32_t index) { return Out(DataEntry(owner, index).objname); }
ScriptRef DataNode(std::int64_t owner, std::int32_t index) { return NodeRef(DataEntry(owner, index).o.get()); }
ScriptRef DataComponent(std::int64_t owner, std::int32_t index) { return ComponentRef(DataEntry(owner, index).compoent.get()); }

// Answers null when the handle no longer resolves to a node, which is the test NodeDestroyed
// makes. NodeActive and NodeSetActive cannot do without a node and go through LiveNode instead.
ScriptRef NodeName(std::int64_t handle) {
  SceneNode* node = HostHandles::Node(handle);
  return node ? Out(node->name()) : nullptr;
}
bool NodeActive(std::int64_t handle) { return LiveNode(handle).activeSelf(); }
void NodeSetActive(std::int64_t handle, bool active) { LiveNode(handle).setActive(active); }
bool NodeDestroyed(std::int64_t handle) { return HostHandles::Node(handle) == nullptr; }
// A handle that no longer resolves to a component gives null, not an error, and ComponentType does
// the same. Script code should therefore check the result before using it.
ScriptRef ComponentNode(std::int64_t handle) {
  Component* component = HostHandles::ComponentOf(handle);
  return component ? NodeRef(&component->node()) : nullptr;
}
ScriptRef ComponentType(std::int64_t handle) {
  Component* component = HostHandles::ComponentOf(handle);
  // typeid is applied to the dereferenced object, so for a polymorphic type it names the most
  // derived class. Applied to the pointer itself it would give the same pointer type for each
  // component.
  return component ? Out(TypeName::Short(typeid(*component))) : nullptr;
}

// ---- Logging (the redirections registered before this table win over these rows)

std::string MessageText(ScriptRef message) {
  // The log rows take a script value of whatever type and write its text form, so a null reference
  // is the one case to refuse before the conversion.
  if (message == nullptr) NullReference("message");
  return Rt().ToValue(message).ToText();
}
void LogLog(ScriptRef message) { LogUtils::Log(MessageText(message)); }
void LogWarning(ScriptRef message) { LogUtils::LogWarning(MessageText(message)); }
void LogError(ScriptRef message) { LogUtils::LogError(MessageText(message)); }
void LogException(ScriptRef message) { LogUtils::LogException(MessageText(message)); }

// ---- GameConfig

GameConfig& Config() { return Registered<GameConfig>("GameConfig.Singleton"); }
// Lets script code ask whether the config exists. The other config rows go through Config() and
// raise when it is missing, so this is the row to call first when that is in doubt.
bool ConfigHasSingleton() { return GameConfig::Singleton() != nullptr; }
// The enum crosses as its number, so the script-side enum has to keep the same numbering as the
// host's.
std::int32_t ConfigModel() { return static_cast<std::int32_t>(Config().GetModel()); }
bool ConfigShowLogFlag() { return Config().ShowLogFlag(); }
ScriptRef ConfigVersion() { return Out(Config().Version()); }
ScriptRef ConfigEnvironment() { return Out(Config().Environment()); }
void ConfigSetEnvironment(ScriptRef environment) { Config().SetEnvironment(Text(environment)); }
ScriptRef ConfigLocalEnvironment() { return Out(Config().LocalEnvironment()); }
ScriptRef ConfigLocalVersion() { return Out(Config().LocalVersion()); }
ScriptRef ConfigApiUrl() { return Out(Config().ApiURL()); }

// ---- StringUtils, Tools

ScriptRef LinkTextPacked(ScriptRef packed) { return Out(StringUtils::LinkText(Unpack(packed))); }
ScriptRef FormatStringPacked(ScriptRef target, ScriptRef packed) {
  std::vector<std::optional<std::string>> params = Unpack(packed);
  // Missing parameters stay missing in the span, which leaves their treatment to FormatString. The
  // span is a view, so `params` has to live until the call returns; that is why it is a named
  // local.
  return Out(StringUtils::FormatString(Text(target), std::span<const std::optional<std::string>>(params)));
}
std::int32_t StringToInt(ScriptRef text) { return StringUtils::StringToInt(Text(text)); }
bool StringToBool(ScriptRef text) { return StringUtils::StringToBool(Text(text)); }
float StringToFloat(ScriptRef text) { return StringUtils::StringToFloat(Text(text)); }
ScriptRef TransformString(ScriptRef text) { return Out(StringUtils::TransformString(Text(text))); }
ScriptRef GetDivideText(ScriptRef cur, ScriptRef max) { return Out(StringUtils::GetDivideText(Text(cur), Text(max))); }
ScriptRef GetBracketsText(std::int32_t cur, std::int32_t max) { return Out(StringUtils::GetBracketsText(cur, max)); }
bool IsNumber(ScriptRef key) { return StringUtils::IsNumber(Text(key)); }
ScriptRef AddText(ScriptRef a, ScriptRef b) { return Out(StringUtils::AddText(Text(a), Text(b))); }

std::uint64_t GetGuidUI64() { return Tools::GetGuidUI64(); }
float GetTimeScale() { return Tools::GetTimeScale(); }
ScriptRef GetStringMd5(ScriptRef text) { return Out(Tools::GetStringMd5(Text(text))); }
ScriptRef GetPlatformDefines() { return Out(Tools::GetPlatformDefines()); }
std::int32_t GetRandom(std::int32_t min, std::int32_t max) { return Tools::GetRandom(min, max); }
bool IsPhoneNumberValid(ScriptRef text) { return Tools::IsPhoneNumberValid(Text(text)); }
bool IsEmailValid(ScriptRef text) { return Tools::IsEmailValid(Text(text)); }
bool IsChinese(ScriptRef text) { return Tools::IsChinese(Text(text)); }
bool IsChineseOrLetterOrNumber(ScriptRef text) { return Tools::IsChineseOrLetterOrNumber(Text(text)); }
// Each bound is replaced on its own: (NaN, 5) is passed on as (0, 5), and a finite bound goes
// through unchanged.
float GetRandomFloat(float min, float max) {
  // NaN or infinity from script arithmetic would poison the generator's range.
  return Tools::GetRandom(std::isfinite(min) ? min : 0.0f, std::isfinite(max) ? max : 0.0f);
}
void SetTimeScaleZero() { Tools::SetTimeScaleZero(); }
void ResetTimeScale() { Tools::ResetTimeScale(); }
std::int32_t GetIntSomeBit(std::int32_t src, std::int32_t mask) { return Tools::GetIntSomeBit(src, mask); }
std::int32_t SetIntSomeBit(std::int32_t src, std::int32_t mask, bool flag) { return Tools::SetIntSomeBit(src, mask, flag); }
void SetLayer(std::int64_t node, std::int32_t layer, bool includeChild) { Tools::SetLayer(LiveNode(node), layer, includeChild); }
// The numbers one a line ("3\r\n1\r\n2\r\n"); empty when the range cannot give that many.
ScriptRef NoRepeatRandomPacked(std::int32_t start, std::int32_t end, std::int32_t n) {
  return Out(Tools::ListToString(Tools::GetNoRepeatRandom(start, end, n)));
}
// "<md5>\n<size>"; an empty hash when the file cannot be read.
ScriptRef FileHashAndSizePacked(ScriptRef fileName) {
  std::int64_t size = 0;
  // The size is written through the reference during this call, so the hash needs a statement of
  // its own. If both were arguments of the LinkText call below, their evaluation order would be
  // unspecified and the old size of 0 could be read.
  const std::string hash = Tools::GetFileHashAndSize(Text(fileName), size);
  return Out(StringUtils::LinkText(hash, "\n", size));
}
ScriptRef MemoryFileHash(ScriptRef bytes) {
  // The stream is a named local because the hash function takes its address, which a temporary
  // could not supply.
  const MemoryStream stream(InBytes(bytes));
  return Out(Tools::GetMemoryFileHash(&stream));
}
std::uint32_t HexToColorPacked(ScriptRef hex) {
  Color32 c = Tools::HexToColor(Text(hex));
  // Packs red into the top byte and alpha into the lowest: r = 255, g = 128, b = 0, a = 255 gives
  // 0xFF8000FF. The channels are widened to 32 unsigned bits before shifting, because a uint8_t
  // would otherwise be promoted to int, and 255 shifted by 24 reaches the sign bit.
  return (std::uint32_t{c.r} << 24) | (std::uint32_t{c.g} << 16) | (std::uint32_t{c.b} << 8) | c.a;
}

// ---- PathUtils, FileUtils

ScriptRef CombinePathPacked(ScriptRef packed) {
  std::vector<std::optional<std::string>> parts = Unpack(packed);
  std::vector<std::string_view> views;
  // A missing part becomes an empty view, so the number and position of the parts are kept. The
  // views point into `parts`, which must stay alive and unchanged until CombinePath has returned.
  for (const auto& part : parts) views.emplace_back(part ? std::string_view(*part) : std::string_view());
  return Out(PathUtils::CombinePath(std::span<const std::string_view>(views)));
}
ScriptRef TempPath() { return Out(PathUtils::TempPath()); }
ScriptRef GetFileNameFormURL(ScriptRef url, bool keepSuffix) { return Out(PathUtils::GetFileNameFormURL(Text(url), keepSuffix)); }
ScriptRef StreamingAssetsWWWPath() { return Out(PathUtils::StreamingAssetsWWWPath()); }
void DirectoryDelete(ScriptRef path, bool recursive) { PathUtils::DirectoryDelete(Text(path), recursive); }
void DirectoryCreate(ScriptRef path, bool recursive) { PathUtils::DirectoryCreate(Text(path), recursive); }

void WriteAllBytes(ScriptRef path, ScriptRef bytes) {
  // A null array returns before the path is converted, so FileUtils is not called and an existing
  // file is left alone. An empty array is different: it goes on to WriteAllBytes.
  if (bytes == nullptr) return;
  FileUtils::WriteAllBytes(Text(path), ByteSpan(InBytes(bytes)));
}
ScriptRef ReadAllText(ScriptRef path) { return Out(FileUtils::ReadAllText(Text(path))); }
void WriteAllText(ScriptRef path, ScriptRef text) { FileUtils::WriteAllText(Text(path), Text(text)); }
void FileDelete(ScriptRef path) { FileUtils::FileDelete(Text(path)); }
ScriptRef ReadFileByBytesFromLocal(ScriptRef path) { return OutBytes(FileUtils::ReadFileByBytesFromLocal(Text(path))); }
ScriptRef ReadFileByBytes(ScriptRef path) { return OutBytes(FileUtils::ReadFileByBytes(Text(path))); }
// Pre-order: name, text, attribute count, the pairs, child count, the children. Walked with a
// stack of our own, not by recursion: the tree comes from a file.
void PackElement(std::string& out, const XmlElement& root) {
  // The stack holds plain pointers. They stay valid because the tree belongs to the caller and is
  // not changed during the walk.
  std::vector<const XmlElement*> pending{&root};
  while (!pending.empty()) {
    const XmlElement& element = *pending.back();
    pending.pop_back();
    TextArray::PackInto(out, element.name);
    TextArray::PackInto(out, element.text);
    // Counts are written ahead of their items, so a reader knows how many pairs and children
    // follow without end markers. A leaf with one attribute takes six entries: name, text, "1",
    // key, value, "0". A reader has to consume them in this order.
    TextArray::PackInto(out, std::to_string(element.attributes.size()));
    for (const auto& [key, value] : element.attributes) {
      TextArray::PackInto(out, key);
      TextArray::PackInto(out, value);
    }
    TextArray::PackInto(out, std::to_string(element.children.size()));
    // Pushed in reverse because the stack gives back the last entry first; this way the first
    // child is packed first. For a root with children a and b, where a has a child c, the output
    // order is root, a, c, b.
    for (auto it = element.children.rbegin(); it != element.children.rend(); ++it) pending.push_back(it->get());
  }
}
// Null tells the script that no tree was read. Otherwise the whole tree crosses as one text, so
// the script side rebuilds it without a host call per element.
ScriptRef ReadXMLPacked(ScriptRef path) {
  std::unique_ptr<XmlElement> root = FileUtils::ReadXMLFile(Text(path));
  if (!root) return nullptr;
  std::string packed;
  PackElement(packed, *root);
  return Out(std::move(packed));
}

// ---- MethodManager

bool LoaderHasSingleton() { return MethodManager::Singleton() != nullptr; }
ScriptRef LoaderMethodName() { return Out(Loader().GetMethodName()); }
bool LoaderHasNetWorkManager() { return Loader().GetNetWrokManager() != nullptr; }
// GetResPath is static, so unlike the neighbouring rows that use Loader() this one works without a
// MethodManager singleton.
ScriptRef LoaderResPath(ScriptRef name) { return Out(MethodManager::GetResPath(Text(name))); }
void LoaderClear() { Loader().Clear(); }
void LoaderExitMethod() { Loader().OnExitMethod(); }
void LoaderAppReady() {
  // ClientApp is optional here: without it the marking is skipped, but StartupRecovery is told in
  // either case, and after the app has been marked.
  if (ClientApp* app = ClientApp::Singleton()) app->MarkReady();
  StartupRecovery::OnAppReady();
}
std::int64_t LoaderStartRoutine(ScriptRef routine) {
  if (routine == nullptr) NullReference("routine");
  // Just the id of the task handle crosses, and LoaderStopHandle rebuilds the handle from it. The
  // casts between signed and unsigned keep all 64 bits, so an id above the signed range looks
  // negative in script but still matches when it is passed back.
  return static_cast<std::int64_t>(Loader().DoCoroutine(ScriptObject(routine)).id);
}
void LoaderStopRoutine(ScriptRef routine) {
  // Stopping a null routine does nothing, whereas starting one raises, so a script may stop a
  // routine field it never filled.
  if (routine != nullptr) Loader().StopCoroutine(ScriptObject(routine));
}
void LoaderStopHandle(std::int64_t id) { Loader().StopCoroutine(FrameTaskHandle{static_cast<std::uint64_t>(id)}); }

// ---- NetWorkManager, HttpRequest, HttpResponse, HttpForm, HttpClient

NetWorkManager::SuccessHandler TextHandler(ScriptRef callback) {
  // A null delegate becomes an empty std::function, so the receiver can see that there is no
  // handler at all. Otherwise the lambda keeps its own copy of the delegate, since it is called
  // after this function has returned, and tests it again at that moment.
  ScriptDelegate d = InDelegate(callback);
  if (d.IsNull()) return {};
  return [d](const std::string& text) {
    if (!d.IsNull()) d.Invoke({ScriptValue(text)});
  };
}
ScriptRef CreateWithMessage(std::int32_t method, ScriptRef url, ScriptRef onSuccess, ScriptRef onFailure) {
  // The cast relies on the script passing HttpMethod's own numbers. Naming the FailureHandler type
  // selects the CreateMessage overload whose failure callback takes a text; CreateWithBareFailure
  // reaches the other overload through BareHandler's return type.
  auto request = NetWorkManager::CreateMessage(static_cast<HttpMethod>(method), Text(url), TextHandler(onSuccess),
                                               NetWorkManager::FailureHandler(TextHandler(onFailure)));
  return RequestRef(std::move(request));
}
NetWorkManager::BareFailureHandler BareHandler(ScriptRef callback) {
  // Works like TextHandler, but the delegate is invoked with no arguments, so it has to match the
  // empty Action shape declared in RegisterRowCallbacks.
  ScriptDelegate d = InDelegate(callback);
  if (d.IsNull()) return {};
  return [d] {
    if (!d.IsNull()) d.Invoke({});
  };
}
ScriptRef CreateWithBareFailure(std::int32_t method, ScriptRef url, ScriptRef onSuccess, ScriptRef onFailure) {
  auto request = NetWorkManager::CreateMessage(static_cast<HttpMethod>(method), Text(url), TextHandler(onSuccess),
                                               BareHandler(onFailure));
  return RequestRef(std::move(request));
}

// A failure as the author's typed handler gets it: status (0 without a response), kind, a
// one-line message, and the response's body.
ScriptValue FailureOf(const HttpRequest& request, const HttpResponse* response) {
  HttpErrorKind kind = request.errorKind();
  const int status = response ? response->statusCode() : 0;
  // With no error recorded on the request, a failure must lie in the answer itself, so None is
  // reported as HttpStatus. A 404 without an error kind then reads "HTTP 404 from" and the URL,
  // instead of falling into the default branch with an empty error message.
  if (kind == HttpErrorKind::None) kind = HttpErrorKind::HttpStatus;
  // The messages below carry the UrlForLog form of the address, not the raw one. Keep to this form
  // when adding a case, since script code is free to log or display the message.
  const std::string url = UrlForLog(request.url());
  std::string message;
  switch (kind) {
    case HttpErrorKind::HttpStatus: message = StringUtils::LinkText("HTTP ", status, " from ", url); break;
    case HttpErrorKind::Cancelled: message = StringUtils::LinkText("cancelled: ", url); break;
    default:
      // The trace appears in parentheses if there is one: the error "timeout" with the trace
      // "connect" gives "timeout (connect): " and the URL, while without a trace the result is
      // "timeout: " and the URL.
      message = StringUtils::LinkText(request.errorMessage(), request.errorTrace().empty() ? "" : " (", request.errorTrace(),
                                      request.errorTrace().empty() ? "" : ")", ": ", url);
  }
  // The arguments go to the constructor of the script class, so their order and types must match
  // it: status, kind as a number, message, body. Without a response the body is an empty text, not
  // null.
  return ScriptValue(Rt().CreateInstance("Quorvel.HttpFailure",
                                         {ScriptValue(status), ScriptValue(static_cast<std::int32_t>(kind)), ScriptValue(message),
                                          ScriptValue(response ? response->DataAsText() : std::string())}));
}
ScriptRef CreateWithFailure(std::int32_t method, ScriptRef url, ScriptRef onSuccess, ScriptRef onFailure) {
  ScriptDelegate failed = InDelegate(onFailure);
  // The service gets an empty failure handler, because the typed one is called from the completion
  // handler installed below. Passing a second handler here would report one failure twice.
  auto request = NetWorkManager::CreateMessage(static_cast<HttpMethod>(method), Text(url), TextHandler(onSuccess),
                                               NetWorkManager::FailureHandler{});
  // The service's handler decides success and logs; a failure then goes to the typed handler.
  HttpRequest::CompletionHandler service = request->completionHandler();
  // This replaces the handler read just above, so that handler has to be captured and called here,
  // or the service's share of the work would be lost. It runs first, which means the typed failure
  // arrives after the service has dealt with the result.
  request->SetCompletionHandler([service, failed](HttpRequest& r, HttpResponse* response) {
    if (service) service(r, response);
    // Success takes all three: a response, the Finished state and a status of exactly 200. A 204,
    // or a response on a request that ended in another state, therefore goes to the failure
    // handler.
    const bool ok = response && r.state() == HttpRequestState::Finished && response->statusCode() == 200;
    if (!ok && !failed.IsNull()) failed.Invoke({FailureOf(r, response)});
  });
  return RequestRef(std::move(request));
}
// Two absences are told apart: Loader() reports a missing MethodManager, and the check here
// reports a MethodManager that has no network manager.
NetWorkManager& Service() {
  NetWorkManager* service = Loader().GetNetWrokManager();
  if (service == nullptr) NullReference("NetWorkManager");
  return *service;
}
// Null is turned into an empty address before Text could see it, so null and empty text reach
// SetProxy as the same value.
void Proxy(ScriptRef url) { Service().SetProxy(url == nullptr ? std::string() : Text(url)); }
void SystemProxy() { Service().SetSystemProxy(); }

// ---- QiNiuUpLoad

QiNiuTools::QiNiuUpLoad::FailedAction CauseHandler(ScriptRef callback) { return TextHandler(callback); }
void UpLoad(ScriptRef accessKey, ScriptRef secretKey, ScriptRef fileName, ScriptRef scope, ScriptRef fileBinaryData,
            ScriptRef callBack, ScriptRef failedAction) {
  QiNiuTools::QiNiuUpLoad::UpLoad(Text(accessKey), Text(secretKey), Text(fileName), Text(scope), InBytes(fileBinaryData),
                                  TextHandler(callBack), CauseHandler(failedAction));
}
void UpLoadFile(ScriptRef accessKey, ScriptRef secretKey, ScriptRef fileName, ScriptRef scope, ScriptRef filePath,
                ScriptRef callBack, ScriptRef progress, ScriptRef failedAction) {
  QiNiuTools::QiNiuUpLoad::ProgressAction onProgress;
  if (ScriptDelegate d = InDelegate(progress); !d.IsNull()) {
    // Set if the script supplied a progress delegate; otherwise onProgress stays empty. Both
    // numbers cross as 64-bit values, in line with the (long, long) shape declared in
    // RegisterRowCallbacks.
    onProgress = [d](std::int64_t sent, std::int64_t total) {
      if (!d.IsNull()) d.Invoke({ScriptValue(sent), ScriptValue(total)});
    };
  }
  QiNiuTools::QiNiuUpLoad::UpLoadFile(Text(accessKey), Text(secretKey), Text(fileName), Text(scope), Text(filePath),
                                      TextHandler(callBack), std::move(onProgress), CauseHandler(failedAction));
}

std::int32_t RequestMethod(std::int64_t h) { return static_cast<std::int32_t>(Request(h)->method()); }
ScriptRef RequestUrl(std::int64_t h) { return Out(Request(h)->url()); }
// The request builds its body anew on each call, and just the bytes member crosses; whatever else
// BuildBody returns is dropped here.
ScriptRef RequestBody(std::int64_t h) { return Rt().ToRef(ScriptValue(Request(h)->BuildBody().bytes)); }
void RequestAddHeader(std::int64_t h, ScriptRef name, ScriptRef value) { Request(h)->AddHeader(Text(name), Text(value)); }
void RequestSetHeader(std::int64_t h, ScriptRef name, ScriptRef value) { Request(h)->SetHeader(Text(name), Text(value)); }
void RequestSetRawData(std::int64_t h, ScriptRef data) { Request(h)->SetRawData(InBytes(data)); }
void RequestAddField(std::int64_t h, ScriptRef name, ScriptRef value) { Request(h)->AddField(Text(name), Text(value)); }
void RequestAddBinaryData(std::int64_t h, ScriptRef name, ScriptRef content, ScriptRef fileName) {
  Request(h)->AddBinaryData(Text(name), InBytes(content), Text(fileName));
}
void RequestSetForm(std::int64_t h, std::int64_t form) {
  // The form is resolved before the request, so if both handles are bad the error names the form.
  // `held` keeps the form alive until SetForm has returned.
  auto held = HostHandles::Get<HttpForm>(form);
  if (!held) NullReference("HttpForm");
  Request(h)->SetForm(*held);
}
// The author's completion handler runs after the request's own (a message's onSuccess or
// onFailure), not instead of it; a later one replaces the earlier author's handler only.
struct AuthorCompletion {
  // The handler the request had when an author's handler was first set. It is called first and is
  // not touched by later calls to RequestSetCompletion.
  HttpRequest::CompletionHandler own;
  // Replaced in place by later calls. Null from the script leaves it empty, which removes the
  // author's handler while `own` goes on working.
  HttpRequest::CompletionHandler author;
};
// Finds the handler pair already installed on a request, with the request's address as the key.
// The pointers are weak, so the table neither keeps a pair nor the delegates in it alive. Since an
// address can be used again by a later request, an entry counts only while its pointer can still
// be locked.
std::map<const HttpRequest*, std::weak_ptr<AuthorCompletion>>& AuthorCompletions() {
  static std::map<const HttpRequest*, std::weak_ptr<AuthorCompletion>> completions;
  return completions;
}
void RequestSetCompletion(std::int64_t h, ScriptRef onFinished) {
  std::shared_ptr<HttpRequest> request = Request(h);
  HttpRequest::CompletionHandler author =
      onFinished == nullptr ? HttpRequest::CompletionHandler{}
                            : Rt().ConvertDelegate<HttpRequest::CompletionHandler>(ScriptObject(onFinished));
  auto& completions = AuthorCompletions();
  // Drops the pairs whose request has let go of its combined handler. Without this the table would
  // keep an entry for each request that was ever given an author's handler.
  std::erase_if(completions, [](const auto& entry) { return entry.second.expired(); });
  if (auto found = completions.find(request.get()); found != completions.end()) {
    // A successful lock means the combined handler is still in place, so swapping the author's
    // half is enough. Installing another combined handler would wrap the existing one, and the
    // earlier author's handler would then run as well.
    if (auto held = found->second.lock()) {
      held->author = std::move(author);
      return;
    }
  }
  auto both = std::make_shared<AuthorCompletion>();
  // Has to be read before SetCompletionHandler below overwrites it; afterwards the combined
  // handler would be its own predecessor and call itself.
  both->own = request->completionHandler();
  both->author = std::move(author);
  completions[request.get()] = both;
  // The lambda carries the lasting reference to the pair: the local ends with this function, and
  // the table's pointer is weak. Because both halves are read through the pair at call time, a
  // later swap of `author` takes effect without touching the request again.
  request->SetCompletionHandler([both](HttpRequest& r, HttpResponse* response) {
    if (both->own) both->own(r, response);
    if (both->author) both->author(r, response);
  });
}
void RequestSetProgress(std::int64_t h, ScriptRef onProgress) {
  // Simply replaces the progress handler, with no chaining as in RequestSetCompletion. Null
  // installs an empty handler, which is how a script removes its own.
  Request(h)->SetProgressHandler(onProgress == nullptr
                                     ? HttpRequest::ProgressHandler{}
                                     : Rt().ConvertDelegate<HttpRequest::ProgressHandler>(ScriptObject(onProgress)));
}
void RequestSend(std::int64_t h) { Request(h)->Send(); }
ScriptRef RequestResponse(std::int64_t h) {
  auto request = Request(h);
  HttpResponse* response = request->response();
  // Null until the request has a response, so a script that asks before completion, or after a
  // failure without an answer, must expect it.
  if (response == nullptr) return nullptr;
  // The aliasing constructor points at the response but shares ownership of the request. A script
  // that keeps nothing but the response thereby keeps the request alive too, and with it the
  // object the pointer refers to.
  std::shared_ptr<HttpResponse> alias(request, response);
  return HostHandles::WrapperRef(Rt(), HostHandles::Add(std::move(alias)), "Quorvel.HttpResponse");
}
// The local shared pointer ends on return, so the reference depends on the ownership kept
// elsewhere, such as by the handle table. Use it within the same row and do not store it; Form and
// Line follow the same pattern.
HttpResponse& Response(std::int64_t h) {
  auto response = HostHandles::Get<HttpResponse>(h);
  if (!response) NullReference("HttpResponse");
  return *response;
}
std::int32_t ResponseStatusCode(std::int64_t h) { return Response(h).statusCode(); }
ScriptRef ResponseMessage(std::int64_t h) { return Out(Response(h).message()); }

// After this returns the handle table holds the sole reference to the form, so the form lives as
// long as its handle does and ends with ReleaseHandle.
std::int64_t FormCreate() { return HostHandles::Add(std::make_shared<HttpForm>()); }
HttpForm& Form(std::int64_t h) {
  auto form = HostHandles::Get<HttpForm>(h);
  if (!form) NullReference("HttpForm");
  return *form;
}
void FormAddField(std::int64_t h, ScriptRef name, ScriptRef value) { Form(h).AddField(Text(name), Text(value)); }
void FormAddBinaryData(std::int64_t h, ScriptRef name, ScriptRef content, ScriptRef fileName, ScriptRef mimeType) {
  Form(h).AddBinaryData(Text(name), InBytes(content), Text(fileName), Text(mimeType));
}
// Set on the shared HttpClient instance, not on a single request, so it is not confined to the
// requests of the script that calls it. The request timeout below works in the same way.
void SetConnectTimeout(std::int32_t ms) { HttpClient::Instance().SetConnectTimeout(std::chrono::milliseconds(ms)); }
void SetRequestTimeout(std::int32_t ms) { HttpClient::Instance().SetRequestTimeout(std::chrono::milliseconds(ms)); }

// ---- VersionUpgradeManager

bool VersionsHasSingleton() { return VersionUpgradeManager::Singleton() != nullptr; }
ScriptRef VersionsUpdate(bool hotFix) {
  const UpdateData* entry = Registered<VersionUpgradeManager>("VersionUpgradeManager.Singleton").GetUpdate(hotFix);
  // Having no entry is an ordinary answer and crosses as null, whereas a missing manager raises in
  // Registered.
  if (entry == nullptr) return nullptr;
  // The six values go to the constructor of the script class, so their order must match it. The
  // script gets an object of its own instead of a handle to the host's entry.
  ScriptObject data = Rt().CreateInstance(
      "Quorvel.UpdateData", {ScriptValue(entry->updateType), ScriptValue(entry->launchType), ScriptValue(entry->version),
                             ScriptValue(entry->setupUrl), ScriptValue(entry->resourceUrl), ScriptValue(entry->dec)});
  return data.Raw();
}
bool VersionsNewVersion() { return Registered<VersionUpgradeManager>("VersionUpgradeManager.Singleton").HaveNewVersion(); }

// ---- TimerManager, TimeLine

ScriptRef LineRef(std::shared_ptr<TimeLine> line) {
  return HostHandles::WrapperRef(Rt(), HostHandles::Add(std::move(line)), "Quorvel.TimeLine");
}
// The Line rows below resolve their handle here, so a handle without a TimeLine raises a null
// reference in each of them instead of being ignored.
TimeLine& Line(std::int64_t handle) {
  auto line = HostHandles::Get<TimeLine>(handle);
  if (!line) NullReference("TimeLine");
  return *line;
}
TimeLine::Callback LineCallback(ScriptRef callback) {
  // Null becomes an empty callback and is passed on to the manager. A delegate goes through the
  // TimeLine::Callback converter, which hands the script a wrapper of the line that fired.
  return callback == nullptr ? TimeLine::Callback{} : Rt().ConvertDelegate<TimeLine::Callback>(ScriptObject(callback));
}
// Several rows below call this just for its check: they use static TimerManager functions, and a
// missing manager should raise in the script before such a function runs.
TimerManager& Timers() { return Registered<TimerManager>("TimerManager.Singleton"); }
ScriptRef RegisterSeconds(std::int64_t duration, ScriptRef callback, bool useRealTime) {
  (void)Timers();
  return LineRef(TimerManager::Register(duration, LineCallback(callback), useRealTime));
}
ScriptRef RegisterMillis(std::int64_t duration, ScriptRef callback) {
  (void)Timers();
  return LineRef(TimerManager::RegisterMsec(duration, LineCallback(callback)));
}
std::uint64_t RegisterForever(std::int32_t interval, ScriptRef callback) {
  (void)Timers();
  // Returns a bare line id, not a TimeLine handle, so the script ends this timer with
  // UnRegisterId; UnRegisterLine expects a handle. The callback takes no arguments and therefore
  // uses the empty-shape converter instead of the TimeLine one.
  return TimerManager::RegisterPermanent(
      interval, callback == nullptr ? std::function<void()>{} : Rt().ConvertDelegate<std::function<void()>>(ScriptObject(callback)));
}
void UnRegisterLine(std::int64_t handle) {
  (void)Timers();
  // The script's handle is not released by this. It goes on sharing the TimeLine, so rows such as
  // LineIsEnd can still resolve it afterwards.
  TimerManager::UnRegister(&Line(handle));
}
void UnRegisterId(std::uint64_t lineId) {
  (void)Timers();
  TimerManager::UnRegister(lineId);
}
void ClearTimers() {
  (void)Timers();
  TimerManager::Clear();
}
// Gives the number that UnRegisterId takes, so a script can keep the id in place of the TimeLine
// object.
std::uint64_t LineIdOf(std::int64_t h) { return Line(h).LineId(); }
std::int32_t GetInterval(std::int64_t h) { return Line(h).CallbackInterval(); }
void SetInterval(std::int64_t h, std::int32_t interval) { Line(h).SetCallbackInterval(interval); }
std::int64_t LineCountdown(std::int64_t h) { return Line(h).Countdown(); }
std::int64_t LineClockwise(std::int64_t h) { return Line(h).Clockwise(); }
bool LineIsEnd(std::int64_t h) { return Line(h).IsEnd(); }
void LineReset(std::int64_t h) { Line(h).Reset(); }
void LineDestroy(std::int64_t h) { Line(h).Destroy(); }

// ---- RAssetMap, ShowLog

RAssetMap& AssetMap() { return *RAssetMap::Singleton(); }
ScriptRef BundelName(ScriptRef assetName) { return Out(AssetMap().GetBundelName(Text(assetName))); }
ScriptRef AllBundleNames() { return OutPacked(AssetMap().GetAllBundleName()); }
ScriptRef BundlesOfType(std::int32_t type) {
  // The number comes from script, so it is checked before it is cast to the enum. Values from 0 to
  // kBundleTypeCount - 1 are accepted; -1 or kBundleTypeCount itself gives an empty list, not an
  // error.
  if (type < 0 || type >= kBundleTypeCount) return OutPacked({});
  return OutPacked(AssetMap().GetBundleByType(static_cast<BundleType>(type)));
}
void ClearMap() { AssetMap().Clear(); }

bool ConsoleHasSingleton() { return ShowLog::Singleton() != nullptr; }
ScriptRef ConsoleNode() {
  ShowLog* console = ShowLog::Singleton();
  // Unlike ConsoleHasSingleton, this row treats a missing console as an error, so a script that
  // may run without one should ask that row first.
  if (console == nullptr) NullReference("ShowLog.Singleton");
  return NodeRef(&console->cachedNode());
}

// ---- ClientMessageDisPatcher

// A listener made from a script delegate; Remove finds it by the delegate object.
struct ScriptListener {
  // A named type is needed here, as a lambda would not do: std::function::target can recover the
  // stored object only when its type can be named, and RemoveListener depends on getting the
  // delegate back.
  ScriptDelegate callback;
  void operator()(const std::string& message) const {
    if (!callback.IsNull()) callback.Invoke({ScriptValue(message)});
  }
};
// Here Singleton is a pointer and not a function as in the other managers, so Registered cannot be
// used and the check is written out.
ClientMessageDisPatcher& Dispatcher() {
  if (ClientMessageDisPatcher::Singleton == nullptr) NullReference("ClientMessageDisPatcher.Singleton");
  return *ClientMessageDisPatcher::Singleton;
}
bool DispatcherHasSingleton() { return ClientMessageDisPatcher::Singleton != nullptr; }
void AddListener(ScriptRef listener) {
  ScriptDelegate d = InDelegate(listener);
  // A null delegate is added too, as an empty listener. It counts in ListenerCount, and
  // RemoveListener does not find it, since that returns false for null straight away.
  Dispatcher().ClientCallBackAction().push_back(d.IsNull() ? ClientMessageDisPatcher::Listener{} : ScriptListener{d});
}
bool RemoveListener(ScriptRef listener) {
  if (listener == nullptr) return false;
  auto& list = Dispatcher().ClientCallBackAction();
  for (auto it = list.begin(); it != list.end(); ++it) {
    // target gives null for an empty function or one holding another type, so entries that did not
    // come from AddListener with a real delegate are passed over.
    const ScriptListener* held = it->target<ScriptListener>();
    // Compares the identity of the delegate object, not the method behind it, so the script has to
    // pass the same object it added. The return right after the erase matters: the iterator is
    // invalid by then. A delegate added twice needs two removals.
    if (held != nullptr && held->callback.Target().Raw() == listener) {
      list.erase(it);
      return true;
    }
  }
  return false;
}
// Counts the whole list, including empty entries and listeners that were not made from script
// delegates, so it can exceed the number the script added itself.
std::int32_t ListenerCount() { return static_cast<std::int32_t>(Dispatcher().ClientCallBackAction().size()); }

// ---- The callbacks the rows above take

// The script wrappers of a request and its response, one object each per request.
ScriptValue RequestWrapper(ScriptRuntime& runtime, HttpRequest& request) {
  // shared_from_this needs the request to be owned by a shared pointer already and throws
  // std::bad_weak_ptr otherwise. A request built on the stack could not be passed to these
  // callbacks.
  return HostHandles::Wrapper(runtime, HostHandles::Add(request.shared_from_this()), "Quorvel.HttpRequest");
}
ScriptValue ResponseWrapper(ScriptRuntime& runtime, HttpRequest& request, HttpResponse* response) {
  // The empty value reaches the author's handler as the missing response, so a handler has to
  // allow for it when a request fails before an answer arrives.
  if (response == nullptr) return {};
  // Aliased to the request, which owns the response.
  std::shared_ptr<HttpResponse> alias(request.shared_from_this(), response);
  return HostHandles::Wrapper(runtime, HostHandles::Add(std::move(alias)), "Quorvel.HttpResponse");
}

// The script wrapper of a timeline: found among the registry's entries, which own it, so the handle
// shares that ownership. Null for a timeline the registry does not list.
ScriptValue TimeLineWrapper(ScriptRuntime& runtime, TimeLine& line) {
  TimerManager* timers = TimerManager::Singleton();
  if (timers == nullptr) return {};
  // The callback supplies a plain reference, but a handle needs shared ownership, so the owning
  // entry is looked up by address. The search is linear in the number of listed timelines and runs
  // each time a script callback fires.
  for (const auto& listed : timers->timeLines()) {
    if (listed.get() == &line) return HostHandles::Wrapper(runtime, HostHandles::Add(listed), "Quorvel.TimeLine");
  }
  return {};
}

// S::Action declares a delegate shape, and RegisterDelegateConverter says how a delegate of that
// shape becomes a particular host function type. Rows that invoke a ScriptDelegate directly need
// the first; rows that call ConvertDelegate need the second as well. A new row with a new callback
// signature needs its entry here.
void RegisterRowCallbacks(ScriptRuntime& runtime) {
  using S = DelegateShapes;
  // The converters and the callbacks they make outlive this function, so they capture this pointer
  // by value. The runtime has to stay alive for as long as such a callback can still fire.
  ScriptRuntime* rt = &runtime;
  // ListenerEventNative: an event listener gets a fresh UiEventData per event.
  S::Action(runtime, {S::kUiEventData});
  runtime.RegisterDelegateConverter<EventTrigger::Callback>(
      ScriptDelegate::ActionShape({S::kUiEventData}), [rt](ScriptDelegate d) -> EventTrigger::Callback {
        return [rt, d](const UiEventData& data) {
          // Tested when the event fires, not when the listener is added, since the delegate's
          // state can change in between. Testing first also avoids creating an event object that
          // nobody would receive.
          if (!S::Alive(d)) return;
          // The order of the values must match the script constructor: kind, x, y, pointer id.
          // Kind and pointer id are converted to 32-bit integers because that is how they are
          // declared on the script side.
          ScriptObject event = rt->CreateInstance(
              S::kUiEventData, {ScriptValue(static_cast<std::int32_t>(data.kind)), ScriptValue(data.x), ScriptValue(data.y),
                                ScriptValue(static_cast<std::int32_t>(data.pointerId))});
          d.Invoke({ScriptValue(event)});
        };
      });
  // CreateWithMessage, CreateWithBareFailure, UpLoad, UpLoadFile, the dispatcher's listeners: texts
  // and bare failures; UpLoadFile's progress: bytes stored and the file's size.
  S::Action(runtime, {S::kText});
  S::Action(runtime, {});
  S::Action(runtime, {S::kLong, S::kLong});
  // CreateWithFailure: a typed failure.
  S::Action(runtime, {"Quorvel.HttpFailure"});
  // RequestSetCompletion, RequestSetProgress.
  S::Action(runtime, {S::kRequest, S::kResponse});
  runtime.RegisterDelegateConverter<HttpRequest::CompletionHandler>(
      ScriptDelegate::ActionShape({S::kRequest, S::kResponse}), [rt](ScriptDelegate d) -> HttpRequest::CompletionHandler {
        return [rt, d](HttpRequest& request, HttpResponse* response) {
          // The wrappers are made at the moment of the call and only for a live delegate. The
          // order of the two values must agree with the shape given above.
          if (S::Alive(d)) d.Invoke({RequestWrapper(*rt, request), ResponseWrapper(*rt, request, response)});
        };
      });
  S::Action(runtime, {S::kRequest, S::kLong, S::kLong});
  runtime.RegisterDelegateConverter<HttpRequest::ProgressHandler>(
      ScriptDelegate::ActionShape({S::kRequest, S::kLong, S::kLong}), [rt](ScriptDelegate d) -> HttpRequest::ProgressHandler {
        return [rt, d](HttpRequest& request, std::int64_t received, std::int64_t total) {
          // The byte counts cross as 64-bit values to fit the two long parameters of the shape.
          // The request is wrapped again for each report.
          if (S::Alive(d)) d.Invoke({RequestWrapper(*rt, request), ScriptValue(received), ScriptValue(total)});
        };
      });
  // RegisterSeconds, RegisterMillis, RegisterForever.
  S::Action(runtime, {S::kTimeLine});
  runtime.RegisterDelegateConverter<TimeLine::Callback>(
      ScriptDelegate::ActionShape({S::kTimeLine}), [rt](ScriptDelegate d) -> TimeLine::Callback {
        return [rt, d](TimeLine& line) {
          // TimeLineWrapper may give an empty value, when the manager is gone or does not list the
          // line at that moment, so the script callback can receive null for its argument.
          if (S::Alive(d)) d.Invoke({TimeLineWrapper(*rt, line)});
        };
      });
  // Serves callbacks without arguments, such as the std::function<void()> that RegisterForever
  // converts to.
  S::ActionConverter<>(runtime, {});
}

using R = ScriptInternalCall;
// Each entry ties a host function to a script type and method, so a rename on the script side has
// to be repeated here. The names need not agree with the functions: LogUtils and Debug share the
// same four log functions, SetIntSomeBit is bound as SetIntSomeBitValue, and ConsoleNode serves
// ShowLog's CachedNode. The order of the parameters and their types comes from the function
// itself.
const ScriptInternalCall kRows[] = {
    R::Of<&ReleaseHandle>("Quorvel.HostObject::ReleaseHandle"),
    R::Of<&ListenerEventNative>("Quorvel.HotFixAbsClass::ListenerEventNative"),
    R::Of<&ClassName>("Quorvel.HotFixedObject::ClassName"),
    R::Of<&DataCount>("Quorvel.HotFixedObject::DataCount"),
    R::Of<&ValueCount>("Quorvel.HotFixedObject::ValueCount"),
    R::Of<&ValueKey>("Quorvel.HotFixedObject::ValueKey"),
    R::Of<&ValueText>("Quorvel.HotFixedObject::ValueText"),
    R::Of<&DataName>("Quorvel.HotFixedData::DataName"),
    R::Of<&DataNode>("Quorvel.HotFixedData::DataNode"),
    R::Of<&DataComponent>("Quorvel.HotFixedData::DataComponent"),
    R::Of<&NodeName>("Quorvel.SceneNode::NodeName"),
    R::Of<&NodeActive>("Quorvel.SceneNode::NodeActive"),
    R::Of<&NodeSetActive>("Quorvel.SceneNode::NodeSetActive"),
    R::Of<&NodeDestroyed>("Quorvel.SceneNode::NodeDestroyed"),
    R::Of<&ComponentNode>("Quorvel.Component::ComponentNode"),
    R::Of<&ComponentType>("Quorvel.Component::ComponentType"),
    R::Of<&LogLog>("Quorvel.LogUtils::Log"),
    R::Of<&LogWarning>("Quorvel.LogUtils::LogWarning"),
    R::Of<&LogError>("Quorvel.LogUtils::LogError"),
    R::Of<&LogException>("Quorvel.LogUtils::LogException"),
    R::Of<&LogLog>("Quorvel.Debug::Log"),
    R::Of<&LogWarning>("Quorvel.Debug::LogWarning"),
    R::Of<&LogError>("Quorvel.Debug::LogError"),
    R::Of<&LogException>("Quorvel.Debug::LogException"),
    R::Of<&ConfigHasSingleton>("Quorvel.GameConfig::HasSingleton"),
    R::Of<&ConfigModel>("Quorvel.GameConfig::Model"),
    R::Of<&ConfigShowLogFlag>("Quorvel.GameConfig::GetShowLogFlag"),
    R::Of<&ConfigApiUrl>("Quorvel.GameConfig::GetApiUrl"),
    R::Of<&ConfigVersion>("Quorvel.GameConfig::GetVersion"),
    R::Of<&ConfigEnvironment>("Quorvel.GameConfig::GetEnvironment"),
    R::Of<&ConfigSetEnvironment>("Quorvel.GameConfig::SetEnvironment"),
    R::Of<&ConfigLocalEnvironment>("Quorvel.GameConfig::GetLocalEnvironment"),
    R::Of<&ConfigLocalVersion>("Quorvel.GameConfig::GetLocalVersion"),
    R::Of<&LinkTextPacked>("Quorvel.StringUtils::LinkTextPacked"),
    R::Of<&FormatStringPacked>("Quorvel.StringUtils::FormatStringPacked"),
    R::Of<&StringToInt>("Quorvel.StringUtils::StringToInt"),
    R::Of<&StringToBool>("Quorvel.StringUtils::StringToBool"),
    R::Of<&StringToFloat>("Quorvel.StringUtils::StringToFloat"),
    R::Of<&TransformString>("Quorvel.StringUtils::TransformString"),
    R::Of<&GetDivideText>("Quorvel.StringUtils::GetDivideText"),
    R::Of<&GetBracketsText>("Quorvel.StringUtils::GetBracketsText"),
    R::Of<&IsNumber>("Quorvel.StringUtils::IsNumber"),
    R::Of<&AddText>("Quorvel.StringUtils::AddText"),
    R::Of<&GetGuidUI64>("Quorvel.Tools::GetGuidUI64"),
    R::Of<&GetTimeScale>("Quorvel.Tools::GetTimeScale"),
    R::Of<&GetStringMd5>("Quorvel.Tools::GetStringMd5"),
    R::Of<&GetPlatformDefines>("Quorvel.Tools::GetPlatformDefines"),
    R::Of<&GetRandom>("Quorvel.Tools::GetRandom"),
    R::Of<&IsPhoneNumberValid>("Quorvel.Tools::IsPhoneNumberValid"),
    R::Of<&IsEmailValid>("Quorvel.Tools::IsEmailValid"),
    R::Of<&IsChinese>("Quorvel.Tools::IsChinese"),
    R::Of<&IsChineseOrLetterOrNumber>("Quorvel.Tools::IsChineseOrLetterOrNumber"),
    R::Of<&GetRandomFloat>("Quorvel.Tools::GetRandomFloat"),
    R::Of<&SetTimeScaleZero>("Quorvel.Tools::SetTimeScaleZero"),
    R::Of<&ResetTimeScale>("Quorvel.Tools::ResetTimeScale"),
    R::Of<&GetIntSomeBit>("Quorvel.Tools::GetIntSomeBit"),
    R::Of<&SetIntSomeBit>("Quorvel.Tools::SetIntSomeBitValue"),
    R::Of<&SetLayer>("Quorvel.Tools::SetLayerNative"),
    R::Of<&NoRepeatRandomPacked>("Quorvel.Tools::NoRepeatRandomPacked"),
    R::Of<&FileHashAndSizePacked>("Quorvel.Tools::FileHashAndSizePacked"),
    R::Of<&MemoryFileHash>("Quorvel.Tools::MemoryFileHash"),
    R::Of<&HexToColorPacked>("Quorvel.Tools::HexToColorPacked"),
    R::Of<&CombinePathPacked>("Quorvel.PathUtils::CombinePathPacked"),
    R::Of<&TempPath>("Quorvel.PathUtils::TempPath"),
    R::Of<&GetFileNameFormURL>("Quorvel.PathUtils::GetFileNameFormURL"),
    R::Of<&StreamingAssetsWWWPath>("Quorvel.PathUtils::StreamingAssetsWWWPath"),
    R::Of<&DirectoryDelete>("Quorvel.PathUtils::DirectoryDelete"),
    R::Of<&DirectoryCreate>("Quorvel.PathUtils::DirectoryCreate"),
    R::Of<&WriteAllBytes>("Quorvel.FileUtils::WriteAllBytes"),
    R::Of<&ReadAllText>("Quorvel.FileUtils::ReadAllText"),
    R::Of<&WriteAllText>("Quorvel.FileUtils::WriteAllText"),
    R::Of<&FileDelete>("Quorvel.FileUtils::FileDelete"),
    R::Of<&ReadFileByBytesFromLocal>("Quorvel.FileUtils::ReadFileByBytesFromLocal"),
    R::Of<&ReadFileByBytes>("Quorvel.FileUtils::ReadFileByBytes"),
    R::Of<&ReadXMLPacked>("Quorvel.FileUtils::ReadXMLPacked"),
    R::Of<&LoaderHasSingleton>("Quorvel.MethodManager::HasSingleton"),
    R::Of<&LoaderMethodName>("Quorvel.MethodManager::MethodName"),
    R::Of<&LoaderHasNetWorkManager>("Quorvel.MethodManager::HasNetWorkManager"),
    R::Of<&LoaderResPath>("Quorvel.MethodManager::ResPath"),
    R::Of<&LoaderClear>("Quorvel.MethodManager::ClearLoader"),
    R::Of<&LoaderExitMethod>("Quorvel.MethodManager::ExitMethod"),
    R::Of<&LoaderAppReady>("Quorvel.MethodManager::AppReady"),
    R::Of<&LoaderStartRoutine>("Quorvel.MethodManager::StartRoutine"),
    R::Of<&LoaderStopRoutine>("Quorvel.MethodManager::StopRoutine"),
    R::Of<&LoaderStopHandle>("Quorvel.MethodManager::StopHandle"),
    R::Of<&CreateWithMessage>("Quorvel.NetWorkManager::CreateWithMessage"),
    R::Of<&CreateWithBareFailure>("Quorvel.NetWorkManager::CreateWithBareFailure"),
    R::Of<&Proxy>("Quorvel.NetWorkManager::Proxy"),
    R::Of<&SystemProxy>("Quorvel.NetWorkManager::SystemProxy"),
    R::Of<&UpLoad>("QiNiuTools.QiNiuUpLoad::UpLoadReportingCause"),
    R::Of<&UpLoadFile>("QiNiuTools.QiNiuUpLoad::UpLoadFile"),
    R::Of<&RequestMethod>("Quorvel.HttpRequest::RequestMethod"),
    R::Of<&RequestUrl>("Quorvel.HttpRequest::RequestUrl"),
    R::Of<&RequestBody>("Quorvel.HttpRequest::RequestBody"),
    R::Of<&RequestAddHeader>("Quorvel.HttpRequest::RequestAddHeader"),
    R::Of<&RequestSetHeader>("Quorvel.HttpRequest::RequestSetHeader"),
    R::Of<&RequestSetRawData>("Quorvel.HttpRequest::RequestSetRawData"),
    R::Of<&RequestAddField>("Quorvel.HttpRequest::RequestAddField"),
    R::Of<&RequestAddBinaryData>("Quorvel.HttpRequest::RequestAddBinaryData"),
    R::Of<&RequestSetForm>("Quorvel.HttpRequest::RequestSetForm"),
    R::Of<&RequestSetCompletion>("Quorvel.HttpRequest::RequestSetCompletion"),
    R::Of<&CreateWithFailure>("Quorvel.NetWorkManager::CreateWithFailure"),
    R::Of<&RequestSetProgress>("Quorvel.HttpRequest::RequestSetProgress"),
    R::Of<&RequestSend>("Quorvel.HttpRequest::RequestSend"),
    R::Of<&RequestResponse>("Quorvel.HttpRequest::RequestResponse"),
    R::Of<&ResponseStatusCode>("Quorvel.HttpResponse::ResponseStatusCode"),
    R::Of<&ResponseMessage>("Quorvel.HttpResponse::ResponseMessage"),
    R::Of<&FormCreate>("Quorvel.HttpForm::FormCreate"),
    R::Of<&FormAddField>("Quorvel.HttpForm::FormAddField"),
    R::Of<&FormAddBinaryData>("Quorvel.HttpForm::FormAddBinaryData"),
    R::Of<&SetConnectTimeout>("Quorvel.HttpClient::SetConnectTimeout"),
    R::Of<&SetRequestTimeout>("Quorvel.HttpClient::SetRequestTimeout"),
    R::Of<&VersionsHasSingleton>("Quorvel.VersionUpgradeManager::HasSingleton"),
    R::Of<&VersionsUpdate>("Quorvel.VersionUpgradeManager::Update"),
    R::Of<&VersionsNewVersion>("Quorvel.VersionUpgradeManager::NewVersion"),
    R::Of<&DispatcherHasSingleton>("Quorvel.ClientMessageDisPatcher::HasSingleton"),
    R::Of<&AddListener>("Quorvel.ClientCallBackList::AddListener"),
    R::Of<&RemoveListener>("Quorvel.ClientCallBackList::RemoveListener"),
    R::Of<&ListenerCount>("Quorvel.ClientCallBackList::ListenerCount"),
    R::Of<&RegisterSeconds>("Quorvel.TimerManager::RegisterSeconds"),
    R::Of<&RegisterMillis>("Quorvel.TimerManager::RegisterMillis"),
    R::Of<&RegisterForever>("Quorvel.TimerManager::RegisterForever"),
    R::Of<&UnRegisterLine>("Quorvel.TimerManager::UnRegisterLine"),
    R::Of<&UnRegisterId>("Quorvel.TimerManager::UnRegisterId"),
    R::Of<&ClearTimers>("Quorvel.TimerManager::ClearTimers"),
    R::Of<&LineIdOf>("Quorvel.TimeLine::LineIdOf"),
    R::Of<&GetInterval>("Quorvel.TimeLine::GetInterval"),
    R::Of<&SetInterval>("Quorvel.TimeLine::SetInterval"),
    R::Of<&LineCountdown>("Quorvel.TimeLine::LineCountdown"),
    R::Of<&LineClockwise>("Quorvel.TimeLine::LineClockwise"),
    R::Of<&LineIsEnd>("Quorvel.TimeLine::LineIsEnd"),
    R::Of<&LineReset>("Quorvel.TimeLine::LineReset"),
    R::Of<&LineDestroy>("Quorvel.TimeLine::LineDestroy"),
    R::Of<&BundelName>("Quorvel.RAssetMap::BundelName"),
    R::Of<&AllBundleNames>("Quorvel.RAssetMap::AllBundleNames"),
    R::Of<&BundlesOfType>("Quorvel.RAssetMap::BundlesOfType"),
    R::Of<&ClearMap>("Quorvel.RAssetMap::ClearMap"),
    R::Of<&ConsoleHasSingleton>("Quorvel.ShowLog::HasSingleton"),
    R::Of<&ConsoleNode>("Quorvel.ShowLog::CachedNode"),
};

}  // namespace

void HostBindings::Bind(ScriptRuntime& runtime) {
  // Must come first, as RunBindingTable refers to the table by name alone.
  RegisterTable();
  runtime.RunBindingTable(kTableName);
}

void HostBindings::RegisterTable() {
  // The initialiser of a function-local static runs once, even with several threads arriving
  // together, so binding a second runtime does not register the table again.
  static const bool registered = [] {
    ScriptBindingTable::Register<HostBindings>(std::string(kTableName));
    return true;
  }();
  (void)registered;
}

// The joined list is built on the first call and not changed afterwards, so the returned span
// stays valid for as long as the program runs. Returning a span over a local vector would leave it
// dangling.
std::span<const ScriptInternalCall> HostBindings::Rows() {
  // The general rows, then the blocks kept in files of their own.
  static const std::vector<ScriptInternalCall> all = [] {
    std::vector<ScriptInternalCall> rows(std::begin(kRows), std::end(kRows));
    const std::span<const ScriptInternalCall> ui = UiBindings::Rows();
    rows.insert(rows.end(), ui.begin(), ui.end());
    const std::span<const ScriptInternalCall> widgets = UiWidgetBindings::Rows();
    rows.insert(rows.end(), widgets.begin(), widgets.end());
    const std::span<const ScriptInternalCall> native = NativeHostBindingRows();
    rows.insert(rows.end(), native.begin(), native.end());
    return rows;
  }();
  return all;
}

// Covers the same four blocks as Rows(). A block added there whose rows take callbacks needs its
// shapes added here too, or its delegates would have no converter.
void HostBindings::RegisterCallbackShapes(ScriptRuntime& runtime) {
  RegisterRowCallbacks(runtime);
  UiBindings::RegisterCallbackShapes(runtime);
  UiWidgetBindings::RegisterCallbackShapes(runtime);
  RegisterNativeHostCallbackShapes(runtime);
}

// The result of the registration is ignored. As noted at the logging rows, a redirection
// registered earlier wins over the row here, so the order of registration decides which function a
// script method reaches.
void HostBindings::Initialize(ScriptRuntime& runtime) { (void)runtime.RegisterInternalCalls(Rows()); }

}  // namespace quorvel
