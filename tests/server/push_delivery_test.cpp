// Push messages from a change to the parent's devices: the outbox written with the change,
// delivery by Web Push to a loopback receiver, retries, and subscriptions the service forgot.
#include "push_delivery.h"

#include "push_receiver.h"
#include "server_fixture.h"
#include "wire/json_member.h"

namespace school::testing {
namespace {

// Tests subscribe devices, make a change through the server and then call deliverDue themselves,
// so the outbox can be inspected before and after each delivery. The receiver stands in for the
// push service and records what arrives.
class PushDeliveryTest : public SchoolServerTest {
 protected:
  // The name given here comes back as the path of a received push, which is how tests tell devices
  // apart.
  void subscribe(const std::string& uid, const std::string& name) {
    reg({{"UID", uid}, {"notitoken", receiver_.token(name)}, {"notitype", "2"}});
  }
  std::string giveHabit(const std::string& student) {
    return core({{"mode", "5010"}, {"uid", "DEMO-TEACHER-01"}, {"val", "13|" + student + "|2026-03-10-09-15"}})["ret"];
  }
  PushSettings settings() {
    PushSettings s;
    s.timeoutSeconds = 2;
    return s;
  }
  PushReceiver receiver_;
};

std::string member(const ReceivedPush& p, const char* name) {
  return wire::jsonStringMember(p.payload, name).value_or("<none>");
}

TEST_F(PushDeliveryTest, AGivenHabitReachesEveryDeviceOfTheFollowingAccountOnce) {
  subscribe("DEMO-PARENT-02", "phone");
  subscribe("DEMO-PARENT-02-TABLET", "tablet");
  // This account does not follow 41003; its device is here to show that the queue holds two
  // messages, not three.
  subscribe("DEMO-PARENT-01", "other-parent");
  ASSERT_EQ(giveHabit("41003"), "1");
  EXPECT_EQ(store_->queuedPushes(), 2);

  PushDelivery delivery(*store_, *clock_, settings());
  EXPECT_EQ(delivery.deliverDue(), 2);
  const auto got = receiver_.received();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].path, "phone");
  EXPECT_EQ(got[1].path, "tablet");
  for (const ReceivedPush& p : got) {
    EXPECT_EQ(member(p, "kind"), "habit");
    EXPECT_EQ(member(p, "screen"), "5");
    // The demo family's devices speak Thai.
    EXPECT_EQ(member(p, "title"), "บันทึกความประพฤติ");
    EXPECT_NE(member(p, "body").find(": "), std::string::npos) << p.payload;
    EXPECT_EQ(p.encoding, "aes128gcm");
    EXPECT_EQ(p.ttl, "86400");
    EXPECT_EQ(p.urgency, "normal");
    EXPECT_EQ(p.authorization.rfind("vapid t=", 0), 0u);
  }
  EXPECT_EQ(store_->queuedPushes(), 0);
  // Delivered messages have left the outbox, so a second pass finds nothing and the receiver still
  // holds two.
  EXPECT_EQ(delivery.deliverDue(), 0);
  EXPECT_EQ(receiver_.received().size(), 2u);
}

TEST_F(PushDeliveryTest, ARefusedChangeQueuesNothing) {
  // A device that would be told about 41001 is needed here, otherwise the empty queue would prove
  // nothing.
  subscribe("DEMO-PARENT-01", "parent");
  // The first entry names a real student and the second does not. The whole list is refused, so
  // the valid half must not leave a message behind either.
  EXPECT_EQ(core({{"mode", "5010"},
                  {"uid", "DEMO-TEACHER-01"},
                  {"val", "13|41001|2026-03-10-09-15¦13|NOBODY|2026-03-10-09-15"}})["ret"],
            "-1");
  EXPECT_EQ(core({{"mode", "5011"}, {"uid", "DEMO-TEACHER-01"}, {"val", "999999"}})["ret"], "-1");
  EXPECT_EQ(core({{"mode", "2001"}, {"uid", "DEMO-PARENT-02"}, {"val", "41001"}})["ret"], "-1");
  EXPECT_EQ(store_->queuedPushes(), 0);
}

