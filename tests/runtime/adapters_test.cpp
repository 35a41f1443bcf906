// Port adapters: MD5, QR codes that a reader decodes, the image codec, timers, HTTP on loopback.
#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>

#include <QBuffer>
#include <QImageWriter>
#include <optional>

#include "app_thread.h"
#include "demo_photos.h"
#include "openssl_md5.h"
#include "qr_encoder.h"
#include "qt_files.h"
#include "qt_http.h"
#include "qt_image.h"
#include "qt_image_codec.h"
#include "qt_timers.h"
#include "spin.h"

namespace runtime {
namespace {

// The four inputs are among those the RFC lists with their digests. The empty text exercises the
// padding alone, and the 80 digits run past MD5's 64-byte block into a second one. One object
// computes all four in turn, so anything it kept from the text before would spoil the next digest.
TEST(OpenSslMd5, GivesRfc1321Digests) {
  OpenSslMd5 md5;
  const std::pair<const char*, const char*> vectors[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"}};
  for (const auto& [text, digest] : vectors) EXPECT_EQ(md5.hex(text), digest) << text;
}

// Returns an empty string when no code is read, so comparing the result with a non-empty expected
// text fails by itself.
std::string readQr(const platform::Image& image, int scale) {
  // Black modules on white, enlarged as a screen would show them.
  const QImage big =
      qImageOf(image).scaled(image.width * scale, image.height * scale).convertToFormat(QImage::Format_Grayscale8);
  ZXing::DecodeHints hints;
  hints.setFormats(ZXing::BarcodeFormat::QRCode);
  // The view only points at the pixels of `big`, which must therefore live until the read is done.
  // QImage pads its rows to a multiple of four bytes, so the row length is passed on instead of
  // being taken from the width.
  const ZXing::ImageView view(big.constBits(), big.width(), big.height(), ZXing::ImageFormat::Lum,
                              static_cast<int>(big.bytesPerLine()));
  const ZXing::Result result = ZXing::ReadBarcode(view, hints);
  return result.isValid() ? result.text() : std::string();
}

TEST(QrCodeEncoder, EncodesTextThatAReaderDecodes) {
  QrCodeEncoder qr;
  // "00123" must come back with its leading zeros: the text is compared as a string, not as a
  // number.
  for (const std::string text : {"512", "00123", "VRF-1a2b3c-parent-0042", "G77"}) {
    const platform::ImagePtr image = qr.encode(text);
    ASSERT_TRUE(image) << text;
    EXPECT_EQ(image->width, image->height);
    // The image has one pixel a module. With the quiet zone taken off both sides, the smallest
    // code is 21 modules wide, and 21 - 17 = 4 divides evenly; the next is 25, which leaves 8.
    EXPECT_EQ((image->width - 2 * QrCodeEncoder::kQuietZone - 17) % 4, 0) << "a QR side is 17 + 4 v modules";
    // The quiet zone is white.
    EXPECT_EQ(image->pixels[0], 0xFF);
    EXPECT_EQ(readQr(*image, 4), text);
  }
  // An empty text gives a null image instead of an empty code.
  EXPECT_FALSE(qr.encode(""));
}

// Starts one codec call and runs the event loop until its answer (null for a failure) arrives.
template <typename Call>
platform::ImagePtr answerOf(Call call) {
  platform::ImagePtr answer;
  // A null image is a proper answer here, so the pointer alone can't tell a failure from an answer
  // still to come; this flag can.
  bool answered = false;
  call([&](platform::ImagePtr image) {
    answer = std::move(image);
    answered = true;
  });
  // This must be an EXPECT: the ASSERT macros return without a value, which a function returning
  // an image can't do. After a timeout the caller gets null.
  EXPECT_TRUE(spinUntil([&] { return answered; })) << "no answer came";
  return answer;
}

TEST(QtImageCodec, ServerBytesStandByTheirOrientationAndAFittedFileDecodeKeepsItsPixelsAsStored) {
  QTemporaryDir tmp;
  AppThread thread;
  // The codec reads its files through this object, so the relative paths used with `files` and
  // with `codec` below mean the same file under the temporary folder.
  QtFiles files(tmp.path());
  QtImageCodec codec(thread, files);
  // Stored 400 x 300 with orientation 6: upright it is 300 x 400.
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  drawScene(400, 300, 1).save(&buffer, "JPEG");
  const QByteArray turned = withExifOrientation(jpeg, 6);
  // The size is given because JPEG data holds zero bytes, at which a string built from the pointer
  // alone would end.
  const std::string bytes(turned.constData(), static_cast<size_t>(turned.size()));
  const platform::ImagePtr fromServer =
      answerOf([&](platform::ImageDone done) { codec.decode(bytes, std::move(done)); });
  ASSERT_TRUE(fromServer);
  EXPECT_EQ(fromServer->width, 300);
  EXPECT_EQ(fromServer->height, 400);

  // The capture step turns the preview itself (fixImage), so the file decodes as stored,
  // its longer side fitted.
  ASSERT_TRUE(files.write("Camera/IMG.jpg", bytes));
  // The longer side, 400, comes down to 200 and the other follows from 300 to 150. Had the
  // orientation been applied, the result would be 150 x 200.
  const platform::ImagePtr fitted =
      answerOf([&](platform::ImageDone done) { codec.decodeFileFitted("Camera/IMG.jpg", 200, std::move(done)); });
  ASSERT_TRUE(fitted);
  EXPECT_EQ(fitted->width, 200);
  EXPECT_EQ(fitted->height, 150);
  // A missing file must still be answered, with null; if the callback never came, answerOf would
  // report that as a failure of its own.
  EXPECT_FALSE(
      answerOf([&](platform::ImageDone done) { codec.decodeFileFitted("missing.jpg", 200, std::move(done)); }));
}

TEST(QtImageCodec, DecodesEncodesAndTurnsOnTheAppThread) {
  QTemporaryDir tmp;
  AppThread thread;
  QtFiles files(tmp.path());
  QtImageCodec codec(thread, files);
  QImage source(300, 200, QImage::Format_ARGB32);
  // A half-transparent fill makes the premultiplied format matter: green 200 at alpha 128 is held
  // as about 100. The opaque red corner set next shows the channel order and, later, the direction
  // of the turn.
  source.fill(QColor(10, 200, 30, 128));
  source.setPixel(0, 0, qRgba(255, 0, 0, 255));
  const platform::ImagePtr original = imageFromQImage(source);
  EXPECT_EQ(qImageOf(*original).format(), QImage::Format_RGBA8888_Premultiplied);
  // The first byte belongs to the red corner pixel: 255 if red comes first, 0 if blue did.
  EXPECT_EQ(original->pixels[0], 255) << "RGBA order";

  std::string png;
  // The callback writes to a local by reference, so the test has to wait for it below before the
  // local goes.
  codec.encodePng(original, [&](std::string bytes) { png = std::move(bytes); });
  EXPECT_TRUE(png.empty()) << "the answer comes later, as an event";
  ASSERT_TRUE(spinUntil([&] { return !png.empty(); }));

  const platform::ImagePtr decoded = answerOf([&](platform::ImageDone done) { codec.decode(png, std::move(done)); });
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->width, 300);
  EXPECT_EQ(decoded->height, 200);
  // PNG is lossless but stores colours not multiplied by alpha, so equal bytes also show that the
  // conversion out of the premultiplied form and back loses nothing for these colours.
  EXPECT_EQ(decoded->pixels, original->pixels);

  platform::ImagePtr turned;
  codec.rotate(decoded, 90, [&](platform::ImagePtr image) { turned = std::move(image); });
  ASSERT_TRUE(spinUntil([&] { return turned != nullptr; }));
  EXPECT_EQ(turned->width, 200);
  EXPECT_EQ(turned->height, 300);
  // A clockwise quarter turn of a picture 200 high moves pixel (x, y) to (199 - y, x), so (0, 0)
  // lands on (199, 0). A turn the other way would put the red pixel at the bottom left.
  EXPECT_EQ(qImageOf(*turned).pixel(199, 0), qRgba(255, 0, 0, 255)) << "the top-left corner turns to the top right";

  ASSERT_TRUE(files.write("pic.png", png));
  const platform::ImagePtr fromFile =
      answerOf([&](platform::ImageDone done) { codec.decodeFile("pic.png", std::move(done)); });
  ASSERT_TRUE(fromFile);
  EXPECT_EQ(fromFile->width, 300);

  // Bytes that are no picture and no bytes at all both have to end in a null answer, not in
  // silence.
  for (const std::string& bad : {std::string("not a picture"), std::string()}) {
    EXPECT_FALSE(answerOf([&](platform::ImageDone done) { codec.decode(bad, std::move(done)); })) << bad;
  }
  // The path climbs out of the documents folder, and the answer is a failure like that for a
  // missing file.
  EXPECT_FALSE(answerOf([&](platform::ImageDone done) { codec.decodeFile("../escape.png", std::move(done)); }));
}

// The markers of a JPEG's header, up to the start of its scan.
std::vector<int> jpegHeaderMarkers(const std::string& jpeg) {
  std::vector<int> markers;
  // Skips the two bytes of the start-of-image marker, which has no length field.
  size_t at = 2;
  // Four bytes must remain, two for the marker and two for its length, before they are read. The
  // casts matter where char is signed: there a raw 0xFF byte would compare as -1 and end the walk
  // at once.
  while (at + 4 <= jpeg.size() && static_cast<unsigned char>(jpeg[at]) == 0xFF) {
    const int marker = static_cast<unsigned char>(jpeg[at + 1]);
    markers.push_back(marker);
    // After the start of scan comes compressed data, not a chain of blocks with lengths, so the
    // walk can't go on. The scan marker itself is in the result.
    if (marker == 0xDA) break;
    // The length is big-endian and counts its own two bytes but not the marker's two. A block at
    // offset 2 with length bytes 00 10, that is 16, is followed by the next one at 2 + 2 + 16 =
    // 20.
    at += 2 + ((static_cast<unsigned char>(jpeg[at + 2]) << 8) | static_cast<unsigned char>(jpeg[at + 3]));
  }
  return markers;
}

// A photo with EXIF (and a comment) decoded, cut and encoded again: the JPEG written holds the
// cut pixels and no metadata block at all.
TEST(QtImageCodec, ACutPictureEncodedAsJpegCarriesNoMetadata) {
  QTemporaryDir tmp;
  AppThread thread;
  QtFiles files(tmp.path());
  QtImageCodec codec(thread, files);
  // Left half red, right half blue, with EXIF and a comment in the file.
  QImage scene(400, 300, QImage::Format_RGB32);
  scene.fill(QColor(0, 0, 255));
  for (int y = 0; y < 300; ++y) {
    for (int x = 0; x < 200; ++x) scene.setPixel(x, y, qRgb(255, 0, 0));
  }
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "JPEG");
  writer.setText("Description", "GPS 13.7563 N 100.5018 E");
  ASSERT_TRUE(writer.write(scene));
  // Orientation 1 means upright, so the file carries an EXIF block without any question of
  // turning, and the halves stay left and right.
  ASSERT_TRUE(files.write("Photos/IMG.jpg", withExifOrientation(jpeg, 1).toStdString()));

