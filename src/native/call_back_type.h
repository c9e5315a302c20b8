// CallBackType: the button codes the host reports for its dialogs.
#pragma once

namespace quorvel {

enum class CallBackType : int {
  RateUs_Rate = 0,      // rating prompt: rate now
  RateUs_Remind = 1,    // rating prompt: remind later
  RateUs_Declined = 2,  // rating prompt: no thanks
  Dialog_Yes = 3,       // question: yes
  Dialog_No = 4,        // question: no
  Message_Ok = 5,       // message: ok
  NotShown = -1,        // the host could not show the dialog: no handler runs
};

}  // namespace quorvel
