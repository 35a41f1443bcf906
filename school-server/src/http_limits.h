// Size, time and pool limits of the HTTP front.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace school {

struct HttpLimits {
  size_t maxFormBody = 64 * 1024;          // App_Core.php and APP_Reg.php
  size_t maxUploadBody = 8 * 1024 * 1024;  // App_Upload.php, the whole multipart body
  int threads = 8;                         // workers; they only ever see whole requests
  size_t maxConnections = 512;             // open at once; more are answered 503
  // Connections one client address holds open at once; more are answered 503 with Retry-After,
  // so that one phone or script cannot take the slots of the school.
  size_t maxConnectionsPerClient = 64;
  // The address of the proxy in front (nginx), whose connections carry many clients: each of its
  // requests counts against the share of the address its X-Forwarded-For names. Empty: no proxy
  // is trusted, and X-Forwarded-For is never read.
  std::string trustedProxy;
  // A request's head must arrive within this time of its first byte; its body, and later the
  // answer, get this time again plus one second for every `minBytesPerSecond` bytes.
  std::chrono::milliseconds requestDeadline{10'000};
  size_t minBytesPerSecond = 32 * 1024;
  std::chrono::milliseconds keepAliveIdle{5'000};  // between two requests of a connection
  size_t keepAliveRequests = 1000;                 // on one connection
  // Request and answer bytes held at once; a request that would pass it is answered 503.
  size_t maxHeldBytes = 128 * 1024 * 1024;
};

}  // namespace school
