// APP_Reg.php messages.
#include "registration.h"

#include <algorithm>

#include "account_pictures.h"
#include "crypto.h"
#include "texts.h"

namespace school {
namespace {

constexpr size_t kMaxField = 512;
// A Web Push subscription: some push services' endpoints alone run to several hundred characters.
constexpr size_t kMaxPushToken = 2048;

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
  joinAccountPictures(c, accountId);
  return hasPicture(c);
}

// A LINE id counts as proven only with the access token the LINE stand-in issued for it.
std::optional<SocialIdentity> verifiedLine(ModeContext& c) {
  const auto identity = c.store.socialIdentity("line", c.field("lineuid"));
  if (!identity || c.field("linetoken").empty() || !constantTimeEqual(identity->token, c.field("linetoken"))) {
    return std::nullopt;
  }
  return identity;
}

// A verified LINE id opens its account (or starts one and keeps it for the id), so a LINE
// sign-in after a reinstall brings the cards back.
Reply verifiedLineSignIn(ModeContext& c, const SocialIdentity& identity) {
  int64_t accountId = identity.accountId;
  std::optional<Account> existing = accountId != 0 ? c.store.account(accountId) : std::nullopt;
  // An id seen for the first time joins this device's account when it holds no LINE id yet,
  // so that cards linked before the sign-in stay.
  const bool joinsDeviceAccount = !existing && c.account && c.account->lineUid.empty();
  if (joinsDeviceAccount) existing = c.account;
  Account profile = existing ? *existing : Account{};
  if (!existing) {
    profile.kind = "line";
    profile.role = "parent";
  }
  if (profile.kind == "guest") profile.kind = "line";
  profile.lineUid = identity.externalId;
  profile.lineDisplay = c.field("linedisplay");
  profile.lineMsg = c.field("linemsg");
  if (profile.kind == "line") {
    profile.displayName = profile.lineDisplay.empty() ? identity.name : profile.lineDisplay;
    profile.displayMsg = profile.lineMsg;
  }
  if (!existing) accountId = c.store.createAccount(profile);
  if (joinsDeviceAccount) accountId = existing->id;
  if (identity.accountId == 0) c.store.bindSocialIdentity("line", identity.externalId, accountId);
  c.store.updateSocialProfile(accountId, profile);
  c.store.attachDevice(c.uid, accountId);
  joinAccountPictures(c, accountId);
  return hasPicture(c);
}

// Without a verified token a LINE id never opens an existing account: it is recorded on
// this device's own account, or starts a new one for this device.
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
  const std::optional<SocialIdentity> lineIdentity = line ? verifiedLine(c) : std::nullopt;
  if (line && !lineIdentity && c.account && !c.account->lineUid.empty()) {
    c.refuse("device account holds another LINE id");
    return {{"haspf", "0"}, {"ret", "-1"}};
  }
  const DeviceFacts facts = factsOf(c);
  c.store.touchDevice(c.uid, &facts);
  c.store.setPushToken(c.uid, c.field("notitoken"), pushType(c.field("notitype")));
  if (facebook) return facebookSignIn(c, &*identity);
  if (lineIdentity) return verifiedLineSignIn(c, *lineIdentity);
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

// The social picture address is recorded; the picture is taken as the device's profile
// picture when it comes from an allowed host and is a JPEG or PNG of bounded size.
Reply socialPicture(ModeContext& c, const SocialPictures& socialPictures) {
  const std::string& address = c.field("socialimg");
  // Fetched before the first write, so that the request's transaction is not held open
  // across the network.
  const auto bytes = socialPictures.fetch(address);
  c.store.touchDevice(c.uid, nullptr);
  c.store.setSocialImage(c.uid, address);
  if (bytes) {
    replaceAccountPicture(c, PictureSlot::Profile, *bytes);
  } else {
    c.refuse("social picture not taken (host not allowed, no reply or no picture)");
  }
  return {{"ret", "1"}};
}

Reply handleRegistration(ModeContext& c, const SocialPictures& socialPictures) {
  for (const auto& [name, value] : c.form.fields()) {
    if (value.size() > (name == "notitoken" ? kMaxPushToken : kMaxField)) {
      c.refuse("oversized registration field");
      return {{"haspf", "0"}, {"ret", "-1"}};
    }
  }
  if (!c.field("socialimg").empty()) return socialPicture(c, socialPictures);
  if (c.form.has("Uname")) return registration(c);
  c.store.touchDevice(c.uid, nullptr);
  c.store.setPushToken(c.uid, c.field("notitoken"), pushType(c.field("notitype")));
  return {{"ret", "1"}};
}

}  // namespace school
