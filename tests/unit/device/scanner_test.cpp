// QR scanning: the scan and its options, routing of the code, every verification outcome,
// the move of a main link, and the return to the card screen on the new card.
#include "device/scanner.h"
#include "shell/app_state.h"
#include "shell/menu.h"
#include "shell/operations.h"
#include "shell/overlays.h"
#include "unit/cards/card_fixture.h"

namespace kelo {
namespace {

using Kind = test::FakeDialogs::Shown::Kind;

class Scanning : public test::CardFixture {
 protected:
  // Runs a whole scan: callqr opens the scanner, read hands it the code, and deliver lets the
  // scripted answers arrive. A mode with no entry in replies stays pending, which the tests that
  // answer or fail a request by hand rely on.
  void scan(const std::string& code) {
    h.ops().call("callqr");
    h.fake.scanner.read(code);
    h.deliver();
  }
  // Needs at least one recorded dialog, because back() on an empty list is undefined. The
  // reference points into the list, so it must not be used after shown is cleared.
  const test::FakeDialogs::Shown& lastDialog() { return h.fake.dialogs.shown.back(); }
};

TEST_F(Scanning, OptionsAndOverlayByStageWidthAndLanguage) {
  struct Case {
    float width;
    int lang;
    const char* overlay;
    const char* cancel;
  };
  // The widths sit on both sides of the limit: 768 still takes the _1024 overlay and 769 the plain
  // one. Language 1 adds "th" to either name, so 768 in Thai gives overlay_1024th.
  const Case cases[] = {{768, 0, "overlay_1024", "Cancel"},
                        {769, 0, "overlay", "Cancel"},
                        {768, 1, "overlay_1024th", "ยกเลิก"},
                        {1125, 1, "overlayth", "ยกเลิก"}};
  for (const Case& c : cases) {
    h.state().W = c.width;
    h.state().LANG = c.lang;
    // Shown again in each round, so that the check below proves this scan hid it and not the one
    // before.
    h.at("firstscreen").visible = true;
    h.ops().call("callqr");
    const platform::ScanOptions& o = h.fake.scanner.lastOptions;
    EXPECT_EQ(o.overlay, c.overlay);
    EXPECT_EQ(o.cancelLabel, c.cancel);
    EXPECT_EQ(o.results, 1);
    EXPECT_TRUE(o.rearCamera);
    EXPECT_FALSE(o.torch);
    EXPECT_EQ(o.accentColour, 0xB53C3Cu);
    EXPECT_EQ(o.textColour, 0xFFFFFFu);
    EXPECT_TRUE(o.codeTypes.empty());
    EXPECT_FALSE(h.at("firstscreen").visible);
    h.fake.scanner.cancel();
  }
  // Four rounds, four requests: access is asked for at every scan, not only at the first.
  EXPECT_EQ(h.fake.scanner.accessRequests, 4);
}

TEST_F(Scanning, TopBarButtonGivesAnImpactAndScans) {
  h.fake.haptics.log.clear();
  h.ops().call("callqrz");
  // The whole log is compared, so a second feedback on the same press would fail here as well.
  EXPECT_EQ(h.fake.haptics.log, std::vector<std::string>{"impact"});
  EXPECT_TRUE(h.fake.scanner.scanning);
}

TEST_F(Scanning, LinkingCodeSendsTheTokenAlone) {
  scan("VRFec352d24226b528d1c337ffcd11c907f");
  ASSERT_EQ(requests(2000), 1u);
  // The leading VRF only routes the code and is cut off before sending, while QRINFO keeps the
  // full text as it was read.
  EXPECT_EQ(h.fake.http.withMode(2000)[0]->field("val"), "ec352d24226b528d1c337ffcd11c907f");
  EXPECT_EQ(h.kelo->scanner.QRINFO, "VRFec352d24226b528d1c337ffcd11c907f");
  EXPECT_FALSE(h.fake.scanner.scanning);
}

TEST_F(Scanning, StudentCodeOutsideTheGiveHabitPanelIsUnrecognisedAndSendsNothing) {
  // The code 512 has no VRF prefix, so its meaning depends on where the user is. On screen 2 it
  // has none.
  h.state().nowM = 2;
  scan("512");
  EXPECT_TRUE(h.fake.http.requests.empty());
  ASSERT_EQ(h.fake.dialogs.shown.size(), 1u);
  EXPECT_EQ(lastDialog().title, "Sorry! Unrecognised QR code.");
  EXPECT_EQ(h.fake.haptics.log.back(), "vibrate");
}

// A content of the popup standing in for the give-habit panel.
class GiveHabitStandIn : public PopContent {
 public:
  // The routing looks at which popup content is open, not at what it draws, so a plain face and
  // empty overrides are enough.
  GiveHabitStandIn() : PopContent("givehabit") { addFace().addRect({0, 0, 400, 300}, ui::Color::rgb(0xFFFFFF)); }
  void ini() override {}
  void ClearBtn() override {}
};

TEST_F(Scanning, StudentCodeWhileTheGiveHabitPanelIsOpenGoesToThatPanel) {
  std::vector<std::string> handed;
  h.overlays().addPopContent(2, std::make_unique<GiveHabitStandIn>());
  // Records the reply as the panel would get it. The lambda holds a reference to the local list,
  // so the operation must not be called after this test body ends.
  h.ops().add("habitqrcomplete", [&](const std::string& reply) { handed.push_back(reply); });
  replies["5003"] = {{"student", "512]Suda Rakdee]M.3/2"}};
  // Two conditions have to hold together: screen 5 and the open popup content 2. The end of the
  // test closes only the popup, and the same code is then refused.
  h.state().nowM = 5;
  h.overlays().PopOn(2);
  scan("512");
  ASSERT_EQ(requests(5003), 1u);
  EXPECT_EQ(h.fake.http.withMode(5003)[0]->field("val"), "512");
  // The panel gets the reply once and still encoded, so splitting out the student's fields is left
  // to its operation.
  EXPECT_EQ(handed, std::vector<std::string>{wire::encodeForm({{"student", "512]Suda Rakdee]M.3/2"}})});
  EXPECT_TRUE(h.fake.dialogs.shown.empty());
  // The same code on the habit screen with the popup closed: unrecognised, nothing sent.
  h.overlays().PopOff();
  scan("512");
  EXPECT_EQ(requests(5003), 1u);
  ASSERT_EQ(h.fake.dialogs.shown.size(), 1u);
  EXPECT_EQ(lastDialog().title, "Sorry! Unrecognised QR code.");
}

TEST_F(Scanning, CancelledScanSendsNothing) {
  h.ops().call("callqr");
  h.fake.scanner.cancel();
  h.deliver();
  EXPECT_TRUE(h.fake.http.requests.empty());
  EXPECT_TRUE(h.fake.dialogs.shown.empty());
  // A cancelled scan leaves QRINFO untouched, so no code can be taken from it later.
  EXPECT_EQ(h.kelo->scanner.QRINFO, "");
}

TEST_F(Scanning, EveryOutcomeInBothLanguages) {
  struct Case {
    std::string qr;
    int lang;
    Kind kind;
    std::string title;
    std::string message;
    std::string close;
  };
  // The reply "-1.0" must end like "-1". A success carries two parts: from "12345|2" the message
  // shows the 12345 before the bar.
  const Case cases[] = {
      {"-1", 0, Kind::Alert, "Sorry! Unrecognised QR code.", "Please try again.", "Close"},
      {"-1.0", 0, Kind::Alert, "Sorry! Unrecognised QR code.", "Please try again.", "Close"},
      {"-1", 1, Kind::Alert, "ขออภัย ไม่พบข้อมูล", "กรุณาลองใหม่อีกครั้ง", "ปิด"},
      {"-2", 0, Kind::Alert, "Sorry! This QR code expired.", "Please try again", "Close"},
      {"-2", 1, Kind::Alert, "ขออภัย QR เกินระยะเวลาที่สามารถสแกนได้", "กรุณาลองใหม่อีกครั้ง", "ปิด"},
      {"0", 0, Kind::Alert, "Sorry! You already added this card.", "Please add another card", "Close"},
      {"0", 1, Kind::Alert, "ขออภัย บัตรใบนี้ได้มีอยู่ในระบบแล้ว", "กรุณาเพิ่มบัตรใบอื่น", "ปิด"},
      {"-3", 0, Kind::ActionSheet, "This card already registered as main card on another device",
       "Are you sure to register this card to this device and remove from other devices?", "Cancel"},
      {"-3", 1, Kind::ActionSheet, "มีเครื่องอื่นได้ลงทะเบียนบัตรใบนี้เป็นบัตรหลักแล้ว",
       "คุณแน่ใจที่จะแทนที่การผูกบัตรกับเครื่องนี้แทนเครื่องอื่น? "
       "หากต้องการใช้งานบัตรเดียวกันได้หลายเครื่องกรุณาใช้วิธีเข้าสู่ระบบด้วยบัญชีผู้ใช้งานเพื่อดึงข้อมูลเดิมมใช้จากเครื่องก่อนหน้า",
       "ยกเลืก"},
      {"12345|2", 0, Kind::Alert, "Success!", "Card 12345 Verified.", "OK"},
      {"12345|2", 1, Kind::Alert, "เพิ่มบัตรสำเร็จ!", "บัตรรหัส 12345 สามารถใช้งานได้", "OK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.qr + " " + std::to_string(c.lang));
    h.state().LANG = c.lang;
    // QRUser comes with every reply, but only the -3 outcome uses it here, as the argument kept
    // for the replace operation.
    replies["2000"] = {{"QR", c.qr}, {"QRUser", "41002"}};
    h.fake.dialogs.shown.clear();
    h.fake.haptics.log.clear();
    scan("VRFabc");
    ASSERT_EQ(h.fake.dialogs.shown.size(), 1u);
    const auto& d = lastDialog();
    EXPECT_EQ(d.kind, c.kind);
    EXPECT_EQ(d.title, c.title);
    EXPECT_EQ(d.message, c.message);
    EXPECT_EQ(d.cancelLabel, c.close);
    EXPECT_EQ(h.fake.haptics.log, std::vector<std::string>{"vibrate"});
    if (c.kind == Kind::ActionSheet) {
      ASSERT_EQ(d.options.size(), 1u);
      EXPECT_EQ(d.options[0].label, c.lang == 1 ? "ยืนยันที่จะเพิ่มบัตรนี้แทนที่เครื่องอื่น" : "Confirm to replace");
      EXPECT_EQ(d.options[0].style, platform::OptionStyle::Destructive);
      // The entry reads choice, operation, argument: option 1 will call REPLACEACCOUNT with 41002.
      // It is stored while the sheet is open and runs only if that option is chosen.
      EXPECT_EQ(h.overlays().DIALOG_FUNC, "1→REPLACEACCOUNT→41002¦");
      h.fake.dialogs.cancel();
    }
    // Only a success refreshes the configuration.
    EXPECT_EQ(requests(0), c.qr == "12345|2" ? 1u : 0u);
    // Emptied after each round so that the count of mode 0 requests belongs to one case alone.
    h.fake.http.requests.clear();
  }
  // A cancelled replace sheet sends nothing more.
  EXPECT_EQ(requests(2010), 0u);
}

TEST_F(Scanning, SuccessReopensTheCardScreenOnTheNewCard) {
  serve("0", {{test::kSuda, {test::kNovember}}, {test::kChai, {test::kDecember}}, {test::kUser, {}}});
  open();
  ASSERT_EQ(cards().nowsecard, 0);
  // The number after the bar is the position of the new card, counted from zero. With three cards
  // served, 2 means the last one, so nowsecard goes from 0 to 2 and the big card shows G77.
  replies["2000"] = {{"QR", "12345|2"}};
  // A success fetches the configuration again, so mode 0 needs an answer too.
  replies["0"] = {{"mlist", "1¦2¦4¦5"}};
  scan("VRFabc");
  h.frames(61);
  // One request comes from open() and one from the return after the scan. Drawing from the cache
  // would leave the count at one, and the new card could be absent from the list.
  EXPECT_EQ(requests(2), 2u);  // fetched again, not drawn from the cache
  EXPECT_EQ(cards().nowsecard, 2);
  EXPECT_EQ(view().bigcard.inside.carduser, "G77");
  EXPECT_TRUE(cards().panel().visible);
}

TEST_F(Scanning, ReplaceMovesTheMainLinkAndEndsLikeASuccess) {
  serve("0", {{test::kSuda, {test::kNovember}}, {test::kChai, {test::kDecember}}});
  open();
  replies["2000"] = {{"QR", "-3"}, {"QRUser", "T00123"}};
  replies["2010"] = {{"res", "T00123|1"}};
  replies["0"] = {{"mlist", "1¦2¦4¦5"}};
  scan("VRFabc");
  // Choosing option 1 runs the stored operation with the QRUser of the -3 reply, so T00123 becomes
  // the val of mode 2010. Its answer "T00123|1" is then read like a scan's success: the name for
  // the message, position 1 for the card.
  h.fake.dialogs.choose(1);
  h.deliver();
  ASSERT_EQ(requests(2010), 1u);
  EXPECT_EQ(h.fake.http.withMode(2010)[0]->field("val"), "T00123");
  EXPECT_EQ(lastDialog().title, "Success!");
  EXPECT_EQ(lastDialog().message, "Card T00123 Verified.");
  h.frames(61);
  EXPECT_EQ(cards().nowsecard, 1);
}

TEST_F(Scanning, RefusedReplaceIsNotShownAsASuccess) {
  // Mode 2010 answers in res where mode 2000 answers in QR, but -1 gives the same alert in both.
  // The operation is called directly, since the scan before it plays no part.
  replies["2010"] = {{"res", "-1"}};
  h.ops().call("REPLACEACCOUNT", "T00123");
  h.deliver();
  ASSERT_EQ(h.fake.dialogs.shown.size(), 1u);
  EXPECT_EQ(lastDialog().title, "Sorry! Unrecognised QR code.");
  EXPECT_EQ(requests(0), 0u);
  EXPECT_EQ(h.menu().backfunc, 0);
}

TEST_F(Scanning, AMoveWithoutAReplySaysItWasNotSaved) {
  h.ops().call("REPLACEACCOUNT", "T00123");
  ASSERT_EQ(requests(2010), 1u);
  // Mode 2010 has no scripted reply here, so the request is still open and is the last in the
  // list. A lost connection must not look like a refusal: it has its own title, and the
  // configuration is not fetched again.
  h.fake.http.fail(h.fake.http.requests.size() - 1, "network unreachable");
  h.deliver();
  ASSERT_EQ(h.fake.dialogs.shown.size(), 1u);
  EXPECT_EQ(lastDialog().title, "Not saved — no connection");
  EXPECT_EQ(requests(0), 0u);
  EXPECT_EQ(h.menu().backfunc, 0);
}

TEST_F(Scanning, SecondScanWhileAVerificationIsPending) {
  scan("VRFfirst");
  scan("VRFsecond");
  ASSERT_EQ(requests(2000), 2u);
  // The index is the place in the order of sending, so the second scan is answered first. Neither
  // request cancels the other, and each answer shows its own dialog in the order of arrival: first
  // "0", then "-2".
  h.fake.http.reply(1, wire::encodeForm({{"QR", "0"}}));
  h.deliver();
  h.fake.http.reply(0, wire::encodeForm({{"QR", "-2"}}));
  h.deliver();
  ASSERT_EQ(h.fake.dialogs.shown.size(), 2u);
  EXPECT_EQ(h.fake.dialogs.shown[0].title, "Sorry! You already added this card.");
  EXPECT_EQ(h.fake.dialogs.shown[1].title, "Sorry! This QR code expired.");
}

}  // namespace
}  // namespace kelo
