// Dialog texts: titles, messages and control labels of the shell's and sign-in dialogs, by language.
#pragma once

#include <string>
#include <string_view>

namespace kelo {

enum class DialogUse {
  Soon,               // a screen or action that is not yet open
  NoNetwork,          // no network and no cached configuration
  SkipWarning,        // skipping the sign-in (option alert)
  RemoveCard,         // removing a linked card (action sheet)
  RemoveAccount,      // removing the account (action sheet)
  Biometric,          // the biometric prompt's reason
  CardMoved,          // a card's main link moved to this device
  RequestFailed,      // a request behind a progress dialog failed
  SocialRefused,      // the server refused a Facebook or LINE sign-in
  PictureSheet,       // the cancel control of a new picture's confirmation sheet
  PictureUnreadable,  // a taken or picked picture that cannot be decoded
  NotSaved,           // a change that never reached the server
};

struct DialogText {
  std::string_view title;
  std::string_view message;       // for CardMoved and SocialRefused: the part before the card id or service
  std::string_view messageAfter;  // for CardMoved and SocialRefused: the part after it
  std::string_view action;        // the option (destructive where the dialog has one)
  std::string_view close;         // the cancel or close control
};

// The texts of `use` in language `lang` (0 English, 1 Thai).
const DialogText& dialogText(DialogUse use, int lang);

// The message of the request-failed alert; an HTTP `status` (0: none came) is named in it.
std::string requestFailedMessage(int status, int lang);

// The message of the card-moved alert for card `id`.
std::string cardMovedMessage(const std::string& id, int lang);

// The message of the refused social sign-in alert for `service` ("Facebook", "LINE").
std::string socialRefusedMessage(const std::string& service, int lang);

}  // namespace kelo
