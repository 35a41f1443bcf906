// The loopback Web Push receiver of the tests.
#include "push_receiver.h"

#include "wire/json_text.h"

namespace school::testing {

// The handler opens each message with the receiver's own key and auth; one that does not open gets
// an empty payload and, if the status is 2xx, is still kept.
PushReceiver::PushReceiver() : key_(EcKey::generate()), auth_("0123456789abcdef") {
  server_.Post(R"(/push/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
    ReceivedPush p{req.matches[1],
                   req.get_header_value("TTL"),
                   req.get_header_value("Urgency"),
                   req.get_header_value("Content-Encoding"),
                   req.get_header_value("Authorization"),
                   decryptPushPayload(req.body, key_, auth_).value_or("")};
    // Sleeping before the lock is taken lets other requests and received() go on meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs_));
    // One read serves both the reply and the check below, so an answer() in between cannot make
    // them differ.
    const int status = status_;
    res.status = status;
    std::lock_guard lock(mutex_);
    // Only what the receiver accepted counts as delivered.
    if (status >= 200 && status < 300) received_.push_back(std::move(p));
    arrived_.notify_all();
  });
  port_ = server_.bind_to_any_port("127.0.0.1");
  // Bound and listening already: requests wait in the queue until the thread accepts them.
  thread_ = std::thread([this] { server_.listen_after_bind(); });
}

// stop() ends the listening loop, so the join returns; the thread must be gone before the members
// it uses are destroyed.
PushReceiver::~PushReceiver() {
  server_.stop();
  thread_.join();
}

std::string PushReceiver::token(const std::string& name) const {
  return wire::jsonObject(
      {{"endpoint", wire::jsonString("http://127.0.0.1:" + std::to_string(port_) + "/push/" + name)},
       {"p256dh", wire::jsonString(base64Url(key_.publicPoint()))},
       {"auth", wire::jsonString(base64Url(auth_))}});
}

// Counts everything received so far, not just new arrivals; after a time-out it returns fewer than
// `count`.
std::vector<ReceivedPush> PushReceiver::waitFor(size_t count, std::chrono::seconds limit) {
  std::unique_lock lock(mutex_);
  arrived_.wait_for(lock, limit, [&] { return received_.size() >= count; });
  return received_;
}

std::vector<ReceivedPush> PushReceiver::received() {
  std::lock_guard lock(mutex_);
  return received_;
}

}  // namespace school::testing
