// Serving the web app's folder: only plain files inside it, no hidden names, no links out.
#include "app_files.h"

#include <sys/stat.h>

#include <array>
#include <string_view>

#include "file_inside.h"

namespace school {
namespace fs = std::filesystem;

namespace {

// A name segment: letters, digits, '-', '_' and '.', not starting with '.' (which also
// refuses "." and ".."); anything else, a '%' left by a double encoding among them, refuses
// the whole name.
bool safeSegment(std::string_view s) {
  // The empty test must come first, since front() needs a character. Empty segments come from a
  // leading, doubled or trailing slash, so "a//b" is refused here.
  if (s.empty() || s.size() > 128 || s.front() == '.') return false;
  for (const char c : s) {
    const bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
    if (!ok) return false;
  }
  return true;
}

bool safeRelative(std::string_view name) {
  if (name.size() > 512) return false;
  size_t start = 0;
  while (true) {
    const size_t slash = name.find('/', start);
    // On the last segment npos is passed as the length, which takes the rest of the name. "js/"
    // ends with an empty segment and is refused.
    if (!safeSegment(name.substr(start, slash == std::string_view::npos ? slash : slash - start))) return false;
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

// A strong tag from the file's size and modification time: a rebuilt file gets a new one.
std::string tagOf(const struct stat& st) {
  // The nanoseconds tell apart two writes of equal size within one second. The quotes are part of
  // the tag, because tagListed compares items with their quotes on.
  return "\"" + std::to_string(st.st_size) + "-" + std::to_string(st.st_mtim.tv_sec) + "." +
         std::to_string(st.st_mtim.tv_nsec) + "\"";
}

bool tagListed(const std::string& header, const std::string& tag) {
  if (header == "*") return true;
  size_t start = 0;
  while (start < header.size()) {
    size_t comma = header.find(',', start);
    // The last item ends at the header's end; start then becomes size + 1, which ends the loop.
    if (comma == std::string::npos) comma = header.size();
    std::string_view item(header.data() + start, comma - start);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    // A weak mark is dropped before comparing, so W/"x" matches "x".
    if (item.substr(0, 2) == "W/") item.remove_prefix(2);
    if (item == tag) return true;
    start = comma + 1;
  }
  return false;
}

AppFile refused(int status) {
  AppFile f;
  f.status = status;
  f.contentType = "text/plain; charset=utf-8";
  f.body = status == 400 ? "bad name\n" : "not found\n";
  return f;
}

}  // namespace

// fs::canonical throws when the folder does not exist, so a wrong root fails here and not at the
// first request.
AppFiles::AppFiles(const fs::path& root) : root_(root), canonicalRoot_(fs::canonical(root)) {}

std::string AppFiles::contentType(const std::string& name) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kTypes{{
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".wasm", "application/wasm"},
      {".json", "application/json"},
      {".webmanifest", "application/manifest+json"},
      {".css", "text/css; charset=utf-8"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".svg", "image/svg+xml"},
      {".ico", "image/x-icon"},
      {".ttf", "font/ttf"},
      {".otf", "font/otf"},
      {".woff2", "font/woff2"},
      {".txt", "text/plain; charset=utf-8"},
      {".data", "application/octet-stream"},
  }};
  const std::string_view n(name);
  for (const auto& [extension, type] : kTypes) {
    // The dot is part of each extension, so "app.mjs" does not match ".js" and the table's order
    // does not matter. Case does: "A.PNG" gets the fallback type.
    if (n.size() > extension.size() && n.substr(n.size() - extension.size()) == extension) return std::string(type);
  }
  return "application/octet-stream";
}

AppFile AppFiles::get(const std::string& relative, const std::string& ifNoneMatch) const {
  const std::string name = relative.empty() ? "index.html" : relative;
  if (!safeRelative(name)) return refused(400);
  const auto file = FileInside::open(canonicalRoot_, root_ / name);
  if (!file) return refused(404);
  AppFile f;
  f.etag = tagOf(file->status());
  f.contentType = contentType(name);
  // A 304 leaves with its tag and type but an empty body; the file is not read.
  if (!ifNoneMatch.empty() && tagListed(ifNoneMatch, f.etag)) {
    f.status = 304;
    return f;
  }
  f.body = file->read();
  // A length other than the one in the status means the tag would not describe these bytes, so
  // they are not served.
  if (f.body.size() != static_cast<size_t>(file->status().st_size)) return refused(404);
  return f;
}

std::optional<fs::path> AppFiles::defaultFolder() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // Two steps up drop the program's name and its folder: /usr/bin/x leads to
    // /usr/share/kelo/app.
    const fs::path installed = self.parent_path().parent_path() / "share" / "kelo" / "app";
    if (fs::is_regular_file(installed / "index.html", ec)) return installed;
  }
#ifdef KELO_BUILT_APP_DIR
  const fs::path built = KELO_BUILT_APP_DIR;
  if (fs::is_regular_file(built / "index.html", ec)) return built;
#endif
  return std::nullopt;
}

}  // namespace school
