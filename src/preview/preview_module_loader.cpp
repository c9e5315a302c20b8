// The shell's side of PreviewModule (in an object of its own: what the shell links of the preview
// must not pull the window's code, and with it SDL2 and OpenGL, into the program).
#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "preview/preview_module.h"

namespace quorvel {

const PreviewModule* PreviewModule::Load(std::string& error) {
  static const PreviewModule* loaded = nullptr;
  if (loaded) return loaded;
  std::error_code ec;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) {
    error = "the program's own folder is unknown: " + ec.message();
    return nullptr;
  }
  const std::filesystem::path places[] = {program.parent_path() / "quorvel-preview.so",
                                          program.parent_path().parent_path() / "lib" / "quorvel" / "quorvel-preview.so"};
  for (const std::filesystem::path& place : places) {
    if (!std::filesystem::is_regular_file(place, ec)) continue;
    // Bound at once, so a module of another build fails here, not in the middle of a frame.
    void* handle = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = ::dlerror();
      error = why ? why : ("cannot open " + place.string());
      return nullptr;
    }
    using Entry = const PreviewModule* (*)();
    auto entry = reinterpret_cast<Entry>(::dlsym(handle, "quorvel_preview_module"));
    if (!entry) {
      error = place.string() + " is not the preview module";
      return nullptr;
    }
    loaded = entry();  // kept open for the process's life: its code draws every frame
    return loaded;
  }
  error = "the preview module (quorvel-preview.so) is not installed beside " + program.string();
  return nullptr;
}

}  // namespace quorvel
