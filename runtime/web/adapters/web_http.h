// WebHttp: the Http port on the browser's fetch (form POST, multipart upload, GET), each
// exchange bounded by a time limit through an AbortController. A POST or upload is sent once
// by us: a failure is reported, never repeated behind the caller's back.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "app_events.h"
#include "platform/http.h"
#include "web_files.h"

namespace runtime::web {

class WebHttp : public platform::Http {
 public:
  WebHttp(AppEvents& events, const WebFiles& files) : events_(events), files_(files) {}

  void post(const std::string& url, const wire::Fields& fields, platform::HttpDone done) override;
  void upload(const std::string& url, const wire::Fields& fields, const std::string& fileField,
              const std::string& filePath, platform::HttpDone done) override;
  void get(const std::string& url, platform::HttpDone done) override;

  // No network: every request fails at once, and those under way fail too.
  void setOffline(bool offline);
  // Whole-exchange time limit, milliseconds.
  void setTimeoutMs(int ms) { timeoutMs_ = ms; }

  // The browser's answer to exchange `id` (from the page's script).
  void answered(int id, platform::HttpResult result);

  // Hears every finished exchange, before the caller does (the event log).
  std::function<void(const std::string& method, const std::string& url, const wire::Fields& fields,
                     const platform::HttpResult& result)>
      onExchange;

 private:
  void send(const std::string& method, const std::string& url, const std::string& contentType,
            const std::string* body, platform::HttpDone done);
  void failLater(std::string error, platform::HttpDone done);
  // `done`, with the exchange told to onExchange first.
  platform::HttpDone heard(const std::string& method, const std::string& url, const wire::Fields& fields,
                           platform::HttpDone done);

  AppEvents& events_;
  const WebFiles& files_;
  std::map<int, platform::HttpDone> underWay_;
  int next_ = 1;
  int timeoutMs_ = 30000;
  bool offline_ = false;
};

}  // namespace runtime::web
