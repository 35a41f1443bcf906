// Tells the service manager how the server stands (readiness, stopping), as a datagram to the
// socket named by $NOTIFY_SOCKET: a path, or "@name" for an abstract socket.
#pragma once

#include <string>

namespace school {

// Sends `state` (lines such as "READY=1"); false when no manager listens or the send failed.
bool notifyServiceManager(const std::string& state);

}  // namespace school
