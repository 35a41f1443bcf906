// Operations: the registry of AppShell operations callable by name from text.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kelo {

class Operations {
 public:
  using Plain = std::function<void()>;
  using WithText = std::function<void(const std::string&)>;

  // Registers `name`; a second registration of the same name replaces the first.
  void add(std::string name, Plain fn);
  void add(std::string name, WithText fn);
  bool has(std::string_view name) const;

  // Calls `name` with no argument (an operation that takes text gets the empty text).
  void call(std::string_view name) const;
  // Calls `name` with `text` (an operation without argument ignores it).
  void call(std::string_view name, const std::string& text) const;

  // Runs for a name that is not registered; the call itself does nothing.
  std::function<void(std::string_view)> onUnknown;

 private:
  struct Entry {
    Plain plain;
    WithText withText;
  };
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, Entry, Hash, std::equal_to<>> entries_;
};

}  // namespace kelo
