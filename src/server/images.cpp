// Images: the remote image cache under KELO/CachesImg: fetch once, store as PNG, show in a box.
#include "server/images.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <variant>

#include "platform/display/stage.h"
#include "platform/platform.h"
#include "shell/app_state.h"
#include "shell/load_anim.h"
#include "shell/operations.h"

namespace kelo {
namespace {

// Fills display boxes with pictures from a disk cache or, when the file is missing, from the
// server. A load begins in show, which gives the box a new ticket and then joins a running load of
// the same file, decodes the cached file, stops at a remembered undecodable picture, or calls
// fetch. Answers end in arrived or failed, which release the file, serve the sharers and call
// finish. The shared maps decide the rest: latest_ who may draw, reading_ who waits on whom,
// watched_ which destroyed nodes must be cleared from loads.
struct DefaultPlace {
  const char* box;
  const char* indicator;
  const char* preview;
};

// Indexed by the value of ProfileBox, so the rows must keep the order of that enum: TopBar is 0,
// Background is 3. A null path gives a null node in place.
const DefaultPlace kDefaultPlaces[4] = {
    {"pf/imgplace", "pf/loadshow", nullptr},
    {"mainmenu/menuitem/pf/imgplace", "mainmenu/menuitem/pf/loadshow", "mainmenu/menuitem/pf/imgplacetmp"},
    {"profile/pf/imgplace", "profile/pf/loadshow", "profile/pf/imgplacetmp"},
    {"profile/pb/imgplace", "profile/loadshow", "profile/pb/imgplacetmp"},
};

// Beside a cached file's place: the server's picture there did not decode. It holds the
// server's time-stamp of the refused picture, when one was known.
constexpr const char* kUndecodable = ".undecodable";
// Beside a cached profile or background picture: the server's time-stamp of the picture it
// holds. The device's own file times never meet the server's clock.
constexpr const char* kStamp = ".stamp";

bool stampedKind(PictureKind kind) {
  return kind == PictureKind::ProfilePicture || kind == PictureKind::BackgroundPicture ||
         kind == PictureKind::ClassroomPicture;
}

std::optional<double> roundedStamp(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || !std::isfinite(v)) return std::nullopt;
  return std::floor(v + 0.5);
}

// These kinds are drawn around the box origin in draw; the others start with their top left corner
// on it.
bool centredKind(PictureKind kind) {
  return kind == PictureKind::BackgroundPicture || kind == PictureKind::ClassroomPicture;
}

void removePictures(ui::Node& box) {
  std::erase_if(box.content.edit(), [](const ui::Drawable& d) { return std::holds_alternative<ui::Bitmap>(d); });
}

// Removes the oldest pictures until at most one is left.
void keepNewestPicture(ui::Node& box) {
  auto pictures = [&] {
    return std::count_if(box.content.begin(), box.content.end(),
                         [](const ui::Drawable& d) { return std::holds_alternative<ui::Bitmap>(d); });
  };
  // Counted afresh on each pass because erasing shifts the content. The front bitmap is taken as
  // the oldest: from A, shape, B, C this drops A, then B, and leaves shape, C.
  while (pictures() > 1) {
    auto oldest = std::find_if(box.content.begin(), box.content.end(),
                               [](const ui::Drawable& d) { return std::holds_alternative<ui::Bitmap>(d); });
    box.content.erase(oldest);
  }
}

// Shows or hides a busy indicator; a spinner turns only while shown.
void setShown(ui::Node* node, bool shown) {
  // Null is allowed, so callers pass an absent indicator without a test of their own. A node that
  // is not a LoadAnim only changes visibility.
  if (!node) return;
  node->visible = shown;
  if (auto* spinner = dynamic_cast<LoadAnim*>(node)) {
    if (shown) {
      spinner->startAnim();
    } else {
      spinner->stopAnim();
    }
  }
}

}  // namespace

