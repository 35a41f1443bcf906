// kelo_look_chrome: `kelo` with invisible test-only buttons that open the shell's dialogs, so
// that a script can photograph an action sheet, an option alert and the date-and-time picker.
#include <QGuiApplication>
#include <iostream>

#include "device_runtime.h"
#include "options.h"
#include "shell/app_shell.h"
#include "shell/dialog_texts.h"
#include "shell/overlays.h"

namespace {

struct Trigger {
  const char* name;
  void (*open)(kelo::AppShell& app);
};

void actionSheet(kelo::AppShell& app) {
  const bool th = app.LANG == 1;
  app.overlays.DIALOG_FUNC.clear();  // the choices call nothing here
  app.overlays.DIALOG_ACTION(th ? "รูปภาพโปรไฟล์" : "Your profile picture", "", th ? "ปิด" : "Cancel",
                             th ? "ลบรูปภาพโปรไฟล์|2¦ดูรูปภาพโปรไฟล์|0¦ถ่ายรูปภาพโปรไฟล์|0¦เปลี่ยนรูปภาพโปรไฟล์จากคลังภาพ|0¦"
                                : "Remove profile picture|2¦View profile picture|0¦Take photo for profile picture|0¦"
                                  "Upload profile picture|0¦");
}

void optionAlert(kelo::AppShell& app) {
  const kelo::DialogText& t = kelo::dialogText(kelo::DialogUse::SkipWarning, app.LANG);
  app.overlays.DIALOG_FUNC.clear();
  app.overlays.DIALOG_OPTION(std::string(t.title), std::string(t.message), std::string(t.close),
                             std::string(t.action) + "|2¦");
}

void dateTime(kelo::AppShell& app) {
  const bool th = app.LANG == 1;
  // The habit picker's list: the shell forwards the value only while a picker waits for it.
  app.overlays.DIALOG_FUNC = "0→POPCALSE";
  app.overlays.DIALOG_DATETIME("DT", "", th ? "เลือกวัน" : "Select", th ? "ปิด" : "Cancel", "", "2027-1-15-9-30",
                               "2027-1-15-9-30");
}

// A plain popup content, to see the popup panel over the dimming cover.
class LookPop : public kelo::PopContent {
 public:
  LookPop() : PopContent("lookpop") {
    for (const char* title : {"Popup panel", "หน้าต่างป๊อปอัป"}) {
      addFace().addText(title, {-320, -200, 640, 100}, 54, ui::Color::rgb(0x333333), ui::Align::Center,
                        ui::FontRole::Bold);
    }
    addRect({-360, -240, 720, 480}, ui::Color::rgb(0xFFFFFF, 0));
  }
  void ini() override {}
  void ClearBtn() override {}
};

constexpr int kLookPop = 99;

void popup(kelo::AppShell& app) {
  if (!app.overlays.popContent(kLookPop)) app.overlays.addPopContent(kLookPop, std::make_unique<LookPop>());
  app.overlays.PopOn(kLookPop);
}

void popoff(kelo::AppShell& app) { app.overlays.PopOff(); }

const Trigger kTriggers[] = {
    {"action", actionSheet}, {"option", optionAlert}, {"datetime", dateTime}, {"popup", popup}, {"popoff", popoff}};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  const auto options = runtime::parseOptions(args, error);
  if (!options) {
    std::cerr << "kelo_look_chrome: " << error << "\n\n" << runtime::usage();
    return 2;
  }
  if (options->offscreen) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication qapp(argc, argv);
  QGuiApplication::setApplicationName("kelo");
  runtime::DeviceRuntime device(*options);
  // Tap "look/action", "look/option" or "look/datetime" to open that dialog, "look/popup" and
  // "look/popoff" to open and close a plain popup.
  ui::Node& look = device.stage().root().addNode("look");
  float y = 0;
  for (const Trigger& t : kTriggers) {
    ui::Node& b = look.addNode(t.name);
    b.addRect({0, y, 40, 40}, ui::Color::rgb(0x000000, 0));
    b.onPress = [&device, open = t.open](ui::PointerEvent&) { open(device.app()); };
    y += 50;
  }
  return device.run();
}
