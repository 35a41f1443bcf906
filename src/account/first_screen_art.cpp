// First screen artwork: backdrop, logo, the three welcome pages and the sign-in button list.
#include "account/first_screen_art.h"

#include <algorithm>
#include <string>

#include "account/art_shapes.h"
#include "shell/text_art.h"
#include "shell/theme.h"

namespace kelo::account_art {
namespace {

using ui::Align;
using ui::Color;
using ui::FontRole;
using ui::Node;
using ui::Rect;

// Builds the node tree of the first screen and later fits it to the space at hand.
// buildFirstScreen draws the artwork once and returns pointers to the nodes that are moved or
// changed afterwards; the tree owns them, so the pointers are good only while it lives.
// sizeReadingText rescales text boxes and fonts, and fitPages places pictures, texts and dots
// between two edges. Both need the same reading scale, because fitPages only reserves the room
// that the enlarged texts take.
constexpr Color kTint = Color::rgb(0xF6E3E3);       // pale red behind the pictures
constexpr Color kLine = Color::rgb(0xD9D9DE);       // grey text bars in the pictures
constexpr Color kGold = Color::rgb(0xE2A82B);       // coins and stars
constexpr Color kLineGreen = Color::rgb(0x06C755);  // LINE brand
constexpr Color kFacebookBlue = Color::rgb(0x1877F2);

// One text in both languages; textElement puts `en` on face 1 and `th` on face 2 of the same node.
struct PageText {
  const char* en;
  const char* th;
};

// Six texts a page: who it is for, what it offers, four things the app does for them.
constexpr PageText kTexts[kPages][kPageTexts] = {
    {{"For parents", "สำหรับผู้ปกครอง"},
     {"Your child's school day, on your phone", "ติดตามวันเรียนของลูกได้จากมือถือ"},
     {"•  Digital ID cards with QR codes", "•  บัตรประจำตัวดิจิทัลพร้อมคิวอาร์โค้ด"},
     {"•  Canteen spending, day by day", "•  ยอดใช้จ่ายในโรงอาหารรายวัน"},
     {"•  Arrival times as they happen", "•  เวลามาถึงโรงเรียนแบบทันที"},
     {"•  News from school as notifications", "•  ข่าวสารจากโรงเรียนผ่านการแจ้งเตือน"}},
    {{"For students", "สำหรับนักเรียน"},
     {"See how your term is going", "ดูความก้าวหน้าของคุณตลอดภาคเรียน"},
     {"•  Attendance with today's arrival graph", "•  การมาเรียนพร้อมกราฟเวลามาถึงวันนี้"},
     {"•  Habit points for good deeds", "•  คะแนนความประพฤติจากการทำความดี"},
     {"•  Your rank among classmates", "•  อันดับของคุณในชั้นเรียน"},
     {"•  Your profile with your own pictures", "•  โปรไฟล์พร้อมรูปภาพของคุณเอง"}},
    {{"For teachers", "สำหรับครู"},
     {"Your classroom in your pocket", "ห้องเรียนของคุณอยู่ในมือถือ"},
     {"•  Check in the whole class in a minute", "•  เช็กชื่อนักเรียนทั้งห้องได้ในนาทีเดียว"},
     {"•  Give habit points by name or QR code", "•  ให้คะแนนความประพฤติด้วยชื่อหรือคิวอาร์โค้ด"},
     {"•  Every student's status on any day", "•  ดูสถานะนักเรียนทุกคนได้ทุกวัน"},
     {"•  Link a new card by scanning its code", "•  เพิ่มบัตรใหม่ด้วยการสแกนโค้ด"}},
};

// Vertical layout of a page: the picture is drawn about (0, 0); the texts, the accent `l`
// and the dots about the top of the text block. `fitPages` places both blocks.
constexpr float kPictureCentreY = 0;
// Height at scale 1, that of the backdrop circle from -160 to 160. It is no strict bound: the star
// plate of page 2 starts at -192.
constexpr float kPictureHeight = 320;
// Between picture and text block; it keeps its size when the picture is scaled.
constexpr float kPictureGap = 24;
// Measured from the top of the text block. The four feature lines follow each other without gaps,
// 54 apart, and end at 396.
constexpr Rect kTextBoxes[kPageTexts] = {
    {0, 0, 956, 76}, {0, 112, 956, 58}, {0, 180, 956, 54}, {0, 234, 956, 54}, {0, 288, 956, 54}, {0, 342, 956, 54},
};
// Runs parallel to kTextBoxes: the same index means the same text.
constexpr float kTextSizes[kPageTexts] = {theme::kTitleSize, kSubtitleText,  kLeastPageText,
                                          kLeastPageText,    kLeastPageText, kLeastPageText};
constexpr float kDotY = 448;             // below the text block's top
// The dots are centred at 448 and reach 11 below that, to 459.
constexpr float kTextBlockHeight = 460;  // down to the dots' lower edge
// Kept free both above and below the page's content by fitPages.
constexpr float kMargin = 28;

// Sign-in button rectangles, in the button list's coordinates (origin at its bottom centre).
constexpr Rect kButtonRects[kSignInButtons] = {{-430, -600, 860, kButtonHeight},
                                               {-430, -452, 860, kButtonHeight},
                                               {-430, -304, 860, kButtonHeight},
                                               {-430, -156, 860, kButtonHeight}};

// The drawn box of page text i: the feature lines (from the third) in a left-aligned column.
Rect textBox(int i) {
  const Rect box = kTextBoxes[i];
  // The right edge stays at 956 (150 + 806); only the left edge moves in.
  return i >= 2 ? Rect{150, box.y, 806, box.h} : box;
}

// The reading text runs from the subtitle's top to the last line's foot.
constexpr float kReadingTop = kTextBoxes[1].y;
// From 112 to 342 + 54 = 396, so 284 units at scale 1.
constexpr float kReadingHeight = kTextBoxes[kPageTexts - 1].y + kTextBoxes[kPageTexts - 1].h - kReadingTop;
constexpr float kTextCentre = 478;  // the page's centre line in a text's box coordinates

// Chooses the style by index: 0 is the bold centred title, 1 the muted centred subtitle, the rest
// are left-aligned lines. For all but the title the caller gets the node that art::body returns,
// and that is the one to move and restyle later.
Node& textElement(Node& page, int i, const PageText& t) {
  Node& n = page.addNode("t" + std::to_string(i + 1));
  const bool title = i == 0;
  const Color color = i == 1 ? theme::kTextMuted : theme::kText;
  const Align align = i < 2 ? Align::Center : Align::Left;
  const Rect box = textBox(i);
  addBilingual(n, t.en, t.th, box, kTextSizes[i], color, align, title ? FontRole::Bold : FontRole::Regular);
  // Under the title, the page's reading text.
  return title ? n : art::body(n);
}

// Each picture calls this first, so that its other shapes lie over the circle.
void backdropCircle(Node& pic) { pic.addEllipse({-170, kPictureCentreY - 160, 340, 320}, kTint); }

// Page 1: an ID card with photo, QR code and a canteen coin.
void drawCardPicture(Node& pic) {
  backdropCircle(pic);
  const float top = kPictureCentreY - 125;
  addCard(pic, {-230, top, 460, 250}, 26, theme::kPrimary);
  // Leaves the top 56 units of the red card showing as a header band. The plain strip added next
  // squares off this rectangle's rounded upper corners, while the lower ones keep the card's
  // radius.
  pic.addRect({-230, top + 56, 460, 194}, theme::kCard, 26);
  pic.addRect({-230, top + 56, 460, 30}, theme::kCard);
  pic.addText("KELO", {-205, top, 200, 56}, 30, theme::kOnPrimary, Align::Left, FontRole::Bold);
  pic.addRect({130, top + 20, 76, 16}, Color::rgb(0xFFFFFF, 110), 8);
  // Photo.
  pic.addEllipse({-205, top + 80, 120, 120}, Color::rgb(0xEBD3D3));
  pic.addEllipse({-170, top + 96, 50, 50}, theme::kPrimary);
  pic.addEllipse({-190, top + 148, 90, 52}, theme::kPrimary);
  // Covers the foot of the photo circle and of the shoulders, so that both end in a straight edge
  // at top + 176.
  pic.addRect({-205, top + 176, 120, 30}, theme::kCard);
  // Name and class lines.
  pic.addRect({-65, top + 92, 150, 20}, theme::kText, 10);
  pic.addRect({-65, top + 126, 110, 14}, kLine, 7);
  pic.addRect({-65, top + 152, 130, 14}, kLine, 7);
  pic.addRect({-65, top + 190, 90, 14}, kLine, 7);
  // QR code: three finder squares and a scatter of modules.
  const float qx = 112, qy = top + 86;
  pic.addRect({qx, qy, 96, 96}, theme::kCard);
  // Offsets of the three finder squares: 64 + 32 = 96 brings the outer ones flush with the code's
  // edge. The fourth corner stays free, as in a real QR code.
  for (auto [fx, fy] : {std::pair{0.f, 0.f}, std::pair{64.f, 0.f}, std::pair{0.f, 64.f}}) {
    pic.addRect({qx + fx, qy + fy, 32, 32}, theme::kText);
    // Each inner square is inset by 5 on every side: 32, 22, 12.
    pic.addRect({qx + fx + 5, qy + fy + 5, 22, 22}, theme::kCard);
    pic.addRect({qx + fx + 10, qy + fy + 10, 12, 12}, theme::kText);
  }
  // Column and row on a grid of 8 by 8 cells. Cells are 12 apart and modules 10 wide, so the last
  // ends at 7 * 12 + 10 = 94, inside the 96. Decoration only: a real QR code has at least 21
  // modules a side.
  const int modules[][2] = {{4, 0}, {5, 1}, {4, 2}, {6, 3}, {0, 4}, {2, 4}, {4, 4}, {5, 5}, {7, 4},
                            {4, 6}, {6, 6}, {5, 7}, {7, 7}, {3, 5}, {1, 5}, {6, 5}, {3, 7}};
  for (const auto& m : modules) pic.addRect({qx + m[0] * 12.f, qy + m[1] * 12.f, 10, 10}, theme::kText);
  // Canteen coin.
  pic.addEllipse({176, top + 196, 84, 84}, Color::rgb(0xC68A14));
  // Shares its top with the darker ellipse but is 8 smaller, so a rim of 4 shows at each side and
  // 8 below, as the coin's thickness.
  pic.addEllipse({180, top + 196, 76, 76}, kGold);
  pic.addText("฿", {180, top + 196, 76, 76}, 44, theme::kCard, Align::Center, FontRole::Bold);
}

// Page 2: attendance days with checks, an arrival graph and a habit star.
void drawStudentPicture(Node& pic) {
  backdropCircle(pic);
  const float top = kPictureCentreY - 130;
  addCard(pic, {-250, top, 300, 260}, 24, theme::kCard);
  pic.addRect({-250, top, 300, 60}, theme::kPrimary, 24);
  // As high as the header's corner radius, so it squares off the lower corners and leaves the
  // upper ones round.
  pic.addRect({-250, top + 36, 300, 24}, theme::kPrimary);
  pic.addEllipse({-200, top - 14, 20, 30}, theme::kPrimaryDark);
  pic.addEllipse({-20, top - 14, 20, 30}, theme::kPrimaryDark);
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 4; ++col) {
      // Centres run from -212 to -8 across and from top + 100 to top + 216 down, which keeps the
      // circles of radius 22 inside the card.
      const float cx = -212 + col * 68.f, cy = top + 100 + row * 58.f;
      // The seventh of the twelve days is the late one: it still gets a check, but in the bad
      // colour. The last day is yet to come and stays grey without a check.
      const bool late = row == 1 && col == 2;
      const bool future = row == 2 && col == 3;
      pic.addEllipse({cx - 22, cy - 22, 44, 44}, future ? kLine : late ? Color::rgb(0xF7D9D9) : Color::rgb(0xDDEFDD));
      if (!future) addCheck(pic, cx, cy, 28, late ? theme::kBad : theme::kGood);
    }
  }
  // Today's arrival graph.
  addCard(pic, {80, top + 40, 180, 200}, 22, theme::kCard);
  const float heights[] = {50, 90, 140, 110, 60};
  for (int i = 0; i < 5; ++i) {
    const float h = heights[i];
    // The bars stand on a common foot at top + 220, so the start moves up with the height: a bar
    // of 140 starts at top + 80.
    pic.addRect({100 + i * 30.f, top + 220 - h, 22, h}, i == 2 ? theme::kPrimary : Color::rgb(0xE7B9B9), 6);
  }
  pic.addRect({96, top + 222, 148, 4}, kLine, 2);
  // Habit star with its point.
  pic.addEllipse({194, top - 58, 112, 112}, Color::rgb(0x000000, 18));
  pic.addEllipse({194, top - 62, 112, 112}, theme::kCard);
  addStar(pic, 250, top - 4, 42, kGold);
  pic.addRect({262, top + 14, 60, 36}, theme::kPrimary, 18);
  pic.addText("+1", {262, top + 14, 60, 36}, 24, theme::kOnPrimary, Align::Center, FontRole::Bold);
}