  const platform::ImagePtr read =
      answerOf([&](platform::ImageDone done) { codec.decodeFileFitted("Photos/IMG.jpg", 0, std::move(done)); });
  ASSERT_TRUE(read);
  // The right half, scaled to at most 100 pixels a side: 100 x 150 becomes 67 x 100.
  const platform::ImagePtr cut = answerOf([&](platform::ImageDone done) {
    // The part is given in fractions of the picture: it starts halfway across at the top and takes
    // half the width and the full height.
    codec.crop(read, platform::CropPart{0.5, 0, 0.5, 1}, 100, std::move(done));
  });
  ASSERT_TRUE(cut);
  // The half keeps sides of 2 to 3, so with the height brought to 100 the width is 66.7, rounded
  // to 67.
  EXPECT_EQ(cut->width, 67);
  EXPECT_EQ(cut->height, 100);
  EXPECT_FALSE(answerOf([&](platform::ImageDone done) {
    codec.crop(read, platform::CropPart{1.2, 0, 0.5, 1}, 100, std::move(done));
  })) << "a part outside the picture leaves nothing";

  // Empty until the answer comes, so that a write reported as failed is not mistaken for one still
  // under way.
  std::optional<bool> written;
  codec.encodeJpegFile(cut, "Upload/cut.jpg", [&](bool ok) { written = ok; });
  ASSERT_TRUE(spinUntil([&] { return written.has_value(); }));
  ASSERT_TRUE(*written);
  const std::optional<std::string> sent = files.read("Upload/cut.jpg");
  ASSERT_TRUE(sent);
  for (int marker : jpegHeaderMarkers(*sent)) {
    // APP0 is the JFIF header that names the format; every other application block and comment
    // would be metadata.
    EXPECT_FALSE(marker > 0xE0 && marker <= 0xEF) << "APP" << (marker - 0xE0) << " block written";
    EXPECT_NE(marker, 0xFE) << "comment written";
  }
  // These two searches cover the whole file, so they would also find metadata that the walk over
  // the header blocks does not reach.
  EXPECT_EQ(sent->find("Exif"), std::string::npos);
  EXPECT_EQ(sent->find("GPS"), std::string::npos);
  const QImage back = QImage::fromData(QByteArray::fromStdString(*sent), "JPEG");
  ASSERT_EQ(back.size(), QSize(67, 100));
  // The centre of a 67 x 100 picture. JPEG is lossy, so the colour is held to within about 40 of
  // pure blue; a cut from the wrong half would be red here.
  const QColor middle = back.pixelColor(33, 50);
  EXPECT_LT(middle.red(), 40);
  EXPECT_GT(middle.blue(), 215);
}

TEST(QtTimers, RunOnceRepeatAndCancel) {
  int events = 0;
  // The function given to the thread runs with each event it handles, which lets the test count
  // the callbacks that went through it.
  AppThread thread([&] { ++events; });
  DeviceClock clock;
  QtTimers timers(thread, clock);
  int once = 0, cancelled = 0, repeats = 0;
  timers.once(0, [&] { ++once; });
  const platform::TimerId gone = timers.once(0, [&] { ++cancelled; });
  // Even with a delay of 0 the callback waits for the event loop, so a timer cancelled before the
  // loop runs must never fire.
  timers.cancel(gone);
  // Declared before the call so that the callback can capture it by reference and find the id in
  // it. That works because the callback runs from the event loop, after the assignment.
  platform::TimerId every = 0;
  every = timers.every(1, [&] {
    if (++repeats == 3) timers.cancel(every);  // cancelling itself from its own callback
  });
  ASSERT_TRUE(spinUntil([&] { return once == 1 && repeats == 3; }));
  // One more pass of the loop, so that a timer that wrongly goes on firing has a chance to show in
  // the counts.
  QCoreApplication::processEvents();
  EXPECT_EQ(once, 1);
  EXPECT_EQ(cancelled, 0);
  EXPECT_EQ(repeats, 3);
  // One call from the single timer and three from the repeating one; the cancelled timer adds
  // none.
  EXPECT_EQ(events, 4) << "each callback is an app event";
  EXPECT_EQ(timers.running(), 0u);
  // Cancelling id 0, or a timer already cancelled, has to be accepted without effect.
  timers.cancel(0);
  timers.cancel(every);
}

// A one-shot HTTP server on loopback: records the request, answers with `reply`.
class OneReplyServer {
 public:
  explicit OneReplyServer(QByteArray reply) : reply_(std::move(reply)) {
    // Port 0 lets the system pick a free port, which `url` then reads back, so tests running side
    // by side don't collide.
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      QTcpSocket* s = server_.nextPendingConnection();
      QObject::connect(s, &QTcpSocket::readyRead, [this, s] {
        // A request may arrive in several pieces, so they are gathered until it is whole. The text
        // is not cleared between connections: each server object serves for one exchange.
        request += s->readAll();
        const int headerEnd = request.indexOf("\r\n\r\n");
        if (headerEnd < 0) return;
        const QByteArray head = request.left(headerEnd).toLower();
        const int at = head.indexOf("content-length:");
        // The 15 skips "content-length:" itself. When that header is the last one, `head` has no
        // line end after it, indexOf gives -1 and the count turns negative, which `mid` takes as
        // up to the end. Without the header, as in a GET, the body counts as empty.
        const int length = at < 0 ? 0 : head.mid(at + 15, head.indexOf("\r\n", at) - at - 15).trimmed().toInt();
        // Answering before the whole body is in would close the connection early and leave
        // `request` cut short for the checks on how it ends.
        if (request.size() < headerEnd + 4 + length) return;
        s->write(reply_);
        // Closes only after the reply written above has gone out.
        s->disconnectFromHost();
      });
    });
  }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + "/" + path;
  }
  QByteArray request;

 private:
  QTcpServer server_;
  QByteArray reply_;
};

