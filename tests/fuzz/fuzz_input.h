// Helpers of the fuzz targets: fuzz bytes as text parts, and the app on the fake platform
// with a reply or cache files taken from them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shell/app_shell.h"
#include "shell/screens.h"
#include "support/harness.h"
#include "support/main_screens.h"
#include "wire/form.h"

namespace kelo::fuzz {

inline std::string_view bytes(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The parts between NUL bytes; the last part takes the rest.
inline std::vector<std::string> parts(std::string_view input, std::size_t count) {
  std::vector<std::string> out;
  while (out.size() + 1 < count) {
    const std::size_t nul = input.find('\0');
    if (nul == std::string_view::npos) break;
    out.emplace_back(input.substr(0, nul));
    input.remove_prefix(nul + 1);
  }
  out.emplace_back(input);
  out.resize(count);
  return out;
}

// A reply of the named fields with values from the input's parts, in the same order.
inline std::string reply(std::string_view input, const std::vector<std::string>& names) {
  const std::vector<std::string> values = parts(input, names.size());
  wire::Fields fields;
  for (std::size_t i = 0; i < names.size(); ++i) fields.emplace_back(names[i], values[i]);
  return wire::encodeForm(fields);
}

// Opens main screen `code` on a fresh app at rest, answers its requests of `mode` with
// `body`, and lets two seconds of timers and frames pass.
inline void openScreenWithReply(int code, int mode, const std::string& body) {
  test::Harness h;
  AppShell& app = *h.app;
  test::restOnMainScreens(app, static_cast<float>(h.fake.device.width), static_cast<float>(h.fake.device.height), code);
  h.fake.http.responder = [&](const test::HttpRequest& r) -> std::optional<platform::HttpResult> {
    if (r.field("mode") != std::to_string(mode)) return std::nullopt;
    return platform::HttpResult{200, body, {}};
  };
  for (Screen* s : app.screens.all()) {
    if (s->code() == code) s->open();
  }
  h.deliver();
  h.run(2000);
}

}  // namespace kelo::fuzz
