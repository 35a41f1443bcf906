// BuildSettings: what is fixed per build (server, social services, sandbox mode).
#pragma once

#include <string>

namespace kelo {

struct BuildSettings {
  std::string serverUrl = KELO_SERVER_URL;  // ends in "/"
  std::string facebookAppId = KELO_FACEBOOK_APP_ID;
  std::string lineChannelId = KELO_LINE_CHANNEL_ID;
  std::string graphUrl = KELO_GRAPH_URL;  // ends in "/"
  int sandbox = KELO_SANDBOX;
  std::string sandboxDeviceId = KELO_SANDBOX_DEVICE_ID;
};

}  // namespace kelo
