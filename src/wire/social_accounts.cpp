// Social accounts file: one form a line, read with the reply decoder.
#include "wire/social_accounts.h"

#include "wire/form.h"

namespace wire {

// Turns social accounts into URL-encoded form lines and back. Writing picks the fields by service,
// so a name part set on a LINE account, or a picture on a Facebook one, is not written. Reading
// takes one line at a time and asks its form for the fields of both services.
std::string formatSocialAccount(const SocialAccount& a) {
  if (a.service == "facebook") {
    return encodeForm({{"service", a.service},
                       {"id", a.id},
                       {"token", a.token},
                       {"first", a.firstName},
                       {"middle", a.middleName},
                       {"last", a.lastName}});
  }
  return encodeForm({{"service", a.service},
                     {"id", a.id},
                     {"token", a.token},
                     {"display", a.displayName},
                     {"status", a.statusMessage},
                     {"picture", a.pictureUrl}});
}

std::vector<SocialAccount> parseSocialAccounts(std::string_view text) {
  std::vector<SocialAccount> out;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Without a line break the rest of the text is the last line, and the empty view ends the
    // loop.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    // Done before the blank test, so a lone CR counts as blank and a CRLF file leaves no CR on the
    // last value.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    const auto form = decodeForm(line);
    if (!form) continue;
    SocialAccount a;
    a.service = form->get("service");
    a.id = form->get("id");
    if ((a.service != "facebook" && a.service != "line") || a.id.empty()) continue;
    a.token = form->get("token");
    a.firstName = form->get("first");
    a.middleName = form->get("middle");
    a.lastName = form->get("last");
    a.displayName = form->get("display");
    a.statusMessage = form->get("status");
    a.pictureUrl = form->get("picture");
    out.push_back(std::move(a));
  }
  return out;
}

}  // namespace wire
