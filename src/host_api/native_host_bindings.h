// NativeHostBindingRows: the host API rows of the native services, the prefs store and the user
// info record (C# in host_api/api/Native.cs and Storage.cs). HostBindings registers them with its own.
#pragma once

#include <span>

#include "platform/script/script_runtime.h"

namespace quorvel {

[[nodiscard]] std::span<const ScriptInternalCall> NativeHostBindingRows();
// The callback shapes these rows take.
void RegisterNativeHostCallbackShapes(ScriptRuntime& runtime);

}  // namespace quorvel
