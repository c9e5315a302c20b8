/*
 * Runs an SDL window with OpenGL and ImGui as the engine's screen. A frame service drives it: each
 * call presents the pass left open by the call before, takes input, and opens a new pass for GUI
 * code to draw into. When a pass closes, the scene's UI goes into ImGui's background list, beneath
 * the GUI, and the result is rendered off screen and copied to the window. Mouse, finger and key
 * events, posted ones included, share one queue and are turned into calls on UiInput, TouchInput
 * and the key callback. Positions are kept with y down for drawing and hit tests and flipped to y
 * up for the scene.
 */
#include "preview/preview_window.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <deque>
#include <unordered_map>

#include "engine/ui/pointer_events.h"
#include "engine/ui/touch_input.h"
#include "engine/ui/ui_input.h"
#include "preview/window_fonts.h"
#include "preview/window_gui.h"
#include "preview/window_text.h"

namespace quorvel {

namespace {

constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
constexpr Color kClearColor{0.06f, 0.07f, 0.10f, 1};

// Sprite names come from scenes and hot-fix code: only plain relative names reach the disk.
bool PlainSpriteName(std::string_view name) {
  // "ui/icon.png" passes; "/ui/icon.png" and "../icon.png" do not, and neither does "a..b", since
  // two dots in a row are refused wherever they stand.
  if (name.empty() || name.size() > 200 || name.front() == '/' || name.find("..") != std::string_view::npos) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '/' || c == '.';
  });
}

// Draws the scene's UI with ImGui calls and caches one texture per sprite name, failed loads
// included. Its destructor deletes textures, so it has to go while the OpenGL context still
// exists.
class WindowPainter final : public UiPainter {
 public:
  WindowPainter(WindowFonts& fonts, std::function<std::string(const std::string&)> spriteFile)
      : m_fonts(fonts), m_spriteFile(std::move(spriteFile)) {}
  ~WindowPainter() override {
    for (auto& [name, texture] : m_textures)
      if (texture.id) glDeleteTextures(1, &texture.id);
  }

  void PushClip(const Rect& r) override {
    List().PushClipRect(ImVec2(r.x, r.y), ImVec2(r.x + r.width, r.y + r.height), true);
  }
  void PopClip() override { List().PopClipRect(); }
  void FillRect(const Rect& r, Color color, float rounding) override {
    color = Faded(color);
    // A fill that comes out fully transparent adds nothing to the draw list.
    if (color.a <= 0) return;
    List().AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.width, r.y + r.height), ToImColor(color), rounding);
  }
  void StrokeRect(const Rect& r, Color color, float thickness, float rounding) override {
    List().AddRect(ImVec2(r.x, r.y), ImVec2(r.x + r.width, r.y + r.height), ToImColor(Faded(color)), rounding, 0, thickness);
  }
  bool DrawSprite(const Rect& r, std::string_view sprite, Color tint, float fill, float rounding) override {
    const Texture* texture = Find(sprite);
    if (!texture) return false;
    // The same share cuts the rectangle and the texture's width, so the picture is cropped, not
    // squeezed: 200 pixels wide at fill 0.25 draws the left quarter of the picture 50 pixels wide.
    fill = std::clamp(fill, 0.0f, 1.0f);
    const auto id = reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(texture->id));
    const ImVec2 from(r.x, r.y), to(r.x + r.width * fill, r.y + r.height);
    if (rounding > 0)
      List().AddImageRounded(id, from, to, ImVec2(0, 0), ImVec2(fill, 1), ToImColor(Faded(tint)), rounding);
    else
      List().AddImage(id, from, to, ImVec2(0, 0), ImVec2(fill, 1), ToImColor(Faded(tint)));
    return true;
  }
  void DrawText(const Rect& r, std::string_view text, float fontSize, Color color, TextAlignment alignment,
                bool richText, float tagScale, TextOverflow overflow) override {
    TextStyle style;
    style.overflow = overflow;
    style.size = fontSize;
    style.color = Faded(color);  // the tags' colours take its alpha too
    style.alignment = alignment;
    style.richText = richText;
    style.wrapWidth = r.width;
    style.tagScale = tagScale;
    // Qualified because this method's own name hides the namespace's function.
    quorvel::DrawText(List(), m_fonts, r, text, style);
  }

 private:
  struct Texture {
    GLuint id{0};
    // Compared with the freshly resolved path on each use; a difference makes Find reload the
    // sprite.
    std::string path;  // the file it was read from
  };
  static ImDrawList& List() { return *ImGui::GetBackgroundDrawList(); }

  // Returns null for a sprite without a picture. The pointer is into the map, so it is good only
  // until that entry is replaced.
  const Texture* Find(std::string_view sprite) {
    const std::string name(sprite);
    // Resolved on every use: a build reloaded in place brings its own copy of a picture.
    const std::string path = m_spriteFile && PlainSpriteName(name) ? m_spriteFile(name) : std::string();
    auto it = m_textures.find(name);
    if (it != m_textures.end() && it->second.path != path) {
      if (it->second.id) glDeleteTextures(1, &it->second.id);
      // Erasing invalidates the iterator, so it is set to the end, which also leads into the load
      // below.
      m_textures.erase(it);
      it = m_textures.end();
    }
    // A failed load is stored as well, with id 0, so a missing picture is not read from disk again
    // each frame but only once its path changes.
    if (it == m_textures.end()) it = m_textures.emplace(name, Load(path)).first;
    return it->second.id ? &it->second : nullptr;
  }
  static Texture Load(const std::string& path) {
    if (path.empty()) return {};
    std::optional<Image> image = ReadPngFile(path);
    // The path is kept even on failure; without it the comparison in Find would differ each time
    // and the file would be read again.
    if (!image) return {0, path};
    Texture texture;
    texture.path = path;
    glGenTextures(1, &texture.id);
    glBindTexture(GL_TEXTURE_2D, texture.id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image->width, image->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image->rgba.data());
    return texture;
  }

  WindowFonts& m_fonts;
  std::function<std::string(const std::string&)> m_spriteFile;
  std::unordered_map<std::string, Texture> m_textures;
};

