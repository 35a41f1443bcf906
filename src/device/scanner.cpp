// QrScanning: the scan, the routing of its code, and the outcomes of linking and moving a card.
#include "device/scanner.h"

#include "platform/platform.h"
#include "server/link.h"
#include "shell/app_shell.h"
#include "shell/dialog_texts.h"
#include "shell/menu.h"
#include "shell/overlays.h"
#include "wire/json_text.h"
#include "wire/number_format.h"
#include "wire/separators.h"
#include "wire/split.h"

namespace kelo {
namespace {

// Scans a QR code, decides from its text and the open screen where it goes, and shows the outcome.
// A scan only stores the code in QRINFO; the routing starts when the scanner reports its stop.
// Linking codes are verified by the server, whose answer ends in an alert, in an offer to move the
// card, or in a linked card. A confirmed move goes through REPLACEACCOUNT and ends in the same
// step as a direct link, which refreshes the menu.
constexpr int kVerifyMode = 2000;
constexpr int kStudentCodeMode = 5003;
constexpr int kReplaceMode = 2010;
constexpr std::string_view kLinkPrefix = "VRF";
constexpr int kGiveHabitPanel = 2;  // the popup content of the give-habit panel
constexpr int kHabitScreen = 5;

struct Outcome {
  const char* title;
  const char* message;
  const char* close;
  const char* action;  // the replace sheet's destructive option
};

// By language: unrecognised (-1), expired (-2), already added (0), main card elsewhere (-3).
constexpr Outcome kUnrecognised[2] = {{"Sorry! Unrecognised QR code.", "Please try again.", "Close", ""},
                                      {"ขออภัย ไม่พบข้อมูล", "กรุณาลองใหม่อีกครั้ง", "ปิด", ""}};
constexpr Outcome kExpired[2] = {{"Sorry! This QR code expired.", "Please try again", "Close", ""},
                                 {"ขออภัย QR เกินระยะเวลาที่สามารถสแกนได้", "กรุณาลองใหม่อีกครั้ง", "ปิด", ""}};
constexpr Outcome kAlreadyAdded[2] = {{"Sorry! You already added this card.", "Please add another card", "Close", ""},
                                      {"ขออภัย บัตรใบนี้ได้มีอยู่ในระบบแล้ว", "กรุณาเพิ่มบัตรใบอื่น", "ปิด", ""}};
constexpr Outcome kMainElsewhere[2] = {
    {"This card already registered as main card on another device",
     "Are you sure to register this card to this device and remove from other devices?", "Cancel",
     "Confirm to replace"},
    {"มีเครื่องอื่นได้ลงทะเบียนบัตรใบนี้เป็นบัตรหลักแล้ว",
     "คุณแน่ใจที่จะแทนที่การผูกบัตรกับเครื่องนี้แทนเครื่องอื่น? "
     "หากต้องการใช้งานบัตรเดียวกันได้หลายเครื่องกรุณาใช้วิธีเข้าสู่ระบบด้วยบัญชีผู้ใช้งานเพื่อดึงข้อมูลเดิมมใช้จากเครื่องก่อนหน้า",
     "ยกเลืก", "ยืนยันที่จะเพิ่มบัตรนี้แทนที่เครื่องอื่น"}};

// Language 1 reads the Thai row; every other value falls back to English, so the index never
// leaves the table.
const Outcome& in(const Outcome (&table)[2], int lang) { return table[lang == 1 ? 1 : 0]; }

}  // namespace

QrScanning::QrScanning(AppShell& appShell) : app(appShell) {
  app.ops.add("callqr", [this] { callqr(); });
  app.ops.add("callqrz", [this] { callqrz(); });
  app.ops.add("QRinfo", [this] { QRinfo(); });
  app.ops.add("REPLACEACCOUNT", [this](const std::string& val) { REPLACEACCOUNT(val); });
  app.describeField("QRINFO", [this] { return wire::jsonString(QRINFO); });
}

// The limit itself belongs to the second artwork: a width of 768 gives "overlay_1024", while 1024
// in Thai gives "overlayth".
std::string QrScanning::overlayFor(float width, int lang) {
  const std::string base = width > 768 ? "overlay" : "overlay_1024";
  return lang == 1 ? base + "th" : base;
}

void QrScanning::callqrz() {
  app.overlays.Vibrate(1);
  callqr();
  app.firstscreen.visible = false;
}

void QrScanning::callqr() {
  platform::Scanner& scanner = app.platform.scanner;
  scanner.requestAccess();
  app.firstscreen.visible = false;
  platform::ScanOptions options;
  options.cancelLabel = app.LANG == 1 ? "ยกเลิก" : "Cancel";
  options.overlay = overlayFor(app.W, app.LANG);
  // Both are set before the scan starts, so its callbacks find them ready. The emptied QRINFO also
  // keeps a cancelled scan from routing the code of the scan before it.
  QRINFO.clear();
  listening_ = true;
  scanner.scan(
      options, [this](std::string code) { scanner_codeFoundHandler(code); }, [this] { scanner_stopHandler(); });
}

void QrScanning::scanner_codeFoundHandler(const std::string& code) {
  // A code reported after the stop is ignored. If several arrive during one scan, the last one is
  // routed.
  if (listening_) QRINFO = code;
}

void QrScanning::scanner_stopHandler() {
  // One stop a scan: the release below may report the stop again.
  if (!listening_) return;
  listening_ = false;
  if (!QRINFO.empty()) QRinfo();
  app.platform.scanner.stop();
}

void QrScanning::QRinfo() {
  const std::string text = QRINFO;
  // The prefix is tested first, so a linking code goes to the server even while the give-habit
  // panel is open. "VRF123" is posted as "123".
  if (text.starts_with(kLinkPrefix)) {
    app.link.postCore(kVerifyMode, text.substr(kLinkPrefix.size()),
                      [this](const wire::Form& reply) { verifycomplete(reply); });
    return;
  }
  // A code without the prefix counts as a student code only while the give-habit panel is really
  // showing: the habit screen is current, a popup is open, and this content exists and is visible.
  // Otherwise it ends as unrecognised.
  const PopContent* give = app.overlays.popContent(kGiveHabitPanel);
  if (app.nowM == kHabitScreen && app.overlays.popon == 1 && give && give->visible) {
    app.link.postCore(kStudentCodeMode, text, [this](const wire::Form& reply) {
      // Operations take text, so the reply's fields are encoded into one string for the receiver.
      app.call("habitqrcomplete", wire::encodeForm(reply.fields()));
    });
    return;
  }
  app.overlays.Vibrate(2);
  unrecognised();
}

void QrScanning::unrecognised() {
  const Outcome& t = in(kUnrecognised, app.LANG);
  app.overlays.DIALOG_SHOW(t.title, t.message, t.close);
}

void QrScanning::verifycomplete(const wire::Form& reply) {
  app.overlays.Vibrate(2);
  const std::string& qr = reply["QR"];
  // Only the numbers 0, -1, -2 and -3 are outcomes. Any other answer, number or not, is read as a
  // card: "A7|2" links card A7 with index 2.
  const std::optional<double> code = wire::toNumber(qr);
  // An empty answer names no card: it is shown as an unrecognised code, never as a success.
  if (qr.empty() || (code && *code == -1)) {
    unrecognised();
  } else if (code && *code == -2) {
    const Outcome& t = in(kExpired, app.LANG);
    app.overlays.DIALOG_SHOW(t.title, t.message, t.close);
  } else if (code && *code == -3) {
    const Outcome& t = in(kMainElsewhere, app.LANG);
    // Nothing is moved yet: the operation is only stored, with the card's user as its value, for
    // the choice made in the dialog. It is set before the dialog opens so that the choice finds
    // it. A QRUser of 58 gives "1→REPLACEACCOUNT→58¦".
    app.overlays.DIALOG_FUNC = "1→REPLACEACCOUNT→" + reply["QRUser"] + "¦";
    app.overlays.DIALOG_ACTION(t.title, t.message, t.close, std::string(t.action) + "|2");
  } else if (code && *code == 0) {
    const Outcome& t = in(kAlreadyAdded, app.LANG);
    app.overlays.DIALOG_SHOW(t.title, t.message, t.close);
  } else {
    const std::vector<std::string> parts = wire::split(qr, wire::kField);
    // The index may be missing here; it is passed on empty and becomes 0 in linked.
    linked(parts[0], parts.size() > 1 ? parts[1] : std::string());
  }
}

void QrScanning::REPLACEACCOUNT(const std::string& val) {
  // Without a reply the card's main link stays where it was.
  app.link.postCore(
      kReplaceMode, {{"val", val}}, [this](const wire::Form& reply) { replacecomplete(reply); },
      [this](int) { app.overlays.DIALOG_NOTSAVED(); });
}

void QrScanning::replacecomplete(const wire::Form& reply) {
  app.overlays.Vibrate(2);
  const std::vector<std::string> parts = wire::split(reply["res"], wire::kField);
  // The server refuses a move it granted no scan for ("-1"): that is no success.
  if (parts.size() < 2) {
    unrecognised();
    return;
  }
  linked(parts[0], parts[1]);
}

void QrScanning::linked(const std::string& id, const std::string& index) {
  const DialogText& t = dialogText(DialogUse::CardMoved, app.LANG);
  app.overlays.DIALOG_SHOW(std::string(t.title), cardMovedMessage(id, app.LANG), std::string(t.close));
  const std::optional<double> n = wire::toNumber(index);
  // The way back must be stored before UPDATEMENU runs. The index is cut to a whole number, and
  // text that is no number opens card 0.
  app.menu.backfunc = 1;
  app.menu.backfuncpara = std::to_string(n ? static_cast<int>(*n) : 0);
  app.call("UPDATEMENU");
}

}  // namespace kelo
