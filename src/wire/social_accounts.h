// Social accounts file: the Facebook and LINE accounts that the simulated sign-in sheets
// offer, one URL-encoded form a line (written by the school server's demo-devices).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace wire {

struct SocialAccount {
  std::string service;  // "facebook" or "line"
  std::string id;
  std::string token;  // the access token the service hands over
  // Facebook profile.
  std::string firstName, middleName, lastName;
  // LINE profile.
  std::string displayName, statusMessage, pictureUrl;
};

// One line of the file, without its line break.
std::string formatSocialAccount(const SocialAccount& account);
// Every well-formed line of `text`; blank lines, "#" comments, lines that are no form and
// lines of another service or without an id are passed over.
std::vector<SocialAccount> parseSocialAccounts(std::string_view text);

}  // namespace wire
