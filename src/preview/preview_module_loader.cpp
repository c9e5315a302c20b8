// The shell's side of PreviewModule (in an object of its own: what the shell links of the preview
// must not pull the window's code, and with it SDL2 and OpenGL, into the program).
#include "platform/base/shared_module.h"
#include "preview/preview_module.h"

namespace quorvel {

const PreviewModule* PreviewModule::Load(std::string& error) { return SharedModule::Load<PreviewModule>(error); }

}  // namespace quorvel
