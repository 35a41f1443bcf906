// Fakes of every port for unit tests: a manual clock, recorded HTTP with scripted answers,
// recorded dialogs and haptics, and a real temporary documents folder.
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace kelo::test {

// Work that a real platform would hand back to the app thread later; run by the Harness.
class EventQueue {
 public:
  void post(std::function<void()> fn) { pending_.push_back(std::move(fn)); }
  // Runs everything posted, including what the posted work posts. Returns how many ran.
  int drain();
  bool empty() const { return pending_.empty(); }

 private:
  std::deque<std::function<void()>> pending_;
};

class FakeTimers : public platform::Timers {
 public:
  platform::TimerId once(int ms, std::function<void()> fn) override;
  platform::TimerId every(int ms, std::function<void()> fn) override;
  void cancel(platform::TimerId id) override;
  std::int64_t nowMs() const override { return now_; }

  // Moves the clock forward, running due timers in time order.
  void advance(std::int64_t ms);
  void setNow(std::int64_t ms) { now_ = ms; }
  bool pending(platform::TimerId id) const;
  std::size_t count() const { return timers_.size(); }

 private:
  struct Timer {
    std::int64_t due;
    int interval;  // 0: one-shot
    std::function<void()> fn;
  };
  std::map<platform::TimerId, Timer> timers_;
  platform::TimerId next_ = 1;
  std::int64_t now_ = 1'800'000'000'000;  // a fixed moment in 2027
};

struct HttpRequest {
  enum class Kind { Post, Upload, Get } kind = Kind::Post;
  std::string url;
  wire::Fields fields;
  std::string fileField;
  std::string filePath;
  platform::HttpDone done;
  bool answered = false;

  // The value of a sent field ("" when absent).
  std::string field(std::string_view name) const;
  // The part of the URL after the last "/".
  std::string endpoint() const;
};

// Records requests. A responder, when set, answers each request as it is sent (through the
// event queue); otherwise the test answers them with `reply` or `fail`.
class FakeHttp : public platform::Http {
 public:
  explicit FakeHttp(EventQueue& events) : events_(events) {}
  void post(const std::string& url, const wire::Fields& fields, platform::HttpDone done) override;
  void upload(const std::string& url, const wire::Fields& fields, const std::string& fileField,
              const std::string& filePath, platform::HttpDone done) override;
  void get(const std::string& url, platform::HttpDone done) override;

  // Answers request `index` (in sending order) now.
  void reply(std::size_t index, const std::string& body, int status = 200);
  void fail(std::size_t index, const std::string& error = "connection refused");
  // The oldest unanswered request, or null.
  HttpRequest* nextPending();
  // Requests to App_Core.php with the given mode.
  std::vector<const HttpRequest*> withMode(int mode) const;

  // Returns the reply body for a request, or nullopt to leave it unanswered.
  std::function<std::optional<platform::HttpResult>(const HttpRequest&)> responder;
  std::vector<HttpRequest> requests;

 private:
  void record(HttpRequest request);
  EventQueue& events_;
};

class FakeFiles : public platform::Files {
 public:
  FakeFiles();  // a fresh temporary folder
  ~FakeFiles() override;
  std::string documentsDir() const override { return root_.string(); }
  std::optional<std::string> read(const std::string& path) const override;
  bool write(const std::string& path, const std::string& bytes) override;
  bool exists(const std::string& path) const override;
  std::optional<std::int64_t> modifiedMs(const std::string& path) const override;
  bool remove(const std::string& path) override;
  bool removeTree(const std::string& path) override;

  // Sets a file's modification time (milliseconds since the epoch).
  void setModifiedMs(const std::string& path, std::int64_t ms);
  std::filesystem::path full(const std::string& path) const { return root_ / path; }
  bool failWrites = false;

 private:
  std::filesystem::path root_;
};

// Decodes PNG and JPEG headers to blank pictures of their size; encodes a real PNG.
class FakeImageCodec : public platform::ImageCodec {
 public:
  explicit FakeImageCodec(EventQueue& events) : events_(events) {}
  void decode(std::string bytes, platform::ImageDone done) override;
  void decodeFile(const std::string& path, platform::ImageDone done) override;
  // Sizes the picture as a fitted decode would; remembers each `maxSide` asked.
  void decodeFileFitted(const std::string& path, int maxSide, platform::ImageDone done) override;
  std::vector<int> fittedSides;
  size_t fileDecodes = 0;  // decodeFile calls
  void encodePng(platform::ImagePtr image, platform::BytesDone done) override;
  void encodePngFile(platform::ImagePtr image, const std::string& path, platform::StoreDone done) override;
  void rotate(platform::ImagePtr image, int degrees, platform::ImageDone done) override;
  void crop(platform::ImagePtr image, const platform::CropPart& part, int maxSide, platform::ImageDone done) override;
  // Writes a JPEG header of the picture's size (what decodeNow reads back).
  void encodeJpegFile(platform::ImagePtr image, const std::string& path, platform::StoreDone done) override;
  std::vector<platform::CropPart> crops;  // each part asked of crop

  static platform::ImagePtr decodeNow(const std::string& bytes);
  static std::string encodePngNow(const platform::Image& image);
  // A small valid PNG of the given size, for server replies in tests.
  static std::string pngBytes(int width, int height);
  // The start of a JPEG file of the given size: enough for decodeNow.
  static std::string jpegBytes(int width, int height);

  platform::Files* files = nullptr;

 private:
  EventQueue& events_;
};

class FakeQrEncoder : public platform::QrEncoder {
 public:
  platform::ImagePtr encode(const std::string& text) override;
  std::vector<std::string> encoded;
};

class FakeMd5 : public platform::Md5 {
 public:
  std::string hex(std::string_view text) override;  // a real RFC 1321 digest
};

class FakeDevice : public platform::Device {
 public:
  platform::DeviceFacts facts() const override { return deviceFacts; }
  double dpi() const override { return density; }
  int screenWidth() const override { return width; }
  int screenHeight() const override { return height; }
  bool supportsVibration() const override { return vibration; }
  void keepAwake(bool on) override { awake = on; }
  void setStatusBar(bool light, bool immersive) override {
    statusLight = light;
    statusImmersive = immersive;
  }
  platform::Orientation orientation() const override { return turned; }
  void onOrientationChange(std::function<void(platform::Orientation)> fn) override {
    orientationHandler = std::move(fn);
  }
  int utcOffsetMinutes() const override { return utcOffset; }

  platform::DeviceFacts deviceFacts;
  double density = 463;
  int width = 1125;
  int height = 2436;
  bool vibration = true;
  bool awake = false;
  bool statusLight = false;
  bool statusImmersive = false;
  int utcOffset = 0;
  platform::Orientation turned = platform::Orientation::Portrait;
  std::function<void(platform::Orientation)> orientationHandler;
};

class FakeReachability : public platform::Reachability {
 public:
  bool reachable() override { return online; }
  bool online = true;
};

class FakeRotationSensor : public platform::RotationSensor {
 public:
  bool available() const override { return true; }
  void start(std::function<void(double, double)> onReading) override { handler = std::move(onReading); }
  void stop() override { handler = nullptr; }
  std::function<void(double, double)> handler;
};

// Records every dialog; the test answers the open one by option position.
class FakeDialogs : public platform::Dialogs {
 public:
  struct Shown {
    enum class Kind { Alert, OptionAlert, ActionSheet, Progress, Picker } kind;
    std::string title;
    std::string message;
    std::vector<platform::DialogOption> options;
    std::string cancelLabel;
    platform::PickerRequest picker;
    bool open = true;
    std::function<void()> alertDone;
    platform::ChoiceDone choiceDone;
    platform::PickDone pickDone;
  };

  void alert(const std::string& title, const std::string& message, const std::string& closeLabel,
             std::function<void()> done) override;
  void optionAlert(const std::string& title, const std::string& message,
                   const std::vector<platform::DialogOption>& options, const std::string& cancelLabel,
                   platform::ChoiceDone done) override;
  void actionSheet(const std::string& title, const std::string& message,
                   const std::vector<platform::DialogOption>& options, const std::string& cancelLabel,
                   platform::ChoiceDone done) override;
  void showProgress(const std::string& title, const std::string& message) override;
  void hideProgress() override;
  void pick(const platform::PickerRequest& request, platform::PickDone done) override;

  // The most recent open dialog, or null.
  Shown* open();
  // Chooses option `position` (1-based) of the open dialog; 0 cancels it.
  void choose(int position);
  void cancel() { choose(0); }
  // Answers the open picker with `moment` (nullopt closes it without a choice).
  void pickMoment(std::optional<platform::Moment> moment);

  std::vector<Shown> shown;
};

class FakeHaptics : public platform::Haptics {
 public:
  void selection() override { log.push_back("selection"); }
  void impact() override { log.push_back("impact"); }
  void vibrate() override { log.push_back("vibrate"); }
  int count(std::string_view kind) const;
  std::vector<std::string> log;
};

class FakePush : public platform::Push {
 public:
  std::string implementation() const override { return impl; }
  platform::PushAuthorisation authorisation() const override { return status; }
  void requestAuthorisation() override { ++prompts; }
  void onAuthorisationChange(std::function<void(platform::PushAuthorisation)> changed) override {
    changeHandler = std::move(changed);
  }
  void registerForToken(std::function<void(std::string)> onToken) override {
    ++registrations;
    tokenHandler = std::move(onToken);
  }
  void showForegroundNotifications(bool on) override { foreground = on; }
  void onNotificationOpened(std::function<void(int)> opened) override { openedHandler = std::move(opened); }
  bool canOpenSettings() const override { return settingsPage; }
  void openSettings() override { ++settingsOpened; }

  std::string impl = "iOS";
  bool settingsPage = true;
  platform::PushAuthorisation status = platform::PushAuthorisation::Authorised;
  // The user's answer to the permission prompt: the status changes and the app hears of it.
  void answer(platform::PushAuthorisation now);

  std::function<void(std::string)> tokenHandler;
  std::function<void(platform::PushAuthorisation)> changeHandler;
  std::function<void(int)> openedHandler;  // the user tapped a notification naming a screen
  int prompts = 0;
  int registrations = 0;
  bool foreground = false;
  int settingsOpened = 0;
};

class FakeBiometrics : public platform::Biometrics {
 public:
  bool canAuthenticate() const override { return available; }
  void authenticate(const std::string& reason, std::function<void(bool)> done) override;
  bool available = true;
  std::vector<std::string> reasons;
  std::function<void(bool)> pending;
};

class FakeFacebookLogin : public platform::FacebookLogin {
 public:
  void init(const std::string& id) override { appId = id; }
  bool isOpen() const override { return open; }
  void login(const std::vector<std::string>& permissions, std::function<void(platform::FacebookResult)> done) override;
  void logout() override {
    ++logouts;
    open = false;
  }
  // Answers the open login as the service would.
  void answer(platform::FacebookResult result);
  bool open = false;
  int logins = 0;
  std::string appId;
  std::vector<std::string> permissionsAsked;
  std::function<void(platform::FacebookResult)> pending;
  int logouts = 0;
};

class FakeLineLogin : public platform::LineLogin {
 public:
  void login(const std::string& channelId, std::function<void(platform::LineProfile)> done) override;
  platform::LineProfile lastProfile() const override { return profile; }
  // Answers the open login: the last profile becomes `result`'s when it succeeded.
  void answer(platform::LineProfile result);
  void logout() override { ++logouts; }
  std::string channel;
  platform::LineProfile profile;
  std::function<void(platform::LineProfile)> pending;
  int logouts = 0;
};

class FakeCamera : public platform::Camera {
 public:
  bool available() const override { return true; }
  void takePicture(std::function<void(platform::CapturedPicture)> done) override { pending = std::move(done); }
  std::function<void(platform::CapturedPicture)> pending;
};

class FakePhotoLibrary : public platform::PhotoLibrary {
 public:
  bool available() const override { return true; }
  void pick(int least, int most, std::function<void(std::vector<platform::CapturedPicture>)> done) override {
    leastAsked = least;
    mostAsked = most;
    pending = std::move(done);
  }
  int leastAsked = 0;
  int mostAsked = 0;
  std::function<void(std::vector<platform::CapturedPicture>)> pending;
};

class FakeScanner : public platform::Scanner {
 public:
  bool available() const override { return true; }
  void requestAccess() override { ++accessRequests; }
  void scan(const platform::ScanOptions& options, std::function<void(std::string)> onCode,
            std::function<void()> onStopped) override;
  void stop() override;
  // The running scan reads `code` and stops, as a scanner with one result a scan does.
  void read(const std::string& code);
  // The user cancels the running scan.
  void cancel();
  int accessRequests = 0;
  int scans = 0;
  platform::ScanOptions lastOptions;
  std::function<void(std::string)> codeHandler;
  std::function<void()> stoppedHandler;
  bool scanning = false;
};

class FakePermissions : public platform::Permissions {
 public:
  bool available() const override { return hasPermissions; }
  void declare(const std::vector<std::string>& list) override { declared = list; }
  platform::PermissionStatus status() const override { return current; }
  void request() override { ++requests; }
  void onStatusChange(std::function<void(platform::PermissionStatus)> fn) override { handler = std::move(fn); }
  // Changes the status and tells the app, as the platform would.
  void set(platform::PermissionStatus status);

  bool hasPermissions = false;
  std::vector<std::string> declared;
  platform::PermissionStatus current = platform::PermissionStatus::Unknown;
  int requests = 0;
  std::function<void(platform::PermissionStatus)> handler;
};

// Every fake, bundled as the app's Platform.
struct FakePlatform {
  FakePlatform();
  // The same fakes with another QR encoder (e.g. a real one) in place of `qr`.
  platform::Platform portsWith(platform::QrEncoder& qrEncoder);
  EventQueue events;
  FakeHttp http{events};
  FakeTimers timers;
  FakeFiles files;
  FakeImageCodec imageCodec{events};
  FakeQrEncoder qr;
  FakeMd5 md5;
  FakeDevice device;
  FakeReachability reachability;
  FakeRotationSensor rotation;
  FakeDialogs dialogs;
  FakeHaptics haptics;
  FakePush push;
  FakeBiometrics biometrics;
  FakeFacebookLogin facebook;
  FakeLineLogin line;
  FakeCamera camera;
  FakePhotoLibrary photos;
  FakeScanner scanner;
  FakePermissions permissions;
  platform::Platform ports;
};

}  // namespace kelo::test
