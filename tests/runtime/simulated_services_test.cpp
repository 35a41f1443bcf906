// Simulated services: push tokens, the permission prompt, biometrics, services not offered.
#include "simulated_services.h"

#include <gtest/gtest.h>
#include <QCoreApplication>

#include "qt_timers.h"
#include "spin.h"

namespace runtime {
namespace {

struct Services {
  Services() : layer(stage, thread, renderer, 2.0, false) {
    stage.resize(720, 1280);
    layer.attach();
  }
  ui::Stage stage;
  AppThread thread;
  Renderer renderer;
  SystemLayer layer;
};

TEST(SimPush, NamesItsServiceAndGivesATokenLater) {
  AppThread thread;
  QtTimers timers(thread);
  SimPush apple(thread, timers, true, 0), android(thread, timers, false, 0);
  EXPECT_EQ(apple.implementation(), "iOS");
  EXPECT_EQ(android.implementation(), "Android");
  EXPECT_EQ(apple.authorisation(), platform::PushAuthorisation::Authorised);
  std::string token;
  apple.registerForToken([&](std::string t) { token = std::move(t); });
  EXPECT_TRUE(token.empty()) << "the token arrives later, as an event";
  ASSERT_TRUE(spinUntil([&] { return !token.empty(); }));
  EXPECT_EQ(token.size(), 64u);
}

TEST(SimPermissions, PromptGrantsOrDeniesAndTellsTheApp) {
  Services s;
  SimPermissions permissions(s.layer, true, false);
  EXPECT_TRUE(permissions.available());
  EXPECT_EQ(permissions.status(), platform::PermissionStatus::Unknown);
  std::vector<platform::PermissionStatus> changes;
  permissions.onStatusChange([&](platform::PermissionStatus st) { changes.push_back(st); });
  permissions.request();
  permissions.request();  // one prompt at a time
  EXPECT_EQ(s.layer.choose(2), SystemLayer::Answer::Done);
  EXPECT_FALSE(s.layer.hasOpen());
  EXPECT_EQ(permissions.status(), platform::PermissionStatus::Denied);
  permissions.request();
  EXPECT_EQ(s.layer.choose(1), SystemLayer::Answer::Done);
  EXPECT_EQ(permissions.status(), platform::PermissionStatus::Granted);
  EXPECT_EQ(changes, (std::vector{platform::PermissionStatus::Denied, platform::PermissionStatus::Granted}));
  permissions.request();
  EXPECT_FALSE(s.layer.hasOpen()) << "granted: nothing more to ask";

  SimPermissions ahead(s.layer, true, true);
  EXPECT_EQ(ahead.status(), platform::PermissionStatus::Granted);
  SimPermissions apple(s.layer, false, false);
  EXPECT_FALSE(apple.available());
  apple.request();
  EXPECT_FALSE(s.layer.hasOpen());
}

TEST(SimBiometrics, WithoutBiometricsFailsWithoutASheet) {
  Services s;
  SimBiometrics none(s.thread, s.layer, false, true);
  EXPECT_FALSE(none.canAuthenticate());
  std::optional<bool> result;
  none.authenticate("why", [&](bool ok) { result = ok; });
  EXPECT_FALSE(s.layer.hasOpen());
  ASSERT_TRUE(spinUntil([&] { return result.has_value(); }));
  EXPECT_FALSE(*result);

  SimBiometrics face(s.thread, s.layer, true, true);
  EXPECT_TRUE(face.canAuthenticate());
  result.reset();
  face.authenticate("Confirm Authentication to continue", [&](bool ok) { result = ok; });
  EXPECT_TRUE(s.layer.hasOpen());
  s.layer.choose(1);
  EXPECT_EQ(result, true);
}

TEST(UnavailableServices, AnswerAtOnceWithNothing) {
  AppThread thread;
  UnavailableFacebookLogin facebook(thread);
  UnavailableLineLogin line(thread);
  UnavailableCamera camera(thread);
  UnavailablePhotoLibrary photos(thread);
  EXPECT_FALSE(camera.available() || photos.available());
  int answers = 0;
  facebook.login({"public_profile", "email"}, [&](platform::FacebookResult r) { answers += !r.success; });
  line.login("0000", [&](platform::LineProfile p) { answers += !p.success; });
  camera.takePicture([&](platform::CapturedPicture p) { answers += !p.success; });
  photos.pick([&](std::vector<platform::CapturedPicture> v) { answers += v.empty(); });
  ASSERT_TRUE(spinUntil([&] { return answers >= 4; }));
  QCoreApplication::processEvents();
  EXPECT_EQ(answers, 4);
}

}  // namespace
}  // namespace runtime
