// Request handling of the three endpoints, pictures and the Graph and LINE stand-ins.
#include "school_service.h"

#include <cstdio>
#include <exception>

#include "account_pictures.h"
#include "crypto.h"
#include "dates.h"
#include "demo_pictures.h"
#include "images.h"
#include "modes.h"
#include "picture_inspector.h"
#include "picture_reencode.h"
#include "push_notices.h"
#include "registration.h"
#include "repeated_fields.h"
#include "texts.h"
#include "time_zone.h"
#include "wire/json_text.h"

namespace school {
namespace {

// Turns the parts of a request into store and picture operations and the outcome into an Answer.
// The form endpoints build a ModeContext, check the shape of the device identifier, and resolve it
// to a device and account in the same store transaction as the work, so that rights and effects
// rest on one state. A refusal is recorded through the context and still answered as a form, while
// an exception from the transaction becomes a 500. The calendar anchor, once found in the store,
// is kept for later requests.
constexpr size_t kMaxUid = 128;

// A refusal by the rules of a mode keeps status 200 and tells its outcome in the ret field;
// callers pass another status where HTTP itself reports the failure, such as 413 for a picture
// that is too large.
Answer formAnswer(const Reply& reply, int status = 200) { return Answer{status, wire::encodeForm(reply)}; }

// For requests refused before a mode or device is known. The reason goes to stderr alone; the
// client gets a fixed body.
Answer transportFault(const char* endpoint, const char* reason) {
  std::fprintf(stderr, "refused %s: %s\n", endpoint, reason);
  return Answer{400, "ret=-1"};
}

// Fills the context's device and account from `uid`.
void identify(ModeContext& c) {
  // An unknown uid leaves both members untouched, which is why upload empties them before it
  // identifies a second time.
  if (auto found = c.store.identity(c.uid)) {
    c.device = found->first;
    c.account = found->second;
  }
}

}  // namespace

// The store and the clock are held by reference and must outlive the service.
SchoolService::SchoolService(Store& store, const Clock& clock, const std::filesystem::path& dataDir)
    : store_(store), clock_(clock), pictures_(dataDir) {}

SchoolCalendar SchoolService::calendar() {
  if (!anchorKnown_) {
    if (const auto text = store_.meta(kCalendarAnchorKey)) {
      // The anchor is stored before the flag, so a thread that finds the flag set in the check
      // above reads the final anchor. Text that is not an integer gives 0 and still counts as
      // known.
      anchor_ = isInteger(*text) ? static_cast<int>(toInteger(*text)) : 0;
      anchorKnown_ = true;
    }
  }
  return SchoolCalendar(clock_, anchor_, anchorKnown_);
}

Answer SchoolService::core(const std::string& body) {
  const auto form = wire::decodeForm(body);
  if (!form) return transportFault("App_Core.php", "body is not a form");
  // A name sent twice has no single meaning, so the request is refused before any field is used.
  if (repeatedFieldOf(body)) return transportFault("App_Core.php", "a field is repeated");
  const SchoolCalendar calendar = this->calendar();
  ModeContext c{store_, calendar, pictures_, *form, "App_Core.php", form->get("uid"), form->get("lang") == "1", {}, {}};
  const std::string& modeText = form->get("mode");
  // The integer test guards the conversion: an empty or non-numeric mode ends as an unknown mode.
  const ModeEntry* entry = isInteger(modeText) ? findMode(static_cast<int>(toInteger(modeText))) : nullptr;
  if (!entry) {
    c.refuse("unknown mode");
    return formAnswer({{"ret", "-1"}});
  }
  try {
    // Checked after the mode is found, so that the refusal has the shape of that mode's own reply.
    if (!isToken(c.uid, kMaxUid)) {
      c.refuse("missing or malformed device identifier");
      return formAnswer(entry->refused(c));
    }
    // Filled inside the transaction but encoded after it. When the handler or the commit throws,
    // this reply is dropped and the catch below answers 500 instead.
    Reply reply;
    store_.asOneTransaction([&] {
      identify(c);
      if (!c.access.allows(entry->reach)) {
        c.refuse(c.access.refusal());
        reply = entry->refused(c);
      } else {
        reply = entry->handler(c);
      }
    });
    return formAnswer(reply);
  } catch (const std::exception& e) {
    c.refuse(std::string("internal error: ") + e.what());
    return formAnswer(entry->refused(c), 500);
  }
}

Answer SchoolService::upload(const wire::Form& fields, const std::string* file) {
  const SchoolCalendar calendar = this->calendar();
  ModeContext c{store_, calendar, pictures_, fields, "App_Upload.php", fields.get("uid"), fields.get("lang") == "1",
                {},     {}};
  const std::string& mode = fields.get("mode");
  // Modes are compared as exact text, so "072" is not "72". Mode 1 replaces the profile picture, 2
  // the background and 72 a classroom's picture.
  if (mode != "1" && mode != "2" && mode != "72") {
    c.refuse("unknown upload mode");
    return formAnswer({{"ret", "-1"}});
  }
  if (!isToken(c.uid, kMaxUid)) {
    c.refuse("missing or malformed device identifier");
    return formAnswer({{"ret", "-1"}});
  }
  if (!file) {
    c.refuse("no file in field Filedata");
    return formAnswer({{"ret", "-1"}}, 400);
  }
  const bool classroomPicture = mode == "72";
  const Reach reach = classroomPicture ? Reach::Teacher : Reach::Account;
  // The device and its right to upload are known before any work on the picture.
  try {
    // This first transaction only decides; it ends before the picture is decoded, so no connection
    // is held during that work.
    bool allowed = false;
    store_.asOneTransaction([&] {
      identify(c);
      allowed = c.access.allows(reach);
    });
    if (!allowed) {
      c.refuse(c.access.refusal());
      return formAnswer({{"ret", "-1"}});
    }
  } catch (const std::exception& e) {
    c.refuse(std::string("internal error: ") + e.what());
    return formAnswer({{"ret", "-1"}}, 500);
  }
  // The checks run from cheap to costly: what the header claims, then the decode limits, then the
  // whole file, and the re-encoding last.
  const auto header = readPictureHeader(*file);
  if (!header) {
    c.refuse("file is not a JPEG or PNG picture");
    return formAnswer({{"ret", "-1"}}, 415);
  }
  if (!showableOnDevices(*header)) {
    c.refuse("picture too large for the devices to show");
    return formAnswer({{"ret", "-1"}}, 413);
  }
  if (!withinDecodeLimits(*file, *header, PictureLimits{}) || !inspectImage(*file)) {
    c.refuse("file is not a JPEG or PNG picture within the decoding limits");
    return formAnswer({{"ret", "-1"}}, 415);
  }
  // Only the server's own encoding of the pixels is stored: no metadata of the file passes.
  const std::optional<std::string> picture = reencodePicture(*file);
  if (!picture) {
    c.refuse("picture does not decode");
    return formAnswer({{"ret", "-1"}}, 415);
  }
  try {
    // Starts as success. The refusals inside replace it and leave the function normally, so their
    // transaction ends without a picture being stored.
    Reply reply = {{"ret", "1"}};
    store_.asOneTransaction([&] {
      // Again in the transaction that writes: the device may have been revoked meanwhile.
      c.device = {};
      c.account = {};
      identify(c);
      if (!c.access.allows(reach)) {
        c.refuse(c.access.refusal());
        reply = {{"ret", "-1"}};
        return;
      }
      const int64_t now = clock_.now();
      if (classroomPicture) {
        const auto room = c.access.classroom(fields.get("val"));
        if (!room) {
          c.refuse("not this teacher's classroom");
          reply = {{"ret", "-1"}};
          return;
        }
        // The file is not part of the database transaction. Writing it first means that the new
        // picture time is recorded only after the write has returned.
        pictures_.write(PictureStore::classroomPath(room->key), *picture);
        store_.advanceClassroomPictureTime(room->id, now);
      } else {
        replaceAccountPicture(c, mode == "1" ? PictureSlot::Profile : PictureSlot::Background, *picture);
      }
    });
    return formAnswer(reply);
  } catch (const std::exception& e) {
    c.refuse(std::string("internal error: ") + e.what());
    return formAnswer({{"ret", "-1"}}, 500);
  }
}

Answer SchoolService::registration(const std::string& body) {
  const auto form = wire::decodeForm(body);
  if (!form) return transportFault("APP_Reg.php", "body is not a form");
  if (repeatedFieldOf(body)) return transportFault("APP_Reg.php", "a field is repeated");
  const SchoolCalendar calendar = this->calendar();
  // This endpoint names the field UID in capitals, and its refusals carry haspf besides ret.
  ModeContext c{store_, calendar, pictures_, *form, "APP_Reg.php", form->get("UID"), false, {}, {}};
  if (!isToken(c.uid, kMaxUid)) {
    c.refuse("missing or malformed device identifier");
    return formAnswer({{"haspf", "0"}, {"ret", "-1"}});
  }
  try {
    Reply reply;
    store_.asOneTransaction([&] {
      identify(c);
      reply = handleRegistration(c, socialPictures_);
    });
    return formAnswer(reply);
  } catch (const std::exception& e) {
    c.refuse(std::string("internal error: ") + e.what());
    return formAnswer({{"haspf", "0"}, {"ret", "-1"}}, 500);
  }
}

Answer SchoolService::gateArrival(const std::string& authorization, const std::string& body) {
  const std::string_view bearer = "Bearer ";
  // An empty gate token admits nobody. The prefix must stand at position 0 before the rest is cut
  // out, and the comparison takes constant time so that its duration does not tell how much of a
  // token matched.
  const bool allowed = !gateToken_.empty() && authorization.rfind(bearer, 0) == 0 &&
                       constantTimeEqual(std::string_view(authorization).substr(bearer.size()), gateToken_);
  if (!allowed) {
    std::fprintf(stderr, "refused gate/arrival: %s\n", gateToken_.empty() ? "no gate token set" : "wrong gate token");
    return Answer{403, "ret=-1"};
  }
  const auto form = wire::decodeForm(body);
  const std::string cardId = form ? form->get("card") : std::string();
  if (!isToken(cardId, 64)) return transportFault("gate/arrival", "missing or malformed card");
  const SchoolCalendar calendar = this->calendar();
  try {
    bool known = false;
    store_.asOneTransaction([&] {
      const int second = calendar.secondOfDay();
      // A missing setting falls back to the default opening time, and one that does not parse to 8
      // * 3600 = 28800 seconds, which is 08:00. With that value an arrival at second 28799 is on
      // time and one at 28800 is late.
      const int lateFrom =
          parseClockText(store_.meta(kOpeningTimeKey).value_or(kDefaultOpeningTime)).value_or(8 * 3600);
      known = store_.recordArrival(cardId, calendar.storedToday(), second, second >= lateFrom);
      if (known) {
        // The notice is queued in the transaction that records the arrival, so both are kept or
        // neither.
        if (const auto card = store_.card(cardId)) {
          store_.queuePush(cardId, arrivalNotice(*card, clockText(second, false)), "", clock_.now());
        }
      }
    });
    if (!known) {
      std::fprintf(stderr, "refused gate/arrival: unknown card\n");
      return Answer{404, "ret=-1"};
    }
    return formAnswer({{"ret", "1"}});
  } catch (const std::exception& e) {
    std::fprintf(stderr, "gate/arrival failed: %s\n", e.what());
    return Answer{500, "ret=-1"};
  }
}

Answer SchoolService::picture(const std::string& path) {
  const auto bytes = pictures_.readServed(path);
  if (!bytes) return Answer{404, "not found", "text/plain"};
  // The type the bytes read as, never a guess the browser could make into a page.
  const auto header = readPictureHeader(*bytes);
  const char* type = !header ? "application/octet-stream" : header->kind == ImageKind::Png ? "image/png" : "image/jpeg";
  return Answer{200, *bytes, type};
}

Answer SchoolService::health() {
  try {
    (void)store_.meta(kTimeZoneKey);
    return {200, "ok", "text/plain"};
  } catch (const std::exception& e) {
    std::fprintf(stderr, "health check: the store cannot be read: %s\n", e.what());
    return {503, "store unavailable", "text/plain"};
  }
}

Answer SchoolService::graphMe(const std::string& accessToken) {
  // An empty token is refused without a lookup, as it could otherwise match an identity stored
  // with no token.
  const auto identity = accessToken.empty() ? std::nullopt : store_.socialIdentityByToken("facebook", accessToken);
  if (!identity) {
    std::fprintf(stderr, "refused graph/me: unknown access token\n");
    return Answer{400, R"({"error":{"message":"Invalid OAuth access token.","type":"OAuthException","code":190}})",
                  "application/json"};
  }
  return Answer{200,
                wire::jsonObject({{"id", wire::jsonString(identity->externalId)},
                                  {"name", wire::jsonString(identity->name)},
                                  {"email", wire::jsonString(identity->email)}}),
                "application/json"};
}

}  // namespace school

namespace school {

Answer SchoolService::socialPicture(const std::string& provider, const std::string& externalId) {
  const auto identity = store_.socialIdentity(provider, externalId);
  if (!identity) return Answer{404, "not found", "text/plain"};
  uint32_t seed = 0;
  // A base-31 hash that wraps at 32 bits, so the same id gives the same portrait each time: "ab"
  // gives 97 * 31 + 98 = 3105. Reading the characters as unsigned keeps the result equal where
  // char is signed.
  for (const unsigned char ch : identity->externalId) seed = seed * 31 + ch;
  return Answer{200, drawPortrait(400, 400, PortraitLook{seed, provider == "line", true}), "image/png"};
}

}  // namespace school
