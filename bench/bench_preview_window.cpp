// Frame time of the preview window at 1280x720 and 2340x1080 (SDL's offscreen driver on Mesa's
// llvmpipe unless a display is there): a frame with nothing in it is the baseline, against the
// content prompt over the loading panel, the console open with 200 entries over it, and a lesson
// page of widgets (a title, a scroll view of 40 wrapped paragraphs, the date picker).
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
#include "ui/date_picker.h"

namespace {

using namespace quorvel;

// ConsoleOpen also builds the panels of ContentPrompt, so those two screens differ only by the
// console and its entries. Empty adds nothing to the engine and window that all four share.
enum class Screen { Empty, ContentPrompt, ConsoleOpen, Lesson };

SceneNode& Placed(Engine& engine, const char* name, SceneNode* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 position,
                  Vector2 size) {
  SceneNode& node = engine.CreateNode(name, parent);
  auto& rect = node.AddComponent<UiRect>();
  rect.anchorMin = anchorMin;
  rect.anchorMax = anchorMax;
  rect.anchoredPosition = position;
  rect.sizeDelta = size;
  return node;
}

void BuildLesson(Engine& engine) {
  SceneNode& canvas = engine.CreateNode("Lesson");
  canvas.AddComponent<UiCanvas>();
  auto& scaler = canvas.AddComponent<UiCanvasScaler>();
  // The layout numbers below are written for a 1280x720 canvas, and the scaler fits them to the
  // window's real size.
  scaler.scaleMode = CanvasScaleMode::ScaleWithScreenSize;
  scaler.referenceResolution = Vector2{1280, 720};
  SceneNode& page = Placed(engine, "Page", &canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  page.AddComponent<ImageView>().color = Color{0.96f, 0.94f, 0.89f, 1};
  SceneNode& title = Placed(engine, "Title", &page, {0, 1}, {1, 1}, {0, -48}, {-80, 96});
  auto& titleText = title.AddComponent<TextLabel>();
  titleText.text = "第二单元 江南园林：移步换景";
  titleText.fontSize = 36;
  SceneNode& viewport = Placed(engine, "Viewport", &page, {0, 0}, {0.5f, 1}, {20, -60}, {-60, -160});
  auto& view = viewport.AddComponent<ScrollView>();
  view.horizontal = false;
  SceneNode& content = Placed(engine, "Content", &viewport, {0, 1}, {1, 1}, {0, -1400}, {0, 2800});
  // This pointer is set only now because the content is a child of the viewport and so is created
  // after the view. Placed has already given the node its UiRect.
  view.content = content.GetComponent<UiRect>();
  // A row's offset is half a row plus i whole rows: row 0 sits at -35 and row 39 at -2765. Forty
  // rows of 70 fill the content's height of 2800, whose own offset is half of that, so a new row
  // count or height means changing those two numbers as well.
  for (int i = 0; i < 40; ++i) {
    SceneNode& row = Placed(engine, "Row", &content, {0, 1}, {1, 1}, {0, -35.0f - 70.0f * static_cast<float>(i)}, {0, 70});
    auto& text = row.AddComponent<TextLabel>();
    text.text = "沿着曲折的回廊慢慢走，每走几步，眼前的景色就换了一幅（可拖动）。The garden changes as you walk.";
    text.fontSize = 22;
  }
  SceneNode& pickerArea = Placed(engine, "PickerArea", &page, {0.5f, 0.5f}, {1, 0.5f}, {0, 0}, {-40, 260});
  DatePicker::Create(engine, "Picker", &pickerArea, DatePicker::kAll);
}

void RunFrames(benchmark::State& state, Screen screen) {
  // This has to come before the window opens, because SDL picks its video driver when video
  // starts. The last argument replaces a value already in the environment.
  if (!PreviewWindow::DisplayAvailable()) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  EngineSettings settings;
  settings.echoLogToStderr = false;
  Engine engine(settings);
  PreviewWindowSettings look;
  look.width = static_cast<int>(state.range(0));
  look.height = static_cast<int>(state.range(1));
  // Declared after the engine, so the window is destroyed first.
  std::unique_ptr<PreviewWindow> window = PreviewWindow::Open(engine, look);
  if (screen == Screen::Lesson) BuildLesson(engine);
  if (screen == Screen::ContentPrompt || screen == Screen::ConsoleOpen) {
    StartScene scene = BuildLauncherPanels(engine);
    scene.release->Hide();
    scene.loading->SetProgress(0.4f);
    scene.content->ShowUpdatePanel(*ContentList::Check({ResInfo{"lessons/unit2.json", "0cc175b9c0f1b6a831c399e269772661", 1572864}}),
                                   [](auto) {});
  }
  // The log list is static and outlives a run, so it is emptied here and again at the end to keep
  // one benchmark's entries out of the next.
  ShowLog::logs.clear();
  if (screen == Screen::ConsoleOpen) {
    ShowLog::Singleton();
    for (int i = 0; i < ShowLog::maxLogCount; ++i)
      ShowLog::logs.push_back({i % 3 == 0 ? LogType::Warning : LogType::Log, "D/[ClientLog]: 正在下载文件 " + std::to_string(i)});
    engine.Step(1.0 / 60);
    // The middle of a button in the corner at the window's full width, half a button in from both
    // edges.
    const Vector2 toggle{static_cast<float>(look.width) - ShowLog::ButtonWidth() / 2.0f, ShowLog::ButtonHeight() / 2.0f};
    window->PostMouseButton(toggle, true);
    // The step keeps press and release in separate frames; the release is left for the first of
    // the warm-up steps below.
    engine.Step(1.0 / 60);
    window->PostMouseButton(toggle, false);
  }
  for (int i = 0; i < 8; ++i) engine.Step(1.0 / 60);  // fonts baked, console open
  for (auto _ : state) engine.Step(1.0 / 60);
  // A single reading from the last frame, not a mean over the iterations.
  state.counters["present_ms"] = window->lastPresentSeconds() * 1000;
  ShowLog::logs.clear();
}

// The library may call a benchmark several times while it settles the iteration count. Each call
// builds a new engine and window, outside the timed loop.
void BM_EmptyFrame(benchmark::State& state) { RunFrames(state, Screen::Empty); }
void BM_ContentPromptFrame(benchmark::State& state) { RunFrames(state, Screen::ContentPrompt); }
void BM_ConsoleOpenFrame(benchmark::State& state) { RunFrames(state, Screen::ConsoleOpen); }
void BM_LessonFrame(benchmark::State& state) { RunFrames(state, Screen::Lesson); }
// Width and height of the window.
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->Args({1280, 720})->Args({2340, 1080});
BENCHMARK(BM_ContentPromptFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->Args({1280, 720})->Args({2340, 1080});
// Registered at one size only, so compare it with the 1280x720 rows of the others.
BENCHMARK(BM_ConsoleOpenFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->Args({1280, 720});
BENCHMARK(BM_LessonFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->Args({1280, 720})->Args({2340, 1080});

}  // namespace

BENCHMARK_MAIN();
