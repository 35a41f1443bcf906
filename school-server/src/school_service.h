// The school server's request handling, independent of the HTTP library: each endpoint
// takes the request's parts and gives status, body and content type.
#pragma once

#include <atomic>
#include <filesystem>
#include <string>

#include "calendar.h"
#include "clock.h"
#include "picture_store.h"
#include "social_pictures.h"
#include "store.h"
#include "wire/form.h"

namespace school {

struct Answer {
  int status = 200;
  std::string body;
  std::string contentType = "application/x-www-form-urlencoded; charset=UTF-8";
};

class SchoolService {
 public:
  SchoolService(Store& store, const Clock& clock, const std::filesystem::path& dataDir);

  // POST App_Core.php with a URL-encoded body.
  Answer core(const std::string& body);
  // POST App_Upload.php: the form fields and the bytes of the one file (nullptr: none).
  Answer upload(const wire::Form& fields, const std::string* file);
  // POST APP_Reg.php with a URL-encoded body.
  Answer registration(const std::string& body);
  // GET of a picture path (without the leading "/").
  Answer picture(const std::string& path);
  // GET graph/me?fields=email,name&access_token=...
  Answer graphMe(const std::string& accessToken);
  // POST gate/arrival from a gate reader: `card=ID`, with "Authorization: Bearer TOKEN" of the
  // gate token; refused (403) while the school has set no token.
  Answer gateArrival(const std::string& authorization, const std::string& body);
  void setGateToken(std::string token) { gateToken_ = std::move(token); }
  // "ok" once a read of the store succeeded; 503 with a short reason when it failed.
  Answer health();
  // GET of a social identity's picture at the stand-ins: graph/ID/picture, line/picture/ID.
  Answer socialPicture(const std::string& provider, const std::string& externalId);
  // Where social pictures may be fetched from (URL prefixes ending in "/").
  void allowSocialPictures(SocialPictures pictures) { socialPictures_ = std::move(pictures); }

 private:
  // The calendar of the school in the store. The anchor is read from the store until it is
  // there (a seed in another process may write it later); once written it never changes.
  SchoolCalendar calendar();

  Store& store_;
  const Clock& clock_;
  PictureStore pictures_;
  std::atomic<int> anchor_{0};
  std::atomic<bool> anchorKnown_{false};
  SocialPictures socialPictures_;
  std::string gateToken_;
};

// The meta key under which a rolling demo school keeps the day it was seeded.
inline constexpr const char* kCalendarAnchorKey = "calendar_anchor";
// The school setting that lists (separated by spaces) the devices offered the alternative sign-in panel.
inline constexpr const char* kAlternativePanelKey = "alternative_panel_devices";

}  // namespace school
