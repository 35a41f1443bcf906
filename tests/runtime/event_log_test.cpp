// EventLog: lines carry kind, frame and time; secrets stay out of the file.
#include "event_log.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "wire/json_text.h"

namespace runtime {
namespace {

// Checks the event log in three ways: as a file with one JSON object a line, through the redaction
// helpers called directly, and through a listener that hears each line as it is written. Redaction
// goes by the name of a field or URL parameter, and for val by the request's mode, where the part
// after the bar is hidden. Values handed to write are JSON already, so plain text has to be quoted
// first and an object goes in as it is.
TEST(EventLog, WritesOneJsonObjectALineWithSecretsRedacted) {
  QTemporaryDir tmp;
  const QString path = tmp.path() + "/events.jsonl";
  {
    // The block ends the log's life before the file is opened for reading, so everything written
    // is in it by then.
    EventLog log(path.toStdString());
    log.setFrameSource([] { return std::uint64_t{42}; });
    log.write("http",
              {{"fields", EventLog::fieldsJson({{"mode", "1001"}, {"val", "somsri|5f4dcc3b5aa765d61d8327deb882cf99"}})},
               {"reply", EventLog::fieldsJson({{"md5pwd", "abc"}, {"TOKEN", "EAAB"}, {"usern", "somsri"}})}});
    log.write("haptic", {{"haptic", wire::jsonString("impact")}});
  }
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = f.readAll().split('\n');
  ASSERT_EQ(lines.size(), 3);  // two lines and the end
  const QJsonObject http = QJsonDocument::fromJson(lines[0]).object();
  EXPECT_EQ(http["kind"].toString(), "http");
  EXPECT_EQ(http["frame"].toInt(), 42);
  // The time differs from run to run, so only its presence is checked.
  EXPECT_TRUE(http.contains("ms"));
  EXPECT_EQ(http["fields"].toObject()["val"].toString(), "somsri|<redacted>");
  EXPECT_EQ(http["reply"].toObject()["md5pwd"].toString(), "<redacted>");
  EXPECT_EQ(http["reply"].toObject()["TOKEN"].toString(), "<redacted>");
  EXPECT_EQ(http["reply"].toObject()["usern"].toString(), "somsri");
  // The raw line is searched, not the parsed fields, so the digest would be found under any key.
  EXPECT_FALSE(lines[0].contains("5f4dcc3b")) << "the digest never reaches the file";
  EXPECT_EQ(QJsonDocument::fromJson(lines[1]).object()["haptic"].toString(), "impact");
  // Other modes keep their val, unless it is the sign-in's, kept on the shared set.
  EXPECT_EQ(EventLog::fieldsJson({{"mode", "4"}, {"val", "a|b"}}), R"({"mode":"4","val":"a|b"})");
  // These modes treat val as 1001 does above: the name before the bar stays readable and only the
  // rest is hidden.
  for (const char* mode : {"0", "1", "5010"}) {
    EXPECT_EQ(EventLog::fieldsJson({{"mode", mode}, {"val", "somsri|5f4dcc3b5aa765d61d8327deb882cf99"}}),
              std::string(R"({"mode":")") + mode + R"(","val":"somsri|<redacted>"})");
  }
}

TEST(EventLog, RedactsEveryTokenAndDigestWhereverItTravels) {
  // Request and reply fields: name, value, as logged.
  const struct {
    const char* name;
    const char* value;
    const char* logged;
  } fields[] = {
      {"Token", "EAABfacebook", "<redacted>"},
      {"linetoken", "line-access-1", "<redacted>"},
      {"notitoken", "f00dcafe", "<redacted>"},
      {"access_token", "EAAB", "<redacted>"},
      {"md5pwd", "5f4dcc3b5aa7", "<redacted>"},
      {"pwd", "", ""},
      {"socialimg", "http://g/1/picture", "http://g/1/picture"},
      {"lineuid", "U1234", "U1234"},
  };
  // An empty pwd stays empty, so the log still tells a missing value from a hidden one. The
  // address and the lineuid pass unchanged.
  for (const auto& f : fields) {
    EXPECT_EQ(EventLog::fieldsJson({{f.name, f.value}}), std::string(R"({")") + f.name + R"(":")" + f.logged + R"("})")
        << f.name;
  }
  // URLs and the error texts that quote them.
  const struct {
    const char* text;
    const char* logged;
  } texts[] = {
      {"http://g/me?fields=email,name&access_token=EAAB%2Fx", "http://g/me?fields=email,name&access_token=<redacted>"},
      {"http://g/me?access_token=EAAB#top", "http://g/me?access_token=<redacted>#top"},
      {"Error transferring http://g/me?fields=email&access_token=EAAB - server replied: Not Found",
       "Error transferring http://g/me?fields=email&access_token=<redacted> - server replied: Not Found"},
      {"http://s/AppProfile/ab12.png?t=17", "http://s/AppProfile/ab12.png?t=17"},
      {"a=b=c&token=", "a=b=c&token="},
  };
  // A hidden value ends at the next ampersand, hash or space, so the rest of the URL or message
  // stays readable. A parameter such as t=17 is kept, and an empty token gets no mark.
  for (const auto& t : texts) EXPECT_EQ(EventLog::redactedText(t.text), t.logged) << t.text;
}

TEST(EventLog, HttpExchangesCarryTheirEndpointAndReplyWithSecretsRedacted) {
  std::vector<QJsonObject> heard;
  // With no path given, the listener is the only way the lines are seen here.
  EventLog log;
  log.setListener([&](const std::string& line) {
    heard.push_back(QJsonDocument::fromJson(QByteArray::fromStdString(line)).object());
  });
  platform::HttpResult signedIn;
  signedIn.status = 200;
  // A POST's reply is form text: it is split into ret and md5pwd, and each is then redacted by its
  // name, just like a request field.
  signedIn.body = "ret=1&md5pwd=5f4dcc3b5aa765d61d8327deb882cf99";
  log.writeHttp("POST", "http://s/App_Core.php?access_token=EAAB", {{"mode", "1001"}, {"val", "somsri|secret"}},
                signedIn);
  platform::HttpResult picture;
  picture.status = 200;
  // A GET's body is logged only by its length, so a picture of 1234 bytes adds one number to the
  // line.
  picture.body = std::string(1234, 'x');
  log.writeHttp("GET", "http://s/stdPic/41001.jpg", {}, picture);
  platform::HttpResult failed;
  // Only the error is set, so the status keeps its default, which is logged as 0.
  failed.error = "timed out";
  log.writeHttp("POST", "http://s/APP_Reg.php", {}, failed);

  ASSERT_EQ(heard.size(), 3u);
  EXPECT_EQ(heard[0]["kind"].toString(), "http");
  // The endpoint is the last part of the path with the query cut off, so the token cannot slip in
  // through it.
  EXPECT_EQ(heard[0]["endpoint"].toString(), "App_Core.php");
  EXPECT_EQ(heard[0]["url"].toString(), "http://s/App_Core.php?access_token=<redacted>");
  EXPECT_EQ(heard[0]["fields"].toObject()["val"].toString(), "somsri|<redacted>");
  EXPECT_EQ(heard[0]["reply"].toObject()["ret"].toString(), "1");
  EXPECT_EQ(heard[0]["reply"].toObject()["md5pwd"].toString(), "<redacted>");
  EXPECT_EQ(heard[1]["endpoint"].toString(), "41001.jpg");
  EXPECT_EQ(heard[1]["bytes"].toInt(), 1234);
  EXPECT_FALSE(heard[1].contains("reply")) << "a GET's body is not a form";
  EXPECT_EQ(heard[2]["status"].toInt(), 0);
  EXPECT_EQ(heard[2]["error"].toString(), "timed out");
}

}  // namespace
}  // namespace runtime