QByteArray httpReply(const QByteArray& status, const QByteArray& body) {
  return "HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\nContent-Length: " + QByteArray::number(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

// A keep-alive HTTP server on loopback that drops connections: every request is recorded;
// requests on a connection before the `dropFrom`th are answered "ok" (and the connection kept
// unless the request asks to close it), later ones are read whole and the connection dropped.
class DroppingServer {
 public:
  DroppingServer() {
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      QTcpSocket* s = server_.nextPendingConnection();
      // Both belong to one connection and are shared by the successive calls of its handler: the
      // bytes not yet used, and the number of requests read so far.
      auto buffer = std::make_shared<QByteArray>();
      auto served = std::make_shared<int>(0);
      QObject::connect(s, &QTcpSocket::readyRead, [this, s, buffer, served] {
        *buffer += s->readAll();
        // One read may bring part of a request or more than one, so whole requests are taken off
        // the front until only an incomplete rest is left for the next read.
        for (;;) {
          const int headerEnd = buffer->indexOf("\r\n\r\n");
          if (headerEnd < 0) return;
          const QByteArray head = buffer->left(headerEnd).toLower();
          const int at = head.indexOf("content-length:");
          const int length = at < 0 ? 0 : head.mid(at + 15, head.indexOf("\r\n", at) - at - 15).trimmed().toInt();
          if (buffer->size() < headerEnd + 4 + length) return;
          const QByteArray line = buffer->left(buffer->indexOf("\r\n"));
          // Kept as the request line, a space and the body, such as "POST /App_Core.php HTTP/1.1
          // mode=1001", so tests can match the path at the start and the last field at the end. It
          // is recorded before the drop is decided, so a request sent again shows up as a second
          // entry.
          requests.push_back((line + " " + buffer->mid(headerEnd + 4, length)).toStdString());
          buffer->remove(0, headerEnd + 4 + length);
          // With `dropFrom` 1 the first request on a connection compares 0 and is answered, and
          // the second compares 1 and is dropped. With 0 even the first is dropped. The value is
          // read at each request, so a change also reaches connections already open.
          if ((*served)++ >= dropFrom) {
            s->abort();
            return;
          }
          const bool close = head.contains("connection: close");
          s->write(QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 4\r\nConnection: ") +
                   (close ? "close" : "keep-alive") + "\r\n\r\nok=1");
          if (close) {
            s->disconnectFromHost();
            return;
          }
        }
      });
    });
  }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + "/" + path;
  }
  std::vector<std::string> requests;
  int dropFrom = 1;

 private:
  QTcpServer server_;
};