// Page 3: a class register on a clipboard and a scan frame.
void drawTeacherPicture(Node& pic) {
  backdropCircle(pic);
  const float top = kPictureCentreY - 140;
  // Unshifted, the two span -180 to 280, with their middle at 50; the shift makes that -230 to
  // 230.
  const float dx = -50;  // the clipboard and scan frame together, centred
  addCard(pic, {dx - 180, top, 320, 290}, 26, theme::kPrimaryDark);
  pic.addRect({dx - 158, top + 30, 276, 242}, theme::kCard, 16);
  pic.addRect({dx - 70, top - 18, 100, 44}, Color::rgb(0x9A9AA2), 14);
  pic.addRect({dx - 50, top - 8, 60, 14}, Color::rgb(0xC8C8CE), 7);
  const bool present[] = {true, true, false, true};
  for (int i = 0; i < 4; ++i) {
    const float cy = top + 70 + i * 56.f;
    pic.addEllipse({dx - 140, cy - 18, 36, 36}, Color::rgb(0xE3E3E8));
    pic.addEllipse({dx - 130, cy - 12, 16, 16}, Color::rgb(0xB9B9C1));
    // Name bars alternate between 120 and 90 wide, so that the rows look like different names.
    pic.addRect({dx - 92, cy - 8, 120 - (i % 2) * 30.f, 16}, kLine, 8);
    const Color mark = present[i] ? theme::kGood : theme::kBad;
    pic.addEllipse({dx + 62, cy - 20, 40, 40}, present[i] ? Color::rgb(0xDDEFDD) : Color::rgb(0xF7D9D9));
    if (present[i]) {
      addCheck(pic, dx + 82, cy, 26, mark);
    } else {
      pic.addRect({dx + 72, cy - 3, 20, 6}, mark, 3);
    }
  }
  // Scan frame with a small QR.
  addCard(pic, {dx + 150, top + 110, 130, 130}, 22, theme::kCard);
  // The frame is inset by 16 in its card of 130, which leaves s = 98. k is the length of a
  // corner's arm and t its thickness.
  const float sx = dx + 166, sy = top + 126, s = 98, k = 22, t = 7;
  for (auto [cx, cy] : {std::pair{0.f, 0.f}, std::pair{1.f, 0.f}, std::pair{0.f, 1.f}, std::pair{1.f, 1.f}}) {
    // A factor of 0 or 1 picks the side. On the right the horizontal arm covers 76 to 98 and the
    // vertical one 91 to 98, so the two meet in the outer corner.
    const float x0 = sx + cx * (s - k), y0 = sy + cy * (s - k);
    pic.addRect({x0, sy + cy * (s - t), k, t}, theme::kPrimary, 3);
    pic.addRect({sx + cx * (s - t), y0, t, k}, theme::kPrimary, 3);
  }
  pic.addRect({dx + 188, top + 148, 22, 22}, theme::kText);
  pic.addRect({dx + 222, top + 148, 22, 22}, theme::kText);
  pic.addRect({dx + 188, top + 182, 22, 22}, theme::kText);
  pic.addRect({dx + 224, top + 184, 10, 10}, theme::kText);
  // The scan line is added last and is translucent, so the modules stay visible through it.
  pic.addRect({dx + 158, top + 174, 114, 4}, Color::rgb(0xB53C3C, 170));
}

