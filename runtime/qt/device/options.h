// Options of `kelo`: the command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "device_clock.h"
#include "device_profiles.h"
#include "platform/push.h"

namespace runtime {

struct Options {
  DeviceProfile device;  // after --size, --dpi and --brand
  bool landscape = false;
  std::string language = "en";
  bool buddhistCalendar = false;
  // The clock's start, a wall time in the device's zone (none: the machine's time), and the
  // device's IANA zone (empty: the machine's).
  std::optional<WallTime> now;
  std::string timeZone;
  std::string uid;   // empty: the kept vendor id
  std::string docs;  // empty: the per-user app data folder
  std::string server;
  std::string graph;           // the Graph base URL; empty: the build setting
  std::string socialAccounts;  // the accounts file of the social sign-in sheets
  std::string cameraDir;       // the simulated camera's "sensor": the pictures of this folder
  std::string photosDir;       // the simulated photo library: the pictures of this folder
  // Apple devices: notifications allowed ahead, not yet asked (the prompt), or denied.
  platform::PushAuthorisation pushPermission = platform::PushAuthorisation::Authorised;
  bool manualPushToken = false;  // the push token arrives only when the script says so
  bool offline = false;
  bool offscreen = false;
  std::string script;
  std::string log;
  std::string scanDir;     // pictures the scanner's camera can be pointed at
  double windowScale = 0;  // 0: fit the desktop
  bool grantPermissions = false;
  bool noBiometrics = false;
  bool help = false;
};

// Parses argv; on a bad argument returns nullopt and sets `error`.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);
std::string usage();

// The locale identifier of the options, e.g. "th_TH@calendar=buddhist".
std::string localeId(const Options& options);

}  // namespace runtime