TEST(QtHttp, ARequestThatChangesDataIsSentExactlyOnce) {
  QTemporaryDir tmp;
  AppThread thread;
  QtFiles files(tmp.path());
  ASSERT_TRUE(files.write("KELO/up.png", "PNGBYTES"));
  QtHttp http(thread, files);
  DroppingServer server;
  // Waits for each answer before the next request starts, so that a connection left open by one is
  // there for the next to reuse.
  auto exchange = [&](auto&& send) {
    std::optional<platform::HttpResult> result;
    send([&](const platform::HttpResult& r) { result = r; });
    EXPECT_TRUE(spinUntil([&] { return result.has_value(); }));
    return result.value_or(platform::HttpResult{});
  };
  // A picture leaves a kept-alive connection behind; each request after it must not be
  // repeated when the server drops the connection it went out on.
  exchange([&](platform::HttpDone d) { http.get(server.url("stdPic/1.jpg"), d); });
  exchange([&](platform::HttpDone d) { http.post(server.url("App_Core.php"), {{"mode", "1001"}}, d); });
  exchange([&](platform::HttpDone d) { http.post(server.url("App_Core.php"), {{"mode", "5010"}}, d); });
  exchange([&](platform::HttpDone d) {
    http.upload(server.url("App_Upload.php"), {{"mode", "1"}}, "f", "KELO/up.png", d);
  });
  // The connection drops after the server has read a card removal: a failure, not a repeat.
  server.dropFrom = 0;
  const platform::HttpResult removal = exchange([&](platform::HttpDone d) {
    http.post(server.url("App_Core.php"), {{"mode", "2001"}}, d);
  });
  EXPECT_FALSE(removal.ok());
  int signIns = 0, gives = 0, uploads = 0, removals = 0;
  for (const std::string& r : server.requests) {
    // Each match adds 1, so the totals count how often the server read each request; a silent
    // repeat by the HTTP layer would make one of them 2.
    signIns += r.ends_with("mode=1001");
    gives += r.ends_with("mode=5010");
    uploads += r.starts_with("POST /App_Upload.php");
    removals += r.ends_with("mode=2001");
  }
  EXPECT_EQ(signIns, 1);
  EXPECT_EQ(gives, 1);
  EXPECT_EQ(uploads, 1);
  EXPECT_EQ(removals, 1);
}