// The framebuffer calls of OpenGL 3, looked up at run time (libGL need not export them).
struct FramebufferCalls {
  PFNGLGENFRAMEBUFFERSPROC genFramebuffers{nullptr};
  PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers{nullptr};
  PFNGLBINDFRAMEBUFFERPROC bindFramebuffer{nullptr};
  PFNGLGENRENDERBUFFERSPROC genRenderbuffers{nullptr};
  PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers{nullptr};
  PFNGLBINDRENDERBUFFERPROC bindRenderbuffer{nullptr};
  PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage{nullptr};
  PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer{nullptr};
  PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus{nullptr};
  PFNGLBLITFRAMEBUFFERPROC blitFramebuffer{nullptr};

  // A missing function throws, so once LoadAll returns, the pointers can be called without a
  // check.
  template <class F>
  static void Load(F& f, const char* name) {
    f = reinterpret_cast<F>(SDL_GL_GetProcAddress(name));
    if (!f) throw PreviewWindowError(std::string("PreviewWindow: OpenGL lacks ") + name);
  }
  // Needs the OpenGL context to be created and current first.
  void LoadAll() {
    Load(genFramebuffers, "glGenFramebuffers");
    Load(deleteFramebuffers, "glDeleteFramebuffers");
    Load(bindFramebuffer, "glBindFramebuffer");
    Load(genRenderbuffers, "glGenRenderbuffers");
    Load(deleteRenderbuffers, "glDeleteRenderbuffers");
    Load(bindRenderbuffer, "glBindRenderbuffer");
    Load(renderbufferStorage, "glRenderbufferStorage");
    Load(framebufferRenderbuffer, "glFramebufferRenderbuffer");
    Load(checkFramebufferStatus, "glCheckFramebufferStatus");
    Load(blitFramebuffer, "glBlitFramebuffer");
  }
};

}  // namespace

// Holds the window's state and does its work. The constructor only claims the single window;
// OpenWindow does what can fail, and the destructor releases as much as was made, which is why the
// handles start out null or zero and are tested there.
struct PreviewWindow::Impl {
  Engine& engine;
  PreviewWindowSettings settings;
  SDL_Window* window{nullptr};
  SDL_GLContext context{nullptr};
  ImGuiContext* imgui{nullptr};
  bool backendReady{false};
  std::unique_ptr<WindowFonts> fonts;
  std::unique_ptr<WindowGui> gui;
  std::unique_ptr<WindowPainter> painter;
  UiSceneDrawer drawer;
  // Weak because the component belongs to a scene node that can be destroyed; Input() finds or
  // makes another then.
  WeakRef<UiInput> input;
  Engine::ListenerId service{0};
  // True from BeginPass to Present, while ImGui has a frame begun and not yet ended.
  bool passOpen{false};
  double lastPresentSeconds{0};
  // Frames are drawn into a framebuffer of the screen's size and copied to the window: some
  // drivers (SDL's offscreen one) keep the window's surface at its first size.
  FramebufferCalls gl;
  GLuint framebuffer{0};
  GLuint colorBuffer{0};
  int targetWidth{0}, targetHeight{0};

