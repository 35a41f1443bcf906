// The student and habit pickers: searching only on submit, texts sent exactly, ticks, the
// counter, categories and the date-time carried by every habit.
#include "give_fixture.h"
#include "shell/app_state.h"
#include "shell/operations.h"
#include "wire/number_format.h"

namespace kelo {
namespace {

using test::GiveFixture;

// Opens the panel before each test, so a test body can start at openPicker. The two accessors are
// public because a TEST_F body is a class derived from Pickers, and C++ does not let a derived
// class form &Pickers::name for a protected member; the case table of the failed search needs such
// pointers.
class Pickers : public GiveFixture {
 protected:
  void SetUp() override { openPanel(); }

 public:
  SearchPanel& studentsPanel() { return students(); }
  SearchPanel& habitsPanel() { return habitPicker(); }
};

TEST_F(Pickers, StudentSearchSendsTheTextExactlyAndOnlyOnSubmit) {
  // Each text would arrive changed if it were sent unescaped or trimmed: letters outside ASCII, a
  // plus that form decoding reads as a space, an ampersand that ends a field, a percent sign that
  // starts an escape, and spaces at both ends.
  const std::string texts[] = {"สมชาย ใจดี", "a+b", "Tom & Jerry", "100%", " lead and trail "};
  openPicker(4);
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    // Requests add up over the loop, so each round compares with the count it started from.
    const size_t before = requests(5002);
    h.tap(students().txt);
    // Text left from the round before would otherwise lead the value compared below.
    students().setText("");
    h.type(text);
    EXPECT_EQ(requests(5002), before);  // nothing while typing
    h.key(ui::Key::Enter);
    h.deliver();
    ASSERT_EQ(requests(5002), before + 1);
    EXPECT_EQ(sentValues(5002).back(), text);
  }
}

TEST_F(Pickers, AnEmptySearchSendsNothingAndShowsTheLock) {
  openPicker(4);
  h.tap(students().txt);
  h.key(ui::Key::Enter);
  EXPECT_EQ(requests(5002), 0u);
  EXPECT_TRUE(students().child("l2")->visible);
  // A field emptied by Backspace must count as empty just like one never typed in.
  h.type("x");
  h.key(ui::Key::Backspace);
  h.key(ui::Key::Enter);
  EXPECT_EQ(requests(5002), 0u);
}

TEST_F(Pickers, TheSameTextTwiceSendsOneSearchAndATapOnTheFieldStartsAfresh) {
  openPicker(4);
  search(students(), "Suda");
  // search() has already sent the text once; Enter and the search button are both tried with it
  // unchanged, and the count stays at 1.
  h.key(ui::Key::Enter);
  h.tap(*students().child("c2"));
  EXPECT_EQ(requests(5002), 1u);
  h.tap(students().txt);
  EXPECT_EQ(students().text(), "");
}

TEST_F(Pickers, SearchButtonSendsTheTypedText) {
  openPicker(4);
  typeInto(students(), "Arun");
  EXPECT_EQ(requests(5002), 0u);
  h.tap(*students().child("c2"));
  h.deliver();
  // Comparing the whole list, not just its last value, also fails if one tap sends twice.
  EXPECT_EQ(sentValues(5002), std::vector<std::string>{"Arun"});
}

TEST_F(Pickers, StudentRowsTickAllUntickAllAndTheCounter) {
  openPicker(4);
  search(students(), "a");
  ASSERT_EQ(students().rows().size(), 3u);
  // The reference is used again after the taps below, so the test relies on ticking leaving the
  // row nodes in place instead of rebuilding them.
  ui::Node& row = *students().rows()[2];
  EXPECT_EQ(row.child("t0")->textContent(), "Pre.1/2");
  EXPECT_EQ(row.child("t3")->textContent(), "มานี");
  EXPECT_TRUE(students().child("l5")->visible);
  h.tap(*students().child("c3"));
  EXPECT_EQ(students().fcount.textContent(), "3");
  EXPECT_FALSE(students().child("l5")->visible);
  h.tap(*students().child("c4"));
  EXPECT_EQ(students().fcount.textContent(), "0");
  EXPECT_TRUE(students().child("l5")->visible);
  h.tap(*row.child("cdarea"));
  EXPECT_EQ(students().fcount.textContent(), "1");
  h.tap(*row.child("cdarea"));
  EXPECT_EQ(students().fcount.textContent(), "0");
}

TEST_F(Pickers, TickAllThenAddAddsEveryStudentNotYetChosen) {
  // One student is chosen by QR before the search. The search gives three rows, so appending every
  // ticked row would make 4; the expected 3 means the student already in the list is skipped.
  h.ops().call("habitqrcomplete", wire::encodeForm({{"QR", "41002]5]อรุณ]Arun]ใจดี]Jaidee]ม.2]3"}}));
  ASSERT_EQ(give().UList.size(), 1u);
  openPicker(4);
  search(students(), "a");
  h.tap(*students().child("c3"));
  h.tap(*students().child("c5"));
  h.frames(40);
  EXPECT_EQ(give().UList.size(), 3u);
  EXPECT_EQ(give().t2.textContent(), "3");
  EXPECT_FALSE(students().visible);
  EXPECT_FALSE(give().backbtn.visible);
  // The add button takes no second press until the picker opens again.
  EXPECT_TRUE(students().child("l5")->visible);
}

TEST_F(Pickers, ASearchWithoutResultShowsTheNoticeInTheUsersLanguage) {
  studentRet = "";
  for (int lang : {0, 1}) {
    h.state().LANG = lang;
    openPicker(4);
    search(students(), "zz" + std::to_string(lang));
    EXPECT_TRUE(students().noinfo.visible);
    // Faces count from 1 and languages from 0, so LANG 0 shows face 1 and LANG 1 shows face 2.
    EXPECT_EQ(students().noinfo.face(), lang + 1);
    EXPECT_TRUE(students().rows().empty());
    h.tap(give().backbtn);
    h.frames(40);
  }
}

TEST_F(Pickers, AFailedSearchSaysSoAndThePickerStaysUsable) {
  // One picker and how to drive it. The member pointer fetches the panel only after openPicker has
  // run, and searchButton is the number in the button's node name, which differs between the two
  // pickers.
  struct Case {
    int button;  // opens the picker
    int searchButton;
    SearchPanel& (Pickers::*picker)();
    int mode;
  };
  const Case cases[] = {{4, 2, &Pickers::studentsPanel, 5002}, {3, 1, &Pickers::habitsPanel, 5001}};
  for (const Case& c : cases) {
    for (int lang : {0, 1}) {
      // The last digit of the trace is the language: 50021 is the student search with LANG 1.
      SCOPED_TRACE(c.mode * 10 + lang);
      h.state().LANG = lang;
      openPicker(c.button);
      SearchPanel& picker = (this->*c.picker)();
      const size_t before = requests(c.mode);
      searchReachable = false;
      search(picker, "late");
      EXPECT_FALSE(picker.loading.visible);
      EXPECT_TRUE(picker.nonet.visible);
      EXPECT_EQ(picker.nonet.face(), lang + 1);
      EXPECT_FALSE(picker.noinfo.visible);
      // The same text again, by the search button, goes out and now finds its rows.
      searchReachable = true;
      h.tap(*picker.child("c" + std::to_string(c.searchButton)));
      h.deliver();
      // One request failed and one succeeded. Unchanged text is normally not sent again, so a
      // failure has to lift that block or the user could not retry without retyping.
      EXPECT_EQ(requests(c.mode), before + 2);
      EXPECT_FALSE(picker.nonet.visible);
      EXPECT_FALSE(picker.rows().empty());
      h.tap(give().backbtn);
      h.frames(40);
    }
  }
}

TEST_F(Pickers, CategoryTileSearchesWithTheTypedText) {
  openPicker(3);
  h.tap(*habitPicker().hplace.find("h3/darea"));
  h.deliver();
  ASSERT_EQ(requests(5001), 1u);
  EXPECT_EQ(sentValues(5001).back(), "|3");
  // The stored selection is one lower than the number sent: tile h3 sends 3 and stores "2".
  EXPECT_EQ(habitPicker().h_se, "2");
  search(habitPicker(), "อ่าน หนังสือ");
  EXPECT_EQ(sentValues(5001).back(), "อ่าน หนังสือ|3");
}

TEST_F(Pickers, TheAllTileClearsTheCategory) {
  openPicker(3);
  EXPECT_TRUE(habitPicker().hint.visible);
  EXPECT_GT(habitPicker().hplace.find("h0/inside/se")->alpha, 0);
  // The steps run in order on one open picker, so each expected value includes the text and
  // category left by earlier steps. "late" typed in the second step is still sent in the last.
  struct Step {
    const char* tile;  // tapped first, or none
    const char* text;  // then searched, or none
    const char* sent;
  };
  const Step steps[] = {{"h3", nullptr, "|3"},
                        {nullptr, "late", "late|3"},
                        {"h0", nullptr, "late|"},
                        {"h2", nullptr, "late|2"},
                        {"h0", nullptr, "late|"}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.sent);
    if (step.tile) {
      h.tap(*habitPicker().hplace.find(std::string(step.tile) + "/darea"));
      h.deliver();
    }
    if (step.text) search(habitPicker(), step.text);
    EXPECT_EQ(sentValues(5001).back(), step.sent);
    // The bound is inclusive: h0 is the tile for all categories, and the category tiles run from
    // h1 to ALLH.
    for (int i = 0; i <= HabitSearchPanel::ALLH; ++i) {
      const bool marked = habitPicker().hplace.find("h" + std::to_string(i) + "/inside/se")->alpha > 0;
      // A step without a tile must leave the mark where it was. The fallback h3 fits because the
      // only such step follows the tap on h3; a text step placed elsewhere in the table needs
      // another value here.
      EXPECT_EQ(marked, ("h" + std::to_string(i)) == (step.tile ? step.tile : "h3")) << i;
    }
  }
  // The hint does not come back, although the last step returned to the tile for all categories.
  EXPECT_FALSE(habitPicker().hint.visible);
}