void drawLogo(Node& logo) {
  // The shadow is 6 larger than the tile and set lower, so it shows 3 at each side and 9 at the
  // bottom.
  logo.addRect({-88, -122, 176, 176}, Color::rgb(0x000000, 20), 46);
  logo.addRect({-85, -125, 170, 170}, theme::kPrimary, 44);
  // A bold "K": stem, upper and lower arms.
  logo.addRect({-42, -90, 30, 100}, theme::kOnPrimary, 6);
  // Starts at x = -12, the right edge of the stem; the lower arm overlaps this one, so no gap
  // shows between them.
  logo.addPolygon({{-12, -40}, {26, -90}, {58, -90}, {12, -30}}, theme::kOnPrimary);
  logo.addPolygon({{-2, -50}, {24, -50}, {62, 10}, {30, 10}}, theme::kOnPrimary);
  addStar(logo, 44, -96, 14, kGold);
  logo.addText("KELO", {-200, 62, 400, 72}, 58, theme::kText, Align::Center, FontRole::Bold);
}

void drawDot(Node& dot) {
  // Face 1 is the small grey dot and face 2 the wide red pill. Both are centred on the node and
  // equally high, so a change of face does not shift the row.
  dot.addFace().addEllipse({-11, -11, 22, 22}, Color::rgb(0xC9C9CF));
  dot.addFace().addRect({-26, -11, 52, 22}, theme::kPrimary, 11);
}

