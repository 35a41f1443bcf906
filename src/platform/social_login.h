// FacebookLogin and LineLogin ports: social sign-in.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

struct FacebookProfile {
  std::string id;
  std::string firstName;
  std::string middleName;  // empty when there is none
  std::string lastName;
};

// A login that opened (success) or was cancelled or failed.
struct FacebookResult {
  bool success = false;
  std::string accessToken;
  FacebookProfile profile;
};

class FacebookLogin {
 public:
  virtual ~FacebookLogin() = default;
  virtual void init(const std::string& appId) = 0;
  // A login is open: asked for and not yet answered, or opened and not logged out.
  virtual bool isOpen() const = 0;
  virtual void login(const std::vector<std::string>& permissions, std::function<void(FacebookResult)> done) = 0;
  virtual void logout() = 0;
};

struct LineProfile {
  bool success = false;
  std::string userId;
  std::string displayName;
  std::string statusMessage;
  std::string pictureUrl;
  std::string accessToken;
};

class LineLogin {
 public:
  virtual ~LineLogin() = default;
  virtual void login(const std::string& channelId, std::function<void(LineProfile)> done) = 0;
  virtual LineProfile lastProfile() const = 0;
  virtual void logout() = 0;
};

}  // namespace platform
