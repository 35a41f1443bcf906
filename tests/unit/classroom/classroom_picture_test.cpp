// The classroom picture: the header button's choices, the upload keyed by the classroom and
// the removal.
#include "classroom_fixture.h"
#include "server/link.h"
#include "shell/app_state.h"

namespace kelo {
namespace {

using test::ClassroomFixture;
using test::HttpRequest;

class ClassroomPictureTest : public ClassroomFixture {
 protected:
  ClassroomPictureTest() {
    h.fake.imageCodec.files = &h.fake.files;
    h.link().prepareUpload();
    serveOne({test::studentRecord("41001", "1", {})});
    open();
  }
  void choose(int position) {
    h.fake.dialogs.choose(position);
    h.deliver();
  }
  std::string title() {
    auto* d = h.fake.dialogs.open();
    return d ? d->title : "";
  }
};

TEST_F(ClassroomPictureTest, ALibraryPictureUploadsForTheClassroomOnShowAndTheRemovalNamesIt) {
  h.tap("classroom/pbbtn");
  EXPECT_EQ(title(), "Your background picture");
  choose(4);  // "Upload background picture"
  ASSERT_TRUE(h.fake.photos.pending);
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

  view().imgplace.addBitmap(test::FakeImageCodec::decodeNow(test::FakeImageCodec::pngBytes(4, 4)), {0, 0, 4, 4});
  h.tap("classroom/pbbtn");
  choose(1);  // "Remove background picture"
  EXPECT_EQ(title(), "Confirm to remove background picture");
  choose(1);
  ASSERT_EQ(requests(2701), 1u);
  EXPECT_EQ(h.fake.http.withMode(2701)[0]->field("val"), "P4-1");
  EXPECT_TRUE(view().imgplace.content.empty());
  EXPECT_FALSE(view().loadshow.visible);
}

TEST_F(ClassroomPictureTest, TheViewChoiceShowsTheHeaderPictureFullScreen) {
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
  EXPECT_EQ(h.stage.root().child("picview"), nullptr);
}

}  // namespace
}  // namespace kelo
