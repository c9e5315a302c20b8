#include "host_api/native_host_bindings.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host_api/host_crossing.h"
#include "hotfix/delegate_shapes.h"
#include "host_api/text_array.h"
#include "native/android/getui_push_main.h"
#include "native/android/gt_push_binding.h"
#include "native/chivox_engine.h"
#include "native/device.h"
#include "native/media_library.h"
#include "native/native_plugins.h"
#include "native/native_web_view.h"
#include "native/system_dialog.h"
#include "platform/json/json.h"
#include "engine/services/prefs_store.h"
#include "util/json_parse_user_info.h"
#include "engine/services/engine_services.h"

namespace quorvel {
namespace {

using host_crossing::InBytes;
using host_crossing::InDelegate;
using host_crossing::LiveNode;
using host_crossing::NullReference;
using host_crossing::Out;
using host_crossing::Text;

// Keeps a missing text apart from an empty one: nullopt becomes a null reference, while "" still
// crosses as a text.
ScriptRef OutOptional(const std::optional<std::string>& text) { return text ? Out(*text) : nullptr; }

// The host API's text arrays, with null elements.
void Pack(std::string& out, const std::optional<std::string>& text) {
  // Writes the two element forms that TextArray::Unpack reads back: "ab" appends 2:ab, and nullopt
  // appends a lone ~.
  if (text) {
    TextArray::PackInto(out, *text);
  } else {
    // The mark needs no length or colon, because a text element starts with a digit and so can't
    // be mistaken for it.
    out += '~';
  }
}

// Handlers that call a script delegate, empty for null.
std::function<void()> Bare(ScriptRef callback) {
  ScriptDelegate d = InDelegate(callback);
  if (d.IsNull()) return {};
  return [d] { d.Invoke({}); };
}
std::function<void(const std::string&)> WithText(ScriptRef callback) {
  ScriptDelegate d = InDelegate(callback);
  if (d.IsNull()) return {};
  return [d](const std::string& text) { d.Invoke({ScriptValue(text)}); };
}
std::function<void(const std::string&, const std::string&)> WithTexts(ScriptRef callback) {
  ScriptDelegate d = InDelegate(callback);
  if (d.IsNull()) return {};
  return [d](const std::string& a, const std::string& b) { d.Invoke({ScriptValue(a), ScriptValue(b)}); };
}
std::function<void(bool)> WithBool(ScriptRef callback) {
  ScriptDelegate d = InDelegate(callback);
  if (d.IsNull()) return {};
  return [d](bool value) { d.Invoke({ScriptValue(value)}); };
}
std::function<void(int)> WithInt(ScriptRef callback) {
  ScriptDelegate d = InDelegate(callback);
  if (d.IsNull()) return {};
  return [d](int value) { d.Invoke({ScriptValue(static_cast<std::int32_t>(value))}); };
}

// ---- NativePlugins and Device

Device& TheDevice() {
  Device* device = NativePlugins::device();
  if (device == nullptr) NullReference("NativePlugins.device");
  return *device;
}
bool HasDevice() { return NativePlugins::device() != nullptr; }
bool HasSystemDialog() { return NativePlugins::systemDialog() != nullptr; }
bool HasMediaLibrary() { return NativePlugins::mediaLibrary() != nullptr; }
ScriptRef DeviceName() { return Out(TheDevice().GetDeviceName()); }
ScriptRef Identifier() { return Out(TheDevice().GetIdentifier()); }
ScriptRef TotalMemory() { return Out(TheDevice().GetTotalMemory()); }
ScriptRef URLConnection() { return Out(TheDevice().GetURLConnection()); }
ScriptRef Channel() { return Out(TheDevice().GetChannel()); }
ScriptRef FriendApp() { return Out(TheDevice().GetFriendApp()); }
void QuitApp() { TheDevice().QuitApp(); }
void GetMute(ScriptRef handler) { TheDevice().GetMute(WithText(handler)); }
bool HasInstallWechat() { return TheDevice().HasInstallWechat(); }
bool HasInstallMirandel() { return TheDevice().HasInstallMirandel(); }
bool OpenMirandel() { return TheDevice().OpenMirandel(); }
std::int32_t CamAuth() { return TheDevice().GetCamAuth(); }
std::int32_t MicAuth() { return TheDevice().GetMicAuth(); }
void TelPhone(ScriptRef number) { TheDevice().TelPhone(Text(number)); }
bool IsMuted() { return TheDevice().IsMuted(); }
int GetMuteState() { return static_cast<int>(TheDevice().GetMuteState()); }
std::int32_t BatteryLevel() { return TheDevice().GetBattery().percent; }
std::int32_t BatteryStateOf() { return static_cast<std::int32_t>(TheDevice().GetBattery().state); }
std::int32_t NetworkState() { return static_cast<std::int32_t>(TheDevice().GetNetworkState()); }
std::int64_t FreeStorage() { return TheDevice().GetFreeStorage(); }
ScriptRef CallClientFunPacked(ScriptRef funName, ScriptRef packed) {
  std::optional<Device::FunParams> params;
  if (packed != nullptr) {
    std::vector<std::optional<std::string>> texts = TextArray::Unpack(Text(packed));
    params.emplace();
    for (std::size_t i = 0; i + 1 < texts.size(); i += 2) params->emplace_back(texts[i].value_or(""), texts[i + 1].value_or(""));
  }
  return Out(TheDevice().CallClientFun(Text(funName), params));
}

// ---- SystemDialog

void ShowDialogNative(std::int32_t kind, ScriptRef title, ScriptRef message, ScriptRef b0, ScriptRef b1, ScriptRef b2, bool hasCallback,
                      ScriptRef p0, ScriptRef p1, ScriptRef p2) {
  SystemDialog* dialog = NativePlugins::systemDialog();
  if (dialog == nullptr) NullReference("NativePlugins.systemDialog");
  std::optional<MessageParams> params;
  // hasCallback decides whether the dialog gets any parameters at all. When it is set, each of the
  // three handlers may still be empty on its own; when it is not, p0 to p2 are ignored.
  if (hasCallback) params.emplace(Bare(p0), Bare(p1), Bare(p2));
  // Kind 0 passes on b0, b1 and b2, kind 1 passes b0 and b1, and every other value falls to the
  // message form with b0 alone. Only one case runs, so params is moved at most once.
  switch (kind) {
    case 0: dialog->ShowRateUsPopUP(Text(title), Text(message), Text(b0), Text(b1), Text(b2), std::move(params)); break;
    case 1: dialog->ShowDialog(Text(title), Text(message), Text(b0), Text(b1), std::move(params)); break;
    default: dialog->ShowMessage(Text(title), Text(message), Text(b0), std::move(params)); break;
  }
}

// ---- MediaLibrary

MediaLibrary& Media() {
  MediaLibrary* media = NativePlugins::mediaLibrary();
  if (media == nullptr) NullReference("NativePlugins.mediaLibrary");
  return *media;
}
bool IsCameraSupported() { return Media().IsCameraSupported(); }
void SetAllowsImageEditing(bool allow) { Media().SetAllowsImageEditing(allow); }
void SetPopoverPoint(float x, float y) { Media().SetPopoverPoint(x, y); }
void SeletePhotos(ScriptRef finish, ScriptRef fail, bool multiselect) {
  std::function<void(const std::string&)> packed = WithText(finish);
  MediaLibrary::FinishHandler onPaths;
  // With no finish delegate, onPaths must stay empty: a lambda around the empty function would
  // look like a handler and throw when called.
  if (packed) {
    onPaths = [packed](const std::vector<std::string>& paths) {
      std::string out;
      // The script delegate takes a single text, so the paths are packed into one: /a and /bc
      // arrive as 2:/a3:/bc. The length prefixes let a path contain any character, and no paths
      // give "".
      for (const std::string& p : paths) Pack(out, p);
      packed(out);
    };
  }
  Media().SeletePhotos(std::move(onPaths), WithInt(fail), multiselect);
}
void PickImage(std::int32_t source, float scale, ScriptRef callback) {
  ScriptDelegate d = InDelegate(callback);
  MediaLibrary::PickImageHandler handler;
  if (!d.IsNull()) {
    handler = [d](ePickImageFinishReason reason, std::shared_ptr<Picture> picture) {
      // Stays a default value when there is no picture or it can't be encoded. The delegate is
      // called in these cases too, so the script still gets the reason.
      ScriptValue png;
      if (picture) {
        if (auto bytes = ImageLoader::EncodePng(*picture)) png = ScriptValue(Bytes(bytes->begin(), bytes->end()));
      }
      d.Invoke({ScriptValue(static_cast<std::int32_t>(reason)), png});
    };
  }
  // Checked before the cast, so only 0 to 3 become an eImageSource, and before Media(), so a bad
  // source is reported even when the library is absent.
  if (source < 0 || source > 3) throw ScriptError("System.ArgumentOutOfRangeException", "No image source " + std::to_string(source), "");
  Media().PickImage(static_cast<eImageSource>(source), scale, std::move(handler));
}

void SaveImageUrl(ScriptRef url, ScriptRef callback) { Media().SaveImageToGallery(std::string_view(Text(url)), WithBool(callback)); }
void SaveImageBytes(ScriptRef bytes, ScriptRef callback) {
  if (bytes == nullptr) {
    Media().SaveImageToGallery(static_cast<const std::vector<std::uint8_t>*>(nullptr), WithBool(callback));
    return;
  }
  const Bytes data = InBytes(bytes);
  const std::vector<std::uint8_t> png(data.begin(), data.end());
  Media().SaveImageToGallery(&png, WithBool(callback));
}
void UploadImage(ScriptRef data, ScriptRef key, ScriptRef token, ScriptRef callback) {
  std::optional<std::vector<std::uint8_t>> bytes;
  if (data != nullptr) {
    const Bytes in = InBytes(data);
    bytes.emplace(in.begin(), in.end());
  }
  Media().UploadImage(bytes ? &*bytes : nullptr, key == nullptr ? "" : Text(key), token == nullptr ? "" : Text(token), WithBool(callback));
}

// ---- ChivoxEngine

ChivoxEngine& Speech() { return ChivoxEngine::Singleton(); }
void ChivoxNew(ScriptRef config, ScriptRef complete) { Speech().ChivoxNew(Text(config), WithBool(complete)); }
std::int32_t ChivoxStart(ScriptRef param, ScriptRef callback) { return Speech().ChivoxStart(Text(param), WithText(callback)); }
ScriptRef ChivoxStop() { return Out(Speech().ChivoxStop()); }
std::int32_t ChivoxDelete() { return Speech().ChivoxDelete(); }
bool IsRecording() { return Speech().IsRecording(); }
// A speech result read for hot-fix code: "<overall>\n<word>\t<score>\n…", or null when the text is not
// a result ({"result":{"overall":86,"details":[{"char":"apple","score":86}]}}). Scores are whole
// numbers; at most 1,000 words are read.
ScriptRef SpeechResultPacked(ScriptRef json) {
  const std::optional<JsonValue> parsed = JsonValue::Parse(Text(json));
  const JsonValue* result = parsed && parsed->isObject() ? parsed->Find("result") : nullptr;
  if (!result || !result->isObject()) return nullptr;
  const JsonValue* overall = result->Find("overall");
  if (!overall || !overall->AsDouble()) return nullptr;
  auto score = [](const JsonValue* v) { return static_cast<std::int64_t>(v && v->AsDouble() ? *v->AsDouble() : 0.0); };
  std::string packed = std::to_string(score(overall));
  if (const JsonValue* details = result->Find("details"); details && details->isArray()) {
    std::size_t read = 0;
    for (const JsonValue& word : details->elements()) {
      if (++read > 1000) break;
      std::optional<std::string> text = word.GetString("char");
      if (!text) text = word.GetString("word");
      if (!text) continue;
      std::erase_if(*text, [](char c) { return c == '\n' || c == '\t'; });
      packed.append("\n").append(*text).append("\t").append(std::to_string(score(word.Find("score"))));
    }
  }
  return Out(packed);
}
void PutbackAudio() { Speech().PutbackAudio(); }
ScriptRef Serialnumber() { return Out(Speech().GetSerialnumber()); }
ScriptRef DeviceID() { return Out(Speech().GetDeviceID()); }
ScriptRef GenSerialnumber(ScriptRef appKey, ScriptRef secretKey) { return Out(Speech().GenSerialnumber(Text(appKey), Text(secretKey))); }
void ChivoxFeed(ScriptRef data) {
  const Bytes bytes = InBytes(data);
  Speech().ChivoxFeed(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}
void AiengineOpt(std::int32_t opt, ScriptRef data, std::int32_t size) { Speech().AiengineOpt(opt, data == nullptr ? "" : Text(data), size); }
ScriptRef RecordFile() { return Out(Speech().GetRecordFile()); }
void SetVolumeAction(ScriptRef action) {
  ScriptDelegate d = InDelegate(action);
  ChivoxInterface::VolumeHandler handler;
  if (!d.IsNull()) handler = [d](float volume) { d.Invoke({ScriptValue(volume)}); };
  Speech().native().VolumeAction = std::move(handler);
}

// ---- Push

void PushStart() {
  Engine* engine = Engine::Current();
  if (engine == nullptr) throw ScriptError("No engine runs");
  (void)GetuiPushMain::Ensure(*engine);
}
void PushSetPayloadHandler(ScriptRef callback) {
  ScriptDelegate d = InDelegate(callback);
  GetuiPushMain::PayloadHandler handler;
  if (!d.IsNull()) {
    handler = [d](const PayloadData& p) { d.Invoke({ScriptValue(p.title), ScriptValue(p.content)}); };
  }
  GetuiPushMain::SetPayloadHandler(std::move(handler));
}
ScriptRef PushClientId() { return Out(GTPushBinding::getClientId()); }
ScriptRef PushVersion() { return Out(GTPushBinding::getVersion()); }
bool PushIsTurnOn() { return GTPushBinding::isPushTurnOn(); }
void PushTurnOn() { GTPushBinding::turnOnPush(); }
void PushTurnOff() { GTPushBinding::turnOffPush(); }
bool PushSetTag(ScriptRef tags) { return GTPushBinding::setTag(Text(tags)); }
bool PushBindAlias(ScriptRef alias) { return GTPushBinding::bindAlias(Text(alias)); }
bool PushUnBindAlias(ScriptRef alias) { return GTPushBinding::unBindAlias(Text(alias)); }

// ---- NativeWebView

NativeWebView& WebView() {
  NativeWebView* view = NativeWebView::Singleton();
  if (view == nullptr) NullReference("NativeWebView.Singleton");
  return *view;
}
bool HasWebView() { return NativeWebView::Singleton() != nullptr; }
void WebViewInit(std::int64_t node, float width, float height) { WebView().Init(node == 0 ? nullptr : &LiveNode(node), width, height); }
void WebViewLoad(ScriptRef url, ScriptRef complete, ScriptRef error, bool skipEncoding, ScriptRef readAccessURL) {
  std::function<void(const std::string&, const std::string&)> done = WithTexts(complete), failed = WithTexts(error);
  WebView().Load(Text(url), std::move(done), std::move(failed), skipEncoding, readAccessURL == nullptr ? "" : Text(readAccessURL));
}
void WebViewLoadHtml(ScriptRef html, ScriptRef baseUrl) { WebView().LoadHtml(Text(html), baseUrl == nullptr ? "" : Text(baseUrl)); }
void WebViewRegisterFunction(ScriptRef name, ScriptRef packedAction) {
  std::function<void(const std::string&)> packed = WithText(packedAction);
  INativeWebViewAdapter::FunctionHandler action;
  if (packed) {
    action = [packed](const std::map<std::string, std::string>& args) {
      std::string out;
      for (const auto& [k, v] : args) {
        Pack(out, k);
        Pack(out, v);
      }
      packed(out);
    };
  }
  WebView().RegisterFunction(Text(name), std::move(action));
}
void WebViewHide() { WebView().Hide(); }
void WebViewDestory() { WebView().Destory(); }
void WebViewSetUserAgent(ScriptRef text) { WebView().SetUserAgent(Text(text)); }
void WebViewCallFunction(ScriptRef method, ScriptRef text) { WebView().CallFunction(Text(method), text == nullptr ? "" : Text(text)); }
void WebViewGoBack() { WebView().GoBack(); }
void WebViewGoForward() { WebView().GoForward(); }
void WebViewReload() { WebView().Reload(); }
void WebViewCleanCache() { WebView().CleanCache(); }
void WebViewSetClosedHandler(ScriptRef closed) { WebView().SetClosedHandler(Bare(closed)); }

// ---- PrefsStore and the user info record

std::string Key(ScriptRef key) {
  if (key == nullptr) throw ScriptError("System.ArgumentNullException", "key is null", "");
  return Text(key);
}
ScriptRef PrefsGet(ScriptRef key) { return OutOptional(EngineServices::Prefs().GetString(Key(key))); }
bool PrefsHas(ScriptRef key) { return EngineServices::Prefs().HasKey(Key(key)); }
bool PrefsSet(ScriptRef key, ScriptRef value) { return EngineServices::Prefs().SetString(Key(key), value == nullptr ? "" : Text(value)); }
bool PrefsDelete(ScriptRef key) { return EngineServices::Prefs().DeleteKey(Key(key)); }

// Packs the record as a flat run of texts whose order is the only schema, so the C# reader must
// change with it. Three texts come first; with data there are five more, then sixteen for each
// row, so two rows make 3 + 5 + 32 = 40.
ScriptRef UserInfoPacked(ScriptRef text) {
  // A null argument is parsed as the JSON literal null.
  std::optional<JSONParseUserInfo> info = JSONParseUserInfo::GetUserInfo(text == nullptr ? "null" : Text(text));
  if (!info) return nullptr;
  std::string out;
  Pack(out, std::to_string(info->resultCode));
  Pack(out, info->errMessage);
  Pack(out, std::string(info->data ? "1" : "0"));
  if (info->data) {
    const auto& d = *info->data;
    for (std::int32_t v : {d.total, d.pageSize, d.page, d.records}) Pack(out, std::to_string(v));
    // -1 stands for absent rows and 0 for an empty list, a difference the loop below can't show
    // because it runs zero times for both.
    Pack(out, std::to_string(d.rows ? static_cast<long long>(d.rows->size()) : -1));
    for (const auto& r : d.rows.value_or(std::vector<JSONParseUserInfo::Data::Row>{})) {
      Pack(out, std::to_string(r.id));
      Pack(out, r.orderCode);
      Pack(out, std::to_string(r.paymentType));
      Pack(out, std::to_string(r.LockId));
      for (const auto* t : {&r.username, &r.mobile, &r.address, &r.houseNo, &r.productCode, &r.preparedBy, &r.createTime}) Pack(out, *t);
      Pack(out, std::to_string(r.status));
      for (const auto* t : {&r.preparedByName, &r.approver, &r.approverName, &r.approvalTime}) Pack(out, *t);
    }
  }
  return Out(std::move(out));
}

using R = ScriptInternalCall;
const ScriptInternalCall kRows[] = {
    R::Of<&HasDevice>("Quorvel.NativePlugins::HasDevice"),
    R::Of<&HasSystemDialog>("Quorvel.NativePlugins::HasSystemDialog"),
    R::Of<&HasMediaLibrary>("Quorvel.NativePlugins::HasMediaLibrary"),
    R::Of<&DeviceName>("Quorvel.Device::GetDeviceNameNative"),
    R::Of<&Identifier>("Quorvel.Device::GetIdentifierNative"),
    R::Of<&TotalMemory>("Quorvel.Device::GetTotalMemoryNative"),
    R::Of<&URLConnection>("Quorvel.Device::GetURLConnectionNative"),
    R::Of<&Channel>("Quorvel.Device::GetChannelNative"),
    R::Of<&FriendApp>("Quorvel.Device::GetFriendAppNative"),
    R::Of<&QuitApp>("Quorvel.Device::QuitAppNative"),
    R::Of<&GetMute>("Quorvel.Device::GetMuteNative"),
    R::Of<&HasInstallWechat>("Quorvel.Device::HasInstallWechatNative"),
    R::Of<&HasInstallMirandel>("Quorvel.Device::HasInstallMirandelNative"),
    R::Of<&OpenMirandel>("Quorvel.Device::OpenMirandelNative"),
    R::Of<&CamAuth>("Quorvel.Device::GetCamAuthNative"),
    R::Of<&MicAuth>("Quorvel.Device::GetMicAuthNative"),
    R::Of<&TelPhone>("Quorvel.Device::TelPhoneNative"),
    R::Of<&CallClientFunPacked>("Quorvel.Device::CallClientFunPacked"),
    R::Of<&IsMuted>("Quorvel.Device::IsMutedNative"),
    R::Of<&GetMuteState>("Quorvel.Device::GetMuteStateNative"),
    R::Of<&BatteryLevel>("Quorvel.Device::GetBatteryLevelNative"),
    R::Of<&BatteryStateOf>("Quorvel.Device::GetBatteryStateNative"),
    R::Of<&NetworkState>("Quorvel.Device::GetNetworkStateNative"),
    R::Of<&FreeStorage>("Quorvel.Device::GetFreeStorageNative"),
    R::Of<&ShowDialogNative>("Quorvel.SystemDialog::ShowNative"),
    R::Of<&IsCameraSupported>("Quorvel.MediaLibrary::IsCameraSupportedNative"),
    R::Of<&SetAllowsImageEditing>("Quorvel.MediaLibrary::SetAllowsImageEditingNative"),
    R::Of<&SetPopoverPoint>("Quorvel.MediaLibrary::SetPopoverPointNative"),
    R::Of<&SeletePhotos>("Quorvel.MediaLibrary::SeletePhotosNative"),
    R::Of<&PickImage>("Quorvel.MediaLibrary::PickImageNative"),
    R::Of<&SaveImageUrl>("Quorvel.MediaLibrary::SaveImageUrlNative"),
    R::Of<&SaveImageBytes>("Quorvel.MediaLibrary::SaveImageBytesNative"),
    R::Of<&UploadImage>("Quorvel.MediaLibrary::UploadImageNative"),
    R::Of<&ChivoxNew>("Quorvel.ChivoxEngine::ChivoxNewNative"),
    R::Of<&ChivoxStart>("Quorvel.ChivoxEngine::ChivoxStartNative"),
    R::Of<&ChivoxStop>("Quorvel.ChivoxEngine::ChivoxStopNative"),
    R::Of<&ChivoxDelete>("Quorvel.ChivoxEngine::ChivoxDeleteNative"),
    R::Of<&IsRecording>("Quorvel.ChivoxEngine::IsRecordingNative"),
    R::Of<&SpeechResultPacked>("Quorvel.SpeechResult::SpeechResultPacked"),
    R::Of<&PutbackAudio>("Quorvel.ChivoxEngine::PutbackAudioNative"),
    R::Of<&Serialnumber>("Quorvel.ChivoxEngine::GetSerialnumberNative"),
    R::Of<&DeviceID>("Quorvel.ChivoxEngine::GetDeviceIDNative"),
    R::Of<&GenSerialnumber>("Quorvel.ChivoxEngine::GenSerialnumberNative"),
    R::Of<&ChivoxFeed>("Quorvel.ChivoxEngine::ChivoxFeedNative"),
    R::Of<&AiengineOpt>("Quorvel.ChivoxEngine::AiengineOptNative"),
    R::Of<&RecordFile>("Quorvel.ChivoxEngine::GetRecordFileNative"),
    R::Of<&SetVolumeAction>("Quorvel.ChivoxEngine::SetVolumeActionNative"),
    R::Of<&PushStart>("Quorvel.GetuiPush::StartNative"),
    R::Of<&PushSetPayloadHandler>("Quorvel.GetuiPush::SetPayloadHandlerNative"),
    R::Of<&PushClientId>("Quorvel.GetuiPush::GetClientIdNative"),
    R::Of<&PushVersion>("Quorvel.GetuiPush::GetVersionNative"),
    R::Of<&PushIsTurnOn>("Quorvel.GetuiPush::IsPushTurnOnNative"),
    R::Of<&PushTurnOn>("Quorvel.GetuiPush::TurnOnPushNative"),
    R::Of<&PushTurnOff>("Quorvel.GetuiPush::TurnOffPushNative"),
    R::Of<&PushSetTag>("Quorvel.GetuiPush::SetTagNative"),
    R::Of<&PushBindAlias>("Quorvel.GetuiPush::BindAliasNative"),
    R::Of<&PushUnBindAlias>("Quorvel.GetuiPush::UnBindAliasNative"),
    R::Of<&HasWebView>("Quorvel.NativeWebView::HasWebView"),
    R::Of<&WebViewInit>("Quorvel.NativeWebView::InitNative"),
    R::Of<&WebViewLoad>("Quorvel.NativeWebView::LoadNative"),
    R::Of<&WebViewLoadHtml>("Quorvel.NativeWebView::LoadHtmlNative"),
    R::Of<&WebViewRegisterFunction>("Quorvel.NativeWebView::RegisterFunctionNative"),
    R::Of<&WebViewHide>("Quorvel.NativeWebView::HideNative"),
    R::Of<&WebViewDestory>("Quorvel.NativeWebView::DestoryNative"),
    R::Of<&WebViewSetUserAgent>("Quorvel.NativeWebView::SetUserAgentNative"),
    R::Of<&WebViewCallFunction>("Quorvel.NativeWebView::CallFunctionNative"),
    R::Of<&WebViewGoBack>("Quorvel.NativeWebView::GoBackNative"),
    R::Of<&WebViewGoForward>("Quorvel.NativeWebView::GoForwardNative"),
    R::Of<&WebViewReload>("Quorvel.NativeWebView::ReloadNative"),
    R::Of<&WebViewCleanCache>("Quorvel.NativeWebView::CleanCacheNative"),
    R::Of<&WebViewSetClosedHandler>("Quorvel.NativeWebView::SetClosedHandlerNative"),
    R::Of<&PrefsGet>("Quorvel.PrefsStore::GetString"),
    R::Of<&PrefsHas>("Quorvel.PrefsStore::HasKey"),
    R::Of<&PrefsSet>("Quorvel.PrefsStore::SetString"),
    R::Of<&PrefsDelete>("Quorvel.PrefsStore::DeleteKey"),
    R::Of<&UserInfoPacked>("Quorvel.JSONParseUserInfo::GetUserInfoPacked"),
};

}  // namespace

// The span views a static array, so it stays valid after the call and needs no owner.
std::span<const ScriptInternalCall> NativeHostBindingRows() { return kRows; }

void RegisterNativeHostCallbackShapes(ScriptRuntime& runtime) {
  using S = DelegateShapes;
  // The dialogs' buttons; GetMute, SeletePhotos' paths, ChivoxStart; ChivoxNew; SeletePhotos' failure.
  S::Action(runtime, {});
  S::Action(runtime, {S::kText});
  S::Action(runtime, {S::kBool});
  S::Action(runtime, {S::kInt});
  // PickImage: the finish reason and the picture's PNG bytes (null without one).
  S::Action(runtime, {S::kInt, S::kObject});
}

}  // namespace quorvel
