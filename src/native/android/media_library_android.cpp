/*
 * Connects image picking to the host's photo class in both directions. A request passes through
 * the base class, then the host is told whether the shell draws the picker, and then its PickImage
 * is called. When the host wants the shell to draw, it sends PresentPhotoPicker, and the chosen
 * paths go back through AnswerPick as one text joined by semicolons. Pick answers arrive as JSON
 * whose path text is split at the same character.
 */
#include "native/android/media_library_android.h"

#include <stdexcept>

#include "logging/log_utils.h"
#include "native/android/android_photo.h"
#include "native/java_value_as.h"
#include "native/android/player_activity_agent.h"
#include "util/string_utils.h"

namespace quorvel {
namespace {

// Keeps empty parts and gives at least one: "a;b" gives "a" and "b", "a;" gives "a" and "", and an
// empty text gives a single "". Callers can therefore take front() without a check.
std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  while (true) {
    const std::size_t semi = text.find(';', at);
    parts.push_back(text.substr(at, semi == std::string::npos ? std::string::npos : semi - at));
    if (semi == std::string::npos) return parts;
    at = semi + 1;
  }
}

}  // namespace

const std::map<std::string, ePickImageFinishReason, std::less<>>& MediaLibraryAndroid::kPickImageParseMap() {
  static const std::map<std::string, ePickImageFinishReason, std::less<>> map = {
      {kPickImageSelected, ePickImageFinishReason::SELECTED},
      {kPickImageCancelled, ePickImageFinishReason::CANCELLED},
      {kPickImageFailed, ePickImageFinishReason::FAILED},
  };
  return map;
}

// mActivity must stay declared before mPluginPhoto, since getInstance receives it during
// initialisation.
MediaLibraryAndroid::MediaLibraryAndroid()
    : mActivity(PlayerActivityAgent::CurrentActivity()),
      mPluginPhoto(AndroidPhoto::Singleton().CallStatic<JavaObject>("getInstance", {mActivity})) {
  ExposeMethod("PresentPhotoPicker", [](const std::string& text) {
    const std::optional<JsonValue> request = JsonValue::Parse(text);
    // Text that does not parse and a request without a folder both end up as no folder, so one
    // test covers them.
    const std::optional<std::string> folder = request ? request->GetString("folder") : std::nullopt;
    if (!folder) {
      LogUtils::LogError(StringUtils::LinkText("[MediaLibrary] the host sent a picker that cannot be drawn: ", text));
      return;
    }
    PhotoPickerPresenting::Present(*folder, request->GetBool("multiple").value_or(false));
  });
  // The route captures nothing, so it does not depend on the lifetime of this component.
  PhotoPickerPresenting::SetAnswerRoute([](const std::vector<std::string>& paths, ePickImageFinishReason reason) {
    std::string joined;
    // The separator goes in only once something has been joined, so two paths "a" and "b" give
    // "a;b" and no paths give an empty text.
    for (const std::string& p : paths) joined += (joined.empty() ? "" : ";") + p;
    const char* text = reason == ePickImageFinishReason::SELECTED ? kPickImageSelected
                       : reason == ePickImageFinishReason::CANCELLED ? kPickImageCancelled : kPickImageFailed;
    AndroidPhoto::Singleton().CallStatic("AnswerPick", {joined, std::string(text)});
  });
}

void MediaLibraryAndroid::TellPresenting() {
  // Starts empty, which equals neither true nor false, so the first pick tells the host even when
  // drawing is disabled. The value is shared by all instances.
  static std::optional<bool> told;
  const bool on = PhotoPickerPresenting::enabled();
  if (told == on) return;
  // Remembered only when the call succeeded; after a failure the next pick tells the host again.
  if (AndroidPhoto::Singleton().CallStatic("PresentPicker", {on})) told = on;
}

bool MediaLibraryAndroid::IsCameraSupported() {
  const bool supported = CallJava<bool>(mIsCameraSupported, mPluginPhoto);
  LogUtils::Log(StringUtils::LinkText("[MediaLibrary] IsCameraSupported=", supported ? "True" : "False"));
  return supported;
}

void MediaLibraryAndroid::SetAllowsImageEditing(bool) { LogUtils::Log("iOS only!"); }
void MediaLibraryAndroid::SetPopoverPoint(float, float) { LogUtils::Log("iOS only!"); }

void MediaLibraryAndroid::PickImage(eImageSource source, float scale, PickImageHandler c) {
  MediaLibrary::PickImage(source, scale, std::move(c));
  // A zero or negative scale reaches the base class but not the host.
  if (scale <= 0.0f) return;
  // Has to come before the pick, so that the host knows who draws the picker when the request
  // arrives.
  TellPresenting();
  CallJava(mPickImage, mPluginPhoto, {static_cast<std::int32_t>(source), scale});
}

void MediaLibraryAndroid::SeletePhoto(FinishHandler finish, FailHandler fail, bool multiselect) {
  // The handlers are handed over before the host is called, so they are in place before it can
  // answer.
  MediaLibrary::SeletePhoto(std::move(finish), std::move(fail), multiselect);
  TellPresenting();
  // 3 asks the picker for a single photo without multiple choice.
  CallJava(mPickImage, mPluginPhoto, {std::int32_t{multiselect ? 0 : 3}, 1.0f});
}

// The gallery is the host's to fill; the byte form has nothing to hand it here.
void MediaLibraryAndroid::SaveImageToGallery(const std::vector<std::uint8_t>*, BoolHandler) {}

ePickImageFinishReason MediaLibraryAndroid::ReasonOf(const JsonValue& data) {
  const std::string reason = data.GetString(kFinishReason).value_or("");
  auto it = kPickImageParseMap().find(reason);
  // A missing reason has become an empty text, which is not in the map, so it throws like an
  // unknown one.
  if (it == kPickImageParseMap().end()) throw std::invalid_argument(StringUtils::LinkText("[MediaLibrary] unknown finish reason: ", reason));
  return it->second;
}

std::pair<std::optional<std::string>, ePickImageFinishReason> MediaLibraryAndroid::ParsePickImageFinishedData(const JsonValue& data) {
  const std::string paths = data.GetString(kImagePath).value_or("");
  if (paths.empty()) return {std::nullopt, ePickImageFinishReason::FAILED};
  // Only the first path is kept: "a.jpg;b.jpg" gives "a.jpg".
  return {Split(paths).front(), ReasonOf(data)};
}

std::pair<std::vector<std::string>, ePickImageFinishReason> MediaLibraryAndroid::ParsePickImageFinishedPaths(const JsonValue& data) {
  return PickAnswerPaths(data);
}

std::pair<std::vector<std::string>, ePickImageFinishReason> MediaLibraryAndroid::PickAnswerPaths(const JsonValue& data) {
  // Without paths the reason is only compared with the cancelled text, so a missing or unknown one
  // counts as failed and does not throw. With paths it goes through ReasonOf, which does throw.
  const std::string paths = data.GetString(kImagePath).value_or("");
  // A pick the user cancelled names no paths: that is a cancellation, not a failure.
  if (paths.empty())
    return {{}, data.GetString(kFinishReason) == kPickImageCancelled ? ePickImageFinishReason::CANCELLED : ePickImageFinishReason::FAILED};
  return {Split(paths), ReasonOf(data)};
}

}  // namespace quorvel
