// The profile and background picture flows: choices, capture, confirmation, upload, removal.
#include <gtest/gtest.h>

#include "profile_fixture.h"
#include "server/images.h"
#include "shell/app_state.h"
#include "shell/layout.h"
#include "shell/menu.h"
#include "shell/operations.h"

namespace kelo::test {
namespace {

using ProfilePicturesTest = ProfileFixture;

TEST_F(ProfilePicturesTest, LibraryPickOfTheProfilePictureUploadsTheFileAndFetchesTheNewPicture) {
  h.tap("profile/pf");
  EXPECT_EQ(openTitle(), "Your profile picture");
  choose(4);  // "Upload profile picture"
  ASSERT_TRUE(h.fake.photos.pending);
  const std::string file = photo("tall.png", 600, 900);
  h.fake.photos.pending({{true, file, 1}});
  h.deliver();
  // The thumbnail previews from its top-left corner: 300 x 450, top at -225.
  ui::Node* p = shownPreview(profilePreview());
  ASSERT_NE(p, nullptr);
  EXPECT_FLOAT_EQ(p->bounds().w, 300);
  // The thumbnail's whole pixels round its proportions by less than a unit.
  EXPECT_NEAR(p->bounds().h, 450, 1);
  EXPECT_NEAR(p->bounds().y, -225, 0.5);
  EXPECT_FLOAT_EQ(p->bounds().x, -150);
  EXPECT_EQ(openTitle(), "Confirm to change profile picture");
  EXPECT_FALSE(h.fake.imageCodec.fittedSides.empty());  // decoded and scaled by the codec

  choose(1);
  h.deliver();
  ASSERT_EQ(uploads().size(), 1u);
  const HttpRequest& up = *uploads()[0];
  EXPECT_EQ(up.endpoint(), "App_Upload.php");
  EXPECT_EQ(up.fileField, "Filedata");
  // What is sent is the library's file read again, cut to the square the preview showed (its
  // middle third of the height) and encoded as a JPEG of its own.
  EXPECT_EQ(up.filePath.rfind("KELO/Upload/", 0), 0u);
  EXPECT_TRUE(up.filePath.ends_with(".jpg"));
  // Read at 1536 / (2 / 3) on its longer side, so that the cut keeps 1536 pixels.
  EXPECT_NEAR(h.fake.imageCodec.fittedSides.back(), 2304, 8);  // the thumbnail rounds its frame
  ASSERT_FALSE(h.fake.imageCodec.crops.empty());
  const platform::CropPart& cut = h.fake.imageCodec.crops.back();
  EXPECT_NEAR(cut.x, 0, 0.01);
  EXPECT_NEAR(cut.w, 1, 0.01);
  EXPECT_NEAR(cut.y, 1.0 / 6, 0.01);
  EXPECT_NEAR(cut.h, 2.0 / 3, 0.01);
  EXPECT_EQ(up.field("mode"), "1");
  EXPECT_EQ(up.field("uid"), "device-1");
  // The completion fetches the picture again into the three places.
  size_t gets = 0;
  for (const HttpRequest& r : h.fake.http.requests) gets += r.kind == HttpRequest::Kind::Get ? 1 : 0;
  EXPECT_GE(gets, 1u);
}

TEST_F(ProfilePicturesTest, AnExifTurnedCameraPhotoPreviewsUprightAndCentredOnTheBackground) {
  h.tap("profile/pbbtn");
  EXPECT_EQ(openTitle(), "Your background picture");
  choose(3);  // "Take photo for background picture"
  ASSERT_TRUE(h.fake.camera.pending);
  const std::string file = photo("landscape.png", 800, 600);
  h.fake.camera.pending({true, file, 6});
  h.deliver();
  ui::Node* p = shownPreview(view().pbImgplacetmp);
  ASSERT_NE(p, nullptr);
  // Turned a quarter: taller than wide, so 2038 wide, centred on the origin.
  EXPECT_NEAR(p->bounds().w, 2038, 0.5);
  EXPECT_NEAR(p->bounds().h, 2038.f * 800 / 600, 0.5);
  EXPECT_NEAR(p->bounds().x, -p->bounds().w / 2, 0.5);
  EXPECT_EQ(h.state().CAMFILE, std::vector<std::string>{file});
  choose(1);
  ASSERT_EQ(uploads().size(), 1u);
  EXPECT_EQ(uploads()[0]->field("mode"), "2");
}

TEST_F(ProfilePicturesTest, CancelAndDeclineLeaveTheOldPicture) {
  struct Case {
    const char* name;
    bool cancelCapture;
  } cases[] = {{"camera cancelled", true}, {"confirmation declined", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    h.tap("profile/pf");
    choose(3);  // "Take photo for profile picture"
    ASSERT_TRUE(h.fake.camera.pending);
    if (c.cancelCapture) {
      h.fake.camera.pending({});
      h.deliver();
      EXPECT_EQ(shownPreview(profilePreview()), nullptr);
      EXPECT_EQ(h.fake.dialogs.open(), nullptr);
    } else {
      h.fake.camera.pending({true, photo("p.png", 400, 400), 1});
      h.deliver();
      ASSERT_NE(shownPreview(profilePreview()), nullptr);
      choose(2);  // "Cancel"
      EXPECT_EQ(shownPreview(profilePreview()), nullptr);
      EXPECT_FALSE(view().pf.child("loadshow")->visible);
    }
    EXPECT_TRUE(uploads().empty());
  }
}

TEST_F(ProfilePicturesTest, AnUploadOverTheLimitKeepsTheOldPictureAndSaysSo) {
  uploadStatus = 413;
  h.tap("profile/pf");
  choose(4);
  h.fake.photos.pending({{true, photo("big.png", 500, 500), 1}});
  h.deliver();
  choose(1);
  ASSERT_EQ(uploads().size(), 1u);
  EXPECT_EQ(shownPreview(profilePreview()), nullptr);
  EXPECT_FALSE(view().pf.child("loadshow")->visible);
  auto* d = h.fake.dialogs.open();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->title, "Upload failed");
  EXPECT_NE(d->message.find("larger than the server accepts"), std::string::npos);
}

TEST_F(ProfilePicturesTest, RemovalFromTheMenuEntryEmptiesEveryPlaceAndTellsTheServer) {
  // A picture shown in the profile screen's box and kept in the image cache.
  ui::Node& box = *view().pf.child("imgplace");
  box.addBitmap(FakeImageCodec::decodeNow(FakeImageCodec::pngBytes(10, 10)), {0, 0, 10, 10});
  const std::string cached = h.images().cachedFile(PictureKind::ProfilePicture, "");
  h.fake.files.write(cached, FakeImageCodec::pngBytes(10, 10));
  h.menu().PFtoggle();
  h.frames(60);
  h.tap("mainmenu/menuitem/pf");
  EXPECT_EQ(openTitle(), "Your profile picture");
  choose(1);  // "Remove profile picture"
  EXPECT_EQ(openTitle(), "Confirm to remove profile picture");
  choose(1);
  EXPECT_EQ(h.fake.http.withMode(2004).size(), 1u);
  EXPECT_TRUE(box.content.empty());
  // The next start finds no cached picture: it asks the server, which has none.
  EXPECT_FALSE(h.fake.files.exists(cached));
}

TEST_F(ProfilePicturesTest, APickAfterACameraPhotoUploadsOnlyThePickAndEachCompletionFetchesAgain) {
  h.tap("profile/pf");
  choose(3);  // camera
  h.fake.camera.pending({true, photo("camera.png", 400, 400), 1});
  h.deliver();
  choose(2);  // declined
  h.tap("profile/pf");
  choose(4);  // library
  const std::string picked = photo("picked.png", 400, 400);
  h.fake.photos.pending({{true, picked, 1}});
  h.deliver();
  EXPECT_EQ(h.state().CAMFILE, std::vector<std::string>{picked});
  auto gets = [&] {
    size_t n = 0;
    for (const HttpRequest& r : h.fake.http.requests) n += r.kind == HttpRequest::Kind::Get ? 1 : 0;
    return n;
  };
  const size_t before = gets();
  choose(1);
  h.deliver();
  const size_t afterFirst = gets();
  EXPECT_GT(afterFirst, before);
  // A second upload of the same pick: its completion fetches once more.
  h.ops().call("mmpfupload");
  h.deliver();
  EXPECT_GT(gets(), afterFirst);
  ASSERT_EQ(uploads().size(), 2u);
  // Each upload sends a file prepared from the pick (the camera's is not read again), and
  // drops it once the server answered.
  EXPECT_NE(uploads()[1]->filePath, uploads()[0]->filePath);
  EXPECT_FALSE(h.fake.files.exists(uploads()[1]->filePath));
}

// Each new picture's confirmation sheet has a labelled cancel control; closing the sheet without
// a choice (that control, or a tap outside on a tablet) drops the preview like "Cancel".
TEST_F(ProfilePicturesTest, ClosingTheConfirmationWithoutAChoiceDropsThePreview) {
  enum class Place { ProfileScreen, MenuEntry, Background };
  const struct {
    const char* name;
    Place place;
    int lang;
    const char* close;
  } cases[] = {{"profile screen", Place::ProfileScreen, 0, "Close"},
               {"menu entry", Place::MenuEntry, 1, "ปิด"},
               {"background", Place::Background, 0, "Close"},
               {"background, Thai", Place::Background, 1, "ปิด"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    h.state().LANG = c.lang;
    ui::Node* holder = &profilePreview();
    if (c.place == Place::MenuEntry) {
      h.menu().PFtoggle();
      h.frames(60);
      h.tap("mainmenu/menuitem/pf");
      holder = h.menu().menuitem().find("pf/imgplacetmp");
    } else if (c.place == Place::Background) {
      h.tap("profile/pbbtn");
      holder = &view().pbImgplacetmp;
    } else {
      h.tap("profile/pf");
    }
    ASSERT_NE(holder, nullptr);
    choose(4);  // from the library
    ASSERT_TRUE(h.fake.photos.pending);
    h.fake.photos.pending({{true, photo("new.png", 400, 300), 1}});
    h.deliver();
    ASSERT_NE(shownPreview(*holder), nullptr);
    auto* sheet = h.fake.dialogs.open();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->cancelLabel, c.close);
    h.fake.dialogs.cancel();
    h.deliver();
    EXPECT_EQ(shownPreview(*holder), nullptr);
    EXPECT_FALSE(view().pf.child("loadshow")->visible);
    EXPECT_EQ(h.fake.dialogs.open(), nullptr);
    EXPECT_TRUE(uploads().empty());
    if (c.place == Place::MenuEntry) {
      h.menu().PFtoggle();
      h.frames(60);
    }
  }
}

// A picture that cannot be decoded shows no preview and leaves nothing to upload, and the
// user is told so in the app's language.
TEST_F(ProfilePicturesTest, AnUnreadablePictureSaysSoAndLeavesNothingToUpload) {
  const struct {
    const char* name;
    const char* button;
    int option;  // 3 camera, 4 library
    int lang;
    const char* title;
  } cases[] = {{"profile from the library", "profile/pf", 4, 0, "Picture can't be opened"},
               {"background from the library", "profile/pbbtn", 4, 1, "ไม่สามารถเปิดรูปภาพได้"},
               {"profile from the camera", "profile/pf", 3, 1, "ไม่สามารถเปิดรูปภาพได้"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    h.state().LANG = c.lang;
    h.tap(c.button);
    choose(c.option);
    const std::string broken = "Photos/broken.jpg";
    h.fake.files.write(broken, "not a picture");
    if (c.option == 3) {
      ASSERT_TRUE(h.fake.camera.pending);
      h.fake.camera.pending({true, broken, 1});
    } else {
      ASSERT_TRUE(h.fake.photos.pending);
      h.fake.photos.pending({{true, broken, 1}});
    }
    h.deliver();
    EXPECT_EQ(shownPreview(profilePreview()), nullptr);
    EXPECT_EQ(shownPreview(view().pbImgplacetmp), nullptr);
    EXPECT_TRUE(h.state().CAMFILE.empty());
    auto* alert = h.fake.dialogs.open();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->kind, FakeDialogs::Shown::Kind::Alert);
    EXPECT_EQ(alert->title, c.title);
    EXPECT_FALSE(alert->message.empty());
    EXPECT_FALSE(alert->cancelLabel.empty());
    h.fake.dialogs.cancel();
    h.deliver();
  }
  EXPECT_TRUE(uploads().empty());
}

// The view choices show the picture a box holds full screen, keeping its proportions, or say
// that there is none; the close button takes the viewer away.
TEST_F(ProfilePicturesTest, TheViewChoicesShowThePictureFullScreenUntilClosed) {
  struct Case {
    const char* name;
    const char* button;
    bool withPicture;
    const char* title;
    const char* empty;
  } cases[] = {
      {"profile picture", "profile/pf", true, "Your profile picture", ""},
      {"no profile picture", "profile/pf", false, "Your profile picture", "You have no profile picture yet."},
      {"background", "profile/pbbtn", true, "Your background picture", ""},
      {"no background", "profile/pbbtn", false, "Your background picture", "You have no background picture yet."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Node& box = c.button == std::string("profile/pf") ? *view().pf.child("imgplace") : view().pbImgplace;
    box.clearContent();
    if (c.withPicture) box.addBitmap(FakeImageCodec::decodeNow(FakeImageCodec::pngBytes(400, 200)), {0, 0, 400, 200});
    h.tap(c.button);
    choose(2);  // "View profile picture" / "View background picture"
    h.frames(20);
    ui::Node* viewer = h.stage.root().child("picview");
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->find("frame/title")->textContent(), c.title);
    ui::Node* shown = viewer->find("frame/picture");
    if (c.withPicture) {
      ASSERT_NE(shown, nullptr);
      const ui::Rect b = shown->stageBounds();
      EXPECT_NEAR(b.w / b.h, 2.0, 0.01);  // proportions kept
      EXPECT_NEAR(b.w, h.state().W, 1);   // as wide as the screen
      EXPECT_EQ(viewer->find("frame/empty"), nullptr);
    } else {
      EXPECT_EQ(shown, nullptr);
      EXPECT_EQ(viewer->find("frame/empty")->textContent(), c.empty);
    }
    // Presses on the picture reach nothing below it.
    EXPECT_EQ(h.stage.root().hitTest({h.state().W / 2, h.state().H / 2})->name, c.withPicture ? "picture" : "empty");
    h.tap("picview/frame/close");
    h.frames(20);
    EXPECT_EQ(h.stage.root().child("picview"), nullptr);
    EXPECT_EQ(h.fake.dialogs.open(), nullptr);
  }
}

// A picture still on its way when "View" is chosen is waited for, not reported missing; a
// load that fails then says there is none.
TEST_F(ProfilePicturesTest, TheViewWaitsForAPictureOnItsWay) {
  for (const bool arrives : {true, false}) {
    SCOPED_TRACE(arrives ? "arrives" : "fails");
    view().pbImgplace.clearContent();
    h.images().DELPROFILEPB();  // not from the file the first round stored
    h.images().PBLoad();
    HttpRequest* get = h.fake.http.nextPending();
    ASSERT_NE(get, nullptr);
    ASSERT_EQ(get->kind, HttpRequest::Kind::Get);
    const size_t index = static_cast<size_t>(get - h.fake.http.requests.data());
    h.tap("profile/pbbtn");
    choose(2);  // "View background picture"
    h.frames(20);
    ui::Node* viewer = h.stage.root().child("picview");
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->find("frame/empty"), nullptr);
    ASSERT_NE(viewer->find("frame/loading"), nullptr);
    EXPECT_EQ(viewer->find("frame/loading")->textContent(), "Loading the picture…");
    if (arrives) {
      h.fake.http.reply(index, FakeImageCodec::pngBytes(400, 200));
    } else {
      h.fake.http.fail(index);
    }
    h.deliver();
    viewer = h.stage.root().child("picview");
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->find("frame/loading"), nullptr);
    if (arrives) {
      ASSERT_NE(viewer->find("frame/picture"), nullptr);
      const ui::Rect b = viewer->find("frame/picture")->stageBounds();
      EXPECT_NEAR(b.w / b.h, 2.0, 0.01);
    } else {
      EXPECT_EQ(viewer->find("frame/empty")->textContent(), "You have no background picture yet.");
    }
    EXPECT_FLOAT_EQ(viewer->alpha, 1);
    h.tap("picview/frame/close");
    h.frames(20);
    EXPECT_EQ(h.stage.root().child("picview"), nullptr);
  }
}

TEST_F(ProfilePicturesTest, AnOpenViewFollowsARotation) {
  view().pbImgplace.addBitmap(FakeImageCodec::decodeNow(FakeImageCodec::pngBytes(400, 200)), {0, 0, 400, 200});
  h.tap("profile/pbbtn");
  choose(2);  // "View background picture"
  h.frames(20);
  h.state().INI = 1;
  h.stage.resize(1920, 1080);
  h.layout().orientationChanging(static_cast<int>(platform::Orientation::LandscapeLeft));
  h.frames(20);
  ui::Node* viewer = h.stage.root().child("picview");
  ASSERT_NE(viewer, nullptr);
  EXPECT_FLOAT_EQ(viewer->child("back")->stageBounds().w, 1920);
  const ui::Rect b = viewer->find("frame/picture")->stageBounds();
  EXPECT_NEAR(b.w / b.h, 2.0, 0.01);
  EXPECT_LE(b.y + b.h, 1080.5f);
  EXPECT_NEAR(b.x + b.w / 2, 960, 1);  // centred across the wide screen
  EXPECT_FLOAT_EQ(viewer->alpha, 1);
}

}  // namespace
}  // namespace kelo::test
