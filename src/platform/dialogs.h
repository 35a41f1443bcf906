// Dialogs port: the device's own alerts, option alerts, action sheets, busy dialog, pickers.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class OptionStyle { Default, Positive, Destructive, Cancel };

struct DialogOption {
  std::string label;
  OptionStyle style = OptionStyle::Default;
};

// 1-based position of the chosen option in the order given; 0 when dismissed or cancelled.
using ChoiceDone = std::function<void(int position)>;

// A moment on the Gregorian calendar, local time.
struct Moment {
  int year = 0, month = 1, day = 1, hour = 0, minute = 0;
};

enum class PickerMode { Date, Time, DateTime };

struct PickerRequest {
  PickerMode mode = PickerMode::Date;
  std::string title;  // empty: no title, and a "Today" control
  std::string okLabel;
  std::string cancelLabel;
  std::optional<Moment> min;
  std::optional<Moment> max;
  std::optional<Moment> preset;
  bool buddhistEra = false;  // the picker shows years as Gregorian + 543; moments stay Gregorian
};

// The chosen moment, or nothing when the picker closed without a choice.
using PickDone = std::function<void(std::optional<Moment>)>;

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // An alert with one cancel button; `done` runs when it closes.
  virtual void alert(const std::string& title, const std::string& message, const std::string& closeLabel,
                     std::function<void()> done) = 0;
  // An alert with options; cancelable with `cancelLabel` unless it is empty.
  virtual void optionAlert(const std::string& title, const std::string& message,
                           const std::vector<DialogOption>& options, const std::string& cancelLabel,
                           ChoiceDone done) = 0;
  // An action sheet: the options, then a cancel action labelled `cancelLabel`; cancelable.
  virtual void actionSheet(const std::string& title, const std::string& message,
                           const std::vector<DialogOption>& options, const std::string& cancelLabel,
                           ChoiceDone done) = 0;
  virtual void showProgress(const std::string& title, const std::string& message) = 0;
  virtual void hideProgress() = 0;
  virtual void pick(const PickerRequest& request, PickDone done) = 0;
};

}  // namespace platform
