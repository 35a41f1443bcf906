// Display dumps: fields are written as they are drawn, so a typed password never shows; masks as
// their boxes on the stage; a text's letters where they are laid out.
#include "dump.h"

#include <gtest/gtest.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cmath>

#include "device_runtime.h"

namespace runtime {
namespace {

// The dumped node named `name`, searched depth-first.
QJsonObject findNode(const QJsonObject& node, const QString& name) {
  // The node is tried before its children, so the first of several with one name wins. The tests
  // that reuse the name probe remove the node after each case for this reason.
  if (node["name"].toString() == name) return node;
  for (const QJsonValue& c : node["children"].toArray()) {
    const QJsonObject found = findNode(c.toObject(), name);
    if (!found.isEmpty()) return found;
  }
  // An empty object stands for not found, which is how the loop above knows to go on to the next
  // child. Looking up a key in it gives an undefined value, so a missing node fails the caller's
  // comparison and does not crash.
  return {};
}

// An offscreen android-hd whose documents are in `tmp`.
Options offscreenPhone(const QTemporaryDir& tmp) {
  Options o;
  o.device = *findProfile("android-hd");
  o.offscreen = true;
  o.docs = tmp.path().toStdString();
  o.uid = "DUMP";
  return o;
}

TEST(Dump, FieldsAreDumpedAsDrawn) {
  struct Case {
    const char* what;
    bool masked;
    std::string typed;
    QString dumped;
  };
  const QString bullet = QStringLiteral("\u2022");
  // Characters are counted, not bytes: the Thai word has seven code points, its two vowel marks
  // included, but takes 21 bytes in UTF-8. A mask made byte by byte would show 21 bullets.
  const Case cases[] = {
      {"a masked password", true, "s3cret-Pw!", bullet.repeated(10)},
      {"a masked Thai password: one bullet a character", true, "รหัสลับ", bullet.repeated(7)},
      {"a plain field shows its text", false, "somsri", "somsri"},
  };
  QTemporaryDir tmp;
  DeviceRuntime rt(offscreenPhone(tmp));
  ui::Stage& stage = rt.stage();
  for (const Case& c : cases) {
    ui::Node& n = stage.root().addNode("probe");
    ui::Text style;
    // The box spans x 100-500 and y 100-160, so the tap at (300, 130) falls inside it.
    style.box = {100, 100, 400, 60};
    n.addRect(style.box, ui::Color::rgb(0xFFFFFF));
    n.makeField(style, c.masked);
    // Typed as a person would: a tap on the field, then the keys.
    stage.pointerDown(300, 130);
    stage.pointerUp(300, 130);
    ASSERT_EQ(stage.focused(), &n) << c.what;
    stage.typeText(c.typed);
    // The field itself keeps the plain text even when masked. The bullets come in only when it is
    // dumped.
    ASSERT_EQ(n.field()->text, c.typed) << c.what;

    // The text of the dump is kept beside the parsed form because the masked cases search all of
    // it, not just the probe's own entry.
    const std::string json = rt.dumpJson();
    const QJsonObject dump = QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
    const QJsonObject probe = findNode(dump["stage"].toObject(), "probe");
    EXPECT_EQ(probe["kind"].toString(), "field") << c.what;
    EXPECT_EQ(probe["text"].toString(), c.dumped) << c.what;
    if (c.masked) {
      EXPECT_EQ(json.find(c.typed), std::string::npos) << c.what << ": the typed text is nowhere in the dump";
    }
    // Focus is let go before the node is removed, so the stage is not left focused on a field that
    // is gone.
    stage.focus(nullptr);
    stage.root().remove(n);
  }
}

TEST(Dump, UnmaskingShowsWhatIsDrawn) {
  // A bare stage is enough here: nodeJson needs no device around it.
  ui::Stage stage;
  stage.resize(200, 100);
  ui::TextField& field = stage.root().addNode("pwd").makeField({}, true);
  field.text = "hunter2";
  EXPECT_EQ(nodeJson(stage.root()).find("hunter2"), std::string::npos);
  // Nothing but this flag changes between the two dumps, so the dump follows the field's state at
  // the time it is made.
  field.masked = false;  // the eye turned open: the text is on the screen
  EXPECT_NE(nodeJson(stage.root()).find("\"text\":\"hunter2\""), std::string::npos);
}

TEST(Dump, AMaskIsDumpedAsItsBoxOnTheStage) {
  ui::Stage stage;
  stage.resize(400, 200);
  ui::Node& row = stage.root().addNode("row");
  row.x = 50;
  row.y = 10;
  row.scaleX = row.scaleY = 2;
  auto mask = std::make_unique<ui::Node>("m");
  // The box is in the row's own coordinates. On the stage its left edge is 50 + 2 * -20 = 10, its
  // top 10 + 2 * 0 = 10, and its size 40 x 30 doubles to 80 x 60.
  mask->addRect({-20, 0, 40, 30}, ui::Color::rgb(0xFFFFFF));
  row.setMask(std::move(mask));
  const QJsonObject dump = QJsonDocument::fromJson(QByteArray::fromStdString(nodeJson(stage.root()))).object();
  const QJsonObject box = findNode(dump, "row")["mask"].toObject();
  EXPECT_EQ(box["x"].toDouble(), 10);
  EXPECT_EQ(box["y"].toDouble(), 10);
  EXPECT_EQ(box["w"].toDouble(), 80);
  EXPECT_EQ(box["h"].toDouble(), 60);
  EXPECT_FALSE(dump["mask"].isObject()) << "an unmasked node dumps no mask";
}

TEST(Dump, ARunsLettersAreDumpedWhereTheyAreLaidOut) {
  // NaN marks an edge that is not checked. It never equals anything, itself included, so the
  // checks below have to ask std::isnan.
  const double none = std::nan("");
  struct Case {
    const char* what;
    ui::Align align;
    bool wrap;
    bool field;
    std::string text;
    double left, middle, right;  // where the letters' box lies on the stage (none: anywhere)
    int lines;
  };
  // 20 px type in a box 150 x 100 at (10, 5) of a row at (50, 10) scaled 2: on the stage the box
  // spans x 70-370 and y 20-220.
  const std::string longText = "Attendance of the class";
  // Expected edges follow from the box on the stage: 70 on the left, 70 + 300 = 370 on the right,
  // 220 in the middle. A wrapped text fills its lines only roughly, so just its left edge is
  // given.
  const Case cases[] = {
      {"left", ui::Align::Left, false, false, "Attendance", 70, none, none, 1},
      {"centred", ui::Align::Center, false, false, "Attendance", none, 220, none, 1},
      {"right", ui::Align::Right, false, false, "Attendance", none, none, 370, 1},
      {"longer than its box: reaches past it", ui::Align::Left, false, false, longText, 70, none, none, 1},
      {"wrapped: lines across its box", ui::Align::Center, true, false, longText, 70, none, none, 2},
      {"a field", ui::Align::Left, false, true, "somsri", 70, none, none, 1},
      {"a field's long text: cut by its box", ui::Align::Left, false, true, longText, 70, none, 370, 1},
  };
  QTemporaryDir tmp;
  DeviceRuntime rt(offscreenPhone(tmp));
  for (const Case& c : cases) {
    ui::Node& row = rt.stage().root().addNode("probe");
    row.x = 50;
    row.y = 10;
    row.scaleX = row.scaleY = 2;
    ui::Text t;
    t.text = c.text;
    t.size = 20;
    t.box = {10, 5, 150, 100};
    t.align = c.align;
    t.wrap = c.wrap;
    if (c.field) {
      row.makeField(t).text = c.text;
    } else {
      row.content.emplace_back(t);
    }
    const QJsonObject dump = QJsonDocument::fromJson(QByteArray::fromStdString(rt.dumpJson())).object();
    // The node holds nothing but this one text, so its first run is the one to look at.
    const QJsonObject run = findNode(dump["stage"].toObject(), "probe")["runs"].toArray()[0].toObject();
    const QJsonObject letters = run["letters"].toObject();
    const double x = letters["x"].toDouble(), w = letters["w"].toDouble();
    const double y = letters["y"].toDouble(), h = letters["h"].toDouble();
    if (!std::isnan(c.left)) {
      EXPECT_NEAR(x, c.left, 0.5) << c.what;
    }
    if (!std::isnan(c.middle)) {
      EXPECT_NEAR(x + w / 2, c.middle, 0.5) << c.what;
    }
    if (!std::isnan(c.right)) {
      EXPECT_NEAR(x + w, c.right, 0.5) << c.what;
    }
    if (std::isnan(c.right)) {
      // The two sides are compared as truth values, so this checks both ways: the long unwrapped
      // text must pass 370, and the other rows must not. The cut field is left out, since its
      // right edge is given.
      EXPECT_EQ(x + w > 370, c.text == longText && !c.wrap) << c.what;
    }
    // The box's middle on the stage is 10 + 2 * (5 + 100 / 2) = 120, whatever the number of lines.
    EXPECT_NEAR(y + h / 2, 120, 0.5) << c.what << ": centred in the box";
    // A line of 20 px type is some 27 px high, 54 on the stage.
    EXPECT_EQ(std::lround(h / 54), c.lines) << c.what << ": " << h;
    // The box is 150 * 2 = 300 wide even where the letters reach past it or fill only part of it.
    EXPECT_EQ(run["box"].toObject()["w"].toDouble(), 300) << c.what << ": the box as laid out";
    rt.stage().root().remove(row);
  }
}

}  // namespace
}  // namespace runtime
