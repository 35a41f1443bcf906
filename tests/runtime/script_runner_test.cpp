// ScriptRunner: targets and lines in process; the kelo program run offscreen with a script.
#include "script_runner.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "renderer.h"
#include "system_host.h"

namespace runtime {
namespace {

// Drives ScriptRunner in process on a small hand-built stage, then runs the kelo binary as a child
// process. In process, a test loads script text with loadText, which refuses malformed lines
// before any of them runs, then calls tick by hand, one call per frame, and reads the outcome from
// the runner. The program tests write a script into a temporary folder, start it through runKelo,
// and judge it by exit code, output, JSON dumps and event log. Tree's layer is declared last
// because it is built from the members above it.
struct Tree {
  Tree() : layer(stage, qtSystemHost(thread, renderer, clock), 2.0, false) {
    stage.resize(400, 800);
    ui::Node& dash = stage.root().addNode("dash");
    ui::Node& hidden = dash.addNode("holder");
    // This hidden chain is added before the visible one, so a search that simply took the first
    // holder/tile3 would land on the wrong tile.
    hidden.visible = false;
    hidden.addNode("tile3").addRect({0, 0, 10, 10}, ui::Color::rgb(0));
    ui::Node& shown = stage.root().addNode("card").addNode("holder");
    // The offset goes into the expected tap point: 100 plus half of the 40 wide tile is 120, and
    // 200 plus half of its 20 height is 210.
    shown.x = 100;
    shown.y = 200;
    shown.addNode("tile3").addRect({0, 0, 40, 20}, ui::Color::rgb(0));
    layer.attach();
  }
  ui::Stage stage;
  AppThread thread;
  Renderer renderer;
  DeviceClock clock;
  SystemLayer layer;
};

// A target resolves to the middle of the node's bounds in stage coordinates, or to the literal
// point after an @. On failure the result is empty and the third argument receives the text that
// names what was not found.
TEST(ScriptRunner, ResolvesTargets) {
  Tree t;
  std::string missing;
  auto p = ScriptRunner::resolve(t.stage, "card/holder/tile3", missing);
  ASSERT_TRUE(p);
  EXPECT_FLOAT_EQ(p->x, 120);
  EXPECT_FLOAT_EQ(p->y, 210);
  // Anywhere below the stage, visible chains first.
  p = ScriptRunner::resolve(t.stage, "**/holder/tile3", missing);
  ASSERT_TRUE(p);
  EXPECT_FLOAT_EQ(p->x, 120);
  // With card hidden neither chain is visible, so the search falls back to the dash chain, whose
  // 10 by 10 tile at the origin has its middle at x = 5.
  t.stage.root().find("card")->visible = false;
  p = ScriptRunner::resolve(t.stage, "**/holder/tile3", missing);
  ASSERT_TRUE(p) << "a hidden chain is still found when no visible one exists";
  EXPECT_FLOAT_EQ(p->x, 5);
  p = ScriptRunner::resolve(t.stage, "@12.5,40", missing);
  ASSERT_TRUE(p);
  EXPECT_FLOAT_EQ(p->x, 12.5f);
  EXPECT_FLOAT_EQ(p->y, 40);

  // Each pair is a target and the words its message must contain. A plain path names the first
  // part that fails and the path that did resolve before it, while a ** target names the whole
  // remaining path. The @ target fails because it has only one coordinate.
  const std::pair<const char*, const char*> misses[] = {
      {"dash/holder/tile4", "'tile4' under 'dash/holder'"},
      {"nosuch", "'nosuch' on the stage"},
      {"**/holder/tile9", "holder/tile9"},
      {"@12", "@12"},
  };
  for (const auto& [target, named] : misses) {
    // Cleared for each target, so that a message left from the previous one cannot satisfy the
    // search below.
    missing.clear();
    EXPECT_FALSE(ScriptRunner::resolve(t.stage, target, missing)) << target;
    EXPECT_NE(missing.find(named), std::string::npos) << target << " -> " << missing;
  }
}

TEST(ScriptRunner, RejectsBadLinesWithTheirNumber) {
  Tree t;
  // No hooks are set: these lines have to be refused while loading, before a command could reach
  // one.
  ScriptRunner runner(t.stage, t.layer, {});
  std::string error;
  const std::pair<const char*, const char*> cases[] = {
      {"frames 1\nfly away\n", "s.kelo:2: unknown command 'fly'"},
      {"# note\n\nframes x\n", "s.kelo:3:"},
      {"key space\n", "s.kelo:1: key wants"},
      {"until dash visible 5 6\n", "s.kelo:1:"},
      {"until dash shown\n", "s.kelo:1: until wants"},
      {"until dash still soon\n", "s.kelo:1: until wants a whole number"},
      {"wait 99999999999\n", "s.kelo:1: 'wait' wants a whole number"},
      {"network down\n", "s.kelo:1: network wants on or off"},
      {"network\n", "s.kelo:1: 'network' takes 1 arguments"},
      {"turn left\n", "s.kelo:1: 'turn' takes 0 arguments"},
      {"push\n", "s.kelo:1: 'push' takes 1 to 2 arguments"},
      {"push notice\n", "s.kelo:1: push wants 'push token [TEXT]'"},
      {"push token A B\n", "s.kelo:1: 'push' takes 1 to 2 arguments"},
  };
  for (const auto& [text, message] : cases) {
    error.clear();
    EXPECT_FALSE(runner.loadText("s.kelo", text, error)) << text;
    EXPECT_NE(error.find(message), std::string::npos) << error;
  }
  // The counterpart of the table: a comment, a press at a bare point, a release without a target,
  // and typed text with a space and characters outside ASCII all load.
  EXPECT_TRUE(runner.loadText("s.kelo", "# only a comment\npress @1,1\nrelease\ntype สวัสดี hi\n", error)) << error;
}

// A signed shift reaches clockShift in milliseconds, for example -3h as -3 * 3600 * 1000 =
// -10800000. A local time reaches clockSet as text, which the hook here parses again so that the
// date and time can be compared in one fixed form.
TEST(ScriptRunner, ClockTakesASignedShiftWithAUnitOrALocalTime) {
  Tree t;
  std::vector<std::string> heard;
  ScriptRunner::Hooks hooks;
  hooks.clockShift = [&](std::int64_t ms) { heard.push_back("shift " + std::to_string(ms)); };
  hooks.clockSet = [&](const std::string& text) {
    const std::optional<WallTime> w = parseWallTime(text);
    heard.push_back("set " + (w->date.toString("yyyy-MM-dd") + " " + w->time.toString("HH:mm:ss")).toStdString());
  };
  const std::pair<const char*, const char*> good[] = {
      {"clock +90s", "shift 90000"},
      {"clock +5m", "shift 300000"},
      {"clock +2h", "shift 7200000"},
      {"clock +1d", "shift 86400000"},
      {"clock -3h", "shift -10800000"},
      {"clock +0s", "shift 0"},
      {"clock 2027-01-03T08:00", "set 2027-01-03 08:00:00"},
      {"clock 2027-07-01T23:59:30", "set 2027-07-01 23:59:30"},
  };
  for (const auto& [line, call] : good) {
    // The record and the runner are both new for each line, so the exit code and the single
    // expected call belong to that line alone.
    heard.clear();
    ScriptRunner runner(t.stage, t.layer, hooks);
    std::string error;
    ASSERT_TRUE(runner.loadText("s.kelo", std::string(line) + "\n", error)) << error;
    runner.tick();
    EXPECT_EQ(runner.exitCode(), 0) << line << ": " << runner.error();
    EXPECT_EQ(heard, std::vector<std::string>{call}) << line;
  }
  // Covers a missing argument, sign, unit or digits, a fraction, an unknown unit, a doubled sign,
  // an inner space, a date without a time, a day that does not exist and an extra argument. The
  // huge shift would be 99999999999000 ms, which still fits in 64 bits, so its refusal shows a
  // tighter limit than the hook's own type.
  for (const char* bad : {"clock", "clock 90s", "clock +90", "clock +s", "clock +1.5h", "clock +9w", "clock +-5m",
                          "clock + 5m", "clock ++5m", "clock +99999999999s", "clock 2027-01-03",
                          "clock 2027-02-30T08:00", "clock 2027-01-03T08:00 +1h"}) {
    ScriptRunner runner(t.stage, t.layer, hooks);
    std::string error;
    EXPECT_FALSE(runner.loadText("s.kelo", std::string(bad) + "\n", error)) << bad;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(error.rfind("s.kelo:1: ", 0), 0u) << bad << " -> " << error;
  }
}

TEST(ScriptRunner, NetworkTurnAndPushTokenReachTheirHooksInOrder) {
  Tree t;
  std::vector<std::string> heard;
  ScriptRunner::Hooks hooks;
  hooks.network = [&](bool on) { heard.push_back(on ? "network on" : "network off"); };
  hooks.turn = [&] { heard.push_back("turn"); };
  // The hook's return value is its verdict: an empty string means the token was taken, other text
  // is the reason for a refusal. Without TEXT in the script the hook is called with an empty
  // token.
  hooks.pushToken = [&](const std::string& token) {
    heard.push_back("token " + token);
    return std::string();
  };
  ScriptRunner runner(t.stage, t.layer, hooks);
  std::string error;
  ASSERT_TRUE(runner.loadText("s.kelo", "network off\nturn\npush token\nnetwork on\npush token abc123\nturn\n", error))
      << error;
  // One tick is enough for all six lines, because a command that does not wait lets the next one
  // run in the same frame.
  runner.tick();
  EXPECT_EQ(runner.exitCode(), 0) << runner.error();
  EXPECT_EQ(heard, (std::vector<std::string>{"network off", "turn", "token ", "network on", "token abc123", "turn"}));

  // A device whose token comes on its own refuses, and the script stops there.
  hooks.pushToken = [](const std::string&) { return std::string("push tokens come on their own"); };
  ScriptRunner refused(t.stage, t.layer, hooks);
  ASSERT_TRUE(refused.loadText("s.kelo", "turn\npush token\nturn\n", error));
  // The list still holds the six calls of the first script and must be empty for the count below
  // to mean anything.
  heard.clear();
  refused.tick();
  EXPECT_EQ(refused.exitCode(), 2);
  EXPECT_NE(refused.error().find("s.kelo:2: push token: push tokens come on their own"), std::string::npos)
      << refused.error();
  // Only the first turn is heard; the one after the refused push would have added a second entry.
  EXPECT_EQ(heard, std::vector<std::string>{"turn"});
}

TEST(ScriptRunner, ChooseAnswersTheOpenDialogAndFailsWithoutOne) {
  Tree t;
  ScriptRunner runner(t.stage, t.layer, {});
  std::string error;
  // Starts at a value that no option has, so a callback that did not come would show.
  int chosen = -1;
  t.layer.actionSheet("t", "m", {{"A", platform::OptionStyle::Default}, {"B", platform::OptionStyle::Default}}, "Close",
                      [&](int p) { chosen = p; });
  // Positions count from 1, so choose 2 answers with B. That closes the sheet, and the second
  // line, run in the same tick, finds nothing to answer.
  ASSERT_TRUE(runner.loadText("s.kelo", "choose 2\nchoose 1\n", error));
  runner.tick();
  EXPECT_EQ(chosen, 2);
  // A script that fails counts as finished too, so finished alone does not tell success; the exit
  // code does.
  EXPECT_TRUE(runner.finished());
  EXPECT_NE(runner.exitCode(), 0);
  EXPECT_NE(runner.error().find("s.kelo:2: choose 1: no dialog is open"), std::string::npos) << runner.error();
}

// A tap is spread over frames: the press comes in the tick that reaches the line and the release
// by the third tick. The handlers sit on the tile itself, which shows that the resolved point
// really hits it.
TEST(ScriptRunner, TapWaitsFramesBetweenPressAndRelease) {
  Tree t;
  int presses = 0, releases = 0;
  ui::Node* tile = t.stage.root().find("card/holder/tile3");
  tile->onPress = [&](ui::PointerEvent&) { ++presses; };
  tile->onRelease = [&](ui::PointerEvent&) { ++releases; };
  ScriptRunner runner(t.stage, t.layer, {});
  std::string error;
  ASSERT_TRUE(runner.loadText("s.kelo", "tap card/holder/tile3\n", error));
  runner.tick();
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(releases, 0);
  runner.tick();
  runner.tick();
  EXPECT_EQ(releases, 1);
  runner.tick();
  EXPECT_TRUE(runner.finished());
  EXPECT_EQ(runner.exitCode(), 0);
}

// Traces the drag tick by tick: the first presses, the second to fifth each make one of the 4
// moves, and the sixth releases. The pointer starts at the tile's middle (120, 210) and ends 40 to
// the right and 100 up, at (160, 110).
TEST(ScriptRunner, DragMovesAFrameAtATimeThenReleases) {
  Tree t;
  ui::Node* tile = t.stage.root().find("card/holder/tile3");
  std::vector<ui::Point> moves;
  int releases = 0;
  // The press handler starts the drag on the holder, not the tile. The bounds cover the whole
  // stage, so the end position (140, 100) is not clamped.
  tile->onPress = [&](ui::PointerEvent&) { t.stage.startDrag(*t.stage.root().find("card/holder"), {0, 0, 400, 800}); };
  t.stage.addMoveListener(&moves, [&](ui::PointerEvent& e) { moves.push_back({e.stageX, e.stageY}); });
  t.stage.addReleaseListener(&moves, [&](ui::PointerEvent&) {
    ++releases;
    t.stage.stopDrag();
  });
  ScriptRunner runner(t.stage, t.layer, {});
  std::string error;
  ASSERT_TRUE(runner.loadText("s.kelo", "drag card/holder/tile3 40 -100 4\nframes 1\n", error)) << error;
  for (int i = 0; i < 4; ++i) {
    runner.tick();
    // After tick i + 1 there are i moves, because the first tick is spent on the press.
    EXPECT_EQ(moves.size(), static_cast<size_t>(i)) << "one move a frame";
  }
  runner.tick();
  ASSERT_EQ(moves.size(), 4u);
  EXPECT_FLOAT_EQ(moves.back().x, 160);
  EXPECT_FLOAT_EQ(moves.back().y, 110);
  EXPECT_EQ(releases, 0);
  runner.tick();
  EXPECT_EQ(releases, 1) << "the finger lifts a frame after the last move";
  EXPECT_FLOAT_EQ(t.stage.root().find("card/holder")->x, 140) << "the dragged node followed the finger";
  EXPECT_FLOAT_EQ(t.stage.root().find("card/holder")->y, 100);
  runner.tick();
  runner.tick();
  EXPECT_TRUE(runner.finished());
}

// The line after a wait is held back until the wait ends, so the tilt is heard only once the tile
// has gone. Its numbers may be negative and fractional and arrive in the order pitch, roll.
TEST(ScriptRunner, UntilHiddenWaitsForANodeToGoAndTiltReachesTheSensor) {
  Tree t;
  std::vector<std::pair<double, double>> tilts;
  ScriptRunner::Hooks hooks;
  hooks.tilt = [&](double pitch, double roll) { tilts.emplace_back(pitch, roll); };
  ScriptRunner runner(t.stage, t.layer, hooks);
  std::string error;
  ASSERT_TRUE(runner.loadText("s.kelo", "until card/holder/tile3 hidden 5000\ntilt -12.5 30\n", error));
  runner.tick();
  runner.tick();
  EXPECT_FALSE(runner.finished()) << "the node is still shown";
  t.stage.root().find("card/holder/tile3")->visible = false;
  runner.tick();
  runner.tick();
  EXPECT_TRUE(runner.finished());
  EXPECT_EQ(runner.exitCode(), 0) << runner.error();
  EXPECT_EQ(tilts, (std::vector<std::pair<double, double>>{{-12.5, 30}}));
  // One angle too few, an angle that is no number, and a state that until does not know.
  for (const char* bad : {"tilt 1\n", "tilt up 3\n", "until dash hiding\n"}) {
    ScriptRunner r(t.stage, t.layer, {});
    EXPECT_FALSE(r.loadText("s.kelo", bad, error)) << bad;
  }
}

TEST(ScriptRunner, UntilGoesOnAtOnceWhenTheNodeIsShownAndWaitsOtherwise) {
  Tree t;
  ScriptRunner runner(t.stage, t.layer, {});
  std::string error;
  // The first wait gives no ceiling, so that argument is optional; the second gives one large
  // enough not to end the wait in this test.
  ASSERT_TRUE(runner.loadText("s.kelo", "until card/holder/tile3 visible\nuntil dash/holder visible 5000\n", error));
  runner.tick();
  EXPECT_FALSE(runner.finished()) << "the first node is up, the second is hidden";
  runner.tick();
  EXPECT_FALSE(runner.finished());
  // Only the holder was hidden, and dash above it is visible, so this one change makes the whole
  // chain visible.
  t.stage.root().find("dash/holder")->visible = true;
  runner.tick();
  EXPECT_TRUE(runner.finished());
  EXPECT_EQ(runner.exitCode(), 0) << runner.error();

  // Shown from the start: the script ends in the tick that reaches the line.
  ScriptRunner quick(t.stage, t.layer, {});
  ASSERT_TRUE(quick.loadText("s.kelo", "until card/holder/tile3 visible\n", error));
  quick.tick();
  EXPECT_TRUE(quick.finished());
  EXPECT_EQ(quick.exitCode(), 0);

  // Never shown: fails at the deadline, naming the line.
  ScriptRunner late(t.stage, t.layer, {});
  ASSERT_TRUE(late.loadText("s.kelo", "frames 1\nuntil nosuch visible 0\n", error));
  // The frames line takes up the first tick. A node that does not exist is no error by itself:
  // until keeps waiting for it, and here the ceiling of 0 ends that wait by the second tick.
  late.tick();
  late.tick();
  EXPECT_TRUE(late.finished());
  EXPECT_EQ(late.exitCode(), 2);
  EXPECT_NE(late.error().find("s.kelo:2: until"), std::string::npos) << late.error();
}

TEST(ScriptRunner, UntilHiddenStillAndLoggedWaitForTheirState) {
  Tree t;
  ui::Node& shown = *t.stage.root().find("card/holder");
  ui::Node& tile = *t.stage.root().find("card/holder/tile3");
  // One row of the table: the wait, the state set up before its first tick, and the change that
  // ends it.
  struct Case {
    const char* line;
    std::function<void()> before;              // the state when the wait starts
    std::function<void(ScriptRunner&)> reach;  // what ends the wait (none: it ends at once)
  };
  // A node counts as hidden when an ancestor is invisible or has alpha 0, and also when it does
  // not exist. Still asks for more than the absence of tweens: the node has to be shown as well,
  // so the hidden holder keeps the wait going although nothing moves.
  const Case cases[] = {
      {"until card/holder/tile3 hidden", [] {}, [&](ScriptRunner&) { shown.visible = false; }},
      {"until card/holder/tile3 hidden", [] {}, [&](ScriptRunner&) { shown.alpha = 0; }},
      {"until card/nosuch hidden", [] {}, {}},
      // An ancestor moving keeps the node from being still; so does a delayed call on it.
      {"until card/holder/tile3 still", [&] { t.stage.tweener().to(shown, 1000, {.x = 300.0f}); },
       [&](ScriptRunner&) { t.stage.tweener().kill(shown); }},
      {"until card/holder/tile3 still", [&] { t.stage.tweener().delayedCall(tile, 1000, [] {}); },
       [&](ScriptRunner&) { t.stage.tweener().kill(tile); }},
      {"until card/holder/tile3 still", [&] { shown.visible = false; }, [&](ScriptRunner&) { shown.visible = true; }},
      {"until card/holder/tile3 still", [] {}, {}},
      // Any line heard so far, not only those after the wait began.
      {R"(until "endpoint":"APP_Reg.php" logged)", [] {},
       [](ScriptRunner& r) { r.heard(R"({"kind":"http","endpoint":"APP_Reg.php","status":200})"); }},
  };
  for (const Case& c : cases) {
    // The cases share one tree, so each starts by undoing the last: without this the holder hidden
    // by the first case would end the second one's wait at once.
    shown.visible = true;
    shown.alpha = 1;
    t.stage.tweener().kill(shown);
    t.stage.tweener().kill(tile);
    ScriptRunner runner(t.stage, t.layer, {});
    std::string error;
    // The large ceiling is added to each line so that only the case's own change can end the wait
    // within the test.
    ASSERT_TRUE(runner.loadText("s.kelo", std::string(c.line) + " 60000\n", error)) << error;
    c.before();
    // An event with another endpoint, which must not satisfy the logged wait.
    runner.heard(R"({"kind":"http","endpoint":"App_Core.php"})");
    // An empty std::function tests as false, and such a case has to finish in its first tick.
    if (c.reach) {
      runner.tick();
      runner.tick();
      EXPECT_FALSE(runner.finished()) << c.line;
      c.reach(runner);
    }
    runner.tick();
    EXPECT_TRUE(runner.finished()) << c.line;
    EXPECT_EQ(runner.exitCode(), 0) << c.line << ": " << runner.error();
  }

  // Past the ceiling each names its line and what it waited for.
  const std::pair<const char*, const char*> late[] = {
      {"until card/holder/tile3 hidden 0", "still visible"},
      {"until card/nosuch still 0", "no node"},
      {"until nothing-like-this logged 0", "no event with 'nothing-like-this'"},
  };
  for (const auto& [line, why] : late) {
    ScriptRunner runner(t.stage, t.layer, {});
    std::string error;
    ASSERT_TRUE(runner.loadText("s.kelo", std::string("frames 1\n") + line + "\n", error)) << error;
    runner.tick();
    runner.tick();
    EXPECT_EQ(runner.exitCode(), 2) << line;
    EXPECT_NE(runner.error().find(std::string("s.kelo:2: ") + line + ": " + why), std::string::npos) << runner.error();
  }
}

struct ProgramRun {
  // Stays -1 when the process did not start, was killed for taking too long, or crashed.
  int exit = -1;
  QString out, err;
};

ProgramRun runKelo(const QStringList& args) {
  QProcess p;
  p.start(KELO_BIN, args);
  ProgramRun r;
  // After 60 seconds without an end the child is killed and the result goes back with empty
  // output, so a hang becomes a failed check and not a stuck test run.
  if (!p.waitForFinished(60000)) {
    p.kill();
    return r;
  }
  r.exit = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = QString::fromUtf8(p.readAllStandardOutput());
  r.err = QString::fromUtf8(p.readAllStandardError());
  return r;
}

// A file that cannot be opened gives an empty object, which then fails the caller's field checks.
// Bad JSON is reported with EXPECT, since ASSERT returns without a value and cannot be used in a
// function that returns one.
QJsonObject readJson(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  QJsonParseError error{};
  const QJsonObject o = QJsonDocument::fromJson(f.readAll(), &error).object();
  EXPECT_EQ(error.error, QJsonParseError::NoError) << path.toStdString() << ": " << error.errorString().toStdString();
  return o;
}

TEST(KeloProgram, RunsAScriptOffscreenAndWritesShotAndDump) {
  QTemporaryDir tmp;
  const QByteArray dir = tmp.path().toUtf8();
  const QString script = tmp.path() + "/tour.kelo";
  QFile f(script);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // An Android device asks for its permissions first; the script answers the prompt.
  // The answer reaches the event log, which the script hears.
  f.write("# a short tour\nframes 3\nuntil **/system/permission visible 60000\ndump " + dir +
          "/asked.json\nchoose 1\nuntil \"event\":\"answered\" logged 60000\nframes 2\nwait 50\nshot " + dir +
          "/shots/one.png\ndump " + dir + "/one.json\nlog tour done\n");
  // Closing writes out what is still buffered, so the child process reads the complete script.
  f.close();
  const ProgramRun r = runKelo({"--offscreen", "--device", "android-hd", "--landscape", "--docs", tmp.path() + "/docs",
                                "--uid", "TEST-UID-1", "--server", "http://127.0.0.1:9/", "--script", script, "--log",
                                tmp.path() + "/events.jsonl"});
  // Stops the test here on failure, with the program's error output, because the files read below
  // exist only after a script that ran to its end.
  ASSERT_EQ(r.exit, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.contains("tour done"));

  // The test does not create the shots folder, so the shot command has to do that itself.
  const QImage shot(tmp.path() + "/shots/one.png");
  ASSERT_FALSE(shot.isNull());
  EXPECT_EQ(shot.size(), QSize(1280, 720)) << "landscape swaps the profile's size";

  const QJsonObject asked = readJson(tmp.path() + "/asked.json");
  // This dump was taken while the prompt was open. The order of its options is the order choose
  // counts in, so choose 1 in the script means Allow.
  EXPECT_EQ(asked["dialog"].toObject()["kind"].toString(), "permission");
  EXPECT_EQ(asked["dialog"].toObject()["options"].toVariant().toStringList(), QStringList({"Allow", "Deny"}));

  const QJsonObject dump = readJson(tmp.path() + "/one.json");
  const QJsonObject stage = dump["stage"].toObject();
  EXPECT_EQ(stage["name"].toString(), "stage");
  const QJsonArray children = stage["children"].toArray();
  ASSERT_FALSE(children.isEmpty());
  EXPECT_EQ(children.last().toObject()["name"].toString(), "system");
  EXPECT_EQ(children.first().toObject()["name"].toString(), "bg");
  for (const char* key : {"kind", "face", "x", "y", "scaleX", "scaleY", "alpha", "visible", "rotationX", "rotationY",
                          "text", "bounds", "children"})
    EXPECT_TRUE(children.first().toObject().contains(key)) << key;
  EXPECT_TRUE(dump["app"].isObject());
  EXPECT_EQ(dump["app"].toObject()["W"].toDouble(), 1280);
  // Holds for another dialog and for none at all, as an absent dialog reads as an empty kind.
  EXPECT_NE(dump["dialog"].toObject()["kind"].toString(), "permission") << "the prompt was answered";

  QFile events(tmp.path() + "/events.jsonl");
  ASSERT_TRUE(events.open(QIODevice::ReadOnly));
  QStringList seen;
  // The log has one JSON object per line, and the split leaves an empty piece after the last
  // newline.
  for (const QByteArray& line : events.readAll().split('\n')) {
    if (line.isEmpty()) continue;
    const QJsonObject e = QJsonDocument::fromJson(line).object();
    EXPECT_TRUE(e.contains("kind") && e.contains("frame") && e.contains("ms")) << line.toStdString();
    // Fields that an event lacks add nothing, so the line written by the log command, with neither
    // event nor endpoint, becomes just "script:".
    seen << e["kind"].toString() + ":" + e["event"].toString() + e["endpoint"].toString();
  }
  EXPECT_TRUE(seen.contains("dialog:shown")) << seen.join(' ').toStdString();
  EXPECT_TRUE(seen.contains("dialog:answered")) << seen.join(' ').toStdString();
  EXPECT_TRUE(seen.contains("script:")) << seen.join(' ').toStdString();
}

TEST(KeloProgram, TurnsMovesItsClockDropsTheNetworkAndTakesThePushTokenWhenTold) {
  QTemporaryDir tmp;
  const QByteArray dir = tmp.path().toUtf8();
  const QString script = tmp.path() + "/device.kelo";
  QFile f(script);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The waits fix the order of events: the token is pushed only after the app has registered, and
  // the script ends only after the token event was logged. The three clock lines are checked only
  // by the run ending with exit code 0.
  f.write("frames 2\nturn\nframes 2\ndump " + dir +
          "/turned.json\nnetwork off\nclock +1d\nclock -3h\nclock 2027-01-03T08:00\nnetwork on\n"
          "until \"event\":\"registration\" logged 60000\nlog the token now\npush token TOKEN-XYZ\n"
          "until \"event\":\"token\" logged 60000\n");
  f.close();
  // Permissions are granted ahead because this script has no line that would answer a prompt, and
  // the manual token mode is what lets push token work.
  const ProgramRun r = runKelo({"--offscreen",  "--device",
                                "android-hd",   "--grant-permissions",
                                "--docs",       tmp.path() + "/docs",
                                "--uid",        "TEST-UID-2",
                                "--server",     "http://127.0.0.1:9/",
                                "--push-token", "manual",
                                "--now",        "2027-01-02T23:00",
                                "--timezone",   "Asia/Bangkok",
                                "--script",     script,
                                "--log",        tmp.path() + "/events.jsonl"});
  ASSERT_EQ(r.exit, 0) << r.err.toStdString();
  const QJsonObject app = readJson(tmp.path() + "/turned.json")["app"].toObject();
  EXPECT_EQ(app["W"].toDouble(), 1280) << "the portrait profile turned to landscape";
  EXPECT_EQ(app["H"].toDouble(), 720);

  QFile events(tmp.path() + "/events.jsonl");
  ASSERT_TRUE(events.open(QIODevice::ReadOnly));
  QStringList seen;
  // Empty pieces need no skipping here: they parse to an object without a kind and are filtered
  // out below.
  for (const QByteArray& line : events.readAll().split('\n')) {
    const QJsonObject e = QJsonDocument::fromJson(line).object();
    if (e["kind"] == "push" || e["kind"] == "script") seen << e["event"].toString() + e["text"].toString();
  }
  // Comparing the whole list also proves that there was one registration and one token, with the
  // script's own log line between them.
  EXPECT_EQ(seen, QStringList({"registration", "the token now", "token"})) << seen.join(',').toStdString();
}

TEST(KeloProgram, StopsAtAMissingTargetNamingLineAndName) {
  QTemporaryDir tmp;
  const QString script = tmp.path() + "/bad.kelo";
  QFile f(script);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("frames 1\n\ntap dash/nosuch/tile3\nshot " + tmp.path().toUtf8() + "/never.png\n");
  f.close();
  const ProgramRun r = runKelo({"--offscreen", "--docs", tmp.path() + "/docs", "--uid", "X", "--script", script});
  EXPECT_NE(r.exit, 0);
  EXPECT_TRUE(r.err.contains("bad.kelo:3")) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains("'nosuch'")) << r.err.toStdString();
  EXPECT_FALSE(QFile::exists(tmp.path() + "/never.png"));
}

// Both runs have to end by themselves; one still going after 60 seconds would come back from
// runKelo with empty text and fail the checks on its output. The refusal goes to standard error,
// the help to standard output.
TEST(KeloProgram, RefusesBadArguments) {
  const ProgramRun r = runKelo({"--device", "nokia-3310"});
  EXPECT_NE(r.exit, 0);
  EXPECT_TRUE(r.err.contains("unknown device profile 'nokia-3310'"));
  const ProgramRun help = runKelo({"--help"});
  EXPECT_EQ(help.exit, 0);
  EXPECT_TRUE(help.out.contains("android-fhd"));
}

}  // namespace
}  // namespace runtime
