// Fuzzes the reply of a social picture fetch: whatever bytes an allowed host answers, the
// picture is taken only when it is a whole JPEG or PNG the devices can show, and unchanged.
#include <cstdlib>

#include "fuzz_input.h"
#include "images.h"
#include "social_pictures.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string reply(kelo::fuzz::bytes(data, size));
  const school::SocialPictures pictures({"http://127.0.0.1:8780/graph/"},
                                        [&](const std::string&, size_t) { return std::optional<std::string>(reply); });
  const auto taken = pictures.fetch("http://127.0.0.1:8780/graph/100000000000003/picture");
  if (!taken) return 0;
  if (*taken != reply) std::abort();
  const auto info = school::inspectImage(*taken);
  if (!info || !showableOnDevices(*info)) std::abort();
  return 0;
}
