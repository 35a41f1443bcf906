// Fuzzes the school server's App_Core.php handling: the form body and each mode's `val`
// from any device, demo devices included (the corpus names them).
#include "fuzz_input.h"
#include "school_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = kelo::fuzz::bytes(data, size);
  school::SchoolService& service = *kelo::fuzz::demoSchool().service;
  // Without a NUL the input is the body itself; else mode, uid, val and lang between NULs.
  if (input.find('\0') == std::string_view::npos) {
    service.core(std::string(input));
    return 0;
  }
  service.core(kelo::fuzz::reply(input, {"mode", "uid", "val", "lang"}));
  return 0;
}
