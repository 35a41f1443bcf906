// Images: fetch once, store as PNG, show in a box; styles, variants, failures, invalidation.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <variant>

#include "server/caches.h"
#include "server/images.h"
#include "shell/app_state.h"
#include "shell/load_anim.h"
#include "shell/operations.h"
#include "support/harness.h"

namespace kelo {
namespace {

using test::FakeImageCodec;

// The trailing slash matters: tests build addresses by appending a relative path, and the fixture
// copies this string into SERVERPATH, so a key in `served` matches only when both sides join the
// parts the same way.
const char* const kBase = "http://school.test/";

// A JPEG start of the given size, enough for the codec to read its frame header.
std::string jpegBytes(int w, int h) {
  std::string b = "\xFF\xD8\xFF\xC0";
  // The length is given because the literal begins with a zero byte; built from the bare pointer,
  // the string would be empty and the size bytes below would land in the wrong place.
  b += std::string("\x00\x11\x08", 3);
  // Height comes before width, each as two bytes with the high one first. For 600 by 770 this
  // writes 03 02 and then 02 58. A side above 65535 would lose its upper bits.
  b += static_cast<char>(h >> 8);
  b += static_cast<char>(h & 0xFF);
  b += static_cast<char>(w >> 8);
  b += static_cast<char>(w & 0xFF);
  b += std::string(12, '\x01');
  b += "\xFF\xD9";
  return b;
}

// Collects the bitmaps in drawing order and skips other drawables. The pointers lead into
// `box.content`, so take them afresh after anything that may change the box, such as another
// `deliver()`.
std::vector<const ui::Bitmap*> pictures(const ui::Node& box) {
  std::vector<const ui::Bitmap*> out;
  for (const ui::Drawable& d : box.content) {
    if (const auto* b = std::get_if<ui::Bitmap>(&d)) out.push_back(b);
  }
  return out;
}

// A missing file counts as not PNG, and so does one shorter than the eight signature bytes, since
// `compare` then sees unequal lengths. Only the signature is checked, not whether the picture
// decodes.
bool isPng(const std::optional<std::string>& bytes) { return bytes && bytes->compare(0, 8, "\x89PNG\r\n\x1a\n") == 0; }

// Runs Images against a harness whose fake server answers from `served`. A test fills that map,
// calls `show` or one of the profile loads, and then calls `h.deliver()` to let the pending work
// finish; checks placed before `deliver()` see the state while the load is still on its way.
class ImagesTest : public ::testing::Test {
 protected:
  ImagesTest() {
    app().SERVERPATH = kBase;
    app().UID = "DEVICE-1";
    // The lambda holds `this` and looks at `served` and `holdReplies` on each call, so a test can
    // change what the server offers between two showings.
    h.fake.http.responder = [this](const test::HttpRequest& r) -> std::optional<platform::HttpResult> {
      // No value means no answer yet: the request stays open until the test settles it by index
      // with `http.reply` or `http.fail`. This is how tests choose the order of arrival.
      if (holdReplies) return std::nullopt;
      platform::HttpResult result;
      auto it = served.find(r.url);
      if (it == served.end()) {
        result.status = 404;
      } else {
        result.status = 200;
        result.body = it->second;
      }
      return result;
    };
  }

  AppState& app() { return h.state(); }
  Images& images() { return h.images(); }
  // Lists GET addresses in the order they were asked for. Requests of other kinds are left out, so
  // a position here need not equal the index that `http.reply` and `http.fail` expect; those count
  // in `http.requests`.
  std::vector<std::string> gets() const {
    std::vector<std::string> out;
    for (const test::HttpRequest& r : h.fake.http.requests) {
      if (r.kind == test::HttpRequest::Kind::Get) out.push_back(r.url);
    }
    return out;
  }
  std::optional<std::string> file(const std::string& path) const { return h.fake.files.read(path); }
  // Counts regular files only, so a directory created on the way to a write that failed does not
  // upset the tests that expect nothing to be stored.
  std::vector<std::string> allFiles() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(h.fake.files.documentsDir())) {
      if (e.is_regular_file()) out.push_back(e.path().string());
    }
    return out;
  }
  // The child `name` of `parent`, made when the artwork has none.
  static ui::Node& placeAt(ui::Node& parent, const std::string& name) {
    // An existing child has to be reused: a second one of the same name would leave it unclear
    // which of the two the code under test finds by path.
    if (ui::Node* n = parent.child(name)) return *n;
    return parent.addNode(name);
  }
  // A row on the stage with a picture box and a busy indicator.
  struct Row {
    // These are references to nodes held by the stage. A copied Row still means the same nodes,
    // and none of the three may be touched once the row has been removed from the root.
    ui::Node& row;
    ui::Node& box;
    ui::Node& indicator;
  };
  Row makeRow(const std::string& name) {
    ui::Node& row = h.stage.root().addNode(name);
    ui::Node& box = row.addNode("imgplace");
    ui::Node& indicator = row.addNode("loadshow");
    // Starts hidden so that a test seeing it visible knows that a load turned it on.
    indicator.visible = false;
    return {row, box, indicator};
  }

  test::Harness h;
  std::map<std::string, std::string> served;
  // While true, new requests stay unanswered. Tests that go on to use `served` must set it back to
  // false first.
  bool holdReplies = false;
};

