#include "launch/base_launcher_ui.h"

namespace quorvel {

void BaseLancherUI::QuitApp() {
  if (Engine* engine = Engine::Current()) engine->Quit(0);
}

}  // namespace quorvel
