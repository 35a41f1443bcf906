// Fuzzes multipart bodies of App_Upload.php in process: the body after a fixed head goes
// through the server's request handling (the library's multipart reader, the fields and the
// file part) to the upload, its device check and the picture inspection. No socket.
#include <cstdlib>

#include "fuzz_input.h"
#include "http_server.h"
#include "school_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static school::HttpServer http(*kelo::fuzz::demoSchool().service);
  const std::string_view body = kelo::fuzz::bytes(data, size);
  std::string request =
      "POST /App_Upload.php HTTP/1.1\r\nHost: school\r\n"
      "Content-Type: multipart/form-data; boundary=kelo-boundary\r\nContent-Length: " +
      std::to_string(body.size()) + "\r\n\r\n";
  request += body;
  const auto answer = http.answerWhole(request);
  if (!answer.bytes.starts_with("HTTP/1.1 ")) std::abort();
  return 0;
}
