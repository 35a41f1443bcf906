// APP_Reg.php messages.
#include "registration.h"

#include "crypto.h"
#include "texts.h"

namespace school {
namespace {

constexpr size_t kMaxField = 512;

DeviceFacts factsOf(const ModeContext& c) {
  return DeviceFacts{c.field("VER"),    c.field("Dname"), c.field("Dbrand"),   c.field("Dmanu"), c.field("Dtype"),
                     c.field("Dmodel"), c.field("Dsku"),  c.field("Dcountry"), c.field("Dlang"), c.field("Phone")};
}

int pushType(const std::string& text) { return text == "1" ? 1 : text == "2" ? 2 : 0; }

Reply hasPicture(const ModeContext& c) {
  return {{"haspf", c.pictures.exists(PictureStore::profilePath(c.uid)) ? "1" : "0"}};
}

// A Facebook identity counts only when its access token is the one the Graph stand-in
// issued for it; a bare id proves nothing.
std::optional<SocialIdentity> verifiedFacebook(ModeContext& c) {
  const auto identity = c.store.socialIdentity("facebook", c.field("FBID"));
  if (!identity || c.field("Token").empty() || !constantTimeEqual(identity->token, c.field("Token"))) {
    return std::nullopt;
  }
  return identity;
}

Reply facebookSignIn(ModeContext& c, const SocialIdentity* identity) {
  Account profile;
  profile.kind = "facebook";
  profile.role = "parent";
  profile.fbid = identity->externalId;
  profile.firstName = c.field("Uname");
  profile.lastName = c.field("Ulname");
  profile.email = c.field("Uemail").empty() ? identity->email : c.field("Uemail");
  profile.displayName = profile.firstName.empty() ? identity->name : profile.firstName + " " + profile.lastName;
  profile.fbToken = identity->token;
  int64_t accountId = identity->accountId;
  if (accountId == 0) {
    accountId = c.store.createAccount(profile);
    c.store.bindSocialIdentity("facebook", identity->externalId, accountId);
  }
  if (const auto existing = c.store.account(accountId)) {
    profile.displayMsg = existing->displayMsg;
    profile.lineUid = existing->lineUid;
    profile.lineDisplay = existing->lineDisplay;
    profile.lineMsg = existing->lineMsg;
  }
  c.store.updateSocialProfile(accountId, profile);
  c.store.attachDevice(c.uid, accountId);
  return hasPicture(c);
}

// The LINE fields carry no credential, so a LINE id never opens an existing account: it is
// recorded on this device's own account, or starts a new one for this device.
Reply lineSignIn(ModeContext& c) {
  Account profile;
  profile.kind = "line";
  profile.role = "parent";
  profile.lineUid = c.field("lineuid");
  profile.lineDisplay = c.field("linedisplay");
  profile.lineMsg = c.field("linemsg");
  profile.displayName = profile.lineDisplay;
  profile.displayMsg = profile.lineMsg;
  if (!c.account) {
    c.store.attachDevice(c.uid, c.store.createAccount(profile));
    return hasPicture(c);
  }
  Account updated = *c.account;
  updated.lineUid = profile.lineUid;
  updated.lineDisplay = profile.lineDisplay;
  updated.lineMsg = profile.lineMsg;
  if (updated.kind == "line" || updated.kind == "guest") {
    updated.displayName = profile.displayName;
    updated.displayMsg = profile.displayMsg;
  }
  c.store.updateSocialProfile(updated.id, updated);
  return hasPicture(c);
}

Reply registration(ModeContext& c) {
  const bool facebook = !c.field("FBID").empty() && (!c.account || c.account->fbid != c.field("FBID"));
  const bool line =
      !facebook && !c.field("lineuid").empty() && (!c.account || c.account->lineUid != c.field("lineuid"));
  std::optional<SocialIdentity> identity;
  if (facebook && !(identity = verifiedFacebook(c))) {
    c.refuse("unverified Facebook identity");
    return {{"haspf", "0"}, {"ret", "-1"}};
  }
  if (line && c.account && !c.account->lineUid.empty()) {
    c.refuse("device account holds another LINE id");
    return {{"haspf", "0"}, {"ret", "-1"}};
  }
  const DeviceFacts facts = factsOf(c);
  c.store.touchDevice(c.uid, &facts);
  c.store.setPushToken(c.uid, c.field("notitoken"), pushType(c.field("notitype")));
  if (facebook) return facebookSignIn(c, &*identity);
  if (line) return lineSignIn(c);
  if (!c.account) {
    // A device that skips sign-in gets an account of its own without identity.
    Account guest;
    guest.kind = "guest";
    guest.role = "parent";
    c.store.attachDevice(c.uid, c.store.createAccount(guest));
  }
  return hasPicture(c);
}

}  // namespace

Reply handleRegistration(ModeContext& c) {
  for (const auto& [name, value] : c.form.fields()) {
    if (value.size() > kMaxField) {
      c.refuse("oversized registration field");
      return {{"haspf", "0"}, {"ret", "-1"}};
    }
  }
  if (!c.field("socialimg").empty()) {
    // The picture address is recorded; nothing is fetched from outside.
    c.store.touchDevice(c.uid, nullptr);
    c.store.setSocialImage(c.uid, c.field("socialimg"));
    return {{"ret", "1"}};
  }
  if (c.form.has("Uname")) return registration(c);
  c.store.touchDevice(c.uid, nullptr);
  c.store.setPushToken(c.uid, c.field("notitoken"), pushType(c.field("notitype")));
  return {{"ret", "1"}};
}

}  // namespace school
