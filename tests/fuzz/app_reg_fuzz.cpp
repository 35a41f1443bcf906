// Fuzzes APP_Reg.php forms in process: device and account registration, the social picture
// hand-over and the push token, from demo devices and unknown ones. The service answers a
// form reply and throws nothing.
#include <cstdlib>

#include "fuzz_input.h"
#include "school_fuzz.h"
#include "wire/form.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const school::Answer a = kelo::fuzz::demoSchool().service->registration(std::string(kelo::fuzz::bytes(data, size)));
  if (a.status != 200 && a.status != 400) std::abort();
  if (!wire::decodeForm(a.body)) std::abort();
  return 0;
}
