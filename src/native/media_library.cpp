/*
 * Keeps the state of an image picker that the shell draws, and turns the answers to pick, save and
 * upload requests into calls of stored handlers. Present lists a folder, Open walks through it or
 * marks pictures, and picking, confirming or cancelling ends in AnswerPick. That goes to the
 * registered route or, without one, as JSON to MediaLibrary::PickImageFinished. A MediaLibrary
 * request stores its handler first, and the matching Finished method calls it later.
 */
#include "native/media_library.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <stdexcept>

#include "logging/log_utils.h"
#include "native/native_plugins.h"
#include "util/string_utils.h"

namespace quorvel {
namespace {

// One state for the whole process, so at most one picker is open at a time. The route outlives the
// single picker: AnswerPick clears only current.
struct PickerState {
  bool enabled{false};
  std::optional<PresentedPicker> current;
  PhotoPickerPresenting::AnswerRoute route;
};

PickerState& Picker() {
  static PickerState state;
  return state;
}

// Goes by the name alone and never reads the contents: "A.JPG" gives ".jpg" and counts, a name
// without extension does not. The unsigned char parameter matters, since tolower is undefined for
// negative char values.
bool IsPicture(const std::filesystem::path& path) {
  std::string ext = path.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* known : {".png", ".jpg", ".jpeg", ".gif", ".bmp", ".webp"})
    if (ext == known) return true;
  return false;
}

// Rebuilds the entries from picker.folder, so marks set in the folder shown before are lost. An
// unreadable folder leaves its reason in error rather than throwing.
void List(PresentedPicker& picker) {
  namespace fs = std::filesystem;
  picker.entries.clear();
  picker.error.clear();
  std::error_code ec;
  const fs::path folder = fs::absolute(picker.folder, ec).lexically_normal();
  picker.folder = folder.string();
  std::vector<PickerEntry> folders, pictures;
  fs::directory_iterator it(folder, ec);
  if (ec) {
    picker.error = ec.message();
  } else {
    for (const fs::directory_entry& entry : it) {
      // The limit counts folders and pictures together, before sorting. In a larger folder,
      // directory order therefore decides which entries are seen, not the alphabet.
      if (folders.size() + pictures.size() >= PhotoPickerPresenting::kMaxEntries) break;
      const std::string name = entry.path().filename().string();
      // AnswerPick joins paths with ";", so a name containing one would be split in two by a
      // reader of the answer.
      if (name.empty() || name[0] == '.' || name.find(';') != std::string::npos) continue;
      std::error_code typeError;
      if (entry.is_directory(typeError)) {
        folders.push_back({name, true, false});
      } else if (entry.is_regular_file(typeError) && IsPicture(entry.path())) {
        pictures.push_back({name, false, false});
      }
    }
  }
  // Compares bytes, so "Z.png" comes before "a.png".
  auto byName = [](const PickerEntry& a, const PickerEntry& b) { return a.name < b.name; };
  std::sort(folders.begin(), folders.end(), byName);
  std::sort(pictures.begin(), pictures.end(), byName);
  // Added even when the listing failed, so the user can still leave an unreadable folder. The root
  // gets none: its parent path is the root itself.
  if (folder.has_parent_path() && folder != folder.root_path()) picker.entries.push_back({"..", true, false});
  picker.entries.insert(picker.entries.end(), folders.begin(), folders.end());
  picker.entries.insert(picker.entries.end(), pictures.begin(), pictures.end());
}

void AnswerPick(std::vector<std::string> paths, ePickImageFinishReason reason) {
  PickerState& state = Picker();
  // Closed before anyone is told, so a handler that presents a new picker does not have it wiped
  // afterwards.
  state.current.reset();
  if (state.route) {
    state.route(paths, reason);
    return;
  }
  if (MediaLibrary* media = NativePlugins::mediaLibrary()) {
    std::string joined;
    // Two picks become "/a/1.png;/a/2.png"; a cancelled pick gives an empty text.
    for (const std::string& p : paths) joined += (joined.empty() ? "" : ";") + p;
    JsonValue answer = JsonValue::Object();
    answer.Set("image-path", joined);
    answer.Set("finish-reason", reason == ePickImageFinishReason::SELECTED ? "pick-image-selected"
                                : reason == ePickImageFinishReason::CANCELLED ? "pick-image-cancelled" : "pick-image-failed");
    media->PickImageFinished(answer.Dump());
  }
}

std::string PathOf(const PresentedPicker& picker, const PickerEntry& entry) {
  return (std::filesystem::path(picker.folder) / entry.name).string();
}

}  // namespace

