// Fuzzes the configuration reply at start-up (mode 0): the menu list, the account fields and
// the picture time-stamps, and what the app builds from them.
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The input: the values of these fields in this order, between NUL bytes.
  static const std::vector<std::string> kFields = {"mlist", "usern",  "displayname", "displaymsg", "email",
                                                   "token", "md5pwd", "pfing",       "pfer",       "lineuid",
                                                   "fbid",  "pf",     "pb",          "apple"};
  const std::string body = kelo::fuzz::reply(kelo::fuzz::bytes(data, size), kFields);
  kelo::test::Harness h;
  h.fake.http.responder = [&](const kelo::test::HttpRequest& r) -> std::optional<platform::HttpResult> {
    if (r.endpoint() != "App_Core.php" || r.field("mode") != "0") return std::nullopt;
    return platform::HttpResult{200, body, {}};
  };
  h.start();
  h.run(3000);
  return 0;
}
