// QtHttp: requests with TLS verification kept, a client time-out, failures in HttpResult.error.
#include "qt_http.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QNetworkReply>
#include <QUrl>

namespace runtime {
namespace {

QString quotedName(const std::string& name) {
  QString n = QString::fromStdString(name);
  n.replace('\\', "\\\\").replace('"', "\\\"").remove('\r').remove('\n');
  return '"' + n + '"';
}

QByteArray contentTypeOf(const QString& path) {
  const QString ext = QFileInfo(path).suffix().toLower();
  if (ext == "jpg" || ext == "jpeg") return "image/jpeg";
  if (ext == "png") return "image/png";
  return "application/octet-stream";
}

}  // namespace

QtHttp::QtHttp(AppThread& thread, const QtFiles& files) : thread_(thread), files_(files), manager_(thread.context()) {}

QNetworkRequest QtHttp::request(const std::string& url) const {
  QNetworkRequest r(QUrl(QString::fromStdString(url)));
  r.setTransferTimeout(timeoutMs_);
  r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  return r;
}

void QtHttp::failLater(std::string method, std::string url, wire::Fields fields, std::string error,
                       platform::HttpDone done) {
  thread_.post([this, method = std::move(method), url = std::move(url), fields = std::move(fields),
                error = std::move(error), done = std::move(done)] {
    platform::HttpResult result;
    result.error = error;
    if (onExchange) onExchange(method, url, fields, result);
    if (done) done(result);
  });
}

void QtHttp::watch(QNetworkReply* reply, std::string method, std::string url, wire::Fields fields,
                   platform::HttpDone done) {
  QObject::connect(reply, &QNetworkReply::finished, thread_.context(),
                   [this, reply, method = std::move(method), url = std::move(url), fields = std::move(fields),
                    done = std::move(done)] {
                     reply->deleteLater();
                     platform::HttpResult result;
                     result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                     result.body = reply->readAll().toStdString();
                     if (result.status == 0) {
                       result.error = reply->error() == QNetworkReply::NoError ? "no HTTP answer"
                                                                               : reply->errorString().toStdString();
                     } else if (result.status < 200 || result.status >= 300) {
                       result.error = "HTTP " + std::to_string(result.status);
                     }
                     if (onExchange) onExchange(method, url, fields, result);
                     thread_.deliver([&] {
                       if (done) done(result);
                     });
                   });
}

void QtHttp::post(const std::string& url, const wire::Fields& fields, platform::HttpDone done) {
  if (offline_) return failLater("POST", url, fields, "offline: the network is unreachable", std::move(done));
  QNetworkRequest r = request(url);
  r.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
  QNetworkReply* reply = manager_.post(r, QByteArray::fromStdString(wire::encodeForm(fields)));
  watch(reply, "POST", url, fields, std::move(done));
}

void QtHttp::upload(const std::string& url, const wire::Fields& fields, const std::string& fileField,
                    const std::string& filePath, platform::HttpDone done) {
  if (offline_) return failLater("UPLOAD", url, fields, "offline: the network is unreachable", std::move(done));
  const auto full = files_.resolve(filePath);
  auto file = std::make_unique<QFile>(full.value_or(QString()));
  if (!full || !file->open(QIODevice::ReadOnly))
    return failLater("UPLOAD", url, fields, "cannot read the file " + filePath, std::move(done));

  auto* multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
  for (const auto& [name, value] : fields) {
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader, "form-data; name=" + quotedName(name));
    part.setBody(QByteArray::fromStdString(value));
    multi->append(part);
  }
  QHttpPart filePart;
  filePart.setHeader(QNetworkRequest::ContentTypeHeader, contentTypeOf(*full));
  filePart.setHeader(QNetworkRequest::ContentDispositionHeader,
                     "form-data; name=" + quotedName(fileField) +
                         "; filename=" + quotedName(QFileInfo(*full).fileName().toStdString()));
  QFile* raw = file.release();
  filePart.setBodyDevice(raw);
  raw->setParent(multi);
  multi->append(filePart);

  QNetworkReply* reply = manager_.post(request(url), multi);
  multi->setParent(reply);
  wire::Fields logged = fields;
  logged.emplace_back(fileField, "<file " + filePath + ">");
  watch(reply, "UPLOAD", url, std::move(logged), std::move(done));
}

void QtHttp::get(const std::string& url, platform::HttpDone done) {
  if (offline_) return failLater("GET", url, {}, "offline: the network is unreachable", std::move(done));
  watch(manager_.get(request(url)), "GET", url, {}, std::move(done));
}

}  // namespace runtime
