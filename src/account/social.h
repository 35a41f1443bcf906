// Social: social sign-in and the registration message.
#pragma once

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
  void LineLogin();
  void FacebookLogin();

  // The fields of the two APP_Reg.php messages, in their order, from the current state.
  wire::Fields registrationFields() const;
  wire::Fields socialPictureFields() const;

  int imgupdate = 0;
  platform::TimerId delaypf = 0;

 private:
  AppShell& app;
};

}  // namespace kelo
