/*
 * Tells the script runtime which callback shapes it can pass to the host, and keeps a separate
 * list of shapes that are not registered. Registration fills one runtime in three layers: the
 * inherited shapes, those of the host API bindings, then the rows written here. The other list is
 * plain static data with no link to registration: changing it registers nothing, and a shape added
 * to the rows does not leave the list by itself.
 */
#include "product/quorvel_method_adapter.h"

#include "host_api/host_bindings.h"
#include "hotfix/delegate_shapes.h"
#include "platform/script/script_runtime.h"

namespace quorvel {

void QuorvelMethodAdapter::DelegaterRegister(ScriptRuntime& runtime) {
  using S = DelegateShapes;
  // An override replaces the base version, so without this call the shell's shapes would be
  // missing from the runtime.
  DefaultMethodAdapter::DelegaterRegister(runtime);
  // The callbacks that the host API's rows take, registered by their binding files.
  HostBindings::RegisterCallbackShapes(runtime);
  // Types are given by full script-side name or by a constant of DelegateShapes; the compiler does
  // not check the strings, so a misspelt name still builds.
  S::Action(runtime, {"System.String[]"});
  S::Action(runtime, {S::kText, S::kFloat});
  S::Action(runtime, {"System.Collections.Generic.Dictionary<System.String,System.String>"});
  // The template arguments and the listed names describe the same two parameters, so they must
  // change together and in the same order.
  S::ActionConverter<std::int32_t, std::int32_t>(runtime, {S::kInt, S::kInt});  // UI callback of (int, int)
  S::Action(runtime, {S::kText, "System.UInt32", S::kInt});
  S::Action(runtime, {"System.UInt32", S::kInt});
  S::Action(runtime, {"System.UInt32", S::kBool});
  S::Action(runtime, {"System.UInt32", S::kText});
  S::Action(runtime, {S::kBool});  // also the shell's: registering a shape twice is harmless
  S::Function(runtime, S::kInt, {S::kBytes, S::kInt});
  S::Action(runtime, {S::kText, S::kInt, S::kInt});
}

std::span<const DroppedDelegateShape> QuorvelMethodAdapter::DroppedShapes() {
  // Static, because the returned span only points at these rows and would dangle over a local
  // array. The first string describes a row and the second what it depends on; the WebSocket text
  // action is listed twice, so entries are rows, not unique shapes.
  static constexpr DroppedDelegateShape kDropped[] = {
      {"action (video player, long)", "video player"},
      {"converter video frame-ready callback", "video player"},
      {"action (video player)", "video player"},
      {"converter video event callback", "video player"},
      {"action (video player, text)", "video player"},
      {"converter video error callback", "video player"},
      {"action (video player, double)", "video player"},
      {"converter video time callback", "video player"},
      {"action (RTC statistics)", "voice and video SDK"},
      {"converter RTC statistics callback", "voice and video SDK"},
      {"converter UI callback of 2D texture", "engine UI callback types, 2D texture"},
      {"action (WebSocket)", "WebSocket client"},
      {"converter WebSocket open callback", "WebSocket client"},
      {"action (WebSocket, text)", "WebSocket client"},
      {"converter WebSocket message callback", "WebSocket client"},
      {"action (WebSocket, byte array)", "WebSocket client"},
      {"converter WebSocket binary-message callback", "WebSocket client"},
      {"action (WebSocket, ushort, text)", "WebSocket client"},
      {"converter WebSocket closed callback", "WebSocket client"},
      {"action (WebSocket, exception)", "WebSocket client"},
      {"converter WebSocket error callback", "WebSocket client"},
      {"action (WebSocket, text), a second time", "WebSocket client"},
      {"converter WebSocket error-description callback", "WebSocket client"},
      {"converter RTC join-channel-success callback", "voice and video SDK"},
      {"converter RTC rejoin-channel-success callback", "voice and video SDK"},
      {"converter RTC user-joined callback", "voice and video SDK"},
      {"action (uint, RTC offline reason)", "voice and video SDK"},
      {"converter RTC user-offline callback", "voice and video SDK"},
      {"converter RTC leave-channel callback", "voice and video SDK"},
      {"converter RTC user-muted callback", "voice and video SDK"},
      {"converter RTC user-video-muted callback", "voice and video SDK"},
      {"converter RTC connection-interrupted callback", "voice and video SDK"},
      {"converter RTC connection-lost callback", "voice and video SDK"},
      {"action (uint, text, transform)", "transform in the host API"},
      {"action (ePickImageFinishReason, 2D texture)", "media library, 2D texture"},
      {"converter MediaLibrary.PickImageCompletion", "media library"},
      {"converter MediaLibrary.SaveImageToGalleryCompletion", "media library"},
      {"action (media player, media event kind, media error code)", "video playback package"},
      {"converter UI callback of (media player, event kind, error code)", "video playback package"},
      {"action (2D texture)", "2D texture"},
      {"converter extracted-frame callback", "video playback package"},
  };
  // The span takes its length from the array, so a new row needs no count changed.
  return kDropped;
}

}  // namespace quorvel
