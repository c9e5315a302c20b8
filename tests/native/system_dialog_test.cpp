// Dialogs shown by the stand-in host, answered by host messages.
#include <gtest/gtest.h>

#include "native/system_dialog.h"
#include "native_env.h"

namespace quorvel {
namespace {

using test::HostJournal;
using test::NativeEnv;
using test::Script;

// The button text goes in through Script, the host answers when a dialog is shown, and Deliver
// carries the answer to the dialog, which picks the handler by the number in the text.
TEST(SystemDialogTest, TheAnswerRunsOneHandlerAndClosesTheDialog) {
  NativeEnv n;
  SystemDialog* dialog = NativePlugins::systemDialog();
  ASSERT_NE(dialog, nullptr);
  // Each row pairs the host's button text with the handler it must run: "4" reaches the second one
  // and "2" the third, while "7" reaches none. "yes" is not a number: that is logged, and the
  // first handler still runs.
  struct Case {
    const char* button;
    const char* ran;
  } cases[] = {{"4", "remind"}, {"7", ""}, {"yes", "rate"}, {"2", "declined"}, {"", ""}};
  for (const Case& c : cases) {
    // The handlers append to a string that starts empty for each row, so two of them running would
    // show as "rateremind" and not pass for one.
    std::string ran;
    Script("dialog.button", c.button);
    dialog->ShowRateUsPopUP("评分", "喜欢吗", "好", "稍后", "不", MessageParams([&] { ran += "rate"; }, [&] { ran += "remind"; }, [&] { ran += "declined"; }));
    EXPECT_TRUE(dialog->waiting());
    n.Deliver();
    EXPECT_EQ(ran, c.ran) << c.button;
    EXPECT_FALSE(dialog->waiting()) << c.button;
  }
  EXPECT_TRUE(n.env.logs.Contains("StringToInt error from yes"));
  EXPECT_TRUE(n.env.logs.Contains("ShowRateUsPopUP title=评分 message=喜欢吗 rate=好 remind=稍后 declined=不"));
  (void)HostJournal();
  // The journal is read and dropped just above, so the comparison below sees these two dialogs
  // alone. It needs no Deliver, because the host notes its answer as soon as it is asked to show a
  // dialog.
  dialog->ShowDialog("t", "m", "是", "否", MessageParams());
  dialog->ShowMessage("t", "m", "ok", std::nullopt);
  EXPECT_EQ(HostJournal(), "ShowDialogPopup(t|m|是|否)\n-> NativePlugins.OnSystemCallback()\n"
                           "ShowMessagePopup(t|m|ok)\n-> NativePlugins.OnSystemCallback()");
}

// A dialog the host fails to show closes at once, unanswered, instead of waiting forever.
TEST(SystemDialogTest, ADialogTheHostCannotShowClosesAtOnce) {
  NativeEnv n;
  SystemDialog* dialog = NativePlugins::systemDialog();
  Script("dialog.broken", "true");
  std::string ran;
  dialog->ShowDialog("t", "m", "是", "否", MessageParams([&] { ran += "yes"; }, [&] { ran += "no"; }));
  // This is checked before Deliver, so the failed show itself must have closed the dialog, not a
  // later answer.
  EXPECT_FALSE(dialog->waiting());
  n.Deliver();
  EXPECT_EQ(ran, "");
  EXPECT_TRUE(n.env.logs.Contains("the host cannot show dialogs now", LogType::Exception));
  EXPECT_TRUE(n.env.logs.Contains("[SystemDialog] the host could not show the dialog", LogType::Error));
}

TEST(SystemDialogTest, ANewDialogReplacesTheWaitingOne) {
  NativeEnv n;
  SystemDialog* dialog = NativePlugins::systemDialog();
  std::string ran;
  Script("dialog.button", "3");
  dialog->ShowDialog("a", "first", "y", "n", MessageParams([&] { ran += "first"; }));
  // Nothing has been delivered yet, so the first dialog is still waiting. Its handler is dropped
  // without running, which is why the result is "second" and not "firstsecond".
  dialog->ShowDialog("b", "second", "y", "n", MessageParams([&] { ran += "second"; }));
  n.Deliver();  // two answers arrive: the first runs the second dialog's handler, the other finds none waiting
  EXPECT_EQ(ran, "second");
}

// A handler may show the next dialog at once: the answer that ran it must not close the new one.
TEST(SystemDialogTest, AHandlerThatShowsTheNextDialogKeepsIt) {
  NativeEnv n;
  SystemDialog* dialog = NativePlugins::systemDialog();
  std::string ran;
  dialog->ShowMessage("a", "first", "ok", MessageParams([&] {
    ran += "first;";
    dialog->ShowMessage("b", "second", "ok", MessageParams([&] { ran += "second;"; }));
  }));
  // The answer is passed in directly, so the second dialog is opened by a handler that runs inside
  // this very call and must still be waiting when it returns.
  dialog->OnSystemCallback("5");
  EXPECT_TRUE(dialog->waiting());
  dialog->OnSystemCallback("5");
  EXPECT_EQ(ran, "first;second;");
}

TEST(MessageParamsTest, AddParamFillsTheFirstEmptySlotOnly) {
  std::string ran;
  MessageParams params = MessageParams::Params();
  // The three slots fill in order and the fourth handler finds none free, so it is dropped without
  // replacing an earlier one: the run below gives "012", with no "3".
  params.AddParam([&] { ran += "0"; }).AddParam([&] { ran += "1"; }).AddParam([&] { ran += "2"; }).AddParam([&] { ran += "3"; });
  params.Param0();
  params.Param1();
  params.Param2();
  EXPECT_EQ(ran, "012");
  params.Clear();
  EXPECT_FALSE(params.Param0 || params.Param1 || params.Param2);
}

}  // namespace
}  // namespace quorvel
