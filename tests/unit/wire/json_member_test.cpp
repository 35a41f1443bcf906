// JSON member reading: the string member of an object, or nothing.
#include "wire/json_member.h"

#include <gtest/gtest.h>

namespace wire {
namespace {

// Looks up one member in a table of JSON texts and compares the result with the expected text or
// with nothing. The whole text has to be well formed: a missing closing brace or trailing words
// give nothing even when the member itself was readable.
TEST(JsonStringMember, ReadsTheTopLevelStringMember) {
  const struct {
    const char* json;
    std::optional<std::string> email;
  } cases[] = {
      {R"({"email":"a@b.test","name":"Nok"})", "a@b.test"},
      {R"( { "id" : 12, "email" : "a\"b\\c\/d" } )", "a\"b\\c/d"},
      {R"({"name":"\u0e19\u0e01","email":"\u0e19@x.test"})", "\xE0\xB8\x99@x.test"},
      {R"({"email":"\ud83d\ude00"})", "\xF0\x9F\x98\x80"},
      {R"({"picture":{"data":{"email":"inner"}},"email":"outer","list":[1,true,null,-2.5e3]})", "outer"},
      {R"({"name":"Nok"})", std::nullopt},
      {R"({"email":null})", std::nullopt},
      {R"({"email":7})", std::nullopt},
      {R"({"email":"x")", std::nullopt},
      {R"({"email":"x"} trailing)", std::nullopt},
      {R"(["email","x"])", std::nullopt},
      {R"({"email":"\ud83d"})", std::nullopt},
      {R"({"email":"bad\q"})", std::nullopt},
      {"", std::nullopt},
      {"{}", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(jsonStringMember(c.json, "email"), c.email) << c.json;
}

TEST(JsonStringMember, DeepNestingIsRefusedNotOverflowed) {
  // The member after the 10000 nested arrays is well formed, so getting nothing shows that the
  // depth made the parser give up.
  const std::string deep = "{\"a\":" + std::string(10000, '[') + std::string(10000, ']') + ",\"email\":\"x\"}";
  EXPECT_EQ(jsonStringMember(deep, "email"), std::nullopt);
}

}  // namespace
}  // namespace wire
