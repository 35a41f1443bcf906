// SystemLayer: the device's own sheets drawn in the top node "system" of the stage: the
// Dialogs port, the biometric sheet, the permission prompt, the social sign-in sheets, the
// device's settings page for the app, notification banners and haptic marks.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/dialogs.h"
#include "platform/display/stage.h"
#include "platform/image.h"
#include "system_answers.h"

namespace runtime {

class SystemLayer : public platform::Dialogs, public SystemAnswers {
 public:
  using Answer = SystemAnswers::Answer;
  using EventMembers = std::vector<std::pair<std::string, std::string>>;  // name -> JSON text

  // A text's size laid out as the runtime draws it (wrapped within its box's width when it wraps).
  struct TextSize {
    float width = 0;
    float height = 0;
  };
  // What the layer asks of its runtime.
  struct Host {
    // Runs `fn` as an event delivered to the app, now.
    std::function<void(const std::function<void()>& fn)> deliver;
    // The device's local date and time now: where the pickers start.
    std::function<platform::Moment()> now;
    std::function<TextSize(const ui::Text&)> measure;
  };

  // `unit` is pixels per point of the device; `thai` picks the picker's month names.
  SystemLayer(ui::Stage& stage, Host host, double unit, bool thai);
  ~SystemLayer() override;

  // Adds the node "system" as the last child of the stage root.
  void attach();
  // Moves "system" back on top when the app added root children after it.
  void keepOnTop();
  ui::Node* node() const { return root_; }

  void alert(const std::string& title, const std::string& message, const std::string& closeLabel,
             std::function<void()> done) override;
  void optionAlert(const std::string& title, const std::string& message,
                   const std::vector<platform::DialogOption>& options, const std::string& cancelLabel,
                   platform::ChoiceDone done) override;
  void actionSheet(const std::string& title, const std::string& message,
                   const std::vector<platform::DialogOption>& options, const std::string& cancelLabel,
                   platform::ChoiceDone done) override;
  void showProgress(const std::string& title, const std::string& message) override;
  void hideProgress() override;
  void pick(const platform::PickerRequest& request, platform::PickDone done) override;

  // Sheets of the simulated services: Succeed/Fail with the reason; Allow/Deny.
  void biometricPrompt(const std::string& title, const std::string& reason, std::function<void(bool)> done);
  // Ends the haptic marker at once (pictures of the screen never show it).
  void hideHapticMark();
  void permissionPrompt(const std::string& text, std::function<void(bool granted)> done);
  // A social sign-in sheet of `service` ("facebook" or "line"): the accounts to continue
  // as, and Cancel; `done` gets the chosen account's position, 0 for Cancel.
  void socialSheet(const std::string& service, const std::string& title, const std::string& message,
                   const std::vector<std::string>& accounts, platform::ChoiceDone done);
  // The device's settings page for the app with its notification switch: choosing 1 flips
  // the switch (`flip` gives the new state), dismissing it goes back to the app.
  void settingsPage(const std::string& app, bool notificationsOn, std::function<bool()> flip,
                    std::function<void()> back);
  // The camera's view: the sensor's picture (upright) filling the viewfinder, a shutter
  // (option 1) and Cancel. `done` gets 1 for the shutter, 0 for Cancel.
  void cameraView(platform::ImagePtr sensor, platform::ChoiceDone done);
  // The photo library: a grid of `thumbnails` (upright) named by `names`; `done` gets the
  // chosen picture's position, 0 for Cancel.
  void libraryGrid(std::vector<platform::ImagePtr> thumbnails, const std::vector<std::string>& names,
                   platform::ChoiceDone done);
  // A notification banner at the top of the screen for a while; with `tapped` a tap on it
  // closes it and runs `tapped`, else it takes no touches.
  void banner(const std::string& app, const std::string& text, std::function<void()> tapped = {});
  // A brief mark of a haptic at the top of the screen.
  void hapticMark(const std::string& kind);
  // A full-screen view of a simulated service (the scanner's camera view), kept under the
  // dialogs until it is removed.
  ui::Node& addView(std::unique_ptr<ui::Node> view);
  void removeView(ui::Node& view);

  // Answers the topmost dialog that takes answers: option `position` (1-based; a picker's
  // 1 accepts the shown moment), or a dismissal.
  Answer choose(int position) override;
  Answer cancel() override;
  bool hasOpen() const;
  // The topmost open dialog as JSON (kind, title, message, options, ...), or "null".
  std::string describeJson() const;
  // Lays the open dialogs out again for the stage's current size.
  void relayout() { rebuild(); }

  // "shown" and "answered", with the dialog's members, for the event log.
  std::function<void(const std::string& event, const EventMembers& members)> onEvent;

 private:
  struct Dialog;

  void open(std::unique_ptr<Dialog> dialog);
  Dialog* top() const;
  Answer answer(Dialog& dialog, int position);  // 0 dismisses
  void rebuild();
  std::unique_ptr<ui::Node> build(Dialog& d);
  void buildCentred(Dialog& d, ui::Node& n);
  void buildSheet(Dialog& d, ui::Node& n);
  void buildPicker(Dialog& d, ui::Node& n);
  void buildSocial(Dialog& d, ui::Node& n);
  void buildSettings(Dialog& d, ui::Node& n);
  void buildCamera(Dialog& d, ui::Node& n);
  void buildLibrary(Dialog& d, ui::Node& n);
  // How a button label fits a width: at `size` on one line when it can, else shrunk down
  // to three quarters of it, else wrapped at that least size over `height`.
  struct LabelFit {
    float size = 0;
    bool wrap = false;
    float height = 0;
  };
  LabelFit fitLabel(const std::string& label, float width, float size, ui::FontRole role);
  float labelWidth(const std::string& label, float size, ui::FontRole role);
  // A button whose label fits its box less the label inset (`fitLabel`).
  ui::Node& button(ui::Node& parent, const std::string& name, const std::string& label, ui::Rect box, ui::Color color,
                   bool bold, float size, std::function<void()> action);
  ui::Text* addText(ui::Node& n, const std::string& text, ui::Rect box, float size, ui::Color color, ui::FontRole role,
                    ui::Align align = ui::Align::Center);
  float textHeight(const std::string& text, float width, float size, ui::FontRole role);
  void step(Dialog& d, const std::string& column, int by);
  void spin(ui::Node& spinner);
  EventMembers members(const Dialog& d) const;

  ui::Stage& stage_;
  Host host_;
  double u_;
  bool thai_;
  ui::Node* root_ = nullptr;
  ui::Node* haptic_ = nullptr;
  std::vector<ui::Node*> views_;
  ui::Node* banner_ = nullptr;
  std::vector<std::unique_ptr<Dialog>> dialogs_;  // bottom to top
  std::string pressed_;
};

}  // namespace runtime