TEST_F(Pickers, CategoryTilesCarryTheirNames) {
  const struct {
    int lang;
    const char* all;
    const char* first;
  } cases[] = {{0, "All", "On time"}, {1, "ทั้งหมด", "ตรงเวลา"}};
  for (const auto& c : cases) {
    // The language is set before the picker opens, so this covers names chosen on opening, not a
    // change while it is open.
    h.state().LANG = c.lang;
    openPicker(3);
    EXPECT_EQ(habitPicker().hplace.find("h0/inside/name")->textContent(), c.all);
    EXPECT_EQ(habitPicker().hplace.find("h1/inside/name")->textContent(), c.first);
    EXPECT_EQ(habitPicker().hint.face(), c.lang + 1);
    h.tap(give().backbtn);
    h.frames(40);
  }
}

TEST_F(Pickers, HabitSearchWithoutCategorySendsNothingAfterTheBar) {
  openPicker(3);
  search(habitPicker(), "R&D 50%+");
  // The bar is sent even with no category behind it, and the plus, percent and ampersand before it
  // stay part of the text.
  EXPECT_EQ(sentValues(5001), std::vector<std::string>{"R&D 50%+|"});
  ui::Node& row = *habitPicker().rows().at(1);
  EXPECT_EQ(row.child("t1")->textContent(), "L1) Late for class");
  EXPECT_EQ(row.child("t2")->textContent(), "-2");
}

