#include "launch/slow_network_notice.h"

#include "launch/loading_panel.h"
#include "util/string_utils.h"

namespace quorvel {

std::string SlowNetworkNotice::SlowText(Stage stage, int attempt) {
  const char* doing = "";
  switch (stage) {
    case Stage::Check: doing = "正在检查更新"; break;
    case Stage::List: doing = "正在获取文件列表"; break;
    case Stage::Files: doing = "正在下载文件"; break;
    case Stage::None: break;
  }
  if (attempt <= 1) return StringUtils::LinkText("网络较慢…", doing);
  return StringUtils::LinkText("网络较慢…", doing, "（第 ", attempt, " 次尝试）");
}

const char* SlowNetworkNotice::NormalText(Stage stage) {
  return stage == Stage::Files ? "正在下载文件，请稍候..." : "正在更新...";
}

void SlowNetworkNotice::Start(Stage stage, double now, int attempt) {
  mStage = stage;
  mSince = now;
  mAttempt = attempt;
}

void SlowNetworkNotice::Moved(double now, LoadingPanel* loading) {
  mSince = now;
  if (!mSlowShown) return;
  mSlowShown = false;
  if (loading) loading->SetText(NormalText(mStage));
}

void SlowNetworkNotice::Stop(LoadingPanel* loading) {
  if (mSlowShown && loading) loading->SetText(NormalText(mStage));
  mSlowShown = false;
  mStage = Stage::None;
}

void SlowNetworkNotice::Frame(double now, LoadingPanel* loading) {
  if (mStage == Stage::None || mSlowShown || now - mSince < kSlowAfter || !loading) return;
  mSlowShown = true;
  loading->SetText(SlowText(mStage, mAttempt));
}

}  // namespace quorvel
