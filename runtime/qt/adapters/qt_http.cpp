// QtHttp: requests with TLS verification kept, a client time-out, failures in HttpResult.error.
#include "qt_http.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QSslCertificate>
#include <QUrl>

namespace runtime {
namespace {

// Sends form posts, file uploads and GETs, and reports each outcome through a callback. Posts and
// uploads go out through postOnce and GETs through a second manager; watch then follows the reply
// until it finishes and turns it into a result. A request that cannot start goes to failLater
// instead. The replies still running are kept in one set, which setOffline uses to cut them off.
// Added certificates and the time limit are read as a request is built, so they must be set before
// it.
QString quotedName(const std::string& name) {
  QString n = QString::fromStdString(name);
  // Backslashes are doubled before quotes are escaped; the other way round, the backslash added
  // for a quote would be doubled too. Line breaks are dropped because one would end the part's
  // header early.
  n.replace('\\', "\\\\").replace('"', "\\\"").remove('\r').remove('\n');
  return '"' + n + '"';
}

// Goes by the last suffix in any letter case, so "a.b.JPG" is image/jpeg; the file's contents are
// not looked at.
QByteArray contentTypeOf(const QString& path) {
  const QString ext = QFileInfo(path).suffix().toLower();
  if (ext == "jpg" || ext == "jpeg") return "image/jpeg";
  if (ext == "png") return "image/png";
  return "application/octet-stream";
}

// A request body that can be read once and never rewound. Qt resends a request whose
// connection drops only after rewinding its body; this one refuses, so the drop is reported.
class OnceBody : public QIODevice {
 public:
  OnceBody(QByteArray bytes, QObject* parent) : QIODevice(parent), bytes_(std::move(bytes)) { open(ReadOnly); }
  bool isSequential() const override { return true; }
  // Counts the bytes readData has not handed out yet and those the base class already holds in its
  // own read buffer; atEnd needs both to be used up as well.
  qint64 bytesAvailable() const override { return bytes_.size() - at_ + QIODevice::bytesAvailable(); }
  bool atEnd() const override { return at_ >= bytes_.size() && QIODevice::bytesAvailable() == 0; }
  bool reset() override { return false; }

