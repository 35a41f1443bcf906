// SystemLayer: dialogs answered by script and by finger, cancelability, picker limits.
#include "system_host.h"

#include <gtest/gtest.h>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace runtime {
namespace {

using platform::DialogOption;
using platform::OptionStyle;

// Drives a SystemLayer on a bare stage and checks how its dialogs answer, describe and draw
// themselves. A test opens a dialog with a callback, answers it by `choose` or `cancel` as a
// script would or by `tap` as a finger would, then reads what the callback stored. Each TEST_F
// gets its own fixture, so no dialog carries over between tests, but loops inside one test must
// close a dialog before opening the next. Positions count from 1, and 0 reports a cancel.
class SystemLayerTest : public ::testing::Test {
 protected:
  // The hook captures `this` and counts into `events`, which is declared before `thread` and so is
  // already zero when the hook can first run.
  SystemLayerTest() : thread([this] { ++events; }), layer(stage, qtSystemHost(thread, renderer, clock), 3.0, false) {
    stage.resize(1125, 2436);
    // Stands for the app's content; it is on the stage before the layer attaches, as something for
    // the dialogs to cover.
    stage.root().addNode("app").addRect({0, 0, 1125, 2436}, ui::Color::rgb(0xFFFFFF));
    layer.attach();
  }

  // With nothing open the layer's text is "null", which is not a JSON object, so this returns an
  // empty object and each lookup gives an empty string or list instead of crashing.
  QJsonObject dialog() const {
    return QJsonDocument::fromJson(QByteArray::fromStdString(layer.describeJson())).object();
  }

  // A finger tap at the centre of a node of the system layer.
  void tap(const std::string& path) {
    // A failed ASSERT leaves only this helper, not the calling test, so the test goes on and its
    // later expectations fail too.
    ui::Node* n = stage.root().find("system/" + path);
    ASSERT_NE(n, nullptr) << path;
    // The bounds are in stage coordinates, the same ones the pointer calls take, so nested
    // controls such as "picker/day/dayUp" need no offset added.
    const ui::Rect b = n->stageBounds();
    stage.pointerDown(b.x + b.w / 2, b.y + b.h / 2);
    stage.pointerUp(b.x + b.w / 2, b.y + b.h / 2);
  }

