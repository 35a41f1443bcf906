// The simulated camera and photo library: the camera's view and the library's grid, the
// files handed over as taken, and the EXIF orientation of the demo photos.
#include "simulated_camera.h"
#include "system_host.h"

#include <gtest/gtest.h>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>

#include "demo_photos.h"
#include "spin.h"

namespace runtime {
namespace {

// Exercises the simulated camera and photo library over a folder of demo photos that Rig writes
// when it is built. A request opens a dialog on the system layer a little later, the test waits
// for it with spinUntil and answers by choose or cancel, and the result comes back through the
// callback, which is waited for in turn. The temporary folder is declared first because the
// documents folder and the photos both take their paths from it.
struct Rig {
  Rig() : layer(stage, qtSystemHost(thread, renderer, clock), 2.0, false), files(tmp.path() + "/docs") {
    stage.resize(720, 1280);
    layer.attach();
    photos = writeDemoPhotos(tmp.path() + "/photos");
  }
  QTemporaryDir tmp;
  ui::Stage stage;
  AppThread thread;
  Renderer renderer;
  DeviceClock clock;
  SystemLayer layer;
  QtFiles files;
  std::vector<QString> photos;
};

TEST(DemoPhotos, OneIsStoredTurnedWithItsOrientationAndOneIsACameraPhoto) {
  Rig r;
  ASSERT_EQ(r.photos.size(), 4u);
  std::vector<int> codes;
  for (const QString& p : r.photos) codes.push_back(exifOrientation(p));
  // Code 6 is the EXIF value for an image that must be turned 90 degrees clockwise to stand
  // upright; 1 means stored upright. QImageReader's size is the stored one, before any such turn.
  EXPECT_EQ(codes, (std::vector<int>{6, 1, 1, 1}));
  // Stored landscape, upright it is portrait.
  EXPECT_GT(QImageReader(r.photos[0]).size().width(), QImageReader(r.photos[0]).size().height());
  EXPECT_EQ(QImageReader(r.photos[2]).size(), QSize(4000, 3000));
}

TEST(SimPhotoLibrary, TheGridHandsTheChosenFileWithItsOrientation) {
  Rig r;
  SimPhotoLibrary library(r.thread, r.layer, r.files, (r.tmp.path() + "/photos").toStdString());
  // The optional tells no answer yet from an answer with no pictures, which is what cancelling
  // gives.
  std::optional<std::vector<platform::CapturedPicture>> got;
  library.pick(1, 1, [&](std::vector<platform::CapturedPicture> items) { got = std::move(items); });
  ASSERT_TRUE(spinUntil([&] { return r.layer.hasOpen(); }));
  EXPECT_NE(r.layer.describeJson().find("\"library\""), std::string::npos);
  // Choosing the first photo, the one stored turned, makes the orientation check meaningful: 6 has
  // to be passed on with the file.
  ASSERT_EQ(r.layer.choose(1), SystemLayer::Answer::Done);
  ASSERT_TRUE(spinUntil([&] { return got.has_value(); }));
  ASSERT_EQ(got->size(), 1u);
  EXPECT_TRUE((*got)[0].success);
  EXPECT_EQ((*got)[0].orientation, 6);
  // The file is the library's own, copied below the documents folder unchanged.
  const auto full = r.files.resolve((*got)[0].path);
  ASSERT_TRUE(full);
  EXPECT_EQ(QFileInfo(*full).size(), QFileInfo(r.photos[0]).size());

  // Emptied before the second request, or the wait for its answer would end at once on the first
  // one.
  got.reset();
  library.pick(1, 1, [&](std::vector<platform::CapturedPicture> items) { got = std::move(items); });
  ASSERT_TRUE(spinUntil([&] { return r.layer.hasOpen(); }));
  r.layer.cancel();
  ASSERT_TRUE(spinUntil([&] { return got.has_value(); }));
  EXPECT_TRUE(got->empty());
}

TEST(SimCamera, TheShutterTakesTheSensorsPictureAndCancelTakesNothing) {
  Rig r;
  SimCamera camera(r.thread, r.layer, r.files, (r.tmp.path() + "/photos").toStdString());
  EXPECT_TRUE(camera.available());
  std::vector<platform::CapturedPicture> taken;
  // Here 1 presses the shutter and 0 stands for cancelling the view, so a cancelled picture sits
  // between two that are taken.
  for (int position : {1, 0, 1}) {
    SCOPED_TRACE(position);
    const size_t before = taken.size();
    camera.takePicture([&](platform::CapturedPicture p) { taken.push_back(p); });
    ASSERT_TRUE(spinUntil([&] { return r.layer.hasOpen(); }));
    EXPECT_NE(r.layer.describeJson().find("\"camera\""), std::string::npos);
    if (position == 0) {
      r.layer.cancel();
    } else {
      r.layer.choose(position);
    }
    // A cancelled request is answered as well, with success false, so each round adds exactly one
    // entry.
    ASSERT_TRUE(spinUntil([&] { return taken.size() > before; }));
    EXPECT_EQ(taken.back().success, position == 1);
  }
  // The sensor shows the folder's pictures in turn: the first, then the third.
  EXPECT_EQ(taken[0].orientation, 6);
  // Index 1 is the cancelled entry. The photos carry the codes 6, 1, 1, 1, so this value shows
  // that the camera has moved on from the first one.
  EXPECT_EQ(taken[2].orientation, 1);
  EXPECT_NE(taken[0].path, taken[2].path);
}

}  // namespace
}  // namespace runtime
