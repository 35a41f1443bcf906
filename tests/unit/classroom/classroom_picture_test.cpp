// The classroom picture: the header button's choices, the upload keyed by the classroom and
// the removal.
#include "classroom_fixture.h"
#include "server/caches.h"
#include "server/images.h"
#include "server/link.h"
#include "shell/app_state.h"

namespace kelo {
namespace {

using test::ClassroomFixture;
using test::HttpRequest;

// Fixture with classroom P4-1 served and already open, so a test can tap the picture button at
// once. A test that needs another register changes rooms, lists, ranges or pictureStamps and calls
// open() again.
class ClassroomPictureTest : public ClassroomFixture {
 protected:
  ClassroomPictureTest() {
    // The codec shares the fake file store, so pictures that a test writes as files are found when
    // they are decoded.
    h.fake.imageCodec.files = &h.fake.files;
    h.link().prepareUpload();
    serveOne({test::studentRecord("41001", "1", {})});
    open();
  }
  // Answers the open dialog with the option at this position, counted from 1, then delivers what
  // the answer set off, so the next dialog or request can be checked on return.
  void choose(int position) {
    h.fake.dialogs.choose(position);
    h.deliver();
  }
  // Gives an empty string when no dialog is open, so a title check then fails with a readable
  // difference instead of reading through null.
  std::string title() {
    auto* d = h.fake.dialogs.open();
    return d ? d->title : "";
  }
};

TEST_F(ClassroomPictureTest, ALibraryPictureUploadsForTheClassroomOnShowAndTheRemovalNamesIt) {
  h.tap("classroom/pbbtn");
  EXPECT_EQ(title(), "Your background picture");
  choose(4);  // "Upload background picture"
  // The fake picker keeps its callback in pending, and calling it below plays the user's
  // selection. Without a callback the steps after it mean nothing, hence ASSERT.
  ASSERT_TRUE(h.fake.photos.pending);
  // The file has to exist before the callback names it.
  h.fake.files.write("Photos/room.png", test::FakeImageCodec::pngBytes(800, 600));
  h.fake.photos.pending({{true, "Photos/room.png", 1}});
  h.deliver();
  ui::Node* preview = view().imgplacetmp.children().empty() ? nullptr : view().imgplacetmp.children().front().get();
  ASSERT_NE(preview, nullptr);
  EXPECT_NEAR(preview->bounds().h, 1082, 0.5);  // wider than tall: 1082 high
  EXPECT_EQ(title(), "Confirm to change background picture");
  choose(1);
  const HttpRequest* up = nullptr;
  for (const HttpRequest& r : h.fake.http.requests) {
    if (r.kind == HttpRequest::Kind::Upload) up = &r;
  }
  ASSERT_NE(up, nullptr);
  EXPECT_EQ(up->field("mode"), "72");
  EXPECT_EQ(up->field("val"), "P4-1");
  EXPECT_EQ(up->fileField, "Filedata");
  EXPECT_TRUE(view().loadshow.visible);  // until the upload completes

  // The upload is left unanswered in this test, so a small picture is put into the header by hand;
  // otherwise the check for empty content after the removal would prove nothing.
  view().imgplace.addBitmap(test::FakeImageCodec::decodeNow(test::FakeImageCodec::pngBytes(4, 4)), {0, 0, 4, 4});
  h.tap("classroom/pbbtn");
  choose(1);  // "Remove background picture"
  EXPECT_EQ(title(), "Confirm to remove background picture");
  choose(1);
  // Exactly one removal request, and the count is asserted because the next line reads element 0.
  ASSERT_EQ(requests(2701), 1u);
  EXPECT_EQ(h.fake.http.withMode(2701)[0]->field("val"), "P4-1");
  EXPECT_TRUE(view().imgplace.content.empty());
  EXPECT_FALSE(view().loadshow.visible);
}

// The upload's reply renews the picture of the classroom it was sent for, even when the
// teacher moved on to another classroom before it came.
TEST_F(ClassroomPictureTest, AnUploadsReplyRenewsTheClassroomItWasSentForAfterASwitch) {
  // The three lists run in parallel: entry 0 of each belongs to M1-2, entry 1 to P4-1. CRSELECT
  // takes the same index.
  rooms = {test::roomRecord("M1-2", "Matthayom 1/2", 1), test::roomRecord("P4-1", "Prathom 4/1", 1)};
  lists = {test::studentRecord("41001", "1", {}), test::studentRecord("41002", "1", {})};
  ranges = {"2026-11-2|2027-1-15", "2026-11-2|2027-1-15"};
  // A classroom's cached picture is found by the MD5 of its classroomname, so each of the two has
  // its own file.
  auto cached = [&](const std::string& key) {
    return h.images().cachedFile(PictureKind::ClassroomPicture, h.fake.md5.hex(key));
  };
  // Both pictures are cached before the register opens. A fetch seen later therefore comes from a
  // file that was dropped, not from one that never existed.
  for (const char* key : {"M1-2", "P4-1"}) h.fake.files.write(cached(key), test::FakeImageCodec::pngBytes(2038, 1082));
  // The constructor's open() cached a register that holds only P4-1. Removing it makes the next
  // open() ask for the two classrooms set above.
  h.fake.files.remove(h.caches().cachePath("classroom"));
  open();
  ASSERT_EQ(room().classroomname, "M1-2");

  h.tap("classroom/pbbtn");
  choose(4);  // "Upload background picture"
  h.fake.files.write("Photos/room.png", test::FakeImageCodec::pngBytes(800, 600));
  h.fake.photos.pending({{true, "Photos/room.png", 1}});
  h.deliver();
  choose(1);
  // Starts at the list's size, which means not found, so the ASSERT_LT below fails if no upload
  // was sent. An index is kept because reply() takes one and it stays right when later requests
  // are appended.
  size_t upload = h.fake.http.requests.size();
  for (size_t i = 0; i < h.fake.http.requests.size(); ++i) {
    if (h.fake.http.requests[i].kind == HttpRequest::Kind::Upload) upload = i;
  }
  ASSERT_LT(upload, h.fake.http.requests.size());
  EXPECT_EQ(h.fake.http.requests[upload].field("val"), "M1-2");

  auto fetchesOf = [&](const std::string& key) {
    size_t n = 0;
    for (const HttpRequest& r : h.fake.http.requests) {
      n += r.kind == HttpRequest::Kind::Get && r.url.ends_with("CR-" + h.fake.md5.hex(key) + ".img") ? 1 : 0;
    }
    return n;
  };
  // Counted before the switch, so the equality below covers both showing P4-1 and the upload's
  // late reply.
  const size_t fetchedBefore = fetchesOf("P4-1");
  // The switch has to come before the reply: the reply must then act on M1-2 although P4-1 is on
  // show.
  room().CRSELECT(1);
  h.deliver();
  ASSERT_EQ(room().classroomname, "P4-1");
  h.fake.http.reply(upload, "ret=1");
  h.deliver();
  EXPECT_FALSE(h.fake.files.exists(cached("M1-2")));
  EXPECT_TRUE(h.fake.files.exists(cached("P4-1"))) << "the classroom on show keeps its picture";
  EXPECT_EQ(fetchesOf("P4-1"), fetchedBefore);
  // Back on M1-2, its new picture is fetched.
  room().CRSELECT(0);
  h.deliver();
  EXPECT_EQ(fetchesOf("M1-2"), 1u);  // its first fetch: it was cached before
}

// The classroom reply's picture stamp renews a picture the other teacher changed; the same
// stamp keeps the cached one.
TEST_F(ClassroomPictureTest, TheServersPictureStampRenewsTheCachedClassroomPicture) {
  const std::string cached = h.images().cachedFile(PictureKind::ClassroomPicture, h.fake.md5.hex("P4-1"));
  auto fetches = [&] {
    size_t n = 0;
    for (const HttpRequest& r : h.fake.http.requests) {
      n += r.kind == HttpRequest::Kind::Get && r.url.ends_with("CR-" + h.fake.md5.hex("P4-1") + ".img") ? 1 : 0;
    }
    return n;
  };
  // Plays a new visit with the given stamp: the cached register is removed so that the server is
  // asked again, and the picture requests still open are then answered with a picture.
  auto reopen = [&](const std::string& stamp) {
    pictureStamps = {stamp};
    h.fake.files.remove(h.caches().cachePath("classroom"));
    open();
    for (size_t i = 0; i < h.fake.http.requests.size(); ++i) {
      const HttpRequest& r = h.fake.http.requests[i];
      // Requests answered in an earlier reopen() are passed over, so each gets one reply.
      if (r.kind == HttpRequest::Kind::Get && !r.answered && r.url.ends_with(".img")) {
        h.fake.http.reply(i, test::FakeImageCodec::pngBytes(2038, 1082));
      }
    }
    h.deliver();
  };
  reopen("1800000000");
  // Kept as a baseline instead of a fixed number, since the constructor's open() may already have
  // asked for this picture.
  const size_t first = fetches();
  EXPECT_TRUE(h.fake.files.exists(cached));
  reopen("1800000000");
  EXPECT_EQ(fetches(), first) << "the same stamp keeps the cached picture";
  reopen("1800000600");
  EXPECT_EQ(fetches(), first + 1) << "a newer stamp fetches the picture again";
  EXPECT_TRUE(h.fake.files.exists(cached));
}

TEST_F(ClassroomPictureTest, TheViewChoiceShowsTheHeaderPictureFullScreen) {
  // Twice as tall as wide, 600 to 300, so the ratio of 2.0 checked below shows that the
  // full-screen view keeps the proportions.
  view().imgplace.addBitmap(test::FakeImageCodec::decodeNow(test::FakeImageCodec::pngBytes(300, 600)),
                            {0, 0, 300, 600});
  h.tap("classroom/pbbtn");
  choose(2);  // "View background picture"
  h.frames(20);
  ui::Node* shown = h.stage.root().find("picview/frame/picture");
  ASSERT_NE(shown, nullptr);
  const ui::Rect b = shown->stageBounds();
  EXPECT_NEAR(b.h / b.w, 2.0, 0.01);
  EXPECT_LE(b.y + b.h, h.state().H);
  EXPECT_EQ(h.stage.root().find("picview/frame/title")->textContent(), "Your background picture");
  h.tap("picview/frame/close");
  h.frames(20);
  // The view is taken out of the tree once its closing frames have run, not merely hidden.
  EXPECT_EQ(h.stage.root().child("picview"), nullptr);
}

}  // namespace
}  // namespace kelo