  // Members are built in this order and destroyed in reverse. The layer is given the stage,
  // thread, renderer and clock, so it must stay declared after them.
  ui::Stage stage;
  int events = 0;
  AppThread thread;
  Renderer renderer;
  DeviceClock clock;
  SystemLayer layer;
  // The order matters: tests refer to these by position, so "Library" is 2 and its button is
  // "opt2".
  const std::vector<DialogOption> options{
      {"Camera", OptionStyle::Default}, {"Library", OptionStyle::Positive}, {"Remove", OptionStyle::Destructive}};
};

TEST_F(SystemLayerTest, ChooseAndCancelReportPositions) {
  // Both ways of asking are held to the same numbering, for instance choosing 3 on the sheet must
  // report 3, while a cancel must report 0 whatever the label says.
  struct Case {
    const char* what;
    bool sheet;
    std::string cancelLabel;
    int choose;  // 0: cancel
    int reported;
  };
  const Case cases[] = {
      {"option alert, second option", false, "Cancel", 2, 2},
      {"option alert, cancelled", false, "Cancel", 0, 0},
      {"action sheet, third option", true, "Close", 3, 3},
      {"action sheet, cancelled", true, "Close", 0, 0},
  };
  for (const Case& c : cases) {
    // -1 is a value no answer reports, so a callback that never ran can't pass for a cancel, which
    // reports 0.
    int got = -1;
    if (c.sheet) {
      layer.actionSheet("Title", "Message", options, c.cancelLabel, [&](int p) { got = p; });
    } else {
      layer.optionAlert("Title", "Message", options, c.cancelLabel, [&](int p) { got = p; });
    }
    // Taken after the dialog opens, so events raised by opening it don't count towards the answer.
    const int before = events;
    const auto answer = c.choose ? layer.choose(c.choose) : layer.cancel();
    EXPECT_EQ(answer, SystemLayer::Answer::Done) << c.what;
    EXPECT_EQ(got, c.reported) << c.what;
    EXPECT_GT(events, before) << c.what << ": the answer is an app event";
    EXPECT_FALSE(layer.hasOpen()) << c.what;
  }
}

TEST_F(SystemLayerTest, OptionAlertWithoutCancelLabelCannotBeDismissed) {
  int got = -1;
  layer.optionAlert("Warning", "Sure?", {{"Confirm", OptionStyle::Destructive}}, "", [&](int p) { got = p; });
  // The order walks one dialog through its states: a refused cancel and a position past the end
  // both leave it open, so `choose(1)` still finds it. Only that real answer closes it, after
  // which the same call gives NoDialog.
  EXPECT_EQ(layer.cancel(), SystemLayer::Answer::NotCancelable);
  EXPECT_TRUE(layer.hasOpen());
  EXPECT_EQ(got, -1);
  EXPECT_EQ(stage.root().find("system/option/cancel"), nullptr) << "no cancel button is drawn";
  EXPECT_EQ(layer.choose(2), SystemLayer::Answer::NoSuchOption);
  EXPECT_EQ(layer.choose(1), SystemLayer::Answer::Done);
  EXPECT_EQ(got, 1);
  EXPECT_EQ(layer.choose(1), SystemLayer::Answer::NoDialog);
}

TEST_F(SystemLayerTest, DescribesTheOpenDialog) {
  EXPECT_EQ(layer.describeJson(), "null");
  layer.actionSheet("Remove linked card", "Are you sure to remove this card?", options, "Cancel", [](int) {});
  const QJsonObject d = dialog();
  EXPECT_EQ(d["kind"].toString(), "sheet");
  EXPECT_EQ(d["title"].toString(), "Remove linked card");
  EXPECT_EQ(d["message"].toString(), "Are you sure to remove this card?");
  EXPECT_EQ(d["options"].toVariant().toStringList(), QStringList({"Camera", "Library", "Remove"}));
  EXPECT_EQ(d["styles"].toVariant().toStringList(), QStringList({"default", "positive", "destructive"}));
  EXPECT_EQ(d["cancel"].toString(), "Cancel");
}

TEST_F(SystemLayerTest, FingerAnswersAboveTheApp) {
  int got = -1;
  // Empty title and message are allowed; the options and the cancel button must still be there to
  // tap.
  layer.actionSheet("", "", options, "Cancel", [&](int p) { got = p; });
  // The layer takes touches meant for the app below it.
  ui::Node* hit = stage.hitTest(10, 10);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->name, "sheet");
  tap("sheet/opt2");
  EXPECT_EQ(got, 2);

  layer.actionSheet("", "", options, "Cancel", [&](int p) { got = p; });
  tap("sheet/cancel");
  EXPECT_EQ(got, 0);

  // A tap on the dimmed cover dismisses a sheet, but not an alert.
  layer.actionSheet("", "", options, "Cancel", [&](int p) { got = p; });
  stage.pointerDown(20, 20);
  stage.pointerUp(20, 20);
  EXPECT_EQ(got, 0);
  EXPECT_FALSE(layer.hasOpen());
  layer.optionAlert("t", "m", options, "Cancel", [&](int p) { got = p; });
  // Reset after opening, so any callback from the tap on the cover would show as a change from -1.
  got = -1;
  stage.pointerDown(20, 20);
  stage.pointerUp(20, 20);
  EXPECT_EQ(got, -1);
  EXPECT_TRUE(layer.hasOpen());
  // Answers the very alert that the tap on the cover left open, which shows it still works
  // afterwards.
  tap("option/opt3");
  EXPECT_EQ(got, 3);
}