TEST_F(ImagesTest, FirstShowingFetchesStoresPngAndScalesTheBoxSecondShowingReadsTheFile) {
  // The picture is exactly twice the box asked for below, 600 by 770 against 300 by 385, so one
  // scale of 0.5 fills both sides without a margin.
  served[std::string(kBase) + "stdPic/S1001.jpg"] = jpegBytes(600, 770);
  Row a = makeRow("a");
  images().show(a.box, PictureKind::StudentPhoto, "S1001", 300, 385, LoadStyle::Indicator, &a.indicator);
  EXPECT_TRUE(a.indicator.visible);
  h.deliver();

  EXPECT_EQ(gets(), std::vector<std::string>{std::string(kBase) + "stdPic/S1001.jpg"});
  ASSERT_EQ(pictures(a.box).size(), 1u);
  EXPECT_TRUE(pictures(a.box)[0]->smoothing);
  EXPECT_FLOAT_EQ(a.box.width(), 300);
  EXPECT_FLOAT_EQ(a.box.height(), 385);
  EXPECT_FALSE(a.indicator.visible);
  const std::optional<std::string> stored = file("KELO/CachesImg/stdPic/S1001.img");
  ASSERT_TRUE(isPng(stored));
  // The file keeps the full 600 pixels although the box showed 300. Storing the scaled picture
  // would spoil it for a larger box that reads the same file later.
  EXPECT_EQ(FakeImageCodec::decodeNow(*stored)->width, 600);

  Row b = makeRow("b");
  images().show(b.box, PictureKind::StudentPhoto, "S1001", 110, 155, LoadStyle::Quiet);
  h.deliver();
  EXPECT_EQ(gets().size(), 1u);
  ASSERT_EQ(pictures(b.box).size(), 1u);
  // A narrower box: the picture keeps its proportions, fits the width and is centred.
  EXPECT_FLOAT_EQ(b.box.width(), 110);
  // The width is the tighter limit: 110 / 600 is about 0.183 while 155 / 770 is about 0.201. The
  // height becomes about 141.17, and the 13.83 left over is split into about 6.92 above and below.
  EXPECT_NEAR(b.box.height(), 110.f * 770 / 600, 0.01);
  EXPECT_NEAR(b.box.bounds().y, (155 - 110.f * 770 / 600) / 2, 0.01);
}

TEST_F(ImagesTest, StaffUserIdUsesTheStaffNumberAndCardTypeChoosesTheKind) {
  served[std::string(kBase) + "emPic/123.jpg"] = jpegBytes(318, 457);
  served[std::string(kBase) + "stdPic/S9.jpg"] = jpegBytes(300, 385);
  Row header = makeRow("header");
  // The user id "T123" becomes the staff number "123" in both the address and the file name. That
  // is why the card face below, which passes the result of `staffNumber`, finds the file already
  // stored.
  images().showCardPhoto(header.box, 1, "T123", kHeaderPhotoBox.w, kHeaderPhotoBox.h);
  h.deliver();
  EXPECT_EQ(gets(), std::vector<std::string>{std::string(kBase) + "emPic/123.jpg"});
  EXPECT_TRUE(isPng(file("KELO/CachesImg/emPic/123.img")));

  // The card face of the same staff card shares the file.
  Row face = makeRow("face");
  images().show(face.box, PictureKind::StaffPhoto, staffNumber("T123"), kStaffCardPhotoBox.w, kStaffCardPhotoBox.h,
                LoadStyle::Quiet);
  h.deliver();
  EXPECT_EQ(gets().size(), 1u);
  EXPECT_FLOAT_EQ(face.box.width(), 318);
  EXPECT_FLOAT_EQ(face.box.height(), 457);

  Row student = makeRow("student");
  images().showCardPhoto(student.box, 2, "S9", kCardListPhotoBox.w, kCardListPhotoBox.h);
  h.deliver();
  EXPECT_EQ(gets().back(), std::string(kBase) + "stdPic/S9.jpg");

  // A staff card id without "T" has no staff number: nothing is asked for, and the photo
  // still on its way for the row's previous card no longer lands there.
  holdReplies = true;
  Row reused = makeRow("reused");
  images().showCardPhoto(reused.box, 2, "S10", kCardListPhotoBox.w, kCardListPhotoBox.h);
  images().showCardPhoto(reused.box, 0, "ADMIN", kCardListPhotoBox.w, kCardListPhotoBox.h);
  // The last request is the one for S10, because the ADMIN call adds none. Its reply arrives after
  // the box was given to another card and must not draw there.
  h.fake.http.reply(h.fake.http.requests.size() - 1, jpegBytes(300, 385));
  h.deliver();
  EXPECT_TRUE(pictures(reused.box).empty());
  holdReplies = false;
  Row none = makeRow("none");
  images().showCardPhoto(none.box, 0, "123", kCardListPhotoBox.w, kCardListPhotoBox.h);
  h.deliver();
  EXPECT_EQ(gets().size(), 3u);  // no request beyond the three photos above
  EXPECT_TRUE(pictures(none.box).empty());
}

