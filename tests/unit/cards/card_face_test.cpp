// The card face: texts, QR code and language of each face, and when its set-up runs.
#include <gtest/gtest.h>

#include "cards/card_face.h"
#include "platform/display/tweener.h"
#include "shell/app_state.h"
#include "support/harness.h"

namespace kelo {
namespace {

// Checks the card face on its own: what each card type shows, which QR code and photo it asks for,
// and when that work is done. A face object is made with makeFace, its id and values are put in
// its fields, and setFace then reads them while it enters the face. The fields must be filled
// first, because setFace with the number already shown leaves everything as it is. Face 1 is the
// blank one and a card of type n uses face n + 1, so type 2 gives face 3.
struct FaceCase {
  int type;
  std::string id;
  std::vector<std::pair<std::string, std::string>> texts;
  std::string code;   // empty: no QR code
  std::string photo;  // the picture fetched, below the base URL; empty: none
};

// The fake platform records requests and encoded QR texts, and all faces of one test share it, so
// a test with several faces must clear the records or count on.
class CardFace : public ::testing::Test {
 protected:
  CardFace() { h.state().SERVERPATH = "http://school.test/"; }
  cardselectinside& makeFace() {
    return h.at("card").make<cardselectinside>(
        CardServices{h.state(), h.fake.ports, h.stage, h.tween(), h.layout(), h.images()});
  }
  std::vector<std::string> gets() const {
    std::vector<std::string> urls;
    for (const auto& r : h.fake.http.requests) {
      if (r.kind == test::HttpRequest::Kind::Get) urls.push_back(r.url);
    }
    return urls;
  }
  // cardVAL3 holds class and number around a dash: "M.3/2-15" becomes txt4 "M.3/2" and txt5 "15"
  // on the student face.
  static void fill(cardselectinside& f, const std::string& id) {
    f.carduser = id;
    f.cardVAL1 = "Miss Suda Rakdee";
    f.cardVAL2 = "Kelo Wittaya School";
    f.cardVAL3 = "M.3/2-15";
  }
  test::Harness h;
};

TEST_F(CardFace, EachCardTypeShowsItsTextsAndCode) {
  // Letters in front of an id are treated differently by type: the user cards drop the "G" from
  // the shown text but keep it in the photo's name, while the staff card drops its "T" from both
  // code and photo.
  const std::vector<FaceCase> cases = {
      {2,
       "512",
       {{"txt1", "Kelo Wittaya School"},
        {"txt2", "Miss Suda Rakdee"},
        {"txt3", "512"},
        {"txt4", "M.3/2"},
        {"txt5", "15"}},
       "512",
       "stdPic/512.jpg"},
      {3, "T00123", {{"txt1", "Miss Suda Rakdee"}, {"txt2", "Kelo Wittaya School"}}, "00123", "emPic/00123.jpg"},
      {1, "4417", {{"txt1", "4417"}}, "", ""},
      {4, "4418", {{"txt1", "4418"}}, "", ""},
      {5, "G77", {{"txt1", "77"}}, "", "userPic/G77.jpg"},
      {6, "G78", {{"txt1", "78"}}, "", "userPic/G78.jpg"},
  };
  for (const FaceCase& c : cases) {
    SCOPED_TRACE("card type " + std::to_string(c.type));
    // The records outlive a face, so they are emptied for each case to hold its own code and
    // request.
    h.fake.qr.encoded.clear();
    h.fake.http.requests.clear();
    cardselectinside& f = makeFace();
    fill(f, c.id);
    f.setFace(c.type + 1);
    h.deliver();
    if (c.photo.empty()) {
      EXPECT_TRUE(gets().empty());
    } else {
      EXPECT_EQ(gets(), std::vector<std::string>{"http://school.test/" + c.photo});
    }
    EXPECT_EQ(f.face(), c.type + 1);
    for (const auto& [name, text] : c.texts) {
      ASSERT_NE(f.child(name), nullptr) << name;
      EXPECT_EQ(f.child(name)->textContent(), text) << name;
    }
    ui::Node* qr = f.child("qrplace");
    if (c.code.empty()) {
      EXPECT_TRUE(h.fake.qr.encoded.empty());
      // A face without a code may lack the QR node altogether, so both forms of no code pass.
      EXPECT_TRUE(qr == nullptr || qr->content.empty());
    } else {
      EXPECT_EQ(h.fake.qr.encoded, std::vector<std::string>{c.code});
      ASSERT_NE(qr, nullptr);
      EXPECT_NEAR(qr->bounds().w, 100, 0.01);
      EXPECT_NEAR(qr->bounds().h, 100, 0.01);
    }
  }
}

TEST_F(CardFace, PhotoArrivesInItsBoxAndIsStored) {
  cardselectinside& f = makeFace();
  fill(f, "512");
  f.setFace(3);
  h.deliver();
  ASSERT_EQ(gets().size(), 1u);
  h.fake.http.reply(0, test::FakeImageCodec::pngBytes(60, 80));
  h.deliver();
  ui::Node& box = *f.child("imgplace");
  // A 3 : 4 photo keeps its shape: the box's width, centred in its height.
  EXPECT_NEAR(box.bounds().w, 153, 0.01);
  // A width of 153 gives 153 * 80 / 60 = 204 in height; 8 above and below fill the box's 220.
  EXPECT_NEAR(box.bounds().h, 204, 0.01);
  EXPECT_NEAR(box.bounds().y - box.y, 8, 0.01);
  EXPECT_TRUE(h.fake.files.exists("KELO/CachesImg/stdPic/512.img"));
  // The next showing reads the stored file.
  cardselectinside& again = makeFace();
  fill(again, "512");
  again.setFace(3);
  h.deliver();
  EXPECT_EQ(gets().size(), 1u);
}

TEST_F(CardFace, SetUpRunsOnEnteringAFaceOnly) {
  cardselectinside& f = makeFace();
  fill(f, "512");
  f.setFace(3);
  EXPECT_EQ(h.fake.qr.encoded.size(), 1u);

  // Another student on the same face: nothing changes until the face is entered again.
  f.carduser = "513";
  f.cardVAL1 = "Mr Chai Dee";
  f.cardVAL3 = "M.1/1-2";
  f.setFace(3);
  EXPECT_EQ(f.child("txt3")->textContent(), "512");
  EXPECT_EQ(h.fake.qr.encoded.size(), 1u);

  // Going through face 1 makes the next setFace(3) an entry again.
  f.setFace(1);
  f.setFace(3);
  EXPECT_EQ(f.child("txt3")->textContent(), "513");
  EXPECT_EQ(f.child("txt2")->textContent(), "Mr Chai Dee");
  EXPECT_EQ(f.child("txt4")->textContent(), "M.1/1");
  EXPECT_EQ(f.child("txt5")->textContent(), "2");
  EXPECT_EQ(h.fake.qr.encoded, (std::vector<std::string>{"512", "513"}));
}

TEST_F(CardFace, OddIdsGiveEmptyPartsInsteadOfFailing) {
  cardselectinside& f = makeFace();
  fill(f, "12345");  // a staff card whose id holds no "T"
  f.cardVAL3 = "no-dash-here";
  f.setFace(4);
  // afterMark finds no "T" in "12345" and gives an empty text, and an empty text is not encoded.
  EXPECT_TRUE(h.fake.qr.encoded.empty());
  EXPECT_TRUE(f.child("qrplace")->content.empty());

  f.setFace(1);
  f.cardVAL3 = "M.2";
  f.setFace(3);
  // Without a dash the whole value is the class and the number stays empty.
  EXPECT_EQ(f.child("txt4")->textContent(), "M.2");
  EXPECT_EQ(f.child("txt5")->textContent(), "");
  EXPECT_EQ(cardselectinside::afterMark("T00123", "T"), "00123");
  EXPECT_EQ(cardselectinside::afterMark("G77", "G"), "77");
  EXPECT_EQ(cardselectinside::afterMark("1234", "T"), "");
}

TEST_F(CardFace, LabelsFollowTheLanguage) {
  for (int lang : {0, 1}) {
    h.state().LANG = lang;
    // A new face for each language, so that the labels are set up under it.
    cardselectinside& f = makeFace();
    fill(f, "512");
    f.setFace(3);
    EXPECT_EQ(f.child("kind")->face(), lang + 1);
    EXPECT_EQ(f.child("kind")->shownFace()->textContent(), lang ? "บัตรนักเรียน" : "STUDENT CARD");
    EXPECT_EQ(f.find("cover/b1/label")->face(), lang + 1);
  }
}

TEST_F(CardFace, TheBackLayerStartsHiddenWithItsButtons) {
  cardselectinside& f = makeFace();
  EXPECT_FALSE(f.cover.visible);
  for (const char* b : {"b1", "b2", "b3", "b4", "main"}) EXPECT_NE(f.cover.child(b), nullptr) << b;
  EXPECT_FALSE(f.cover.child("main")->visible);
  EXPECT_EQ(f.cover.find("b1/l")->alpha, 0);
}

}  // namespace
}  // namespace kelo
