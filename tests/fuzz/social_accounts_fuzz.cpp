// Fuzzes the social accounts file: no crash, and every account read is written back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "wire/social_accounts.h"

namespace {

// Each input is parsed, written back one account to a line and parsed again; a changed count or a
// changed account aborts, which the fuzzer reports as a crash. The comparison takes service, id
// and token first, then the name parts for facebook, and the display name, status and picture for
// other services.
bool same(const wire::SocialAccount& a, const wire::SocialAccount& b) {
  if (a.service != b.service || a.id != b.id || a.token != b.token) return false;
  if (a.service == "facebook")
    return a.firstName == b.firstName && a.middleName == b.middleName && a.lastName == b.lastName;
  return a.displayName == b.displayName && a.statusMessage == b.statusMessage && a.pictureUrl == b.pictureUrl;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto accounts = wire::parseSocialAccounts(text);
  std::string written;
  for (const auto& a : accounts) written += wire::formatSocialAccount(a) + "\n";
  const auto again = wire::parseSocialAccounts(written);
  // The count is checked first because the loop below uses the positions of `accounts` to index
  // `again`.
  if (again.size() != accounts.size()) std::abort();
  for (size_t i = 0; i < accounts.size(); ++i) {
    if (!same(accounts[i], again[i])) std::abort();
  }
  return 0;
}
