// ScriptRunner: commands, targets, waiting on frames, real time, a node's state or a logged event.
#include "script_runner.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "wall_time.h"

namespace runtime {
namespace {

// A drag is made of one step a frame, queued at once.
constexpr long kMaxDragFrames = 1000;

// Carriage returns count as blanks because scripts are read in binary and split at line feeds
// only, so CRLF files parse the same.
std::string trim(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  const size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// A whole number that fits an int.
bool toInt(const std::string& s, long& out) {
  // The end pointer rejects trailing text such as `12x`, and errno catches what overflows a long.
  // The int limits matter where long is wider than int. `out` is written even when the result is
  // false.
  char* end = nullptr;
  errno = 0;
  out = std::strtol(s.c_str(), &end, 10);
  return !s.empty() && *end == '\0' && errno == 0 && out >= INT_MIN && out <= INT_MAX;
}

bool toFloat(const std::string& s, float& out) {
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  return !s.empty() && *end == '\0';
}

// "+90s", "-3h", "+5m", "+1d": a signed whole number of seconds, minutes, hours or days.
std::optional<std::int64_t> clockShiftMs(const std::string& s) {
  if (s.size() < 3 || (s[0] != '+' && s[0] != '-')) return std::nullopt;
  long n = 0;
  // The digit check refuses a second sign or a blank, which strtol would accept, as in `+-5m`. The
  // substring drops the sign and the unit, so `+90s` parses 90 and yields 90000.
  if (!std::isdigit(static_cast<unsigned char>(s[1])) || !toInt(s.substr(1, s.size() - 2), n)) return std::nullopt;
  static const std::pair<char, std::int64_t> kUnitMs[] = {
      {'s', 1000}, {'m', 60'000}, {'h', 3'600'000}, {'d', 86'400'000}};
  for (const auto& [unit, ms] : kUnitMs) {
    // `n` fits an int, so even the largest count of days stays within 64 bits.
    if (s.back() == unit) return (s[0] == '-' ? -1 : 1) * n * ms;
  }
  return std::nullopt;
}

// Depth-first search for a node named `first` from which `rest` resolves.
ui::Node* searchChain(const ui::Node& from, const std::string& first, const std::string& rest, bool visibleOnly) {
  // A name match whose `rest` does not resolve does not end the search; it goes on below that node
  // and then to its siblings.
  auto consider = [&](const ui::Node& c) -> ui::Node* {
    // A hidden node rules out its whole subtree in the visible pass.
    if (visibleOnly && !c.visible) return nullptr;
    if (c.name == first) {
      ui::Node* hit = rest.empty() ? const_cast<ui::Node*>(&c) : c.find(rest);
      if (hit && (!visibleOnly || ScriptRunner::seen(*hit))) return hit;
    }
    return searchChain(c, first, rest, visibleOnly);
  };
  if (const ui::Node* face = from.shownFace()) {
    for (const auto& c : face->children()) {
      if (ui::Node* hit = consider(*c)) return hit;
    }
  }
  for (const auto& c : from.children()) {
    if (ui::Node* hit = consider(*c)) return hit;
  }
  return nullptr;
}

}  // namespace

ScriptRunner::ScriptRunner(ui::Stage& stage, SystemAnswers& system, Hooks hooks)
    : stage_(stage), system_(system), hooks_(std::move(hooks)) {}

// The steady clock keeps waits and deadlines independent of changes to the wall clock.
std::int64_t ScriptRunner::elapsedMs() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started_).count();
}

// A hidden or fully transparent ancestor hides the node as well. Position is not considered, so a
// node off the screen can still count as seen.
bool ScriptRunner::seen(const ui::Node& node) {
  for (const ui::Node* n = &node; n; n = n->parent()) {
    if (!n->visible || n->alpha <= 0) return false;
  }
  return true;
}

ui::Node* ScriptRunner::findNode(const ui::Stage& stage, const std::string& target, std::string& missing) {
  if (target.rfind("**/", 0) == 0) {
    const std::string chain = target.substr(3);
    const size_t slash = chain.find('/');
    const std::string first = chain.substr(0, slash);
    const std::string rest = slash == std::string::npos ? "" : chain.substr(slash + 1);
    // The visible pass goes first so that a hidden node of the same name, earlier in the tree,
    // does not win. The second pass still finds hidden nodes, which lets callers tell a hidden
    // node from an absent one.
    if (ui::Node* hit = searchChain(stage.root(), first, rest, true)) return hit;
    if (ui::Node* hit = searchChain(stage.root(), first, rest, false)) return hit;
    missing = chain;
    return nullptr;
  }
  const ui::Node* at = &stage.root();
  std::string walked;
  std::stringstream parts(target);
  std::string part;
  while (std::getline(parts, part, '/')) {
    // Empty parts are skipped, so `/a//b` means the same as `a/b`.
    if (part.empty()) continue;
    const ui::Node* next = at->child(part);
    if (!next) {
      missing = "'" + part + "'" + (walked.empty() ? " on the stage" : " under '" + walked + "'");
      return nullptr;
    }
    walked += (walked.empty() ? "" : "/") + part;
    at = next;
  }
  return const_cast<ui::Node*>(at);
}

std::optional<ui::Point> ScriptRunner::resolve(const ui::Stage& stage, const std::string& target,
                                               std::string& missing) {
  if (!target.empty() && target[0] == '@') {
    const size_t comma = target.find(',');
    float x = 0, y = 0;
    if (comma == std::string::npos || !toFloat(target.substr(1, comma - 1), x) ||
        !toFloat(target.substr(comma + 1), y)) {
      missing = "a point '" + target + "' (want @X,Y)";
      return std::nullopt;
    }
    return ui::Point{x, y};
  }
  ui::Node* node = findNode(stage, target, missing);
  if (!node) return std::nullopt;
  const ui::Rect b = node->stageBounds();
  // A node without width and height has no middle to aim at, so its own origin is used. Otherwise
  // bounds of (10, 20) sized 100 × 40 give the point (60, 40).
  if (b.w <= 0 && b.h <= 0) return node->toStage({0, 0});
  return ui::Point{b.x + b.w / 2, b.y + b.h / 2};
}

bool ScriptRunner::load(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read the script " + path;
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return loadText(path, text.str(), error);
}

// All lines are checked here, so a bad last line fails the load and not the run.
bool ScriptRunner::loadText(const std::string& name, const std::string& text, std::string& error) {
  name_ = name;
  lines_.clear();
  std::stringstream in(text);
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    // Blank and comment lines are counted too, so error messages show the line as an editor does.
    ++number;
    if (!parse(raw, number, error)) return false;
  }
  return true;
}

bool ScriptRunner::parse(const std::string& raw, int number, std::string& error) {
  const std::string text = trim(raw);
  // A `#` starts a comment only at the beginning of a line; later in the line it is ordinary text.
  if (text.empty() || text[0] == '#') return true;
  Line line;
  line.number = number;
  const size_t space = text.find_first_of(" \t");
  line.verb = text.substr(0, space);
  // The text is kept beside the split words because `type` and several hooks take it whole, with
  // its inner spacing intact.
  line.rest = space == std::string::npos ? "" : trim(text.substr(space + 1));
  std::stringstream words(line.rest);
  for (std::string w; words >> w;) line.args.push_back(w);

  struct Arity {
    const char* verb;
    size_t min, max;
  };
  // A maximum of 999 stands for no upper limit and is reported as "or more". A command added here
  // also needs a branch in execute, which has no fallback for an unknown verb.
  static const Arity kVerbs[] = {{"press", 1, 1},       {"move", 1, 1},     {"release", 0, 1}, {"tap", 1, 1},
                                 {"drag", 3, 4},        {"type", 0, 999},   {"key", 1, 1},     {"choose", 1, 1},
                                 {"cancel", 0, 0},      {"frames", 1, 1},   {"wait", 1, 1},    {"until", 2, 3},
                                 {"shot", 1, 999},      {"dump", 1, 999},   {"log", 0, 999},   {"scan", 1, 999},
                                 {"scan-text", 1, 999}, {"notify", 1, 999}, {"tilt", 2, 2},    {"network", 1, 1},
                                 {"turn", 0, 0},        {"clock", 1, 1},    {"push", 1, 2}};
  const Arity* arity = nullptr;
  for (const Arity& a : kVerbs) {
    if (line.verb == a.verb) arity = &a;
  }
  const std::string where = name_ + ":" + std::to_string(number) + ": ";
  if (!arity) {
    error = where + "unknown command '" + line.verb + "'";
    return false;
  }
  if (line.args.size() < arity->min || line.args.size() > arity->max) {
    error = where + "'" + line.verb + "' takes " + std::to_string(arity->min) +
            (arity->max != arity->min ? (arity->max == 999 ? " or more" : " to " + std::to_string(arity->max)) : "") +
            " arguments";
    return false;
  }
  long n = 0;
  // Zero is allowed: `frames 0` goes straight on to the next line in the same tick.
  if ((line.verb == "frames" || line.verb == "wait" || line.verb == "choose") && (!toInt(line.args[0], n) || n < 0)) {
    error = where + "'" + line.verb + "' wants a whole number, got '" + line.args[0] + "'";
    return false;
  }
  if (line.verb == "key" && line.args[0] != "enter" && line.args[0] != "backspace" && line.args[0] != "tab") {
    error = where + "key wants enter, backspace or tab, got '" + line.args[0] + "'";
    return false;
  }
  if (line.verb == "tilt") {
    for (const std::string& a : line.args) {
      char* end = nullptr;
      std::strtod(a.c_str(), &end);
      if (a.empty() || *end != '\0') {
        error = where + "tilt wants 'tilt PITCH ROLL' in degrees, got '" + a + "'";
        return false;
      }
    }
  }
  if (line.verb == "network" && line.args[0] != "on" && line.args[0] != "off") {
    error = where + "network wants on or off, got '" + line.args[0] + "'";
    return false;
  }
  if (line.verb == "clock" && !clockShiftMs(line.args[0]) && !readWallTime(line.args[0])) {
    error = where +
            "clock wants +N or -N with s, m, h or d (clock +90s), or a local time YYYY-MM-DDTHH:MM[:SS], got '" +
            line.args[0] + "'";
    return false;
  }
  if (line.verb == "push" && line.args[0] != "token") {
    error = where + "push wants 'push token [TEXT]'";
    return false;
  }
  if (line.verb == "until") {
    const std::string& c = line.args[1];
    if (c != "visible" && c != "hidden" && c != "still" && c != "logged") {
      error = where + "until wants 'until TARGET visible|hidden|still [MS]' or 'until TEXT logged [MS]'";
      return false;
    }
    if (line.args.size() > 2 && (!toInt(line.args[2], n) || n < 0)) {
      error = where + "until wants a whole number of milliseconds, got '" + line.args[2] + "'";
      return false;
    }
  }
  lines_.push_back(std::move(line));
  return true;
}

// Ends the run with exit code 2 and drops the queued steps, so the rest of an unfinished tap or
// drag is not carried out.
void ScriptRunner::fail(const Line& line, const std::string& why) {
  error_ = name_ + ":" + std::to_string(line.number) + ": " + line.verb + (line.rest.empty() ? "" : " " + line.rest) +
           ": " + why;
  finished_ = true;
  exitCode_ = 2;
  steps_.clear();
}

// Records the failure itself, so a caller that gets no point only has to return.
std::optional<ui::Point> ScriptRunner::target(const Line& line, const std::string& text) {
  std::string missing;
  auto p = resolve(stage_, text, missing);
  if (!p) fail(line, "no node " + missing);
  return p;
}

std::optional<ui::Point> ScriptRunner::fingerTarget(const Line& line, const std::string& text) {
  const auto p = target(line, text);
  // A point given as @X,Y is taken as it stands, without the checks below.
  if (!p || text[0] == '@') return p;
  // A finger reaches only what a person can see there: a point on the screen, not under
  // another screen, the chrome or a system sheet. (Within one screen, a press on a text may
  // well land on the page beneath it, which is how pages take drags.)
  const auto at = " at (" + std::to_string(static_cast<int>(p->x)) + ", " + std::to_string(static_cast<int>(p->y)) + ")";
  // The right and bottom edges are outside: on a stage 640 wide, x = 640 is already off the
  // screen.
  if (p->x < 0 || p->y < 0 || p->x >= stage_.width() || p->y >= stage_.height()) {
    fail(line, text + " lies off the screen" + at);
    return std::nullopt;
  }
  // Climbs to the ancestor directly under the root: for root/page/list/row it gives `page`. Two
  // nodes with the same result belong to the same screen.
  const auto topLevel = [](const ui::Node* n) {
    while (n && n->parent() && n->parent()->parent()) n = n->parent();
    return n;
  };
  std::string missing;
  const ui::Node* hit = stage_.hitTest(p->x, p->y);
  // A system sheet's own cover is what a tap beside the sheet lands on, which a person may mean.
  const bool besideSheet = hit && hit->parent() && hit->parent()->name == "system";
  // Where the hit test finds nothing, nothing covers the target and the point is accepted.
  if (hit && !besideSheet && topLevel(hit) != topLevel(findNode(stage_, text, missing))) {
    std::string path;
    // The root is left out of the path, so it reads like a target the script could use.
    for (const ui::Node* n = hit; n && n->parent(); n = n->parent()) path = "/" + n->name + path;
    fail(line, text + " is covered" + at + " by " + path.substr(1));
    return std::nullopt;
  }
  return p;
}

// Moves the script on by one frame. Pending waits are settled first, then queued steps run, and
// only then new lines, so a line never starts before the gesture ahead of it has finished.
void ScriptRunner::tick() {
  if (finished_) return;
  // A count of 3 holds the script for two ticks and lets it go on in the third.
  if (framesLeft_ > 0 && --framesLeft_ > 0) return;
  if (waitUntil_) {
    if (elapsedMs() < *waitUntil_) return;
    waitUntil_.reset();
  }
  if (until_ && !untilReached()) return;
  while (!steps_.empty()) {
    Step s = std::move(steps_.front());
    steps_.pop_front();
    s.act();
    // Steps without a wait run in the same tick; one with a wait ends the tick here.
    if (armNextStep()) return;
  }
  while (next_ < lines_.size()) {
    const Line& line = lines_[next_++];
    // A false result means that fail has already recorded the error and finished the run.
    if (!execute(line)) return;
    armNextStep();
    // A node that is already shown needs no frame of waiting.
    if (until_ && !untilReached()) return;
    // Commands that leave nothing pending follow each other within one tick, so `type` and then
    // `key enter` share a frame.
    if (framesLeft_ > 0 || waitUntil_ || !steps_.empty()) return;
  }
  // Reached only when the lines are used up and nothing is pending, so a closing `wait` or `drag`
  // is played out first.
  finished_ = true;
}

// Ancestors are checked for tweens as well, since a moving parent carries the node with it. Tweens
// on the node's own children do not count.
bool ScriptRunner::still(ui::Stage& stage, const ui::Node& node) {
  for (const ui::Node* n = &node; n; n = n->parent()) {
    if (!n->visible || n->alpha <= 0 || stage.tweener().isTweening(*n)) return false;
  }
  return true;
}

void ScriptRunner::heard(const std::string& line) { heard_.push_back(line); }

bool ScriptRunner::untilReached() {
  const std::string& subject = until_->args[0];
  const std::string& condition = until_->args[1];
  std::string missing;
  bool reached = false;
  std::string why;
  if (condition == "logged") {
    // The search covers everything in heard_, so an event logged before the `until` line began
    // satisfies it too.
    reached = std::any_of(heard_.begin(), heard_.end(),
                          [&](const std::string& l) { return l.find(subject) != std::string::npos; });
    why = "no event with '" + subject + "' in the log";
  } else {
    const ui::Node* n = findNode(stage_, subject, missing);
    if (condition == "hidden") {
      // A node that does not exist counts as hidden, so waiting for a removed node succeeds.
      reached = !n || !seen(*n);
      why = "still visible";
    } else if (condition == "still") {
      reached = n && still(stage_, *n);
      why = !n ? "no node " + missing : seen(*n) ? "still moving" : "not visible";
    } else {
      reached = n && seen(*n);
      why = n ? "still not visible" : "no node " + missing;
    }
  }
  if (reached) {
    until_.reset();
    return true;
  }
  // The deadline is looked at after the condition, so a condition met in the very last tick still
  // passes, and a limit of 0 gets one check.
  if (elapsedMs() >= untilDeadline_) {
    // fail reads the line through until_, so the reset has to come after it.
    fail(*until_, why);
    until_.reset();
  }
  return false;
}

bool ScriptRunner::armNextStep() {
  if (steps_.empty() || steps_.front().framesBefore <= 0) return false;
  // The wait counts from the frame of the action before it.
  framesLeft_ = steps_.front().framesBefore;
  // Zero marks the wait as already handed to framesLeft_, so it is not counted twice.
  steps_.front().framesBefore = 0;
  return true;
}

// Carries out one line, or starts it: waits and gestures only set state or queue steps that tick
// works through later. Each false return follows a call to fail.
bool ScriptRunner::execute(const Line& line) {
  const std::string& v = line.verb;
  auto finger = [&](ui::Point p) {
    fingerX_ = p.x;
    fingerY_ = p.y;
  };
  if (v == "press" || v == "move" || v == "tap") {
    // A move may go to any point that resolves, even one that is covered or off the screen; only a
    // finger coming down is held to the stricter check.
    const auto p = v == "move" ? target(line, line.args[0]) : fingerTarget(line, line.args[0]);
    if (!p) return false;
    finger(*p);
    if (v == "move") {
      stage_.pointerMove(p->x, p->y);
    } else {
      stage_.pointerDown(p->x, p->y);
    }
    // The finger lifts two ticks after it goes down. The point is copied into the step because `p`
    // is gone by then.
    if (v == "tap") steps_.push_back({2, [this, p = *p] { stage_.pointerUp(p.x, p.y); }});
  } else if (v == "release") {
    if (!line.args.empty()) {
      const auto p = target(line, line.args[0]);
      if (!p) return false;
      finger(*p);
    }
    // Without a target the finger lifts where the last press, move, tap or drag left it.
    stage_.pointerUp(fingerX_, fingerY_);
  } else if (v == "drag") {
    const auto p = fingerTarget(line, line.args[0]);
    if (!p) return false;
    float dx = 0, dy = 0;
    long frames = 10;
    // The numbers of a drag are checked here and not in parse, so a malformed one fails when its
    // line is reached.
    if (!toFloat(line.args[1], dx) || !toFloat(line.args[2], dy) ||
        (line.args.size() > 3 && !toInt(line.args[3], frames)) || frames < 1 || frames > kMaxDragFrames) {
      fail(line, "wants drag TARGET DX DY [FRAMES], FRAMES from 1 to " + std::to_string(kMaxDragFrames));
      return false;
    }
    finger(*p);
    stage_.pointerDown(p->x, p->y);
    for (long i = 1; i <= frames; ++i) {
      // Each point is computed from the start and not from the previous one, so rounding does not
      // add up. From x = 100 with DX 50 over 10 frames the finger passes 105, 110 and so on to
      // 150.
      const ui::Point at{p->x + dx * i / frames, p->y + dy * i / frames};
      steps_.push_back({1, [this, at] {
                          fingerX_ = at.x;
                          fingerY_ = at.y;
                          stage_.pointerMove(at.x, at.y);
                        }});
    }
    // The release has a frame of its own after the last move, so a drag of 10 frames ends 11 ticks
    // after the press.
    steps_.push_back({1, [this] { stage_.pointerUp(fingerX_, fingerY_); }});
  } else if (v == "type") {
    // Leading and trailing blanks were trimmed in parse, so only the inner spacing reaches the
    // stage.
    stage_.typeText(line.rest);
  } else if (v == "key") {
    const std::string& k = line.args[0];
    stage_.keyPress(k == "enter" ? ui::Key::Enter : k == "backspace" ? ui::Key::Backspace : ui::Key::Tab);
  } else if (v == "choose" || v == "cancel") {
    // atoi is enough here because parse has already refused anything but a whole number from 0 up
    // that fits an int.
    const SystemAnswers::Answer a = v == "choose" ? system_.choose(std::atoi(line.args[0].c_str())) : system_.cancel();
    switch (a) {
      case SystemAnswers::Answer::Done:
        break;
      case SystemAnswers::Answer::NoDialog:
        fail(line, "no dialog is open");
        return false;
      case SystemAnswers::Answer::NoSuchOption:
        fail(line, "the open dialog has no such option");
        return false;
      case SystemAnswers::Answer::NotCancelable:
        fail(line, "the open dialog cannot be dismissed");
        return false;
    }
  } else if (v == "frames") {
    framesLeft_ = std::atoi(line.args[0].c_str());
  } else if (v == "wait") {
    waitUntil_ = elapsedMs() + std::atol(line.args[0].c_str());
  } else if (v == "until") {
    // Without a limit of its own, an `until` gives up after ten seconds.
    long ms = 10000;
    if (line.args.size() > 2) toInt(line.args[2], ms);
    until_ = line;
    untilDeadline_ = elapsedMs() + ms;
  } else if (v == "shot" || v == "dump") {
    // These two hooks are called without a check, so both have to be set before a script uses
    // them. Their result is an error text, empty on success.
    const std::string err = v == "shot" ? hooks_.shot(line.rest) : hooks_.dump(line.rest);
    if (!err.empty()) {
      fail(line, err);
      return false;
    }
  } else if (v == "log") {
    if (hooks_.log) hooks_.log(line.rest);
  } else if (v == "scan" || v == "scan-text") {
    const auto& hook = v == "scan" ? hooks_.scan : hooks_.scanText;
    // A missing scanner hook fails the script, as a missing push hook does, while `log`, `notify`,
    // `tilt`, `network`, `turn` and `clock` do nothing without theirs.
    const std::string err = hook ? hook(line.rest) : "this device has no scanner";
    if (!err.empty()) {
      fail(line, err);
      return false;
    }
  } else if (v == "notify") {
    if (hooks_.notify) hooks_.notify(line.rest);
  } else if (v == "tilt") {
    if (hooks_.tilt)
      hooks_.tilt(std::strtod(line.args[0].c_str(), nullptr), std::strtod(line.args[1].c_str(), nullptr));
  } else if (v == "network") {
    if (hooks_.network) hooks_.network(line.args[0] == "on");
  } else if (v == "turn") {
    if (hooks_.turn) hooks_.turn();
  } else if (v == "clock") {
    // A shift is tried first. What is not a shift was accepted by parse as a local time, so its
    // text goes to clockSet unchanged.
    if (const auto ms = clockShiftMs(line.args[0])) {
      if (hooks_.clockShift) hooks_.clockShift(*ms);
    } else if (hooks_.clockSet) {
      hooks_.clockSet(line.args[0]);
    }
  } else if (v == "push") {
    // `push token` without a text passes an empty string to the hook.
    const std::string err = hooks_.pushToken ? hooks_.pushToken(line.args.size() > 1 ? line.args[1] : "")
                                             : "this device has no push service";
    if (!err.empty()) {
      fail(line, err);
      return false;
    }
  }
  // Runs after each command that did not fail, including those that only call a hook or start a
  // wait.
  stage_.markDirty();
  return true;
}

}  // namespace runtime
