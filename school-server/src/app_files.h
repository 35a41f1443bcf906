// The web app's files, served read-only from one folder at /app/: names checked segment by
// segment, content types by extension, and validators that let a browser and the app's
// service worker ask whether a file changed.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace school {

struct AppFile {
  int status = 200;  // 200, 304 (unchanged), 400 (a name refused), 404
  std::string body;
  std::string contentType;
  std::string etag;  // empty on a refusal
};

class AppFiles {
 public:
  // Serves the files below `root`, which must be a folder.
  explicit AppFiles(const std::filesystem::path& root);

  const std::filesystem::path& root() const { return root_; }

  // The file at `relative` (the URL path after "/app/", already percent-decoded; empty names
  // index.html). `ifNoneMatch`: the request's If-None-Match, answered with 304 when it holds
  // the file's current tag.
  AppFile get(const std::string& relative, const std::string& ifNoneMatch) const;

  // The content type of a file name, by its extension.
  static std::string contentType(const std::string& name);

  // The folder served when no --app is given: an installed app beside the program
  // (../share/kelo/app), else the build tree's, when either exists.
  static std::optional<std::filesystem::path> defaultFolder();

 private:
  std::filesystem::path root_;
  std::filesystem::path canonicalRoot_;
};

}  // namespace school
