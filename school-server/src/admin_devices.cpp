// Devices as the operator sees them: named by the first digits of their identifier's MD5 (as
// the refusal log names them), never by the identifier, which is the device's only credential.
#include "admin_devices.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "crypto.h"
#include "open_store.h"

namespace school {

namespace {

// Lists the devices that reach a person, login or card, and signs one device out. The listing
// prints the first eight digits of each identifier's MD5, and revoking accepts those digits back,
// so the operator can copy from one command to the other. Revoking resolves the text to exactly
// one device before it changes anything.
constexpr size_t kShortId = 8;

std::string shortId(const std::string& uid) { return md5Hex(uid).substr(0, kShortId); }

// Push type 1 or 2 settles the platform whatever the brand. With type 0 the brand decides: Apple
// is iOS, any other brand Android, and no brand gives a dash.
std::string platformOf(const DeviceEntry& d) {
  if (d.pushType == 1 || (d.pushType == 0 && d.brand == "Apple")) return "iOS";
  if (d.pushType == 2 || !d.brand.empty()) return "Android";
  return "-";
}

// Joins whichever parts are known: brand B, model M and version 2.1 give "B M, app 2.1", while a
// version alone gives "app 2.1".
std::string modelOf(const DeviceEntry& d) {
  std::string model = d.brand;
  if (!d.model.empty()) model += (model.empty() ? "" : " ") + d.model;
  if (!d.version.empty()) model += (model.empty() ? "app " : ", app ") + d.version;
  return model.empty() ? "-" : model;
}

std::string cardsOf(Store& store, const DeviceEntry& d) {
  std::string out;
  for (const LinkedCard& l : store.linkedCards(d.accountId)) {
    if (!out.empty()) out += ", ";
    out += l.card.id + (l.mainDevice == d.uid ? "*" : "");
  }
  return out.empty() ? "-" : out;
}

// The devices whose identifier is `text`, or whose identifier's digest begins with it.
std::vector<std::string> devicesNamed(Store& store, const std::string& text) {
  // A full identifier is matched exactly as typed, before any lower-casing, and needs no digest
  // search.
  if (store.device(text)) return {text};
  std::string digits = text;
  std::transform(digits.begin(), digits.end(), digits.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  // At least the eight digits the listing shows and at most the 32 of a whole MD5; other text
  // finds nothing.
  const bool hex = digits.size() >= kShortId && digits.size() <= 32 &&
                   std::all_of(digits.begin(), digits.end(), [](unsigned char ch) { return std::isxdigit(ch); });
  std::vector<std::string> found;
  if (!hex) return found;
  for (const std::string& uid : store.deviceIds()) {
    // A digest cannot be turned back into an identifier, so every known device is hashed and
    // compared by prefix.
    if (md5Hex(uid).compare(0, digits.size(), digits) == 0) found.push_back(uid);
  }
  return found;
}

}  // namespace

int adminDevices(const Options& o) {
  // Each count is 0 or 1, so the sum is 1 exactly when a single selector was given.
  const int named = static_cast<int>(o.count("person") + o.count("account") + o.count("card"));
  if (named != 1) {
    std::fprintf(stderr, "name one of --person, --account or --card\n");
    return 2;
  }
  const auto opened = openStore(o.at("db"), 1);
  Store& store = *opened;
  DeviceOwner by = DeviceOwner::Person;
  std::string value;
  if (o.count("person")) {
    value = o.at("person");
    if (!store.student(value) && !store.staff(value)) {
      std::fprintf(stderr, "no student or staff member %s\n", value.c_str());
      return 1;
    }
  } else if (o.count("card")) {
    by = DeviceOwner::Card;
    value = o.at("card");
    if (!store.card(value)) {
      std::fprintf(stderr, "no card %s\n", value.c_str());
      return 1;
    }
  } else {
    by = DeviceOwner::Login;
    value = o.at("account");
  }
  const std::vector<DeviceEntry> devices = store.devicesReaching(by, value);
  // Having no devices is a valid answer and exits with 0, unlike an unknown person or card, which
  // exits with 1.
  if (devices.empty()) {
    std::fprintf(stderr, "no device is signed in for %s\n", value.c_str());
    return 0;
  }
  std::printf("%-9s %-8s %-32s %-28s %s\n", "DEVICE", "PLATFORM", "MODEL", "ACCOUNT", "CARDS (* main here)");
  for (const DeviceEntry& d : devices) {
    const std::string account =
        std::to_string(d.accountId) + " " + d.role + (d.username.empty() ? "" : " " + d.username);
    std::printf("%-9s %-8s %-32s %-28s %s\n", shortId(d.uid).c_str(), platformOf(d).c_str(), modelOf(d).c_str(),
                account.c_str(), cardsOf(store, d).c_str());
  }
  return 0;
}

int adminRevoke(const Options& o) {
  const auto opened = openStore(o.at("db"), 1);
  Store& store = *opened;
  const std::string& text = o.at(kArgument);
  const std::vector<std::string> found = devicesNamed(store, text);
  if (found.empty()) {
    std::fprintf(stderr, "no device %s\n", text.c_str());
    return 1;
  }
  // A shared prefix is refused rather than resolved to the first match, as that could sign out the
  // wrong device.
  if (found.size() > 1) {
    std::fprintf(stderr, "%s names %zu devices; give more digits\n", text.c_str(), found.size());
    return 1;
  }
  const std::string& uid = found.front();
  bool signedIn = false;
  store.asOneTransaction([&] {
    // Read again inside the transaction, since the device may have signed out or gone after the
    // search above. Account 0 means signed out, and then nothing is written.
    const auto device = store.device(uid);
    signedIn = device && device->accountId != 0;
    if (!signedIn) return;
    store.detachDevice(uid);
    // A revoked device hears nothing more of the account.
    store.setPushToken(uid, "", 0);
  });
  std::printf(signedIn ? "revoked device %s\n" : "device %s is already signed out\n", shortId(uid).c_str());
  return 0;
}

}  // namespace school
