#include "product/quorvel_method_adapter.h"

#include "platform/engine_ui.h"
#include "platform/script_runtime.h"

namespace quorvel {

void QuorvelMethodAdapter::DelegaterRegister(ScriptRuntime& runtime) {
  DefaultMethodAdapter::DelegaterRegister(runtime);
  auto action = [&runtime](std::initializer_list<std::string_view> params) {
    runtime.RegisterDelegateShape(ScriptDelegate::ActionShape(params));
  };
  action({"System.String[]"});                                            // 1
  action({"System.String", "System.Single"});                             // 2
  action({"System.Collections.Generic.Dictionary<System.String,System.String>"});  // 11
  using PairListener = UiEvent<std::int32_t, std::int32_t>::Listener;                // 15
  runtime.RegisterDelegateConverter<PairListener>(
      ScriptDelegate::ActionShape({"System.Int32", "System.Int32"}), [](ScriptDelegate d) -> PairListener {
        return [d](std::int32_t a, std::int32_t b) {
          if (!d.IsNull()) d.Invoke({ScriptValue(a), ScriptValue(b)});
        };
      });
  action({"System.String", "System.UInt32", "System.Int32"});             // 28
  action({"System.UInt32", "System.Int32"});                              // 29
  action({"System.UInt32", "System.Boolean"});                            // 36
  action({"System.UInt32", "System.String"});                             // 37
  action({"System.Boolean"});                                             // 45, a second time
  runtime.RegisterDelegateShape(ScriptDelegate::FunctionShape("System.Int32", {"System.Byte[]", "System.Int32"}));  // 51
  action({"System.String", "System.Int32", "System.Int32"});              // 52
}

std::span<const DroppedDelegateRow> QuorvelMethodAdapter::DroppedRows() {
  static constexpr DroppedDelegateRow kDropped[] = {
      {3, "action (video player, long)", "video player"},
      {4, "converter video frame-ready callback", "video player"},
      {5, "action (video player)", "video player"},
      {6, "converter video event callback", "video player"},
      {7, "action (video player, text)", "video player"},
      {8, "converter video error callback", "video player"},
      {9, "action (video player, double)", "video player"},
      {10, "converter video time callback", "video player"},
      {12, "action (RTC statistics)", "voice and video SDK"},
      {13, "converter RTC statistics callback", "voice and video SDK"},
      {14, "converter UI callback of 2D texture", "engine UI callback types, 2D texture"},
      {16, "action (WebSocket)", "WebSocket client"},
      {17, "converter WebSocket open callback", "WebSocket client"},
      {18, "action (WebSocket, text)", "WebSocket client"},
      {19, "converter WebSocket message callback", "WebSocket client"},
      {20, "action (WebSocket, byte array)", "WebSocket client"},
      {21, "converter WebSocket binary-message callback", "WebSocket client"},
      {22, "action (WebSocket, ushort, text)", "WebSocket client"},
      {23, "converter WebSocket closed callback", "WebSocket client"},
      {24, "action (WebSocket, exception)", "WebSocket client"},
      {25, "converter WebSocket error callback", "WebSocket client"},
      {26, "action (WebSocket, text), a second time", "WebSocket client"},
      {27, "converter WebSocket error-description callback", "WebSocket client"},
      {30, "converter RTC join-channel-success callback", "voice and video SDK"},
      {31, "converter RTC rejoin-channel-success callback", "voice and video SDK"},
      {32, "converter RTC user-joined callback", "voice and video SDK"},
      {33, "action (uint, RTC offline reason)", "voice and video SDK"},
      {34, "converter RTC user-offline callback", "voice and video SDK"},
      {35, "converter RTC leave-channel callback", "voice and video SDK"},
      {38, "converter RTC user-muted callback", "voice and video SDK"},
      {39, "converter RTC user-video-muted callback", "voice and video SDK"},
      {40, "converter RTC connection-interrupted callback", "voice and video SDK"},
      {41, "converter RTC connection-lost callback", "voice and video SDK"},
      {42, "action (uint, text, transform)", "transform in the host API"},
      {43, "action (ePickImageFinishReason, 2D texture)", "media library, 2D texture"},
      {44, "converter MediaLibrary.PickImageCompletion", "media library"},
      {46, "converter MediaLibrary.SaveImageToGalleryCompletion", "media library"},
      {47, "action (media player, media event kind, media error code)", "video playback package"},
      {48, "converter UI callback of (media player, event kind, error code)", "video playback package"},
      {49, "action (2D texture)", "2D texture"},
      {50, "converter extracted-frame callback", "video playback package"},
  };
  return kDropped;
}

}  // namespace quorvel
