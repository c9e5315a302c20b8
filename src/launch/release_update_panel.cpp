/*
 * Fills in the prompt for a new app release and wires its two buttons. SetUpdate escapes the
 * address and checks its scheme once, when called, and the update button's listener carries both
 * results until a click. Old listeners are removed first, so a second call replaces the first
 * one's actions instead of adding to them.
 */
#include "launch/release_update_panel.h"

#include <cctype>

#include "launch/server_value_check.h"
#include "logging/log_utils.h"
#include "util/string_utils.h"

namespace quorvel {

std::string ReleaseUpdatePanel::EscapeUri(std::string_view uri) {
  // '%' is kept so that existing escapes are not escaped twice: "a b%20" gives "a%20b%20".
  static constexpr std::string_view kKept = "-._~:/?#[]@!$&'()*+,;=%";
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(uri.size());
  for (char ch : uri) {
    const auto c = static_cast<unsigned char>(ch);
    // isalnum follows the C locale and may accept bytes from 0x80 up; the second test sends those
    // to the escape, so "é" (C3 A9) becomes "%C3%A9".
    if (std::isalnum(c) && c < 0x80) {
      out.push_back(ch);
    } else if (c < 0x80 && kKept.find(ch) != std::string_view::npos) {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0xF]);
    }
  }
  return out;
}

void ReleaseUpdatePanel::SetUpdate(const std::string& url, std::string_view version, std::string_view notes,
                                   std::function<void()> exit) {
  if (UIButtonExtension* update = mUpdateBtn.get()) {
    update->onClick().RemoveAllListeners();
    // Only a web address goes to the system: another scheme could open any app or file.
    update->onClick().AddListener([escaped = EscapeUri(url), web = ServerValueCheck::IsWebUrl(url)] {
      if (!web) {
        LogUtils::LogError("refused to open a setup address that is not http or https");
        return;
      }
      if (Engine* engine = Engine::Current()) engine->urlOpener().Open(escaped);
    });
  }
  // Read before the capture below moves exit away; the exit label still needs the answer.
  const bool optional = static_cast<bool>(exit);
  if (UIButtonExtension* exitBtn = mExitBtn.get()) {
    exitBtn->onClick().RemoveAllListeners();
    exitBtn->onClick().AddListener([exit = std::move(exit)] {
      if (exit) {
        exit();
      } else {
        QuitApp();
      }
    });
  }
  if (TextLabel* title = mTittle.get()) title->text = StringUtils::LinkText("【新版本", version, "说明】\n");
  if (TextLabel* content = mContent.get()) content->text = std::string(notes);
  if (TextLabel* exitText = mExitText.get()) exitText->text = optional ? "稍后升级" : "退出应用";
}

}  // namespace quorvel
