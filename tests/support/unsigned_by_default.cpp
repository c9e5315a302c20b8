// Compiled into every test program (not through the support library, whose unreferenced objects
// the linker drops): in-process tests read content unsigned, as a shell built without a key does,
// whatever key this build carries. The signed path is what SignedContentTest sets up with its own
// keys, and what the end-to-end tests drive through the real shell, which keeps the build's key.
#include "launch/content_signature.h"

namespace {
[[maybe_unused]] const bool kUnsigned = [] {
  quorvel::ContentSignature::SetPublicKeyForTests(std::nullopt);
  return true;
}();
}  // namespace
