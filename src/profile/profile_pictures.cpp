// ProfilePictures: sheets, choices, confirmations, uploads and removals of the device's pictures.
#include "profile/profile_pictures.h"

#include "platform/display/stage.h"
#include "profile/profile_panel.h"
#include "server/images.h"
#include "server/link.h"
#include "server/picture_upload.h"
#include "shell/app_shell.h"
#include "shell/dialog_texts.h"
#include "shell/menu.h"
#include "shell/overlays.h"
#include "shell/picture_flow.h"
#include "wire/separators.h"

namespace kelo {
namespace {

// The address of this constant, not its value, is the key under which the stage listener is added
// and removed.
const char kMenuRelease = 0;

// Operation arguments arrive as text. A text that is no number, or too large for an int, becomes
// -1, which mmcam and pfpfcam match to no choice and so ignore.
int toInt(const std::string& text) {
  try {
    return std::stoi(text);
  } catch (...) {
    return -1;
  }
}

// Builds one dialog entry: a leading 1, the operation's name and its parameter, joined by the
// section separator. plain builds the form with a leading 0 and no parameter.
std::string entry(const std::string& op, const std::string& param) {
  return "1" + std::string(wire::kSection) + op + std::string(wire::kSection) + param;
}

std::string plain(const std::string& op) { return "0" + std::string(wire::kSection) + op; }

}  // namespace

// Hooks the menu's picture and registers the operations. The names matter beyond this list: the
// dialogs, the camera and the picture roll start these methods by text, so a rename must also be
// made in the strings below.
ProfilePictures::ProfilePictures(AppShell& appShell, ProfilePanel& panel)
    : app(appShell),
      panel_(panel),
      viewer_(appShell, appShell.stage, appShell.tween, appShell.layout, appShell.overlays, appShell.pf,
              appShell.images) {
  if (ui::Node* pic = app.menu.menuitem().child("pf")) {
    pic->onPress = [this](ui::PointerEvent&) { mmpfdown(); };
    pic->onRelease = [this](ui::PointerEvent&) {
      // Only a release whose press began on the picture opens the sheet; one that slid in from
      // elsewhere is ignored.
      if (menuPressed_) mmpfup();
    };
  }
  Operations& ops = app.ops;
  ops.add("mmpfdown", [this] { mmpfdown(); });
  ops.add("mmpfup", [this] { mmpfup(); });
  ops.add("mmcam", [this](const std::string& t) { mmcam(toInt(t)); });
  ops.add("pfpfcam", [this](const std::string& t) { pfpfcam(toInt(t)); });
  ops.add("pfpbcam", [this](const std::string& t) { pfpbcam(toInt(t)); });
  ops.add("mmpfupconfirm", [this] { mmpfupconfirm(); });
  ops.add("pfpfupconfirm", [this] { pfpfupconfirm(); });
  ops.add("pfpbupconfirm", [this] { pfpbupconfirm(); });
  ops.add("mmpfupload", [this] { mmpfupload(); });
  ops.add("mmpfuploadDo", [this](const std::string& file) { mmpfuploadDo(file); });
  ops.add("mmpfuploadComplete", [this] { mmpfuploadComplete(); });
  ops.add("pfpbupload", [this] { pfpbupload(); });
  ops.add("pfpbuploadDo", [this](const std::string& file) { pfpbuploadDo(file); });
  ops.add("pfpbuploadComplete", [this] { pfpbuploadComplete(); });
  ops.add("mmpfuploadc", [this] { mmpfuploadc(); });
  ops.add("pfpfuploadc", [this] { pfpfuploadc(); });
  ops.add("pfpbuploadc", [this] { pfpbuploadc(); });
  ops.add("DELPROFILETO", [this] { DELPROFILETO(); });
  ops.add("DELPROFILEPBTO", [this] { DELPROFILEPBTO(); });
  ops.add("pfviewpf", [this] { pfviewpf(); });
  ops.add("pfviewpb", [this] { pfviewpb(); });
  ops.add("PROFILELOAD", [this] { PROFILELOAD(); });
  ops.add("REMOVEPFLOAD", [this] { REMOVEPFLOAD(); });
  ops.add("REMOVEPBLOAD", [this] { REMOVEPBLOAD(); });
}

// The listener captures this object, so it must not stay on the stage after the object is gone,
// for instance when a press is still held.
ProfilePictures::~ProfilePictures() { app.stage.removeReleaseListener(&kMenuRelease); }

// Looks the holder up on each use and may give null, so mmcam passes the result on as it is and
// the other users check it first.
ui::Node* ProfilePictures::menuPreview() const { return app.menu.menuitem().find("pf/imgplacetmp"); }

void ProfilePictures::mmpfdown() {
  ui::Node* pic = app.menu.menuitem().child("pf");
  if (!pic) return;
  app.overlays.Vibrate(0);
  menuPressed_ = true;
  if (ui::Node* cover = pic->child("cover")) cover->alpha = 0.2f;
  // A release anywhere clears the cover; only one on the entry opens the sheet.
  app.stage.addReleaseListener(&kMenuRelease, [this](ui::PointerEvent&) {
    // The listener removes itself, so one press is answered by one release. The nodes are then
    // looked up again instead of being kept from the press.
    app.stage.removeReleaseListener(&kMenuRelease);
    ui::Node* entryNode = app.menu.menuitem().child("pf");
    if (ui::Node* cover = entryNode ? entryNode->child("cover") : nullptr) cover->alpha = 0;
  });
}

void ProfilePictures::mmpfup() {
  menuPressed_ = false;
  app.overlays.Vibrate(1);
  if (ui::Node* pic = app.menu.menuitem().child("pf")) {
    if (ui::Node* cover = pic->child("cover")) cover->alpha = 0;
  }
  profileSheet(true);
}

// Opens the choice sheet for the profile picture. The entries in DIALOG_FUNC pair with the rows by
// position: remove is 3, view 0, take a photo 1, upload 2. Moving a row without its entry would
// make a tap run another choice.
void ProfilePictures::profileSheet(bool fromMenu) {
  const bool th = app.LANG == 1;
  // The two places differ in where the preview appears: mmcam uses the menu's holder, pfpfcam the
  // panel's.
  const std::string choice = fromMenu ? "mmcam" : "pfpfcam";
  // Removal goes through pfpfcam from both places.
  const std::string r(wire::kRecord);
  app.overlays.DIALOG_FUNC =
      entry("pfpfcam", "3") + r + entry(choice, "0") + r + entry(choice, "1") + r + entry(choice, "2");
  app.overlays.DIALOG_ACTION(th ? "รูปภาพโปรไฟล์" : "Your profile picture", "", th ? "ปิด" : "Cancel",
                             (th ? "ลบรูปภาพโปรไฟล์|2" : "Remove profile picture|2") + r +
                                 (th ? "ดูรูปภาพโปรไฟล์|0" : "View profile picture|0") + r +
                                 (th ? "ถ่ายรูปภาพโปรไฟล์|0" : "Take photo for profile picture|0") + r +
                                 (th ? "เปลี่ยนรูปภาพโปรไฟล์จากคลังภาพ|0" : "Upload profile picture|0"));
}

void ProfilePictures::backgroundSheet() { picture_flow::backgroundSheet(app, "pfpbcam"); }

// Starts the camera for 1 and the picture roll for 2; other values do nothing. The holder and the
// name of the confirming operation are stored before the call, because the call itself carries
// only text.
void ProfilePictures::profileChoice(int choice, ui::Node* holder, const std::string& confirm) {
  if (choice == 1) {
    app.CAM_T_adr = holder;
    app.CAM_func = confirm;
    app.call("CALLCAM", "0|1");
  } else if (choice == 2) {
    app.CAMR_T_adr = holder;
    app.CAMR_func = confirm;
    app.call("CAMROLLCALL", "0|1|1|0|1");
  }
}

// There is no case for 3, since the sheet sends removal to pfpfcam even when opened from the menu.
void ProfilePictures::mmcam(int choice) {
  if (choice == 0) return app.call("pfviewpf");
  profileChoice(choice, menuPreview(), "mmpfupconfirm");
}

void ProfilePictures::pfpfcam(int choice) {
  if (choice == 0) return app.call("pfviewpf");
  // Removal asks once more before DELPROFILETO runs.
  if (choice == 3) {
    const bool th = app.LANG == 1;
    app.overlays.DIALOG_FUNC = plain("DELPROFILETO");
    app.overlays.DIALOG_OPTION(th ? "ยืนยันการลยรูปภาพโปรไฟล์?" : "Confirm to remove profile picture", "",
                               th ? "ยกเลิก" : "Cancel",
                               th ? "ยืนยันลบภาพโปรไฟล์|2" : "Confirm to remove profile picture|2");
    return;
  }
  profileChoice(choice, panel_.pf.child("imgplacetmp"), "pfpfupconfirm");
}

void ProfilePictures::pfpbcam(int choice) {
  picture_flow::backgroundChoice(app, choice, panel_.pbImgplacetmp, "pfviewpb", "pfpbupconfirm", "DELPROFILEPBTO");
}

namespace {

// Asks whether to keep the new picture. Both places confirm into mmpfupload and differ only in
// drop, the operation that clears their own preview. DIALOG_FUNC again follows the rows: confirm
// first, cancel second.
void profileConfirmation(AppShell& app, const std::string& drop) {
  const bool th = app.LANG == 1;
  app.overlays.Vibrate(1);
  app.overlays.DIALOG_FUNC = plain("mmpfupload") + std::string(wire::kRecord) + plain(drop);
  // Closing the sheet without a choice drops the preview as "Cancel" does.
  app.overlays.DIALOG_ACTION(th ? "ยืนยันการเปลี่ยนรูปภาพโปรไฟล์?" : "Confirm to change profile picture", "",
                             std::string(dialogText(DialogUse::PictureSheet, app.LANG).close),
                             (th ? "ยืนยัน และตั้งเป็นภาพโปรไฟล์|0" : "Confirm and update new profile picture|0") +
                                 std::string(wire::kRecord) + (th ? "ยกเลิก|2" : "Cancel|2"),
                             plain(drop));
}

}  // namespace

void ProfilePictures::mmpfupconfirm() {
  // Remembers which preview was confirmed, because mmpfupload is started by name and cannot be
  // told. mmpfuploadDo finds the holder from this flag through confirmedPreview.
  confirmedInMenu_ = true;
  // The preview is fitted to the square before the question is asked, so the user judges the same
  // part that confirmedPart later reads for the upload.
  if (ui::Node* holder = menuPreview()) picture_flow::coverSquare(*holder);
  profileConfirmation(app, "mmpfuploadc");
}

void ProfilePictures::pfpfupconfirm() {
  confirmedInMenu_ = false;
  if (ui::Node* holder = panel_.pf.child("imgplacetmp")) picture_flow::coverSquare(*holder);
  profileConfirmation(app, "pfpfuploadc");
}

void ProfilePictures::pfpbupconfirm() {
  picture_flow::coverWide(panel_.pbImgplacetmp);
  picture_flow::backgroundConfirmation(app, "pfpbupload", "pfpbuploadc");
}

ui::Node* ProfilePictures::confirmedPreview() const {
  return confirmedInMenu_ ? menuPreview() : panel_.pf.child("imgplacetmp");
}

// Works out which part of the picture the preview shows inside the frame. Without a holder, or
// when shownPart gives no value, the default CropPart is used.
platform::CropPart ProfilePictures::confirmedPart(ui::Node* holder, const ui::Rect& frame) const {
  if (!holder) return {};
  return picture_upload::shownPart(*holder, frame).value_or(platform::CropPart{});
}

// The indicators go up before the uploads start. With several files in CAMFILE, each is sent with
// the crop read from the same preview.
void ProfilePictures::mmpfupload() {
  PROFILELOAD();
  for (const std::string& file : app.CAMFILE) mmpfuploadDo(file);
}

// The crop is read before sending, while the preview is still there; the failure callback empties
// it. The callbacks capture this object, so it has to outlive the request.
void ProfilePictures::mmpfuploadDo(const std::string& file) {
  const platform::CropPart part = confirmedPart(confirmedPreview(), picture_upload::kSquareFrame);
  picture_upload::send(
      app.platform, app.link, app, 1, {}, file, part, picture_upload::kProfileSide,
      [this](const wire::Form&) { mmpfuploadComplete(); },
      [this](int status) {
        // The old picture stays: the preview goes and the user is told.
        mmpfuploadc();
        // Both previews are cleared, not just the confirmed one, because another confirmation may
        // have changed confirmedInMenu_ while the upload was running.
        pfpfuploadc();
        picture_flow::uploadFailed(app, status);
      });
}

// Drops the cached picture before loading, since that copy is the one the upload has just
// replaced.
void ProfilePictures::mmpfuploadComplete() {
  app.images.DELPROFILEPIC();
  app.images.PFLoad();
}

void ProfilePictures::pfpbupload() {
  app.images.showBackgroundIndicator();
  for (const std::string& file : app.CAMFILE) pfpbuploadDo(file);
}

// The background counterpart of mmpfuploadDo: kind 2 instead of 1, with the wide frame and side.
// It has a single preview, so no flag is needed to find it.
void ProfilePictures::pfpbuploadDo(const std::string& file) {
  const platform::CropPart part = confirmedPart(&panel_.pbImgplacetmp, picture_upload::kWideFrame);
  picture_upload::send(
      app.platform, app.link, app, 2, {}, file, part, picture_upload::kWideSide,
      [this](const wire::Form&) { pfpbuploadComplete(); },
      [this](int status) {
        pfpbuploadc();
        picture_flow::uploadFailed(app, status);
      });
}

void ProfilePictures::pfpbuploadComplete() {
  app.images.DELPROFILEPB();
  app.images.PBLoad();
}

// Discards the menu's preview, after a cancel or a failed upload. Both the drawn content and the
// child nodes are removed, so nothing of the preview is left over the current picture.
void ProfilePictures::mmpfuploadc() {
  REMOVEPFLOAD();
  if (ui::Node* holder = menuPreview()) {
    holder->clearContent();
    holder->removeChildren();
  }
  app.stage.markDirty();
}

void ProfilePictures::pfpfuploadc() {
  REMOVEPFLOAD();
  if (ui::Node* holder = panel_.pf.child("imgplacetmp")) {
    holder->clearContent();
    holder->removeChildren();
  }
  app.stage.markDirty();
}

// The same for the background, whose holder is a member of the panel and so needs no null check.
void ProfilePictures::pfpbuploadc() {
  REMOVEPBLOAD();
  panel_.pbImgplacetmp.clearContent();
  panel_.pbImgplacetmp.removeChildren();
  app.stage.markDirty();
}

// Removes the picture on the device at once and tells the server without waiting; the reply is
// ignored. The indicators are hidden as well, in case a load was still showing them.
void ProfilePictures::DELPROFILETO() {
  app.images.DELPROFILEPIC();
  app.link.postCore(2004, [](const wire::Form&) {});
  REMOVEPFLOAD();
  emptyProfileBoxes();
}

// The picture appears in the menu, the top bar and this screen, so the three boxes are emptied
// together; leaving one out would keep the removed picture on view there.
void ProfilePictures::emptyProfileBoxes() {
  for (ProfileBox which : {ProfileBox::Menu, ProfileBox::TopBar, ProfileBox::ProfileScreen}) {
    app.images.emptyProfileBox(which);
  }
}

// Follows the same steps as DELPROFILETO, with its own server code and a single box to empty.
void ProfilePictures::DELPROFILEPBTO() {
  app.images.DELPROFILEPB();
  app.link.postCore(2005, [](const wire::Form&) {});
  REMOVEPBLOAD();
  app.images.emptyProfileBox(ProfileBox::Background);
}

void ProfilePictures::pfviewpf() {
  // The three places show the same picture; the first that holds one is shown.
  viewer_.open({panel_.pf.child("imgplace"), app.menu.menuitem().find("pf/imgplace"), app.pf.child("imgplace")},
               {"Your profile picture", "รูปภาพโปรไฟล์", "You have no profile picture yet.", "คุณยังไม่มีรูปภาพโปรไฟล์"});
}

void ProfilePictures::pfviewpb() {
  // Unlike the profile picture, the background is held in one place, so the viewer gets a single
  // candidate. The texts are given in English and Thai pairs: the title, then the message for when
  // there is no picture.
  viewer_.open({&panel_.pbImgplace},
               {"Your background picture", "รูปภาพพื้นหลัง", "You have no background picture yet.", "คุณยังไม่มีรูปภาพพื้นหลัง"});
}

void ProfilePictures::PROFILELOAD() { app.images.showProfileIndicators(); }

void ProfilePictures::REMOVEPFLOAD() { app.images.hideProfileIndicators(); }

void ProfilePictures::REMOVEPBLOAD() { app.images.hideBackgroundIndicator(); }

}  // namespace kelo
