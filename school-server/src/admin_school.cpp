// Setting and showing the school's settings.
#include "admin_school.h"

#include <cstdio>

#include "dates.h"
#include "open_store.h"
#include "time_zone.h"

namespace school {

// Checks the options, stores those given, then prints the school's settings whether or not any
// changed. Every check comes before the store is opened, so a refused value returns 2 with nothing
// written. The writes go through one asOneTransaction call, and the printout reads the store again
// afterwards, so it shows what is held and not what was typed.
int schoolSettings(const Options& o) {
  if (o.count("name-en") != o.count("name-th") ||
      (o.count("name-en") && (o.at("name-en").empty() || o.at("name-th").empty()))) {
    std::fprintf(stderr, "the name is given in both languages: --name-en and --name-th\n");
    return 2;
  }
  if (o.count("timezone") && !TimeZone::named(o.at("timezone"))) {
    std::fprintf(stderr, "unknown time zone %s (an IANA name such as Asia/Bangkok)\n", o.at("timezone").c_str());
    return 2;
  }
  // This tests for a missing result, not for zero: "00:00" parses to 0 seconds and is accepted.
  if (o.count("opening") && !parseClockText(o.at("opening"))) {
    std::fprintf(stderr, "bad --opening %s (HH:MM, the school's local time)\n", o.at("opening").c_str());
    return 2;
  }
  const auto store = openStore(o.at("db"), 1);
  store->asOneTransaction([&] {
    if (o.count("name-en")) store->setSchoolName(o.at("name-en"), o.at("name-th"));
    if (o.count("timezone")) store->setMeta(kTimeZoneKey, o.at("timezone"));
    if (o.count("opening")) store->setMeta(kOpeningTimeKey, o.at("opening"));
  });
  std::printf("name_en: %s\n", store->meta(kSchoolNameEnKey).value_or("").c_str());
  std::printf("name_th: %s\n", store->meta(kSchoolNameThKey).value_or("").c_str());
  std::printf("timezone: %s\n", store->meta(kTimeZoneKey).value_or(kDefaultTimeZone).c_str());
  std::printf("opening: %s\n", store->meta(kOpeningTimeKey).value_or(kDefaultOpeningTime).c_str());
  for (const Term& t : store->terms()) {
    std::printf("term: %d/%d %s %s\n", t.number, t.yearBe, isoDate(t.firstDay).c_str(), isoDate(t.lastDay).c_str());
  }
  return 0;
}

}  // namespace school