  // Mouse state as the pass sees it, and events not yet taken.
  std::deque<SDL_Event> pending;
  // In screen pixels with y down, as ImGui and the hit tests take it.
  Vector2 mouse;
  bool mouseDown{false};
  // False when the press hit a GUI control or no UI at all; the drag and the release are then kept
  // from the scene.
  bool pressDelivered{false};
  WeakRef<SceneNode> pressedOn;  // where the press went: drags start there
  // Where the press or the latest drag step took place; the next step's delta is measured from
  // here.
  Vector2 lastDragAt;
  bool dragging{false};
  // Adds up the wheel events until BeginPass hands the sum to ImGui and clears it.
  float wheel{0};
  // Fingers as the touch input reports them (screen pixels, y up): the screen's own touches by
  // SDL's finger id, else the held mouse as finger 0. Movement counts from the frame's start.
  struct Finger {
    SDL_FingerID sdlId{0};
    TouchInput::Touch touch;
  };
  std::vector<Finger> fingers;
  // Lets the mouse finger's movement be worked out anew from each event; a press in mid-frame sets
  // it to the press position.
  Vector2 mouseAtFrameStart;
  // Marks the entry that stands for the mouse; a screen finger with this id is not accepted.
  static constexpr SDL_FingerID kMouseFinger = -1;
  static constexpr std::size_t kMaxFingers = 10;

  static inline bool s_open{false};  // SDL and ImGui hold one window's state per process

  Impl(Engine& e, PreviewWindowSettings s) : engine(e), settings(std::move(s)) { s_open = true; }

  ~Impl() {
    s_open = false;
    // Without this the last published touches would stay held after the window is gone.
    TouchInput::Clear();
    // The service's function captures this object, so it must not be called after this point.
    if (service) engine.RemoveFrameService(service);
    if (ImmediateGui::Current() == gui.get()) ImmediateGui::SetCurrent(nullptr);
    if (imgui) {
      if (passOpen) {
        // An open pass is ended without being rendered, innermost first, because the ImGui context
        // cannot be destroyed cleanly in mid-frame.
        gui->EndPass();
        ImGui::End();
        ImGui::EndFrame();
      }
      // The painter and the ImGui renderer delete OpenGL objects, so both go before the context is
      // deleted below.
      painter.reset();
      if (backendReady) ImGui_ImplOpenGL3_Shutdown();
      ImGui::DestroyContext(imgui);
    }
    // A nonzero name means BindTarget has run, and so that the function pointers were loaded.
    if (framebuffer) gl.deleteFramebuffers(1, &framebuffer);
    if (colorBuffer) gl.deleteRenderbuffers(1, &colorBuffer);
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // Each step needs the ones before it. Open already owns the object, so a throw from here runs
  // the destructor on whatever has been made.
  void OpenWindow() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
      throw PreviewWindowError(std::string("PreviewWindow: no display: ") + SDL_GetError());
    // SDL reads these attributes when it creates the window and the context, so they are set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    // Sizes below 1 are raised to 1.
    window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              std::max(settings.width, 1), std::max(settings.height, 1), flags);
    if (!window) throw PreviewWindowError(std::string("PreviewWindow: no window: ") + SDL_GetError());
    context = SDL_GL_CreateContext(window);
    if (!context) throw PreviewWindowError(std::string("PreviewWindow: no OpenGL context: ") + SDL_GetError());
    SDL_GL_MakeCurrent(window, context);
    SDL_GL_SetSwapInterval(0);  // the engine paces frames itself
    gl.LoadAll();

