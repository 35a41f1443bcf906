// Account modes: configuration (0), profile (100), password sign-in (1001), account removal
// (2003) and removal of the profile and background pictures (2004, 2005).
#include <algorithm>
#include <cctype>

#include "account_pictures.h"
#include "crypto.h"
#include "modes.h"
#include "school_service.h"
#include "texts.h"
#include "wire/separators.h"
#include "wire/split.h"

namespace school {
namespace {

// "1" when the school offers this device the alternative sign-in panel.
std::string alternativePanel(ModeContext& c) {
  // The stored value is a list of device ids with spaces between them. A missing list or a request
  // without an id gives "0" before the search, so an empty id can never match an empty piece.
  const std::optional<std::string> listed = c.store.meta(kAlternativePanelKey);
  if (!listed || c.uid.empty()) return "0";
  for (std::string_view uid : wire::splitViews(*listed, " ")) {
    if (uid == c.uid) return "1";
  }
  return "0";
}

}  // namespace

Reply modeConfig(ModeContext& c) {
  // Without an account the reply still carries the panel flag, worked out for this device, because
  // a signed-out app needs it to choose its sign-in screen. The table's own refusal would send a
  // fixed "0".
  if (!c.account) return {{"mlist", "-1"}, {"apple", alternativePanel(c)}};
  const Account& a = *c.account;
  std::vector<std::string> codes;
  for (int code : c.store.menu(a.role)) codes.push_back(std::to_string(code));
  return {{"mlist", wire::join(codes, wire::kRecord)},
          {"fbid", a.fbid},
          {"displayname", a.displayName},
          {"displaymsg", a.displayMsg},
          {"email", a.email},
          {"token", a.fbToken},
          {"usern", a.username},
          // The server keeps only a slow salted hash and never hands out a password digest.
          {"md5pwd", ""},
          {"pfing", std::to_string(a.following)},
          {"pfer", std::to_string(a.followers)},
          {"lineuid", a.lineUid},
          {"pf", std::to_string(c.device->pfTime)},
          {"pb", std::to_string(c.device->pbTime)},
          {"apple", alternativePanel(c)}};
}

Reply modeProfile(ModeContext& c) {
  const Account& a = *c.account;
  const std::string r(wire::kRecord);
  const std::string var = plain(a.username) + r + plain(a.displayName) + r + plain(a.displayMsg) + r +
                          plain(a.firstName) + r + plain(a.lastName) + r + plain(a.lineDisplay) + r +
                          std::to_string(a.following) + r + std::to_string(a.followers) + r + plain(a.email);
  std::vector<std::string> cards;
  for (const LinkedCard& l : c.access.cards()) {
    cards.push_back(plain(l.card.id) + "|" + plain(c.tr(l.card.nameEn, l.card.nameTh)) + "|" +
                    std::to_string(l.card.type));
  }
  // The picture stamps as the configuration has them: a pull to refresh renews pictures that
  // another device of the account changed.
  return {{"profilevar", var},
          {"profilelist", wire::join(cards, r)},
          {"pf", std::to_string(c.device->pfTime)},
          {"pb", std::to_string(c.device->pbTime)}};
}

Reply modeSignIn(ModeContext& c) {
  const std::string& val = c.val();
  // Splits at the last bar, since the hex digest cannot contain one but the name may:
  // "a|b|<digest>" gives the name "a|b". An empty name or one over 128 bytes is refused before any
  // hashing.
  const size_t bar = val.rfind('|');
  if (bar == std::string::npos || bar == 0 || bar > 128) {
    c.refuse("malformed sign-in");
    return {{"ret", "-1"}, {"disname", ""}, {"dismsg", ""}};
  }
  const std::string username = val.substr(0, bar);
  std::string digest = val.substr(bar + 1);
  // The digest's text is itself the input to PBKDF2, so upper-case hex would give another hash.
  // The unsigned char parameter matters because tolower is undefined for negative values.
  std::transform(digest.begin(), digest.end(), digest.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  const bool hex = digest.size() == 32 && std::all_of(digest.begin(), digest.end(), [](char ch) {
                     return std::isxdigit(static_cast<unsigned char>(ch));
                   });
  // A digest that is not 32 hex digits skips the lookup but still goes through the hashing below,
  // and ends in the same refusal as a wrong password.
  const auto record = hex ? c.store.passwordRecord(username) : std::nullopt;
  // An unknown name costs the same hashing as a known one.
  const std::string salt = record ? record->salt : "unknown-user";
  // A known account is checked with the count stored beside its hash, so changing the constant
  // does not lock out existing accounts.
  const int iterations = record ? record->iterations : kPasswordIterations;
  const std::string computed = pbkdf2Hex(digest, salt, iterations);
  // The record test must come first, as the right side dereferences it. The comparison's time does
  // not show how many leading characters matched, and the reply does not tell an unknown name from
  // a wrong password.
  if (!record || !constantTimeEqual(computed, record->hash)) {
    c.refuse("sign-in refused");
    return {{"ret", "-1"}, {"disname", ""}, {"dismsg", ""}};
  }
  DeviceFacts facts{c.field("VER"),    c.field("Dname"), c.field("Dbrand"),   c.field("Dmanu"), c.field("Dtype"),
                    c.field("Dmodel"), c.field("Dsku"),  c.field("Dcountry"), c.field("Dlang"), ""};
  c.store.touchDevice(c.uid, &facts);
  c.store.attachDevice(c.uid, record->accountId);
  // c.account was filled before this sign-in and may be empty or another account, so the id comes
  // from the password record.
  joinAccountPictures(c, record->accountId);
  // Read after the attachment for the names in the reply; if the account is gone by now, the names
  // are empty but ret stays "1".
  const auto account = c.store.account(record->accountId);
  return {
      {"ret", "1"}, {"disname", account ? account->displayName : ""}, {"dismsg", account ? account->displayMsg : ""}};
}

// Takes the account off this device: the device's two picture files go, their times advance and
// the link is cut. No account record is deleted here. modeConfig reports a device's picture times
// as pf and pb.
Reply modeRemoveAccount(ModeContext& c) {
  c.pictures.remove(PictureStore::profilePath(c.uid));
  c.pictures.remove(PictureStore::backgroundPath(c.uid));
  c.store.advancePictureTime(c.uid, PictureSlot::Profile, c.now());
  c.store.advancePictureTime(c.uid, PictureSlot::Background, c.now());
  c.store.detachDevice(c.uid);
  return {{"ret", "1"}};
}

// Passes the whole context to the shared helper, where modeRemoveAccount deletes by the device's
// own paths. The reply is "1" whether or not there was a picture.
Reply modeRemoveProfilePicture(ModeContext& c) {
  removeAccountPicture(c, PictureSlot::Profile);
  return {{"ret", "1"}};
}

Reply modeRemoveBackgroundPicture(ModeContext& c) {
  removeAccountPicture(c, PictureSlot::Background);
  return {{"ret", "1"}};
}

}  // namespace school