// One sign-in button: the drawn shape under the labels, and the highlight button above.
Node& signInButton(Node& list, Node& labels, int i, const char* en, const char* th) {
  const Rect r = kButtonRects[i];
  const float cy = r.y + r.h / 2;
  // Leaves 110 free on both sides although the icon is only on the left, so that the label stays
  // centred on the button.
  Rect textBox{r.x + 110, r.y, r.w - 220, r.h};
  Color textColor = theme::kText;
  switch (i) {
    case 0:
      addCard(list, r, r.h / 2, theme::kPrimary);
      addLock(list, r.x + 70, cy, theme::kOnPrimary, theme::kPrimary);
      textColor = theme::kOnPrimary;
      break;
    case 1:
      addCard(list, r, r.h / 2, theme::kCard);
      list.addEllipse({r.x + 30, cy - 38, 76, 76}, kLineGreen);
      list.addEllipse({r.x + 44, cy - 25, 48, 38}, theme::kCard);
      // The tail of the speech bubble; it starts inside the white ellipse, which ends at cy + 13,
      // so the two join.
      list.addPolygon({{r.x + 56, cy + 8}, {r.x + 66, cy + 8}, {r.x + 54, cy + 22}}, theme::kCard);
      // The brand mark's letters are part of its picture.
      list.addNode("mark").addText("LINE", {r.x + 44, cy - 25, 48, 38}, 15, kLineGreen, Align::Center, FontRole::Bold);
      break;
    case 2:
      addCard(list, r, r.h / 2, theme::kCard);
      list.addEllipse({r.x + 30, cy - 38, 76, 76}, kFacebookBlue);
      list.addNode("mark").addText("f", {r.x + 30, cy - 34, 76, 84}, 62, theme::kCard, Align::Center, FontRole::Bold);
      break;
    default:
      // This button has neither card nor icon, so its label may use the full width.
      textBox = {r.x, r.y, r.w, r.h};
      textColor = theme::kTextMuted;
      break;
  }
  addBilingual(labels, en, th, textBox, i == 3 ? theme::kBodySize : 40, textColor, Align::Center,
               i == 3 ? FontRole::Regular : FontRole::Bold);
  Node& b = list.addNode("b" + std::to_string(i + 1));
  b.addRect(r, theme::kHighlight, r.h / 2);
  // Starts invisible; the rectangle still gives the button node its shape.
  b.alpha = 0;
  return b;
}

}  // namespace