TEST_F(SystemLayerTest, AlertClosesByItsButton) {
  int closed = 0;
  layer.alert("Sorry", "Not yet", "Close", [&] { ++closed; });
  EXPECT_EQ(dialog()["options"].toVariant().toStringList(), QStringList({"Close"}));
  tap("alert/opt1");
  EXPECT_EQ(closed, 1);
  layer.alert("Sorry", "Not yet", "Close", [&] { ++closed; });
  // An alert has a single button and no separate cancel, so cancelling runs the same callback as
  // the button: `closed` goes from 1 to 2.
  EXPECT_EQ(layer.cancel(), SystemLayer::Answer::Done);
  EXPECT_EQ(closed, 2);
}

TEST_F(SystemLayerTest, PickerStepsAsACalendarDoes) {
  struct Case {
    platform::Moment preset;
    // Path below "picker/": the group, then the button inside it.
    const char* control;
    const char* shown;
  };
  const Case cases[] = {
      {{2027, 1, 31, 9, 15}, "month/monthUp", "2027-02-28 09:15"},  // past the month's end: its last day
      {{2028, 1, 31, 9, 15}, "month/monthUp", "2028-02-29 09:15"},  // a leap year's February
      {{2028, 2, 29, 9, 15}, "year/yearUp", "2029-02-28 09:15"},
      {{2027, 1, 15, 9, 15}, "month/monthDown", "2026-12-15 09:15"},  // back over the year's start
      {{2026, 12, 31, 23, 15}, "day/dayUp", "2027-01-01 23:15"},
      {{2027, 3, 1, 0, 0}, "minute/minuteDown", "2027-02-28 23:59"},  // a minute back over midnight
      {{2026, 12, 31, 23, 59}, "hour/hourUp", "2027-01-01 00:59"},
  };
  for (const Case& c : cases) {
    // No `min` or `max` is set here, so the results come from the calendar alone. From 2027-01-31,
    // a month up asks for 31 February and gives the 28th with the time kept at 09:15.
    platform::PickerRequest r;
    r.mode = platform::PickerMode::DateTime;
    r.title = "When";
    r.okLabel = "OK";
    r.cancelLabel = "Cancel";
    r.preset = c.preset;
    layer.pick(r, [](std::optional<platform::Moment>) {});
    tap(std::string("picker/") + c.control);
    // The moment has to be read while the picker is open; the cancel below then closes it for the
    // next case.
    EXPECT_EQ(dialog()["moment"].toString().toStdString(), c.shown) << c.control;
    EXPECT_EQ(layer.cancel(), SystemLayer::Answer::Done);
  }
}

TEST_F(SystemLayerTest, PickerStaysWithinLimits) {
  platform::PickerRequest r;
  r.mode = platform::PickerMode::Date;
  r.title = "Day";
  r.okLabel = "OK";
  r.cancelLabel = "Cancel";
  r.min = platform::Moment{2026, 12, 1, 0, 0};
  // The limit carries a time as well as a day. With 23:59, 31 December at 09:15 is still within
  // it.
  r.max = platform::Moment{2026, 12, 31, 23, 59};
  r.preset = platform::Moment{2026, 12, 30, 9, 15};
  std::optional<platform::Moment> picked;
  bool answered = false;
  layer.pick(r, [&](std::optional<platform::Moment> m) {
    answered = true;
    picked = m;
  });
  EXPECT_EQ(dialog()["moment"].toString(), "2026-12-30 09:15");
  EXPECT_EQ(stage.root().find("system/picker/today"), nullptr) << "a titled picker has no Today control";
  // Two days on and a year on: the picker stops at its latest moment.
  tap("picker/day/dayUp");
  // From the 30th, the first tap reaches 31 December 09:15, within the limit. The second would be
  // 1 January 2027, so the picker takes the latest moment whole, time included: 23:59. The year
  // tap then has nowhere further to go.
  tap("picker/day/dayUp");
  tap("picker/year/yearUp");
  EXPECT_EQ(dialog()["moment"].toString(), "2026-12-31 23:59");
  // A month back from 31 December lands in November, before `min`, so the result is `min` itself
  // with its time of 00:00.
  tap("picker/month/monthDown");
  EXPECT_EQ(dialog()["moment"].toString(), "2026-12-01 00:00") << "before the earliest moment it stops there";
  EXPECT_EQ(layer.choose(1), SystemLayer::Answer::Done);
  // Must be fatal, since the lines below dereference `picked`.
  ASSERT_TRUE(answered && picked);
  EXPECT_EQ(picked->year, 2026);
  EXPECT_EQ(picked->month, 12);
  EXPECT_EQ(picked->day, 1);

  // Without a title there is a Today control; cancelling gives no moment.
  r.title.clear();
  // The request is reused: labels, mode and preset stay, while the title and both limits go.
  r.min.reset();
  r.max.reset();
  // `picked` still holds the first answer at this point, so finding it empty at the end proves
  // that the cancel passed no moment.
  answered = false;
  layer.pick(r, [&](std::optional<platform::Moment> m) {
    answered = true;
    picked = m;
  });
  EXPECT_NE(stage.root().find("system/picker/today"), nullptr);
  EXPECT_EQ(layer.cancel(), SystemLayer::Answer::Done);
  EXPECT_TRUE(answered);
  EXPECT_FALSE(picked.has_value());
}

