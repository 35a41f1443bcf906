// Biometric confirmation: the check, and the sheet or alert of each action after it.
#include <gtest/gtest.h>

#include "account/biometric.h"
#include "shell/app_state.h"
#include "shell/operations.h"
#include "shell/overlays.h"
#include "support/harness.h"

namespace kelo {
namespace {

using Kind = test::FakeDialogs::Shown::Kind;

// Checks what follows a biometric confirmation, from the request to the dialog and the operation
// behind it. `ask` sets the action and its parameter in the shell state, starts the check and
// delivers events. The fake then holds the answer in `pending` until the test calls it with true
// or false, and the dialogs shown are counted. A recording CARDDEL operation collects the ids that
// a confirmed sheet passes on.
class BiometricTest : public ::testing::Test {
 protected:
  BiometricTest() {
    h.ops().add("CARDDEL", [this](const std::string& id) { removed.push_back(id); });
  }
  void ask(int action, const std::string& para = "512") {
    h.state().FACEIDAfter = action;
    h.state().FACEIDPARA = para;
    h.kelo->biometric.FACEID();
    h.deliver();
  }
  size_t shown() const { return h.fake.dialogs.shown.size(); }
  test::Harness h;
  std::vector<std::string> removed;
};

TEST_F(BiometricTest, WithoutBiometricsTheSheetShowsAtOnce) {
  h.fake.biometrics.available = false;
  ask(1, "T00123");
  // No reason was recorded, so no check was started and the sheet came straight from the call.
  EXPECT_TRUE(h.fake.biometrics.reasons.empty());
  ASSERT_EQ(shown(), 1u);
  const auto& d = h.fake.dialogs.shown[0];
  EXPECT_EQ(d.kind, Kind::ActionSheet);
  EXPECT_EQ(d.title, "Remove linked card");
  EXPECT_EQ(d.message, "Are you sure to remove this card?");
  EXPECT_EQ(d.cancelLabel, "Cancel");
  ASSERT_EQ(d.options.size(), 1u);
  EXPECT_EQ(d.options[0].label, "Confirm to remove");
  EXPECT_EQ(d.options[0].style, platform::OptionStyle::Destructive);
  // The string carries the operation and its argument between arrows; choosing option 1 must
  // therefore reach CARDDEL with "T00123".
  EXPECT_EQ(h.overlays().DIALOG_FUNC, "1→CARDDEL→T00123¦");
  h.fake.dialogs.choose(1);
  EXPECT_EQ(removed, std::vector<std::string>{"T00123"});
}

TEST_F(BiometricTest, CancellingTheSheetRemovesNothing) {
  h.fake.biometrics.available = false;
  ask(1);
  h.fake.dialogs.cancel();
  EXPECT_TRUE(removed.empty());
}

TEST_F(BiometricTest, OneSheetPerSuccessEvenWhenAskedTwice) {
  ask(1);
  // The fake has one `pending` slot, so the first answer is copied out before the second check is
  // started.
  auto first = h.fake.biometrics.pending;
  ask(1);
  auto second = h.fake.biometrics.pending;
  ASSERT_EQ(h.fake.biometrics.reasons,
            (std::vector<std::string>{"Confirm Authentication to continue", "Confirm Authentication to continue"}));
  EXPECT_EQ(shown(), 0u);
  first(true);
  h.deliver();
  EXPECT_EQ(shown(), 1u);
  first(true);  // a second answer to the same check opens nothing
  h.deliver();
  EXPECT_EQ(shown(), 1u);
  // The second check is still open after the first was used up, so the count goes from 1 to 2.
  second(true);
  h.deliver();
  EXPECT_EQ(shown(), 2u);
}

TEST_F(BiometricTest, FailureShowsNothing) {
  ask(1);
  h.fake.biometrics.pending(false);
  h.deliver();
  EXPECT_EQ(shown(), 0u);
  EXPECT_TRUE(removed.empty());
  // The user may start again.
  ask(1);
  h.fake.biometrics.pending(true);
  // There is no delivery between the answer and this check: the sheet has to open within the
  // answer itself.
  EXPECT_EQ(shown(), 1u);
}

TEST_F(BiometricTest, EachActionShowsItsDialog) {
  struct Case {
    int action;
    Kind kind;
    std::string title;
    std::string func;  // DIALOG_FUNC after it ("-" unchanged)
  };
  const Case cases[] = {
      {2, Kind::Alert, "Sorry, this feature is not available for your account yet", "-"},
      {3, Kind::Alert, "Sorry, this feature is not available for your account yet", "-"},
      {4, Kind::Alert, "Sorry, this feature is not available for your account yet", "-"},
      {5, Kind::ActionSheet, "Deactivate and remove your account", "0→REMOVEACCOUNT→¦"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    // The marker tells an alert, which must leave the string alone, from the sheet of action 5,
    // which must write its own.
    h.overlays().DIALOG_FUNC = "-";
    // Dialogs pile up over the loop, so each case is measured as one more than before.
    const size_t before = shown();
    ask(c.action);
    h.fake.biometrics.pending(true);
    h.deliver();
    ASSERT_EQ(shown(), before + 1);
    EXPECT_EQ(h.fake.dialogs.shown.back().kind, c.kind);
    EXPECT_EQ(h.fake.dialogs.shown.back().title, c.title);
    EXPECT_EQ(h.overlays().DIALOG_FUNC, c.func);
    h.fake.dialogs.cancel();
  }
  // Any other action shows nothing.
  const size_t before = shown();
  // Both -1 and 9 get a successful answer, yet the count must stay where the loop left it.
  ask(-1);
  h.fake.biometrics.pending(true);
  ask(9);
  h.fake.biometrics.pending(true);
  EXPECT_EQ(shown(), before);
}

TEST_F(BiometricTest, ThaiTexts) {
  // 1 selects Thai, for the reason given to the check as well as for the sheet.
  h.state().LANG = 1;
  ask(5);
  EXPECT_EQ(h.fake.biometrics.reasons.back(), "กรุณายืนยันตัวตนก่อนดำเนินการขั้นตอนนี้");
  h.fake.biometrics.pending(true);
  ASSERT_EQ(shown(), 1u);
  const auto& d = h.fake.dialogs.shown[0];
  EXPECT_EQ(d.title, "ลบบัญชีนี้ถาวร");
  EXPECT_EQ(d.cancelLabel, "ปิด");
  ASSERT_EQ(d.options.size(), 1u);
  EXPECT_EQ(d.options[0].label, "ยืนยันที่จะลบบัญชีนี้");
}

}  // namespace
}  // namespace kelo
