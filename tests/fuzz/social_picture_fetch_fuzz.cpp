// Fuzzes the reply of a social picture fetch: whatever bytes an allowed host answers, the
// picture is taken only when it is a whole JPEG or PNG the devices can show, and what is kept
// is the server's own encoding of it, of the same size.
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
  const auto sent = school::inspectImage(reply);
  const auto info = school::inspectImage(*taken);
  if (!sent || !info || !showableOnDevices(*info)) std::abort();
  // A JPEG may be stood upright by its orientation: its sides may swap.
  const bool same = info->width == sent->width && info->height == sent->height;
  const bool turned = info->width == sent->height && info->height == sent->width;
  if (!same && !turned) std::abort();
  return 0;
}
