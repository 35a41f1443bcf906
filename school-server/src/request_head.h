// The head of an HTTP request as the request gate reads it: where the request ends and
// whether it is taken at all, known before any worker sees it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace school {

// A longer head is refused (431).
inline constexpr size_t kMaxHeadBytes = 16 * 1024;

struct RequestHead {
  size_t headLength = 0;  // up to and including the blank line
  size_t bodyLength = 0;  // from Content-Length; 0 without one
  std::string method;
  std::string path;  // without the query
  // The last address of X-Forwarded-For: the client as the proxy in front saw it; empty without.
  std::string forwardedFor;
  // The "Expect: 100-continue" line within the head, answered by the gate: [begin, end).
  size_t expectBegin = 0, expectEnd = 0;
  // The HTTP status refusing the request; 0 when it is taken.
  int refusal = 0;
};

// The head at the start of `bytes`; nullopt while its blank line has not arrived yet and the
// bytes are within kMaxHeadBytes. Refused: a head too long (431), a malformed request line or
// header line (also one with control characters), a Content-Length that is no plain number or that differs from another
// one (400), a body sent with Transfer-Encoding instead of a length (411).
std::optional<RequestHead> parseRequestHead(std::string_view bytes);

}  // namespace school
