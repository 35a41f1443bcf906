// Dialog texts in English and Thai.
#include "shell/dialog_texts.h"

#include <iterator>

namespace kelo {
namespace {

// [use][lang]
const DialogText kTexts[][2] = {
    // Soon
    {{"Sorry, this feature is not available for your account yet", "Please check again once the school opens it.", "",
      "", "Close"},
     {"ขออภัย ฟีเจอร์นี้ยังไม่เปิดให้บัญชีของคุณใช้งาน", "โปรดตรวจสอบอีกครั้งเมื่อโรงเรียนเปิดให้ใช้งาน", "", "", "ปิด"}},
    // NoNetwork: the same texts in both languages
    {{"No internet connection", "ไม่พบสัญญาณอินเทอร์เน็ต", "", "", "Close"},
     {"No internet connection", "ไม่พบสัญญาณอินเทอร์เน็ต", "", "", "Close"}},
    // SkipWarning
    {{"Warning! Your information will be not save",
      "Without linked social media account due to lost all information when delete app or move to new device", "",
      "Confirm to Skip", "Cancel"},
     {"คำเตือน! ข้อมูลต่างๆของท่านจะไม่ถูกบันทึก",
      "แนะนำให้เข้าใช้งานด้วย Line / Facebook เพื่อเลี่ยงที่จะต้องลงทะเบียนบัตรใหม่ทุกครั้งเมื่อย้ายเครื่อง หรือ ลบแอพออก", "",
      "ยืนยันข้ามขั้นตอนลงชื่อเช้าใช้", "ยกเลิก"}},
    // RemoveCard
    {{"Remove linked card", "Are you sure to remove this card?", "", "Confirm to remove", "Cancel"},
     {"ลบบัตรที่ลงทะเบียนไว้", "คุณแน่ใจที่จะลบบัตรนี้หรือไม่?", "", "ยืนยันลบบัตรใบนี้", "ปิด"}},
    // RemoveAccount
    {{"Deactivate and remove your account", "Are you sure to permanently remove your account?", "", "Confirm to remove",
      "Cancel"},
     {"ลบบัญชีนี้ถาวร", "คุณแน่ใจที่จะลบบัญชีนี้หรือไม่? การลบบัญชีจะไม่สามารถกู้คืนข้อมูลได้", "", "ยืนยันที่จะลบบัญชีนี้", "ปิด"}},
    // Biometric
    {{"Confirm Authentication to continue", "", "", "", ""}, {"กรุณายืนยันตัวตนก่อนดำเนินการขั้นตอนนี้", "", "", "", ""}},
    // CardMoved
    {{"Success!", "Card ", " Verified.", "", "OK"}, {"เพิ่มบัตรสำเร็จ!", "บัตรรหัส ", " สามารถใช้งานได้", "", "OK"}},
    // RequestFailed: the message, then " (HTTP n)" when the server answered with an error
    {{"Request failed",
      "The school server could not be reached or did not accept the request. It may not have been saved: please "
      "check your connection and try again.",
      "", "", "Close"},
     {"ส่งคำขอไม่สำเร็จ",
      "ไม่สามารถติดต่อเซิร์ฟเวอร์ของโรงเรียน หรือเซิร์ฟเวอร์ไม่รับคำขอนี้ ข้อมูลอาจยังไม่ถูกบันทึก "
      "กรุณาตรวจสอบการเชื่อมต่อแล้วลองใหม่อีกครั้ง",
      "", "", "ปิด"}},
    // SocialRefused: the message, the service's name, then the part after it
    {{"Sign-in not accepted", "The school server could not verify your ",
      " account, so it was not linked to this device and nothing of it was kept. Please try again or sign in "
      "another way.",
      "", "Close"},
     {"ลงชื่อเข้าใช้ไม่สำเร็จ", "เซิร์ฟเวอร์ของโรงเรียนไม่สามารถยืนยันบัญชี ",
      " ของท่านได้ จึงไม่ได้เชื่อมบัญชีนี้กับเครื่อง และไม่ได้เก็บข้อมูลใดๆ ของบัญชีนี้ไว้ "
      "กรุณาลองใหม่อีกครั้ง หรือลงชื่อเข้าใช้ด้วยวิธีอื่น",
      "", "ปิด"}},
    // PictureSheet
    {{"", "", "", "", "Close"}, {"", "", "", "", "ปิด"}},
    // PictureUnreadable
    {{"Picture can't be opened",
      "This picture could not be read, so nothing was changed. Please choose another picture.", "", "", "Close"},
     {"ไม่สามารถเปิดรูปภาพได้", "ไม่สามารถอ่านรูปภาพนี้ได้ จึงไม่มีการเปลี่ยนแปลงใดๆ กรุณาเลือกรูปภาพอื่น", "", "", "ปิด"}},
    // NotSaved
    {{"Not saved — no connection", "Nothing was changed. Try again when you are online.", "", "", "Close"},
     {"ไม่ได้บันทึก — ไม่มีการเชื่อมต่อ", "ไม่มีการเปลี่ยนแปลงใดๆ ลองอีกครั้งเมื่อเชื่อมต่ออินเทอร์เน็ตได้", "", "", "ปิด"}},
};
// One row of texts for each use, in the order the uses are declared.
static_assert(std::size(kTexts) == static_cast<std::size_t>(DialogUse::NotSaved) + 1);

}  // namespace

// The value of `use` is the row index, so the rows of kTexts must stand in the order of DialogUse.
// The static_assert checks only the number of rows: two swapped rows would still compile and show
// each other's texts. A `lang` other than 1 reads the English column, which keeps the column index
// in range. The returned reference and the views in it point at static data, so callers may keep
// them.
const DialogText& dialogText(DialogUse use, int lang) { return kTexts[static_cast<int>(use)][lang == 1 ? 1 : 0]; }

// The status suffix is the same in both languages. With status 503 the English message ends in
// "try again. (HTTP 503)"; with 0 it is the table's text alone.
std::string requestFailedMessage(int status, int lang) {
  // The table holds views, which cannot be appended to, so the text is first copied into a string
  // of its own.
  std::string message(dialogText(DialogUse::RequestFailed, lang).message);
  if (status != 0) message += " (HTTP " + std::to_string(status) + ")";
  return message;
}

// The id goes in unchanged between the two halves: "1234" gives "Card 1234 Verified." in English.
// The spaces around it belong to the table's texts, so a row edited without them would run the id
// into the words.
std::string cardMovedMessage(const std::string& id, int lang) {
  const DialogText& t = dialogText(DialogUse::CardMoved, lang);
  // Both halves are converted because a string and a string_view have no `+` between them before
  // C++26.
  return std::string(t.message) + id + std::string(t.messageAfter);
}

// Joined like the card message: "LINE" gives "could not verify your LINE account, so it was not
// linked" in English. The name is not translated, so the caller's spelling shows in both
// languages.
std::string socialRefusedMessage(const std::string& service, int lang) {
  const DialogText& t = dialogText(DialogUse::SocialRefused, lang);
  return std::string(t.message) + service + std::string(t.messageAfter);
}

}  // namespace kelo
