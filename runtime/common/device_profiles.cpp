// The device profiles' facts.
#include "device_profiles.h"

#include <algorithm>
#include <cmath>

namespace runtime {

// Keeps a fixed table of device facts, built on the first call and searched in order by id, and
// separately derives a whole sheet unit from a dpi.
const std::vector<DeviceProfile>& deviceProfiles() {
  static const std::vector<DeviceProfile> profiles = {
      {"iphone-x", "Apple", "iPhone", "Apple", "iPhone10,3", "iPhone X", "iPhone10,3", 1125, 2436, 463},
      {"iphone-8", "Apple", "iPhone", "Apple", "iPhone10,1", "iPhone 8", "iPhone10,1", 750, 1334, 326},
      {"ipad", "Apple", "iPad", "Apple", "iPad7,5", "iPad (6th generation)", "iPad7,5", 1536, 2048, 264},
      {"android-fhd", "Samsung", "Galaxy A5", "samsung", "a5y17lte", "SM-A520F", "a5y17ltexx", 1080, 1920, 480},
      {"android-hd", "Samsung", "Galaxy J5", "samsung", "j5nlte", "SM-J500F", "j5nltexx", 720, 1280, 320},
  };
  return profiles;
}

// The pointer stays valid until exit; an unknown id gives null.
const DeviceProfile* findProfile(const std::string& id) {
  for (const DeviceProfile& p : deviceProfiles()) {
    if (p.id == id) return &p;
  }
  return nullptr;
}

// 463 / 160 = 2.89 gives 3; below 80 dpi the minimum of 1 applies.
double sheetUnit(double dpi) { return std::max(1.0, std::round(dpi / 160.0)); }

}  // namespace runtime
