// QtHttp: the Http port on QNetworkAccessManager (form POST, multipart upload, GET). A POST or
// upload is sent exactly once: a failure is reported, never repeated behind the caller's back.
#pragma once

#include <QList>
#include <QNetworkAccessManager>
#include <QSslConfiguration>
#include <functional>
#include <optional>
#include <set>

#include "app_thread.h"
#include "platform/http.h"
#include "qt_files.h"

namespace runtime {

class QtHttp : public platform::Http {
 public:
  QtHttp(AppThread& thread, const QtFiles& files);

  void post(const std::string& url, const wire::Fields& fields, platform::HttpDone done) override;
  void upload(const std::string& url, const wire::Fields& fields, const std::string& fileField,
              const std::string& filePath, platform::HttpDone done) override;
  void get(const std::string& url, platform::HttpDone done) override;

  // No network: every request fails at once, and those under way fail too.
  void setOffline(bool offline);
  // Trusts the PEM CA certificates of `path` beside the system's; false when it holds none.
  bool trustAlso(const std::string& path);
  // Whole-exchange time limit (connection and each stretch of silence), milliseconds.
  void setTimeoutMs(int ms) { timeoutMs_ = ms; }

  // Each finished exchange, for the event log: method, URL, fields sent, the result.
  std::function<void(const std::string& method, const std::string& url, const wire::Fields& fields,
                     const platform::HttpResult& result)>
      onExchange;

 private:
  QNetworkRequest request(const std::string& url) const;
  // A POST of `body` that is sent exactly once, never resent on a dropped connection.
  QNetworkReply* postOnce(const std::string& url, const QByteArray& contentType, QByteArray body);
  void watch(QNetworkReply* reply, std::string method, std::string url, wire::Fields fields, platform::HttpDone done);
  void failLater(std::string method, std::string url, wire::Fields fields, std::string error, platform::HttpDone done);

  AppThread& thread_;
  const QtFiles& files_;
  QNetworkAccessManager manager_;   // GETs, which may be resent and share kept-alive connections
  QNetworkAccessManager sendOnce_;  // POSTs and uploads, one closing connection each
  std::set<QNetworkReply*> underWay_;
  std::optional<QSslConfiguration> tls_;  // the system's trust and the added CAs, when any were added
  bool offline_ = false;
  int timeoutMs_ = 30000;
};

}  // namespace runtime