void PhotoPickerPresenting::Enable(bool on) { Picker().enabled = on; }
bool PhotoPickerPresenting::enabled() { return Picker().enabled; }

// Points into the shared state: an answer destroys the picker, and Open or Present changes its
// contents, so fetch it again after each of these.
const PresentedPicker* PhotoPickerPresenting::Current() {
  const auto& current = Picker().current;
  return current ? &*current : nullptr;
}

void PhotoPickerPresenting::Present(const std::string& folder, bool multiple) {
  PresentedPicker picker;
  picker.folder = folder;
  picker.multiple = multiple;
  List(picker);
  Picker().current = std::move(picker);
}

// What a press does depends on the entry: a folder is entered, a picture is toggled in multiple
// mode and answered at once otherwise. An index past the end is ignored.
void PhotoPickerPresenting::Open(std::size_t index) {
  auto& current = Picker().current;
  if (!current || index >= current->entries.size()) return;
  PickerEntry& entry = current->entries[index];
  if (entry.folder) {
    // ".." is a marker, not a name to append: from "/a/b" it leads to "/a". The new folder must be
    // worked out before List clears the entries that entry refers to.
    current->folder = entry.name == ".." ? std::filesystem::path(current->folder).parent_path().string() : PathOf(*current, entry);
    List(*current);
  } else if (current->multiple) {
    entry.selected = !entry.selected;
  } else {
    PickEntry(index);
  }
}

// Answers with this one picture in either mode, whatever else is marked. Folders are refused.
void PhotoPickerPresenting::PickEntry(std::size_t index) {
  const auto& current = Picker().current;
  if (!current || index >= current->entries.size() || current->entries[index].folder) return;
  // The path is built as a copy before AnswerPick resets the picker that current refers to.
  AnswerPick({PathOf(*current, current->entries[index])}, ePickImageFinishReason::SELECTED);
}

// Paths follow the listing's order, not the order of marking. With nothing marked the picker stays
// open and no answer is sent.
void PhotoPickerPresenting::Confirm() {
  const auto& current = Picker().current;
  if (!current) return;
  std::vector<std::string> paths;
  for (const PickerEntry& entry : current->entries)
    if (entry.selected) paths.push_back(PathOf(*current, entry));
  if (!paths.empty()) AnswerPick(std::move(paths), ePickImageFinishReason::SELECTED);
}

void PhotoPickerPresenting::Cancel() {
  if (Picker().current) AnswerPick({}, ePickImageFinishReason::CANCELLED);
}

void PhotoPickerPresenting::SetAnswerRoute(AnswerRoute route) { Picker().route = std::move(route); }
namespace {

// Accepts "True" or "TRUE" as well; other texts, the empty one and " true" included, throw.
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
    default: return "FAILED";
  }
}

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
  // Stored before the scale check, because FinishPickImage reports through this handler.
  OnPickImageFinished = std::move(c);
  m_scaleFactor = scale;
  // Written as a negation so that NaN fails too, along with zero and negative scales.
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

