// PhotoPickerOverlay: a host's photo picker drawn over the scene as a modal file list: the folder,
// its entries a page of rows at a time (a folder entry opens it, a picture, shown by its thumbnail
// once decoded, is picked or, with multiple choice, marked), page buttons, "取消" and, with multiple choice, "确定". While it is up
// the scene takes no pointer input. What to draw comes from `source` each frame; what the user does
// goes to `act`. Esc acts as "取消".
//
// Main thread only; draws in the window's immediate-mode GUI pass.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/ui/immediate_gui.h"
#include "engine/ui/pointer_events.h"
#include "preview/picture_thumbnails.h"

namespace quorvel {

struct PickerOverlayEntry {
  std::string name;
  std::string path;  // a picture's file, drawn as its thumbnail; empty for a folder
  bool folder{false};
  bool selected{false};
};

struct PickerOverlayContent {
  std::string folder;
  bool multiple{false};
  std::vector<PickerOverlayEntry> entries;
  std::string error;
};

enum class PickerOverlayAction { Open, Confirm, Cancel };

class PhotoPickerOverlay : public Component, public IEscapeHandler {
 public:
  static constexpr std::size_t kRowsPerPage = 8;
  using Source = std::function<std::optional<PickerOverlayContent>()>;
  using Act = std::function<void(PickerOverlayAction action, std::size_t entry)>;
  PhotoPickerOverlay(Source source, Act act) : m_source(std::move(source)), m_act(std::move(act)) {}

  void onGui() override;
  bool OnEscape() override;
  [[nodiscard]] int escapeOrder() const override { return 1; }  // over the console
  // Thumbnails asked for and still being decoded.
  std::size_t thumbnailsPending() const { return m_thumbnails.pending(); }

  // Where things lie on a screen of that size (GUI pixels, y down): the panel, row `i` of a page,
  // the page buttons and the two answer buttons.
  static Rect PanelRect(float screenWidth, float screenHeight);
  static Rect RowRect(float screenWidth, float screenHeight, std::size_t row);
  static Rect PreviousRect(float screenWidth, float screenHeight);
  static Rect NextRect(float screenWidth, float screenHeight);
  static Rect CancelRect(float screenWidth, float screenHeight);
  static Rect ConfirmRect(float screenWidth, float screenHeight);

 private:
  void DrawThumbnail(const Rect& row, const std::string& path);

  Source m_source;
  Act m_act;
  std::string m_folder;  // the page resets when the folder changes
  std::size_t m_page{0};
  PictureThumbnails m_thumbnails;
};

}  // namespace quorvel
