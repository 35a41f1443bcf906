// ScriptRunner: drives the app from a script, one command a line, stepped once a frame.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/stage.h"
#include "system_answers.h"

namespace runtime {

class ScriptRunner {
 public:
  struct Hooks {
    std::function<std::string(const std::string& file)> shot;  // error text, empty when written
    std::function<std::string(const std::string& file)> dump;
    std::function<void(const std::string& text)> log;
    // The scanner's camera pointed at a picture, or a code read by its text; error text,
    // empty when done.
    std::function<std::string(const std::string& file)> scan;
    std::function<std::string(const std::string& text)> scanText;
    // A push notification with this text arrives.
    std::function<void(const std::string& text)> notify;
    // The device is tilted further by these degrees of pitch and roll (as the arrow keys do).
    std::function<void(double pitch, double roll)> tilt;
    // The network goes away or comes back.
    std::function<void(bool on)> network;
    // The device turns a quarter (as F5 does).
    std::function<void()> turn;
    // The device's clock moves by `ms`, or is set to a wall time of its zone.
    std::function<void(std::int64_t ms)> clockShift;
    std::function<void(const std::string& wall)> clockSet;  // "YYYY-MM-DDTHH:MM[:SS]", checked
    // The push token arrives (this text, or one made up when empty); error text, empty when done.
    std::function<std::string(const std::string& token)> pushToken;
  };

  ScriptRunner(ui::Stage& stage, SystemAnswers& system, Hooks hooks);

  // Reads and checks every line; false with `error` set on an unreadable file or bad line.
  bool load(const std::string& path, std::string& error);
  bool loadText(const std::string& name, const std::string& text, std::string& error);

  // Runs after each display frame: carries on until a command waits or the script ends.
  void tick();
  bool finished() const { return finished_; }
  int exitCode() const { return exitCode_; }
  const std::string& error() const { return error_; }

  // A stage point for a target: a path from the stage, "**/" and a path found anywhere
  // (visible nodes first), or "@X,Y". Without one, `missing` names what was not found.
  static std::optional<ui::Point> resolve(const ui::Stage& stage, const std::string& target, std::string& missing);
  static ui::Node* findNode(const ui::Stage& stage, const std::string& target, std::string& missing);
  // Shown, and not fully transparent, in itself and every ancestor.
  static bool seen(const ui::Node& node);
  // Seen, and no tween or delayed call runs on it or an ancestor.
  static bool still(ui::Stage& stage, const ui::Node& node);

  // A line written to the event log, for `until TEXT logged`.
  void heard(const std::string& line);

 private:
  struct Line {
    int number = 0;
    std::string verb;
    std::vector<std::string> args;
    std::string rest;  // the text after the verb
  };
  struct Step {
    int framesBefore = 0;
    std::function<void()> act;
  };

  bool parse(const std::string& raw, int number, std::string& error);
  // Runs one line; false when it failed (the script then stops).
  bool execute(const Line& line);
  void fail(const Line& line, const std::string& why);
  bool armNextStep();
  // Whether the awaited state is reached (the wait then ends); past the deadline the script fails.
  bool untilReached();
  std::optional<ui::Point> target(const Line& line, const std::string& text);
  // The point of a press, tap or drag: a node's point only where a finger would reach it.
  std::optional<ui::Point> fingerTarget(const Line& line, const std::string& text);

  ui::Stage& stage_;
  SystemAnswers& system_;
  Hooks hooks_;
  std::string name_;
  std::vector<Line> lines_;
  size_t next_ = 0;
  std::deque<Step> steps_;
  int framesLeft_ = 0;
  // Milliseconds since the runner was made.
  std::int64_t elapsedMs() const;

  std::optional<std::int64_t> waitUntil_;
  std::optional<Line> until_;
  std::vector<std::string> heard_;
  std::int64_t untilDeadline_ = 0;
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
  float fingerX_ = 0, fingerY_ = 0;
  bool finished_ = false;
  int exitCode_ = 0;
  std::string error_;
};

}  // namespace runtime
