/*
 * Hands a panel's quit request on to the host call-out.
 */
#include "launch/base_launcher_ui.h"

#include "core/host_call_out.h"

namespace quorvel {

void BaseLancherUI::QuitApp() { HostCallOut::QuitApp(); }

}  // namespace quorvel
