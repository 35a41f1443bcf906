// WebDialogs: the sheets are built by the page's script (kelo_page.js, keloSheets); answers
// come back through kelo_dialog_chosen and kelo_dialog_picked.
#include "web_dialogs.h"

#include <emscripten.h>

#include <cstdio>

#include "wire/json_text.h"

namespace runtime::web {
namespace {

// Shows dialogs and pickers as sheets in the page and brings their answers back to the callers. A
// sheet gets an id from next_; its callback waits in choosing_ or picking_ and its description in
// shown_. The page answers with that id through the exported C functions, which lead to chosen or
// picked; these drop the entries and then deliver the callback through AppEvents. Scripted answers
// from choose and cancel press the topmost sheet in the page instead of running the callback
// themselves. The progress sheet stands apart, with no id and no entry.
EM_JS(void, kelo_sheet_open, (runtime::web::WebDialogs* owner, int id, const char* described), {
  keloSheets.open(id, JSON.parse(UTF8ToString(described)), (position) => Module._kelo_dialog_chosen(owner, id, position));
});

// Closes sheet `id` as its button `position` would (0: its cancel); a picker's OK is 1.
EM_JS(void, kelo_sheet_press, (int id, int position), { keloSheets.press(id, position); });

EM_JS(void, kelo_sheet_progress, (const char* title, const char* message), {
  keloSheets.progress(UTF8ToString(title), UTF8ToString(message));
});

EM_JS(void, kelo_sheet_progress_hide, (), { keloSheets.progress(null); });

EM_JS(void, kelo_sheet_pick, (runtime::web::WebDialogs* owner, int id, const char* described), {
  keloSheets.pick(id, JSON.parse(UTF8ToString(described)), (m) => {
    if (m) {
      Module._kelo_dialog_picked(owner, id, 1, m.year, m.month, m.day, m.hour, m.minute);
    } else {
      // The export takes plain numbers, so a cancelled picker sends 0 for any and zeros for the
      // moment, which picked then ignores.
      Module._kelo_dialog_picked(owner, id, 0, 0, 0, 0, 0, 0);
    }
  });
});

const char* styleName(platform::OptionStyle style) {
  switch (style) {
    case platform::OptionStyle::Positive:
      return "positive";
    case platform::OptionStyle::Destructive:
      return "destructive";
    case platform::OptionStyle::Cancel:
      return "cancel";
    case platform::OptionStyle::Default:
      // Leaves the switch for the return below, so a value outside the enum also gets a valid
      // name.
      break;
  }
  return "default";
}

// Gives a JSON value, quotes included: 5 March 2024, 9:07 becomes "2024-03-05T09:07", and an
// absent moment becomes the bare word null.
std::string momentJson(const std::optional<platform::Moment>& m) {
  if (!m) return "null";
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d", m->year, m->month, m->day, m->hour, m->minute);
  return wire::jsonString(text);
}

}  // namespace

void WebDialogs::open(const char* kind, const std::string& title, const std::string& message,
                      const std::vector<platform::DialogOption>& options, const std::string& cancelLabel,
                      platform::ChoiceDone done) {
  std::vector<std::string> list;
  for (const platform::DialogOption& o : options) {
    list.push_back(wire::jsonObject({{"label", wire::jsonString(o.label)}, {"style", wire::jsonString(styleName(o.style))}}));
  }
  const std::string described = wire::jsonObject({{"kind", wire::jsonString(kind)},
                                             {"title", wire::jsonString(title)},
                                             {"message", wire::jsonString(message)},
                                             {"options", wire::jsonArray(list)},
                                             {"cancel", wire::jsonString(cancelLabel)}});
  // Ids only grow, so the last key in shown_ is the newest sheet, which is what the scripted
  // answers take as topmost.
  const int id = next_++;
  // Both entries are made before the page is called, so an answer finds them however soon it
  // comes.
  choosing_[id] = std::move(done);
  // With no options, an alert's single button is its cancel button. It counts as one choosable
  // position, and choose(1) presses 0 for it.
  const bool alert = std::string(kind) == "alert" && options.empty();
  // With three options and a cancel label, positions 1 to 3 can be chosen and cancel() is allowed;
  // with an empty label, cancel() answers NotCancelable.
  shown_[id] = Shown{described, alert ? 1 : static_cast<int>(options.size()), !cancelLabel.empty(), false, alert};
  kelo_sheet_open(this, id, described.c_str());
}

void WebDialogs::alert(const std::string& title, const std::string& message, const std::string& closeLabel,
                       std::function<void()> done) {
  // The position is dropped, since a plain alert can end in only one way.
  open("alert", title, message, {}, closeLabel, [done = std::move(done)](int) {
    if (done) done();
  });
}

void WebDialogs::optionAlert(const std::string& title, const std::string& message,
                             const std::vector<platform::DialogOption>& options, const std::string& cancelLabel,
                             platform::ChoiceDone done) {
  open("alert", title, message, options, cancelLabel, std::move(done));
}

void WebDialogs::actionSheet(const std::string& title, const std::string& message,
                             const std::vector<platform::DialogOption>& options, const std::string& cancelLabel,
                             platform::ChoiceDone done) {
  open("sheet", title, message, options, cancelLabel, std::move(done));
}

void WebDialogs::showProgress(const std::string& title, const std::string& message) {
  kelo_sheet_progress(title.c_str(), message.c_str());
}

void WebDialogs::hideProgress() { kelo_sheet_progress_hide(); }

void WebDialogs::pick(const platform::PickerRequest& request, platform::PickDone done) {
  const char* mode = request.mode == platform::PickerMode::Date   ? "date"
                     : request.mode == platform::PickerMode::Time ? "time"
                                                                  : "datetime-local";
  const std::string described = wire::jsonObject({{"mode", wire::jsonString(mode)},
                                             {"title", wire::jsonString(request.title)},
                                             {"ok", wire::jsonString(request.okLabel)},
                                             {"cancel", wire::jsonString(request.cancelLabel)},
                                             {"min", momentJson(request.min)},
                                             {"max", momentJson(request.max)},
                                             {"preset", momentJson(request.preset)}});
  const int id = next_++;
  picking_[id] = std::move(done);
  // A picker has one choosable position, its OK button, and can be cancelled whatever its labels
  // are.
  shown_[id] = Shown{described, 1, true, true, false};
  kelo_sheet_pick(this, id, described.c_str());
}

std::string WebDialogs::describeJson() const { return shown_.empty() ? "null" : shown_.rbegin()->second.json; }

SystemAnswers::Answer WebDialogs::choose(int position) {
  if (shown_.empty()) return Answer::NoDialog;
  // These refer into shown_, and the press below may lead to chosen or picked, which erase the
  // entry; read nothing through them after it.
  const auto& [id, sheet] = *shown_.rbegin();
  if (position < 1 || position > sheet.options) return Answer::NoSuchOption;
  kelo_sheet_press(id, sheet.closeIsCancel ? 0 : position);
  return Answer::Done;
}

SystemAnswers::Answer WebDialogs::cancel() {
  if (shown_.empty()) return Answer::NoDialog;
  const auto& [id, sheet] = *shown_.rbegin();
  if (!sheet.cancelable) return Answer::NotCancelable;
  kelo_sheet_press(id, 0);
  return Answer::Done;
}

void WebDialogs::chosen(int id, int position) {
  const auto it = choosing_.find(id);
  if (it == choosing_.end()) return;
  // The callback is moved out and both entries erased before it runs, so it may open another
  // sheet, and a second answer for this id finds nothing and is ignored.
  platform::ChoiceDone done = std::move(it->second);
  choosing_.erase(it);
  shown_.erase(id);
  // Capturing by reference works because deliver runs the function before it returns.
  events_.deliver([&] {
    if (done) done(position);
  });
}

void WebDialogs::picked(int id, bool any, const platform::Moment& moment) {
  const auto it = picking_.find(id);
  if (it == picking_.end()) return;
  platform::PickDone done = std::move(it->second);
  picking_.erase(it);
  shown_.erase(id);
  events_.deliver([&] {
    // No value tells the caller that the picker was cancelled; a picked moment of all zeros would
    // still arrive as a value.
    if (done) done(any ? std::optional<platform::Moment>(moment) : std::nullopt);
  });
}

}  // namespace runtime::web

// Unmangled and kept through linking, because the page's script calls it by name. The owner
// pointer comes back just as it was given to the sheet, so the WebDialogs must outlive its open
// sheets.
extern "C" EMSCRIPTEN_KEEPALIVE void kelo_dialog_chosen(runtime::web::WebDialogs* owner, int id, int position) {
  owner->chosen(id, position);
}

extern "C" EMSCRIPTEN_KEEPALIVE void kelo_dialog_picked(runtime::web::WebDialogs* owner, int id, int any, int year,
                                                        int month, int day, int hour, int minute) {
  owner->picked(id, any != 0, platform::Moment{year, month, day, hour, minute});
}
