// Renderer: a small tree against a committed golden picture, and the pixels that matter.
#include "renderer.h"

#include <gtest/gtest.h>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "qt_image.h"

namespace runtime {
namespace {

platform::ImagePtr twoColourPicture(int w, int h) {
  QImage q(w, h, QImage::Format_ARGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) q.setPixel(x, y, y < h / 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
  return imageFromQImage(q);
}

// A 400 x 300 stage seen through `fieldOfView` degrees from its centre.
void inPerspective(ui::Stage& stage, float fieldOfView) {
  stage.resize(400, 300);
  stage.fieldOfView = fieldOfView;
  stage.projectionCenter = {200, 150};
}

// A small tree: texts in Latin and Thai, a turned picture, a mask, a faded group, a card
// turned about its vertical axis.
void buildTree(ui::Stage& stage) {
  stage.resize(400, 300);
  stage.fieldOfView = 55;
  stage.projectionCenter = {330, 250};  // in front of the turned card
  ui::Node& root = stage.root();
  root.addNode("bg").addRect({0, 0, 400, 300}, ui::Color::rgb(0xF0F0F0));
  root.addNode("latin").addText("Hello KELO", {10, 10, 200, 40}, 28, ui::Color::rgb(0x333333), ui::Align::Left,
                                ui::FontRole::Bold);
  root.addNode("thai").addText("ภาษาไทย ที่นี่", {10, 60, 250, 50}, 28, ui::Color::rgb(0x333333));
  ui::Node& pic = root.addNode("pic");
  pic.addBitmap(twoColourPicture(80, 40));
  pic.x = 300;
  pic.y = 60;
  pic.rotation = 90;
  ui::Node& masked = root.addNode("masked");
  masked.x = 60;
  masked.y = 150;
  masked.addRect({0, 0, 100, 100}, ui::Color::rgb(0xFF0000));
  auto mask = std::make_unique<ui::Node>("mask");
  mask->addEllipse({0, 0, 100, 100}, ui::Color::rgb(0));
  masked.setMask(std::move(mask));
  ui::Node& group = root.addNode("group");
  group.x = 200;
  group.y = 150;
  group.alpha = 0.5f;
  group.addNode("a").addRect({0, 0, 60, 60}, ui::Color::rgb(0x000000));
  group.addNode("b").addRect({30, 0, 60, 60}, ui::Color::rgb(0x000000));
  ui::Node& flip = root.addNode("flip");
  flip.x = 330;
  flip.y = 250;
  flip.rotationY = 60;
  flip.addRect({-40, -30, 80, 60}, ui::Color::rgb(0x00A000));
}

QImage renderTree() {
  ui::Stage stage;
  buildTree(stage);
  Renderer renderer;
  QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
  renderer.render(image, stage);
  return image;
}

int channelDiff(QRgb a, QRgb b) {
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

bool isRed(QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; }
bool isBlue(QRgb c) { return qBlue(c) > 200 && qRed(c) < 60 && qGreen(c) < 60; }
bool isGreen(QRgb c) { return qGreen(c) > 120 && qRed(c) < 60 && qBlue(c) < 60; }
bool isBackground(QRgb c) { return channelDiff(c, qRgb(0xF0, 0xF0, 0xF0)) < 8; }

int darkPixels(const QImage& image, QRect area) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) n += qGray(image.pixel(x, y)) < 128;
  return n;
}

TEST(Renderer, MatchesTheGoldenPictureWithinAntiAliasing) {
  const QImage actual = renderTree().convertToFormat(QImage::Format_RGB32);
  const QImage golden = QImage(KELO_RUNTIME_TEST_DATA "/renderer_golden.png").convertToFormat(QImage::Format_RGB32);
  const QString actualPath = QString::fromStdString(::testing::TempDir()) + "/renderer_actual.png";
  if (golden.isNull()) actual.save(actualPath);
  ASSERT_FALSE(golden.isNull()) << "golden picture missing; this run drew " << actualPath.toStdString();
  ASSERT_EQ(actual.size(), golden.size());
  int differing = 0;
  for (int y = 0; y < actual.height(); ++y)
    for (int x = 0; x < actual.width(); ++x) differing += channelDiff(actual.pixel(x, y), golden.pixel(x, y)) > 48;
  const int allowed = actual.width() * actual.height() / 200;  // 0.5 %: edges of glyphs and curves
  if (differing > allowed) actual.save(actualPath);
  EXPECT_LE(differing, allowed);
}

TEST(Renderer, DrawsTheFeaturesWhereTheyBelong) {
  const QImage img = renderTree();
  // Texts leave ink in their boxes, Thai as well as Latin.
  EXPECT_GT(darkPixels(img, {10, 10, 200, 40}), 150);
  EXPECT_GT(darkPixels(img, {10, 60, 250, 50}), 150);
  // The picture turned a quarter about its origin: its red top now on the right.
  EXPECT_TRUE(isRed(img.pixel(290, 100)));
  EXPECT_TRUE(isBlue(img.pixel(270, 100)));
  EXPECT_TRUE(isBackground(img.pixel(340, 70)));  // where it would lie unturned
  // The ellipse mask clips the square: the centre shows, the corners do not.
  EXPECT_TRUE(isRed(img.pixel(110, 200)));
  EXPECT_TRUE(isBackground(img.pixel(63, 153)));
  EXPECT_TRUE(isBackground(img.pixel(157, 247)));
  // Group opacity: the overlap of the faded group is no darker than either square alone.
  EXPECT_LE(channelDiff(img.pixel(215, 170), img.pixel(245, 170)), 2);
  EXPECT_NEAR(qGray(img.pixel(245, 170)), 0xF0 / 2, 6);
  // Turned 60 degrees about its vertical axis, the 80 wide card shows about half its width
  // (312 to 352), its near edge taller than its far edge.
  EXPECT_TRUE(isGreen(img.pixel(330, 250)));
  EXPECT_TRUE(isGreen(img.pixel(348, 250)));
  EXPECT_FALSE(isGreen(img.pixel(358, 250)));
  EXPECT_FALSE(isGreen(img.pixel(305, 250)));
  EXPECT_TRUE(isGreen(img.pixel(349, 250 - 31)));
  EXPECT_FALSE(isGreen(img.pixel(315, 250 - 30)));
}

TEST(Renderer, ShapesThaiWithTheThaiFont) {
  const QFont font = Renderer::font(ui::FontRole::Regular, 28);
  QTextLayout layout(QStringLiteral("ที่นี่"), font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  const QList<QGlyphRun> runs = layout.glyphRuns();
  ASSERT_FALSE(runs.isEmpty());
  for (const QGlyphRun& run : runs) {
    EXPECT_EQ(run.rawFont().familyName(), "Noto Sans Thai");
    for (quint32 glyph : run.glyphIndexes()) EXPECT_NE(glyph, 0u) << "a glyph is missing";
  }
  // Tone marks and upper vowels stack on their consonant instead of taking room of their own.
  const QFontMetricsF metrics(font);
  EXPECT_NEAR(metrics.horizontalAdvance(QStringLiteral("ที่")), metrics.horizontalAdvance(QStringLiteral("ท")), 1.0);
}

TEST(Renderer, ProjectsRotationAboutTheNodeOrigin) {
  ui::Stage stage;
  stage.resize(1080, 1920);
  stage.fieldOfView = 15;
  stage.projectionCenter = {540, 960};
  ui::Node node("card");
  node.x = 540;
  node.y = 960;
  node.rotationY = 85;
  const QTransform t = Renderer::nodeTransform(node, QTransform(), stage);
  EXPECT_FALSE(t.isAffine());
  // The origin stays put; a point on the turned edge comes closer to the axis.
  const QPointF origin = t.map(QPointF(0, 0));
  EXPECT_NEAR(origin.x(), 540, 1e-3);
  EXPECT_NEAR(origin.y(), 960, 1e-3);
  const QPointF edge = t.map(QPointF(300, 0));
  EXPECT_LT(std::abs(edge.x() - 540), 60);
  // The near and far halves differ in size, as under a perspective.
  const double up = std::abs(t.map(QPointF(300, -200)).y() - t.map(QPointF(300, 0)).y());
  const double down = std::abs(t.map(QPointF(-300, -200)).y() - t.map(QPointF(-300, 0)).y());
  EXPECT_GT(std::abs(up - down), 1.0);
  // Without depth the 2D transform is used as it is.
  node.rotationY = 0;
  node.rotation = 90;
  EXPECT_TRUE(Renderer::nodeTransform(node, QTransform(), stage).isAffine());
}

// A white card with a name, turned 12 degrees about y, at (200, 150).
ui::Node& turnedCard(ui::Stage& stage) {
  ui::Node& card = stage.root().addNode("card");
  card.x = 200;
  card.y = 150;
  card.rotationY = 12;
  card.addRect({-120, -80, 240, 160}, ui::Color::rgb(0xFFFFFF), 16);
  card.addNode("name").addText("Miss Mali", {-100, -60, 200, 40}, 24, ui::Color::rgb(0x333333));
  return card;
}

// A card turned in depth is drawn from one picture of itself while only its placement or
// turn changes; a change inside makes it again. What lies wholly off the frame is not drawn.
TEST(Renderer, TurnedSubtreesDrawFromTheirPictureAndOffFrameSubtreesAreSkipped) {
  ui::Stage stage;
  inPerspective(stage, 15);
  ui::Node& card = turnedCard(stage);
  ui::Node& name = *card.child("name");
  ui::Node& far = stage.root().addNode("far");
  far.x = 5000;
  far.addNode("a").addRect({0, 0, 50, 50}, ui::Color::rgb(0));
  far.addNode("b").addRect({0, 0, 50, 50}, ui::Color::rgb(0));

  Renderer renderer;
  QImage target(400, 300, QImage::Format_ARGB32_Premultiplied);
  renderer.render(target, stage);
  EXPECT_EQ(renderer.picturesMade(), 1u);
  const auto nodes = renderer.nodesDrawn();
  EXPECT_EQ(nodes, 3u) << "the root, the card and its name; nothing of the far subtree";

  card.rotationY = 20;
  card.x = 180;
  card.alpha = 0.8f;
  renderer.render(target, stage);
  EXPECT_EQ(renderer.picturesMade(), 1u) << "turning, moving and fading reuse the picture";
  EXPECT_EQ(renderer.nodesDrawn(), nodes + 1) << "only the root is drawn afresh";

  std::get<ui::Text>(name.content.front()).text = "Mr Chai";
  renderer.render(target, stage);
  EXPECT_EQ(renderer.picturesMade(), 2u) << "a changed text makes the picture again";
}

// A flat subtree that stays the same while it moves (a page under a drag) is drawn from its
// picture from its second still frame on, and looks as when drawn afresh.
TEST(Renderer, AStillSubtreeThatOnlyMovesIsDrawnFromItsPicture) {
  ui::Stage stage;
  stage.resize(400, 300);
  ui::Node& page = stage.root().addNode("page");
  page.addRect({0, 0, 300, 200}, ui::Color::rgb(0xFFFFFF), 16);
  page.addNode("title").addText("Tiles", {20, 20, 200, 40}, 24, ui::Color::rgb(0x333333));
  page.addNode("dot").addEllipse({200, 100, 60, 60}, ui::Color::rgb(0xB53C3C));

  Renderer renderer;
  QImage target(400, 300, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < 3; ++y) {
    page.y = static_cast<float>(y);
    renderer.render(target, stage);
  }
  EXPECT_EQ(renderer.picturesMade(), 1u);
  const auto nodes = renderer.nodesDrawn();
  page.y = 40;
  page.x = 30;
  renderer.render(target, stage);
  EXPECT_EQ(renderer.nodesDrawn(), nodes + 1) << "only the root is drawn afresh";

  Renderer fresh;
  QImage direct(400, 300, QImage::Format_ARGB32_Premultiplied);
  fresh.render(direct, stage);
  int differing = 0;
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 400; ++x) differing += channelDiff(target.pixel(x, y), direct.pixel(x, y)) > 48;
  EXPECT_LE(differing, 400 * 300 / 200);

  // Changed under the drag: drawn afresh, then pictured again once it is still.
  std::get<ui::Text>(page.child("title")->content.front()).text = "Cards";
  for (int i = 0; i < 3; ++i) {
    page.y += 1;
    renderer.render(target, stage);
  }
  EXPECT_EQ(renderer.picturesMade(), 2u);
}

// A turned card dragged across the frame keeps its projection while it only shifts, and is
// projected again before it strays from where a fresh projection would put it.
TEST(Renderer, ADraggedTurnedCardStaysWhereAFreshProjectionPutsIt) {
  ui::Stage stage;
  inPerspective(stage, 15);
  ui::Node& card = stage.root().addNode("card");
  card.x = 200;
  card.rotationY = 14;
  card.addRect({-120, -60, 240, 120}, ui::Color::rgb(0x00A000), 16);
  card.addNode("name").addText("Miss Mali", {-100, -40, 200, 40}, 24, ui::Color::rgb(0xFFFFFF));

  Renderer renderer;
  QImage dragged(400, 300, QImage::Format_ARGB32_Premultiplied);
  QImage direct(400, 300, QImage::Format_ARGB32_Premultiplied);
  for (int y = 60; y <= 240; y += 3) {
    card.y = static_cast<float>(y);
    renderer.render(dragged, stage);
    Renderer fresh;
    fresh.render(direct, stage);
    int differing = 0;
    for (int py = 0; py < 300; ++py)
      for (int px = 0; px < 400; ++px) differing += channelDiff(dragged.pixel(px, py), direct.pixel(px, py)) > 64;
    ASSERT_LE(differing, 60) << "at y " << y;
  }
  EXPECT_EQ(renderer.picturesMade(), 1u) << "the flat picture is made once";

  // Come to rest, it is projected once more, for its very place, and then drawn as that
  // while something else on the screen keeps the frames coming; a fresh draw is the same.
  ui::Node& spinner = stage.root().addNode("spinner");
  spinner.addRect({0, 0, 20, 20}, ui::Color::rgb(0x333333));
  renderer.render(dragged, stage);
  const auto projections = renderer.projectionsMade();
  for (int i = 0; i < 5; ++i) {
    spinner.x = static_cast<float>(10 * i);
    renderer.render(dragged, stage);
  }
  EXPECT_LE(renderer.projectionsMade(), projections + 1);
  Renderer fresh;
  fresh.render(direct, stage);
  EXPECT_EQ(dragged, direct);
}

// A turned card's picture is made again for a change it draws, and only for one: the card
// tells the renderer through its revision, which a change out of sight leaves alone.
TEST(Renderer, ATurnedCardIsPicturedAgainOnlyForAChangeItDraws) {
  struct Case {
    const char* what;
    std::function<void(ui::Node& card)> change;
    bool remade;
  };
  const std::vector<Case> cases = {
      {"a shown child's text",
       [](ui::Node& c) { std::get<ui::Text>(c.child("name")->content.front()).text = "Mr Chai"; }, true},
      {"a shown child moved", [](ui::Node& c) { c.child("name")->x = 4; }, true},
      {"a child shown", [](ui::Node& c) { c.child("hidden")->visible = true; }, true},
      {"the face switched", [](ui::Node& c) { c.setFace(2); }, true},
      {"the mask's shape", [](ui::Node& c) { std::get<ui::Shape>(c.mask()->content.front()).rect.w = 100; }, true},
      {"the card's own turn, place and fade",
       [](ui::Node& c) {
         c.rotationY = 30;
         c.x = 190;
         c.alpha = 0.7f;
       },
       false},
      {"a hidden child's text",
       [](ui::Node& c) { std::get<ui::Text>(c.child("hidden")->content.front()).text = "Mr Chai"; }, false},
      {"a clear child moved", [](ui::Node& c) { c.child("clear")->x = 20; }, false},
      {"the face not shown",
       [](ui::Node& c) {
         c.faceNode(2)->addRect({0, 0, 10, 10}, ui::Color::rgb(0));
       },
       false},
      {"a value set again", [](ui::Node& c) { c.child("name")->y = c.child("name")->y; }, false},
  };
  for (const Case& k : cases) {
    ui::Stage stage;
    inPerspective(stage, 15);
    ui::Node& card = turnedCard(stage);
    ui::Node& hidden = card.addNode("hidden");
    hidden.addText("Hidden", {-100, 0, 200, 40}, 24, ui::Color::rgb(0x333333));
    hidden.visible = false;
    ui::Node& clear = card.addNode("clear");
    clear.addRect({0, 0, 40, 40}, ui::Color::rgb(0xB53C3C));
    clear.alpha = 0;
    card.addFace().addRect({-20, -20, 40, 40}, ui::Color::rgb(0x00A000));
    card.addFace().addRect({-20, -20, 40, 40}, ui::Color::rgb(0x0000FF));
    auto mask = std::make_unique<ui::Node>("mask");
    mask->addRect({-120, -80, 240, 160}, ui::Color::rgb(0));
    card.setMask(std::move(mask));

    Renderer renderer;
    QImage target(400, 300, QImage::Format_ARGB32_Premultiplied);
    renderer.render(target, stage);
    ASSERT_EQ(renderer.picturesMade(), 1u) << k.what;
    k.change(card);
    renderer.render(target, stage);
    EXPECT_EQ(renderer.picturesMade(), k.remade ? 2u : 1u) << k.what;
    Renderer fresh;
    QImage direct(400, 300, QImage::Format_ARGB32_Premultiplied);
    fresh.render(direct, stage);
    EXPECT_EQ(target, direct) << k.what;
  }
}

// Drawing only reads the tree: every node's revisions are as they were after a frame.
TEST(Renderer, DrawingLeavesEveryRevisionAsItWas) {
  ui::Stage stage;
  buildTree(stage);
  ui::Node& card = stage.root().addNode("card");
  card.addFace().addText("One", {0, 0, 100, 30}, 20, ui::Color::rgb(0x333333));
  card.addFace().addText("Two", {0, 0, 100, 30}, 20, ui::Color::rgb(0x333333));
  ui::Node& entry = card.addNode("entry");
  ui::Text style;
  style.box = {0, 40, 120, 30};
  entry.makeField(style, true).text = "secret";
  stage.focus(&entry);
  auto revisions = [&] {
    std::vector<std::uint64_t> all;
    std::function<void(const ui::Node&)> walk = [&](const ui::Node& n) {
      all.push_back(n.revision());
      all.push_back(n.subtreeRevision());
      for (int f = 1; f <= n.faceCount(); ++f) walk(*n.faceNode(f));
      if (n.mask()) walk(*n.mask());
      for (const auto& c : n.children()) walk(*c);
    };
    walk(stage.root());
    return all;
  };
  const auto before = revisions();
  Renderer renderer;
  QImage target(400, 300, QImage::Format_ARGB32_Premultiplied);
  for (int i = 0; i < 3; ++i) renderer.render(target, stage);
  (void)Renderer::opaqueCover(stage, target.rect());
  EXPECT_EQ(revisions(), before);
}

// A fading screen with an opaque backdrop over the whole frame (the launch screen) blends as
// one group: the backdrop's colour where nothing else draws, the rest as drawn over it; only
// the rest is pictured, once for the whole fade.
TEST(Renderer, AFadingScreenOverItsBackdropBlendsAsOneGroup) {
  ui::Stage stage;
  stage.resize(200, 100);
  stage.root().addNode("under").addRect({0, 0, 200, 100}, ui::Color::rgb(0xFF0000));
  ui::Node& launch = stage.root().addNode("launch");
  launch.addNode("backdrop").addRect({-1000, -1000, 3000, 3000}, ui::Color::rgb(0x0000FF));
  ui::Node& logo = launch.addNode("logo");
  logo.addRect({20, 20, 40, 40}, ui::Color::rgb(0x00FF00));
  logo.addNode("half").addRect({100, 20, 40, 40}, ui::Color::rgb(0xFFFFFF, 128));

  Renderer renderer;
  QImage target(200, 100, QImage::Format_ARGB32_Premultiplied);
  for (float alpha : {0.5f, 0.25f}) {
    launch.alpha = alpha;
    renderer.render(target, stage);
    const int a = static_cast<int>(alpha * 255);
    auto near = [&](QRgb c, int r, int g, int b) {
      return std::abs(qRed(c) - r) <= 3 && std::abs(qGreen(c) - g) <= 3 && std::abs(qBlue(c) - b) <= 3;
    };
    EXPECT_TRUE(near(target.pixel(180, 80), 255 - a, 0, a)) << "the backdrop over the red";
    EXPECT_TRUE(near(target.pixel(40, 40), 255 - a, a, 0)) << "the logo over the red, not over the blue";
    // Half-white over the backdrop inside the group, then the group over the red.
    EXPECT_TRUE(near(target.pixel(120, 40), 255 - a + a * 128 / 255, a * 128 / 255, a));
  }
  EXPECT_EQ(renderer.picturesMade(), 1u);
}

// A turned card beside the shown one, past the edge of the mask that holds them (the next
// card of a carousel at rest), is neither pictured nor projected until it comes into sight.
TEST(Renderer, ATurnedCardOutsideItsMaskIsPassedByUntilItComesIntoSight) {
  ui::Stage stage;
  inPerspective(stage, 55);
  ui::Node& strip = stage.root().addNode("strip");
  auto mask = std::make_unique<ui::Node>("mask");
  mask->addRect({20, 20, 360, 260}, ui::Color::rgb(0), 24);
  strip.setMask(std::move(mask));
  auto addCard = [&](const char* name, float x) -> ui::Node& {
    ui::Node& card = strip.addNode(name);
    card.x = x;
    card.y = 150;
    card.rotationY = 27;
    card.addRect({-150, -90, 300, 180}, ui::Color::rgb(0x3366CC), 16);
    card.addNode("name").addText("Miss Mali", {-130, -70, 260, 40}, 24, ui::Color::rgb(0xFFFFFF));
    return card;
  };
  addCard("shown", 200);
  ui::Node& next = addCard("next", 590);

  Renderer renderer;
  QImage target(400, 300, QImage::Format_ARGB32_Premultiplied);
  renderer.render(target, stage);
  EXPECT_EQ(renderer.picturesMade(), 1u) << "the next card lies wholly past the mask";
  EXPECT_EQ(target.pixel(375, 150), qRgb(255, 255, 255));
  next.x = 530;  // its near edge slides in under a drag
  renderer.render(target, stage);
  EXPECT_EQ(renderer.picturesMade(), 2u);
  EXPECT_EQ(target.pixel(375, 150), qRgb(0x33, 0x66, 0xCC));
}

// A shape placed at no number draws nothing, so nothing is left out under it either.
TEST(Renderer, AShapePlacedAtNoNumberCoversNothing) {
  for (float at : {std::nanf(""), std::numeric_limits<float>::infinity(), 1e30f}) {
    ui::Stage stage;
    stage.resize(400, 300);
    ui::Node& lost = stage.root().addNode("lost");
    lost.x = at;
    lost.addRect({-1e6f, -1e6f, 2e6f, 2e6f}, ui::Color::rgb(0x2040A0));
    EXPECT_TRUE(Renderer::opaqueCover(stage, QRect(0, 0, 400, 300)).isEmpty()) << at;
    Renderer renderer;
    QImage target(400, 300, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::magenta);
    renderer.render(target, stage);
    EXPECT_EQ(target.pixel(200, 150), qRgb(255, 255, 255)) << at;
  }
}

// Every frame starts on white unless the app's background covers all of it.
TEST(Renderer, AFrameStartsOnWhiteWhereTheBackgroundLeavesItUncovered) {
  for (float cover : {400.0f, 200.0f}) {
    ui::Stage stage;
    stage.resize(400, 300);
    ui::Node& bg = stage.root().addNode("bg");
    bg.addFace().addRect({0, 0, 10, 10}, ui::Color::rgb(0x0000FF));
    bg.scaleX = cover / 10;
    bg.scaleY = 30;
    Renderer renderer;
    QImage target(400, 300, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::red);  // what the last frame left
    renderer.render(target, stage);
    EXPECT_TRUE(isBlue(target.pixel(100, 150)));
    EXPECT_EQ(target.pixel(390, 150), cover < 400 ? qRgb(255, 255, 255) : qRgb(0, 0, 255));
  }
}

// The ground is left out only under what surely paints over it: the same frame comes out
// whatever the last frame left in the target.
TEST(Renderer, TheGroundIsLeftOutOnlyWhereOpaqueShapesPaintOverIt) {
  ui::Stage stage;
  inPerspective(stage, 55);
  ui::Node& root = stage.root();
  root.addNode("panel").addRect({10, 10, 180, 120}, ui::Color::rgb(0x2040A0), 24);
  ui::Node& clipped = root.addNode("clipped");
  clipped.x = 210;
  clipped.y = 10;
  clipped.addRect({0, 0, 180, 120}, ui::Color::rgb(0x208040));
  auto mask = std::make_unique<ui::Node>("mask");
  mask->addRect({20, 20, 140, 80}, ui::Color::rgb(0), 30);
  clipped.setMask(std::move(mask));
  ui::Node& faded = root.addNode("faded");
  faded.y = 150;
  faded.alpha = 0.5f;
  faded.addRect({10, 0, 120, 120}, ui::Color::rgb(0x000000));
  ui::Node& turned = root.addNode("turned");
  turned.x = 210;
  turned.y = 210;
  turned.rotationY = 30;
  turned.addRect({-50, -40, 100, 80}, ui::Color::rgb(0x800000));
  ui::Node& nearlyOpaque = root.addNode("nearly");
  nearlyOpaque.addRect({290, 150, 100, 140}, ui::Color::rgb(0x101010, 254));
  ui::Node& moving = root.addNode("moving");
  moving.x = 140.4f;
  moving.y = 160.6f;
  moving.scaleX = 0.7f;
  moving.addFace().addRect({0, 0, 80, 120}, ui::Color::rgb(0xE0E0E0));

  const QRegion cover = Renderer::opaqueCover(stage, QRect(0, 0, 400, 300));
  EXPECT_TRUE(cover.contains(QPoint(100, 70)));    // the panel
  EXPECT_FALSE(cover.contains(QPoint(13, 13)));    // its rounded corner
  EXPECT_TRUE(cover.contains(QPoint(300, 70)));    // inside the mask
  EXPECT_FALSE(cover.contains(QPoint(215, 15)));   // outside it
  EXPECT_FALSE(cover.contains(QPoint(70, 210)));   // faded
  EXPECT_FALSE(cover.contains(QPoint(210, 210)));  // turned in depth
  EXPECT_FALSE(cover.contains(QPoint(340, 220)));  // not quite opaque
  EXPECT_TRUE(cover.contains(QPoint(168, 220)));   // a face, moved and scaled

  // Three frames, the moving face drawn from its picture in the last two; the target holds
  // `left` before the last.
  auto lastFrameOver = [&](QColor left) {
    Renderer renderer;
    QImage target(400, 300, QImage::Format_ARGB32_Premultiplied);
    for (float x : {140.4f, 147.7f, 150.8f}) {
      moving.x = x;
      target.fill(Qt::white);
      if (x > 150) target.fill(left);
      renderer.render(target, stage);
    }
    return target;
  };
  EXPECT_EQ(lastFrameOver(Qt::magenta), lastFrameOver(Qt::white));
}

}  // namespace
}  // namespace runtime
