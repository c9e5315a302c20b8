// Host messages, through the engine's own delivery (posted, then one frame): the dispatcher's
// "ClientCallBack" envelopes, push events to the receiver, and the answers NativePlugins' facades
// take (pictures, gallery, upload, speech, dialogs). The first input byte picks the message, the
// rest is its text. A refused text reaches no handler; one accepted reaches it once.
#include <string>
#include <vector>

#include "core/host_message.h"
#include "fuzz_engine.h"
#include "fuzz_input.h"
#include "hotfix/client_message_dispatcher.h"
#include "native/android/getui_push_main.h"
#include "native/android/media_library_android.h"
#include "native/device.h"
#include "native/media_library.h"
#include "native/native_plugins.h"
#include "native/system_dialog.h"
#include "platform/json/json.h"

namespace {

using namespace quorvel;

// Each run registers pick, save, upload and dialog callbacks, posts a single message, steps the
// engine and compares what was recorded with what the text should have caused. The engine, its
// nodes and the dispatcher and push handlers are set up once per process and shared by later
// inputs. Both kinds of callback write to the one static record that Seen_() returns, so it has to
// be cleared before each message. It keeps counts rather than flags so that a second delivery
// shows up.
struct Seen {
  std::vector<std::string> dispatched;
  int payloads{0};
  int finished{0}, failed{0}, saved{0}, uploaded{0}, dialogAnswers{0};
  bool savedValue{false}, uploadedValue{false};
  bool emptyPaths{false};
  std::string joinedPaths;
};

Seen& Seen_() {
  static Seen seen;
  return seen;
}

// The Android facade needs the host's JVM to be made; this one reads pick answers as it does.
class AndroidAnswers : public MediaLibrary {
 public:
  std::pair<std::vector<std::string>, ePickImageFinishReason> ParsePickImageFinishedPaths(const JsonValue& data) override {
    return MediaLibraryAndroid::PickAnswerPaths(data);
  }
};

void SetUp(Engine& engine) {
  // Registered ahead of the first mediaLibrary() call below, so that the facade handed out can be
  // the one that reads Android answers.
  NativePlugins::Register<MediaLibrary, AndroidAnswers>();
  engine.CreateNode(std::string(HostMessage::kDispatcherNode)).AddComponent<ClientMessageDisPatcher>();
  ClientMessageDisPatcher::Singleton->ClientCallBackAction().push_back(
      [](const std::string& message) { Seen_().dispatched.push_back(message); });
  // Its start registers with the push SDK, which needs the host's JVM: the receiver stays
  // disabled, and host messages reach it all the same.
  GetuiPushMain& push = GetuiPushMain::Ensure(engine);
  // Has to come before the Step at the end of SetUp, as a frame with the receiver enabled could
  // run its start.
  push.setEnabled(false);
  GetuiPushMain::SetPayloadHandler([](const PayloadData&) { ++Seen_().payloads; });
  engine.CreateNode(std::string(NativePlugins::kNodeName)).AddComponent<NativePlugins>();
  (void)NativePlugins::device();
  (void)NativePlugins::systemDialog();
  (void)NativePlugins::mediaLibrary();
  engine.Step(1.0 / 60);
}

// The target's own reading of a yes/no answer, to hold against the facade's. ASCII case is ignored
// but nothing is trimmed: "TRUE" is accepted with value true, "true " is refused. A refused text
// also leaves value false, so callers must look at the result first.
bool IsTrueFalse(std::string_view text, bool& value) {
  std::string lower;
  for (char c : text) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  value = lower == "true";
  return lower == "true" || lower == "false";
}

struct Message {
  std::string_view node, method;
};
// The order decides which input byte means which message: with ten entries, byte 25 gives index 5,
// SaveImageToGalleryFinished. Inserting an entry changes what saved inputs exercise. The checks
// below compare these method names as text, so a renamed one must change there too.
constexpr Message kMessages[] = {
    {HostMessage::kDispatcherNode, "ClientCallBack"},
    {HostMessage::kPushReceiverNode, "onReceiveMessage"},
    {HostMessage::kPushReceiverNode, "onNotificationMessageArrived"},
    {HostMessage::kPushReceiverNode, "onNotificationMessageClicked"},
    {NativePlugins::kNodeName, "PickImageFinished"},
    {NativePlugins::kNodeName, "SaveImageToGalleryFinished"},
    {NativePlugins::kNodeName, "UpLoadImageFinished"},
    {NativePlugins::kNodeName, "OnChivoxMessageReceived"},
    {NativePlugins::kNodeName, "OnChivoxInitComplete"},
    {NativePlugins::kNodeName, "OnSystemCallback"},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The selector byte must exist: without it data[0] is out of bounds and size - 1 wraps around.
  if (size == 0) return 0;
  Engine& engine = fuzz::TheEngine();
  // The static initialiser runs SetUp for the first non-empty input only. Running it again would
  // add a second dispatcher listener, and one message would then count as two.
  static const bool ready = (SetUp(engine), true);
  (void)ready;
  const Message& message = kMessages[data[0] % std::size(kMessages)];
  const std::string text(fuzz::Text(data + 1, size - 1));

  Seen& seen = Seen_();
  // Assigned in place, so the object keeps its address and the handlers from SetUp and the
  // references captured below stay valid.
  seen = Seen{};
  MediaLibrary& media = *NativePlugins::mediaLibrary();
  media.SeletePhotos(
      [&seen](const std::vector<std::string>& paths) {
        ++seen.finished;
        seen.emptyPaths = seen.emptyPaths || paths.empty();
        // Rebuilds the host's single string from the pieces, for the comparison further down.
        // Paths "a" and "b" give "a;b"; if the parser dropped the empty piece of "a;;b", the
        // result would differ from what was sent.
        for (std::size_t i = 0; i < paths.size(); ++i) seen.joinedPaths += (i == 0 ? "" : ";") + paths[i];
      },
      [&seen](int) { ++seen.failed; }, true);
  // Only the start of a PNG signature, not a whole picture. The calls below take its address, and
  // it lives until after the frame that delivers the message.
  const std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G'};
  media.SaveImageToGallery(&png, [&seen](bool v) { ++seen.saved, seen.savedValue = v; });
  media.PickUploadImage(&png, "key", "token", [&seen](bool v) { ++seen.uploaded, seen.uploadedValue = v; });
  // All three answers raise the same counter, so two different buttons firing for one dialog are
  // caught as well as one firing twice.
  MessageParams answers([&seen] { ++seen.dialogAnswers; }, [&seen] { ++seen.dialogAnswers; }, [&seen] { ++seen.dialogAnswers; });
  NativePlugins::systemDialog()->ShowDialog("t", "m", "y", "n", std::move(answers));

  engine.PostHostMessage(std::string(message.node), std::string(message.method), text);
  engine.Step(1.0 / 60);

  const bool dispatcher = message.method == "ClientCallBack";
  // No condition on the text here: even an empty or malformed one must reach the dispatcher's
  // listener once, unchanged.
  fuzz::Require(seen.dispatched.size() == (dispatcher ? 1u : 0u), "a dispatched message reached its listener other than once");
  if (dispatcher) fuzz::Require(seen.dispatched.front() == text, "the dispatcher changed the message");
  // Checked in one direction: a handled payload proves the text was a valid envelope, but a valid
  // envelope that goes unhandled is not reported.
  if (seen.payloads > 0) {
    const std::optional<JsonValue> envelope = JsonValue::Parse(text);
    fuzz::Require(message.method == "onReceiveMessage" && seen.payloads == 1, "a payload handled other than once");
    fuzz::Require(envelope && envelope->isObject() && envelope->GetString("payload"), "a refused push message was handled");
  }
  fuzz::Require(seen.finished + seen.failed <= 1, "one pick answer finished twice");
  fuzz::Require(!seen.emptyPaths, "a pick finished with no paths");
  // A failed pick needs only a JSON object sent to PickImageFinished; a finished one must also
  // carry the selected reason and the same paths.
  if (seen.finished + seen.failed > 0) {
    const std::optional<JsonValue> answer = JsonValue::Parse(text);
    fuzz::Require(message.method == "PickImageFinished" && answer && answer->isObject(), "a refused pick answer was handled");
    if (seen.finished > 0) {
      fuzz::Require(answer->GetString(MediaLibraryAndroid::kFinishReason) == MediaLibraryAndroid::kPickImageSelected,
                    "a pick finished without being selected");
      const std::string sent = answer->GetString(MediaLibraryAndroid::kImagePath).value_or("");
      fuzz::Require(seen.joinedPaths == sent, "the picked paths are not the ones the host sent");
    }
  }
  bool value = false;
  if (message.method == "SaveImageToGalleryFinished") {
    const bool accepted = IsTrueFalse(text, value);
    // Checked in both directions, unlike the pick: "False" must arrive once as false, and "yes"
    // must not arrive at all.
    fuzz::Require(seen.saved == (accepted ? 1 : 0) && (!accepted || seen.savedValue == value), "a gallery answer misread");
  } else {
    fuzz::Require(seen.saved == 0, "a gallery answer from nowhere");
  }
  if (message.method == "UpLoadImageFinished") {
    const bool accepted = IsTrueFalse(text, value);
    fuzz::Require(seen.uploaded == (accepted ? 1 : 0) && (!accepted || seen.uploadedValue == value), "an upload answer misread");
  } else {
    fuzz::Require(seen.uploaded == 0, "an upload answer from nowhere");
  }
  // Zero is fine whatever the message, since the text may not be an answer the dialog accepts.
  fuzz::Require(seen.dialogAnswers <= 1, "one dialog answered twice");
  return 0;
}