// Every picture is drawn at its own proportions, fitted and centred in its box: never
// stretched to the box's shape.
TEST_F(ImagesTest, PicturesKeepTheirOwnProportionsFittedAndCentredInTheirBox) {
  // An empty `name` marks a background case, which goes through the registered profile box and
  // `PBLoad` instead of `show`.
  struct Case {
    const char* name;
    PictureKind kind;
    int w, h;
    BoxSize box;
    ui::Rect shown;  // the box's bounds once the picture arrived
  };
  const std::string pb = "AppProfile/PB-" + h.fake.md5.hex("DEVICE-1") + ".img";
  // Each picture takes the smaller of the two side ratios. S1 is square and becomes 300 by 300,
  // leaving 42.5 above it in a box 385 high. S2 at 200 by 400 is scaled by 0.2 to 40 by 80, with
  // 20 at its left. The backgrounds are limited by the height of 1082 and lie around the origin,
  // so 1000 by 2000 becomes 541 by 1082 starting at -270.5, -541.
  const Case cases[] = {
      {"S1", PictureKind::StudentPhoto, 400, 400, kCardListPhotoBox, {0, 42.5f, 300, 300}},
      {"S2", PictureKind::StudentPhoto, 200, 400, kIconBox, {20, 0, 40, 80}},
      {"S3", PictureKind::StudentPhoto, 306, 440, kStudentCardPhotoBox, {0, 0, 153, 220}},
      {"", PictureKind::BackgroundPicture, 4000, 3000, kWidePictureBox, {-1443 / 2.f, -541, 1443, 1082}},
      {"", PictureKind::BackgroundPicture, 1000, 2000, kWidePictureBox, {-270.5f, -541, 541, 1082}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name[0] ? c.name : "background");
    served[std::string(kBase) + (c.name[0] ? std::string("stdPic/") + c.name + ".jpg" : pb)] = jpegBytes(c.w, c.h);
    Row r = makeRow(std::string("row") + c.name);
    if (c.name[0]) {
      images().show(r.box, c.kind, c.name, c.box.w, c.box.h, LoadStyle::Quiet);
    } else {
      // Both background cases use one address and one cached file. Without this delete the second
      // case would show the picture stored by the first.
      images().DELPROFILEPB();
      images().setProfileBox(ProfileBox::Background, r.box, &r.indicator);
      images().PBLoad();
    }
    h.deliver();
    const ui::Rect b = r.box.bounds();
    EXPECT_FLOAT_EQ(r.box.scaleX, r.box.scaleY);
    // The tolerance covers rounding in the table: 4000 * 1082 / 3000 is 1442.67, written there as
    // 1443.
    EXPECT_NEAR(b.x, c.shown.x, 0.5);
    EXPECT_NEAR(b.y, c.shown.y, 0.5);
    EXPECT_NEAR(b.w, c.shown.w, 0.5);
    EXPECT_NEAR(b.h, c.shown.h, 0.5);
  }
}

TEST_F(ImagesTest, QuietRowReusedKeepsTheOldPhotoUntilTheNewOneArrives) {
  served[std::string(kBase) + "stdPic/A.jpg"] = jpegBytes(100, 128);
  Row r = makeRow("r");
  images().show(r.box, PictureKind::StudentPhoto, "A", 110, 141, LoadStyle::Quiet);
  h.deliver();
  ASSERT_EQ(pictures(r.box).size(), 1u);
  // Kept to compare by identity: the same image object must still be in the box while B is on its
  // way, not merely one of equal size.
  const platform::ImagePtr photoA = pictures(r.box)[0]->image;

  holdReplies = true;
  images().show(r.box, PictureKind::StudentPhoto, "B", 110, 141, LoadStyle::Quiet);
  h.deliver();
  ASSERT_EQ(pictures(r.box).size(), 1u);
  EXPECT_EQ(pictures(r.box)[0]->image, photoA);

  // Answers the request for B, the newest one. Its 220 by 282 is halved to fill 110 by 141, and
  // the width of 220 tells it apart from A's 100.
  h.fake.http.reply(h.fake.http.requests.size() - 1, jpegBytes(220, 282));
  h.deliver();
  ASSERT_EQ(pictures(r.box).size(), 1u);
  EXPECT_EQ(pictures(r.box)[0]->image->width, 220);
  EXPECT_FLOAT_EQ(r.box.width(), 110);
  EXPECT_FLOAT_EQ(r.box.height(), 141);
}

TEST_F(ImagesTest, OnlyTheNewestLoadOfABoxDrawsWhateverOrderTheyArriveIn) {
  holdReplies = true;
  Row r = makeRow("r");
  images().show(r.box, PictureKind::StudentPhoto, "A", 110, 155, LoadStyle::Indicator, &r.indicator);
  images().show(r.box, PictureKind::StudentPhoto, "B", 110, 155, LoadStyle::Indicator, &r.indicator);
  // Request 0 is A and request 1 is B. B is answered first, so A arrives last, yet it must not
  // replace B; the widths 50 and 70 show which one was drawn.
  h.fake.http.reply(1, jpegBytes(50, 60));
  h.deliver();
  h.fake.http.reply(0, jpegBytes(70, 80));
  h.deliver();
  ASSERT_EQ(pictures(r.box).size(), 1u);
  EXPECT_EQ(pictures(r.box)[0]->image->width, 50);
  EXPECT_FALSE(r.indicator.visible);
  // The older load still stored its picture.
  EXPECT_TRUE(isPng(file("KELO/CachesImg/stdPic/A.img")));
  EXPECT_TRUE(isPng(file("KELO/CachesImg/stdPic/B.img")));
}

