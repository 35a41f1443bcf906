// The unavailable services' answers: failures and cancels on the browser's next turn, never
// inside the call that asked.
#include "unavailable_services.h"

namespace runtime::web {

// Each method queues its answer with events_.later() and returns, so a caller can finish its own
// work before the callback runs. Callbacks are moved into the queued closure because the
// parameters are gone by then. Pictures and logins answer with empty values, biometrics with
// false, and the scanner with onStopped alone.
void NoCamera::takePicture(std::function<void(platform::CapturedPicture)> done) {
  events_.later([done = std::move(done)] { done({}); });
}

void NoPhotoLibrary::pick(int, int, std::function<void(std::vector<platform::CapturedPicture>)> done) {
  events_.later([done = std::move(done)] { done({}); });
}

void NoScanner::scan(const platform::ScanOptions&, std::function<void(std::string)>, std::function<void()> onStopped) {
  events_.later([onStopped = std::move(onStopped)] { onStopped(); });
}

void NoBiometrics::authenticate(const std::string&, std::function<void(bool)> done) {
  events_.later([done = std::move(done)] { done(false); });
}

void NoPush::requestAuthorisation() {
  events_.later([this] {
    // Read when the answer runs, so a listener set after the request still hears it.
    if (changed_) changed_(platform::PushAuthorisation::Denied);
  });
}

void NoFacebookLogin::login(const std::vector<std::string>&, std::function<void(platform::FacebookResult)> done) {
  events_.later([done = std::move(done)] { done({}); });
}

void NoLineLogin::login(const std::string&, std::function<void(platform::LineProfile)> done) {
  events_.later([done = std::move(done)] { done({}); });
}

}  // namespace runtime::web