TEST_F(PushDeliveryTest, StatusesAndCardRemovalsReachTheOtherDevicesOfTheAccount) {
  subscribe("DEMO-PARENT-02", "phone");
  subscribe("DEMO-PARENT-02-TABLET", "tablet");
  ASSERT_EQ(core({{"mode", "7001"}, {"uid", "DEMO-TEACHER-01"}, {"val", "41003|2026-03-10|3"}})["ret"], "1");
  PushDelivery delivery(*store_, *clock_, settings());
  delivery.deliverDue();
  auto got = receiver_.received();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(member(got[0], "kind"), "status");
  EXPECT_EQ(member(got[0], "screen"), "4");

  // The tablet makes this change itself, so only the phone is told. received() keeps earlier
  // pushes, hence three in total and the new one at index 2.
  ASSERT_NE(core({{"mode", "2001"}, {"uid", "DEMO-PARENT-02-TABLET"}, {"val", "41003"}})["ret"], "-1");
  delivery.deliverDue();
  got = receiver_.received();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[2].path, "phone");
  EXPECT_EQ(member(got[2], "kind"), "card");
}

TEST_F(PushDeliveryTest, AServerFaultIsRetriedLaterAndAForgottenSubscriptionIsDropped) {
  subscribe("DEMO-PARENT-02", "phone");
  subscribe("DEMO-PARENT-02-TABLET", "tablet");
  ASSERT_EQ(giveHabit("41003"), "1");
  PushDelivery delivery(*store_, *clock_, settings());

  receiver_.answer(503);
  // The result counts attempts, not successes: both sends are answered 503, yet it returns 2 and
  // both messages stay queued.
  EXPECT_EQ(delivery.deliverDue(), 2);
  EXPECT_EQ(store_->queuedPushes(), 2);
  EXPECT_EQ(delivery.deliverDue(), 0) << "not due again before its back-off";
  // Five seconds on the test clock are enough to make both messages due again after the first
  // failure.
  clock_->advance(5);
  receiver_.answer(410);
  EXPECT_EQ(delivery.deliverDue(), 2);
  // The service forgot both subscriptions: their tokens and messages are gone.
  EXPECT_EQ(store_->queuedPushes(), 0);
  // The receiver accepts again, so the silence that follows comes from the dropped subscriptions
  // and not from another refusal. The refused attempts above are not in received() either.
  receiver_.answer(201);
  ASSERT_EQ(giveHabit("41003"), "1");
  EXPECT_EQ(store_->queuedPushes(), 0);
  EXPECT_TRUE(receiver_.received().empty());
}

TEST_F(PushDeliveryTest, AClaimThatRanOutIsTakenOverAndAnEnglishDeviceHearsEnglish) {
  reg({{"UID", "DEMO-PARENT-01"},
       {"Uname", "Somsri"},
       {"Dlang", "en"},
       {"notitoken", receiver_.token("english")},
       {"notitype", "2"}});
  ASSERT_EQ(giveHabit("41001"), "1");
  // A process claimed the message and died before settling it.
  ASSERT_EQ(store_->claimPushes("dead-process", clock_->now(), clock_->now() + 60, 10).size(), 1u);
  PushDelivery delivery(*store_, *clock_, settings());
  EXPECT_EQ(delivery.deliverDue(), 0);
  clock_->advance(60);
  EXPECT_EQ(delivery.deliverDue(), 1);
  const auto got = receiver_.received();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(member(got[0], "title"), "Habit recorded");
}

