// Options of kelo: profiles, overrides and the locale they give the device.
#include "options.h"

#include <gtest/gtest.h>

namespace runtime {
namespace {

// Runs parseOptions for the tests and hands back its result, which is empty when the arguments are
// refused. The message goes through a local string, so callers that don't care about it can leave
// out the pointer; when one is given it is overwritten on success too.
std::optional<Options> parse(std::vector<std::string> args, std::string* error = nullptr) {
  std::string e;
  auto o = parseOptions(args, e);
  if (error) *error = e;
  return o;
}

TEST(Options, ProfilesGiveBrandSizeAndDensity) {
  struct Row {
    const char* id;
    const char* brand;
    int w, h;
    double dpi;
  };
  // Three profiles share one brand and two the other, so the size and density columns are what
  // tell the rows apart.
  const Row rows[] = {{"iphone-x", "Apple", 1125, 2436, 463},
                      {"iphone-8", "Apple", 750, 1334, 326},
                      {"ipad", "Apple", 1536, 2048, 264},
                      {"android-fhd", "Samsung", 1080, 1920, 480},
                      {"android-hd", "Samsung", 720, 1280, 320}};
  for (const Row& r : rows) {
    const auto o = parse({"--device", r.id});
    // Stops the test here on a refused profile, because the lines below dereference the optional.
    ASSERT_TRUE(o) << r.id;
    EXPECT_EQ(o->device.brand, r.brand) << r.id;
    EXPECT_EQ(o->device.width, r.w) << r.id;
    EXPECT_EQ(o->device.height, r.h) << r.id;
    // Exact comparison of doubles is fine here: these whole numbers have exact representations.
    EXPECT_EQ(o->device.dpi, r.dpi) << r.id;
  }
  // An empty argument list is valid and picks this profile.
  EXPECT_EQ(parse({})->device.id, "iphone-x");
}

TEST(Options, OverridesAndLocale) {
  // Every value given differs from the android-hd profile's own (720 x 1280, 320 dpi, Samsung), so
  // an override that was dropped would show below.
  const auto o = parse({"--device",
                        "android-hd",
                        "--size",
                        "800x1200",
                        "--dpi",
                        "300",
                        "--brand",
                        "Xiaomi",
                        "--landscape",
                        "--lang",
                        "th",
                        "--calendar",
                        "buddhist",
                        "--server",
                        "http://127.0.0.1:8/x",
                        "--offline",
                        "--grant-permissions",
                        "--no-biometrics",
                        "--window-scale",
                        "0.5"});
  ASSERT_TRUE(o);
  EXPECT_EQ(o->device.width, 800);
  EXPECT_EQ(o->device.height, 1200);
  EXPECT_EQ(o->device.dpi, 300);
  EXPECT_EQ(o->device.brand, "Xiaomi");
  // The four switches take no value; each is followed directly by the next option or by the end of
  // the list.
  EXPECT_TRUE(o->landscape && o->offline && o->grantPermissions && o->noBiometrics);
  EXPECT_EQ(o->server, "http://127.0.0.1:8/x/") << "the base URL ends in /";
  EXPECT_EQ(localeId(*o), "th_TH@calendar=buddhist");
  // The language changes but the region stays TH, and without --calendar no calendar suffix is
  // added.
  EXPECT_EQ(localeId(*parse({"--lang", "en"})), "en_TH");
  EXPECT_DOUBLE_EQ(o->windowScale, 0.5);
}

TEST(Options, SocialServicesAndThePushPermission) {
  // The graph address is given without its final slash, which the parser adds, as it does for
  // --server.
  const auto o =
      parse({"--graph", "http://127.0.0.1:9/graph", "--social-accounts", "acc.txt", "--push-permission", "ask"});
  ASSERT_TRUE(o);
  EXPECT_EQ(o->graph, "http://127.0.0.1:9/graph/");
  EXPECT_EQ(o->socialAccounts, "acc.txt");
  EXPECT_EQ(o->pushPermission, platform::PushAuthorisation::NotDetermined);
  EXPECT_EQ(parse({"--push-permission", "denied"})->pushPermission, platform::PushAuthorisation::Denied);
  EXPECT_EQ(parse({})->pushPermission, platform::PushAuthorisation::Authorised) << "allowed ahead by default";
  EXPECT_FALSE(parse({})->manualPushToken) << "the token comes on its own by default";
  // Naming the default outright gives the same result as leaving the option out.
  EXPECT_FALSE(parse({"--push-token", "auto"})->manualPushToken);
  EXPECT_TRUE(parse({"--push-token", "manual"})->manualPushToken);
}

TEST(Options, TheClocksStartAndTimeZone) {
  struct Row {
    std::vector<std::string> args;
    const char* start;  // the wall time, empty for none
    const char* zone;
  };
  // Seconds may be left out and then count as zero: 08:00 becomes 08:00:00. The two options work
  // in either order, and a zone alone sets no start time.
  const Row rows[] = {
      {{}, "", ""},
      {{"--now", "2027-01-03T08:00"}, "2027-01-03 08:00:00", ""},
      {{"--now", "2027-01-03T08:00:30", "--timezone", "Asia/Bangkok"}, "2027-01-03 08:00:30", "Asia/Bangkok"},
      {{"--timezone", "America/New_York", "--now", "2027-07-01T23:59"}, "2027-07-01 23:59:00", "America/New_York"},
      {{"--timezone", "Europe/London"}, "", "Europe/London"},
  };
  for (const Row& r : rows) {
    std::string error;
    const auto o = parse(r.args, &error);
    ASSERT_TRUE(o) << error;
    // A missing start time becomes an empty string, so one comparison serves the rows with and
    // without --now.
    const std::string start =
        o->now ? (o->now->date.toString("yyyy-MM-dd") + " " + o->now->time.toString("HH:mm:ss")).toStdString() : "";
    EXPECT_EQ(start, r.start);
    EXPECT_EQ(o->timeZone, r.zone);
  }
}

TEST(Options, CaFileNamesPemCertificates) {
  const auto o = parse({"--ca-file", KELO_RUNTIME_TEST_DATA "/test_ca.pem"});
  ASSERT_TRUE(o);
  // The path is kept as it was given; without the option it stays empty.
  EXPECT_EQ(o->caFile, KELO_RUNTIME_TEST_DATA "/test_ca.pem");
  EXPECT_EQ(parse({})->caFile, "");
}

TEST(Options, RefusesWhatItCannotUse) {
  // Each row pairs arguments with a piece of the expected message. Some values are well formed yet
  // impossible, such as 30 February or 25:00; others differ only in form, such as a space instead
  // of the T or a zone in lower case. The picture shows that a file which exists is still refused
  // when it holds no PEM certificates.
  const std::pair<std::vector<std::string>, const char*> bad[] = {
      {{"--device", "pager"}, "unknown device profile"},
      {{"--size", "100"}, "--size"},
      {{"--size", "10x10"}, "--size"},
      {{"--dpi", "abc"}, "--dpi"},
      {{"--lang", "fr"}, "--lang"},
      {{"--calendar", "lunar"}, "--calendar"},
      {{"--server", "ftp://x/"}, "--server"},
      {{"--graph", "graph.test/"}, "--graph"},
      {{"--push-permission", "maybe"}, "--push-permission"},
      {{"--push-token", "later"}, "--push-token wants auto or manual"},
      {{"--now", "2027-01-03"}, "--now wants a local time"},
      {{"--now", "2027-01-03 08:00"}, "--now"},
      {{"--now", "2027-02-30T08:00"}, "--now"},
      {{"--now", "2027-01-03T25:00"}, "--now"},
      {{"--now"}, "needs a value"},
      {{"--timezone", "Mars/Olympus"}, "--timezone wants an IANA time zone"},
      {{"--timezone", ""}, "--timezone"},
      {{"--timezone", "asia/bangkok"}, "--timezone"},
      {{"--ca-file", "/nonexistent/ca.pem"}, "--ca-file wants a file of PEM certificates"},
      {{"--ca-file", KELO_RUNTIME_TEST_DATA "/renderer_golden.png"}, "--ca-file wants a file of PEM certificates"},
      {{"--script"}, "needs a value"},
      {{"--frobnicate"}, "unknown argument"},
  };
  for (const auto& [args, message] : bad) {
    std::string error;
    // Every row has at least one argument, so args[0] exists.
    EXPECT_FALSE(parse(args, &error)) << args[0];
    // A substring search, so a row can name just the option and leave the rest of the wording free
    // to change.
    EXPECT_NE(error.find(message), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace runtime