FirstScreenParts buildFirstScreen(Node& firstscreen) {
  FirstScreenParts parts;
  // A plain page behind everything, larger than any stage.
  Node& backdrop = firstscreen.addNode("backdrop");
  backdrop.addRect({-4000, -4000, 12000, 12000}, theme::kBackground);
  backdrop.touchable = false;

  parts.logo = &firstscreen.addNode("logo");
  drawLogo(*parts.logo);
  parts.logo->touchable = false;

  Node& pages = firstscreen.addNode("pages");
  parts.pages = &pages;
  Node& area = pages.addNode("area");
  // Fully transparent: it is there for its extent, which makes the drag area 1600 by 2800 units.
  area.addRect({-800, -1400, 1600, 2800}, Color::rgb(0xFFFFFF, 0));
  parts.area = &area;
  for (int p = 0; p < kPages; ++p) {
    Node& page = pages.addNode("page" + std::to_string(p + 1));
    page.touchable = false;  // swipes go to the drag area below
    Node& pic = page.addNode("pic");
    if (p == 0) drawCardPicture(pic);
    if (p == 1) drawStudentPicture(pic);
    if (p == 2) drawTeacherPicture(pic);
    parts.pictures[p] = &pic;
    // The order in `texts` must stay that of kTextBoxes and kTextSizes, because sizeReadingText
    // finds box and size by this index.
    for (int i = 0; i < kPageTexts; ++i) parts.texts[p][i] = &textElement(page, i, kTexts[p][i]);
  }
  Node& l = pages.addNode("l");
  // Lies in the gap between the title, which ends at 76, and the subtitle, which starts at 112.
  // That gap is above the reading text and does not grow with it.
  l.addRect({-60, 94, 120, 8}, theme::kPrimary, 4);
  l.touchable = false;
  parts.l = &l;
  for (int d = 0; d < kPages; ++d) {
    Node& dot = pages.addNode("dot" + std::to_string(d + 1));
    // Puts the dots at -70, 0 and 70. The middle one is at 0 only with three pages.
    dot.x = (d - 1) * 70.f;
    dot.touchable = false;
    drawDot(dot);
    parts.dots[d] = &dot;
  }

  Node& list = firstscreen.addNode("btnlist");
  parts.btnlist = &list;
  Node& labels = list.addNode("labels");
  labels.touchable = false;
  parts.btnlabels = &labels;
  // The order must match the cases in signInButton and the rows of kButtonRects.
  const char* const en[] = {"Sign in with username", "Continue with LINE", "Continue with Facebook", "Skip for now"};
  const char* const th[] = {"เข้าสู่ระบบด้วยชื่อผู้ใช้", "เข้าสู่ระบบด้วย LINE", "เข้าสู่ระบบด้วย Facebook", "ข้ามไปก่อน"};
  for (int i = 0; i < kSignInButtons; ++i) parts.buttons[i] = &signInButton(list, labels, i, en[i], th[i]);

  // The alternative panel: one password button over the four.
  Node& over = list.addNode("over");
  // Reaches 40 beyond the buttons at the left, the right and the top, so it covers all four while
  // the panel shows.
  over.addRect({-470, -640, 940, 660}, theme::kBackground);
  // The place of the first button, so the password button sits at the same spot in both panels.
  const Rect r = kButtonRects[0];
  addCard(over, r, r.h / 2, theme::kPrimary);
  addLock(over, r.x + 70, r.y + r.h / 2, theme::kOnPrimary, theme::kPrimary);
  Node& overLabels = over.addNode("labels");
  overLabels.touchable = false;
  addBilingual(overLabels, "Sign in with username", "เข้าสู่ระบบด้วยชื่อผู้ใช้", {r.x + 110, r.y, r.w - 220, r.h}, 40,
               theme::kOnPrimary, Align::Center, FontRole::Bold);
  // Added face by face instead of through addBilingual, because `wrap` has to be set on each
  // returned text.
  addFaceText(overLabels, 1, "Use the username and password that your school gave you.", {-430, -440, 860, 110},
              kLeastButtonText, theme::kTextMuted)
      .wrap = true;
  addFaceText(overLabels, 2, "ใช้ชื่อผู้ใช้และรหัสผ่านที่ได้รับจากโรงเรียนของคุณ", {-430, -440, 860, 110}, kLeastButtonText,
              theme::kTextMuted)
      .wrap = true;
  Node& ob = over.addNode("b1");
  ob.addRect(r, theme::kHighlight, r.h / 2);
  ob.alpha = 0;
  parts.over = &over;
  parts.overlabels = &overLabels;
  parts.overbutton = &ob;
  return parts;
}

