// Device profiles: the phones and tablets both device runtimes show the app on.
#pragma once

#include <string>
#include <vector>

namespace runtime {

struct DeviceProfile {
  std::string id;  // "iphone-x", ...
  std::string brand;
  std::string name;
  std::string manufacturer;
  std::string type;
  std::string model;
  std::string sku;
  int width = 0;  // portrait pixel size
  int height = 0;
  double dpi = 0;
};

const std::vector<DeviceProfile>& deviceProfiles();
const DeviceProfile* findProfile(const std::string& id);
// Pixels a point (Apple) or dp (Android) of the system's own sheets at `dpi`: whole, as the
// devices have.
double sheetUnit(double dpi);

}  // namespace runtime
