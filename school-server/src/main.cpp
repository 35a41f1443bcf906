// kelo-school-server: serve the school, mint a linking code, list the demo devices, back up.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "access_log.h"
#include "admin_codes.h"
#include "admin_devices.h"
#include "admin_pictures.h"
#include "admin_roll.h"
#include "admin_school.h"
#include "app_files.h"
#include "clock.h"
#include "command_line.h"
#include "demo_seed.h"
#include "http_server.h"
#include "link_codes.h"
#include "open_store.h"
#include "push_delivery.h"
#include "school_service.h"
#include "service_notify.h"
#include "shutdown_signals.h"
#include "sqlite_backup.h"
#include "texts.h"

namespace {

using school::Options;

// A whole number within [low, high] from option `name`, or nothing with a refusal printed.
std::optional<long long> numberOption(const Options& o, const char* name, long long fallback, long long low,
                                      long long high) {
  // The fallback is returned as it is, without the range check, so callers must pass one that
  // makes sense.
  if (!o.count(name)) return fallback;
  const std::string& text = o.at(name);
  // The order matters: toInteger is reached only once isInteger has accepted the text. Both bounds
  // are inclusive, so for --port 65535 passes and 65536 is refused.
  if (!school::isInteger(text) || school::toInteger(text) < low || school::toInteger(text) > high) {
    std::fprintf(stderr, "bad --%s (a whole number from %lld to %lld)\n", name, low, high);
    return std::nullopt;
  }
  return school::toInteger(text);
}

// The school's clock: the time zone kept with the school (a new school takes --timezone, by
// default the demo's), and the machine's time or the moment --now names, running on.
std::optional<school::SchoolClock> schoolClock(const Options& o, school::Store& store, bool seeding) {
  // This function reads the store but does not write the zone back. The caller passes `seeding` as
  // true when the store is about to be filled, and then a zone already kept there does not bind
  // the choice.
  const auto stored = store.meta(school::kTimeZoneKey);
  std::string name = stored.value_or(school::kDefaultTimeZone);
  if (o.count("timezone")) {
    // Naming the zone the school already has is accepted. With Asia/Bangkok stored, --timezone
    // Asia/Tokyo is refused, unless the store is being seeded, when Asia/Tokyo wins.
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
  // Left empty without --now, which makes the clock follow the machine's time. A --now that does
  // not parse is refused rather than ignored.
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

// Checks the options first, then opens the log and the store, settles the clock, builds the
// service and server, binds the port, and at last reports readiness and runs. Returns 2 for a
// refused option or setting and 1 for a failure to open the log, listen or run. The locals are
// destroyed in reverse order, so an object that refers to another must be declared after it.
int serve(const Options& o) {
  const std::string host = o.count("host") ? o.at("host") : "127.0.0.1";
  const auto port = numberOption(o, "port", 8780, 0, 65535);
  const auto threads = numberOption(o, "threads", school::HttpLimits{}.threads, 1, 256);
  const auto drainSeconds = numberOption(o, "drain-seconds", 10, 0, 3600);
  const auto share =
      numberOption(o, "client-connections", static_cast<long long>(school::HttpLimits{}.maxConnectionsPerClient), 1,
                   static_cast<long long>(school::HttpLimits{}.maxConnections));
  const auto claimSeconds = numberOption(o, "push-claim-seconds", school::PushSettings{}.claimSeconds, 1, 3600);
  // Tested together after the five options are read, so one start prints a refusal for each bad
  // number instead of stopping at the first.
  if (!port || !threads || !drainSeconds || !share || !claimSeconds) return 2;
  school::PushSettings push;
  push.claimSeconds = static_cast<int>(*claimSeconds);
  if (o.count("push-subject")) push.subject = o.at("push-subject");
  school::HttpLimits limits;
  limits.threads = static_cast<int>(*threads);
  limits.maxConnectionsPerClient = static_cast<size_t>(*share);
  if (o.count("trusted-proxy")) limits.trustedProxy = o.at("trusted-proxy");
  // Checked before the log and the store are opened, so a mistyped seed leaves both untouched.
  if (o.count("seed") && o.at("seed") != "demo") {
    std::fprintf(stderr, "unknown seed %s (only: demo)\n", o.at("seed").c_str());
    return 2;
  }
  // Stays null when the log goes to stderr. The deleter does not run on a null pointer, so stderr
  // is not closed here. Declared before the log and the server, the file stays open until both are
  // gone.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> accessFile(nullptr, std::fclose);
  if (o.count("access-log") && o.at("access-log") != "-") {
    // Mode "a" appends, so a restart keeps the earlier lines; "e" closes the descriptor in
    // programs started by exec.
    accessFile.reset(std::fopen(o.at("access-log").c_str(), "ae"));
    if (!accessFile) {
      std::fprintf(stderr, "cannot open the access log %s\n", o.at("access-log").c_str());
      return 1;
    }
  }
  school::AccessLog accessLog(accessFile ? accessFile.get() : stderr);
  // Comes before the store, the server and the push delivery exist: a thread inherits the signal
  // mask of the one that starts it, so a block has to be in place before any of them starts a
  // thread.
  school::blockShutdownSignals();
  // Sized one above the number of workers: with 8 threads the store is opened with 9. `store` is a
  // reference into `opened`, which has to stay alive until the function ends.
  const auto opened = school::openStore(o.at("db"), limits.threads + 1);
  school::Store& store = *opened;
  // Emptiness is asked before the seeding below changes it. With --seed on a store that already
  // holds a school, the flag is false and its stored zone stands.
  const auto clockOrError = schoolClock(o, store, o.count("seed") && store.empty());
  if (!clockOrError) return 2;
  const school::SchoolClock& clock = *clockOrError;
  if (o.count("seed")) {
    // The seed is given the zone the clock settled on, so the data and the clock agree. A skipped
    // seed is no error: the server goes on with the school it found, which lets the same command
    // line be used for each start.
    if (school::seedDemoSchool(store, clock, o.at("data"), clock.zone().name()))
      std::fprintf(stderr, "seeded the demo school\n");
    else
      std::fprintf(stderr, "database already holds a school; seed skipped\n");
  }
  school::SchoolService service(store, clock, o.at("data"));
  if (o.count("gate-token")) service.setGateToken(o.at("gate-token"));
  school::HttpServer server(service, limits);
  // The web app at /app/: the folder named, else the installed or built one when present.
  std::optional<std::filesystem::path> appDir;
  // A folder named with --app must exist, or the start is refused. Without the option a missing
  // default folder costs a notice and the /app/ pages, and the rest is still served.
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
  // The server gets the address of a local, which is valid throughout because the log was declared
  // earlier and outlives the server.
  server.setAccessLog(&accessLog);
  // Returns the port really in use, which differs from the one asked for when that is 0. The
  // addresses built below therefore use `bound`, not `*port`.
  const int bound = server.bind(host, static_cast<int>(*port));
  if (bound < 0) {
    std::fprintf(stderr, "cannot listen on %s:%lld\n", host.c_str(), *port);
    return 1;
  }
  // Social pictures come from the server's own stand-ins unless other hosts are named.
  std::vector<std::string> pictureHosts;
  // Splits at commas and drops empty pieces. For "a,,b" the loop keeps "a", skips the empty piece
  // at index 2, keeps "b" and ends with start at 5, past the size of 4. The std::min turns "no
  // comma found" into the end of the list.
  if (o.count("social-pictures")) {
    const std::string& list = o.at("social-pictures");
    for (size_t start = 0; start <= list.size();) {
      const size_t comma = std::min(list.find(',', start), list.size());
      if (comma > start) pictureHosts.push_back(list.substr(start, comma - start));
      start = comma + 1;
    }
  } else {
    // Can be built only after the bind, since it holds the actual port.
    const std::string self = "http://" + host + ":" + std::to_string(bound) + "/";
    pictureHosts = {self + "graph/", self + "line/"};
  }
  service.allowSocialPictures(school::SocialPictures(pictureHosts));
  const school::ShutdownSignals signals(server, std::chrono::seconds(*drainSeconds));
  std::printf("kelo-school-server listening on http://%s:%d/\n", host.c_str(), bound);
  // Output to a pipe or file is buffered in full, so without the flush a script waiting for this
  // line might not see it while run() is busy.
  std::fflush(stdout);
  // The store is open and the port bound: connections wait in the listening queue from now on.
  school::PushDelivery delivery(store, clock, push);
  if (!o.count("no-push-delivery")) delivery.start();
  // Sent after the bind, so whatever waits for readiness can connect straight away.
  school::notifyServiceManager("READY=1\nSTATUS=listening on " + host + ":" + std::to_string(bound));
  return server.run() ? 0 : 1;
}

// Prints the bare code on stdout and the picture's path on stderr, so a script can capture the
// code alone. The order keeps refusals free of side effects: lifetime, clock and card are checked
// before anything is minted.
int mintCode(const Options& o) {
  const auto expiresIn = numberOption(o, "expires-in", 3600, 1, 366LL * 24 * 3600);
  if (!expiresIn) return 2;
  const auto opened = school::openStore(o.at("db"), 1);
  school::Store& store = *opened;
  const auto clockOrError = schoolClock(o, store, false);
  if (!clockOrError) return 2;
  const school::SchoolClock& clock = *clockOrError;
  // An unknown card ends here with 1, before a digest is stored or a picture written.
  if (!store.card(o.at("card"))) {
    std::fprintf(stderr, "no card %s\n", o.at("card").c_str());
    return 1;
  }
  const std::string code = school::mintLinkCode(store, o.at("card"), clock.now(), *expiresIn);
  const auto path = school::writeCodePicture(o.at("data"), code);
  std::printf("%s\n", code.c_str());
  std::fprintf(stderr, "QR picture: %s\n", path.c_str());
  return 0;
}

// The listing goes to stdout first and is printed even when the social accounts are then refused
// for want of --server.
int demoDevices(const Options& o) {
  const auto opened = school::openStore(o.at("db"), 1);
  school::Store& store = *opened;
  for (const std::string& line : store.demoListing()) std::printf("%s\n", line.c_str());
  if (o.count("social-accounts")) {
    // The accounts the app's simulated Facebook and LINE sheets offer, with picture
    // addresses at the server's stand-ins.
    if (!o.count("server")) {
      std::fprintf(stderr, "--social-accounts needs --server URL\n");
      return 2;
    }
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

int backup(const Options& o) {
  // Refused with 2, as a usage mistake, before any copying. backupSqlite reports nothing back
  // here, so a failure in it reaches the user as an exception through main.
  if (school::isPostgresUrl(o.at("db"))) {
    std::fprintf(stderr, "backup copies an SQLite store; back up PostgreSQL with pg_dump\n");
    return 2;
  }
  school::backupSqlite(o.at("db"), o.at("to"));
  std::fprintf(stderr, "backed up %s to %s\n", o.at("db").c_str(), o.at("to").c_str());
  return 0;
}

// Shared by several rows of the table, so the usage texts of different commands cannot drift
// apart.
const char* const kDbValue = "FILE|postgresql://...";
const char* const kNowHelp = "the school's local time to start its clock at (tests and demos)";

// Every command and its flags: the usage texts, the config file's keys and the KELO_*
// variables all come from here.
const std::vector<school::Command>& commands() {
  // Built on the first call and kept until the program ends, so the pointers findCommand returns
  // into it stay valid. A flag row holds the name, the value's placeholder, the help text and
  // whether it is required; a nullptr placeholder marks a flag that takes no value. A two-word
  // name needs exactly one space, because findCommand joins the words that way. A new command is
  // one more row, ending with its function and, where it takes one, the name of its plain
  // argument.
  static const std::vector<school::Command> table = {
      {"serve",
       "serve the school over HTTP",
       {{"db", kDbValue, "the store: an SQLite file, or a PostgreSQL URL", true},
        {"data", "DIR", "pictures and QR codes", true},
        {"host", "ADDRESS", "the address to listen on (default 127.0.0.1)"},
        {"port", "PORT", "the port to listen on (default 8780; 0 picks a free one)"},
        {"threads", "N", "workers (default 8)"},
        {"seed", "demo", "seed the demo school into an empty store"},
        {"social-pictures", "PREFIX,...", "where social pictures may be fetched from"},
        {"timezone", "ZONE", "a new school's time zone (default Asia/Bangkok)"},
        {"now", "YYYY-MM-DDTHH:MM[:SS]", kNowHelp},
        {"client-connections", "N", "connections one client address may hold open (default 64 of 512)"},
        {"trusted-proxy", "ADDRESS", "the proxy in front whose X-Forwarded-For names the client (default: none)"},
        {"drain-seconds", "S", "on SIGTERM, how long requests under way may take to finish (default 10)"},
        {"access-log", "FILE", "where the JSON access log goes (default stderr)"},
        {"app", "DIR", "the web app's folder, served at /app/ (default: the installed or built one)"},
        {"gate-token", "TOKEN",
         "the secret the school's gate readers send to record arrivals (keep it in the config file or "
         "KELO_GATE_TOKEN)"},
        {"no-push-delivery", nullptr, "send no push messages from this process (others on the store still do)"},
        {"push-subject", "mailto:|https:", "how push services reach the school's operator (VAPID subject)"},
        {"push-claim-seconds", "S",
         "how long a push message stays with one process before another takes it over (default 60)"}},
       serve},
      {"mint-code",
       "mint a linking code for a card and write its QR picture",
       {{"db", kDbValue, "the store", true},
        {"data", "DIR", "where the QR picture goes", true},
        {"card", "CARD_ID", "the card the code links", true},
        {"expires-in", "SECONDS", "how long the code lasts (default 3600)"},
        {"timezone", "ZONE", "the school's time zone, when the store has none"},
        {"now", "YYYY-MM-DDTHH:MM[:SS]", kNowHelp}},
       mintCode},
      {"demo-devices",
       "list the demo school's devices, accounts and codes",
       {{"db", kDbValue, "the store", true},
        {"social-accounts", "FILE", "also write the simulated social sign-in accounts here"},
        {"server", "URL", "the server's address for those accounts' pictures"}},
       demoDevices},
      {"admin import",
       "add or update the school's roll from its CSV files (classes, staff, students, guardians, terms, "
       "holidays, habits) in one transaction; a row that cannot be read is reported as FILE:LINE and nothing "
       "is imported; records missing from a file are kept",
       {{"db", kDbValue, "the store", true},
        {"from", "FOLDER", "the folder of the roll's files", true},
        {"dry-run", nullptr, "print what would change and change nothing"}},
       school::importRoll},
      {"admin export",
       "write the school's roll as the files the import reads (guardians' secrets are never written)",
       {{"db", kDbValue, "the store", true}, {"to", "FOLDER", "where the files go", true}},
       school::exportRoll},
      {"admin school",
       "set the school's name, time zone and opening time, then print the settings and the terms",
       {{"db", kDbValue, "the store", true},
        {"name-en", "TEXT", "the school's name in English (with --name-th)"},
        {"name-th", "TEXT", "the school's name in Thai (with --name-en)"},
        {"timezone", "ZONE", "an IANA time zone such as Asia/Bangkok"},
        {"opening", "HH:MM", "arrivals from then on are late (08:00 unless set)"}},
       school::schoolSettings},
      {"admin pictures",
       "store the school's photos: FOLDER/students/ID.jpg|png and FOLDER/staff/ID.jpg|png, each checked and "
       "re-encoded (no metadata kept); a file that is no picture or names nobody stores nothing",
       {{"db", kDbValue, "the store", true},
        {"data", "DIR", "the data folder the server serves pictures from", true},
        {"from", "FOLDER", "the folder of photos", true},
        {"dry-run", nullptr, "print what would be stored and store nothing"}},
       school::importPictures},
      {"admin devices",
       "list the devices of a person, an account or a card",
       {{"db", kDbValue, "the store", true},
        {"person", "ID", "a student or staff id"},
        {"account", "LOGIN", "an account's login"},
        {"card", "CARD", "a card id"}},
       school::adminDevices},
      {"admin revoke",
       "sign a device out of its account (DEVICE: its listed name or whole identifier)",
       {{"db", kDbValue, "the store", true}},
       school::adminRevoke,
       "DEVICE"},
      {"admin codes",
       "mint a linking code for each student of a class and write a printable sheet",
       {{"db", kDbValue, "the store", true},
        {"data", "DIR", "where the QR pictures go", true},
        {"class", "P.4/1", "the class", true},
        {"out", "SHEET.pdf|SHEET.png", "the sheet (default DIR/codes/sheet-CLASS.pdf)"},
        {"expires-in", "SECONDS", "how long the codes last (default 7 days)"},
        {"now", "YYYY-MM-DDTHH:MM[:SS]", kNowHelp}},
       [](const Options& o) {
         // schoolClock is local to this file, so it is handed over as a callback that adminCodes
         // can apply to a store. The `false` means a --timezone that contradicts the stored zone
         // would be refused.
         return school::adminCodes(o, [&](school::Store& s) { return schoolClock(o, s, false); });
       }},
      {"backup",
       "copy a running SQLite store consistently (PostgreSQL: use pg_dump)",
       {{"db", "FILE", "the store", true}, {"to", "FILE", "the copy (replaced once the copy is whole)", true}},
       backup},
  };
  return table;
}

// A variable set to an empty text comes back as an empty string, distinct from one that is not
// set. The value is copied because later changes to the environment may overwrite what getenv
// points to.
std::optional<std::string> environmentVariable(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value ? std::optional<std::string>(value) : std::nullopt;
}

// The command that the first words name: one word ("serve") or two ("admin import"); `taken`
// is how many.
const school::Command* findCommand(const std::vector<std::string>& words, size_t& taken) {
  // Two words are tried before one. "admin import --db x" matches at once and sets `taken` to 2;
  // "serve --db x" fails as "serve --db", then matches "serve" with 1. Without a match `taken` is
  // left unchanged.
  for (const size_t n : {size_t{2}, size_t{1}}) {
    // Guards words[1] and words[0]; with no words both rounds are skipped and the result is
    // nullptr.
    if (words.size() < n) continue;
    const std::string name = n == 2 ? words[0] + " " + words[1] : words[0];
    for (const school::Command& c : commands()) {
      if (name == c.name) {
        taken = n;
        return &c;
      }
    }
  }
  return nullptr;
}

}  // namespace

// Finds the command, parses its flags and runs it; its result becomes the exit status. A request
// for help or the version ends with 0, an unknown command or bad options with 2, and an exception
// with 1.
int main(int argc, char** argv) {
  // The std::min covers an argc of 0, where argv + 1 would lie beyond the end of the range.
  const std::vector<std::string> words(argv + std::min(argc, 1), argv + argc);
  const std::string first = words.empty() ? "" : words[0];
  if (first == "--version" || first == "version") {
    std::printf("kelo-school-server %s\n", KELO_VERSION);
    return 0;
  }
  size_t taken = 0;
  if (first == "--help" || first == "help" || first == "-h") {
    // Skips the help word itself, so "help admin import" shows that command's usage. `first`
    // matched, so there is at least one word to skip. An unknown name falls back to the program's
    // usage, still with status 0.
    const school::Command* asked = findCommand({words.begin() + 1, words.end()}, taken);
    std::printf("%s", asked ? school::commandUsage(*asked).c_str() : school::programUsage(commands()).c_str());
    return 0;
  }
  const school::Command* command = findCommand(words, taken);
  if (!command) {
    // With no words at all just the usage is printed. A long unknown word is cut to 64 bytes to
    // keep the message short.
    if (!first.empty()) std::fprintf(stderr, "unknown command %s\n\n", first.substr(0, 64).c_str());
    std::fprintf(stderr, "%s", school::programUsage(commands()).c_str());
    return 2;
  }
  // Drops as many words as the command's name took, leaving its flags and plain arguments.
  const std::vector<std::string> args(words.begin() + static_cast<std::ptrdiff_t>(taken), words.end());
  std::string error;
  const auto options = school::parseOptions(*command, commands(), args, environmentVariable, error);
  if (!options) {
    std::fprintf(stderr, "kelo-school-server %s: %s\n(see kelo-school-server %s --help)\n", command->name,
                 error.c_str(), command->name);
    return 2;
  }
  // Comes before the run, so asking a command for help does not carry it out.
  if (options->count("help")) {
    std::printf("%s", school::commandUsage(*command).c_str());
    return 0;
  }
  // Turns failures thrown further down, such as a QR picture that cannot be written, into one line
  // on stderr and status 1. Catching them also makes sure the locals are destroyed on the way out.
  try {
    return command->run(*options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kelo-school-server: %s\n", e.what());
    return 1;
  }
}