// Works from the constants, not from the present boxes, so repeated calls do not add up. The
// title, index 0, keeps its size.
void sizeReadingText(const FirstScreenParts& parts, float scale) {
  const float k = scale;
  for (const auto& page : parts.texts) {
    for (int i = 1; i < kPageTexts; ++i) {
      Rect box = textBox(i);
      // Distances grow from the subtitle's top, which stays put: at scale 1.5 the line at 180
      // moves to 112 + 68 * 1.5 = 214.
      box.y = kReadingTop + (box.y - kReadingTop) * k;
      box.h *= k;
      if (i >= 2) {
        // Widens the column about the page's centre line: at 1.25 the left edge goes from 150 to
        // 68 and the right one from 956 to 1075.5. The centred subtitle needs no such step.
        box.x = kTextCentre - (kTextCentre - box.x) * k;
        box.w *= k;
      }
      Node& n = *page[static_cast<std::size_t>(i)];
      // Both languages are restyled, so that the one not showing is also right after a switch.
      for (int f = 1; f <= n.faceCount(); ++f) art::restyle(*n.faceNode(f), box, kTextSizes[i] * k);
    }
  }
}

void fitPages(const FirstScreenParts& parts, float top, float bottom, float reading) {
  // What the reading text adds to the block: 284 * 0.25 = 71 at a reading scale of 1.25, and
  // nothing at 1.
  const float grown = kReadingHeight * (reading - 1);
  const float block = kTextBlockHeight + grown;
  const float room = bottom - top - 2 * kMargin;
  // The picture takes what the texts leave. From 0 to 700 at reading scale 1 the room is 644, and
  // (644 - 460 - 24) / 320 gives 0.5. In a very low space it stops at 0.2 and the content may run
  // past the bottom.
  const float scale = std::clamp((room - block - kPictureGap) / kPictureHeight, 0.2f, 1.25f);
  const float height = kPictureHeight * scale + kPictureGap + block;
  // Spare room, left once the picture has reached 1.25, is split evenly above and below. When
  // there is none, max keeps the content from moving above the top margin.
  const float y0 = top + kMargin + std::max(0.0f, (room - height) / 2);
  const float textTop = y0 + kPictureHeight * scale + kPictureGap;
  for (int p = 0; p < kPages; ++p) {
    Node& pic = *parts.pictures[p];
    // The pictures are drawn about their own origin, so y is the middle of the scaled height.
    pic.y = y0 + kPictureHeight * scale / 2;
    pic.scaleX = pic.scaleY = scale;
    // All texts get the same y, as their boxes already hold the offsets within the block.
    for (Node* t : parts.texts[p]) t->y = textTop;
  }
  parts.l->y = textTop;
  // Moves down by the growth of the text, so the 52 units between the last line's foot (396) and
  // the dots' centre (448) remain.
  for (Node* d : parts.dots) d->y = textTop + kDotY + grown;
}

}  // namespace kelo::account_art