TEST(QtHttp, PostsFormFieldsAndReturnsTheReply) {
  QTemporaryDir tmp;
  AppThread thread;
  QtFiles files(tmp.path());
  QtHttp http(thread, files);
  OneReplyServer server(httpReply("200 OK", "ret=1&name=%E0%B8%81"));
  std::optional<platform::HttpResult> result;
  std::string loggedMethod;
  http.onExchange = [&](const std::string& method, const std::string&, const wire::Fields&,
                        const platform::HttpResult&) { loggedMethod = method; };
  http.post(server.url("App_Core.php"), {{"mode", "1001"}, {"val", "a b&c"}},
            [&](const platform::HttpResult& r) { result = r; });
  ASSERT_TRUE(spinUntil([&] { return result.has_value(); }));
  EXPECT_TRUE(result->ok()) << result->error;
  EXPECT_EQ(result->status, 200);
  // The body is handed over as received, with its percent escapes still in place.
  EXPECT_EQ(result->body, "ret=1&name=%E0%B8%81");
  EXPECT_EQ(loggedMethod, "POST");
  EXPECT_TRUE(server.request.startsWith("POST /App_Core.php HTTP/1.1"));
  EXPECT_TRUE(server.request.toLower().contains("content-type: application/x-www-form-urlencoded"));
  // The fields keep their order. The space goes out as %20, not as a plus sign, and the & inside
  // the value is escaped so that it does not start a new field.
  EXPECT_TRUE(server.request.endsWith("mode=1001&val=a%20b%26c")) << server.request.toStdString();
}

