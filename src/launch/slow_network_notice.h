// SlowNetworkNotice: tells the student on the loading line when the network keeps the update
// waiting. A stage that has had no answer (while files download: no new byte) for kSlowAfter
// seconds shows "网络较慢…" and what the shell is doing; once bytes move again, or the stage ends,
// the stage's own text returns.
//
//   notice.Start(SlowNetworkNotice::Stage::Check, engine().unscaledTime(), attempt);
//   notice.Frame(engine().unscaledTime(), loading);   // each frame
//   notice.Moved(now, loading);                       // a progress report
//   notice.Stop(loading);                             // the answer came
#pragma once

#include <string>

namespace quorvel {

class LoadingPanel;

class SlowNetworkNotice {
 public:
  enum class Stage : int {
    None = 0,   // nothing is awaited from the network
    Check = 1,  // the version check
    List = 2,   // the resource version list (and its signature)
    Files = 3,  // the content files
  };
  static constexpr double kSlowAfter = 3.0;  // seconds; a phone's slow answer, not a loopback's

  // `attempt` counts from 1; later attempts say so, for a student who waits through retries.
  void Start(Stage stage, double now, int attempt = 1);
  void Moved(double now, LoadingPanel* loading);
  void Stop(LoadingPanel* loading);
  void Frame(double now, LoadingPanel* loading);

  Stage stage() const { return mStage; }
  bool slowShown() const { return mSlowShown; }
  // "网络较慢…正在检查更新", with "（第 2 次尝试）" from the second attempt on.
  static std::string SlowText(Stage stage, int attempt);
  // The text a stage shows while the network keeps up.
  static const char* NormalText(Stage stage);

 private:
  Stage mStage{Stage::None};
  double mSince{0};
  int mAttempt{1};
  bool mSlowShown{false};
};

}  // namespace quorvel
