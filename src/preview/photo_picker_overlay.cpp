/*
 * Draws a modal, paged list of a folder's entries and reports what the user chose. Each onGui pass
 * asks m_source for the content afresh, and no content means nothing is drawn; between passes only
 * the folder and the page number decide what is shown. The static rect functions derive all
 * geometry from the screen size, so a caller can work out the same places the drawing uses. A
 * choice made while drawing is held back and handed to m_act once the GUI's colour and font sizes
 * are restored.
 */
#include "preview/photo_picker_overlay.h"

#include "preview/modal_panel.h"

#include <imgui.h>

#include <algorithm>

#include "preview/window_text.h"

namespace quorvel {
namespace {

constexpr float kPadding = 28;
constexpr float kHeader = 84;  // title and folder
constexpr float kRowHeight = 46;
constexpr float kRowGap = 6;
constexpr float kFooter = 64;
constexpr Color kMuted{0.35f, 0.37f, 0.40f, 1};
constexpr Color kMarked{0.55f, 0.85f, 0.65f, 1};

using ModalPanel::kInk;
using ModalPanel::kWhite;

}  // namespace

Rect PhotoPickerOverlay::PanelRect(float screenWidth, float screenHeight) {
  // The extra 12 joins the last row's gap of 6, which leaves 18 pixels between the last row and
  // the footer buttons.
  return ModalPanel::Centred(screenWidth, screenHeight, 880.0f, kPadding + kHeader + kRowsPerPage * (kRowHeight + kRowGap) + 12 + kFooter + kPadding);
}

Rect PhotoPickerOverlay::RowRect(float screenWidth, float screenHeight, std::size_t row) {
  const Rect panel = PanelRect(screenWidth, screenHeight);
  return Rect{panel.x + kPadding, panel.y + kPadding + kHeader + static_cast<float>(row) * (kRowHeight + kRowGap),
              panel.width - 2 * kPadding, kRowHeight};
}

namespace {
// On a panel 880 wide the slots start at 28, 194, 536 and 702 from its left edge, and slot 3 ends
// at the right padding. The left and right pairs stay apart while the panel is at least 688 wide.
Rect FooterButton(const Rect& panel, int slot) {  // slots 0, 1 from the left; 2, 3 from the right
  constexpr float width = 150, gap = 16;
  const float y = panel.y + panel.height - kPadding - kFooter;
  const float x = slot < 2 ? panel.x + kPadding + static_cast<float>(slot) * (width + gap)
                           : panel.x + panel.width - kPadding - static_cast<float>(4 - slot) * (width + gap) + gap;
  return Rect{x, y, width, kFooter};
}
}  // namespace

Rect PhotoPickerOverlay::PreviousRect(float w, float h) { return FooterButton(PanelRect(w, h), 0); }
Rect PhotoPickerOverlay::NextRect(float w, float h) { return FooterButton(PanelRect(w, h), 1); }
Rect PhotoPickerOverlay::CancelRect(float w, float h) { return FooterButton(PanelRect(w, h), 2); }
Rect PhotoPickerOverlay::ConfirmRect(float w, float h) { return FooterButton(PanelRect(w, h), 3); }

// The picture at the row's left, its shape kept, in a square a little inside the row.
void PhotoPickerOverlay::DrawThumbnail(const Rect& row, const std::string& path) {
  const std::optional<PictureThumbnails::Thumbnail> thumbnail = m_thumbnails.Find(path);
  // Without a usable thumbnail the row simply keeps its text; the size check also keeps the
  // division below away from zero.
  if (!thumbnail || thumbnail->width < 1 || thumbnail->height < 1) return;
  const float box = row.height - 8;
  // The longer side fills the box: in a row 46 high the box is 38, so a 400 x 300 picture becomes
  // 38 x 28.5 and is centred vertically.
  const float scale = box / static_cast<float>(std::max(thumbnail->width, thumbnail->height));
  const float w = static_cast<float>(thumbnail->width) * scale, h = static_cast<float>(thumbnail->height) * scale;
  const float x = row.x + 8 + (box - w) / 2, y = row.y + 4 + (box - h) / 2;
  ImGui::GetWindowDrawList()->AddImage(reinterpret_cast<ImTextureID>(thumbnail->texture), ImVec2(x, y), ImVec2(x + w, y + h));
}

void PhotoPickerOverlay::onGui() {
  ImmediateGui* gui = ImmediateGui::Current();
  if (!gui || !m_source) return;
  const std::optional<PickerOverlayContent> content = m_source();
  if (!content) return;
  // A page number means nothing in another folder, so each change of folder starts at the first
  // page.
  if (content->folder != m_folder) {
    m_folder = content->folder;
    m_page = 0;
  }
  const auto width = static_cast<float>(engine().screenWidth());
  const auto height = static_cast<float>(engine().screenHeight());
  const Rect panel = PanelRect(width, height);
  // Rounds up, so one entry more than a full page makes a second page. An empty folder still
  // counts as one page, which keeps `pages - 1` from wrapping around.
  const std::size_t pages = std::max<std::size_t>(1, (content->entries.size() + kRowsPerPage - 1) / kRowsPerPage);
  // The list may have shrunk since the last pass while the folder stayed the same.
  m_page = std::min(m_page, pages - 1);

  ModalPanel::DrawGround(*ImGui::GetWindowDrawList(), width, height, panel);

  // The GUI is shared with other onGui code, so its colour and font sizes are saved here and put
  // back before m_act runs.
  const Color color = gui->color();
  const int labelSize = gui->FontSize(GuiStyle::Label);
  const int buttonSize = gui->FontSize(GuiStyle::Button);
  const float textWidth = panel.width - 2 * kPadding;
  gui->SetColor(kInk);
  gui->SetFontSize(GuiStyle::Label, 30);
  gui->Label(Rect{panel.x + kPadding, panel.y + kPadding, textWidth, 40}, content->multiple ? "选择照片（可多选）" : "选择照片");
  gui->SetColor(kMuted);
  gui->SetFontSize(GuiStyle::Label, 20);
  // The folder by its name (the ".." entry leads up); its error when it cannot be listed.
  const std::size_t slash = content->folder.find_last_of('/');
  // "/a/b" shows as "b"; a path without a slash or ending in one, such as "/", is shown whole.
  const std::string name = slash == std::string::npos || slash + 1 == content->folder.size() ? content->folder : content->folder.substr(slash + 1);
  const std::string where = content->error.empty() ? name + "    第 " + std::to_string(m_page + 1) + "/" + std::to_string(pages) + " 页"
                                                   : name + "：" + content->error;
  gui->Label(Rect{panel.x + kPadding, panel.y + kPadding + 44, textWidth, 30}, where);

  // The first choice of the pass wins; later ones are ignored.
  std::optional<std::pair<PickerOverlayAction, std::size_t>> action;
  gui->SetFontSize(GuiStyle::Button, 22);
  for (std::size_t row = 0; row < kRowsPerPage; ++row) {
    // The index counts through the whole list, not the page, and is what m_act receives with Open.
    const std::size_t index = m_page * kRowsPerPage + row;
    if (index >= content->entries.size()) break;
    const PickerOverlayEntry& entry = content->entries[index];
    gui->SetColor(entry.selected ? kMarked : kWhite);
    const std::string label = entry.folder ? "[文件夹]  " + entry.name : (entry.selected ? "[已选]  " : "") + entry.name;
    const Rect rowRect = RowRect(width, height, row);
    // Button stands before `!action` so that the row is drawn even when a choice has already been
    // made; the other way round, the later rows would vanish for that pass. The same holds for
    // Cancel and Confirm below.
    if (gui->Button(rowRect, label) && !action) action = {PickerOverlayAction::Open, index};
    // Comes after the row's button, so the picture lies on top of it.
    if (!entry.folder && !entry.path.empty()) DrawThumbnail(rowRect, entry.path);
  }
  gui->SetColor(kWhite);
  gui->SetFontSize(GuiStyle::Button, 24);
  // The rows above are already drawn, so a new page shows from the next pass on. The check for the
  // next button below already sees the changed m_page.
  if (m_page > 0 && gui->Button(PreviousRect(width, height), "上一页")) --m_page;
  if (m_page + 1 < pages && gui->Button(NextRect(width, height), "下一页")) ++m_page;
  if (gui->Button(CancelRect(width, height), "取消") && !action) action = {PickerOverlayAction::Cancel, 0};
  // Confirm exists only when several photos may be chosen.
  if (content->multiple && gui->Button(ConfirmRect(width, height), "确定") && !action) action = {PickerOverlayAction::Confirm, 0};
  (void)gui->RepeatButton(Rect{0, 0, width, height}, "", GuiStyle::None);

  gui->SetColor(color);
  gui->SetFontSize(GuiStyle::Label, labelSize);
  gui->SetFontSize(GuiStyle::Button, buttonSize);
  if (action && m_act) m_act(action->first, action->second);
}

bool PhotoPickerOverlay::OnEscape() {
  // Asks m_source whether the picker is showing at all; if it is not, nothing is cancelled and the
  // result is false.
  if (!m_source || !m_act || !m_source()) return false;
  m_act(PickerOverlayAction::Cancel, 0);
  return true;
}

}  // namespace quorvel
