// The date picker across the app and the device: Buddhist years on the wheel, Gregorian answers.
#include <gtest/gtest.h>
#include <QTemporaryDir>

#include "device_runtime.h"
#include "shell/app_shell.h"
#include "shell/overlays.h"

namespace runtime {
namespace {

// Opens the date dialog on a whole offscreen device, once for each setting of YEARTHAI, and
// follows one pick from the wheel to the answer. The year is read from the stage while the dialog
// is open, then a button is chosen and the registered op receives the text. Only the wheel differs
// between the cases: 2027 + 543 = 2570.
TEST(DatePicker, BuddhistYearsAreShownOnceAndTheAnswerIsGregorian) {
  struct Case {
    int yearThai;
    const char* shownYear;
  };
  for (const Case c : {Case{1, "2570"}, Case{0, "2027"}}) {
    QTemporaryDir tmp;
    Options o;
    o.device = *findProfile("iphone-x");
    o.offscreen = true;
    o.docs = tmp.path().toStdString();
    o.uid = "PICK";
    DeviceRuntime rt(o);
    kelo::AppShell& app = rt.app();
    app.YEARTHAI = c.yearThai;
    std::string picked;
    app.ops.add("PICKED", [&](const std::string& text) { picked = text; });
    app.overlays.DIALOG_FUNC = "0\u2192PICKED";
    app.overlays.DIALOG_DATETIME("D", "Day", "OK", "Cancel", "2026-1-1-0-0", "2028-12-31-23-59", "2027-1-5-8-30");

    const ui::Node* year = rt.stage().root().find("system/picker/year");
    ASSERT_NE(year, nullptr);
    EXPECT_EQ(year->textContent(), c.shownYear) << "YEARTHAI " << c.yearThai;
    // No frame runs between choosing and reading, so the op has filled picked by the time choose
    // returns.
    EXPECT_EQ(rt.system().choose(1), SystemLayer::Answer::Done);
    EXPECT_EQ(picked, "2027-01-05 8:30") << "YEARTHAI " << c.yearThai;
  }
}

}  // namespace
}  // namespace runtime
