// kelo-school-server: serve the school, mint a linking code, list the demo devices.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app_files.h"
#include "clock.h"
#include "demo_seed.h"
#include "http_server.h"
#include "link_codes.h"
#include "open_store.h"
#include "school_service.h"
#include "texts.h"

namespace {

using Options = std::map<std::string, std::string>;

constexpr const char* kUsage =
    "usage:\n"
    "  kelo-school-server serve --db FILE|postgresql://... --data DIR [--host H] [--port P] [--seed demo] [--threads "
    "N]\n"
    "                           [--social-pictures PREFIX,...] [--timezone ZONE] [--now YYYY-MM-DDTHH:MM[:SS]]\n"
    "                           [--app DIR]\n"
    "  kelo-school-server mint-code --db FILE|URL --data DIR --card CARD_ID [--expires-in SECONDS] [--now ...]\n"
    "  kelo-school-server demo-devices --db FILE|URL [--social-accounts FILE --server URL]\n";

bool parse(int argc, char** argv, Options& out) {
  for (int i = 2; i < argc; i += 2) {
    if (std::strncmp(argv[i], "--", 2) != 0 || i + 1 >= argc) return false;
    out[argv[i] + 2] = argv[i + 1];
  }
  return true;
}

bool require(const Options& o, std::initializer_list<const char*> names) {
  for (const char* n : names) {
    if (!o.count(n) || o.at(n).empty()) {
      std::fprintf(stderr, "missing --%s\n%s", n, kUsage);
      return false;
    }
  }
  return true;
}

// The school's clock: the time zone kept with the school (a new school takes --timezone, by
// default the demo's), and the machine's time or the moment --now names, running on.
std::optional<school::SchoolClock> schoolClock(const Options& o, school::Store& store, bool seeding) {
  const auto stored = store.meta(school::kTimeZoneKey);
  std::string name = stored.value_or(school::kDefaultTimeZone);
  if (o.count("timezone")) {
    if (stored && !seeding && *stored != o.at("timezone")) {
      std::fprintf(stderr, "the school's time zone is %s; --timezone %s is taken only by a new school\n",
                   stored->c_str(), o.at("timezone").c_str());
      return std::nullopt;
    }
    if (!stored || seeding) name = o.at("timezone");
  }
  auto zone = school::TimeZone::named(name);
  if (!zone) {
    std::fprintf(stderr, "unknown time zone %s (an IANA name such as Asia/Bangkok)\n", name.c_str());
    return std::nullopt;
  }
  std::optional<int64_t> start;
  if (o.count("now")) {
    start = school::parseLocalDateTime(o.at("now"));
    if (!start) {
      std::fprintf(stderr, "bad --now %s (YYYY-MM-DDTHH:MM or YYYY-MM-DDTHH:MM:SS, the school's local time)\n",
                   o.at("now").c_str());
      return std::nullopt;
    }
  }
  return school::SchoolClock(std::move(*zone), start);
}

school::HttpServer* gServer = nullptr;

void onSignal(int) {
  if (gServer) gServer->stop();
}

int serve(const Options& o) {
  if (!require(o, {"db", "data"})) return 2;
  const std::string host = o.count("host") ? o.at("host") : "127.0.0.1";
  const std::string portText = o.count("port") ? o.at("port") : "8780";
  if (!school::isInteger(portText) || school::toInteger(portText) < 0 || school::toInteger(portText) > 65535) {
    std::fprintf(stderr, "bad --port\n");
    return 2;
  }
  school::HttpLimits limits;
  if (o.count("threads")) {
    if (!school::isInteger(o.at("threads")) || school::toInteger(o.at("threads")) < 1 ||
        school::toInteger(o.at("threads")) > 256) {
      std::fprintf(stderr, "bad --threads\n");
      return 2;
    }
    limits.threads = static_cast<int>(school::toInteger(o.at("threads")));
  }
  if (o.count("seed") && o.at("seed") != "demo") {
    std::fprintf(stderr, "unknown seed %s (only: demo)\n", o.at("seed").c_str());
    return 2;
  }
  const auto opened = school::openStore(o.at("db"), limits.threads + 1);
  school::Store& store = *opened;
  const auto clockOrError = schoolClock(o, store, o.count("seed") && store.empty());
  if (!clockOrError) return 2;
  const school::SchoolClock& clock = *clockOrError;
  if (o.count("seed")) {
    if (school::seedDemoSchool(store, clock, o.at("data"), clock.zone().name()))
      std::fprintf(stderr, "seeded the demo school\n");
    else
      std::fprintf(stderr, "database already holds a school; seed skipped\n");
  }
  school::SchoolService service(store, clock, o.at("data"));
  school::HttpServer server(service, limits);
  // The web app at /app/: the folder named, else the installed or built one when present.
  std::optional<std::filesystem::path> appDir;
  if (o.count("app")) {
    appDir = o.at("app");
    if (!std::filesystem::is_directory(*appDir)) {
      std::fprintf(stderr, "no web app folder %s\n", appDir->c_str());
      return 2;
    }
  } else {
    appDir = school::AppFiles::defaultFolder();
  }
  if (appDir)
    server.serveApp(school::AppFiles(*appDir));
  else
    std::fprintf(stderr, "no web app folder found; /app/ is not served (--app DIR names one)\n");
  const int port = server.bind(host, static_cast<int>(school::toInteger(portText)));
  if (port < 0) {
    std::fprintf(stderr, "cannot listen on %s:%s\n", host.c_str(), portText.c_str());
    return 1;
  }
  // Social pictures come from the server's own stand-ins unless other hosts are named.
  std::vector<std::string> pictureHosts;
  if (o.count("social-pictures")) {
    const std::string& list = o.at("social-pictures");
    for (size_t start = 0; start <= list.size();) {
      const size_t comma = std::min(list.find(',', start), list.size());
      if (comma > start) pictureHosts.push_back(list.substr(start, comma - start));
      start = comma + 1;
    }
  } else {
    const std::string self = "http://" + host + ":" + std::to_string(port) + "/";
    pictureHosts = {self + "graph/", self + "line/"};
  }
  service.allowSocialPictures(school::SocialPictures(pictureHosts));
  gServer = &server;
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  std::printf("kelo-school-server listening on http://%s:%d/\n", host.c_str(), port);
  std::fflush(stdout);
  const bool ok = server.run();
  gServer = nullptr;
  return ok ? 0 : 1;
}

int mintCode(const Options& o) {
  if (!require(o, {"db", "data", "card"})) return 2;
  long long expiresIn = 3600;
  if (o.count("expires-in")) {
    if (!school::isInteger(o.at("expires-in"))) {
      std::fprintf(stderr, "bad --expires-in\n");
      return 2;
    }
    expiresIn = school::toInteger(o.at("expires-in"));
  }
  const auto opened = school::openStore(o.at("db"), 1);
  school::Store& store = *opened;
  const auto clockOrError = schoolClock(o, store, false);
  if (!clockOrError) return 2;
  const school::SchoolClock& clock = *clockOrError;
  if (!store.card(o.at("card"))) {
    std::fprintf(stderr, "no card %s\n", o.at("card").c_str());
    return 1;
  }
  const std::string token = school::newLinkToken();
  const std::string code = std::string(school::kLinkCodePrefix) + token;
  store.addLinkCode(school::linkTokenDigest(token), o.at("card"), clock.now(), clock.now() + expiresIn);
  const auto path = school::writeCodePicture(o.at("data"), code);
  std::printf("%s\n", code.c_str());
  std::fprintf(stderr, "QR picture: %s\n", path.c_str());
  return 0;
}

int demoDevices(const Options& o) {
  if (!require(o, {"db"})) return 2;
  const auto opened = school::openStore(o.at("db"), 1);
  school::Store& store = *opened;
  for (const std::string& line : store.demoListing()) std::printf("%s\n", line.c_str());
  if (o.count("social-accounts")) {
    // The accounts the app's simulated Facebook and LINE sheets offer, with picture
    // addresses at the server's stand-ins.
    if (!require(o, {"server"})) return 2;
    std::string base = o.at("server");
    if (base.back() != '/') base += '/';
    std::ofstream out(o.at("social-accounts"), std::ios::binary | std::ios::trunc);
    for (const std::string& line : school::demoSocialAccounts(store, base)) out << line << "\n";
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", o.at("social-accounts").c_str());
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "%s", kUsage);
    return 2;
  }
  Options o;
  if (!parse(argc, argv, o)) {
    std::fprintf(stderr, "%s", kUsage);
    return 2;
  }
  const std::string command = argv[1];
  try {
    if (command == "serve") return serve(o);
    if (command == "mint-code") return mintCode(o);
    if (command == "demo-devices") return demoDevices(o);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kelo-school-server: %s\n", e.what());
    return 1;
  }
  std::fprintf(stderr, "%s", kUsage);
  return 2;
}