TEST(QtHttp, UploadsOneFileWithFieldsAsMultipart) {
  QTemporaryDir tmp;
  AppThread thread;
  QtFiles files(tmp.path());
  ASSERT_TRUE(files.write("KELO/up.jpg", "JPEGBYTES"));
  QtHttp http(thread, files);
  OneReplyServer server(httpReply("200 OK", "ret=ok"));
  std::optional<platform::HttpResult> result;
  http.upload(server.url("App_Upload.php"), {{"uid", "U1"}, {"mode", "1"}}, "file", "KELO/up.jpg",
              [&](const platform::HttpResult& r) { result = r; });
  ASSERT_TRUE(spinUntil([&] { return result.has_value(); }));
  EXPECT_TRUE(result->ok()) << result->error;
  const QByteArray req = server.request;
  EXPECT_TRUE(req.toLower().contains("content-type: multipart/form-data; boundary="));
  EXPECT_TRUE(req.contains("form-data; name=\"uid\"\r\n\r\nU1\r\n"));
  // Only the last part of the path is sent as the file name, without the folder.
  EXPECT_TRUE(req.contains("form-data; name=\"file\"; filename=\"up.jpg\""));
  // The content is plain text, so this type can't have been found by looking into the file.
  EXPECT_TRUE(req.contains("image/jpeg"));
  EXPECT_TRUE(req.contains("\r\n\r\nJPEGBYTES\r\n"));

  // A file that is not there, or not below the documents folder, fails without a request.
  for (const std::string path : {"KELO/none.jpg", "../up.jpg"}) {
    result.reset();
    http.upload(server.url("App_Upload.php"), {}, "file", path, [&](const platform::HttpResult& r) { result = r; });
    ASSERT_TRUE(spinUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(result->ok());
    EXPECT_FALSE(result->error.empty()) << path;
  }
}

TEST(QtHttp, ReportsFailuresInTheError) {
  QTemporaryDir tmp;
  AppThread thread;
  QtFiles files(tmp.path());
  QtHttp http(thread, files);

  OneReplyServer notFound(httpReply("404 Not Found", "no"));
  std::optional<platform::HttpResult> result;
  http.get(notFound.url("stdPic/1.jpg"), [&](const platform::HttpResult& r) { result = r; });
  ASSERT_TRUE(spinUntil([&] { return result.has_value(); }));
  // A reply with an error status still counts as an answer: the status is kept, but the result is
  // not ok and its error names the code.
  EXPECT_EQ(result->status, 404);
  EXPECT_FALSE(result->ok());
  EXPECT_EQ(result->error, "HTTP 404");

  // Nobody listens on the port.
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  const std::string closed = "http://127.0.0.1:" + std::to_string(probe.serverPort()) + "/";
  // Listening and closing again yields a port number that was free a moment ago, so a connection
  // to it is refused.
  probe.close();
  result.reset();
  http.post(closed + "App_Core.php", {{"mode", "0"}}, [&](const platform::HttpResult& r) { result = r; });
  ASSERT_TRUE(spinUntil([&] { return result.has_value(); }));
  // Status 0 marks a request that got no HTTP reply at all, unlike the 404 above.
  EXPECT_EQ(result->status, 0);
  EXPECT_FALSE(result->error.empty());

  // Offline: fails at once, as an event, without touching the network.
  http.setOffline(true);
  result.reset();
  http.post(closed + "App_Core.php", {{"mode", "0"}}, [&](const platform::HttpResult& r) { result = r; });
  // Still empty straight after the call: even a failure known at once comes through the event
  // loop, never from inside `post`.
  EXPECT_FALSE(result.has_value());
  ASSERT_TRUE(spinUntil([&] { return result.has_value(); }));
  EXPECT_NE(result->error.find("offline"), std::string::npos);
}

TEST(QtHttp, TheNetworkGoingFailsRequestsUnderWayAndItsReturnLetsThemThrough) {
  QTemporaryDir tmp;
  AppThread thread;
  QtFiles files(tmp.path());
  QtHttp http(thread, files);
  QTcpServer silent;  // takes every connection and never answers
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
  const std::string base = "http://127.0.0.1:" + std::to_string(silent.serverPort()) + "/";
  std::vector<std::string> exchanged;
  http.onExchange = [&](const std::string& method, const std::string&, const wire::Fields&,
                        const platform::HttpResult&) { exchanged.push_back(method); };
  std::optional<platform::HttpResult> post, get;
  http.post(base + "App_Core.php", {{"mode", "1001"}}, [&](const platform::HttpResult& r) { post = r; });
  http.get(base + "stdPic/1.jpg", [&](const platform::HttpResult& r) { get = r; });
  // Makes sure that a connection is really open before the network goes, so that the failure hits
  // a request under way and not one refused at the start.
  ASSERT_TRUE(spinUntil([&] { return silent.hasPendingConnections(); }));
  EXPECT_FALSE(post || get) << "the server has not answered";

  http.setOffline(true);
  ASSERT_TRUE(spinUntil([&] { return post && get; }));
  for (const auto& r : {*post, *get}) {
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.error, "offline: the network is unreachable");
  }
  // The order in which the two requests fail is not fixed, so the names are sorted before
  // comparing. A failure logged twice would make the list longer than two.
  std::sort(exchanged.begin(), exchanged.end());
  EXPECT_EQ(exchanged, (std::vector<std::string>{"GET", "POST"})) << "each failure is logged once";

  // The same QtHttp object is used again, so this also shows that the earlier failures leave
  // nothing behind that blocks a new request.
  http.setOffline(false);
  OneReplyServer server(httpReply("200 OK", "ret=1"));
  post.reset();
  http.post(server.url("App_Core.php"), {{"mode", "1001"}}, [&](const platform::HttpResult& r) { post = r; });
  ASSERT_TRUE(spinUntil([&] { return post.has_value(); }));
  EXPECT_TRUE(post->ok()) << post->error;
  EXPECT_EQ(post->body, "ret=1");
}

}  // namespace
}  // namespace runtime
