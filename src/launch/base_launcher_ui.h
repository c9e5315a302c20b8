// BaseLancherUI: base of the launcher's panels. Showing and hiding activate and deactivate the
// panel's scene node.
#pragma once

#include "engine/engine.h"

namespace quorvel {

class BaseLancherUI : public Component {
 public:
  virtual void Show() { node().setActive(true); }
  virtual void Hide() { node().setActive(false); }

  // Leaves the app: the process ends when it runs by itself; hosted, the host is told "backToNative".
  static void QuitApp();
};

}  // namespace quorvel
