// Images: the remote image cache under KELO/CachesImg: fetch once, store as PNG, show in a box.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/display/node.h"
#include "platform/image.h"
#include "server/picture_paths.h"
#include "shell/picture_loads.h"

namespace platform {
struct Platform;
}
namespace ui {
class Stage;
}

namespace kelo {

struct AppState;
class Operations;

// Indicator: a busy mark is shown while loading and hidden when done or failed; the box is
// emptied of pictures when the new one arrives.
// Quiet: no mark; the previous picture stays until the new one arrives on top of it.
enum class LoadStyle { Indicator, Quiet };

// Box sizes of the uses, in design units (width x height).
struct BoxSize {
  float w;
  float h;
};
inline constexpr BoxSize kTopBarPictureBox{125, 125};       // `pf` of the top bar, indicator
inline constexpr BoxSize kMenuPictureBox{300, 300};         // drop-down menu picture, indicator
inline constexpr BoxSize kProfilePictureBox{300, 300};      // profile screen picture, indicator
inline constexpr BoxSize kWidePictureBox{2038, 1082};       // background / classroom picture, centred
inline constexpr BoxSize kStudentCardPhotoBox{153, 220};    // card face, student card, quiet
inline constexpr BoxSize kStaffCardPhotoBox{318, 457.25f};  // card face, staff card, quiet
inline constexpr BoxSize kUserCardPictureBox{140, 201};     // card face, user card, quiet
inline constexpr BoxSize kIconBox{80, 80};                  // item and habit icons, quiet
inline constexpr BoxSize kHabitBannerBox{744, 98};          // habit banners, quiet
inline constexpr BoxSize kCardListPhotoBox{300, 385};       // TIMELISTPF / HABITLISTPF rows, quiet
inline constexpr BoxSize kHeaderPhotoBox{300, 423};         // TIMEPF / HABITPF, quiet
inline constexpr BoxSize kStudentRowPhotoBox{110, 155};     // crlistbox, habitbox, popuserbox, pophabitboxsum
inline constexpr BoxSize kPickerRowPhotoBox{110, 141};      // userselectbox, StaffRow
inline constexpr BoxSize kCheckStatusPhotoBox{300, 385};    // CheckStatusPopup, indicator

// The four places of the device's own pictures, filled by PFLoad and PBLoad.
enum class ProfileBox { TopBar, Menu, ProfileScreen, Background };

// Usage:
//   app.images.show(row.imgplace, PictureKind::StudentPhoto, id, kStudentRowPhotoBox.w,
//                   kStudentRowPhotoBox.h, LoadStyle::Indicator, &row.loadshow);
// The call returns at once; the picture arrives later on the app thread. The box should
// hold only pictures: it is scaled evenly so that its picture fits the box size at the
// picture's own proportions, centred in the box; a wide picture (background, classroom) is
// centred on the box origin. A box or indicator destroyed before its load finishes is simply skipped; the load
// still completes and writes its file. When a box is given a new load before the previous
// one finished, only the newest load draws into it.
class Images : public ui::NodeObserver, public PictureLoads {
 public:
  Images(AppState& state, platform::Platform& platform, ui::Stage& stage, Operations& ops);
  ~Images() override;
  Images(const Images&) = delete;
  Images& operator=(const Images&) = delete;

  // The one loader. From KELO/CachesImg when the file exists, else from the server (then
  // stored as PNG unless `writeCache` is false). `preview`, when given, is emptied of its
  // content and children when the new picture arrives (imgplacetmp). A refused key (see
  // isSafeSegment) requests and writes nothing; an indicator is then hidden.
  void show(ui::Node& box, PictureKind kind, const std::string& key, float boxW, float boxH, LoadStyle style,
            ui::Node* indicator = nullptr, bool writeCache = true, ui::Node* preview = nullptr);

  // Card-type choice of the attendance and habit screens: type 2 is a student photo keyed by
  // the card id, any other type the staff photo of the staff number in the card id (an id
  // without "T" has no staff number: nothing is loaded).
  void showCardPhoto(ui::Node& box, int cardType, const std::string& cardId, float boxW, float boxH,
                     LoadStyle style = LoadStyle::Quiet, ui::Node* indicator = nullptr);

  // The device's own pictures. Panels register their boxes once they are built; a place not
  // registered is looked up by its default path from the stage root, and skipped when absent:
  //   TopBar        "pf/imgplace", indicator "pf/loadshow"
  //   Menu          "mainmenu/menuitem/pf/imgplace", "mainmenu/menuitem/pf/loadshow",
  //                 preview "mainmenu/menuitem/pf/imgplacetmp"
  //   ProfileScreen "profile/pf/imgplace", "profile/pf/loadshow", preview "profile/pf/imgplacetmp"
  //   Background    "profile/pb/imgplace", indicator "profile/loadshow", preview "profile/pb/imgplacetmp"
  // A registration is dropped when its box is destroyed.
  void setProfileBox(ProfileBox which, ui::Node& box, ui::Node* indicator = nullptr, ui::Node* preview = nullptr);

