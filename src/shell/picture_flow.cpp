// Picture flow: sheets, alerts and preview sizing of the picture choices.
#include "shell/picture_flow.h"

#include "shell/app_shell.h"
#include "shell/dialog_texts.h"
#include "shell/load_anim.h"
#include "shell/overlays.h"
#include "wire/separators.h"

namespace kelo::picture_flow {
namespace {

// A dialog function list: each option calls `op` with its parameter.
std::string calls(const std::string& op, std::initializer_list<const char*> params) {
  // Kind "1" makes runEntry pass the parameter as text: `op` "Pick" with "3" and "0" gives
  // "1→Pick→3¦1→Pick→0". The order of `params` must match the order of the dialog's options.
  std::string list;
  for (const char* p : params) {
    if (!list.empty()) list += wire::kRecord;
    list += "1" + std::string(wire::kSection) + op + std::string(wire::kSection) + p;
  }
  return list;
}

// Kind "0" makes runEntry call `op` without an argument.
std::string plainCall(const std::string& op) { return "0" + std::string(wire::kSection) + op; }

// Joins "label|style" entries with the record separator. None is put at the end, and an empty list
// gives the empty text.
std::string options(std::initializer_list<std::string> entries) {
  std::string list;
  for (const std::string& e : entries) {
    if (!list.empty()) list += wire::kRecord;
    list += e;
  }
  return list;
}

}  // namespace

ui::Node* preview(const ui::Node& holder) {
  // The pointer does not own the node and is no longer usable once emptyHolder has run.
  return holder.children().empty() ? nullptr : holder.children().front().get();
}

void coverSquare(ui::Node& holder) {
  ui::Node* p = preview(holder);
  if (!p) return;
  const ui::Rect b = p->contentBounds();
  // An empty picture would cause a division by zero below, so it keeps its scale and place.
  if (b.w <= 0 || b.h <= 0) return;
  if (b.h > b.w) {
    // The width fills the box and the surplus height is split evenly above and below. A 600 x 1200
    // picture gets scale 0.5 and h 600, so x is -150 and y is -150 - (300 - 150) = -300, which
    // centres it on 0.
    const float h = kSquare * b.h / b.w;
    p->scaleX = p->scaleY = kSquare / b.w;
    p->x = -kSquare / 2;
    p->y = -kSquare / 2 - (h / 2 - kSquare / 2);
  } else {
    const float w = kSquare * b.w / b.h;
    p->scaleX = p->scaleY = kSquare / b.h;
    p->y = -kSquare / 2;
    p->x = -kSquare / 2 - (w / 2 - kSquare / 2);
  }
}

void coverWide(ui::Node& holder) {
  ui::Node* p = preview(holder);
  if (!p) return;
  const ui::Rect b = p->contentBounds();
  if (b.w <= 0 || b.h <= 0) return;
  // Only the scale is set, since a centred picture needs no shift: 1000 x 2000 gets 2.038 from the
  // width, 4000 x 2164 gets 0.5 from the height.
  p->scaleX = p->scaleY = b.h > b.w ? kWideW / b.w : kWideH / b.h;
}

void backgroundSheet(AppShell& app, const std::string& choice) {
  const bool th = app.LANG == 1;
  // Removal is listed first but is choice 3, hence "3" ahead of "0", "1" and "2". Keep this order
  // in step with the labels below. Closing the sheet runs nothing, as no dismiss entry is given.
  app.overlays.DIALOG_FUNC = calls(choice, {"3", "0", "1", "2"});
  app.overlays.DIALOG_ACTION(th ? "รูปภาพพื้นหลัง" : "Your background picture", "", th ? "ปิด" : "Cancel",
                             options({th ? "ลบรูปภาพพื้นหลัง|2" : "Remove background picture|2",
                                      th ? "ดูรูปภาพพื้นหลัง|0" : "View background picture|0",
                                      th ? "ถ่ายรูปภาพพื้นหลัง|0" : "Take photo for background picture|0",
                                      th ? "เปลี่ยนรูปภาพพื้นหลังจากคลังภาพ|0" : "Upload background picture|0"}));
}

void backgroundChoice(AppShell& app, int choice, ui::Node& preview, const std::string& view, const std::string& confirm,
                      const std::string& remove) {
  switch (choice) {
    case 0:
      return app.call(view);
    case 1:
      // The address of `preview` is stored, so that node must outlive the capture. Target and
      // confirm name are set before the call that starts it.
      app.CAM_T_adr = &preview;
      app.CAM_func = confirm;
      return app.call("CALLCAM", "0|0");
    case 2:
      app.CAMR_T_adr = &preview;
      app.CAMR_func = confirm;
      return app.call("CAMROLLCALL", "0|1|1|2|0");
    case 3:
      return backgroundRemovalAlert(app, remove);
    default:
      return;
  }
}

void backgroundRemovalAlert(AppShell& app, const std::string& remove) {
  const bool th = app.LANG == 1;
  // Replaces the choice sheet's function list. The alert has a single option, so position 1 is the
  // removal and cancelling calls nothing.
  app.overlays.DIALOG_FUNC = plainCall(remove);
  app.overlays.DIALOG_OPTION(th ? "ยืนยันการลยรูปภาพพื้นหลัง?" : "Confirm to remove background picture", "",
                             th ? "ยกเลิก" : "Cancel",
                             th ? "ยืนยันลบภาพพื้นหลัง|2" : "Confirm to remove background picture|2");
}

void backgroundConfirmation(AppShell& app, const std::string& upload, const std::string& drop) {
  const bool th = app.LANG == 1;
  app.overlays.Vibrate(1);
  // `drop` appears twice: as the second entry for the Cancel option, and below as the dismiss
  // entry for a sheet closed without a choice. Either way the unconfirmed picture is dropped.
  app.overlays.DIALOG_FUNC = plainCall(upload) + std::string(wire::kRecord) + plainCall(drop);
  app.overlays.DIALOG_ACTION(th ? "ยืนยันการเปลี่ยนรูปภาพพื้นหลัง?" : "Confirm to change background picture", "",
                             std::string(dialogText(DialogUse::PictureSheet, app.LANG).close),
                             options({th ? "ยืนยัน และตั้งเป็นภาพพื้นหลัง|0" : "Confirm and update new background picture|0",
                                      th ? "ยกเลิก|2" : "Cancel|2"}),
                             plainCall(drop));
}

void setBusy(ui::Node& indicator, bool busy) {
  indicator.visible = busy;
  // An indicator that is not a LoadAnim is just shown or hidden. A LoadAnim is also stopped when
  // hidden, so it does not keep animating out of sight.
  if (auto* spinner = dynamic_cast<LoadAnim*>(&indicator)) {
    if (busy) {
      spinner->startAnim();
    } else {
      spinner->stopAnim();
    }
  }
}

void emptyHolder(ui::Node& holder) {
  // Clears the holder's own drawings as well as its children; after this preview() returns null.
  holder.clearContent();
  holder.removeChildren();
}

void uploadFailed(AppShell& app, int status) {
  const bool th = app.LANG == 1;
  const std::string body =
      status == 413 ? (th ? "ไฟล์รูปภาพมีขนาดใหญ่เกินกว่าที่เซิร์ฟเวอร์รับได้ ภาพเดิมยังคงอยู่"
                          : "The picture is larger than the server accepts. Your picture was not changed.")
                    : (th ? "อัปโหลดรูปภาพไม่สำเร็จ ภาพเดิมยังคงอยู่ กรุณาลองใหม่อีกครั้ง"
                          : "The picture could not be uploaded. Your picture was not changed; please try again.");
  app.overlays.DIALOG_SHOW(th ? "อัปโหลดไม่สำเร็จ" : "Upload failed", body, th ? "ปิด" : "Close");
}

}  // namespace kelo::picture_flow
