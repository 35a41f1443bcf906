// Android runtime permissions gate the configuration fetch.
#include <gtest/gtest.h>

#include "device/permissions.h"
#include "shell/app_state.h"
#include "support/harness.h"

namespace kelo {
namespace {

using platform::PermissionStatus;
using test::Harness;

// The default profile counts as Apple and gets no permission service, so a test of the permission
// gate must pass this one to its harness.
test::DeviceProfile android() {
  test::DeviceProfile p;
  p.brand = "samsung";
  p.width = 1080;
  p.height = 2340;
  p.dpi = 420;
  return p;
}

TEST(Permissions, NeverGrantedSendsNothingAndKeepsTheLogo) {
  Harness h(android());
  h.start();
  AppState& app = h.state();
  EXPECT_EQ(h.fake.permissions.declared,
            (std::vector<std::string>{"android.permission.CAMERA", "android.permission.WRITE_EXTERNAL_STORAGE",
                                      "android.permission.READ_EXTERNAL_STORAGE", "android.permission.GET_ACCOUNTS"}));
  EXPECT_EQ(h.fake.permissions.requests, 1);
  // Thirty seconds pass with the status left as it was. Time alone must not open the gate: no
  // request goes out and INI stays 0.
  h.run(30'000);
  EXPECT_TRUE(h.fake.http.requests.empty());
  EXPECT_EQ(h.kelo->permissions.PERMISSION, 0);
  EXPECT_EQ(app.INI, 0);
  EXPECT_TRUE(h.at("firstscreen/logo").visible);
}

TEST(Permissions, AlreadyGrantedStartsAtOnceWithoutAsking) {
  Harness h(android());
  // Set before start, so that start itself finds the grant. Set afterwards, it would go through
  // the request and the waiting that the next test covers.
  h.fake.permissions.current = PermissionStatus::Granted;
  h.start();
  EXPECT_EQ(h.fake.permissions.requests, 0);
  EXPECT_EQ(h.kelo->permissions.PERMISSION, 1);
  EXPECT_EQ(h.fake.http.withMode(0).size(), 1u);
  // Zero means that no polling timer was set up, since nothing is left to wait for.
  EXPECT_EQ(h.kelo->permissions.PERMISSIONITV, 0u);
}

TEST(Permissions, GrantStartsTheConfigurationOnceWhicheverSeesItFirst) {
  for (bool pollFirst : {true, false}) {
    Harness h(android());
    h.start();
    ASSERT_TRUE(h.fake.http.requests.empty());
    if (pollFirst) {
      h.fake.permissions.current = PermissionStatus::Granted;  // not yet notified
      // Assigning current, unlike set(), notifies nobody, so only the one-second poll can have
      // found this grant.
      h.advance(1000);
      EXPECT_EQ(h.fake.http.withMode(0).size(), 1u);
      h.fake.permissions.set(PermissionStatus::Granted);  // the notification comes later
    } else {
      h.fake.permissions.set(PermissionStatus::Granted);
      EXPECT_EQ(h.fake.http.withMode(0).size(), 1u);
    }
    // Five more seconds give a leftover poll several chances to send a second mode 0 request. The
    // count must stay at one on both paths.
    h.advance(5000);
    EXPECT_EQ(h.fake.http.withMode(0).size(), 1u) << (pollFirst ? "poll first" : "notification first");
    EXPECT_EQ(h.kelo->permissions.PERMISSION, 1);
    EXPECT_FALSE(h.fake.timers.pending(h.kelo->permissions.PERMISSIONITV));
  }
}

TEST(Permissions, RefusalAsksAgain) {
  Harness h(android());
  h.start();
  h.fake.permissions.set(PermissionStatus::Denied);
  // Start asked once, so the first refusal makes two requests and the second makes three: one new
  // request for each refusal.
  EXPECT_EQ(h.fake.permissions.requests, 2);
  h.fake.permissions.set(PermissionStatus::Denied);
  EXPECT_EQ(h.fake.permissions.requests, 3);
  EXPECT_TRUE(h.fake.http.requests.empty());
  h.fake.permissions.set(PermissionStatus::Granted);
  EXPECT_EQ(h.fake.http.withMode(0).size(), 1u);
}

TEST(Permissions, AppleDevicesDoNotUseThem) {
  Harness h;  // Apple: no permission service
  h.start();
  // Nothing is declared, yet the mode 0 request goes out at start without any grant.
  EXPECT_TRUE(h.fake.permissions.declared.empty());
  EXPECT_EQ(h.fake.http.withMode(0).size(), 1u);
}

}  // namespace
}  // namespace kelo
