// Social: Facebook and LINE sign-in, the registration message and the social picture.
#pragma once

#include <string>

#include "platform/social_login.h"
#include "platform/timers.h"
#include "wire/form.h"

namespace kelo {

class AppShell;

class Social {
 public:
  explicit Social(AppShell& app);

  static constexpr int kDelayLoadMs = 3000;

  // The registration message; `v` 1 also refreshes the profile pictures after the reply.
  void AccountUpdate(int v);
  // The social picture message, sent before a registration while SOCIALIMG is set.
  void LoadPF();
  void onCompleteLoadPF(const wire::Form& reply);
  void onCompleteS2S(const wire::Form& reply);
  // The delayed reload of both profile pictures after a registration that asked for it.
  void DelayLoadPF();
  // Arms DelayLoadPF in kDelayLoadMs; one delayed reload at a time, whoever asks for it.
  void laterLoadPF();

  // Facebook sign-in: the login, its opened session and profile, the e-mail lookup.
  void FacebookLogin();
  void fb_sessionOpenedHandler(const platform::FacebookResult& login);
  void fb_sessionInfoHandler(const platform::FacebookProfile& profile);
  void FACEBOOKFindEmail(const std::string& token);
  void FACEBOOKFindEmailBack(const std::string& body);
  // LINE sign-in.
  void LineLogin();
  void loginCompleteHandler();
  void loginErrorHandler();
  void LineAccess();

  // The fields of the two APP_Reg.php messages, in their order, from the current state.
  wire::Fields registrationFields() const;
  wire::Fields socialPictureFields() const;

  // The Graph address of a Facebook profile's picture.
  std::string facebookPicture(const std::string& id) const;

  // A reply refused by the server ("ret" -1): nothing of it is kept; after a social
  // sign-in its identity is forgotten, the service logged out and the user told why.
  void refused();

  int imgupdate = 0;
  platform::TimerId delaypf = 0;
  // The access token of the last LINE sign-in, sent with the registration so that the
  // server can check the LINE id; held in memory only.
  std::string LINETOKEN;

 private:
  enum class Service { None, Facebook, Line };
  // Clears what a social sign-in set: identity, names, picture address, tokens.
  void forgetIdentity();

  AppShell& app;
  Service signingIn_ = Service::None;  // the social sign-in whose registration reply is awaited
};

}  // namespace kelo