// One call of show. The node pointers do not own their nodes: nodeDestroyed sets them to null
// while the load is in flight, so each use after an answer has to allow for null. Pending
// callbacks share ownership, which keeps a load valid after it has left loads_.
struct Images::Load {
  ui::Node* box = nullptr;
  ui::Node* indicator = nullptr;
  ui::Node* preview = nullptr;
  PictureKind kind = PictureKind::StudentPhoto;
  PicturePaths paths;
  BoxSize size{0, 0};
  bool writeCache = true;
  std::uint64_t ticket = 0;
  std::vector<std::shared_ptr<Load>> sharers;  // other boxes' loads of the same file
};

Images::Images(AppState& stateIn, platform::Platform& platformIn, ui::Stage& stageIn, Operations& opsIn)
    : state(stateIn), platform(platformIn), stage(stageIn), ops(opsIn) {
  ops.add("PFLoad", [this] { PFLoad(); });
  ops.add("MPFLoad", [this] { MPFLoad(); });
  ops.add("PFPFLoad", [this] { PFPFLoad(); });
  ops.add("PBLoad", [this] { PBLoad(); });
  ops.add("DELPROFILEPIC", [this] { DELPROFILEPIC(); });
  ops.add("DELPROFILEPB", [this] { DELPROFILEPB(); });
  ops.add("DELCRPB", [this] { DELCRPB(); });
}

Images::~Images() = default;

void Images::show(ui::Node& box, PictureKind kind, const std::string& key, float boxW, float boxH, LoadStyle style,
                  ui::Node* indicator, bool writeCache, ui::Node* preview) {
  if (style == LoadStyle::Indicator) setShown(indicator, true);
  std::optional<PicturePaths> paths = picturePaths(kind, key, state.PREFIX, state.SERVERPATH);
  if (!paths) {
    // Nothing to show: an earlier load still on its way no longer draws here either.
    latest_.erase(&box);
    if (style == LoadStyle::Indicator) setShown(indicator, false);
    settled(&box);
    return;
  }

  auto load = std::make_shared<Load>();
  load->box = &box;
  load->indicator = style == LoadStyle::Indicator ? indicator : nullptr;
  load->preview = preview;
  load->kind = kind;
  load->paths = std::move(*paths);
  load->size = {boxW, boxH};
  load->writeCache = writeCache;
  load->ticket = nextTicket_++;
  latest_[&box] = load->ticket;
  loads_.push_back(load);
  for (const ui::Node* n : {load->box, load->indicator, load->preview}) watch(n);

  platform::Files& files = platform.files;
  if (auto reading = reading_.find(load->paths.file); reading != reading_.end()) {
    // Another box's load of the same file is on its way (a column of rows with one icon):
    // this one takes its picture, and the file is written when either would write it.
    Load& leader = *reading->second;
    leader.writeCache = leader.writeCache || load->writeCache;
    leader.sharers.push_back(load);
  } else if (files.exists(load->paths.file)) {
    reading_[load->paths.file] = load;
    std::weak_ptr<bool> alive = alive_;
    platform.imageCodec.decodeFile(load->paths.file, [this, alive, load](platform::ImagePtr image) {
      if (alive.expired()) return;
      if (image) return arrived(load, std::move(image), false);
      // A stored file that no longer decodes is dropped, so the next showing fetches it.
      platform.files.remove(load->paths.file);
      failed(load);
    });
  } else if (files.exists(load->paths.file + kUndecodable)) {
    // Downloading it again would give the same picture that cannot be shown.
    failed(load);
  } else {
    reading_[load->paths.file] = load;
    fetch(load);
  }
  if (style == LoadStyle::Quiet) keepNewestPicture(box);
}

void Images::fetch(const std::shared_ptr<Load>& load) {
  std::weak_ptr<bool> alive = alive_;
  platform.http.get(load->paths.url, [this, alive, load](const platform::HttpResult& result) {
    if (alive.expired()) return;
    if (!result.ok() || result.body.empty()) return failed(load);
    platform.imageCodec.decode(result.body, [this, alive, load](platform::ImagePtr image) {
      if (alive.expired()) return;
      if (image) return arrived(load, std::move(image), true);
      if (load->writeCache) platform.files.write(load->paths.file + kUndecodable, knownStamp(*load));
      failed(load);
    });
  });
}

