// Fuzzes the cache files: an offline start reads the configuration, profile and dashboard
// caches and draws what they hold.
#include "fuzz_input.h"
#include "server/caches.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The input: the files' contents in this order, between NUL bytes.
  static const std::vector<std::string> kCaches = {"config", "pf", "dash"};
  const std::vector<std::string> contents = kelo::fuzz::parts(kelo::fuzz::bytes(data, size), kCaches.size());
  kelo::test::Harness h;
  for (std::size_t i = 0; i < kCaches.size(); ++i) h.fake.files.write(h.caches().cachePath(kCaches[i]), contents[i]);
  h.fake.reachability.online = false;
  h.start();
  h.run(3000);
  return 0;
}