    fonts = std::make_unique<WindowFonts>(settings.fontPath.empty() ? kDefaultFont : settings.fontPath);
    for (int size : settings.fontSizes) fonts->AddSize(size);
    imgui = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini in the working folder
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    ImGuiStyle& style = ImGui::GetStyle();
    // With no padding, border or spacing, positions inside the screen-sized ImGui window match
    // screen pixels.
    style.WindowPadding = ImVec2(0, 0);
    style.WindowBorderSize = 0;
    style.ChildBorderSize = 0;
    style.FrameRounding = 4;
    style.ItemSpacing = ImVec2(0, 0);
    // GLSL 1.30 is the shading language of OpenGL 3.0, the version asked for above.
    if (!ImGui_ImplOpenGL3_Init("#version 130")) throw PreviewWindowError("PreviewWindow: OpenGL 3 renderer failed");
    // Tells the destructor that there is a renderer to shut down.
    backendReady = true;
    gui = std::make_unique<WindowGui>(*fonts);
    painter = std::make_unique<WindowPainter>(*fonts, settings.spriteFile);
    SyncScreenSize();
    // Registered last, when the things Frame uses exist and the engine knows the real screen size.
    service = engine.AddFrameService([this] { Frame(); });
  }

  void SyncScreenSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    // A zero size is ignored, so the engine keeps its last usable one, and an unchanged size
    // causes no call.
    if (w > 0 && h > 0 && (w != engine.screenWidth() || h != engine.screenHeight())) engine.setScreenSize(w, h);
  }

  // Returns the remembered component while it lives, else the first one found in the engine, else
  // a new one on a node that is kept across scene loads. Callers can therefore use the result
  // without a null check.
  UiInput& Input() {
    if (UiInput* existing = input.get()) return *existing;
    std::vector<UiInput*> found = engine.FindComponents<UiInput>(true);
    if (!found.empty()) {
      input = found.front();
    } else {
      SceneNode& node = engine.CreateNode("PreviewWindowInput");
      engine.KeepAcrossLoads(node);
      input = &node.AddComponent<UiInput>();
    }
    return *input.get();
  }

  // One engine frame: the last pass is shown, input read, a new pass opened for onGui.
  void Frame() {
    // The open pass must be finished before a new one can begin. After Capture none is open, and
    // nothing is shown here.
    if (passOpen) Present(nullptr);
    TakeEvents();
    // ImGui's font atlas may change only between frames, so this sits after Present and before
    // BeginPass. A rebuilt atlas needs its texture made again.
    if (fonts->Rebuild()) {
      ImGui_ImplOpenGL3_DestroyFontsTexture();
      ImGui_ImplOpenGL3_CreateFontsTexture();
      ImGui::GetIO().Fonts->ClearTexData();  // the GPU has it; the CPU copies are tens of MB
    }
    BeginPass();
  }

  // Takes events up to the first button change, so a press and its release land in two passes.
  void TakeEvents() {
    // SDL's queue is emptied at once, but events behind a button change wait in `pending`. With
    // press, move and release queued together, this frame handles the press and the next one the
    // move and the release.
    SDL_Event e;
    while (SDL_PollEvent(&e)) pending.push_back(e);
    // Movement is counted per frame. Publishing right after the reset makes a finger at rest
    // report zero even when no event comes.
    for (Finger& f : fingers) f.touch.deltaPosition = {};
    mouseAtFrameStart = mouse;
    PublishTouches();
    while (!pending.empty()) {
      const SDL_Event event = pending.front();
      pending.pop_front();
      const bool button = Handle(event);
      if (button) break;
    }
  }

  // True for a button change.
  bool Handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT: engine.Quit(0); return false;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) engine.Quit(0);
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) SyncScreenSize();
        return false;
      case SDL_MOUSEMOTION:
        mouse = ToPixels(e.motion.x, e.motion.y);
        // SDL also sends mouse events made from touches. They still move the pointer, but the
        // touch is already listed as a finger and must not be counted twice.
        if (e.motion.which != SDL_TOUCH_MOUSEID) MouseFinger();
        PointerMoved();
        return false;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.button != SDL_BUTTON_LEFT) return false;
        mouse = ToPixels(e.button.x, e.button.y);
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        // A repeated press, or a release with no press before it, changes nothing and does not end
        // this frame's events.
        if (down == mouseDown) return false;
        mouseDown = down;
        if (e.button.which != SDL_TOUCH_MOUSEID) MouseFinger();
        // `mouseDown` already has its new value, so on a release this only updates what the mouse
        // is over; the last stretch of a drag goes out with EndDrag.
        PointerMoved();
        if (down)
          PointerPressed();
        else
          PointerReleased();
        // Stops TakeEvents, so the GUI sees this button state for one whole pass.
        return true;
      }
      case SDL_MOUSEWHEEL: wheel += static_cast<float>(e.wheel.y); return false;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: ScreenFinger(e.tfinger, e.type); return false;
      case SDL_KEYDOWN:
        // Repeats from a held key are dropped, so one press acts once.
        if (e.key.repeat != 0) return false;
        if (const std::optional<char> key = KeyOf(e.key.keysym.sym)) {
          // An Esc that closed a panel stops here; one that nobody took goes on to `onKey`. Tab
          // and Enter reach `onKey` as well, after their own action.
          if (*key == '\x1b' && Escape()) return false;
          if (*key == '\t') MoveFocus();
          if (*key == '\n') Input().SubmitSelected();
          if (settings.onKey) settings.onKey(*key);
        }
        return false;
      default: return false;
    }
  }

  // Esc goes to the open panels first, the topmost first; true when one closed.
  bool Escape() {
    std::vector<IEscapeHandler*> handlers = engine.FindComponents<IEscapeHandler>();
    // Higher orders come first, and the stable sort leaves equal ones in the order they were
    // found.
    std::stable_sort(handlers.begin(), handlers.end(),
                     [](const IEscapeHandler* a, const IEscapeHandler* b) { return a->escapeOrder() > b->escapeOrder(); });
    // The search stops at the first handler that returns true, so one key press closes at most one
    // panel.
    return std::any_of(handlers.begin(), handlers.end(), [](IEscapeHandler* h) { return h->OnEscape(); });
  }

  // Turns y down into y up: on a screen 720 pixels high, y 100 becomes 620.
  Vector2 ScreenPoint(Vector2 pixels) const { return Vector2{pixels.x, static_cast<float>(engine.screenHeight()) - pixels.y}; }
  // Hands over the complete list each time, so a finger that was removed simply no longer appears.
  void PublishTouches() const {
    std::vector<TouchInput::Touch> touches;
    touches.reserve(fingers.size());
    for (const Finger& f : fingers) touches.push_back(f.touch);
    TouchInput::SetTouches(std::move(touches));
  }
  // The held mouse is a finger while the screen reports none of its own.
  void MouseFinger() {
    auto it = std::find_if(fingers.begin(), fingers.end(), [](const Finger& f) { return f.sdlId == kMouseFinger; });
    if (!mouseDown) {
      // Letting go removes the finger. It may be gone already, if a screen finger took its place.
      if (it != fingers.end()) fingers.erase(it);
    } else if (it != fingers.end()) {
      it->touch.position = ScreenPoint(mouse);
      // Set, not added to, because it is measured from the frame's start: a mouse going from 100
      // to 110 to 125 in one frame ends with 25. The y terms are swapped to make up positive.
      it->touch.deltaPosition = Vector2{mouse.x - mouseAtFrameStart.x, mouseAtFrameStart.y - mouse.y};
    } else if (std::none_of(fingers.begin(), fingers.end(), [](const Finger& f) { return f.sdlId != kMouseFinger; })) {
      // It is added only when no screen finger is down, so id 0 is free.
      fingers.push_back({kMouseFinger, {0, ScreenPoint(mouse), {}}});
      // Movement before the press does not count towards the finger's delta.
      mouseAtFrameStart = mouse;
    }
    PublishTouches();
  }
  // SDL gives finger positions as fractions of the window; ids as the lowest free number.
  void ScreenFinger(const SDL_TouchFingerEvent& t, Uint32 type) {
    const auto width = static_cast<float>(engine.screenWidth());
    const auto height = static_cast<float>(engine.screenHeight());
    // Clamping cannot repair a NaN, so such an event is dropped before it reaches any position.
    if (!std::isfinite(t.x) || !std::isfinite(t.y)) return;
    // On a screen of 1280 by 720, the fractions 0.5 and 0.25 give x 640 and y 540, counted from
    // the bottom.
    const Vector2 at{std::clamp(t.x, 0.0f, 1.0f) * width, (1 - std::clamp(t.y, 0.0f, 1.0f)) * height};
    auto it = std::find_if(fingers.begin(), fingers.end(), [&](const Finger& f) { return f.sdlId == t.fingerId; });
    if (type == SDL_FINGERUP) {
      if (it != fingers.end()) fingers.erase(it);
    } else if (it != fingers.end()) {
      // Adds up the steps of a frame, since several motions of one finger can arrive before the
      // next reset.
      it->touch.deltaPosition = Vector2{it->touch.deltaPosition.x + (at.x - it->touch.position.x),
                                        it->touch.deltaPosition.y + (at.y - it->touch.position.y)};
      it->touch.position = at;
    } else if (type == SDL_FINGERDOWN && fingers.size() < kMaxFingers && t.fingerId != kMouseFinger) {
      // The first real finger replaces the mouse's, which makes id 0 available again.
      std::erase_if(fingers, [](const Finger& f) { return f.sdlId == kMouseFinger; });
      // With ids 0 and 2 in use, the new finger gets 1. Motion of a finger that was not accepted,
      // such as an eleventh one, matches no branch and is ignored.
      int id = 0;
      while (std::any_of(fingers.begin(), fingers.end(), [id](const Finger& f) { return f.touch.fingerId == id; })) ++id;
      fingers.push_back({t.fingerId, {id, at, {}}});
    }
    PublishTouches();
  }

  // Tab: the selection moves to the next control drawn (from the first, after the last).
  void MoveFocus() {
    const std::vector<SceneNode*> order = drawer.FocusOrder();
    if (order.empty()) return;
    UiInput& to = Input();
    auto at = std::find(order.begin(), order.end(), to.selected());
    // With A, B and C drawn, B leads to C, and C leads back to A. A selection that is empty or not
    // among the drawn controls also leads to A.
    to.SetSelected(at == order.end() || std::next(at) == order.end() ? order.front() : *std::next(at));
  }

  static std::optional<char> KeyOf(SDL_Keycode sym) {
    switch (sym) {
      case SDLK_ESCAPE: return '\x1b';
      case SDLK_RETURN:
      case SDLK_KP_ENTER: return '\n';
      case SDLK_TAB: return '\t';
      default: break;
    }
    // SDL numbers the keypad's 1 to 9 in a row and puts 0 after 9, so 0 needs a line of its own.
    if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) return static_cast<char>('1' + (sym - SDLK_KP_1));
    if (sym == SDLK_KP_0) return '0';
    // The printable keys' codes are their characters.
    if (sym >= 0x20 && sym < 0x7F) return static_cast<char>(sym);
    return std::nullopt;
  }

  // Mouse positions come in window points; a high-density screen has more pixels than points.
  Vector2 ToPixels(int x, int y) const {
    // With a window 1280 points wide and a screen of 2560 pixels, x 100 becomes 200. A reported
    // size of zero falls back to a scale of 1 and avoids the division.
    int pointsWide = 0, pointsHigh = 0;
    SDL_GetWindowSize(window, &pointsWide, &pointsHigh);
    const float sx = pointsWide > 0 ? static_cast<float>(engine.screenWidth()) / static_cast<float>(pointsWide) : 1;
    const float sy = pointsHigh > 0 ? static_cast<float>(engine.screenHeight()) / static_cast<float>(pointsHigh) : 1;
    return Vector2{static_cast<float>(x) * sx, static_cast<float>(y) * sy};
  }

  // The scene's UI under the mouse, unless a GUI control of the last pass covers it.
  SceneNode* UiUnderMouse() const { return gui->Covers(mouse) ? nullptr : drawer.HitTest(mouse); }

  // Pointer data as UI events carry it: screen pixels with y growing upwards.
  PointerEventData DragData(Vector2 from) const {
    PointerEventData data;
    data.position = Vector2{mouse.x, static_cast<float>(engine.screenHeight()) - mouse.y};
    // The y difference is reversed to match y up: going from (100, 200) to (110, 190) gives (10,
    // 10).
    data.delta = Vector2{mouse.x - from.x, from.y - mouse.y};
    return data;
  }

  void PointerMoved() {
    // What the mouse is over is updated on each move, even when no drag can follow.
    Input().MoveTo(UiUnderMouse());
    SceneNode* origin = pressedOn.get();
    if (!mouseDown || !pressDelivered || !origin) return;
    // A press becomes a drag once the mouse has really moved, so a shaky click stays a click.
    constexpr float kDragThreshold = 10;
    if (!dragging) {
      // The distance is taken in a straight line from the press: 5 across and 5 down is about 7.1
      // and still a click, while 6 and 8 make 10 and start the drag.
      if (std::hypot(mouse.x - lastDragAt.x, mouse.y - lastDragAt.y) < kDragThreshold) return;
      dragging = true;
      Input().BeginDrag(*origin, DragData(lastDragAt));
      // BeginDrag can run scene code that destroys the pressed node, so the weak reference is read
      // again before Drag uses it.
      if (!(origin = pressedOn.get())) return;
    }
    Input().Drag(*origin, DragData(lastDragAt));
    // Moved on only after Drag, so the first Drag carries the whole way from the press, as
    // BeginDrag did.
    lastDragAt = mouse;
  }
  void PointerPressed() {
    // Cleared first, so a press that hits no scene UI leaves nothing of an earlier one behind.
    pressDelivered = false;
    dragging = false;
    if (SceneNode* over = UiUnderMouse()) {
      pressedOn = over;
      lastDragAt = mouse;
      Input().Press(*over);
      pressDelivered = true;
    }
  }
  void PointerReleased() {
    // The scene hears of a release only if it was given the press.
    if (!pressDelivered) return;
    pressDelivered = false;
    // The drag ends on the node where it began, provided that node still exists, and before the
    // release is reported.
    if (SceneNode* origin = pressedOn.get(); origin && dragging) Input().EndDrag(*origin, DragData(lastDragAt));
    dragging = false;
    pressedOn.reset();
    // Gets the UI now under the mouse, which can differ from the pressed node or be null.
    Input().Release(UiUnderMouse());
  }

  // Needs the previous pass to be closed. Passes the gathered input to ImGui, then opens one bare
  // window over the whole screen to hold the GUI.
  void BeginPass() {
    ImGuiIO& io = ImGui::GetIO();
    const auto width = static_cast<float>(engine.screenWidth());
    const auto height = static_cast<float>(engine.screenHeight());
    io.DisplaySize = ImVec2(width, height);
    // ImGui requires a time step above zero, so a frame without elapsed time counts as 0.1 ms.
    io.DeltaTime = static_cast<float>(std::max(engine.unscaledDeltaTime(), 1e-4));
    io.MousePos = ImVec2(mouse.x, mouse.y);
    io.MouseDown[0] = mouseDown;
    io.MouseWheel = wheel;
    wheel = 0;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(width, height));
    ImGui::Begin("##screen", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                     ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoFocusOnAppearing);
    gui->BeginPass(mouse, mouseDown, height);
    // From here until Present, GUI code finds this window's GUI as the current one.
    ImmediateGui::SetCurrent(gui.get());
    passOpen = true;
  }

  // Closes the open pass, renders it off screen and copies it to the window. With `capture` set,
  // the pixels are also read back.
  void Present(Image* capture) {
    const auto started = std::chrono::steady_clock::now();
    gui->EndPass();
    ImGui::End();
    // Has to come before Render, which ends the ImGui frame and fixes the draw lists.
    drawer.Draw(engine, *painter);
    ImGui::Render();
    // Render has ended the ImGui frame, so the destructor must not end it again.
    passOpen = false;
    if (ImmediateGui::Current() == gui.get()) ImmediateGui::SetCurrent(nullptr);
    // The size the pass was laid out for; the engine's may have changed since BeginPass.
    const ImVec2 size = ImGui::GetIO().DisplaySize;
    const int width = static_cast<int>(size.x), height = static_cast<int>(size.y);
    BindTarget(width, height);
    glViewport(0, 0, width, height);
    glClearColor(kClearColor.r, kClearColor.g, kClearColor.b, kClearColor.a);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    // Read while the off-screen buffer is still bound, and so at the pass's size, not the
    // window's.
    if (capture) Read(*capture, width, height);
    int shownWidth = 0, shownHeight = 0;
    SDL_GL_GetDrawableSize(window, &shownWidth, &shownHeight);
    gl.bindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    gl.bindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The window may differ in size from the frame, for instance just after a resize; the copy
    // then stretches the picture to fit.
    gl.blitFramebuffer(0, 0, width, height, 0, 0, shownWidth, shownHeight, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    gl.bindFramebuffer(GL_FRAMEBUFFER, 0);
    SDL_GL_SwapWindow(window);
    // Covers closing the pass, drawing, any read-back and the swap.
    lastPresentSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  }

  void BindTarget(int width, int height) {
    // The buffers are made on first use and again when the size changes; otherwise the existing
    // ones are only bound.
    if (framebuffer == 0 || width != targetWidth || height != targetHeight) {
      if (framebuffer) gl.deleteFramebuffers(1, &framebuffer);
      if (colorBuffer) gl.deleteRenderbuffers(1, &colorBuffer);
      gl.genFramebuffers(1, &framebuffer);
      gl.genRenderbuffers(1, &colorBuffer);
      gl.bindRenderbuffer(GL_RENDERBUFFER, colorBuffer);
      gl.renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, std::max(width, 1), std::max(height, 1));
      gl.bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
      gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer);
      // An incomplete buffer is logged, and the frame carries on.
      if (gl.checkFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        engine.log().Write(LogType::Error, "PreviewWindow: the frame buffer is incomplete");
      targetWidth = width;
      targetHeight = height;
    }
    gl.bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  }

  // Expects BindTarget's framebuffer to be bound, and returns the rows with the top one first.
  static void Read(Image& image, int width, int height) {
    image.width = width;
    image.height = height;
    // Four bytes a pixel: 1280 by 720 takes 3,686,400. Widening before the multiplication keeps
    // large sizes from overflowing an int.
    image.rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    // OpenGL's rows start at the bottom.
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> swap(row);
    // Swaps each row in the upper half with its mirror: of 5 rows, 0 goes with 4 and 1 with 3, and
    // the middle one stays.
    for (int y = 0; y < height / 2; ++y) {
      std::uint8_t* a = image.rgba.data() + static_cast<std::size_t>(y) * row;
      std::uint8_t* b = image.rgba.data() + static_cast<std::size_t>(height - 1 - y) * row;
      std::copy(a, a + row, swap.data());
      std::copy(b, b + row, a);
      std::copy(swap.data(), swap.data() + row, b);
    }
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;  // the screen is opaque
  }
};

