// The arrival graph on the screen: bars, the best and own markers, the automatic scroll and
// dragging the strip.
#include "attendance_fixture.h"
#include "shell/app_state.h"

namespace kelo {
namespace {

using attendance::Slot;
using test::timeEntry;

// Checks where the arrival graph puts its bars, markers and strip for scripted arrivals. serveOne
// fills the fixture's entries, graphs and terms, open() then fetches them and runs the frames that
// bring the screen to rest, and the tests read the finished nodes. The data must therefore be set
// before open(). A Slot names a place by part and position, and one slot addresses both a bar and
// a marker.
class AttendanceGraphTest : public test::AttendanceFixture {
 protected:
  // timeEntry has no argument for the best time, so its fixed text is found and replaced here. One
  // term without records is enough to draw the graph.
  void serveOne(const std::string& own, const std::string& rank, const std::string& best, const std::string& data) {
    std::string entry = timeEntry("Miss Mali Kaewmanee", "41001", "2", own, rank);
    const std::string bestText = "05:38:10 Lalita";
    entry.replace(entry.find(bestText), bestText.size(), best);
    entries = {entry};
    graphs = {data};
    terms = {{test::termBlock("45,1,2563", {})}};
  }
  AttendanceGraph& graph() { return view().graph; }
  // A mark counts as shown only when its marker is shown too, because a child keeps its own
  // visible flag under a hidden parent.
  bool hasMark(Slot s, const char* mark) { return graph().marker(s).visible && graph().marker(s).child(mark)->visible; }
  // Goes over every marker of the strip, so a stray one that hasMark was not asked about changes
  // the count.
  int shownMarkers() {
    int n = 0;
    for (const auto& p : graph().allgindi.children()) {
      for (const auto& m : p->children()) n += m->visible;
    }
    return n;
  }
};

TEST_F(AttendanceGraphTest, BestAndOwnMarkersAndTheScrollToTheOwnOne) {
  serveOne("06:12", "2", "05:38:10 Lalita", "05:20|3||05:35|2||05:45|1||06:12|4||07:59|2||08:02|1||");
  open();
  // The early times 05:20 and 05:35 and the best time 05:38 share slot {1, 11}; 06:12 takes {2,
  // 13}, one slot per minute counted from 06:00.
  EXPECT_TRUE(hasMark({1, 11}, "gbest"));
  EXPECT_TRUE(hasMark({2, 13}, "gyou"));
  EXPECT_FALSE(graph().marker({2, 13}).child("gbest")->visible);
  EXPECT_EQ(graph().marker({2, 13}).child("gyou")->child("txt")->textContent(), "You 2 nd");
  EXPECT_EQ(shownMarkers(), 2);
  EXPECT_FLOAT_EQ(graph().graphline.x, -729);
  // Bars against the largest count, 4: the early one sums 3 + 2, over the top, so full.
  EXPECT_EQ(graph().bar({1, 11}).level(), 100);
  EXPECT_EQ(graph().bar({2, 13}).level(), 100);
  EXPECT_EQ(graph().bar({1, 16}).level(), 25);
  EXPECT_EQ(graph().bar({5, 30}).level(), 50);
  EXPECT_EQ(graph().bar({6, 1}).level(), 25);
  EXPECT_FALSE(graph().bar({1, 1}).visible);
  EXPECT_FALSE(graph().empty.visible);
}

TEST_F(AttendanceGraphTest, RankOneOnTheBestTimesMarkerShowsBothMarks) {
  serveOne("05:38", "1", "05:38:10 Lalita", "05:38|1||");
  open();
  EXPECT_TRUE(hasMark({1, 11}, "gbest"));
  EXPECT_TRUE(hasMark({1, 11}, "gyou"));
  EXPECT_EQ(graph().marker({1, 11}).child("gyou")->child("txt")->textContent(), "You 1 st");
  EXPECT_EQ(shownMarkers(), 1);
  EXPECT_FLOAT_EQ(graph().graphline.x, -455);
}

TEST_F(AttendanceGraphTest, NoOwnArrivalNoOwnMarkAndTheStripAtItsStart) {
  serveOne("--:--", "0", "--:--:--", "");
  open();
  EXPECT_EQ(shownMarkers(), 0);
  EXPECT_FALSE(graph().ownSlot().has_value());
  EXPECT_FLOAT_EQ(graph().graphline.x, -455);
  EXPECT_TRUE(graph().empty.visible);
}

TEST_F(AttendanceGraphTest, OwnTimeFromEightMarksItsLateBarNotTheBestTime) {
  serveOne("08:15", "41", "06:02:00 Lalita", "06:02|1||08:02|1||08:15|2||");
  open();
  EXPECT_TRUE(hasMark({2, 3}, "gbest"));
  EXPECT_FALSE(graph().marker({2, 3}).child("gyou")->visible);
  // After 08:00 a slot covers more than a minute: 08:02 is slot 1 and 08:15 slot 2 of part 6.
  EXPECT_TRUE(hasMark({6, 2}, "gyou"));
  EXPECT_EQ(graph().marker({6, 2}).child("gyou")->child("txt")->textContent(), "You 41 st");
  EXPECT_FLOAT_EQ(graph().graphline.x, -2800);
}

TEST_F(AttendanceGraphTest, ThaiOwnMark) {
  h.state().LANG = 1;
  serveOne("06:12", "3", "05:38:10 Lalita", "06:12|1||");
  open();
  EXPECT_EQ(graph().marker({2, 13}).child("gyou")->child("txt")->textContent(), "คุณ อันดับ 3");
}

TEST_F(AttendanceGraphTest, DraggingTheStripGlidesAndStopsAtItsEnds) {
  serveOne("06:12", "2", "05:38:10 Lalita", "06:12|1||");
  open();
  ASSERT_FLOAT_EQ(graph().graphline.x, -729);
  const ui::Point p = h.centre(graph());
  // A short drag left glides on by the same distance.
  h.press(p.x, p.y);
  // Five moves of 20 take the strip 100 left, from -729 to -829, and the glide adds another 100 to
  // end at -929.
  for (int i = 1; i <= 5; ++i) h.move(p.x - 20.f * i, p.y);
  h.fake.haptics.log.clear();
  h.release();
  EXPECT_EQ(h.fake.haptics.count("selection"), 1);
  h.frames(31);
  EXPECT_FLOAT_EQ(graph().graphline.x, -929);
  // Far left: stops at the end with an overshoot.
  h.press(p.x, p.y);
  // From -929 a drag of 2500 would reach -3429, so the bound at -3000 holds it, 200 beyond the end
  // it springs back to.
  for (int i = 1; i <= 5; ++i) h.move(p.x - 500.f * i, p.y);
  h.release();
  EXPECT_FLOAT_EQ(graph().graphline.x, -3000);  // held by the drag bound
  h.frames(31);
  EXPECT_FLOAT_EQ(graph().graphline.x, -2800);
  // Far right: back to the start.
  h.press(p.x, p.y);
  for (int i = 1; i <= 5; ++i) h.move(p.x + 500.f * i, p.y);
  h.release();
  h.frames(31);
  EXPECT_FLOAT_EQ(graph().graphline.x, -455);
  // A tap leaves it where it is.
  h.tap(graph());
  h.frames(31);
  EXPECT_FLOAT_EQ(graph().graphline.x, -455);
}

}  // namespace
}  // namespace kelo
