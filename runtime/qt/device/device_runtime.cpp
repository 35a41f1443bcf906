// DeviceRuntime: wiring of adapters and app, the frame clock, input and the script.
#include "device_runtime.h"

#include <sys/mman.h>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QStandardPaths>
#include <QTimeZone>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>

#include "dump.h"
#include "shell/app_shell.h"
#include "wire/json_member.h"
#include "wire/json_text.h"
#include "wire/social_accounts.h"

namespace runtime {
namespace {

// Assembles the simulated device from the options and drives the app on it. The constructor builds
// the adapters, the stage and the app; run() then loads the script, opens a window unless
// offscreen, and starts the app once. Delivered events and window input end in changed(), which
// marks the stage dirty and wakes a stopped frame timer. From there tick() runs frame() and
// schedules the next one only while busy() says so. framesRun_, startMs_ and clock_ together
// decide when a frame is due. frame_ is made on another thread, so takeFrame() must come before it
// is first drawn or shown.
platform::DeviceFacts factsOf(const Options& o, const std::string& uid) {
  platform::DeviceFacts f;
  f.uid = uid;
  f.name = o.device.name;
  f.brand = o.device.brand;
  f.manufacturer = o.device.manufacturer;
  f.type = o.device.type;
  f.model = o.device.model;
  f.sku = o.device.sku;
  f.country = "TH";
  f.language = o.language;
  f.localeId = localeId(o);
  return f;
}

DeviceClock clockOf(const Options& o) {
  DeviceClock clock(o.timeZone.empty() ? QTimeZone::systemTimeZone()
                                       : QTimeZone(QByteArray::fromStdString(o.timeZone)));
  if (o.now) clock.set(*o.now);
  return clock;
}

kelo::BuildSettings buildOf(const Options& o) {
  kelo::BuildSettings b;
  // Empty options leave the defaults of BuildSettings in place.
  if (!o.server.empty()) b.serverUrl = o.server;
  if (!o.graph.empty()) b.graphUrl = o.graph;
  return b;
}

// The accounts the social sign-in sheets offer; none without a readable file.
std::vector<wire::SocialAccount> socialAccounts(const Options& o) {
  if (o.socialAccounts.empty()) return {};
  std::ifstream in(o.socialAccounts, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return wire::parseSocialAccounts(text);
}

// A white frame picture in memory of its own, on huge pages where the system grants them: a
// phone's frame is some 11 MB, and faulting that in 4 KB pages takes longer than drawing it.
QImage framePicture(int w, int h) {
  constexpr size_t kHugePage = 2u << 20;
  const qsizetype bytesPerLine = static_cast<qsizetype>(w) * 4;
  const size_t bytes = static_cast<size_t>(bytesPerLine) * static_cast<size_t>(h);
  // Rounds the size up to whole huge pages and adds one spare, so that an aligned start still
  // leaves room for the picture. For 1080 x 2400 the picture takes 10,368,000 bytes, which is 5
  // huge pages; with the spare, 12,582,912 bytes are mapped.
  const size_t length = (bytes + kHugePage - 1) / kHugePage * kHugePage + kHugePage;
  void* map = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  QImage image;
  if (map != MAP_FAILED) {
    // Moves the start up to the next 2 MB boundary, since only aligned ranges can be backed by
    // huge pages. The mask works because kHugePage is a power of two: an address ending in
    // 0x201000 becomes one ending in 0x400000. The skipped part is always shorter than the spare
    // page.
    const auto at = (reinterpret_cast<std::uintptr_t>(map) + kHugePage - 1) & ~(std::uintptr_t{kHugePage} - 1);
    auto* start = reinterpret_cast<uchar*>(at);
#ifdef MADV_HUGEPAGE  // Linux and Android; elsewhere plain pages
    madvise(start, bytes, MADV_HUGEPAGE);
#endif
    // munmap needs the address and length that mmap dealt with, and the picture's first pixel may
    // lie further in, so both are kept for the cleanup.
    struct Mapping {
      void* map;
      size_t length;
    };
    // QImage does not own a buffer handed to it. The cleanup function runs when the last copy
    // sharing these pixels is gone, so the mapping lives exactly as long as the picture.
    image = QImage(
        start, w, h, bytesPerLine, QImage::Format_ARGB32_Premultiplied,
        [](void* info) {
          auto* m = static_cast<Mapping*>(info);
          munmap(m->map, m->length);
          delete m;
        },
        new Mapping{map, length});
  } else {
    image = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
  }
  // Writing every pixel is also what faults the pages in, so that cost falls on the thread that
  // calls this function.
  image.fill(Qt::white);
  return image;
}

}  // namespace

// Static because the constructor calls it while the members are still being built. A folder given
// in the options is used as it stands, with nothing appended.
QString DeviceRuntime::documentsDir(const Options& options) {
  if (!options.docs.empty()) return QString::fromStdString(options.docs);
  QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (base.isEmpty()) base = QDir::homePath() + "/.local/share";
  return base + "/kelo/Documents";
}

// Reads and writes through files_, so files_ must be declared before uid_. The order of the
// members in the header decides this, not the order of the constructor's list.
std::string DeviceRuntime::vendorId(const Options& options) {
  if (!options.uid.empty()) return options.uid;
  // Kept beside the app's own folder, so that removing the app's data keeps the identity.
  const std::string kFile = ".vendor-id";
  // The id is stored with a newline, hence the trimming. A file holding only white space counts as
  // missing, and a new id replaces it.
  if (auto kept = files_.read(kFile)) {
    const QString id = QString::fromStdString(*kept).trimmed();
    if (!id.isEmpty()) return id.toStdString();
  }
  const std::string id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
  files_.write(kFile, id + "\n");
  return id;
}

// Members are built in the order the header declares them, and later ones use earlier ones: uid_
// reads files_, device_ takes uid_, system_ takes renderer_, and platform_ gathers the adapters by
// position. The hook given to thread_ calls changed(), which uses framesRun_ and frameTimer_.
// Those are declared near the end, so no event may be delivered while the member list is still
// being worked through.
DeviceRuntime::DeviceRuntime(const Options& options)
    : options_(options),
      thread_([this] { changed(); }),
      log_(options.log),
      files_(documentsDir(options)),
      uid_(vendorId(options)),
      deviceClock_(clockOf(options)),
      timers_(thread_, deviceClock_),
      http_(thread_, files_),
      codec_(thread_, files_),
      device_(thread_, deviceClock_, factsOf(options, uid_), options.device.dpi, options.device.width,
              options.device.height, options.landscape),
      reachability_(!options.offline),
      rotation_(thread_),
      system_(stage_, qtSystemHost(thread_, renderer_, deviceClock_), sheetUnit(options.device.dpi),
              options.language == "th"),
      pushReceiver_(thread_),
      push_(timers_, system_, options.device.brand == "Apple", options.pushPermission),
      biometrics_(
          thread_, system_, !options.noBiometrics,
          biometricName(options.device.brand, options.device.width, options.device.height, options.language == "th")),
      permissions_(system_, options.device.brand != "Apple", options.grantPermissions, options.language == "th"),
      facebook_(system_, socialAccounts(options)),
      line_(system_, socialAccounts(options)),
      camera_(thread_, system_, files_, options.cameraDir),
      photos_(thread_, system_, files_, options.photosDir),
      scanner_(stage_, thread_, system_, sheetUnit(options.device.dpi), options.scanDir),
      platform_{http_,    timers_, files_,      codec_,    qr_,   md5_,    device_, reachability_, rotation_,   system_,
                haptics_, push_,   biometrics_, facebook_, line_, camera_, photos_, scanner_,      permissions_} {
  // Reading the list of fonts takes some 9 ms; it is read beside the building of the app.
  fontList_ = std::jthread([] { (void)QFontDatabase::families(); });
  files_.tellTimesBy(deviceClock_);
  clock_.start();
  log_.setFrameSource([this] { return framesRun_; });
  http_.setOffline(options.offline);
  if (!options.caFile.empty()) http_.trustAlso(options.caFile);
  push_.setManualTokens(options.manualPushToken);
  push_.onRegistration = [this] { log_.write("push", {{"event", wire::jsonString("registration")}}); };
  push_.onTokenGiven = [this] { log_.write("push", {{"event", wire::jsonString("token")}}); };
  // The receiver is handed to push_ only when it could start listening.
  if (pushReceiver_.listen()) push_.useReceiver(&pushReceiver_);
  pushReceiver_.onMessage = [this](const std::string& payload) {
    const auto member = [&](const char* name) { return wire::jsonStringMember(payload, name).value_or(""); };
    log_.write("push", {{"event", wire::jsonString("message")},
                        {"kind", wire::jsonString(member("kind"))},
                        {"screen", wire::jsonString(member("screen"))},
                        {"title", wire::jsonString(member("title"))},
                        {"body", wire::jsonString(member("body"))}});
    const std::string screen = member("screen");
    // Only one to three plain digits count as a screen code, so std::stoi can neither throw nor
    // overflow. "42" gives 42, while an empty string, "1234" or "-5" gives -1.
    const bool code = !screen.empty() && screen.size() <= 3 &&
                      std::all_of(screen.begin(), screen.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
    push_.notify(member("title") + "\n" + member("body"), code ? std::stoi(screen) : -1);
  };
  http_.onExchange = [this](const std::string& method, const std::string& url, const wire::Fields& fields,
                            const platform::HttpResult& result) { log_.writeHttp(method, url, fields, result); };
  haptics_.onHaptic = [this](const std::string& kind) {
    log_.write("haptic", {{"haptic", wire::jsonString(kind)}});
    if (!options_.offscreen) system_.hapticMark(kind);  // a marker for the eye, in a window only
  };
  system_.onEvent = [this](const std::string& event, const SystemLayer::EventMembers& members) {
    SystemLayer::EventMembers m = {{"event", wire::jsonString(event)}};
    m.insert(m.end(), members.begin(), members.end());
    log_.write("dialog", m);
  };
  device_.onScreenResize = [this](int w, int h) { screenResized(w, h); };

  stage_.resize(static_cast<float>(device_.screenWidth()), static_cast<float>(device_.screenHeight()));
  // Widths come from the renderer that also draws the text, so layout and drawing agree. It is set
  // before the app is built so that text measured during the building has it too.
  stage_.measureText = [this](const ui::Text& text) { return static_cast<float>(renderer_.measure(text).width()); };
  // The frame's memory is faulted in beside the building of the app too.
  framePending_ = std::async(std::launch::async, framePicture, device_.screenWidth(), device_.screenHeight());

  app_ = std::make_unique<kelo::KeloApp>(platform_, stage_, buildOf(options));
  system_.attach();

  // The timer fires once per start; scheduleFrame() works out a new delay for each frame, which a
  // repeating interval could not do. The precise type matters because Qt's default timers may be
  // some percent off.
  frameTimer_.setSingleShot(true);
  frameTimer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&frameTimer_, &QTimer::timeout, thread_.context(), [this] { tick(); });
}

// The order matters. The window holds a reference to frame_, which is declared after window_ and
// would otherwise be destroyed first. The app goes while the stage and the adapters it was built
// on still exist. stage_ is declared before the adapters and outlives them, so its nodes have to
// be removed here by hand.
DeviceRuntime::~DeviceRuntime() {
  frameTimer_.stop();
  window_.reset();
  script_.reset();
  app_.reset();
  // The app's nodes may hold ports (a spinner its timer): they go while the ports live.
  stage_.root().removeChildren();
}

void DeviceRuntime::setNetwork(bool on) {
  reachability_.setOnline(on);
  http_.setOffline(!on);
}

void DeviceRuntime::screenResized(int w, int h) {
  // Collects a picture still being made at the old size. Left pending, it would replace the new
  // one at the next takeFrame(). The assignment below keeps the same frame_ object, so the
  // window's reference stays valid.
  takeFrame();
  frame_ = framePicture(w, h);
  stage_.resize(static_cast<float>(w), static_cast<float>(h));
  system_.relayout();
  if (window_) window_->fitStage(QSize(w, h));
  changed();
}

// The script ticks before the dirty check, so what it changes is drawn in the same frame. When it
// ends, QCoreApplication::exit() only asks the event loop to stop, and the rest of this function,
// the last drawing included, still runs.
void DeviceRuntime::frame() {
  stage_.frame();
  ++framesRun_;
  system_.keepOnTop();
  if (script_ && !script_->finished()) {
    script_->tick();
    if (script_->finished()) {
      if (!script_->error().empty()) std::cerr << "kelo: " << script_->error() << "\n";
      QCoreApplication::exit(script_->exitCode());
    }
  }
  if (stage_.dirty()) {
    // The background reading of the font list has to be over before the renderer draws. After the
    // join the thread is no longer joinable, so later frames pass straight through.
    if (fontList_.joinable()) fontList_.join();
    takeFrame();
    renderer_.render(frame_, stage_);
    // The first screen loads only the fonts it shows; the rest are warmed once it is up,
    // unless the run ends with this frame.
    if (renderer_.draws() == 1 && !(script_ && script_->finished()))
      QTimer::singleShot(0, thread_.context(), [this] { renderer_.warmFonts(); });
    stage_.clearDirty();
    if (window_) window_->update();
  }
}

void DeviceRuntime::tick() {
  frame();
  if (busy()) {
    scheduleFrame();
  } else {
    frameTimer_.stop();
  }
}

// An unfinished script keeps the clock running even on a still screen, because it advances only
// through the tick in frame().
bool DeviceRuntime::busy() {
  return stage_.dirty() || stage_.tweener().running() > 0 || (script_ && !script_->finished());
}

// Marking the stage comes before the early return, so a running clock picks the change up in its
// next frame, and a change made before the start is not lost.
void DeviceRuntime::changed() {
  stage_.markDirty();
  // Before the first frame the clock has not started; once running it needs no push.
  if (framesRun_ == 0 || frameTimer_.isActive()) return;
  // The clock stood still: frames count on from now, not from when it stopped.
  startMs_ = static_cast<double>(clock_.nsecsElapsed()) / 1e6 - static_cast<double>(framesRun_) * kFrameMs;
  // With the new startMs_ the next frame is due right now. If 300 frames have run (5000 ms of
  // frame time) and clock_ stands at 60000 ms, startMs_ becomes 55000. Without that shift, the 55
  // idle seconds would be made up by a burst of frames with no delay between them.
  frameTimer_.start(0);
}

// get() waits until the picture is ready and leaves the future invalid, so only the first call
// takes a picture and later calls do nothing.
void DeviceRuntime::takeFrame() {
  if (framePending_.valid()) frame_ = framePending_.get();
}

void DeviceRuntime::scheduleFrame() {
  // Frames at 60 Hz on average: each one is due at a multiple of the frame time, the first
  // one at once.
  const double due = static_cast<double>(framesRun_) * kFrameMs;
  // With one frame run, the next is due at 16.67 ms; at 10.2 ms the timer is set to 6 ms. With
  // three run, the due time is 50 ms; at 70 ms the difference is negative and the frame follows at
  // once. Due times are counted from startMs_, not from the previous frame, so rounding down does
  // not add up.
  const double now = static_cast<double>(clock_.nsecsElapsed()) / 1e6 - startMs_;
  frameTimer_.start(std::max(0, static_cast<int>(std::floor(due - now))));
}

// Paints the stage afresh instead of copying frame_, so changes not yet drawn by frame() are in
// the picture, and frame_ stays as it was.
QImage DeviceRuntime::snapshot() {
  QImage image(static_cast<int>(stage_.width()), static_cast<int>(stage_.height()),
               QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  system_.hideHapticMark();  // the marker is for the eye on the desktop, never part of a picture
  QPainter painter(&image);
  renderer_.paint(painter, stage_);
  return image;
}

std::string DeviceRuntime::dumpJson() {
  const Letters letters = [this](const ui::Text& text, const std::string& shown) {
    const QRectF r = renderer_.letters(text, shown);
    return ui::Rect{static_cast<float>(r.x()), static_cast<float>(r.y()), static_cast<float>(r.width()),
                    static_cast<float>(r.height())};
  };
  return runtime::dumpJson(stage_, letters, app_->shell.describeState(), system_.describeJson());
}

void DeviceRuntime::onKey(QKeyEvent& e) {
  switch (e.key()) {
    case Qt::Key_F5:
      device_.turn();
      break;
    case Qt::Key_Up:
      rotation_.tilt(-5, 0);
      break;
    case Qt::Key_Down:
      rotation_.tilt(5, 0);
      break;
    case Qt::Key_Left:
      rotation_.tilt(0, -5);
      break;
    case Qt::Key_Right:
      rotation_.tilt(0, 5);
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      stage_.keyPress(ui::Key::Enter);
      break;
    case Qt::Key_Backspace:
      stage_.keyPress(ui::Key::Backspace);
      break;
    case Qt::Key_Tab:
      stage_.keyPress(ui::Key::Tab);
      break;
    case Qt::Key_Escape:
      stage_.keyPress(ui::Key::Escape);
      break;
    default: {
      const QString text = e.text();
      // Only the first character is tested. It keeps out control characters, which Qt delivers as
      // text for some key combinations.
      if (!text.isEmpty() && text.at(0).isPrint()) stage_.typeText(text.toStdString());
    }
  }
  changed();
}

// The script is loaded before anything is shown or started, so a script that fails to load returns
// 2 without the event loop ever running. Otherwise the result is the status given to
// QCoreApplication::exit().
int DeviceRuntime::run() {
  if (!options_.script.empty()) {
    ScriptRunner::Hooks hooks;
    hooks.shot = [this](const std::string& rest) -> std::string {
      // "FILE" for the screen, "FILE TARGET" for the part of it a node covers.
      std::string file = rest;
      QImage picture = snapshot();
      // The last space separates the target. "out/home.png okButton" saves the part under okButton
      // to out/home.png. If no node is found for the last word, the whole text is taken as the
      // file name and the picture stays uncropped, so names with spaces work.
      const size_t space = rest.rfind(' ');
      std::string missing;
      if (space != std::string::npos) {
        if (const ui::Node* n = ScriptRunner::findNode(stage_, rest.substr(space + 1), missing)) {
          file = rest.substr(0, space);
          const ui::Rect r = n->stageBounds();
          // Rounds outwards to whole pixels, so no edge of the node is cut: x 10.4 with width 20.2
          // covers pixels from 10 up to 31, a width of 21.
          picture = picture.copy(QRectF(r.x, r.y, r.w, r.h).toAlignedRect());
        }
      }
      const QString path = QString::fromStdString(file);
      const QString dir = QFileInfo(path).absolutePath();
      // An empty result means success; other text is the error message. mkpath() also succeeds
      // when the folder already exists.
      if (!QDir().mkpath(dir) || !picture.save(path, "PNG")) return "cannot write the picture " + file;
      std::cout << "shot " << file << "\n" << std::flush;
      return {};
    };
    hooks.dump = [this](const std::string& file) -> std::string {
      QDir().mkpath(QFileInfo(QString::fromStdString(file)).absolutePath());
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out << dumpJson();
      return out ? std::string() : "cannot write the dump " + file;
    };
    hooks.log = [this](const std::string& text) {
      std::cout << text << "\n" << std::flush;
      log_.write("script", {{"text", wire::jsonString(text)}});
    };
    hooks.scan = [this](const std::string& file) { return scanner_.aimAt(file); };
    hooks.scanText = [this](const std::string& text) { return scanner_.readText(text); };
    hooks.notify = [this](const std::string& text) { push_.notify(text); };
    hooks.tilt = [this](double pitch, double roll) { rotation_.tilt(pitch, roll); };
    hooks.network = [this](bool on) { setNetwork(on); };
    hooks.turn = [this] { device_.turn(); };
    hooks.clockShift = [this](std::int64_t ms) { deviceClock_.shift(ms); };
    hooks.clockSet = [this](const std::string& wall) { deviceClock_.set(*parseWallTime(wall)); };
    hooks.pushToken = [this](const std::string& token) { return push_.deliverToken(token); };
    script_ = std::make_unique<ScriptRunner>(stage_, system_, std::move(hooks));
    // log_ outlives script_, and the destructor drops the script before the app, so a line written
    // during the teardown must find the pointer checked.
    log_.setListener([this](const std::string& line) {
      if (script_) script_->heard(line);
    });
    std::string error;
    if (!script_->load(options_.script, error)) {
      std::cerr << "kelo: " << error << "\n";
      return 2;
    }
  }

  // Runs at most once, however often it is called. Until it has run, framesRun_ is 0 and changed()
  // leaves the timer alone, so input or events arriving early cannot start the frames.
  auto start = [this] {
    if (started_) return;
    started_ = true;
    app_->start();
    stage_.markDirty();
    // Time zero is taken after the app has started, so the time spent starting does not count as
    // missed frames. With framesRun_ at 0 the first frame is due immediately.
    startMs_ = static_cast<double>(clock_.nsecsElapsed()) / 1e6;
    framesRun_ = 0;
    scheduleFrame();
  };
  if (options_.offscreen) {
    // The zero delay puts the start into the first turn of the event loop. A call to
    // QCoreApplication::exit() before exec() would have no effect.
    QTimer::singleShot(0, thread_.context(), start);
  } else {
    DeviceWindow::Input input;
    // Window input does not pass through thread_, so its after-event hook does not run; the
    // pointer and text handlers call changed() themselves, and onKey() does so for keys.
    input.down = [this](float x, float y) {
      stage_.pointerDown(x, y);
      changed();
    };
    input.move = [this](float x, float y) {
      stage_.pointerMove(x, y);
      changed();
    };
    input.up = [this](float x, float y) {
      stage_.pointerUp(x, y);
      changed();
    };
    input.key = [this](QKeyEvent& e) { onKey(e); };
    input.commit = [this](const std::string& text) {
      stage_.typeText(text);
      changed();
    };
    input.exposed = start;
    // The window keeps a reference to frame_, so the picture must be in place before the window
    // can paint.
    takeFrame();
    window_ = std::make_unique<DeviceWindow>(frame_, std::move(input));
    double scale = options_.windowScale;
    if (scale <= 0) {
      scale = 1;
      if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        // Fits the stage into 92% of the usable screen and never enlarges it. A 1080 x 2400 stage
        // on 1920 x 1040 gives about 0.399 by height and 1.64 by width, so 0.399 is used and the
        // window is about 957 high.
        scale = std::min({1.0, 0.92 * avail.height() / stage_.height(), 0.92 * avail.width() / stage_.width()});
      }
    }
    window_->setScale(scale);
    window_->show();
    QObject::connect(qApp, &QGuiApplication::lastWindowClosed, qApp, [] { QCoreApplication::exit(0); });
  }
  return QCoreApplication::exec();
}

}  // namespace runtime
