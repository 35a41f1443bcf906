// WebDialogs: the Dialogs port as the page's own sheets (HTML over the canvas): alerts,
// option alerts, action sheets, the busy dialog and the date and time pickers. Scripts answer
// the topmost sheet as a finger would.
#pragma once

#include <map>

#include "app_events.h"
#include "platform/dialogs.h"
#include "system_answers.h"

namespace runtime::web {

class WebDialogs : public platform::Dialogs, public SystemAnswers {
 public:
  explicit WebDialogs(AppEvents& events) : events_(events) {}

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

  Answer choose(int position) override;
  Answer cancel() override;

  // The topmost open sheet as JSON (kind, title, message, options, cancel), or "null".
  std::string describeJson() const;

  // The page's answers: the chosen option's position (0 cancelled), or the picked moment.
  void chosen(int id, int position);
  void picked(int id, bool any, const platform::Moment& moment);

 private:
  void open(const char* kind, const std::string& title, const std::string& message,
            const std::vector<platform::DialogOption>& options, const std::string& cancelLabel,
            platform::ChoiceDone done);

  AppEvents& events_;
  std::map<int, platform::ChoiceDone> choosing_;
  struct Shown {
    std::string json;  // kind, title, message, options, ...
    int options = 0;   // positions a script may choose (an alert's close button is its one)
    bool cancelable = false;
    bool picker = false;
    bool closeIsCancel = false;  // an alert's one button is its cancel button
  };
  std::map<int, Shown> shown_;  // the open sheets, by id
  std::map<int, platform::PickDone> picking_;
  int next_ = 1;
};

}  // namespace runtime::web
