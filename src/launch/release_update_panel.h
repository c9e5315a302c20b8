// ReleaseUpdatePanel: the prompt for a new release of the app. Update opens the setup URL; exit
// continues start-up (optional update) or leaves the app (forced update).
//
//   panel.SetUpdate(entry.setupUrl, entry.version, entry.dec, forced ? nullptr : continueStartUp);
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "launch/base_launcher_ui.h"
#include "engine/ui/engine_ui.h"
#include "ui/ui_button_extension.h"

namespace quorvel {

class ReleaseUpdatePanel : public BaseLancherUI {
 public:
  struct Controls {
    UIButtonExtension* updateBtn{nullptr};
    UIButtonExtension* exitBtn{nullptr};
    TextLabel* exitText{nullptr};
    TextLabel* tittle{nullptr};
    TextLabel* content{nullptr};
  };
  explicit ReleaseUpdatePanel(Controls controls)
      : mUpdateBtn(controls.updateBtn), mExitBtn(controls.exitBtn), mExitText(controls.exitText),
        mTittle(controls.tittle), mContent(controls.content) {}

  void SetUpdate(const std::string& url, std::string_view version, std::string_view notes, std::function<void()> exit);

  // Percent-encodes, as UTF-8, what a URI may not contain (spaces, non-ASCII, …); the URI's own
  // delimiters and existing escapes stay.
  static std::string EscapeUri(std::string_view uri);

  const Controls controls() const {
    return {mUpdateBtn.get(), mExitBtn.get(), mExitText.get(), mTittle.get(), mContent.get()};
  }

 private:
  WeakRef<UIButtonExtension> mUpdateBtn;
  WeakRef<UIButtonExtension> mExitBtn;
  WeakRef<TextLabel> mExitText;
  WeakRef<TextLabel> mTittle;
  WeakRef<TextLabel> mContent;
};

}  // namespace quorvel