TEST_F(PushDeliveryTest, AGateArrivalNeedsTheGateTokenAndReachesTheFamilysDevices) {
  subscribe("DEMO-PARENT-02", "phone");
  subscribe("DEMO-PARENT-02-TABLET", "tablet");
  // Returns the HTTP status, or -1 when no reply came. An empty authorization sends no header at
  // all, rather than an empty one.
  const auto gate = [&](const std::string& authorization, const std::string& card) {
    httplib::Client client("127.0.0.1", port_);
    httplib::Headers headers;
    if (!authorization.empty()) headers.emplace("Authorization", authorization);
    const auto r = client.Post("/gate/arrival", headers, "card=" + card, "application/x-www-form-urlencoded");
    return r ? r->status : -1;
  };
  const size_t before = store_->attendance("41003").size();
  // The same request succeeds with 200 further down, so the unset token alone is what closes the
  // gate here.
  EXPECT_EQ(gate("Bearer gate-secret-1", "41003"), 403) << "no gate token set: the gate is closed";
  service_->setGateToken("gate-secret-1");
  // The first four rows vary the credentials: none, a wrong last character, one character short,
  // and the right token without its scheme. The last two carry the right token, so their 404 and
  // 400 come from the card.
  const struct {
    const char* authorization;
    const char* card;
    int status;
  } refused[] = {
      {"", "41003", 403},
      {"Bearer gate-secret-2", "41003", 403},
      {"Bearer gate-secret-", "41003", 403},
      {"gate-secret-1", "41003", 403},
      {"Bearer gate-secret-1", "NO-SUCH-CARD", 404},
      {"Bearer gate-secret-1", "", 400},
  };
  for (const auto& r : refused) EXPECT_EQ(gate(r.authorization, r.card), r.status) << r.authorization << " " << r.card;
  // Refused calls must leave no trace: neither an attendance entry nor a queued message.
  EXPECT_EQ(store_->attendance("41003").size(), before);
  EXPECT_EQ(store_->queuedPushes(), 0);

  EXPECT_EQ(gate("Bearer gate-secret-1", "41003"), 200);
  EXPECT_EQ(store_->attendance("41003").size(), before + 1);
  PushDelivery delivery(*store_, *clock_, settings());
  EXPECT_EQ(delivery.deliverDue(), 2);
  const auto got = receiver_.received();
  ASSERT_EQ(got.size(), 2u);
  for (const ReceivedPush& p : got) {
    EXPECT_EQ(member(p, "kind"), "arrival");
    EXPECT_EQ(member(p, "screen"), "4");
    EXPECT_EQ(p.urgency, "high");
    EXPECT_NE(member(p, "body").find("10:01"), std::string::npos) << p.payload;
  }
}

TEST_F(PushDeliveryTest, ALongSubscriptionIsTakenAndAnOversizedOneRefused) {
  subscribe("DEMO-PARENT-01", std::string(900, 'p'));
  ASSERT_EQ(giveHabit("41001"), "1");
  PushDelivery delivery(*store_, *clock_, settings());
  EXPECT_EQ(delivery.deliverDue(), 1);
  ASSERT_EQ(receiver_.received().size(), 1u);
  EXPECT_EQ(receiver_.received()[0].path.size(), 900u);

  // The 2100-character name is refused at registration, and the refusal must not disturb the
  // stored subscription. The next habit therefore still arrives at the 900-character path.
  EXPECT_EQ(reg({{"UID", "DEMO-PARENT-01"},
                 {"notitoken", receiver_.token(std::string(2100, 'q'))},
                 {"notitype", "2"}})["ret"],
            "-1");
  ASSERT_EQ(giveHabit("41001"), "1");
  EXPECT_EQ(delivery.deliverDue(), 1) << "the device keeps the subscription it had";
  EXPECT_EQ(receiver_.received().back().path.size(), 900u);
}

TEST_F(PushDeliveryTest, OnlyHttpsOrLoopbackEndpointsAreSentTo) {
  EXPECT_TRUE(deliverableEndpoint("https://push.example.net/send/abc"));
  EXPECT_TRUE(deliverableEndpoint("http://127.0.0.1:8123/push/x"));
  EXPECT_TRUE(deliverableEndpoint("http://localhost:8123/push/x"));
  EXPECT_FALSE(deliverableEndpoint("http://push.example.net/send/abc"));
  // The host only begins with the loopback address, so comparing prefixes instead of the whole
  // host would wrongly accept it.
  EXPECT_FALSE(deliverableEndpoint("http://127.0.0.1.example.net/x"));
  EXPECT_FALSE(deliverableEndpoint("ftp://127.0.0.1/x"));
  EXPECT_FALSE(deliverableEndpoint("file:///etc/passwd"));
}

// Web Push subscriptions are bound to the sender's public key, so a new key on each call would cut
// off devices already subscribed. The second call has to find the first key through the store.
TEST_F(PushDeliveryTest, TheSchoolsPushKeyIsMadeOnceAndKept) {
  const EcKey first = schoolVapidKey(*store_);
  const EcKey again = schoolVapidKey(*store_);
  EXPECT_EQ(first.publicPoint(), again.publicPoint());
}

}  // namespace
}  // namespace school::testing