TEST_F(SystemLayerTest, BiometricSheetSucceedsFailsOrIsCancelled) {
  // Position 1 is the success answer and 2 the failure; a cancel also reports false, so the
  // callback can't tell those two apart.
  const std::pair<int, bool> cases[] = {{1, true}, {2, false}, {0, false}};
  for (const auto& [choice, success] : cases) {
    // An optional separates "the callback did not run" from "it reported false".
    std::optional<bool> result;
    layer.biometricPrompt("Face ID", "Confirm Authentication to continue", [&](bool ok) { result = ok; });
    EXPECT_EQ(dialog()["message"].toString(), "Confirm Authentication to continue");
    choice ? layer.choose(choice) : layer.cancel();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, success) << "choice " << choice;
  }
}

TEST_F(SystemLayerTest, ProgressShowsUntilHiddenAndTakesNoAnswers) {
  layer.showProgress("Loading", "Please wait");
  EXPECT_EQ(dialog()["kind"].toString(), "progress");
  // Progress appears in the description, yet `choose` treats it as no dialog at all; only
  // `hideProgress` takes it away.
  EXPECT_EQ(layer.choose(1), SystemLayer::Answer::NoDialog);
  layer.hideProgress();
  EXPECT_EQ(layer.describeJson(), "null");
  EXPECT_EQ(stage.root().find("system/progress"), nullptr);
}

TEST_F(SystemLayerTest, StaysTheLastChildOfTheStage) {
  // Added once the layer is already attached, so `keepOnTop` has to leave "system" last in spite
  // of a newer sibling.
  stage.root().addNode("late");
  layer.keepOnTop();
  EXPECT_EQ(stage.root().children().back()->name, "system");
}

