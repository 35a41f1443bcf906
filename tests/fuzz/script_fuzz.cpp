// Fuzzes the device runtime's script language: reading the lines, then running them for a
// few frames on a small stage (targets, finger, typing, waits, dialogs).
#include <QGuiApplication>
#include <cstdlib>

#include "fuzz_input.h"
#include "renderer.h"
#include "script_runner.h"
#include "system_host.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QGuiApplication app(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ui::Stage stage;
  runtime::AppThread thread;
  runtime::Renderer renderer;
  runtime::DeviceClock clock;
  runtime::SystemLayer system(stage, runtime::qtSystemHost(thread, renderer, clock), 2.0, false);
  stage.resize(400, 800);
  ui::Node& holder = stage.root().addNode("dash").addNode("holder");
  holder.addNode("tile3").addRect({0, 0, 40, 20}, ui::Color::rgb(0));
  holder.addNode("field").makeField({});
  system.attach();

  runtime::ScriptRunner::Hooks hooks;
  hooks.shot = [](const std::string&) { return std::string(); };
  hooks.dump = [](const std::string&) { return std::string(); };
  hooks.log = [](const std::string&) {};
  runtime::ScriptRunner runner(stage, system, hooks);
  std::string error;
  if (!runner.loadText("fuzz.kelo", std::string(kelo::fuzz::bytes(data, size)), error)) {
    if (error.rfind("fuzz.kelo:", 0) != 0) std::abort();  // every refusal names its line
    return 0;
  }
  for (int frame = 0; frame < 50 && !runner.finished(); ++frame) {
    stage.frame();
    runner.tick();
  }
  if (runner.finished() && runner.exitCode() != 0 && runner.error().empty()) std::abort();
  return 0;
}
