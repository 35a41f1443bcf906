// Display dumps: fields are written as they are drawn, so a typed password never shows; masks as
// their boxes on the stage; a text's letters where they are laid out.
#include "dump.h"

#include <gtest/gtest.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "device_runtime.h"

namespace runtime {
namespace {

// The dumped node named `name`, searched depth-first.
QJsonObject findNode(const QJsonObject& node, const QString& name) {
  if (node["name"].toString() == name) return node;
  for (const QJsonValue& c : node["children"].toArray()) {
    const QJsonObject found = findNode(c.toObject(), name);
    if (!found.isEmpty()) return found;
  }
  return {};
}

TEST(Dump, FieldsAreDumpedAsDrawn) {
  struct Case {
    const char* what;
    bool masked;
    std::string typed;
    QString dumped;
  };
  const QString bullet = QStringLiteral("\u2022");
  const Case cases[] = {
      {"a masked password", true, "s3cret-Pw!", bullet.repeated(10)},
      {"a masked Thai password: one bullet a character", true, "รหัสลับ", bullet.repeated(7)},
      {"a plain field shows its text", false, "somsri", "somsri"},
  };
  QTemporaryDir tmp;
  Options o;
  o.device = *findProfile("android-hd");
  o.offscreen = true;
  o.docs = tmp.path().toStdString();
  o.uid = "DUMP";
  DeviceRuntime rt(o);
  ui::Stage& stage = rt.stage();
  for (const Case& c : cases) {
    ui::Node& n = stage.root().addNode("probe");
    ui::Text style;
    style.box = {100, 100, 400, 60};
    n.addRect(style.box, ui::Color::rgb(0xFFFFFF));
    n.makeField(style, c.masked);
    // Typed as a person would: a tap on the field, then the keys.
    stage.pointerDown(300, 130);
    stage.pointerUp(300, 130);
    ASSERT_EQ(stage.focused(), &n) << c.what;
    stage.typeText(c.typed);
    ASSERT_EQ(n.field()->text, c.typed) << c.what;

    const std::string json = rt.dumpJson();
    const QJsonObject dump = QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
    const QJsonObject probe = findNode(dump["stage"].toObject(), "probe");
    EXPECT_EQ(probe["kind"].toString(), "field") << c.what;
    EXPECT_EQ(probe["text"].toString(), c.dumped) << c.what;
    if (c.masked) {
      EXPECT_EQ(json.find(c.typed), std::string::npos) << c.what << ": the typed text is nowhere in the dump";
    }
    stage.focus(nullptr);
    stage.root().remove(n);
  }
}

TEST(Dump, UnmaskingShowsWhatIsDrawn) {
  ui::Stage stage;
  stage.resize(200, 100);
  ui::TextField& field = stage.root().addNode("pwd").makeField({}, true);
  field.text = "hunter2";
  EXPECT_EQ(nodeJson(stage.root()).find("hunter2"), std::string::npos);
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
  struct Case {
    const char* what;
    ui::Align align;
    bool wrap;
    bool field;
    std::string text;
    float x, w;  // the letters along the line, on the stage
  };
  // The row at x 50, scale 2; the box 100 wide from 10; a character 10 wide.
  const Case cases[] = {
      {"left", ui::Align::Left, false, false, "abc", 70, 60},
      {"centred", ui::Align::Center, false, false, "abc", 140, 60},
      {"right", ui::Align::Right, false, false, "abc", 210, 60},
      {"longer than its box, from its start", ui::Align::Left, false, false, "abcdefghijkl", 70, 240},
      {"wrapped: across its box", ui::Align::Center, true, false, "abc", 70, 200},
      {"a field", ui::Align::Left, false, true, "abc", 70, 60},
      {"a field's long text: its end, cut by the box", ui::Align::Left, false, true, "abcdefghijkl", 70, 200},
  };
  for (const Case& c : cases) {
    ui::Stage stage;
    stage.resize(400, 200);
    stage.measureText = [](const ui::Text& t) { return 10.0f * static_cast<float>(t.text.size()); };
    ui::Node& row = stage.root().addNode("row");
    row.x = 50;
    row.y = 10;
    row.scaleX = row.scaleY = 2;
    ui::Text t;
    t.text = c.text;
    t.box = {10, 5, 100, 30};
    t.align = c.align;
    t.wrap = c.wrap;
    if (c.field) {
      row.makeField(t).text = c.text;
    } else {
      row.content.push_back(t);
    }
    const QJsonObject dump = QJsonDocument::fromJson(QByteArray::fromStdString(nodeJson(stage.root()))).object();
    const QJsonObject run = findNode(dump, "row")["runs"].toArray()[0].toObject();
    const QJsonObject letters = run["letters"].toObject();
    EXPECT_EQ(letters["x"].toDouble(), c.x) << c.what;
    EXPECT_EQ(letters["w"].toDouble(), c.w) << c.what;
    EXPECT_EQ(letters["y"].toDouble(), 20) << c.what << ": across the line, the box";
    EXPECT_EQ(letters["h"].toDouble(), 60) << c.what;
    EXPECT_EQ(run["box"].toObject()["w"].toDouble(), 200) << c.what << ": the box as laid out";
  }
}

}  // namespace
}  // namespace runtime