PreviewWindow::PreviewWindow(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
PreviewWindow::~PreviewWindow() = default;

// SDL's offscreen driver needs no display server. Otherwise DISPLAY or WAYLAND_DISPLAY must be set
// and not empty; whether a server answers shows only in Open.
bool PreviewWindow::DisplayAvailable() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && std::string_view(driver) == "offscreen") return true;
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

std::unique_ptr<PreviewWindow> PreviewWindow::Open(Engine& engine, PreviewWindowSettings settings) {
  // Tested before an Impl exists, because its destructor would clear the flag of the window
  // already open.
  if (Impl::s_open) throw PreviewWindowError("PreviewWindow: a window is open already");
  auto impl = std::make_unique<Impl>(engine, std::move(settings));
  impl->OpenWindow();
  return std::unique_ptr<PreviewWindow>(new PreviewWindow(std::move(impl)));
}

UiSceneDrawer& PreviewWindow::drawer() { return m_impl->drawer; }
UiInput& PreviewWindow::input() { return m_impl->Input(); }
double PreviewWindow::lastPresentSeconds() const { return m_impl->lastPresentSeconds; }

// Presents the pass at once, with whatever GUI code has drawn into it so far, and leaves none
// open, so the next Frame starts with input.
Image PreviewWindow::Capture() {
  Image image;
  if (!m_impl->passOpen) m_impl->BeginPass();  // nothing ran since the last frame shown: show it again
  m_impl->Present(&image);
  return image;
}