// True while the load is the newest one for its box. If a box gets ticket 5 and then 6, the answer
// to 5 finds 6 in latest_ and does not draw. A box that was destroyed, emptied or given a refused
// key has no entry, which also gives false.
bool Images::current(const Load& load) const {
  if (!load.box) return false;
  auto it = latest_.find(load.box);
  return it != latest_.end() && it->second == load.ticket;
}

void Images::arrived(const std::shared_ptr<Load>& load, platform::ImagePtr image, bool fromServer) {
  const std::vector<std::shared_ptr<Load>> sharers = release(load);
  if (current(*load)) draw(*load, image);
  // A failed write is not reported: the picture is on screen and the next showing fetches again.
  if (fromServer && load->writeCache) {
    platform.imageCodec.encodePngFile(image, load->paths.file, [](bool) {});
    if (stampedKind(load->kind)) keepStamp(*load);
  }
  finish(load);
  for (const std::shared_ptr<Load>& sharer : sharers) {
    if (current(*sharer)) draw(*sharer, image);
    finish(sharer);
  }
}

std::vector<std::shared_ptr<Images::Load>> Images::release(const std::shared_ptr<Load>& load) {
  auto it = reading_.find(load->paths.file);
  // The entry may belong to another load: after forget removes it, a new show of the same file can
  // register its own. Comparing the pointers keeps that newer load open for sharers.
  if (it != reading_.end() && it->second == load) reading_.erase(it);
  return std::move(load->sharers);
}

std::string Images::knownStamp(const Load& load) const {
  auto it = stamps_.find(load.paths.file);
  return it == stamps_.end() ? std::string() : it->second;
}

void Images::keepStamp(const Load& load) {
  // Without a known stamp none is kept, so the next check fetches the picture once more.
  const std::string stamp = knownStamp(load);
  if (stamp.empty()) {
    platform.files.remove(load.paths.file + kStamp);
  } else {
    platform.files.write(load.paths.file + kStamp, stamp);
  }
}

void Images::failed(const std::shared_ptr<Load>& load) {
  const std::vector<std::shared_ptr<Load>> sharers = release(load);
  // A superseded load leaves the indicator alone, because the newer load of that box may still be
  // using it. With the box destroyed no newer load can hide it, so it is hidden here.
  if (current(*load) || !load->box) setShown(load->indicator, false);
  finish(load);
  // Goes one level deep, as sharers have no sharers. Each one hides its own indicator and settles
  // its own box.
  for (const std::shared_ptr<Load>& sharer : sharers) failed(sharer);
}

void Images::draw(Load& load, const platform::ImagePtr& image) {
  ui::Node& box = *load.box;
  const float w = static_cast<float>(image->width);
  const float h = static_cast<float>(image->height);
  if (w <= 0 || h <= 0) return;
  // The new picture replaces the old ones, so that a transparent icon does not show the
  // previous one through it.
  removePictures(box);
  // Fitted at its own proportions, never stretched, and centred in the box: a picture sent
  // from the device was cut to its box's frame and fills it exactly; any other keeps its
  // shape with margins rather than spilling over the neighbours of a box that does not clip.
  const float scale = std::min(load.size.w / w, load.size.h / h);
  const ui::Rect rect = centredKind(load.kind)
                            ? ui::Rect{-w / 2, -h / 2, w, h}
                            : ui::Rect{(load.size.w / scale - w) / 2, (load.size.h / scale - h) / 2, w, h};
  box.addBitmap(image, rect).smoothing = true;
  box.scaleX = scale;
  box.scaleY = scale;
  if (load.preview) {
    load.preview->clearContent();
    load.preview->removeChildren();
  }
  setShown(load.indicator, false);
  stage.markDirty();
}

