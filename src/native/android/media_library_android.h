// MediaLibraryAndroid: MediaLibrary answered by the host's photo picker, obtained once when the
// component is made.
#pragma once

#include <map>

#include "native/media_library.h"
#include "platform/java/java_bridge.h"

namespace quorvel {

class MediaLibraryAndroid : public MediaLibrary {
 public:
  static constexpr const char* kImagePath = "image-path";
  static constexpr const char* kFinishReason = "finish-reason";
  // These three texts are the keys of kPickImageParseMap and are matched exactly, so they must
  // agree with what the picker sends.
  static constexpr const char* kPickImageSelected = "pick-image-selected";
  static constexpr const char* kPickImageCancelled = "pick-image-cancelled";
  static constexpr const char* kPickImageFailed = "pick-image-failed";
  static const std::map<std::string, ePickImageFinishReason, std::less<>>& kPickImageParseMap();

  MediaLibraryAndroid();

  bool IsCameraSupported() override;
  void SetAllowsImageEditing(bool allow) override;
  void SetPopoverPoint(float x, float y) override;
  void PickImage(eImageSource source, float scale, PickImageHandler c) override;
  void SeletePhoto(FinishHandler finish, FailHandler fail, bool multiselect) override;
  void SaveImageToGallery(const std::vector<std::uint8_t>* bytes, BoolHandler c) override;
  std::pair<std::optional<std::string>, ePickImageFinishReason> ParsePickImageFinishedData(const JsonValue& data) override;
  std::pair<std::vector<std::string>, ePickImageFinishReason> ParsePickImageFinishedPaths(const JsonValue& data) override;
  // The paths and reason of the host's pick answer (what ParsePickImageFinishedPaths gives), without
  // the host: the fuzz target decodes answers through it. Throws for an unknown reason.
  static std::pair<std::vector<std::string>, ePickImageFinishReason> PickAnswerPaths(const JsonValue& data);

  const JavaObject& PluginPhoto() const { return mPluginPhoto; }

 private:
  static ePickImageFinishReason ReasonOf(const JsonValue& data);
  // Tells the host whether the shell draws the picker, when that changed.
  static void TellPresenting();

  JavaObject mActivity;
  JavaObject mPluginPhoto;
  JavaMethod mIsCameraSupported{"isCameraSupported"}, mPickImage{"PickImage"};
};

}  // namespace quorvel