// The three overloads form a chain: address to picture, picture to PNG, PNG to the last one. A
// failed step passes null on, so the failure is answered in one place.
void MediaLibrary::SaveImageToGallery(std::string_view url, BoolHandler c) {
  std::optional<Picture> picture = ImageLoader::Load(url, false, 1.0f);
  if (!picture) LogUtils::LogError(StringUtils::LinkText("[MediaLibrary] Texture download failed, URL=", url));
  SaveImageToGallery(picture ? &*picture : nullptr, std::move(c));
}

void MediaLibrary::SaveImageToGallery(const Picture* picture, BoolHandler c) {
  std::optional<std::vector<std::uint8_t>> png;
  if (picture != nullptr) png = ImageLoader::EncodePng(*picture);
  SaveImageToGallery(png ? &*png : nullptr, std::move(c));
}

void MediaLibrary::SaveImageToGallery(const std::vector<std::uint8_t>* bytes, BoolHandler c) {
  OnSaveImageToGalleryFinished = std::move(c);
  // With bytes present only the handler is kept; the result comes through
  // SaveImageToGalleryFinished.
  if (bytes == nullptr) {
    LogUtils::Log("[MediaLibrary] Saving image to album failed, texture data is null");
    SaveFinished(false);
  }
}

std::pair<std::optional<std::string>, ePickImageFinishReason> MediaLibrary::ParsePickImageFinishedData(const JsonValue&) {
  return {std::nullopt, ePickImageFinishReason::FAILED};
}

// Reads nothing from the answer. With this result PickImageFinished ends in the fail handler.
std::pair<std::vector<std::string>, ePickImageFinishReason> MediaLibrary::ParsePickImageFinishedPaths(const JsonValue&) {
  return {{}, ePickImageFinishReason::FAILED};
}

void MediaLibrary::PickImageFinished(const std::string& text) {
  std::optional<JsonValue> data = JsonValue::Parse(text);
  if (!data || !data->isObject()) throw std::invalid_argument(StringUtils::LinkText("[MediaLibrary] not a pick answer: ", text));
  auto [paths, reason] = ParsePickImageFinishedPaths(*data);
  // An empty list is acceptable only for a cancelled pick: SELECTED without paths becomes FAILED,
  // while CANCELLED keeps its reason. Both reach OnFialAction as a number.
  const bool hasList = !(paths.empty() && reason != ePickImageFinishReason::CANCELLED);
  if (!hasList) reason = ePickImageFinishReason::FAILED;
  LogUtils::Log(StringUtils::LinkText(" 11  ", std::to_string(static_cast<int>(reason))));
  if (reason != ePickImageFinishReason::SELECTED) {
    if (OnFialAction) OnFialAction(static_cast<int>(reason));
  } else if (!paths.empty()) {
    if (OnFinishAction) OnFinishAction(paths);
  }
}

void MediaLibrary::SaveImageToGalleryFinished(const std::string& text) { SaveFinished(ParseTrueFalse(text)); }

void MediaLibrary::UpLoadImageFinished(const std::string& text) {
  // Parsed before the handler is looked at, so a malformed text throws and the handler is not
  // called.
  const bool value = ParseTrueFalse(text);
  if (OnUpLoadImageFinished) OnUpLoadImageFinished(value);
}

void MediaLibrary::SaveFinished(bool value) {
  LogUtils::Log(StringUtils::LinkText("[MediaLibrary] Saving image to gallery finished, Success=", value ? "True" : "False"));
  if (OnSaveImageToGalleryFinished) OnSaveImageToGalleryFinished(value);
}

// The handler gets a picture only with SELECTED; for other reasons, or when the file does not
// load, the pointer is null.
void MediaLibrary::FinishPickImage(const std::string& path, ePickImageFinishReason reason) {
  LogUtils::Log(StringUtils::LinkText("[MediaLibrary] Finishing pick image, Path=", path, " Reason=", ReasonName(reason)));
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
  OnPickImageFinished(ePickImageFinishReason::SELECTED, std::make_shared<Picture>(std::move(*picture)));
}

}  // namespace quorvel