void Images::forgetLoads() {
  // Replacing the pointer expires the weak copies held by callbacks already under way, while loads
  // started afterwards take a copy of the new one.
  alive_ = std::make_shared<bool>(true);
  loads_.clear();
  latest_.clear();
  waiting_.clear();
  reading_.clear();
}

void Images::finish(const std::shared_ptr<Load>& load) {
  // Taken before latest_ is changed, since current reads that map. A superseded load must neither
  // erase the newer ticket nor run the callbacks waiting on it.
  const bool wasCurrent = current(*load);
  if (wasCurrent) latest_.erase(load->box);
  for (const ui::Node* n : {load->box, load->indicator, load->preview}) unwatch(n);
  std::erase(loads_, load);
  // Comes last: a callback may call show on this box again, and by then this load has left every
  // list.
  if (wasCurrent) settled(load->box);
}

void Images::whenSettled(const ui::Node& box, std::function<void()> then) {
  if (!loading(box)) return then();
  waiting_[&box].push_back(std::move(then));
}

void Images::settled(const ui::Node* box) {
  auto it = waiting_.find(box);
  if (it == waiting_.end()) return;
  // Moved out and erased before running, because a callback may call whenSettled or show and so
  // change waiting_ under the iterator.
  const std::vector<std::function<void()>> due = std::move(it->second);
  waiting_.erase(it);
  for (const auto& then : due) then();
}

void Images::watch(const ui::Node* node) {
  // A node can be held by several loads: two loads into one box count 2, and the entry goes when
  // the second one finishes.
  if (node) ++watched_[node];
}

void Images::unwatch(const ui::Node* node) {
  if (!node) return;
  auto it = watched_.find(node);
  if (it != watched_.end() && --it->second == 0) watched_.erase(it);
}

void Images::nodeDestroyed(ui::Node& node) {
  latest_.erase(&node);
  waiting_.erase(&node);
  for (Place& p : places_) {
    // Without its box the whole registration is void, and place goes back to the default path.
    // Losing only an indicator or preview keeps the rest.
    if (p.box == &node) p = {};
    if (p.indicator == &node) p.indicator = nullptr;
    if (p.preview == &node) p.preview = nullptr;
  }
  // Every node of the app passes here when it goes: only those a load holds need the search.
  if (watched_.erase(&node) == 0) return;
  for (const std::shared_ptr<Load>& load : loads_) {
    // Clears the pointers but keeps the load, so its picture is still written and its sharers are
    // still served.
    if (load->box == &node) load->box = nullptr;
    if (load->indicator == &node) load->indicator = nullptr;
    if (load->preview == &node) load->preview = nullptr;
  }
}

void Images::showCardPhoto(ui::Node& box, int cardType, const std::string& cardId, float boxW, float boxH,
                           LoadStyle style, ui::Node* indicator) {
  if (cardType == 2) {
    show(box, PictureKind::StudentPhoto, cardId, boxW, boxH, style, indicator);
  } else {
    show(box, PictureKind::StaffPhoto, staffNumber(cardId), boxW, boxH, style, indicator);
  }
}

void Images::setProfileBox(ProfileBox which, ui::Node& box, ui::Node* indicator, ui::Node* preview) {
  places_[static_cast<int>(which)] = {&box, indicator, preview};
}

Images::Place Images::place(ProfileBox which) const {
  const int i = static_cast<int>(which);
  if (places_[i].box) return places_[i];
  const DefaultPlace& d = kDefaultPlaces[i];
  const ui::Node& root = stage.root();
  Place p;
  p.box = root.find(d.box);
  p.indicator = d.indicator ? root.find(d.indicator) : nullptr;
  p.preview = d.preview ? root.find(d.preview) : nullptr;
  return p;
}

std::string Images::uidDigest() const { return platform.md5.hex(state.UID); }

