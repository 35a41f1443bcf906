// Request line and header lines of an HTTP/1.x request.
#include "request_head.h"

#include <algorithm>
#include <cctype>

namespace school {
namespace {

// Turns the raw bytes of an HTTP/1.x request into a RequestHead, or reports that more bytes are
// needed. The parser first looks for the blank line, then checks the request line, then walks the
// header lines once, remembering the few that decide how the request is framed. A malformed line
// ends the walk at once through refused(), while the verdict on the body's framing waits until the
// last header has been seen. No state outlives a call, so a caller may parse again from the start
// as bytes arrive.
constexpr std::string_view kLineEnd = "\r\n";
constexpr size_t kMaxLengthDigits = 15;

bool isTokenChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) ||
         std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// "METHOD /target HTTP/1.x" with a token method and a target of visible characters.
bool parseRequestLine(std::string_view line, RequestHead& head) {
  const size_t first = line.find(' ');
  // Without a first space the npos is carried over, so the single test below covers both missing
  // spaces.
  const size_t second = first == std::string_view::npos ? first : line.find(' ', first + 1);
  if (second == std::string_view::npos) return false;
  const std::string_view method = line.substr(0, first);
  const std::string_view target = line.substr(first + 1, second - first - 1);
  const std::string_view version = line.substr(second + 1);
  if (method.empty() || !std::all_of(method.begin(), method.end(), isTokenChar)) return false;
  if (target.empty() || target.front() != '/' ||
      !std::all_of(target.begin(), target.end(), [](char c) { return c > 0x20 && c < 0x7f; })) {
    return false;
  }
  if (version != "HTTP/1.1" && version != "HTTP/1.0") return false;
  head.method = method;
  head.path = target.substr(0, target.find('?'));
  return true;
}

// Fields parsed so far stay in the refused head: a bad header line still leaves method and path
// set, while a bad request line leaves them empty.
RequestHead refused(RequestHead head, int status) {
  head.refusal = status;
  return head;
}

}  // namespace

std::optional<RequestHead> parseRequestHead(std::string_view bytes) {
  const size_t blank = bytes.find("\r\n\r\n");
  RequestHead head;
  // A blank line that ends beyond the limit counts as none; the bytes then exceed the limit too,
  // so the result is 431 and not another wait.
  if (blank == std::string_view::npos || blank + 4 > kMaxHeadBytes) {
    if (bytes.size() < kMaxHeadBytes) return std::nullopt;
    return refused(head, 431);
  }
  head.headLength = blank + 4;
  // Keeps the CRLF of the last line but not the blank one, so the searches for a line end below
  // always succeed. For "GET / HTTP/1.1\r\n\r\n" blank is 14, text has 16 bytes and the header
  // loop does not run.
  const std::string_view text = bytes.substr(0, blank + 2);
  size_t at = text.find(kLineEnd);
  if (!parseRequestLine(text.substr(0, at), head)) return refused(head, 400);
  at += kLineEnd.size();
  std::optional<std::string_view> length;
  bool transferCoded = false;
  while (at < text.size()) {
    const size_t end = text.find(kLineEnd, at);
    const std::string_view line = text.substr(at, end - at);
    const size_t colon = line.find(':');
    // A header line is "name: value"; folded continuation lines are refused.
    if (colon == std::string_view::npos || colon == 0 ||
        !std::all_of(line.begin(), line.begin() + static_cast<long>(colon), isTokenChar)) {
      return refused(head, 400);
    }
    const std::string_view name = line.substr(0, colon);
    const std::string_view value = trimmed(line.substr(colon + 1));
    // No control characters but tabs: a bare CR or LF would split the line for another reader.
    if (!std::all_of(value.begin(), value.end(), [](char c) { return c == '\t' || (c >= 0x20 && c != 0x7f); })) {
      return refused(head, 400);
    }
    if (sameName(name, "Content-Length")) {
      const bool number = !value.empty() && value.size() <= kMaxLengthDigits &&
                          std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
      // The digit check comes first because std::stoull throws on text without a number; 15 digits
      // also fit its range. Repeats are compared as numbers, so "5" and "05" agree.
      if (!number || (length && std::stoull(std::string(*length)) != std::stoull(std::string(value)))) {
        return refused(head, 400);
      }
      length = value;
    } else if (sameName(name, "Transfer-Encoding")) {
      transferCoded = true;
    } else if (sameName(name, "X-Forwarded-For")) {
      // A proxy appends the address it took the request from: the last entry is its own.
      const size_t comma = value.rfind(',');
      head.forwardedFor = trimmed(comma == std::string_view::npos ? value : value.substr(comma + 1));
    } else if (sameName(name, "Expect") && sameName(value, "100-continue")) {
      // Offsets count from the start of `bytes` and take in the line's own CRLF, so cutting the
      // range out leaves the neighbouring lines whole.
      head.expectBegin = at;
      head.expectEnd = end + kLineEnd.size();
    }
    at = end + kLineEnd.size();
  }
  // Decided after the loop because the two headers may come in either order: both together give
  // 400, Transfer-Encoding alone 411.
  if (transferCoded) return refused(head, length ? 400 : 411);
  if (length) head.bodyLength = std::stoull(std::string(*length));
  return head;
}

}  // namespace school
