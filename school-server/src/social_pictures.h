// Social pictures: fetching the picture address of a social sign-in, only from the hosts
// allowed (by default the server's own Graph and LINE stand-ins), bounded in size and time,
// and only when the bytes are a whole JPEG or PNG picture.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace school {

class SocialPictures {
 public:
  // GET of a URL: the body of a 200 reply of at most `maxBytes`, or nothing.
  using Fetch = std::function<std::optional<std::string>(const std::string& url, size_t maxBytes)>;

  static constexpr size_t kMaxBytes = 4 * 1024 * 1024;

  // `allowed` holds URL prefixes ("http://127.0.0.1:8780/graph/"); without `fetch`, HTTP.
  explicit SocialPictures(std::vector<std::string> allowed = {}, Fetch fetch = {});

  // Whether `url` lies under an allowed prefix (no "..", "@", "\\", "#", "%" or control bytes).
  bool allowed(const std::string& url) const;
  // The picture at `url`, when it is allowed, arrives and is a JPEG or PNG the devices can show.
  std::optional<std::string> fetch(const std::string& url) const;

 private:
  std::vector<std::string> allowed_;
  Fetch fetch_;
};

// Plain HTTP GET with 5-second time-outs, no redirects, the body cut off past `maxBytes`.
std::optional<std::string> httpGet(const std::string& url, size_t maxBytes);

}  // namespace school