TEST_F(Pickers, TheDateTimeDialogAndTheDateEveryAddedHabitCarries) {
  openPicker(3);
  const std::string first = habitPicker().DSET;
  // Sixteen characters is the padded form year-month-day-hour-minute: twelve digits and four
  // dashes.
  ASSERT_EQ(first.size(), 16u);
  h.tap(*habitPicker().child("c2"));
  const test::FakeDialogs::Shown* picker = h.fake.dialogs.open();
  ASSERT_NE(picker, nullptr);
  ASSERT_EQ(picker->kind, test::FakeDialogs::Shown::Kind::Picker);
  EXPECT_EQ(picker->picker.title, "");
  EXPECT_EQ(picker->picker.okLabel, "Select");
  EXPECT_FALSE(picker->picker.min.has_value());
  ASSERT_TRUE(picker->picker.max.has_value());
  EXPECT_EQ(picker->picker.max->year, picker->picker.preset->year);
  h.fake.dialogs.pickMoment(platform::Moment{2026, 11, 3, 7, 5});
  EXPECT_EQ(habitPicker().DSET, "2026-11-03-07-05");
  EXPECT_EQ(habitPicker().d1.textContent(), "03/11/2026");
  EXPECT_EQ(habitPicker().d2.textContent(), "07:05");

  search(habitPicker(), "b");
  tickAndAdd(habitPicker(), {0}, 3);
  // The same habit again at the same date-time stays one; at another, two.
  openPicker(3);
  search(habitPicker(), "c");
  tickAndAdd(habitPicker(), {0}, 3);
  // The date was not picked again: DSET outlives the closing of the picker, so the second add
  // carries the same habit and moment and is merged.
  EXPECT_EQ(give().HList.size(), 1u);
  openPicker(3);
  h.tap(*habitPicker().child("c2"));
  h.fake.dialogs.pickMoment(platform::Moment{2026, 11, 2, 16, 45});
  search(habitPicker(), "d");
  tickAndAdd(habitPicker(), {0}, 3);
  ASSERT_EQ(give().HList.size(), 2u);
  // Habits stay in the order they were added, not sorted by date: the later moment comes first
  // here.
  EXPECT_EQ(give().HList[0].datetime, "2026-11-03-07-05");
  EXPECT_EQ(give().HList[1].datetime, "2026-11-02-16-45");
  EXPECT_EQ(give().rows(GiveHabitPopup::kHabits)[0]->child("t2")->textContent(), "03/11/2026");
}