// Every text of the open dialog `kind` is laid out within its own box (nothing clipped or
// running over), and every box and button lies inside the dialog's panels.
void expectLaidOutInside(ui::Stage& stage, Renderer& renderer, const std::string& kind, const std::string& what) {
  ui::Node* dialog = stage.root().find("system/" + kind);
  ASSERT_NE(dialog, nullptr) << what;
  ui::Node* panel = dialog->find("panel");
  ASSERT_NE(panel, nullptr) << what;
  std::vector<ui::Rect> panels;
  // A dialog may be made of several panels. Shapes 2 high or less are left out, so a thin line is
  // not taken for a panel that could hold text.
  for (const ui::Drawable& d : panel->content) {
    if (const auto* shape = std::get_if<ui::Shape>(&d); shape && shape->rect.h > 2) panels.push_back(shape->rect);
  }
  const ui::Rect screen{0, 0, stage.width(), stage.height()};
  auto within = [](const ui::Rect& inner, const ui::Rect& outer) {
    // Half a unit of slack, so float rounding at an edge doesn't fail the test.
    constexpr float e = 0.5f;
    return inner.x >= outer.x - e && inner.y >= outer.y - e && inner.x + inner.w <= outer.x + outer.w + e &&
           inner.y + inner.h <= outer.y + outer.h + e;
  };
  // The rectangle must fit in one single panel; lying across two of them does not count.
  // Rectangles are compared as stored, so panels, text boxes and buttons have to share one
  // coordinate space.
  auto inPanel = [&](const ui::Rect& r) {
    return std::any_of(panels.begin(), panels.end(), [&](const ui::Rect& p) { return within(r, p); });
  };
  for (const ui::Rect& p : panels) EXPECT_TRUE(within(p, screen)) << what << ": the panel is on the screen";
  // The panel's own texts are checked along with those of the dialog's direct children; deeper
  // nodes are not visited.
  std::vector<ui::Node*> nodes{panel};
  for (const auto& c : dialog->children()) {
    if (c.get() != panel) nodes.push_back(c.get());
  }
  for (ui::Node* n : nodes) {
    for (const ui::Drawable& d : n->content) {
      const auto* t = std::get_if<ui::Text>(&d);
      if (!t || t->text.empty()) continue;
      // Measured by the same renderer that the layer's host was given, so the check and the layout
      // work from the same text sizes.
      const QSizeF laid = renderer.measure(*t);
      EXPECT_LE(laid.width(), t->box.w + 0.5) << what << ": '" << t->text << "' runs over its box";
      EXPECT_LE(laid.height(), t->box.h + 0.5) << what << ": '" << t->text << "' is taller than its box";
      EXPECT_TRUE(inPanel(t->box)) << what << ": '" << t->text << "' lies outside the dialog";
    }
    if (n != panel) {
      // Relies on each direct child drawing its background shape first: `std::get` throws if the
      // first drawable is anything else, and `front` needs content to exist.
      EXPECT_TRUE(inPanel(std::get<ui::Shape>(n->content.front()).rect)) << what << ": " << n->name;
    }
  }
}

