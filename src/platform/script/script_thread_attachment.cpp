#include "platform/script/script_thread_attachment.h"

#include "platform/script/mono_embedding.h"

namespace quorvel {

ScriptThreadAttachment::ScriptThreadAttachment() {
  // Before any runtime exists there is nothing to attach to.
  if (script_detail::JitStarted() && mono_domain_get() == nullptr) {
    m_thread = mono_thread_attach(script_detail::RootDomain());
    script_detail::SetHostThread(true);
  }
}

ScriptThreadAttachment::~ScriptThreadAttachment() {
  if (m_thread == nullptr) return;
  script_detail::SetHostThread(false);
  mono_thread_detach(static_cast<MonoThread*>(m_thread));
}

}  // namespace quorvel
