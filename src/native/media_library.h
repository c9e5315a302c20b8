// MediaLibrary: photos from the phone for hot-fix code. Pick one or several photos from the album
// (answered as file paths), pick one picture and receive it decoded, save a picture into the
// gallery, hold the key and token of an upload. The host answers by host messages on the
// "NativePlugins" node; this base answers for a platform without a picker (FAILED, empty lists).
//
//   media->SeletePhotos([](std::vector<std::string> paths) { ... }, [](int reason) { ... }, true);
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "platform/image/image_loader.h"
#include "platform/json/json.h"

namespace quorvel {

enum class eImageSource : int { ALBUM = 0, CAMERA = 1, BOTH = 2 };
enum class ePickImageFinishReason : int { SELECTED = 0, CANCELLED = 1, FAILED = 2 };
const char* ReasonName(ePickImageFinishReason reason);

class MediaLibrary : public Component {
 public:
  using PickImageHandler = std::function<void(ePickImageFinishReason reason, std::shared_ptr<Picture> picture)>;
  using BoolHandler = std::function<void(bool)>;
  using FinishHandler = std::function<void(const std::vector<std::string>& paths)>;
  using FailHandler = std::function<void(int reason)>;

  MediaLibrary();

  void PickImageFromALBUM(PickImageHandler c) { PickImage(eImageSource::ALBUM, 1.0f, std::move(c)); }
  void PickImageFromCamera(PickImageHandler c) { PickImage(eImageSource::CAMERA, 1.0f, std::move(c)); }
  void PickImageFromCameraOrALBUM(PickImageHandler c) { PickImage(eImageSource::BOTH, 1.0f, std::move(c)); }
  void SeletePhotos(FinishHandler finish, FailHandler fail, bool multiselect) { SeletePhoto(std::move(finish), std::move(fail), multiselect); }
  void PickUploadImage(const std::vector<std::uint8_t>* data, const std::string& key, const std::string& token, BoolHandler c) {
    UploadImage(data, key, token, std::move(c));
  }
  void SaveImageToGallery(std::string_view url, BoolHandler c);
  void SaveImageToGallery(const Picture* picture, BoolHandler c);

  virtual bool IsCameraSupported();
  virtual void SetAllowsImageEditing(bool allow);
  virtual void SetPopoverPoint(float x, float y);
  virtual void PickImage(eImageSource source, float scale, PickImageHandler c);
  virtual void UploadImage(const std::vector<std::uint8_t>* data, const std::string& key, const std::string& token, BoolHandler c);
  virtual void SeletePhoto(FinishHandler finish, FailHandler fail, bool multiselect);
  // The byte form; null bytes finish at once with false.
  virtual void SaveImageToGallery(const std::vector<std::uint8_t>* bytes, BoolHandler c);
  virtual std::pair<std::optional<std::string>, ePickImageFinishReason> ParsePickImageFinishedData(const JsonValue& data);
  virtual std::pair<std::vector<std::string>, ePickImageFinishReason> ParsePickImageFinishedPaths(const JsonValue& data);

  // Host messages.
  void PickImageFinished(const std::string& text);
  void SaveImageToGalleryFinished(const std::string& text);
  void UpLoadImageFinished(const std::string& text);

  float m_scaleFactor{1.0f};
  std::string m_key;
  std::string m_token;
  bool m_multiselect{false};
  PickImageHandler OnPickImageFinished;
  BoolHandler OnSaveImageToGalleryFinished;
  BoolHandler OnUpLoadImageFinished;
  FinishHandler OnFinishAction;
  FailHandler OnFialAction;

 protected:
  void FinishPickImage(const std::string& path, ePickImageFinishReason reason);
  void SaveFinished(bool value);
};

}  // namespace quorvel