TEST_F(Pickers, TheFirstDateTimeIsTheDevicesLocalNow) {
  // 2026-12-31 17:30 UTC is 2027-01-01 00:30 in Bangkok.
  h.fake.timers.setNow(1798738200000LL);
  // The offset is in minutes. It moves day, month and year at once, so a date taken from UTC would
  // show as 2026.
  h.fake.device.utcOffset = 7 * 60;
  openPicker(3);
  EXPECT_EQ(habitPicker().DSET, "2027-01-01-00-30");
  EXPECT_EQ(habitPicker().d2.textContent(), "00:30");
}

TEST_F(Pickers, TheLatestMomentIsAlwaysNowAndANewPanelStartsAtNow) {
  // 17:29 in Bangkok on a school day.
  h.fake.timers.setNow(1799231340000LL);
  h.fake.device.utcOffset = 7 * 60;
  // A missing moment becomes "none", so an absent limit fails the comparison with a readable text
  // instead of being dereferenced.
  auto text = [](const std::optional<platform::Moment>& m) {
    return m ? std::to_string(m->year) + "-" + wire::ZeroPad(m->month) + "-" + wire::ZeroPad(m->day) + " " +
                   wire::ZeroPad(m->hour) + ":" + wire::ZeroPad(m->minute)
             : std::string("none");
  };
  auto openDialog = [&] {
    h.tap(*habitPicker().child("c2"));
    const test::FakeDialogs::Shown* d = h.fake.dialogs.open();
    EXPECT_NE(d, nullptr);
    // The latest moment allowed, then the one shown first.
    return d ? text(d->picker.max) + " / " + text(d->picker.preset) : std::string();
  };
  openPicker(3);
  EXPECT_EQ(habitPicker().DSET, "2027-01-06-17-29");
  EXPECT_EQ(openDialog(), "2027-01-06 17:29 / 2027-01-06 17:29");
  // Cancelling must not count as a choice: the next dialog still has to start from the clock.
  h.fake.dialogs.cancel();

  // Two minutes take 17:29 to 17:31. With nothing chosen yet, both the limit and the preset follow
  // the clock.
  h.advance(2 * 60000);
  EXPECT_EQ(openDialog(), "2027-01-06 17:31 / 2027-01-06 17:31");
  EXPECT_EQ(habitPicker().d2.textContent(), "17:31");
  h.fake.dialogs.pickMoment(platform::Moment{2027, 1, 5, 9, 15});
  EXPECT_EQ(habitPicker().DSET, "2027-01-05-09-15");

  // Yesterday chosen, today is still within reach; the choice holds while the panel is open.
  h.advance(60000);
  EXPECT_EQ(openDialog(), "2027-01-06 17:32 / 2027-01-05 09:15");
  h.fake.dialogs.pickMoment(platform::Moment{2027, 1, 6, 17, 0});
  EXPECT_EQ(habitPicker().DSET, "2027-01-06-17-00");
  h.tap(give().backbtn);
  h.frames(40);
  openPicker(3);
  // Closing only the picker keeps the choice, so this is still 17:00 and not the clock's 17:32.
  EXPECT_EQ(habitPicker().DSET, "2027-01-06-17-00");

  h.tap(give().backbtn);
  h.frames(40);
  h.tap(give().button(0));
  h.frames(40);
  h.advance(60000);
  // Here the whole panel was closed, and one more minute has passed. The new one drops the chosen
  // 17:00 and starts at 17:33.
  openPanel();
  openPicker(3);
  EXPECT_EQ(habitPicker().DSET, "2027-01-06-17-33");
}

TEST_F(Pickers, BuddhistYearsInThai) {
  h.state().LANG = 1;
  h.state().YEARTHAI = 1;
  openPicker(3);
  h.tap(*habitPicker().child("c2"));
  const test::FakeDialogs::Shown* picker = h.fake.dialogs.open();
  ASSERT_NE(picker, nullptr);
  EXPECT_TRUE(picker->picker.buddhistEra);
  EXPECT_EQ(picker->picker.okLabel, "เลือกวัน");
  EXPECT_EQ(picker->picker.cancelLabel, "ปิด");
  h.fake.dialogs.pickMoment(platform::Moment{2026, 11, 3, 7, 5});
  // Only the display is converted: the dialog hands back the year 2026, and 2026 + 543 gives 2569.
  EXPECT_EQ(habitPicker().d1.textContent(), "03/11/2569");
}

}  // namespace
}  // namespace kelo
