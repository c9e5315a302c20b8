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

// The host's photo picker as this machine's own front ends draw it (the window's file list, the
// terminal's numbered prompt): once one enables presenting, the stand-in host hands each pick over,
// and the choice goes back to the host, which answers "PickImageFinished" as a phone's picker
// does. Entries are the folder's sub-folders and its pictures (.png .jpg .jpeg .gif .bmp .webp;
// hidden files and names holding ";" left out), by name, ".." first when there is a parent; at most
// kMaxEntries. Main thread only.
struct PickerEntry {
  std::string name;
  bool folder{false};
  bool selected{false};
};

struct PresentedPicker {
  std::string folder;
  bool multiple{false};
  std::vector<PickerEntry> entries;
  std::string error;  // why the folder could not be listed; empty when it was
};

class PhotoPickerPresenting {
 public:
  static constexpr std::size_t kMaxEntries = 1000;
  using AnswerRoute = std::function<void(const std::vector<std::string>& paths, ePickImageFinishReason reason)>;

  static void Enable(bool on);
  static bool enabled();
  static const PresentedPicker* Current();
  // Shows the picker on `folder` (a new pick replaces a waiting one).
  static void Present(const std::string& folder, bool multiple);
  // A folder entry goes into it; a picture is picked at once (single choice) or toggled (multiple).
  static void Open(std::size_t index);
  // Picks that one picture at once, in either mode.
  static void PickEntry(std::size_t index);
  // Multiple choice: the selected pictures (none selected: nothing happens).
  static void Confirm();
  static void Cancel();
  // Without a route the answer goes straight to the facade's PickImageFinished.
  static void SetAnswerRoute(AnswerRoute route);
};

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
