// Social pictures: the allow-list check and the bounded fetch.
#include "social_pictures.h"

#include <httplib.h>

#include "images.h"
#include "picture_inspector.h"
#include "picture_reencode.h"

namespace school {

// Decides whether a picture address may be fetched, fetches it within limits and returns it
// re-encoded. The address check comes first, then the given fetch function or httpGet, then the
// checks of size, header and content, and the re-encoding last. With no prefixes nothing is
// allowed.
SocialPictures::SocialPictures(std::vector<std::string> allowedPrefixes, Fetch fetch)
    : allowed_(std::move(allowedPrefixes)), fetch_(fetch ? std::move(fetch) : Fetch(httpGet)) {}

bool SocialPictures::allowed(const std::string& url) const {
  if (url.find("..") != std::string::npos) return false;
  for (const char c : url) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and would be
    // refused as control bytes.
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f || c == '@' || c == '\\' || c == '#' || c == '%')
      return false;
  }
  for (const std::string& prefix : allowed_) {
    // A prefix names a scheme, host, port and path that end in "/", so that
    // "http://h/graph/" does not admit "http://h/graphics" or "http://h.evil/".
    if (!prefix.empty() && prefix.back() == '/' && url.size() > prefix.size() &&
        url.compare(0, prefix.size(), prefix) == 0)
      return true;
  }
  return false;
}

std::optional<std::string> SocialPictures::fetch(const std::string& url) const {
  if (!allowed(url)) return std::nullopt;
  auto bytes = fetch_(url, kMaxBytes);
  // The size is checked again because a fetch function passed in may not keep to the limit.
  if (!bytes || bytes->size() > kMaxBytes) return std::nullopt;
  // What the header claims is checked before any decode, as for an upload.
  const auto header = readPictureHeader(*bytes);
  if (!header || !showableOnDevices(*header) || !withinDecodeLimits(*bytes, *header, PictureLimits{})) {
    return std::nullopt;
  }
  const auto info = inspectImage(*bytes);
  if (!info || !showableOnDevices(*info)) return std::nullopt;
  return reencodePicture(*bytes);
}

std::optional<std::string> httpGet(const std::string& url, size_t maxBytes) {
  const std::string scheme = "http://";
  if (url.compare(0, scheme.size(), scheme) != 0) return std::nullopt;
  const size_t slash = url.find('/', scheme.size());
  if (slash == std::string::npos) return std::nullopt;
  httplib::Client client(url.substr(0, slash));
  if (!client.is_valid()) return std::nullopt;
  client.set_connection_timeout(5, 0);
  client.set_read_timeout(5, 0);
  client.set_write_timeout(5, 0);
  client.set_follow_location(false);
  std::string body;
  bool tooLarge = false;
  auto result = client.Get(url.substr(slash), [&](const char* data, size_t length) {
    // Tested before appending, so the body never grows past the limit; returning false ends the
    // transfer.
    if (body.size() + length > maxBytes) {
      tooLarge = true;
      return false;
    }
    body.append(data, length);
    return true;
  });
  // A redirect is not followed, so its status ends here as nothing.
  if (!result || tooLarge || result->status != 200) return std::nullopt;
  return body;
}

}  // namespace school