// The size is in window points. The engine is told straight away instead of when SDL's resize
// event is handled.
void PreviewWindow::Resize(int width, int height) {
  SDL_SetWindowSize(m_impl->window, std::max(width, 1), std::max(height, 1));
  m_impl->SyncScreenSize();
}

void PreviewWindow::PostMouseMove(Vector2 position) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = SDL_GetWindowID(m_impl->window);
  e.motion.x = static_cast<Sint32>(position.x);
  e.motion.y = static_cast<Sint32>(position.y);
  SDL_PushEvent(&e);
}

// A press and a release posted together are handled in two successive frames, as with a real
// mouse.
void PreviewWindow::PostMouseButton(Vector2 position, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.windowID = SDL_GetWindowID(m_impl->window);
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = static_cast<Sint32>(position.x);
  e.button.y = static_cast<Sint32>(position.y);
  SDL_PushEvent(&e);
}

// Takes screen pixels with y down and turns them into SDL's fractions, which ScreenFinger turns
// back: x 320 of 1280 is sent as 0.25.
void PreviewWindow::PostFinger(std::int64_t finger, Vector2 position, FingerPhase phase) {
  SDL_Event e{};
  e.type = phase == FingerPhase::Down ? SDL_FINGERDOWN : phase == FingerPhase::Up ? SDL_FINGERUP : SDL_FINGERMOTION;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = finger;
  // At least 1, so the divisions below cannot be by zero.
  const auto width = static_cast<float>(std::max(m_impl->engine.screenWidth(), 1));
  const auto height = static_cast<float>(std::max(m_impl->engine.screenHeight(), 1));
  e.tfinger.x = position.x / width;
  e.tfinger.y = position.y / height;
  e.tfinger.pressure = phase == FingerPhase::Up ? 0.0f : 1.0f;
  SDL_PushEvent(&e);
}

// Posts a key press without a release, which is enough because Handle acts on presses alone.
void PreviewWindow::PostKey(char key) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.windowID = SDL_GetWindowID(m_impl->window);
  e.key.state = SDL_PRESSED;
  switch (key) {
    case '\x1b': e.key.keysym.sym = SDLK_ESCAPE; break;
    case '\n': e.key.keysym.sym = SDLK_RETURN; break;
    case '\t': e.key.keysym.sym = SDLK_TAB; break;
    // Going through unsigned char keeps characters above 0x7F from becoming negative codes; KeyOf
    // has no character for them and they are ignored.
    default: e.key.keysym.sym = static_cast<SDL_Keycode>(static_cast<unsigned char>(key)); break;
  }
  SDL_PushEvent(&e);
}

}  // namespace quorvel
