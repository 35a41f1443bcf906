// Operations registry.
#include "shell/operations.h"

namespace kelo {

// Each entry fills one of its two functions and leaves the other empty; call() tells the kinds
// apart by which one is set.
void Operations::add(std::string name, Plain fn) { entries_[std::move(name)] = Entry{std::move(fn), {}}; }

void Operations::add(std::string name, WithText fn) { entries_[std::move(name)] = Entry{{}, std::move(fn)}; }

bool Operations::has(std::string_view name) const { return entries_.find(name) != entries_.end(); }

void Operations::call(std::string_view name) const { call(name, std::string()); }

void Operations::call(std::string_view name, const std::string& text) const {
  // The table's hash and comparison accept a string_view, so the lookup builds no temporary
  // string.
  const auto it = entries_.find(name);
  if (it == entries_.end()) {
    if (onUnknown) onUnknown(name);
    return;
  }
  // Copy: the operation may register operations and rehash the table.
  const Entry entry = it->second;
  // Without either function set, as after registering an empty one, the call does nothing.
  if (entry.withText) {
    entry.withText(text);
  } else if (entry.plain) {
    entry.plain();
  }
}

}  // namespace kelo