TEST_F(ImagesTest, FailedLoadsLeaveTheBoxAsItWasHideTheIndicatorAndWriteNothing) {
  served[std::string(kBase) + "stdPic/OLD.jpg"] = jpegBytes(100, 100);
  served[std::string(kBase) + "stdPic/JUNK.jpg"] = "not a picture";
  // Three ways to fail: an answer of 404, an answer of 200 whose bytes do not decode, and no
  // answer at all. Each runs in both styles over a box that already holds a picture.
  struct Case {
    const char* name;
    const char* id;
    bool refused;  // connection refused rather than an answer
  };
  const Case cases[] = {
      {"missing on the server", "GONE", false}, {"does not decode", "JUNK", false}, {"unreachable", "DOWN", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (LoadStyle style : {LoadStyle::Indicator, LoadStyle::Quiet}) {
      Row r = makeRow(std::string("row-") + c.id);
      // OLD has to load normally first, and the refused case of an earlier round may have left
      // replies on hold.
      holdReplies = false;
      images().show(r.box, PictureKind::StudentPhoto, "OLD", 110, 155, style, &r.indicator);
      h.deliver();
      const platform::ImagePtr old = pictures(r.box).at(0)->image;
      // The failing load asks for 300 by 385 rather than 110 by 155, so a box rescaled before its
      // picture is known to be good would show up as a changed scale.
      const float oldScale = r.box.scaleX;

      holdReplies = c.refused;
      images().show(r.box, PictureKind::StudentPhoto, c.id, 300, 385, style, &r.indicator);
      // Comes after `show`, since the request must exist before it can be failed; the newest
      // request is the one for this id.
      if (c.refused) h.fake.http.fail(h.fake.http.requests.size() - 1);
      h.deliver();
      ASSERT_EQ(pictures(r.box).size(), 1u);
      EXPECT_EQ(pictures(r.box)[0]->image, old);
      EXPECT_FLOAT_EQ(r.box.scaleX, oldScale);
      EXPECT_FALSE(r.indicator.visible);
      EXPECT_FALSE(h.fake.files.exists(std::string("KELO/CachesImg/stdPic/") + c.id + ".img"));
      h.stage.root().remove(r.row);
    }
  }
  // The next showing tries the server again.
  const size_t before = gets().size();
  Row r = makeRow("again");
  images().show(r.box, PictureKind::StudentPhoto, "GONE", 110, 155, LoadStyle::Quiet);
  h.deliver();
  EXPECT_EQ(gets().size(), before + 1);
}

TEST_F(ImagesTest, IndicatorRowWhosePhotoIsMissingEndsHiddenWithAnEmptyBox) {
  Row r = makeRow("r");
  images().show(r.box, PictureKind::StudentPhoto, "NOPE", 110, 155, LoadStyle::Indicator, &r.indicator);
  EXPECT_TRUE(r.indicator.visible);
  h.deliver();
  EXPECT_FALSE(r.indicator.visible);
  EXPECT_TRUE(pictures(r.box).empty());
}

TEST_F(ImagesTest, HostileIdsRequestNothingAndWriteNothing) {
  // The server would answer this address, so the empty request list at the end shows that the id
  // was turned down before any request and not by a 404.
  served[std::string(kBase) + "stdPic/../x.jpg"] = jpegBytes(10, 10);
  // Covers path separators of both kinds, dot names, an empty id, an embedded zero byte and an
  // overlong id. The explicit length of 3 keeps the text after the zero byte; without it the id
  // would be plain "a".
  const std::string ids[] = {"../x", "a/b", "", "..", ".", "a\\b", std::string("a\0b", 3), std::string(200, 'z')};
  for (const std::string& id : ids) {
    for (PictureKind kind : {PictureKind::StudentPhoto, PictureKind::ItemIcon, PictureKind::ClassroomPicture}) {
      Row r = makeRow("hostile");
      images().show(r.box, kind, id, 80, 80, LoadStyle::Indicator, &r.indicator);
      h.deliver();
      EXPECT_FALSE(r.indicator.visible) << id;
      EXPECT_TRUE(pictures(r.box).empty()) << id;
      h.stage.root().remove(r.row);
    }
  }
  EXPECT_TRUE(gets().empty());
  EXPECT_TRUE(allFiles().empty());
}

TEST_F(ImagesTest, CorruptCachedFileIsDeletedAndFetchedOnTheNextShowing) {
  // The id "12" gets the prefix PC, and the folder is Icon in the cache but AppIcon on the server,
  // so the planted file and the served address differ in more than their extension.
  ASSERT_TRUE(h.fake.files.write("KELO/CachesImg/Icon/PC12.img", "garbage"));
  served[std::string(kBase) + "AppIcon/PC12.jpg"] = jpegBytes(80, 80);
  Row r = makeRow("r");
  images().show(r.box, PictureKind::ItemIcon, "12", 80, 80, LoadStyle::Indicator, &r.indicator);
  h.deliver();
  // The showing that meets the bad file only deletes it and ends empty. The fetch waits for the
  // next showing, which then finds no file and asks the server.
  EXPECT_TRUE(gets().empty());
  EXPECT_FALSE(r.indicator.visible);
  EXPECT_TRUE(pictures(r.box).empty());
  EXPECT_FALSE(h.fake.files.exists("KELO/CachesImg/Icon/PC12.img"));

  images().show(r.box, PictureKind::ItemIcon, "12", 80, 80, LoadStyle::Indicator, &r.indicator);
  h.deliver();
  EXPECT_EQ(gets().size(), 1u);
  EXPECT_EQ(pictures(r.box).size(), 1u);
  EXPECT_TRUE(isPng(file("KELO/CachesImg/Icon/PC12.img")));
}

TEST_F(ImagesTest, StoredFileIsPngWhateverTheServerSent) {
  // One picture arrives as PNG and the other as JPEG; both must end up as PNG under the same .img
  // extension.
  served[std::string(kBase) + "AppIcon/HB3.png"] = FakeImageCodec::pngBytes(64, 64);
  served[std::string(kBase) + "userPic/G5.jpg"] = jpegBytes(140, 201);
  Row a = makeRow("a");
  Row b = makeRow("b");
  images().show(a.box, PictureKind::HabitIcon, "3", 80, 80, LoadStyle::Quiet);
  images().show(b.box, PictureKind::UserPicture, "G5", 140, 201, LoadStyle::Quiet);
  h.deliver();
  EXPECT_TRUE(isPng(file("KELO/CachesImg/Icon/HB3.img")));
  EXPECT_TRUE(isPng(file("KELO/CachesImg/userPic/G5.img")));
}

TEST_F(ImagesTest, FailedWriteKeepsThePictureOnScreenAndTheNextShowingFetchesAgain) {
  served[std::string(kBase) + "userPic/G1.jpg"] = jpegBytes(140, 201);
  h.fake.files.failWrites = true;
  Row r = makeRow("r");
  images().show(r.box, PictureKind::UserPicture, "G1", 140, 201, LoadStyle::Indicator, &r.indicator);
  h.deliver();
  // The box is filled from the fetched picture and does not depend on the write. With no file left
  // behind, the second showing has nothing to read and makes the second request.
  EXPECT_EQ(pictures(r.box).size(), 1u);
  EXPECT_FALSE(r.indicator.visible);
  EXPECT_TRUE(allFiles().empty());
  h.fake.files.failWrites = false;
  images().show(r.box, PictureKind::UserPicture, "G1", 140, 201, LoadStyle::Indicator, &r.indicator);
  h.deliver();
  EXPECT_EQ(gets().size(), 2u);
  EXPECT_TRUE(isPng(file("KELO/CachesImg/userPic/G1.img")));
}

TEST_F(ImagesTest, SecondBoxOfABannerReadsButDoesNotWrite) {
  served[std::string(kBase) + "AppIcon/HBPB4.png"] = FakeImageCodec::pngBytes(744, 98);
  Row r = makeRow("r");
  // The final `false` tells this showing not to store what it fetched; the `nullptr` before it
  // means there is no indicator.
  images().show(r.box, PictureKind::HabitBanner, "4", 744, 98, LoadStyle::Quiet, nullptr, false);
  h.deliver();
  EXPECT_EQ(pictures(r.box).size(), 1u);
  EXPECT_FALSE(h.fake.files.exists("KELO/CachesImg/Icon/HBPB4.img"));
}

// A column of rows with a few icons between them: each file is read or fetched once while
// it is on its way, and every box that shows it gets it.
TEST_F(ImagesTest, BoxesShowingOnePictureAtOnceShareItsFetchOrRead) {
  served[std::string(kBase) + "AppIcon/HB5.png"] = FakeImageCodec::pngBytes(80, 80);
  served[std::string(kBase) + "AppIcon/HB6.png"] = FakeImageCodec::pngBytes(80, 80);
  auto showColumn = [&](const std::string& prefix) {
    std::vector<ui::Node*> boxes;
    for (int i = 0; i < 6; ++i) {
      Row r = makeRow(prefix + std::to_string(i));
      // Of the six boxes, numbers 2 and 5 show HB6 and the other four show HB5, so both pictures
      // are asked for repeatedly while still on their way.
      images().show(r.box, PictureKind::HabitIcon, i % 3 == 2 ? "6" : "5", 80, 80, LoadStyle::Quiet);
      // The address stays good after `r` goes out of scope, because `r.box` refers to a node on
      // the stage.
      boxes.push_back(&r.box);
    }
    return boxes;
  };
  const std::vector<ui::Node*> fetched = showColumn("a");
  h.deliver();
  EXPECT_EQ(gets(),
            (std::vector<std::string>{std::string(kBase) + "AppIcon/HB5.png", std::string(kBase) + "AppIcon/HB6.png"}));
  for (const ui::Node* box : fetched) EXPECT_EQ(pictures(*box).size(), 1u);
  EXPECT_TRUE(isPng(file("KELO/CachesImg/Icon/HB5.img")));
  EXPECT_TRUE(isPng(file("KELO/CachesImg/Icon/HB6.img")));

  // Taken as a starting count so that only the second column is measured: six boxes reading two
  // stored files must cost two decodes and no new request.
  const size_t decodes = h.fake.imageCodec.fileDecodes;
  const std::vector<ui::Node*> read = showColumn("b");
  h.deliver();
  EXPECT_EQ(gets().size(), 2u);
  EXPECT_EQ(h.fake.imageCodec.fileDecodes - decodes, 2u);
  for (const ui::Node* box : read) EXPECT_EQ(pictures(*box).size(), 1u);
}

// A box that waits on another's load fails with it, and a box that writes the file makes
// the shared fetch write it even when the first box would not.
TEST_F(ImagesTest, ASharedLoadFailsForEveryBoxAndWritesForAnyThatWould) {
  Row a = makeRow("a"), b = makeRow("b");
  // Made visible by hand, so that finding it hidden afterwards proves the failure reached the
  // waiting box, and not just that the indicator was never turned on.
  b.indicator.visible = true;
  images().show(a.box, PictureKind::StudentPhoto, "S7", 110, 155, LoadStyle::Quiet);
  images().show(b.box, PictureKind::StudentPhoto, "S7", 110, 155, LoadStyle::Indicator, &b.indicator);
  h.deliver();  // 404
  EXPECT_EQ(gets().size(), 1u);
  EXPECT_TRUE(pictures(b.box).empty());
  EXPECT_FALSE(b.indicator.visible);
  // A failed load must also be forgotten for both boxes, the one that started it and the one that
  // joined it.
  EXPECT_FALSE(images().loading(a.box));
  EXPECT_FALSE(images().loading(b.box));

  served[std::string(kBase) + "AppIcon/HBPB4.png"] = FakeImageCodec::pngBytes(744, 98);
  Row second = makeRow("second"), first = makeRow("first");
  // The order is the point here: the box that does not store starts the fetch, and the one that
  // does joins it. In the reverse order the file would be written without any sharing of that
  // wish.
  images().show(second.box, PictureKind::HabitBanner, "4", 744, 98, LoadStyle::Quiet, nullptr, false);
  images().show(first.box, PictureKind::HabitBanner, "4", 744, 98, LoadStyle::Quiet);
  h.deliver();
  EXPECT_EQ(pictures(second.box).size(), 1u);
  EXPECT_EQ(pictures(first.box).size(), 1u);
  EXPECT_TRUE(isPng(file("KELO/CachesImg/Icon/HBPB4.img")));
}

// A picture deleted while a load of it is on its way (a new profile picture uploaded) is
// fetched afresh for the next showing, not taken from the old load.
TEST_F(ImagesTest, APictureDeletedWhileOnItsWayIsFetchedAfreshForTheNextShowing) {
  const std::string digest = h.fake.md5.hex("DEVICE-1");
  ASSERT_TRUE(h.fake.files.write("KELO/CachesImg/Profile/pf.img", FakeImageCodec::pngBytes(300, 300)));
  ui::Node& topBox = placeAt(h.at("pf"), "imgplace");
  images().PFLoad();  // reads the old file
  images().DELPROFILEPIC();
  served[std::string(kBase) + "AppProfile/PF-" + digest + ".img"] = FakeImageCodec::pngBytes(320, 320);
  images().PFLoad();
  h.deliver();
  // The first `PFLoad` read the file, so the one request belongs to the second. The widths tell
  // the two apart: 300 for the old picture, 320 for the new.
  EXPECT_EQ(gets().size(), 1u);
  ASSERT_EQ(pictures(topBox).size(), 1u);
  EXPECT_EQ(pictures(topBox)[0]->image->width, 320);
}

TEST_F(ImagesTest, BoxDestroyedBeforeItsLoadFinishesIsSkippedAndTheFileStillWritten) {
  holdReplies = true;
  {
    Row r = makeRow("gone");
    // The load is given the box, the indicator and a preview node, all inside the row that is
    // removed next, so finishing it must not touch any of them.
    images().show(r.box, PictureKind::StudentPhoto, "S5", 110, 155, LoadStyle::Indicator, &r.indicator, true,
                  &r.row.addNode("imgplacetmp"));
    h.stage.root().remove(r.row);
  }
  h.fake.http.reply(0, jpegBytes(110, 155));
  h.deliver();
  EXPECT_TRUE(isPng(file("KELO/CachesImg/stdPic/S5.img")));

  // Destroyed while the stored file is being decoded.
  Row r2 = makeRow("gone2");
  images().show(r2.box, PictureKind::StudentPhoto, "S5", 110, 155, LoadStyle::Quiet);
  h.stage.root().remove(r2.row);
  h.deliver();
  // Still the single request from the first half: S5 was stored by then, and this showing was
  // reading the file when its box went away.
  EXPECT_EQ(gets().size(), 1u);
}

TEST_F(ImagesTest, PFLoadFillsTheRegisteredPlacesAndSkipsMissingOnes) {
  const std::string digest = h.fake.md5.hex("DEVICE-1");
  served[std::string(kBase) + "AppProfile/PF-" + digest + ".img"] = FakeImageCodec::pngBytes(500, 500);

  // The top bar's button found by its path; the menu picture registered.
  ui::Node& topBox = placeAt(h.at("pf"), "imgplace");
  ui::Node& topMark = placeAt(h.at("pf"), "loadshow");
  Row menu = makeRow("menupicture");
  ui::Node& menuPreview = menu.row.addNode("imgplacetmp");
  // Gives the preview something to lose, so that its empty content after the load shows it was
  // cleared when the real picture came.
  menuPreview.addRect({0, 0, 10, 10}, ui::Color::rgb(0xFF0000));
  images().setProfileBox(ProfileBox::Menu, menu.box, &menu.indicator, &menuPreview);

  // One call serves both places, although they are found in different ways. Places that were never
  // registered are passed over.
  images().PFLoad();
  EXPECT_TRUE(topMark.visible);
  EXPECT_TRUE(menu.indicator.visible);
  auto* spinner = dynamic_cast<LoadAnim*>(&topMark);  // the top bar's artwork draws a spinner
  ASSERT_NE(spinner, nullptr);
  // The spinner must turn while the load runs and stop with it; hiding the mark alone would not
  // show that the animation has ended.
  EXPECT_TRUE(spinner->turning());
  h.deliver();
  EXPECT_FALSE(spinner->turning());

  for (const std::string& url : gets()) EXPECT_EQ(url, std::string(kBase) + "AppProfile/PF-" + digest + ".img");
  // The same 500 by 500 picture is scaled separately for each place: to 125 in the top bar and to
  // 300 in the menu.
  EXPECT_FLOAT_EQ(topBox.width(), 125);
  EXPECT_FLOAT_EQ(menu.box.width(), 300);
  EXPECT_FALSE(topMark.visible);
  EXPECT_FALSE(menu.indicator.visible);
  EXPECT_TRUE(menuPreview.content.empty());
  EXPECT_TRUE(isPng(file("KELO/CachesImg/Profile/pf.img")));
}

TEST_F(ImagesTest, WidePicturesAreCentredOnTheBoxOrigin) {
  const std::string digest = h.fake.md5.hex("DEVICE-1");
  served[std::string(kBase) + "AppProfile/PB-" + digest + ".img"] = jpegBytes(1019, 541);
  // The classroom name contains a slash, which `show` refuses in an id. Its digest is used in both
  // the address and the file name, so such a name still works.
  served[std::string(kBase) + "AppProfile/CR-" + h.fake.md5.hex("M.1/2") + ".img"] = jpegBytes(1019, 541);
  Row pb = makeRow("pb");
  Row cr = makeRow("cr");
  images().setProfileBox(ProfileBox::Background, pb.box, &pb.indicator);
  images().PBLoad();
  images().showClassroomPicture(cr.box, "M.1/2", &cr.indicator);
  h.deliver();
  for (const Row* r : {&pb, &cr}) {
    const ui::Rect b = r->box.bounds();
    // The picture of 1019 by 541 is doubled to 2038 by 1082, so starting at half of that, to the
    // left and above, puts its middle on the box's origin.
    EXPECT_FLOAT_EQ(b.x, -1019);
    EXPECT_FLOAT_EQ(b.y, -541);
    EXPECT_FLOAT_EQ(b.w, 2038);
    EXPECT_FLOAT_EQ(b.h, 1082);
  }
  EXPECT_TRUE(isPng(file("KELO/CachesImg/Profile/pb.img")));
  EXPECT_TRUE(isPng(file("KELO/CachesImg/Profile/CR-" + h.fake.md5.hex("M.1/2") + ".img")));

  // Takes no name and deletes the picture of the classroom shown above, so it depends on that
  // earlier showing.
  images().DELCRPB();
  EXPECT_FALSE(h.fake.files.exists("KELO/CachesImg/Profile/CR-" + h.fake.md5.hex("M.1/2") + ".img"));
}

TEST_F(ImagesTest, OfflineStartShowsCachedPicturesAndHidesIndicatorsAtOnce) {
  ASSERT_TRUE(h.fake.files.write("KELO/CachesImg/Profile/pf.img", FakeImageCodec::pngBytes(300, 300)));
  Row pf = makeRow("pf");
  Row pb = makeRow("pb");
  images().setProfileBox(ProfileBox::ProfileScreen, pf.box, &pf.indicator);
  images().setProfileBox(ProfileBox::Background, pb.box, &pb.indicator);
  holdReplies = true;  // offline: the missing background is asked for but never comes
  images().PFLoad();
  images().PBLoad();
  // Called after the loads have started, since starting them is what shows the indicators. Hiding
  // must not cancel the loads: the cached profile picture still arrives on `deliver()`.
  images().hideProfileIndicators();
  images().hideBackgroundIndicator();
  EXPECT_FALSE(pf.indicator.visible);
  EXPECT_FALSE(pb.indicator.visible);
  h.deliver();
  EXPECT_EQ(pictures(pf.box).size(), 1u);
  EXPECT_TRUE(pictures(pb.box).empty());
  EXPECT_FALSE(pb.indicator.visible);
}

TEST_F(ImagesTest, FreshnessComparesTheServerStampKeptWithThePictureNotTheFileTime) {
  const std::string url = std::string(kBase) + "AppProfile/PF-" + h.fake.md5.hex("DEVICE-1") + ".img";
  served[url] = FakeImageCodec::pngBytes(300, 300);
  const std::string pic = "KELO/CachesImg/Profile/pf.img";
  const std::int64_t stamp = 1'790'000'000;
  struct Case {
    const char* name;
    const char* kept;        // the stamp kept beside the picture; nullptr: none (an older cache)
    std::int64_t fileShift;  // the device's file time against the server's stamp, seconds
    std::int64_t served;     // the configuration's stamp
    bool fetched;
  };
  // In the first case the file's time is 3600 seconds past the kept stamp and the served stamp
  // only 60, so comparing file times would miss the upload. In the second the file looks older
  // although the stamps are equal. A fraction such as .4 does not count as a difference, and a
  // picture without a stamp is fetched once to gain one.
  const Case cases[] = {
      {"a new upload, the tablet's file an hour ahead", "1790000000", 3600, stamp + 60, true},
      {"the same picture, the file an hour behind", "1790000000", -3600, stamp, false},
      {"the same picture after rounding", "1790000000.4", 0, stamp, false},
      {"an older cache without a stamp", nullptr, 3600, stamp, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears picture and stamp from the previous case; a leftover stamp would defeat the case that
    // has none.
    h.fake.files.removeTree("KELO");
    ASSERT_TRUE(h.fake.files.write(pic, FakeImageCodec::pngBytes(300, 300)));
    if (c.kept) {
      ASSERT_TRUE(h.fake.files.write(pic + ".stamp", c.kept));
    }
    h.fake.files.setModifiedMs(pic, (stamp + c.fileShift) * 1000);
    const size_t before = gets().size();
    // `stale` must come before the load. Besides comparing, it is the only call here that is given
    // the server's stamp, and the fetch that follows stores that value beside the picture.
    if (images().stale(PictureKind::ProfilePicture, std::to_string(c.served))) images().DELPROFILEPIC();
    images().PFLoad();
    h.deliver();
    EXPECT_EQ(gets().size() > before, c.fetched);
    if (c.fetched) {
      EXPECT_EQ(file(pic + ".stamp"), std::to_string(c.served)) << "the fetched picture keeps the server's stamp";
      EXPECT_FALSE(images().stale(PictureKind::ProfilePicture, std::to_string(c.served)));
    }
  }
}

TEST_F(ImagesTest, AnUndecodablePictureIsNotDownloadedAgainUntilItsTimeStampChanges) {
  // Too large for any device to show, say: the bytes come, the picture never decodes.
  served[std::string(kBase) + "stdPic/HUGE.jpg"] = "not a picture";
  for (LoadStyle style : {LoadStyle::Indicator, LoadStyle::Quiet}) {
    Row r = makeRow("huge");
    images().show(r.box, PictureKind::StudentPhoto, "HUGE", 110, 155, style, &r.indicator);
    h.deliver();
    EXPECT_FALSE(r.indicator.visible);
    EXPECT_TRUE(pictures(r.box).empty());
    h.stage.root().remove(r.row);
  }
  EXPECT_EQ(gets().size(), 1u) << "the second showing remembered the first";

  // The profile picture: kept refused while the server's time-stamp is not newer than the
  // refusal, fetched again once it is.
  const std::string url = std::string(kBase) + "AppProfile/PF-" + h.fake.md5.hex("DEVICE-1") + ".img";
  served[url] = "not a picture either";
  ui::Node& topBox = placeAt(h.at("pf"), "imgplace");
  // Repeats the order of a configuration reply: compare the stamp, delete the picture if it is
  // stale, then load. The load runs either way, so only a remembered refusal can hold back the
  // download.
  auto configReply = [&](std::int64_t stampSeconds) {
    if (images().stale(PictureKind::ProfilePicture, std::to_string(stampSeconds))) images().DELPROFILEPIC();
    images().PFLoad();
    h.deliver();
  };
  // The time is read from the marker file left by the refusal, so the stamps below are measured on
  // the clock that dates such markers. The 100 seconds on either side keep them clearly older or
  // newer than the next refusal.
  const std::int64_t now = *h.fake.files.modifiedMs("KELO/CachesImg/stdPic/HUGE.img.undecodable") / 1000;
  const size_t before = gets().size();
  // Downloads despite the old stamp, because this picture has not been refused yet. The second
  // call with the same stamp then meets the marker just written.
  configReply(now - 100);
  const size_t first = gets().size();
  ASSERT_GT(first, before);
  configReply(now - 100);
  EXPECT_EQ(gets().size(), first) << "the same time-stamp: no new download";
  // Replaced only after the repeat was checked, so the final call gets a good picture as soon as
  // the newer stamp lifts the refusal.
  served[url] = FakeImageCodec::pngBytes(300, 300);
  configReply(now + 100);
  EXPECT_GT(gets().size(), first);
  EXPECT_EQ(pictures(topBox).size(), 1u);
  EXPECT_TRUE(isPng(file("KELO/CachesImg/Profile/pf.img")));
}

TEST_F(ImagesTest, DeletingCachedPicturesIgnoresMissingFiles) {
  ASSERT_TRUE(h.fake.files.write("KELO/CachesImg/Profile/pf.img", FakeImageCodec::pngBytes(4, 4)));
  ASSERT_TRUE(h.fake.files.write("KELO/CachesImg/Profile/pb.img", FakeImageCodec::pngBytes(4, 4)));
  images().DELPROFILEPIC();
  // Each delete touches its own picture only, so the background must outlive the removal of the
  // profile picture.
  EXPECT_FALSE(h.fake.files.exists("KELO/CachesImg/Profile/pf.img"));
  EXPECT_TRUE(h.fake.files.exists("KELO/CachesImg/Profile/pb.img"));
  images().DELPROFILEPB();
  EXPECT_FALSE(h.fake.files.exists("KELO/CachesImg/Profile/pb.img"));
  images().DELPROFILEPIC();
  images().DELPROFILEPB();
  images().DELCRPB();  // no classroom shown yet
  // The same operations are also reached by name, and must cope with missing files there too.
  h.ops().call("DELPROFILEPIC");
  h.ops().call("PFLoad");
  EXPECT_TRUE(allFiles().empty());
}

}  // namespace
}  // namespace kelo
