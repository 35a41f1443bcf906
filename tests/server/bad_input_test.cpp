// Malformed, unknown and oversized requests change nothing.
#include "server_fixture.h"

namespace school::testing {
namespace {

// Sends requests that must be refused and, in the tests of refusals over HTTP, compares dump()
// before and after, so that one which wrote anything is caught. Refusals take two forms. A
// readable form that asks for something impossible gets HTTP 200, with the refusal in an answer
// field; a repeated field, an oversized or unreadable body or an unknown path gets a 4xx status.
// statusOfHeadersOnly speaks over a raw connection, because it must announce a body and never send
// it. The last test calls refusalLine directly, without a request.
class BadInputTest : public SchoolServerTest {
 protected:
  // Sends only the request head announcing `length` body bytes; the answer's status.
  int statusOfHeadersOnly(const std::string& path, size_t length) {
    RawConnection raw(port_);
    raw.send("POST " + path +
             " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: multipart/form-data; boundary=x\r\n"
             "Content-Length: " +
             std::to_string(length) + "\r\n\r\n");
    // Stops at the blank line that ends the answer's head, which is enough to hold the status.
    raw.receiveUntil("\r\n\r\n");
    const auto codes = raw.statuses();
    // With no status line received the result is -1, which equals no HTTP status and so fails the
    // comparison.
    return codes.empty() ? -1 : codes.front();
  }
};

// A field the protocol gives one value, sent twice, is answered for neither value.
TEST_F(BadInputTest, RepeatedFieldsAreRefusedAndChangeNothing) {
  const std::string before = dump();
  struct Case {
    const char* path;
    const char* body;
  };
  // In the second body u%69d decodes to uid, since %69 is the letter i, so repeats have to be
  // looked for after the names are decoded.
  for (const Case& c : {Case{"/App_Core.php", "mode=1&uid=DEMO-PARENT-01&mode=2003"},
                        Case{"/App_Core.php", "mode=1&uid=DEMO-PARENT-01&u%69d=DEMO-PARENT-02"},
                        Case{"/APP_Reg.php", "mode=1&UID=NEW-PHONE-07&UID=NEW-PHONE-08"}}) {
    auto res = post(c.path, c.body);
    ASSERT_TRUE(res) << c.body;
    EXPECT_EQ(res->status, 400) << c.body;
    EXPECT_EQ(res->body, "ret=-1") << c.body;
  }
  // The same rule for a multipart body: mode comes twice, while the device and the file are both
  // present.
  httplib::MultipartFormDataItems items = {{"mode", "1", "", ""},
                                           {"mode", "2", "", ""},
                                           {"uid", "DEMO-PARENT-02", "", ""},
                                           {"Filedata", "x", "photo.jpg", "image/jpeg"}};
  auto res = client_->Post("/App_Upload.php", items);
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 400);
  EXPECT_EQ(dump(), before);
}

TEST_F(BadInputTest, RefusedRequestsGetMinusOneAndChangeNothing) {
  const std::string before = dump();
  struct Case {
    wire::Fields fields;
    // The answer field that carries the refusal. It depends on the mode: dash for 1, cardlist for
    // 2, QR for 2000, and ret for the others here.
    const char* name;
    const char* expected;
  };
  // Some values have the right shape and still fail, such as 2026-02-30, a day that does not
  // exist. The val with two entries joined by ¦ is refused as a whole because of its second entry;
  // the unchanged dump shows that the first was not stored either.
  const std::vector<Case> cases = {
      {{{"mode", "9999"}, {"uid", "DEMO-PARENT-01"}}, "ret", "-1"},
      {{{"mode", "abc"}, {"uid", "DEMO-PARENT-01"}}, "ret", "-1"},
      {{{"uid", "DEMO-PARENT-01"}}, "ret", "-1"},
      {{{"mode", "1"}}, "dash", "-1"},
      {{{"mode", "1"}, {"uid", "not a token"}}, "dash", "-1"},
      {{{"mode", "2"}, {"uid", "UNKNOWN-DEVICE"}}, "cardlist", "-1"},
      {{{"mode", "1001"}, {"uid", "X1"}, {"val", "somchai"}}, "ret", "-1"},
      {{{"mode", "1001"}, {"uid", "X1"}, {"val", "somchai|zz"}}, "ret", "-1"},
      {{{"mode", "2000"}, {"uid", "DEMO-PARENT-01"}}, "QR", "-1"},
      {{{"mode", "2000"}, {"uid", "DEMO-PARENT-01"}, {"val", "../../etc"}}, "QR", "-1"},
      {{{"mode", "2001"}, {"uid", "DEMO-PARENT-01"}, {"val", "41003"}}, "ret", "-1"},
      {{{"mode", "5010"}, {"uid", "DEMO-TEACHER-01"}, {"val", "13|41005|2026-02-30-09-15"}}, "ret", "-1"},
      {{{"mode", "5010"}, {"uid", "DEMO-TEACHER-01"}, {"val", "13|41005|2026-03-10-09-15¦999|41005|2026-03-10-09-15"}},
       "ret",
       "-1"},
      {{{"mode", "5010"}, {"uid", "DEMO-TEACHER-01"}, {"val", "13|99999|2026-03-10-09-15"}}, "ret", "-1"},
      {{{"mode", "5010"}, {"uid", "DEMO-TEACHER-01"}}, "ret", "-1"},
      {{{"mode", "5011"}, {"uid", "DEMO-TEACHER-01"}, {"val", "x"}}, "ret", "-1"},
      {{{"mode", "7001"}, {"uid", "DEMO-TEACHER-01"}, {"val", "41004|2026-03-10|9"}}, "ret", "-1"},
      {{{"mode", "7001"}, {"uid", "DEMO-TEACHER-01"}, {"val", "41004|yesterday|1"}}, "ret", "-1"},
      {{{"mode", "2701"}, {"uid", "DEMO-TEACHER-01"}, {"val", "../M1-2"}}, "ret", "-1"},
      // A refused search answers no rows.
      {{{"mode", "5001"}, {"uid", "DEMO-TEACHER-01"}, {"val", "x|9"}}, "ret", ""},
  };
  for (const Case& c : cases) {
    // Starts at 0, so a status that was never filled in cannot pass for 200.
    int status = 0;
    EXPECT_EQ(core(c.fields, &status)[c.name], c.expected) << wire::encodeForm(c.fields);
    EXPECT_EQ(status, 200) << wire::encodeForm(c.fields);
  }
  EXPECT_EQ(dump(), before);
}

TEST_F(BadInputTest, StaleFieldsOfEarlierRequestsAreIgnored) {
  // A dashboard request carrying an old `val` and sign-in fields answers as without them.
  const auto plain = core({{"mode", "1"}, {"uid", "DEMO-PARENT-01"}, {"lang", "0"}});
  // UID differs from uid in letter case alone. It counts as another name, so it is neither a
  // repeat, which would give 400, nor a change of device.
  const auto sticky = core({{"mode", "1"},
                            {"uid", "DEMO-PARENT-01"},
                            {"lang", "0"},
                            {"val", "41001"},
                            {"UID", "OTHER"},
                            {"VER", "1.0.0"},
                            {"Dname", "x"}});
  // Compares all the answer's fields, so an effect of a stale field on any of them would show.
  EXPECT_EQ(plain.fields(), sticky.fields());
}

TEST_F(BadInputTest, TransportFaultsGetFourHundreds) {
  const std::string before = dump();
  // The value alone is 200 * 1024 = 204800 bytes, and here the whole body is really sent.
  auto big = post("/App_Core.php", "mode=1&uid=DEMO-PARENT-01&val=" + std::string(200 * 1024, 'a'));
  ASSERT_TRUE(big);
  EXPECT_EQ(big->status, 413);
  // No body follows these two heads, so the 413 has to come from the announced length. A server
  // that first waited for the bytes would not answer.
  EXPECT_EQ(statusOfHeadersOnly("/App_Upload.php", 2 * 1024 * 1024), 413);
  EXPECT_EQ(statusOfHeadersOnly("/APP_Reg.php", 100 * 1024), 413);
  // Text without a name=value pair is not taken as a form with no fields, which would have got 200
  // and -1.
  auto notForm = post("/App_Core.php", "just text");
  ASSERT_TRUE(notForm);
  EXPECT_EQ(notForm->status, 400);
  // A well-formed form, but sent to the path that expects multipart, so it is refused for its type
  // and not for its content.
  auto notMultipart = post("/App_Upload.php", "mode=1&uid=DEMO-PARENT-01");
  ASSERT_TRUE(notMultipart);
  EXPECT_EQ(notMultipart->status, 400);
  EXPECT_EQ(client_->Get("/nothing-here")->status, 404);
  EXPECT_EQ(dump(), before);
}

TEST(RefusalLine, NamesTheRequestButNeverEchoesOneThatDidNotParse) {
  struct Case {
    std::string method, path;
    int status;
    std::string line;
  };
  // The path of 300 letters is 301 characters with its slash and is cut to 200, which leaves the
  // slash and 199 letters. A path with .. is repeated as it came, not tidied. The generic line
  // replaces a method that is not a plain word, a path that is empty or lacks its leading slash,
  // and one holding a space or a control character such as \x1b, which a terminal would obey.
  const std::vector<Case> cases = {
      {"POST", "/App_Core.php", 413, "refused POST /App_Core.php: HTTP 413"},
      {"GET", "/stdPic/../x.jpg", 404, "refused GET /stdPic/../x.jpg: HTTP 404"},
      {"GET", "/" + std::string(300, 'a'), 404, "refused GET /" + std::string(199, 'a') + ": HTTP 404"},
      // The rest of an oversized form, read as a request line, carries the sign-in digest.
      {"usern=somchai&val=0123456789abcdef", "", 400, "refused a malformed request: HTTP 400"},
      {"", "", 414, "refused a malformed request: HTTP 414"},
      {"GET", "relative", 400, "refused a malformed request: HTTP 400"},
      {"GET", "/a\x1b[2J", 404, "refused a malformed request: HTTP 404"},
      {"GET", "/a b", 404, "refused a malformed request: HTTP 404"},
  };
  for (const Case& c : cases) EXPECT_EQ(refusalLine(c.method, c.path, c.status), c.line) << c.method << " " << c.path;
}

}  // namespace
}  // namespace school::testing
