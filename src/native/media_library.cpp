/*
 * Splits each photo operation into a request, which stores the caller's handler in a member, and a
 * later host message, which parses the answer and runs that handler. Each kind of operation has
 * one set of handlers, so a second request made before the answer replaces the first one's. The
 * handlers stay stored after they run, so a repeated message runs them again. Saving narrows step
 * by step from URL to picture to PNG bytes, and a failure on the way travels on as null.
 */
#include "native/media_library.h"

#include <stdexcept>

#include "logging/log_utils.h"
#include "util/string_utils.h"

namespace quorvel {
namespace {

// Folds ASCII capitals only, so "True" becomes "true" through 'T' - 'A' + 'a' = 't'. Empty text or
// text with spaces around the word throws.
bool ParseTrueFalse(const std::string& text) {
  std::string lower;
  for (char c : text) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (lower == "true") return true;
  if (lower == "false") return false;
  throw std::invalid_argument(StringUtils::LinkText("[MediaLibrary] not a boolean: ", text));
}

}  // namespace

const char* ReasonName(ePickImageFinishReason reason) {
  switch (reason) {
    case ePickImageFinishReason::SELECTED: return "SELECTED";
    case ePickImageFinishReason::CANCELLED: return "CANCELLED";
    // Also covers an integer cast to the enum that matches no enumerator.
    default: return "FAILED";
  }
}

// The strings are the names host messages arrive under, so they must stay equal to what the host
// sends even if the methods are renamed.
MediaLibrary::MediaLibrary() {
  ExposeMethod("PickImageFinished", [this](const std::string& text) { PickImageFinished(text); });
  ExposeMethod("SaveImageToGalleryFinished", [this](const std::string& text) { SaveImageToGalleryFinished(text); });
  ExposeMethod("UpLoadImageFinished", [this](const std::string& text) { UpLoadImageFinished(text); });
}

bool MediaLibrary::IsCameraSupported() {
  LogUtils::Log("[MediaLibrary] IsCameraSupported=False");
  return false;
}

void MediaLibrary::SetAllowsImageEditing(bool) {}
void MediaLibrary::SetPopoverPoint(float, float) {}

void MediaLibrary::PickImage(eImageSource, float scale, PickImageHandler c) {
  // Stored before the scale check, because FinishPickImage reports through this member.
  OnPickImageFinished = std::move(c);
  m_scaleFactor = scale;
  // Written as a negated comparison so that NaN fails too; `scale <= 0` would let it pass.
  if (!(scale > 0.0f)) FinishPickImage("", ePickImageFinishReason::FAILED);
}

void MediaLibrary::UploadImage(const std::vector<std::uint8_t>*, const std::string& key, const std::string& token, BoolHandler c) {
  m_key = key;
  m_token = token;
  OnUpLoadImageFinished = std::move(c);
}

void MediaLibrary::SeletePhoto(FinishHandler finish, FailHandler fail, bool multiselect) {
  OnFinishAction = std::move(finish);
  OnFialAction = std::move(fail);
  m_multiselect = multiselect;
}

// A failed load still goes on, as null, so the handler hears false instead of nothing. The picture
// lives only until this call returns.
void MediaLibrary::SaveImageToGallery(std::string_view url, BoolHandler c) {
  std::optional<Picture> picture = ImageLoader::Load(url, false, 1.0f);
  if (!picture) LogUtils::LogError(StringUtils::LinkText("[MediaLibrary] Texture download failed, URL=", url));
  SaveImageToGallery(picture ? &*picture : nullptr, std::move(c));
}

// The encoded bytes are a local of this call, so an override of the byte form that works later
// must copy them.
void MediaLibrary::SaveImageToGallery(const Picture* picture, BoolHandler c) {
  std::optional<std::vector<std::uint8_t>> png;
  if (picture != nullptr) png = ImageLoader::EncodePng(*picture);
  SaveImageToGallery(png ? &*png : nullptr, std::move(c));
}

// The URL and picture forms both end in this virtual one, so overriding it covers all three. With
// bytes present, the handler waits for SaveImageToGalleryFinished.
void MediaLibrary::SaveImageToGallery(const std::vector<std::uint8_t>* bytes, BoolHandler c) {
  OnSaveImageToGalleryFinished = std::move(c);
  if (bytes == nullptr) {
    LogUtils::Log("[MediaLibrary] Saving image to album failed, texture data is null");
    SaveFinished(false);
  }
}

std::pair<std::optional<std::string>, ePickImageFinishReason> MediaLibrary::ParsePickImageFinishedData(const JsonValue&) {
  return {std::nullopt, ePickImageFinishReason::FAILED};
}

std::pair<std::vector<std::string>, ePickImageFinishReason> MediaLibrary::ParsePickImageFinishedPaths(const JsonValue&) {
  return {{}, ePickImageFinishReason::FAILED};
}

void MediaLibrary::PickImageFinished(const std::string& text) {
  std::optional<JsonValue> data = JsonValue::Parse(text);
  if (!data || !data->isObject()) throw std::invalid_argument(StringUtils::LinkText("[MediaLibrary] not a pick answer: ", text));
  auto [paths, reason] = ParsePickImageFinishedPaths(*data);
  // An empty list is accepted only for a cancel. SELECTED with no paths therefore turns into
  // FAILED and the fail handler gets 2, while CANCELLED with no paths stays 1.
  const bool hasList = !(paths.empty() && reason != ePickImageFinishReason::CANCELLED);
  if (!hasList) reason = ePickImageFinishReason::FAILED;
  LogUtils::Log(StringUtils::LinkText(" 11  ", std::to_string(static_cast<int>(reason))));
  if (reason != ePickImageFinishReason::SELECTED) {
    if (OnFialAction) OnFialAction(static_cast<int>(reason));
  } else if (!paths.empty()) {
    if (OnFinishAction) OnFinishAction(paths);
  }
}

// Parsing comes first, so unreadable text throws before the save handler is run.
void MediaLibrary::SaveImageToGalleryFinished(const std::string& text) { SaveFinished(ParseTrueFalse(text)); }

void MediaLibrary::UpLoadImageFinished(const std::string& text) {
  const bool value = ParseTrueFalse(text);
  if (OnUpLoadImageFinished) OnUpLoadImageFinished(value);
}

void MediaLibrary::SaveFinished(bool value) {
  LogUtils::Log(StringUtils::LinkText("[MediaLibrary] Saving image to gallery finished, Success=", value ? "True" : "False"));
  if (OnSaveImageToGalleryFinished) OnSaveImageToGalleryFinished(value);
}

void MediaLibrary::FinishPickImage(const std::string& path, ePickImageFinishReason reason) {
  LogUtils::Log(StringUtils::LinkText("[MediaLibrary] Finishing pick image, Path=", path, " Reason=", ReasonName(reason)));
  // With nobody listening, the picture is not loaded or decoded at all.
  if (!OnPickImageFinished) return;
  if (reason != ePickImageFinishReason::SELECTED) {
    OnPickImageFinished(reason, nullptr);
    return;
  }
  const std::string url = StringUtils::LinkText("file://", path);
  std::optional<Picture> picture = ImageLoader::Load(url, true, m_scaleFactor);
  if (!picture) {
    LogUtils::Log(StringUtils::LinkText("[MediaLibrary] Texture download failed, URL=", url));
    OnPickImageFinished(ePickImageFinishReason::FAILED, nullptr);
    return;
  }
  // The picture is moved into shared ownership, so the handler may keep it after this call.
  OnPickImageFinished(ePickImageFinishReason::SELECTED, std::make_shared<Picture>(std::move(*picture)));
}

}  // namespace quorvel
