// Frame time of the preview window at 1280x720 (SDL's offscreen driver on Mesa's llvmpipe unless a
// display is there): a frame with nothing in it is the baseline, against the content prompt over
// the loading panel, and the console open with 200 entries over it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "launch/hotfix_update_panel.h"
#include "launch/loading_panel.h"
#include "launch/release_update_panel.h"
#include "launch/res_info.h"
#include "launch/start_scene.h"
#include "console/show_log.h"
#include "preview/preview_window.h"

namespace {

using namespace quorvel;

enum class Screen { Empty, ContentPrompt, ConsoleOpen };

void RunFrames(benchmark::State& state, Screen screen) {
  if (!PreviewWindow::DisplayAvailable()) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  EngineSettings settings;
  settings.echoLogToStderr = false;
  Engine engine(settings);
  std::unique_ptr<PreviewWindow> window = PreviewWindow::Open(engine);
  if (screen != Screen::Empty) {
    StartScene scene = BuildLauncherPanels(engine);
    scene.release->Hide();
    scene.loading->SetProgress(0.4f);
    scene.content->ShowUpdatePanel(*ContentList::Check({ResInfo{"lessons/unit2.json", "0cc175b9c0f1b6a831c399e269772661", 1572864}}),
                                   [](auto) {});
  }
  ShowLog::logs.clear();
  if (screen == Screen::ConsoleOpen) {
    ShowLog::Singleton();
    for (int i = 0; i < ShowLog::maxLogCount; ++i)
      ShowLog::logs.push_back({i % 3 == 0 ? LogType::Warning : LogType::Log, "D/[ClientLog]: 正在下载文件 " + std::to_string(i)});
    engine.Step(1.0 / 60);
    const Vector2 toggle{1280.0f - ShowLog::ButtonWidth() / 2.0f, ShowLog::ButtonHeight() / 2.0f};
    window->PostMouseButton(toggle, true);
    engine.Step(1.0 / 60);
    window->PostMouseButton(toggle, false);
  }
  for (int i = 0; i < 8; ++i) engine.Step(1.0 / 60);  // fonts baked, console open
  for (auto _ : state) engine.Step(1.0 / 60);
  state.counters["present_ms"] = window->lastPresentSeconds() * 1000;
  ShowLog::logs.clear();
}

void BM_EmptyFrame(benchmark::State& state) { RunFrames(state, Screen::Empty); }
void BM_ContentPromptFrame(benchmark::State& state) { RunFrames(state, Screen::ContentPrompt); }
void BM_ConsoleOpenFrame(benchmark::State& state) { RunFrames(state, Screen::ConsoleOpen); }
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ContentPromptFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ConsoleOpenFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