void Images::showInPlace(ProfileBox which, PictureKind kind, BoxSize size) {
  const Place p = place(which);
  if (!p.box) return;
  show(*p.box, kind, uidDigest(), size.w, size.h, LoadStyle::Indicator, p.indicator, true, p.preview);
}

void Images::PFLoad() {
  // The three calls use one kind and key, so while the first load is under way the others join it
  // and share its picture.
  MPFLoad();
  PFPFLoad();
  showInPlace(ProfileBox::TopBar, PictureKind::ProfilePicture, kTopBarPictureBox);
}

void Images::MPFLoad() { showInPlace(ProfileBox::Menu, PictureKind::ProfilePicture, kMenuPictureBox); }

void Images::PFPFLoad() { showInPlace(ProfileBox::ProfileScreen, PictureKind::ProfilePicture, kProfilePictureBox); }

void Images::PBLoad() { showInPlace(ProfileBox::Background, PictureKind::BackgroundPicture, kWidePictureBox); }

void Images::hideProfileIndicators() {
  for (ProfileBox which : {ProfileBox::TopBar, ProfileBox::Menu, ProfileBox::ProfileScreen}) {
    setShown(place(which).indicator, false);
  }
}

void Images::hideBackgroundIndicator() { setShown(place(ProfileBox::Background).indicator, false); }

void Images::showProfileIndicators() {
  for (ProfileBox which : {ProfileBox::TopBar, ProfileBox::Menu, ProfileBox::ProfileScreen}) {
    setShown(place(which).indicator, true);
  }
}

void Images::showBackgroundIndicator() { setShown(place(ProfileBox::Background).indicator, true); }

void Images::emptyProfileBox(ProfileBox which) {
  const Place p = place(which);
  // A load still in flight for the box must not bring the removed picture back.
  if (p.box) {
    latest_.erase(p.box);
    removePictures(*p.box);
  }
  if (p.preview) {
    p.preview->clearContent();
    p.preview->removeChildren();
  }
  stage.markDirty();
}

void Images::showClassroomPicture(ui::Node& box, const std::string& classroomName, ui::Node* indicator,
                                  ui::Node* preview) {
  classroomName_ = classroomName;
  show(box, PictureKind::ClassroomPicture, platform.md5.hex(classroomName), kWidePictureBox.w, kWidePictureBox.h,
       LoadStyle::Indicator, indicator, true, preview);
}

std::string Images::cachedFile(PictureKind kind, const std::string& key) const {
  return state.PREFIX + "/CachesImg/" + localPictureFile(kind, key);
}

void Images::forget(PictureKind kind, const std::string& key) {
  const std::string file = cachedFile(kind, key);
  platform.files.remove(file);
  platform.files.remove(file + kUndecodable);
  platform.files.remove(file + kStamp);
  // A load of the old file still on its way no longer serves later showings.
  reading_.erase(file);
}

bool Images::stale(PictureKind kind, const std::string& stamp, const std::string& key) {
  const std::string file = cachedFile(kind, key);
  stamps_[file] = stamp;
  const std::string undecodable = file + kUndecodable;
  const bool refused = platform.files.exists(undecodable);
  if (!refused && !platform.files.exists(file)) return true;
  const std::optional<double> server = roundedStamp(stamp);
  if (!server) return false;
  // A picture kept without a stamp (an older cache) is fetched once more and then stamped.
  const std::optional<std::string> keptText = platform.files.read(refused ? undecodable : file + kStamp);
  const std::optional<double> kept = keptText ? roundedStamp(*keptText) : std::nullopt;
  return !kept || *kept < *server;
}

void Images::DELPROFILEPIC() { forget(PictureKind::ProfilePicture, {}); }

void Images::DELPROFILEPB() { forget(PictureKind::BackgroundPicture, {}); }

void Images::DELCRPB() { forgetClassroomPicture(classroomName_); }

void Images::forgetClassroomPicture(const std::string& classroomName) {
  if (classroomName.empty()) return;
  forget(PictureKind::ClassroomPicture, platform.md5.hex(classroomName));
}

}  // namespace kelo
