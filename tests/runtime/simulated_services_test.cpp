// Simulated services: push tokens, prompt, settings page and banners, the permission prompt,
// biometrics, the social sign-in sheets, services not offered.
#include "simulated_services.h"
#include "system_host.h"

#include <gtest/gtest.h>
#include <QCoreApplication>

#include <QTemporaryDir>

#include "qt_timers.h"
#include "simulated_camera.h"
#include "spin.h"

namespace runtime {
namespace {

struct Services {
  explicit Services(bool thai = false) : layer(stage, qtSystemHost(thread, renderer, clock), 2.0, thai) {
    stage.resize(720, 1280);
    layer.attach();
  }
  ui::Stage stage;
  AppThread thread;
  Renderer renderer;
  DeviceClock clock;
  SystemLayer layer;
};

TEST(SimPush, NamesItsServiceAndGivesATokenLater) {
  Services s;
  QtTimers timers(s.thread, s.clock);
  // The flag after the layer picks the platform: true behaves as iOS, false as Android.
  SimPush apple(timers, s.layer, true, platform::PushAuthorisation::Authorised, 0),
      android(timers, s.layer, false, platform::PushAuthorisation::Authorised, 0);
  EXPECT_EQ(apple.implementation(), "iOS");
  EXPECT_EQ(android.implementation(), "Android");
  EXPECT_EQ(apple.authorisation(), platform::PushAuthorisation::Authorised);
  std::string token;
  apple.registerForToken([&](std::string t) { token = std::move(t); });
  EXPECT_TRUE(token.empty()) << "the token arrives later, as an event";
  // The token travels by a timer, so it needs the event loop to run.
  ASSERT_TRUE(spinUntil([&] { return !token.empty(); }));
  EXPECT_EQ(token.size(), 64u);
}

TEST(SimPush, ManualTokensWaitUntilTheyAreDeliveredThenComeAsUsual) {
  Services s;
  QtTimers timers(s.thread, s.clock);
  SimPush push(timers, s.layer, true, platform::PushAuthorisation::Authorised, 0);
  // In manual mode registrations are queued until deliverToken is called. Both are still announced
  // through onRegistration, which is how a script can know when to push a token.
  push.setManualTokens(true);
  int registrations = 0, given = 0;
  push.onRegistration = [&] { ++registrations; };
  push.onTokenGiven = [&] { ++given; };
  std::vector<std::string> first, second, later;
  push.registerForToken([&](std::string t) { first.push_back(t); });
  push.registerForToken([&](std::string t) { second.push_back(t); });
  EXPECT_EQ(registrations, 2);
  // No running timer proves that the token is really held back and not just slow.
  EXPECT_EQ(timers.running(), 0u) << "nothing is on its way: the token waits for the word";

  EXPECT_EQ(push.deliverToken("TOKEN-A"), "");
  EXPECT_EQ(first, std::vector<std::string>{"TOKEN-A"}) << "waiting registrations get it at once";
  EXPECT_EQ(second, std::vector<std::string>{"TOKEN-A"});
  // The count is per registration served, so one delivered token given to two waiting callbacks
  // makes 2.
  EXPECT_EQ(given, 2);

  push.registerForToken([&](std::string t) { later.push_back(t); });
  ASSERT_TRUE(spinUntil([&] { return !later.empty(); }));
  EXPECT_EQ(later, std::vector<std::string>{"TOKEN-A"}) << "a later registration gets the same token";
  // A registration is answered once: the later delivery did not reach the first callback again.
  EXPECT_EQ(first.size(), 1u);

  EXPECT_EQ(push.deliverToken(""), "") << "nobody waits: the token is kept for later";
  // Without this the wait below would end at once on the earlier token.
  later.clear();
  push.registerForToken([&](std::string t) { later.push_back(t); });
  ASSERT_TRUE(spinUntil([&] { return !later.empty(); }));
  EXPECT_EQ(later[0].size(), 64u) << "a made-up token of the service's look";

  // Outside manual mode a delivered token is refused, and the reason names the option that would
  // allow it.
  SimPush automatic(timers, s.layer, false, platform::PushAuthorisation::Authorised, 0);
  EXPECT_NE(automatic.deliverToken("X").find("--push-token manual"), std::string::npos);
}

TEST(SimPermissions, PromptGrantsOrDeniesAndTellsTheApp) {
  Services s;
  SimPermissions permissions(s.layer, true, false, false);
  EXPECT_TRUE(permissions.available());
  EXPECT_EQ(permissions.status(), platform::PermissionStatus::Unknown);
  std::vector<platform::PermissionStatus> changes;
  permissions.onStatusChange([&](platform::PermissionStatus st) { changes.push_back(st); });
  permissions.request();
  permissions.request();  // one prompt at a time
  // Two requests, one answer: that nothing is open afterwards shows the second request was dropped
  // and not queued behind the first.
  EXPECT_EQ(s.layer.choose(2), SystemLayer::Answer::Done);
  EXPECT_FALSE(s.layer.hasOpen());
  EXPECT_EQ(permissions.status(), platform::PermissionStatus::Denied);
  // A denial is not final here: asking again opens a new prompt, and only a grant ends the asking.
  permissions.request();
  EXPECT_EQ(s.layer.choose(1), SystemLayer::Answer::Done);
  EXPECT_EQ(permissions.status(), platform::PermissionStatus::Granted);
  EXPECT_EQ(changes, (std::vector{platform::PermissionStatus::Denied, platform::PermissionStatus::Granted}));
  permissions.request();
  EXPECT_FALSE(s.layer.hasOpen()) << "granted: nothing more to ask";

  // The flags after the layer say whether the device has such a permission and whether it is
  // granted from the start. On a device without it, request does nothing.
  SimPermissions ahead(s.layer, true, true, false);
  EXPECT_EQ(ahead.status(), platform::PermissionStatus::Granted);
  SimPermissions apple(s.layer, false, false, false);
  EXPECT_FALSE(apple.available());
  apple.request();
  EXPECT_FALSE(s.layer.hasOpen());
}

TEST(SimBiometrics, WithoutBiometricsFailsWithoutASheet) {
  Services s;
  SimBiometrics none(s.thread, s.layer, false, "Face ID");
  EXPECT_FALSE(none.canAuthenticate());
  // Stays empty until the callback comes, so a failure that was reported can be told from one not
  // reported yet.
  std::optional<bool> result;
  none.authenticate("why", [&](bool ok) { result = ok; });
  EXPECT_FALSE(s.layer.hasOpen());
  ASSERT_TRUE(spinUntil([&] { return result.has_value(); }));
  EXPECT_FALSE(*result);

  SimBiometrics face(s.thread, s.layer, true, "Face ID");
  EXPECT_TRUE(face.canAuthenticate());
  result.reset();
  face.authenticate("Confirm Authentication to continue", [&](bool ok) { result = ok; });
  EXPECT_TRUE(s.layer.hasOpen());
  s.layer.choose(1);
  // No waiting is needed: the callback has run by the time choose returns.
  EXPECT_EQ(result, true);
}

TEST(SimBiometrics, NamedByTheDevice) {
  struct Case {
    const char* brand;
    int width, height;
    bool thai;
    const char* name;
  };
  // The same Apple size is listed both ways round, so turning the device must not change the name.
  // The Thai flag translates the fingerprint name but leaves Touch ID as it is.
  const Case cases[] = {{"Apple", 1125, 2436, false, "Face ID"},      {"Apple", 2436, 1125, false, "Face ID"},
                        {"Apple", 750, 1334, false, "Touch ID"},      {"Apple", 1536, 2048, true, "Touch ID"},
                        {"Samsung", 720, 1280, false, "Fingerprint"}, {"Samsung", 1080, 1920, true, "ลายนิ้วมือ"}};
  for (const Case& c : cases) EXPECT_EQ(biometricName(c.brand, c.width, c.height, c.thai), c.name) << c.width;
}

TEST(SimPermissions, PromptSpeaksTheDeviceLanguage) {
  Services s(true);
  SimPermissions thai(s.layer, true, false, true);
  thai.request();
  ASSERT_TRUE(s.layer.hasOpen());
  const std::string shown = s.layer.describeJson();
  EXPECT_NE(shown.find("อนุญาตให้ KELO"), std::string::npos) << shown;
  // The English word must be gone altogether, so a prompt translated only in part would fail.
  EXPECT_EQ(shown.find("Allow"), std::string::npos) << shown;
}

TEST(SimPush, AppleAsksOnceAndTheAnswerArrivesAsAChange) {
  Services s;
  QtTimers timers(s.thread, s.clock);
  SimPush apple(timers, s.layer, true, platform::PushAuthorisation::NotDetermined);
  std::vector<platform::PushAuthorisation> changes;
  apple.onAuthorisationChange([&](platform::PushAuthorisation a) { changes.push_back(a); });
  apple.requestAuthorisation();
  // Ignored while the prompt is open, so the single answer below leaves nothing on the layer.
  apple.requestAuthorisation();  // one prompt at a time
  ASSERT_TRUE(s.layer.hasOpen());
  EXPECT_NE(s.layer.describeJson().find("\"permission\""), std::string::npos);
  EXPECT_EQ(s.layer.choose(2), SystemLayer::Answer::Done);
  EXPECT_FALSE(s.layer.hasOpen());
  EXPECT_EQ(apple.authorisation(), platform::PushAuthorisation::Denied);
  // Unlike the permission prompt tested above, a denial here settles the matter, and the list of
  // changes keeps its one entry.
  apple.requestAuthorisation();
  EXPECT_FALSE(s.layer.hasOpen()) << "answered: never asked again";
  EXPECT_EQ(changes, std::vector{platform::PushAuthorisation::Denied});
  // The undecided start applies only to iOS; an Android service given the same value reports
  // itself authorised without asking.
  SimPush android(timers, s.layer, false, platform::PushAuthorisation::NotDetermined);
  EXPECT_EQ(android.authorisation(), platform::PushAuthorisation::Authorised);
}

TEST(SimPush, TheSettingsPageFlipsTheSwitchAndTheAppHearsOfItOnTheWayBack) {
  Services s;
  QtTimers timers(s.thread, s.clock);
  SimPush apple(timers, s.layer, true, platform::PushAuthorisation::Denied);
  std::vector<platform::PushAuthorisation> changes;
  apple.onAuthorisationChange([&](platform::PushAuthorisation a) { changes.push_back(a); });
  ASSERT_TRUE(apple.canOpenSettings());
  apple.openSettings();
  EXPECT_NE(s.layer.describeJson().find("\"switch\":false"), std::string::npos) << s.layer.describeJson();
  // Choosing the switch is not an answer that closes the page. The new value is held until the
  // page is left, so the app is told once, by the cancel below.
  EXPECT_EQ(s.layer.choose(1), SystemLayer::Answer::Done);
  EXPECT_NE(s.layer.describeJson().find("\"switch\":true"), std::string::npos) << "the page stays, switch on";
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(s.layer.cancel(), SystemLayer::Answer::Done);
  EXPECT_FALSE(s.layer.hasOpen());
  EXPECT_EQ(changes, std::vector{platform::PushAuthorisation::Authorised});
}

TEST(SimPush, ANotificationShowsABannerOnlyWhileForegroundNotificationsAreOnAndAllowed) {
  Services s;
  QtTimers timers(s.thread, s.clock);
  SimPush apple(timers, s.layer, true, platform::PushAuthorisation::Authorised);
  // The banner node is part of the layer from the start and is only shown or hidden, so the
  // reference stays good for the whole test.
  ui::Node& banner = *s.layer.node()->child("banner");
  apple.notify("Ploy arrived at 07:42");
  EXPECT_FALSE(banner.visible) << "foreground notifications off";
  apple.showForegroundNotifications(true);
  // The same text as before is sent again, because the first notification was not kept for later.
  apple.notify("Ploy arrived at 07:42");
  EXPECT_TRUE(banner.visible);
  EXPECT_FALSE(banner.touchable);
  EXPECT_FALSE(s.layer.hasOpen()) << "a banner is no dialog";
  // Frames are stepped by hand instead of waiting; 400 are enough for the banner to run its
  // course.
  for (int i = 0; i < 400; ++i) s.stage.frame();
  EXPECT_FALSE(banner.visible) << "it goes by itself";
}

TEST(SimSocialLogin, SheetsOfferTheFilesAccountsAndAnswerTheChoiceOrTheCancel) {
  Services s;
  // The accounts are formatted to text and parsed back, the way they would come from a file. The
  // list mixes both services, and each login sheet offers only the accounts of its own.
  const auto accounts = wire::parseSocialAccounts(
      wire::formatSocialAccount({"facebook", "1003", "FB-T3", "Napat", "", "Wongyai", "", "", ""}) + "\n" +
      wire::formatSocialAccount({"line", "U77", "LN-T7", "", "", "", "Nok", "Mum of Ploy", "http://x.test/U77.png"}) +
      "\n");
  SimFacebookLogin facebook(s.layer, accounts);
  SimLineLogin line(s.layer, accounts);
  std::vector<platform::FacebookResult> fb;
  EXPECT_FALSE(facebook.isOpen());
  facebook.login({"public_profile", "email"}, [&](platform::FacebookResult r) { fb.push_back(r); });
  // Open covers both the sheet being shown and the session after it: cancelling ends it, while a
  // successful login keeps it open until logout.
  EXPECT_TRUE(facebook.isOpen());
  EXPECT_NE(s.layer.describeJson().find("\"service\":\"facebook\""), std::string::npos);
  EXPECT_NE(s.layer.describeJson().find("Napat Wongyai"), std::string::npos);
  EXPECT_EQ(s.layer.cancel(), SystemLayer::Answer::Done);
  ASSERT_EQ(fb.size(), 1u);
  EXPECT_FALSE(fb[0].success);
  EXPECT_FALSE(facebook.isOpen());
  facebook.login({}, [&](platform::FacebookResult r) { fb.push_back(r); });
  EXPECT_EQ(s.layer.choose(1), SystemLayer::Answer::Done);
  ASSERT_EQ(fb.size(), 2u);
  EXPECT_TRUE(fb[1].success);
  EXPECT_EQ(fb[1].accessToken, "FB-T3");
  EXPECT_EQ(fb[1].profile.id, "1003");
  EXPECT_EQ(fb[1].profile.lastName, "Wongyai");
  EXPECT_TRUE(facebook.isOpen());
  facebook.logout();
  EXPECT_FALSE(facebook.isOpen());

  std::vector<platform::LineProfile> ln;
  line.login("CH", [&](platform::LineProfile p) { ln.push_back(p); });
  // A position that does not exist leaves the sheet up, so the valid choice on the next line can
  // still answer it.
  EXPECT_EQ(s.layer.choose(2), SystemLayer::Answer::NoSuchOption) << "one LINE account only";
  EXPECT_EQ(s.layer.choose(1), SystemLayer::Answer::Done);
  ASSERT_EQ(ln.size(), 1u);
  EXPECT_EQ(ln[0].userId, "U77");
  EXPECT_EQ(ln[0].accessToken, "LN-T7");
  EXPECT_EQ(line.lastProfile().displayName, "Nok");
  line.logout();
  // Logging out also clears the remembered profile, which then reads as unsuccessful.
  EXPECT_FALSE(line.lastProfile().success);
}

TEST(UnavailableServices, AnswerAtOnceWithNothing) {
  Services s;
  AppThread& thread = s.thread;
  QTemporaryDir tmp;
  QtFiles files(tmp.path());
  // A camera and a library without a folder of pictures.
  SimCamera camera(thread, s.layer, files, "");
  SimPhotoLibrary photos(thread, s.layer, files, "");
  EXPECT_FALSE(camera.available() || photos.available());
  int answers = 0;
  // The counter grows only for a failed picture or an empty list, so a callback with anything in
  // it would leave the wait below unfinished.
  camera.takePicture([&](platform::CapturedPicture p) { answers += !p.success; });
  photos.pick(1, 1, [&](std::vector<platform::CapturedPicture> v) { answers += v.empty(); });
  ASSERT_TRUE(spinUntil([&] { return answers >= 2; }));
  // Gives a repeated callback the chance to arrive, since the wait accepts 2 or more and the check
  // after it demands exactly 2.
  QCoreApplication::processEvents();
  EXPECT_EQ(answers, 2);
}

}  // namespace
}  // namespace runtime
