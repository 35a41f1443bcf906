// The service manager's notification datagram.
#include "service_notify.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace school {

// Sends one datagram to the Unix socket named in the environment and reports whether all of it was
// taken. Without a usable name it returns false before opening a socket.
bool notifyServiceManager(const std::string& state) {
  const char* name = std::getenv("NOTIFY_SOCKET");
  if (!name) return false;
  const size_t length = std::strlen(name);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (length < 2 || length >= sizeof address.sun_path || (name[0] != '/' && name[0] != '@')) return false;
  std::memcpy(address.sun_path, name, length);
  // An abstract socket's name starts with a NUL byte and is not NUL-terminated.
  if (name[0] == '@') address.sun_path[0] = '\0';
  // A path is counted with its terminating NUL, an abstract name without: "/run/n" adds 6 + 1
  // bytes, "@n" adds 2.
  const auto addressLength = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + length + (name[0] == '/'));
  const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const ssize_t sent = ::sendto(fd, state.data(), state.size(), MSG_NOSIGNAL,
                                reinterpret_cast<const sockaddr*>(&address), addressLength);
  ::close(fd);
  return sent == static_cast<ssize_t>(state.size());
}

}  // namespace school
