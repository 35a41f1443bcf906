// Pictures shared by the devices of one account.
#include "account_pictures.h"

#include <optional>
#include <vector>

namespace school {
namespace {

std::vector<std::string> sharingDevices(ModeContext& c) {
  std::vector<std::string> uids;
  if (c.account) uids = c.store.devicesOf(c.account->id);
  if (uids.empty()) uids.push_back(c.uid);
  return uids;
}

std::string pathOf(PictureSlot slot, const std::string& uid) {
  return slot == PictureSlot::Profile ? PictureStore::profilePath(uid) : PictureStore::backgroundPath(uid);
}

// The stamps move before the files change: their row locks hold a concurrent change of the
// same account back until this one has committed, so every device ends with the same picture.
std::vector<std::string> advanceStamps(ModeContext& c, PictureSlot slot) {
  std::vector<std::string> paths;
  for (const std::string& uid : sharingDevices(c)) {
    c.store.advancePictureTime(uid, slot, c.now());
    paths.push_back(pathOf(slot, uid));
  }
  return paths;
}

}  // namespace

void replaceAccountPicture(ModeContext& c, PictureSlot slot, const std::string& bytes) {
  c.pictures.writeShared(advanceStamps(c, slot), bytes);
}

void removeAccountPicture(ModeContext& c, PictureSlot slot) {
  for (const std::string& path : advanceStamps(c, slot)) c.pictures.remove(path);
}

void joinAccountPictures(ModeContext& c, int64_t accountId) {
  const std::vector<std::string> devices = c.store.devicesOf(accountId);
  for (const PictureSlot slot : {PictureSlot::Profile, PictureSlot::Background}) {
    for (const std::string& peer : devices) {
      if (peer == c.uid) continue;
      const std::optional<std::string> bytes = c.pictures.readServed(pathOf(slot, peer));
      if (!bytes) continue;
      c.store.advancePictureTime(c.uid, slot, c.now());
      c.pictures.write(pathOf(slot, c.uid), *bytes);
      break;
    }
  }
}

}  // namespace school
