// The profile screen on the fake platform at scale 1, opened with an empty mode 100 reply;
// uploads answered with `uploadStatus` (0: never).
#pragma once

#include <gtest/gtest.h>

#include "profile/profile.h"
#include "profile/profile_panel.h"
#include "server/link.h"
#include "shell/app_state.h"
#include "support/harness.h"

namespace kelo::test {

// Opens the profile screen against scripted replies and gives its tests shortcuts to the previews,
// dialogs and uploads. The constructor sets the state, prepares the link and installs the
// responder before PROFILEINI, so that the screen's first request already finds an answer; deliver
// and the frames then let it settle. The responder reads uploadStatus and profileReply at each
// request, so a test may change them between steps.
class ProfileFixture : public ::testing::Test {
 protected:
  ProfileFixture() {
    AppState& a = h.state();
    a.SERVERPATH = "http://school.test/";
    a.W = 1080;
    a.H = 1920;
    a.MUL = 1;
    a.OFFLINE = 0;
    a.UID = "device-1";
    a.USERN = "Somchai";
    h.link().prepareCore();
    h.link().prepareUpload();
    h.at("firstscreen").visible = false;
    h.fake.imageCodec.files = &h.fake.files;
    h.fake.http.responder = [this](const HttpRequest& r) -> std::optional<platform::HttpResult> {
      if (r.kind == HttpRequest::Kind::Upload) {
        if (uploadStatus == 0) return std::nullopt;
        return platform::HttpResult{uploadStatus, uploadStatus == 200 ? "ret=1" : "too large", {}};
      }
      if (r.field("mode") == "100") return platform::HttpResult{200, profileReply, {}};
      if (r.field("mode") == "2004" || r.field("mode") == "2005") return platform::HttpResult{200, "ret=1", {}};
      // Other requests, such as picture downloads, stay pending until a test replies to them or
      // fails them.
      return std::nullopt;
    };
    h.kelo->profile.PROFILEINI();
    h.deliver();
    h.frames(70);
  }

  ProfilePanel& view() { return h.kelo->profile.view(); }
  ui::Node& profilePreview() { return *view().pf.child("imgplacetmp"); }
  ui::Node* shownPreview(ui::Node& holder) {
    return holder.children().empty() ? nullptr : holder.children().front().get();
  }
  // The pointers lead into the fake's growing request list, so call this again after a new request
  // instead of keeping them.
  std::vector<const HttpRequest*> uploads() const {
    std::vector<const HttpRequest*> out;
    for (const HttpRequest& r : h.fake.http.requests) {
      if (r.kind == HttpRequest::Kind::Upload) out.push_back(&r);
    }
    return out;
  }
  // A picture file of the given size in the documents folder.
  std::string photo(const std::string& name, int w, int h2) {
    const std::string path = "Photos/" + name;
    h.fake.files.write(path, FakeImageCodec::pngBytes(w, h2));
    return path;
  }
  // Chooses option `position` of the open sheet.
  void choose(int position) {
    h.fake.dialogs.choose(position);
    h.deliver();
  }
  // Empty when no dialog is open, so comparing titles needs no null check.
  std::string openTitle() {
    auto* d = h.fake.dialogs.open();
    return d ? d->title : "";
  }

  Harness h;
  int uploadStatus = 200;
  // Initialised before the constructor body runs, so the opening request gets this value; a later
  // change affects only later mode 100 requests.
  std::string profileReply = "profilevar=&profilelist=";
};

}  // namespace kelo::test