 protected:
  qint64 readData(char* data, qint64 maxSize) override {
    // Hands out no more than is left: with 10 bytes and at_ at 8, a request for 4 copies 2.
    const qint64 n = std::min(maxSize, static_cast<qint64>(bytes_.size()) - at_);
    std::memcpy(data, bytes_.constData() + at_, static_cast<size_t>(n));
    at_ += n;
    return n;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  QByteArray bytes_;
  qint64 at_ = 0;
};

const char* const kOffline = "offline: the network is unreachable";
// Marks a reply cut off by the network going away.
const char* const kCut = "keloCut";

// The empty line ends the part's headers, and the line break after the body belongs to the
// delimiter that follows, not to the value.
QByteArray formPart(const QByteArray& boundary, const QByteArray& headers, const QByteArray& body) {
  return "--" + boundary + "\r\n" + headers + "\r\n\r\n" + body + "\r\n";
}

}  // namespace

// Both managers are children of the thread's context, and a parent deletes its children, so the
// context must outlive this object.
QtHttp::QtHttp(AppThread& thread, const QtFiles& files)
    : thread_(thread), files_(files), manager_(thread.context()), sendOnce_(thread.context()) {}

bool QtHttp::trustAlso(const std::string& path) {
  const QList<QSslCertificate> added = QSslCertificate::fromPath(QString::fromStdString(path), QSsl::Pem);
  if (added.isEmpty()) return false;
  // Set as one list: a configuration given CAs of its own no longer loads the system's on demand.
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  // The defaults are copied and only the CA list is replaced, so certificate checking stays as it
  // was.
  tls.setCaCertificates(QSslConfiguration::systemCaCertificates() + added);
  tls_ = tls;
  return true;
}

QNetworkRequest QtHttp::request(const std::string& url) const {
  QNetworkRequest r(QUrl(QString::fromStdString(url)));
  if (tls_) r.setSslConfiguration(*tls_);
  r.setTransferTimeout(timeoutMs_);
  // Redirects are followed, but not from https down to http.
  r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  return r;
}

QNetworkReply* QtHttp::postOnce(const std::string& url, const QByteArray& contentType, QByteArray body) {
  // Each goes out on a connection of its own that closes after the answer, so no stale
  // kept-alive connection fails it, and its body cannot be rewound, so Qt never resends it.
  QNetworkRequest r = request(url);
  r.setRawHeader("Connection", "close");
  r.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);  // one connection a request needs HTTP/1.1
  r.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
  // The body is sequential, so Qt cannot learn its length by itself. The size has to be read here,
  // before the body is moved into the device below.
  r.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
  // With buffering, Qt would keep a copy of the body that it can rewind, and the refusal in
  // OnceBody would count for nothing.
  r.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
  auto* device = new OnceBody(std::move(body), nullptr);
  QNetworkReply* reply = sendOnce_.post(r, device);
  // The reply does not exist until the post is made, so the device starts without a parent; from
  // here it is freed together with the reply.
  device->setParent(reply);
  return reply;
}

void QtHttp::setOffline(bool offline) {
  // Set before the aborts, so that a request started by one of their callbacks is refused as well.
  offline_ = offline;
  if (!offline) return;
  // Aborting finishes a reply at once, which takes it out of the set.
  const std::set<QNetworkReply*> cut = underWay_;
  // Goes over a copy, since each abort runs the finished handler, which erases from underWay_. The
  // mark has to be set before the abort for that handler to see it.
  for (QNetworkReply* reply : cut) {
    reply->setProperty(kCut, true);
    reply->abort();
  }
}

void QtHttp::failLater(std::string method, std::string url, wire::Fields fields, std::string error,
                       platform::HttpDone done) {
  // Posted rather than called here, so a caller is not handed the failure in the middle of its own
  // request. The strings and fields are moved into the event, which outlasts this call.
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
  underWay_.insert(reply);
  QObject::connect(reply, &QNetworkReply::finished, thread_.context(),
                   [this, reply, method = std::move(method), url = std::move(url), fields = std::move(fields),
                    done = std::move(done)] {
                     reply->deleteLater();
                     // Taken out before the callbacks run, so a setOffline made from one of them
                     // does not abort a reply that has already finished.
                     underWay_.erase(reply);
                     platform::HttpResult result;
                     if (reply->property(kCut).toBool()) {
                       result.error = kOffline;  // whatever came before the network went is dropped
                     } else {
                       result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                       result.body = reply->readAll().toStdString();
                       // Without a status line the attribute is missing and reads as 0, so the
                       // reason has to come from the reply. A 404 takes the other branch: its
                       // error is "HTTP 404" and its body is kept.
                       if (result.status == 0) {
                         result.error = reply->error() == QNetworkReply::NoError ? "no HTTP answer"
                                                                                 : reply->errorString().toStdString();
                       } else if (result.status < 200 || result.status >= 300) {
                         result.error = "HTTP " + std::to_string(result.status);
                       }
                     }
                     if (onExchange) onExchange(method, url, fields, result);
                     // The lambda borrows the local result by reference, so it relies on deliver
                     // running it before returning, unlike the event in failLater, which owns its
                     // data.
                     thread_.deliver([&] {
                       if (done) done(result);
                     });
                   });
}

void QtHttp::post(const std::string& url, const wire::Fields& fields, platform::HttpDone done) {
  if (offline_) return failLater("POST", url, fields, kOffline, std::move(done));
  QNetworkReply* reply =
      postOnce(url, "application/x-www-form-urlencoded", QByteArray::fromStdString(wire::encodeForm(fields)));
  watch(reply, "POST", url, fields, std::move(done));
}

void QtHttp::upload(const std::string& url, const wire::Fields& fields, const std::string& fileField,
                    const std::string& filePath, platform::HttpDone done) {
  if (offline_) return failLater("UPLOAD", url, fields, kOffline, std::move(done));
  const auto full = files_.resolve(filePath);
  // An unresolved path gives a QFile without a name, which is not opened: the test for full comes
  // first. Either failure reaches the caller through failLater.
  QFile file(full.value_or(QString()));
  if (!full || !file.open(QIODevice::ReadOnly))
    return failLater("UPLOAD", url, fields, "cannot read the file " + filePath, std::move(done));

  // A random 64-bit number in hex makes it very unlikely that the delimiter turns up inside a
  // value or the file.
  const QByteArray boundary = "kelo" + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
  QByteArray body;
  for (const auto& [name, value] : fields) {
    body += formPart(boundary, "Content-Disposition: form-data; name=" + quotedName(name).toUtf8(),
                     QByteArray::fromStdString(value));
  }
  // Only the last part of the path is sent as the file name: "pics/a.png" goes out as "a.png".
  body += formPart(boundary,
                   "Content-Type: " + contentTypeOf(*full) +
                       "\r\nContent-Disposition: form-data; name=" + quotedName(fileField).toUtf8() +
                       "; filename=" + quotedName(QFileInfo(*full).fileName().toStdString()).toUtf8(),
                   file.readAll());
  body += "--" + boundary + "--\r\n";
  QNetworkReply* reply = postOnce(url, "multipart/form-data; boundary=" + boundary, std::move(body));
  wire::Fields logged = fields;
  // The log gets the file's path in place of its bytes.
  logged.emplace_back(fileField, "<file " + filePath + ">");
  watch(reply, "UPLOAD", url, std::move(logged), std::move(done));
}

void QtHttp::get(const std::string& url, platform::HttpDone done) {
  if (offline_) return failLater("GET", url, {}, kOffline, std::move(done));
  // A GET has no body to protect, so it uses the plain manager and reports an empty field list.
  watch(manager_.get(request(url)), "GET", url, {}, std::move(done));
}

}  // namespace runtime