  // Profile picture into all three places: MPFLoad, PFPFLoad, then the top bar's button.
  void PFLoad();
  void MPFLoad();
  void PFPFLoad();
  // Background picture of the profile screen.
  void PBLoad();
  // Offline start (after PFLoad and PBLoad, through REMOVEPFLOAD and REMOVEPBLOAD): no
  // indicator waits for a fetch that cannot succeed.
  void hideProfileIndicators();    // the three profile-picture indicators
  void hideBackgroundIndicator();  // the background picture's indicator
  // PROFILELOAD: the three profile-picture indicators on (an upload is under way); and the
  // background picture's.
  void showProfileIndicators();
  void showBackgroundIndicator();
  // A removed picture: the place's box and preview holder are emptied at once.
  void emptyProfileBox(ProfileBox which);

  // Classroom picture (CRPBLoad): the picture of `classroomName` into the classroom panel's
  // header box. The name is remembered for DELCRPB.
  void showClassroomPicture(ui::Node& box, const std::string& classroomName, ui::Node* indicator = nullptr,
                            ui::Node* preview = nullptr);

  // A server picture that does not decode is remembered beside its file's place and not
  // downloaded again until its time-stamp changes (profile and background pictures, see
  // stale) or the picture is deleted below.
  //
  // The server's time-stamp `stamp` of the profile or background picture (from the
  // configuration) or of the classroom picture keyed `key` (from the classroom reply): true
  // when the cached picture is missing, or was kept with an older stamp or none. The stamp is
  // remembered and kept beside the picture that the next fetch stores (in "pf.img.stamp"),
  // so the server's stamps are compared with each other, never with the device's file times.
  bool stale(PictureKind kind, const std::string& stamp, const std::string& key = {});

  // Delete one cached file each, and the memory of an undecodable picture; failures and
  // missing files are ignored.
  void DELPROFILEPIC();
  void DELPROFILEPB();
  void DELCRPB();  // the classroom last given to showClassroomPicture
  // The cached picture of the classroom keyed `classroomName`, whichever is on show.
  void forgetClassroomPicture(const std::string& classroomName);

  // Drops every load in flight: none of them draws or stores its picture (account removal).
  void forgetLoads();

  // Whether a load into `box` is on its way.
  bool loading(const ui::Node& box) const override { return latest_.contains(&box); }
  // Runs `then` once, when the newest load into `box` has drawn its picture or failed (at
  // once when none is on its way); dropped with the box and by forgetLoads.
  void whenSettled(const ui::Node& box, std::function<void()> then) override;

  // Path of a kind's file below the documents directory ("KELO/CachesImg/stdPic/7.img").
  std::string cachedFile(PictureKind kind, const std::string& key) const;

  void nodeDestroyed(ui::Node& node) override;

 private:
  struct Load;
  struct Place {
    ui::Node* box = nullptr;
    ui::Node* indicator = nullptr;
    ui::Node* preview = nullptr;
  };

  std::string uidDigest() const;
  // Deletes the cached file of a picture and the memory of it not decoding.
  void forget(PictureKind kind, const std::string& key);
  Place place(ProfileBox which) const;
  void showInPlace(ProfileBox which, PictureKind kind, BoxSize size);
  void fetch(const std::shared_ptr<Load>& load);
  void arrived(const std::shared_ptr<Load>& load, platform::ImagePtr image, bool fromServer);
  void failed(const std::shared_ptr<Load>& load);
  // The server's time-stamp last given to stale for the load's file, or "".
  std::string knownStamp(const Load& load) const;
  // Writes that stamp beside a fetched profile or background picture.
  void keepStamp(const Load& load);
  void draw(Load& load, const platform::ImagePtr& image);
  // The box has no load on its way any more: what waited on it runs.
  void settled(const ui::Node* box);
  // Counts the loads in flight that hold `node` (box, indicator or preview).
  void watch(const ui::Node* node);
  void unwatch(const ui::Node* node);
  void finish(const std::shared_ptr<Load>& load);
  // The loads that waited on `load` for the same file; the file is no longer on its way.
  std::vector<std::shared_ptr<Load>> release(const std::shared_ptr<Load>& load);
  bool current(const Load& load) const;

  AppState& state;
  platform::Platform& platform;
  ui::Stage& stage;
  Operations& ops;
  Place places_[4];
  std::string classroomName_;
  std::unordered_map<std::string, std::string> stamps_;  // cached file -> the server's time-stamp
  std::vector<std::shared_ptr<Load>> loads_;             // loads in flight
  // Cached file -> the load reading or fetching it, which the boxes that show the same file
  // meanwhile wait on.
  std::unordered_map<std::string, std::shared_ptr<Load>> reading_;
  std::unordered_map<const ui::Node*, std::uint64_t> latest_;  // box -> ticket of its newest load
  std::unordered_map<const ui::Node*, int> watched_;           // node -> loads in flight that hold it
  std::unordered_map<const ui::Node*, std::vector<std::function<void()>>> waiting_;  // box -> whenSettled
  std::uint64_t nextTicket_ = 1;
  // Expires with this object, so that late answers of the ports are dropped.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kelo
