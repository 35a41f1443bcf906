// The simulated push service's receiver, sent to as a school server's delivery worker sends:
// it opens what was sealed for it, shows a message id once, and refuses what is not its own.
#include "web_push_receiver.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QUrl>

#include "web_push.h"
#include "wire/json_member.h"

namespace runtime {
namespace {

// POSTs `body` to `url` and returns the answer's status code (-1 without one).
int post(const std::string& url, const std::string& body, const std::string& encoding = "aes128gcm") {
  const QUrl u(QString::fromStdString(url));
  QTcpSocket socket;
  socket.connectToHost(u.host(), static_cast<quint16>(u.port()));
  const std::string request = "POST " + u.path().toStdString() + " HTTP/1.1\r\nHost: 127.0.0.1\r\nTTL: 60\r\n" +
                              "Content-Encoding: " + encoding + "\r\nContent-Length: " + std::to_string(body.size()) +
                              "\r\n\r\n" + body;
  socket.write(request.data(), static_cast<qint64>(request.size()));
  QByteArray answer;
  QElapsedTimer waited;
  waited.start();
  // A safety limit far beyond a loopback answer's time; the loop ends when the answer is in.
  while (socket.state() != QAbstractSocket::UnconnectedState && waited.elapsed() < 20000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    answer += socket.readAll();
  }
  answer += socket.readAll();
  QCoreApplication::processEvents();
  return answer.startsWith("HTTP/1.1 ") ? answer.mid(9, 3).toInt() : -1;
}

TEST(WebPushReceiver, OpensWhatASchoolServerSealedForItAndShowsEachMessageOnce) {
  AppThread thread;
  WebPushReceiver receiver(thread);
  ASSERT_TRUE(receiver.listen());
  std::vector<std::string> shown;
  receiver.onMessage = [&](const std::string& payload) { shown.push_back(payload); };
  const auto subscription = school::parseSubscription(receiver.subscription());
  ASSERT_TRUE(subscription) << receiver.subscription();
  EXPECT_EQ(subscription->endpoint.rfind("http://127.0.0.1:", 0), 0u);

  const std::string text = R"({"id":"41","kind":"habit","title":"บันทึกความประพฤติ","body":"Mali","screen":"5"})";
  const std::string sealed =
      school::encryptPushPayload(text, *subscription, school::EcKey::generate(), std::string(16, '\x05'));
  EXPECT_EQ(post(subscription->endpoint, sealed), 201);
  // The same message again, as a sender that crashed before settling it sends it: taken, not shown.
  EXPECT_EQ(post(subscription->endpoint, sealed), 201);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], text);

  const std::string other = school::encryptPushPayload(R"({"id":"42","title":"t"})", *subscription,
                                                       school::EcKey::generate(), std::string(16, '\x06'));
  EXPECT_EQ(post(subscription->endpoint, other), 201);
  EXPECT_EQ(shown.size(), 2u);
}

TEST(WebPushReceiver, RefusesOtherPathsBodiesItCannotOpenAndOtherEncodings) {
  AppThread thread;
  WebPushReceiver receiver(thread);
  ASSERT_TRUE(receiver.listen());
  int shown = 0;
  receiver.onMessage = [&](const std::string&) { ++shown; };
  const auto subscription = school::parseSubscription(receiver.subscription());
  ASSERT_TRUE(subscription);
  const std::string sealed =
      school::encryptPushPayload(R"({"id":"1"})", *subscription, school::EcKey::generate(), std::string(16, '\x01'));
  std::string tampered = sealed;
  tampered.back() ^= 1;
  // Sealed for another device: the same endpoint, other keys.
  const school::PushSubscription stranger{subscription->endpoint, school::EcKey::generate().publicPoint(),
                                          std::string(16, 'x')};
  const std::string forOther =
      school::encryptPushPayload(R"({"id":"2"})", stranger, school::EcKey::generate(), std::string(16, '\x02'));

  const std::string base = subscription->endpoint.substr(0, subscription->endpoint.find("/push/"));
  EXPECT_EQ(post(base + "/push/someone-else", sealed), 404);
  EXPECT_EQ(post(subscription->endpoint, sealed, "aesgcm"), 404);
  EXPECT_EQ(post(subscription->endpoint, tampered), 400);
  EXPECT_EQ(post(subscription->endpoint, forOther), 400);
  EXPECT_EQ(post(subscription->endpoint, "short"), 400);
  EXPECT_EQ(shown, 0);
}

}  // namespace
}  // namespace runtime
