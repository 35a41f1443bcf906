// Web Push encryption and VAPID tokens, checked against the published example and by verifying.
#include "web_push.h"

#include <gtest/gtest.h>

#include "wire/json_member.h"

namespace school {
namespace {

std::string b64(std::string_view text) { return fromBase64Url(text).value(); }

// The worked example of the aes128gcm Web Push encryption standard (its appendix).
struct Example {
  std::string plaintext = "When I grow up, I want to be a watermelon";
  std::string asPrivate = b64("yfWPiYE-n46HLnH0KqZOF1fJJU3MYrct3AELtAQ-oRw");
  std::string asPublic = b64("BP4z9KsN6nGRTbVYI_c7VJSPQTBtkgcy27mlmlMoZIIgDll6e3vCYLocInmYWAmS6TlzAC8wEqKK6PBru3jl7A8");
  std::string uaPrivate = b64("q1dXpw3UpT5VOmu_cf_v6ih07Aems3njxI-JWgLcM94");
  std::string uaPublic = b64("BCVxsr7N_eNgVRqvHtD0zTZsEc6-VV-JvLexhqUzORcxaOzi6-AYWXvTBHm4bjyPjs7Vd8pZGH6SRpkNtoIAiw4");
  std::string auth = b64("BTBZMqHH6r4Tts7J_aSIgg");
  std::string salt = b64("DGv6ra1nlYgDCS1FRnbzlw");
  std::string body = b64(
      "DGv6ra1nlYgDCS1FRnbzlwAAEABBBP4z9KsN6nGRTbVYI_c7VJSPQTBtkgcy27mlmlMoZIIgDll6e3vCYLocInmYWAmS6TlzAC8wEqKK6PBru3j"
      "l7A_yl95bQpu6cVPTpK4Mqgkf1CXztLVBSt2Ks3oZwbuwXPXLWyouBWLVWGNWQexSgSxsj_Qulcy4a-fN");
};

TEST(WebPushTest, ThePublishedExampleEncryptsToItsCiphertextByteForByte) {
  const Example e;
  const auto sender = EcKey::fromPrivate(e.asPrivate);
  ASSERT_TRUE(sender);
  EXPECT_EQ(sender->publicPoint(), e.asPublic);
  const PushSubscription to{"https://push.example.net/push/JzLQ3raZJfFBR0aqvOMsLrt54w4rJUsV", e.uaPublic, e.auth};
  EXPECT_EQ(base64Url(encryptPushPayload(e.plaintext, to, *sender, e.salt)), base64Url(e.body));
}

TEST(WebPushTest, TheReceiverOpensThePublishedCiphertext) {
  const Example e;
  const auto receiver = EcKey::fromPrivate(e.uaPrivate);
  ASSERT_TRUE(receiver);
  EXPECT_EQ(receiver->publicPoint(), e.uaPublic);
  EXPECT_EQ(decryptPushPayload(e.body, *receiver, e.auth), e.plaintext);
}

TEST(WebPushTest, AChangedByteOrTheWrongSecretDoesNotOpen) {
  const Example e;
  const auto receiver = EcKey::fromPrivate(e.uaPrivate);
  std::string tampered = e.body;
  tampered[tampered.size() - 20] ^= 1;
  EXPECT_FALSE(decryptPushPayload(tampered, *receiver, e.auth));
  EXPECT_FALSE(decryptPushPayload(e.body, *receiver, std::string(16, 'x')));
  EXPECT_FALSE(decryptPushPayload(e.body.substr(0, 90), *receiver, e.auth));
}

TEST(WebPushTest, FreshKeysRoundTripThaiText) {
  const EcKey device = EcKey::generate();
  const std::string auth(16, '\x07');
  const PushSubscription to{"http://127.0.0.1:9/p", device.publicPoint(), auth};
  const std::string text = R"({"title":"มาถึงโรงเรียนแล้ว","screen":"4"})";
  const std::string body = encryptPushPayload(text, to, EcKey::generate(), std::string(16, '\x01'));
  EXPECT_EQ(decryptPushPayload(body, device, auth), text);
}

// The token form of the VAPID standard: "vapid t=JWT, k=KEY", an ES256 JWT over the
// push service's origin whose signature verifies with the key given beside it.
TEST(WebPushTest, VapidTokenIsAnEs256JwtThatVerifiesWithItsKey) {
  const EcKey key = EcKey::generate();
  const std::string header =
      vapidAuthorization(key, "https://push.example.net", 1800000000, "mailto:office@school.example");
  ASSERT_EQ(header.rfind("vapid t=", 0), 0u) << header;
  const size_t comma = header.find(", k=");
  ASSERT_NE(comma, std::string::npos);
  const std::string jwt = header.substr(8, comma - 8);
  EXPECT_EQ(fromBase64Url(header.substr(comma + 4)), key.publicPoint());

  const size_t dot1 = jwt.find('.');
  const size_t dot2 = jwt.rfind('.');
  ASSERT_NE(dot1, dot2);
  const std::string head = b64(jwt.substr(0, dot1));
  const std::string claims = b64(jwt.substr(dot1 + 1, dot2 - dot1 - 1));
  EXPECT_EQ(wire::jsonStringMember(head, "alg"), "ES256");
  EXPECT_EQ(wire::jsonStringMember(head, "typ"), "JWT");
  EXPECT_EQ(wire::jsonStringMember(claims, "aud"), "https://push.example.net");
  EXPECT_EQ(wire::jsonStringMember(claims, "sub"), "mailto:office@school.example");
  EXPECT_NE(claims.find("\"exp\":1800000000"), std::string::npos) << claims;

  const std::string signature = b64(jwt.substr(dot2 + 1));
  EXPECT_EQ(signature.size(), 64u);
  EXPECT_TRUE(verifyEs256(key.publicPoint(), jwt.substr(0, dot2), signature));
  std::string forged = jwt.substr(0, dot2);
  forged.back() ^= 1;
  EXPECT_FALSE(verifyEs256(key.publicPoint(), forged, signature));
  EXPECT_FALSE(verifyEs256(EcKey::generate().publicPoint(), jwt.substr(0, dot2), signature));
}

TEST(WebPushTest, SubscriptionsAreReadStrictly) {
  const std::string key = base64Url(EcKey::generate().publicPoint());
  const std::string auth = base64Url(std::string(16, 'a'));
  const auto good = parseSubscription(R"({"endpoint":"https://push.example.net/x","p256dh":")" + key + R"(","auth":")" +
                                      auth + "\"}");
  ASSERT_TRUE(good);
  EXPECT_EQ(good->endpoint, "https://push.example.net/x");
  struct Case {
    const char* what;
    std::string token;
  };
  const Case bad[] = {
      {"an opaque token", "fcm-token-1234"},
      {"no endpoint", R"({"p256dh":")" + key + R"(","auth":")" + auth + "\"}"},
      {"an endpoint without host", R"({"endpoint":"https://","p256dh":")" + key + R"(","auth":")" + auth + "\"}"},
      {"a short key", R"({"endpoint":"https://a/x","p256dh":"BAAA","auth":")" + auth + "\"}"},
      {"a short secret", R"({"endpoint":"https://a/x","p256dh":")" + key + R"(","auth":"AAAA"})"},
      {"letters outside base64url",
       R"({"endpoint":"https://a/x","p256dh":")" + key + R"(","auth":"+/+/+/+/+/+/+/+/+/+/+/"})"},
  };
  for (const Case& c : bad) EXPECT_FALSE(parseSubscription(c.token)) << c.what;
}

}  // namespace
}  // namespace school
