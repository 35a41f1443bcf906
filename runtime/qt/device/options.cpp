// Command-line parsing of `kelo`.
#include "options.h"

#include <QTimeZone>
#include <cstdlib>
#include <sstream>

namespace runtime {
namespace {

// Reads a size such as 1125x2436 by splitting it at the first x or X and parsing each side as a
// decimal number. w and h are written only on success, so a failed call leaves the caller's values
// alone.
bool parseSize(const std::string& text, int& w, int& h) {
  const size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  char* end = nullptr;
  const long pw = std::strtol(text.c_str(), &end, 10);
  // The width has to end exactly at the separator, so "12a0x800" fails here. With nothing before
  // the x, as in "x800", strtol stops at once and this test passes; the width is then 0 and the
  // range test below refuses it.
  if (end != text.c_str() + x) return false;
  const char* second = text.c_str() + x + 1;
  const long ph = std::strtol(second, &end, 10);
  // The height has to run to the end of the text, which refuses "800x600x2", and has to hold at
  // least one digit, which refuses "800x".
  if (*end != '\0' || end == second) return false;
  // strtol returns the limits of long when a number overflows, so huge input fails here too. The
  // casts to int below rely on this bound.
  if (pw < 100 || ph < 100 || pw > 8000 || ph > 8000) return false;
  w = static_cast<int>(pw);
  h = static_cast<int>(ph);
  return true;
}

// Succeeds only if strtod consumes the whole text. out is overwritten even on failure, so callers
// must look at the result before using it.
bool parseNumber(const std::string& text, double& out) {
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  // For an empty text, end already points at the terminator and would look like a full parse,
  // hence the separate test for emptiness.
  return !text.empty() && *end == '\0';
}

}  // namespace

// Walks the arguments from index 0, so the list must not include the program name. Where an option
// is repeated, the last one wins. Each failure returns nullopt, which drops the partly filled
// Options; that is why some branches can parse straight into its fields. error is left as it was
// on success.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  // The lookup result is dereferenced without a test, so the profile table must keep an entry with
  // this id.
  o.device = *findProfile("iphone-x");
  // Size, density and brand are held back until the loop ends, because --device replaces the whole
  // profile. This way "--size 800x1200 --device NAME" gives the same result as the two options in
  // the other order.
  std::optional<std::pair<int, int>> size;
  std::optional<double> dpi;
  std::optional<std::string> brand;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as the option's value and moves i onto it, so the loop's own
    // increment then lands on the following option. The value is taken whatever it looks like:
    // "--uid --offline" sets the uid to "--offline". The reference a still names the option after
    // i moves, which the error messages depend on.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      // Parsing goes on after this, so a bad argument later in the line still makes the call fail.
      o.help = true;
    } else if (a == "--device") {
      if (!value(v)) return std::nullopt;
      const DeviceProfile* p = findProfile(v);
      if (!p) {
        error = "unknown device profile '" + v + "'";
        return std::nullopt;
      }
      o.device = *p;
    } else if (a == "--size") {
      if (!value(v)) return std::nullopt;
      int w = 0, h = 0;
      if (!parseSize(v, w, h)) {
        error = "--size wants WxH in pixels, got '" + v + "'";
        return std::nullopt;
      }
      size = {w, h};
    } else if (a == "--dpi") {
      if (!value(v)) return std::nullopt;
      double d = 0;
      if (!parseNumber(v, d) || d < 50 || d > 1000) {
        error = "--dpi wants a density from 50 to 1000, got '" + v + "'";
        return std::nullopt;
      }
      dpi = d;
    } else if (a == "--brand") {
      if (!value(v)) return std::nullopt;
      brand = v;
    } else if (a == "--landscape") {
      o.landscape = true;
    } else if (a == "--lang") {
      if (!value(v)) return std::nullopt;
      if (v != "en" && v != "th") {
        error = "--lang wants en or th, got '" + v + "'";
        return std::nullopt;
      }
      o.language = v;
    } else if (a == "--calendar") {
      if (!value(v)) return std::nullopt;
      if (v != "gregorian" && v != "buddhist") {
        error = "--calendar wants gregorian or buddhist, got '" + v + "'";
        return std::nullopt;
      }
      o.buddhistCalendar = v == "buddhist";
    } else if (a == "--now") {
      if (!value(v)) return std::nullopt;
      // An empty result is the failure signal here, the same state that means no start time was
      // given; the test below keeps the two apart.
      o.now = parseWallTime(v);
      if (!o.now) {
        error = "--now wants a local time YYYY-MM-DDTHH:MM[:SS], got '" + v + "'";
        return std::nullopt;
      }
    } else if (a == "--timezone") {
      if (!value(o.timeZone)) return std::nullopt;
      if (!QTimeZone::isTimeZoneIdAvailable(QByteArray::fromStdString(o.timeZone))) {
        error = "--timezone wants an IANA time zone such as Asia/Bangkok, got '" + o.timeZone + "'";
        return std::nullopt;
      }
    } else if (a == "--uid") {
      if (!value(o.uid)) return std::nullopt;
    } else if (a == "--docs") {
      if (!value(o.docs)) return std::nullopt;
    } else if (a == "--scan-dir") {
      if (!value(o.scanDir)) return std::nullopt;
    } else if (a == "--server") {
      if (!value(o.server)) return std::nullopt;
      // rfind with position 0 tests only the start of the string. The comparison is
      // case-sensitive, so an upper-case scheme is refused.
      if (o.server.rfind("http://", 0) != 0 && o.server.rfind("https://", 0) != 0) {
        error = "--server wants an http:// or https:// URL, got '" + o.server + "'";
        return std::nullopt;
      }
      // The prefix test above guarantees a non-empty string, which back() requires. An address
      // ending in "/api" becomes "/api/"; one that already ends in a slash is unchanged.
      if (o.server.back() != '/') o.server += '/';
    } else if (a == "--graph") {
      if (!value(o.graph)) return std::nullopt;
      if (o.graph.rfind("http://", 0) != 0 && o.graph.rfind("https://", 0) != 0) {
        error = "--graph wants an http:// or https:// URL, got '" + o.graph + "'";
        return std::nullopt;
      }
      if (o.graph.back() != '/') o.graph += '/';
    } else if (a == "--social-accounts") {
      if (!value(o.socialAccounts)) return std::nullopt;
    } else if (a == "--camera-dir") {
      if (!value(o.cameraDir)) return std::nullopt;
    } else if (a == "--photos-dir") {
      if (!value(o.photosDir)) return std::nullopt;
    } else if (a == "--push-permission") {
      if (!value(v)) return std::nullopt;
      if (v == "allowed") {
        o.pushPermission = platform::PushAuthorisation::Authorised;
      } else if (v == "ask") {
        o.pushPermission = platform::PushAuthorisation::NotDetermined;
      } else if (v == "denied") {
        o.pushPermission = platform::PushAuthorisation::Denied;
      } else {
        error = "--push-permission wants allowed, ask or denied, got '" + v + "'";
        return std::nullopt;
      }
    } else if (a == "--push-token") {
      if (!value(v)) return std::nullopt;
      if (v != "auto" && v != "manual") {
        error = "--push-token wants auto or manual, got '" + v + "'";
        return std::nullopt;
      }
      o.manualPushToken = v == "manual";
    } else if (a == "--offline") {
      o.offline = true;
    } else if (a == "--offscreen") {
      o.offscreen = true;
    } else if (a == "--script") {
      if (!value(o.script)) return std::nullopt;
    } else if (a == "--log") {
      if (!value(o.log)) return std::nullopt;
    } else if (a == "--window-scale") {
      if (!value(v)) return std::nullopt;
      // A typed 0 is refused, so 0 keeps its meaning of fitting the desktop when the option is
      // absent.
      if (!parseNumber(v, o.windowScale) || o.windowScale <= 0.05 || o.windowScale > 4) {
        error = "--window-scale wants a factor from 0.05 to 4, got '" + v + "'";
        return std::nullopt;
      }
    } else if (a == "--grant-permissions") {
      o.grantPermissions = true;
    } else if (a == "--no-biometrics") {
      o.noBiometrics = true;
    } else {
      // Options are matched as whole strings, so the form "--dpi=300" ends up here, as does a
      // stray positional argument.
      error = "unknown argument '" + a + "'";
      return std::nullopt;
    }
  }
  if (size) {
    o.device.width = size->first;
    o.device.height = size->second;
  }
  if (dpi) o.device.dpi = *dpi;
  // The brand replaces the manufacturer as well, while the model stays that of the chosen profile.
  if (brand) {
    o.device.brand = *brand;
    o.device.manufacturer = *brand;
  }
  return o;
}

