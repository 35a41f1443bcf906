// Simulated device services.
#include "simulated_services.h"

#include <QUuid>
#include <algorithm>
#include <memory>

namespace runtime {

// Answers the app's requests for push, biometrics, permissions and social sign-in with prompts,
// sheets and timers. A request opens something in the system layer, and the choice comes back
// through a lambda, which in most cases updates the object's state before calling the app. Push,
// permission and sign-in prompts set `asking_` until the answer, so a second request meanwhile is
// dropped along with its callback. The lambdas hold `this`, so the objects must outlive whatever
// is open or pending.
void SimPush::requestAuthorisation() {
  if (!apple_ || asking_ || status_ != platform::PushAuthorisation::NotDetermined) return;
  asking_ = true;
  layer_.permissionPrompt("“KELO” Would Like to Send You Notifications", [this](bool allowed) {
    asking_ = false;
    change(allowed ? platform::PushAuthorisation::Authorised : platform::PushAuthorisation::Denied);
  });
}

void SimPush::change(platform::PushAuthorisation to) {
  status_ = to;
  if (changed_) changed_(to);
}

std::string SimPush::madeUpToken() const {
  // A receiver that is not listening gives an empty subscription, which falls through to a made-up
  // token.
  if (receiver_ && !receiver_->subscription().empty()) return receiver_->subscription();
  // A token of the look of the service's own: 64 hex digits (Apple) or an opaque id.
  const QString hex = QUuid::createUuid().toString(QUuid::Id128) + QUuid::createUuid().toString(QUuid::Id128);
  // `Id128` gives 32 hex digits without braces or hyphens, so two make 64; the second form keeps
  // the first 40 of them.
  return apple_ ? hex.toStdString() : "fcm:" + hex.left(40).toStdString();
}

void SimPush::registerForToken(std::function<void(std::string)> onToken) {
  // Called before the manual check, so a registration that has to wait is reported too.
  if (onRegistration) onRegistration();
  if (manual_ && token_.empty()) {
    waiting_.push_back(std::move(onToken));
    return;
  }
  // Chosen now, not when the timer fires: a token delivered in between does not change what this
  // registration gets.
  const std::string token = manual_ ? token_ : madeUpToken();
  timers_.once(tokenDelayMs_, [this, onToken = std::move(onToken), token] {
    if (onToken) onToken(token);
    if (onTokenGiven) onTokenGiven();
  });
}

std::string SimPush::deliverToken(const std::string& token) {
  if (!manual_) return "push tokens come on their own; run with --push-token manual";
  // Stored before the callbacks run, so one that registers again finds a token and takes the timer
  // path instead of queueing.
  token_ = token.empty() ? madeUpToken() : token;
  // The list is moved out because a callback may register again, and the loop must not walk a
  // vector that can change. `clear` makes the moved-from member surely empty.
  const auto waiting = std::move(waiting_);
  waiting_.clear();
  for (const auto& fn : waiting) {
    if (fn) fn(token_);
    if (onTokenGiven) onTokenGiven();
  }
  return {};
}

void SimPush::openSettings() {
  // The status on entry, kept until the page closes. Only a net change is reported: flipping
  // Authorised twice ends where it began, and the app hears nothing.
  const auto before = std::make_shared<platform::PushAuthorisation>(status_);
  layer_.settingsPage(
      "KELO", status_ == platform::PushAuthorisation::Authorised,
      [this] {
        // Any status other than Authorised, NotDetermined included, becomes Authorised. The app is
        // not told at this point.
        status_ = status_ == platform::PushAuthorisation::Authorised ? platform::PushAuthorisation::Denied
                                                                     : platform::PushAuthorisation::Authorised;
        return status_ == platform::PushAuthorisation::Authorised;
      },
      // Back in the app, it hears of a change made on the page.
      [this, before] {
        if (status_ != *before) change(status_);
      });
}

void SimPush::notify(const std::string& text, int screen) {
  if (!foreground_ || status_ != platform::PushAuthorisation::Authorised) return;
  std::function<void()> tapped;
  if (screen >= 0) {
    // `opened_` is looked up at the tap, so a handler set after the banner appeared still gets it.
    tapped = [this, screen] {
      if (opened_) opened_(screen);
    };
  }
  layer_.banner("KELO", text, std::move(tapped));
}

void SimBiometrics::authenticate(const std::string& reason, std::function<void(bool)> done) {
  if (!available_) {
    // No sheet opens; the refusal goes through the app thread instead of being called directly
    // from here.
    thread_.post([done = std::move(done)] {
      if (done) done(false);
    });
    return;
  }
  layer_.biometricPrompt(name_, reason, std::move(done));
}

std::string biometricName(const std::string& brand, int width, int height, bool thai) {
  if (brand != "Apple") return thai ? "ลายนิ้วมือ" : "Fingerprint";
  // Sorting the sides makes the result independent of orientation. 1170 by 2532 passes, as 2532 >
  // 2340; 750 by 1334 does not, as 1334 is below 1500.
  const int shortSide = std::min(width, height), longSide = std::max(width, height);
  return longSide > 2 * shortSide ? "Face ID" : "Touch ID";
}

void SimPermissions::request() {
  if (!android_ || asking_ || status_ == platform::PermissionStatus::Granted) return;
  asking_ = true;
  layer_.permissionPrompt(thai_ ? "อนุญาตให้ KELO ถ่ายภาพ เข้าถึงไฟล์ และค้นหาบัญชีบนอุปกรณ์นี้หรือไม่"
                                : "Allow KELO to take pictures, access files and find accounts on this device?",
                          [this](bool granted) {
                            // Cleared before the handler runs, so after a denial the handler can
                            // call `request` again; only a granted status bars a new prompt.
                            asking_ = false;
                            status_ =
                                granted ? platform::PermissionStatus::Granted : platform::PermissionStatus::Denied;
                            if (handler_) handler_(status_);
                          });
}

namespace {

// Keeps the order of `all`; the sign-in sheets answer with a position in the resulting list.
std::vector<wire::SocialAccount> ofService(const std::vector<wire::SocialAccount>& all, const std::string& service) {
  std::vector<wire::SocialAccount> out;
  for (const auto& a : all) {
    if (a.service == service) out.push_back(a);
  }
  return out;
}

}  // namespace

SimFacebookLogin::SimFacebookLogin(SystemLayer& layer, const std::vector<wire::SocialAccount>& accounts)
    : layer_(layer), accounts_(ofService(accounts, "facebook")) {}

void SimFacebookLogin::login(const std::vector<std::string>&, std::function<void(platform::FacebookResult)> done) {
  if (asking_) return;
  asking_ = true;
  std::vector<std::string> names;
  for (const auto& a : accounts_) {
    // The middle name brings its own space, so leaving it out does not double the gap.
    names.push_back(a.firstName + (a.middleName.empty() ? "" : " " + a.middleName) + " " + a.lastName);
  }
  layer_.socialSheet("facebook", "Facebook", "KELO asks for your public profile and e-mail address.", names,
                     [this, done = std::move(done)](int position) {
                       asking_ = false;
                       platform::FacebookResult r;
                       // Positions count from 1: with two accounts, 1 and 2 pick elements 0 and 1.
                       // Any other value leaves the result as it was built.
                       if (position >= 1 && position <= static_cast<int>(accounts_.size())) {
                         const auto& a = accounts_[static_cast<size_t>(position - 1)];
                         r.success = true;
                         r.accessToken = a.token;
                         r.profile = {a.id, a.firstName, a.middleName, a.lastName};
                       }
                       // Also written on failure, so an unsuccessful sign-in ends a session that
                       // was open before.
                       open_ = r.success;
                       if (done) done(r);
                     });
}

SimLineLogin::SimLineLogin(SystemLayer& layer, const std::vector<wire::SocialAccount>& accounts)
    : layer_(layer), accounts_(ofService(accounts, "line")) {}

void SimLineLogin::login(const std::string&, std::function<void(platform::LineProfile)> done) {
  if (asking_) return;
  asking_ = true;
  std::vector<std::string> names;
  for (const auto& a : accounts_) names.push_back(a.displayName);
  layer_.socialSheet("line", "LINE", "KELO asks for your profile: name, status message and picture.", names,
                     [this, done = std::move(done)](int position) {
                       asking_ = false;
                       platform::LineProfile p;
                       if (position >= 1 && position <= static_cast<int>(accounts_.size())) {
                         const auto& a = accounts_[static_cast<size_t>(position - 1)];
                         p = {true, a.id, a.displayName, a.statusMessage, a.pictureUrl, a.token};
                         // Changed only when an account was picked; otherwise the previous profile
                         // stays.
                         last_ = p;
                       }
                       if (done) done(p);
                     });
}

}  // namespace runtime
