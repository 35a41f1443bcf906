// A plain file opened for reading only inside its folder.
#include "file_inside.h"

#include <fcntl.h>
#include <unistd.h>

namespace school {

std::optional<FileInside> FileInside::open(const std::filesystem::path& canonicalRoot,
                                           const std::filesystem::path& path) {
  // O_NOFOLLOW refuses a link as the file itself; the canonical check refuses a linked folder.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  std::error_code ec;
  const std::filesystem::path real = std::filesystem::canonical(path, ec);
  const std::string rootText = canonicalRoot.string() + "/";
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ec || real.string().compare(0, rootText.size(), rootText) != 0) {
    ::close(fd);
    return std::nullopt;
  }
  return FileInside(fd, st);
}

FileInside::FileInside(FileInside&& other) noexcept : fd_(other.fd_), st_(other.st_) { other.fd_ = -1; }

FileInside::~FileInside() {
  if (fd_ >= 0) ::close(fd_);
}

std::string FileInside::read() const {
  std::string bytes(static_cast<size_t>(st_.st_size), '\0');
  size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::pread(fd_, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  bytes.resize(got);
  return bytes;
}

}  // namespace school