// The region is fixed and only the language and calendar vary: the defaults give "en_TH", and
// English with the Buddhist calendar gives "en_TH@calendar=buddhist".
std::string localeId(const Options& options) {
  std::string id = options.language + "_TH";
  if (options.buddhistCalendar) id += "@calendar=buddhist";
  return id;
}

std::string usage() {
  std::ostringstream out;
  out << "Usage: kelo [options]\n"
         "Runs the KELO app on a simulated device screen.\n\n"
         "Device:\n"
         "  --device NAME        device profile (default iphone-x):\n";
  // The profile lines come from the table itself, so a new profile is listed without an edit here.
  // The option text below is written by hand and has to follow changes in parseOptions.
  for (const DeviceProfile& p : deviceProfiles()) {
    out << "                         " << p.id << ": " << p.brand << " " << p.model << ", " << p.width << " x "
        << p.height << ", " << p.dpi << " dpi\n";
  }
  out << "  --size WxH           screen size in pixels (portrait)\n"
         "  --dpi N              screen density\n"
         "  --brand B            device brand (\"Apple\" selects Apple behaviour)\n"
         "  --landscape          start in landscape (F5 turns the device)\n"
         "  --lang en|th         device language\n"
         "  --calendar gregorian|buddhist\n"
         "  --now YYYY-MM-DDTHH:MM[:SS]\n"
         "                       the clock starts at this local time, then runs on (default: the machine's)\n"
         "  --timezone ZONE      the device's IANA time zone, e.g. Asia/Bangkok (default: the machine's)\n"
         "  --uid ID             vendor identifier (default: generated once and kept)\n"
         "  --docs DIR           documents folder (default: the per-user app data folder)\n"
         "  --grant-permissions  the permission prompt is answered ahead: granted\n"
         "  --no-biometrics      the device has no biometrics\n"
         "  --scan-dir DIR       pictures (PNG, JPEG) the scanner's camera can be pointed at\n"
         "  --push-permission allowed|ask|denied\n"
         "                       Apple devices: notifications allowed ahead (default), asked, denied\n"
         "  --push-token auto|manual\n"
         "                       the push token comes shortly after registering (default), or when a\n"
         "                       script says 'push token'\n"
         "  --social-accounts F  the accounts the Facebook and LINE sheets offer (demo-devices writes it)\n"
         "  --camera-dir DIR     the camera's view shows the pictures of DIR in turn (none: no camera)\n"
         "  --photos-dir DIR     the photo library offers the pictures of DIR (none: no library)\n"
         "Network:\n"
         "  --server URL         server base URL (default: the build setting)\n"
         "  --graph URL          Graph API base URL (default: the build setting)\n"
         "  --offline            no network: reachability says no and requests fail (scripts: network on|off)\n"
         "Running:\n"
         "  --offscreen          no window\n"
         "  --script FILE        run a script (one command a line), then exit\n"
         "  --log FILE           write one JSON line per event (requests, haptics, dialogs)\n"
         "  --window-scale F     window size as a factor of the device pixels\n"
         "Keys in the window: F5 turns the device, arrow keys tilt it.\n";
  return out.str();
}

}  // namespace runtime