TEST(SystemLayerLayout, LongLabelsStackAndStayInsideTheDialog) {
  enum class Kind { Option, Sheet, Biometric, Permission };
  struct Case {
    const char* what;
    int w, h;
    // Passed to the layer as its third argument, where the fixture passes 3.0.
    double unit;
    Kind kind;
    std::string title, message;
    std::vector<DialogOption> options;
    std::string cancel;
    bool stacked;  // option alerts with two buttons: each on a row of its own
  };
  const std::string skipTitle = "คำเตือน! ข้อมูลต่างๆของท่านจะไม่ถูกบันทึก";
  const std::string skipMessage =
      "แนะนำให้เข้าใช้งานด้วย Line / Facebook เพื่อเลี่ยงที่จะต้องลงทะเบียนบัตรใหม่ทุกครั้งเมื่อย้ายเครื่อง หรือ ลบแอพออก";
  const DialogOption skip{"ยืนยันข้ามขั้นตอนลงชื่อเช้าใช้", OptionStyle::Destructive};
  // Starts with the same words as `skip` and goes on much longer, so that shrinking alone can't
  // fit it on a line.
  const DialogOption tooLong{"ยืนยันข้ามขั้นตอนลงชื่อเช้าใช้ และลบข้อมูลต่างๆของท่านออกจากเครื่องนี้ทั้งหมด", OptionStyle::Destructive};
  // The `.0` matters: whole-number division would give 2 instead of about 2.89.
  const double iphone = 463 / 160.0;
  const Case cases[] = {
      {"skip warning, Thai, iPhone X", 1125, 2436, iphone, Kind::Option, skipTitle, skipMessage, {skip}, "ยกเลิก", true},
      {"skip warning, Thai, Android HD", 720, 1280, 2.0, Kind::Option, skipTitle, skipMessage, {skip}, "ยกเลิก", true},
      {"skip warning, English",
       720,
       1280,
       2.0,
       Kind::Option,
       "Warning! Your information will be not save",
       "",
       {{"Confirm to Skip", OptionStyle::Destructive}},
       "Cancel",
       true},
      {"short labels share a row",
       1125,
       2436,
       iphone,
       Kind::Option,
       "Sorry",
       "",
       {{"OK", OptionStyle::Positive}},
       "Cancel",
       false},
      {"a label too long even shrunk wraps on a taller row",
       720,
       1280,
       2.0,
       Kind::Option,
       skipTitle,
       "",
       {tooLong},
       "ยกเลิก",
       true},
      {"remove the account, Thai sheet, Android HD",
       720,
       1280,
       2.0,
       Kind::Sheet,
       "ลบบัญชีนี้ถาวร",
       "คุณแน่ใจที่จะลบบัญชีนี้หรือไม่? การลบบัญชีจะไม่สามารถกู้คืนข้อมูลได้",
       {{"ยืนยันที่จะลบบัญชีนี้", OptionStyle::Destructive}},
       "ปิด",
       false},
      {"remove a card, Thai sheet, narrow phone",
       320,
       568,
       1.0,
       Kind::Sheet,
       "ลบบัตรที่ลงทะเบียนไว้",
       "คุณแน่ใจที่จะลบบัตรนี้หรือไม่?",
       {{"ยืนยันลบบัตรใบนี้", OptionStyle::Destructive}},
       "ปิด",
       false},
      {"a sheet row too long even shrunk wraps", 720, 1280, 2.0, Kind::Sheet, "", "", {tooLong}, "ปิด", false},
      {"biometric sheet, Thai reason",
       720,
       1280,
       2.0,
       Kind::Biometric,
       "Fingerprint",
       "กรุณายืนยันตัวตนก่อนดำเนินการขั้นตอนนี้",
       {},
       "",
       false},
      {"permission prompt, narrow phone",
       320,
       568,
       1.0,
       Kind::Permission,
       "Allow KELO to take pictures, access files and find accounts on this device?",
       "",
       {},
       "",
       false},
  };
  for (const Case& c : cases) {
    // Everything is built anew for each case, because size and unit differ. The layer comes last,
    // so it is destroyed before the objects it was given.
    ui::Stage stage;
    stage.resize(static_cast<float>(c.w), static_cast<float>(c.h));
    AppThread thread([] {});
    Renderer renderer;
    DeviceClock clock;
    SystemLayer layer(stage, qtSystemHost(thread, renderer, clock), c.unit, true);
    layer.attach();
    // Must match the name of the dialog's node under "system/", which the layout check looks up.
    std::string kind;
    // Not every field is used by every kind: the biometric prompt ignores `options` and `cancel`,
    // and the permission prompt takes only the title.
    switch (c.kind) {
      case Kind::Option:
        layer.optionAlert(c.title, c.message, c.options, c.cancel, [](int) {});
        kind = "option";
        break;
      case Kind::Sheet:
        layer.actionSheet(c.title, c.message, c.options, c.cancel, [](int) {});
        kind = "sheet";
        break;
      case Kind::Biometric:
        layer.biometricPrompt(c.title, c.message, [](bool) {});
        kind = "biometric";
        break;
      case Kind::Permission:
        layer.permissionPrompt(c.title, [](bool) {});
        kind = "permission";
        break;
    }
    expectLaidOutInside(stage, renderer, kind, c.what);
    // `stacked` is checked for option alerts alone; in the other rows its value has no effect.
    if (c.kind != Kind::Option) continue;
    // Both buttons must exist, as the results are dereferenced at once. Each option case therefore
    // needs at least one option and a cancel label that is not empty, since an empty one draws no
    // button.
    const ui::Rect first = stage.root().find("system/option/opt1")->stageBounds();
    const ui::Rect cancel = stage.root().find("system/option/cancel")->stageBounds();
    if (c.stacked) {
      EXPECT_LE(first.y + first.h, cancel.y + 0.5f) << c.what << ": the cancel button is on the row below";
      // Stacked buttons share width and left edge, so they form one column.
      EXPECT_FLOAT_EQ(first.w, cancel.w) << c.what;
      EXPECT_FLOAT_EQ(first.x, cancel.x) << c.what;
    } else {
      EXPECT_FLOAT_EQ(first.y, cancel.y) << c.what << ": both buttons on one row";
      // On a shared row the option stands left of the cancel button, without overlapping it.
      EXPECT_LE(first.x + first.w, cancel.x + 0.5f) << c.what;
    }
  }
}

}  // namespace
}  // namespace runtime
