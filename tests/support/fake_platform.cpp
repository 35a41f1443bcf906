// Fakes of every port.
#include "support/fake_platform.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/image_crop.h"
#include "wire/form.h"

namespace kelo::test {
namespace fs = std::filesystem;

// Each function leaves the queue before it runs, so it may post more work or even call drain()
// again without being run twice. The emptiness test is repeated after every call, which is how
// newly posted work joins the same drain; work that keeps reposting itself would therefore keep
// this loop going.
int EventQueue::drain() {
  int ran = 0;
  while (!pending_.empty()) {
    auto fn = std::move(pending_.front());
    pending_.pop_front();
    fn();
    ++ran;
  }
  return ran;
}

// ---- Timers

platform::TimerId FakeTimers::once(int ms, std::function<void()> fn) {
  const platform::TimerId id = next_++;
  // A negative delay counts as 0, so the timer is due at the current time and runs in the next
  // advance(), even advance(0). The second field, interval 0, is what marks it as one-shot.
  timers_[id] = Timer{now_ + std::max(ms, 0), 0, std::move(fn)};
  return id;
}

platform::TimerId FakeTimers::every(int ms, std::function<void()> fn) {
  const platform::TimerId id = next_++;
  // The interval is at least 1 because advance() takes an interval of 0 to mean one-shot and would
  // erase the timer after its first run.
  const int interval = std::max(ms, 1);
  timers_[id] = Timer{now_ + interval, interval, std::move(fn)};
  return id;
}

// Unknown ids are harmless here: erasing a missing key does nothing, so a one-shot that already
// ran can still be cancelled.
void FakeTimers::cancel(platform::TimerId id) { timers_.erase(id); }

bool FakeTimers::pending(platform::TimerId id) const { return timers_.count(id) > 0; }

// Searches for the earliest due timer again after each callback, because callbacks may add or
// cancel timers. A timer added by a callback also runs in this call if it falls due by `until`.
// For example, with every(100) just set, advance(250) runs it at 100 and 200 and leaves it due at
// 300.
void FakeTimers::advance(std::int64_t ms) {
  const std::int64_t until = now_ + ms;
  while (true) {
    auto due = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
      // The strict comparison keeps the first of several timers due at the same moment. The map is
      // ordered by id, so ties run in the order in which the timers were created.
      if (it->second.due <= until && (due == timers_.end() || it->second.due < due->second.due)) due = it;
    }
    if (due == timers_.end()) break;
    // While a callback runs, nowMs() shows its own due time rather than the end of the step. The
    // max keeps the clock from going back when setNow() has already moved it past the due time.
    now_ = std::max(now_, due->second.due);
    // The function is copied because the callback may cancel its own timer, which would destroy
    // the stored function while it is still running. Rescheduling or erasing also happens before
    // the call, so `due` isn't touched once the callback has had a chance to change the map.
    std::function<void()> fn = due->second.fn;
    if (due->second.interval > 0) {
      due->second.due += due->second.interval;
    } else {
      timers_.erase(due);
    }
    fn();
  }
  now_ = until;
}

// ---- Http

std::string HttpRequest::field(std::string_view name) const {
  // With duplicate names the first one sent wins.
  for (const auto& [k, v] : fields) {
    if (k == name) return v;
  }
  return {};
}

// A URL without a slash is returned whole, and a query string, if there is one, stays in the
// result: "api/App_Core.php" gives "App_Core.php", but "api/App_Core.php?x=1" keeps the "?x=1".
std::string HttpRequest::endpoint() const {
  const size_t slash = url.rfind('/');
  return slash == std::string::npos ? url : url.substr(slash + 1);
}

// Shared end of post, upload and get. The request is stored before the responder sees it, so it
// appears in `requests` whether or not it gets an answer.
void FakeHttp::record(HttpRequest request) {
  requests.push_back(std::move(request));
  const size_t index = requests.size() - 1;
  if (!responder) return;
  if (std::optional<platform::HttpResult> answer = responder(requests[index])) {
    // Marked now, although the callback runs later, so that nextPending() doesn't offer this
    // request to the test before the queue is drained.
    requests[index].answered = true;
    // The lambda holds the index, not a reference, since requests sent before the drain can make
    // the vector reallocate. Entries must therefore not be removed or reordered while answers are
    // queued.
    events_.post([this, index, result = *answer] { requests[index].done(result); });
  }
}

void FakeHttp::post(const std::string& url, const wire::Fields& fields, platform::HttpDone done) {
  record({HttpRequest::Kind::Post, url, fields, {}, {}, std::move(done)});
}

void FakeHttp::upload(const std::string& url, const wire::Fields& fields, const std::string& fileField,
                      const std::string& filePath, platform::HttpDone done) {
  record({HttpRequest::Kind::Upload, url, fields, fileField, filePath, std::move(done)});
}

void FakeHttp::get(const std::string& url, platform::HttpDone done) {
  record({HttpRequest::Kind::Get, url, {}, {}, {}, std::move(done)});
}

// Calls the callback directly, before returning, without going through the event queue. An index
// that was not sent yet makes at() throw std::out_of_range.
void FakeHttp::reply(std::size_t index, const std::string& body, int status) {
  HttpRequest& r = requests.at(index);
  // Set before the callback runs, so a nextPending() inside it already skips this request.
  r.answered = true;
  platform::HttpResult result;
  result.status = status;
  result.body = body;
  r.done(result);
}

// Like reply(), but fills in just the error; status and body keep the defaults of
// platform::HttpResult.
void FakeHttp::fail(std::size_t index, const std::string& error) {
  HttpRequest& r = requests.at(index);
  r.answered = true;
  platform::HttpResult result;
  result.error = error;
  r.done(result);
}

// The pointer goes into `requests`, so it may dangle as soon as another request is recorded. The
// same holds for the pointers from withMode().
HttpRequest* FakeHttp::nextPending() {
  for (HttpRequest& r : requests) {
    if (!r.answered) return &r;
  }
  return nullptr;
}

std::vector<const HttpRequest*> FakeHttp::withMode(int mode) const {
  std::vector<const HttpRequest*> out;
  for (const HttpRequest& r : requests) {
    if (r.endpoint() == "App_Core.php" && r.field("mode") == std::to_string(mode)) out.push_back(&r);
  }
  return out;
}

// ---- Files

FakeFiles::FakeFiles() {
  std::random_device rd;
  // Two random numbers in the name keep test processes that run at the same time out of each
  // other's folders.
  root_ = fs::temp_directory_path() / ("kelo-test-" + std::to_string(rd()) + std::to_string(rd()));
  fs::create_directories(root_);
}

FakeFiles::~FakeFiles() {
  // The error_code overload is used because an exception leaving a destructor would end the test
  // program.
  std::error_code ec;
  fs::remove_all(root_, ec);
}

// A file that can't be opened gives nullopt, while an empty file gives an empty string, so callers
// can tell the two apart.
std::optional<std::string> FakeFiles::read(const std::string& path) const {
  std::ifstream in(full(path), std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Writes to a neighbouring ".tmp" file and renames it over the target, so an earlier version stays
// in place until the new bytes are written: "a/b.png" goes through "a/b.png.tmp". With failWrites
// set, the disk isn't touched at all.
bool FakeFiles::write(const std::string& path, const std::string& bytes) {
  if (failWrites) return false;
  const fs::path target = full(path);
  std::error_code ec;
  // The error is not checked here: if the folder is missing afterwards, opening the temporary file
  // fails and write() returns false.
  fs::create_directories(target.parent_path(), ec);
  const fs::path temp = target.parent_path() / (target.filename().string() + ".tmp");
  {
    // The enclosing braces matter: they close the stream, and so flush it, before the rename.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) return false;
  }
  fs::rename(temp, target, ec);
  return !ec;
}

// Folders don't count as existing here.
bool FakeFiles::exists(const std::string& path) const { return fs::is_regular_file(full(path)); }

std::optional<std::int64_t> FakeFiles::modifiedMs(const std::string& path) const {
  std::error_code ec;
  const auto t = fs::last_write_time(full(path), ec);
  if (ec) return std::nullopt;
  // The epoch of file_clock depends on the library, so the time is converted to the system clock
  // before it is counted in milliseconds. setModifiedMs() does the reverse.
  const auto sys = std::chrono::file_clock::to_sys(t);
  return std::chrono::duration_cast<std::chrono::milliseconds>(sys.time_since_epoch()).count();
}

void FakeFiles::setModifiedMs(const std::string& path, std::int64_t ms) {
  const auto sys = std::chrono::system_clock::time_point(std::chrono::milliseconds(ms));
  std::error_code ec;
  // Errors are dropped, so setting the time of a missing file has no effect and doesn't create it.
  fs::last_write_time(full(path), std::chrono::file_clock::from_sys(sys), ec);
}

// False covers both a failure and a file that was not there.
bool FakeFiles::remove(const std::string& path) {
  std::error_code ec;
  return fs::remove(full(path), ec);
}

bool FakeFiles::removeTree(const std::string& path) {
  std::error_code ec;
  return fs::remove_all(full(path), ec) > 0;
}

// ---- Image codec

namespace {

// The CRC-32 that PNG uses, one table lookup per byte. Inverting on entry and exit lets a long
// input be fed in parts by passing the previous result as `crc`; empty input returns `crc`
// unchanged.
std::uint32_t crc32(const unsigned char* data, size_t n, std::uint32_t crc = 0) {
  static std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

// Most significant byte first, as PNG and the zlib checksum need: 0x01020304 becomes the bytes 01
// 02 03 04.
void put32(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v >> 24);
  out += static_cast<char>(v >> 16);
  out += static_cast<char>(v >> 8);
  out += static_cast<char>(v);
}

// The length counts the data alone, but the checksum covers the type and the data. That is why the
// two are joined in `body` before the CRC is taken. `type` must have at least four characters.
void chunk(std::string& out, const char* type, const std::string& data) {
  put32(out, static_cast<std::uint32_t>(data.size()));
  std::string body = std::string(type, 4) + data;
  out += body;
  put32(out, crc32(reinterpret_cast<const unsigned char*>(body.data()), body.size()));
}

// The caller must make sure that four bytes exist from `at`. The casts to unsigned char stop a
// byte such as 0x89 from being sign-extended and setting all the higher bits.
std::uint32_t read32(const std::string& s, size_t at) {
  return (std::uint32_t(static_cast<unsigned char>(s[at])) << 24) |
         (std::uint32_t(static_cast<unsigned char>(s[at + 1])) << 16) |
         (std::uint32_t(static_cast<unsigned char>(s[at + 2])) << 8) |
         std::uint32_t(static_cast<unsigned char>(s[at + 3]));
}

}  // namespace

// Reads just the dimensions and ignores the picture data, so a truncated file with an intact
// header still decodes. Input in neither format leaves both sizes at 0 and ends in the null return
// below.
platform::ImagePtr FakeImageCodec::decodeNow(const std::string& bytes) {
  int w = 0, h = 0;
  // 24 bytes reach to the end of the height: 8 of signature, 4 of chunk length, 4 of chunk type,
  // then width at 16 and height at 20.
  if (bytes.size() >= 24 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) {
    w = static_cast<int>(read32(bytes, 16));
    h = static_cast<int>(read32(bytes, 20));
  } else if (bytes.size() > 4 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
             static_cast<unsigned char>(bytes[1]) == 0xD8) {
    size_t at = 2;
    // Walks the JPEG segments until a baseline or progressive frame header. The bound keeps the
    // furthest byte read, at + 8, inside the string.
    while (at + 9 < bytes.size() && static_cast<unsigned char>(bytes[at]) == 0xFF) {
      const unsigned char marker = static_cast<unsigned char>(bytes[at + 1]);
      const size_t len = (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
      if (marker == 0xC0 || marker == 0xC2) {
        h = (static_cast<unsigned char>(bytes[at + 5]) << 8) | static_cast<unsigned char>(bytes[at + 6]);
        w = (static_cast<unsigned char>(bytes[at + 7]) << 8) | static_cast<unsigned char>(bytes[at + 8]);
        break;
      }
      // The stored length includes its own two bytes but not the two marker bytes, hence the extra
      // 2. It also means the walk moves on even when a length of 0 is read.
      at += 2 + len;
    }
  }
  // Also rejects PNG sizes that became negative in the cast to int. The upper limit bounds the
  // allocation below, which takes four bytes per pixel.
  if (w <= 0 || h <= 0 || w > 20000 || h > 20000) return nullptr;
  auto image = std::make_shared<platform::Image>();
  image->width = w;
  image->height = h;
  image->pixels.assign(static_cast<size_t>(w) * h * 4, 0xFF);
  return image;
}

// Builds the file from the inside out: rows into `raw`, `raw` into a zlib stream `z`, and `z` into
// one IDAT chunk. `pixels` must hold width * height * 4 bytes, since the rows are copied without a
// check.
std::string FakeImageCodec::encodePngNow(const platform::Image& image) {
  // Uncompressed deflate: stored blocks of at most 65535 bytes.
  std::string raw;
  for (int y = 0; y < image.height; ++y) {
    // Each PNG row starts with a filter byte; 0 means the row is stored unfiltered.
    raw += '\0';
    raw.append(reinterpret_cast<const char*>(image.pixels.data()) + static_cast<size_t>(y) * image.width * 4,
               static_cast<size_t>(image.width) * 4);
  }
  std::string z = "\x78\x01";
  // A 200 by 100 picture has 100 rows of 801 bytes, 80100 in all, which makes blocks of 65535 and
  // 14565 bytes. The `at == 0` test lets an empty picture still produce one final block, which the
  // format requires.
  for (size_t at = 0; at < raw.size() || at == 0; at += 65535) {
    const size_t n = std::min<size_t>(65535, raw.size() - at);
    const bool last = at + n >= raw.size();
    // The block header is a final-block flag, the length with its low byte first, and the
    // complement of that length. Only the last block may carry the flag, or a reader would stop
    // early.
    z += static_cast<char>(last ? 1 : 0);
    z += static_cast<char>(n & 0xFF);
    z += static_cast<char>(n >> 8);
    z += static_cast<char>(~n & 0xFF);
    z += static_cast<char>((~n >> 8) & 0xFF);
    z += raw.substr(at, n);
    if (raw.empty()) break;
  }
  // Adler-32 of the uncompressed rows, not of the block headers, which ends the zlib stream.
  // Unlike the block lengths it is written high byte first.
  std::uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  put32(z, (b << 16) | a);

  std::string png = "\x89PNG\r\n\x1a\n";
  std::string ihdr;
  put32(ihdr, static_cast<std::uint32_t>(image.width));
  put32(ihdr, static_cast<std::uint32_t>(image.height));
  // Bit depth 8 and colour type 6 (RGBA), then three zero bytes. The explicit length 5 is needed
  // because a plain literal would end at the first zero byte.
  ihdr += std::string("\x08\x06\x00\x00\x00", 5);
  chunk(png, "IHDR", ihdr);
  chunk(png, "IDAT", z);
  chunk(png, "IEND", "");
  return png;
}

std::string FakeImageCodec::pngBytes(int width, int height) {
  platform::Image image;
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<size_t>(width) * height * 4, 0x80);
  return encodePngNow(image);
}

// The callback waits for the next drain, even for bytes that can't be decoded, which arrive as a
// null picture.
void FakeImageCodec::decode(std::string bytes, platform::ImageDone done) {
  events_.post([bytes = std::move(bytes), done = std::move(done)] { done(decodeNow(bytes)); });
}

void FakeImageCodec::decodeFile(const std::string& path, platform::ImageDone done) {
  ++fileDecodes;
  // The file is read now and decoded at the drain, so changing or removing it in between doesn't
  // alter the result. With no `files` set, the result is null, as for a missing file.
  std::optional<std::string> bytes = files ? files->read(path) : std::nullopt;
  events_.post([bytes, done = std::move(done)] { done(bytes ? decodeNow(*bytes) : nullptr); });
}

void FakeImageCodec::decodeFileFitted(const std::string& path, int maxSide, platform::ImageDone done) {
  fittedSides.push_back(maxSide);
  std::optional<std::string> bytes = files ? files->read(path) : std::nullopt;
  events_.post([bytes, maxSide, done = std::move(done)] {
    platform::ImagePtr image = bytes ? decodeNow(*bytes) : nullptr;
    const int longer = image ? std::max(image->width, image->height) : 0;
    // A picture that already fits is passed on unscaled, and a maxSide of 0 or less means no
    // limit.
    if (!image || maxSide <= 0 || longer <= maxSide) return done(image);
    auto fitted = std::make_shared<platform::Image>();
    // The longer side becomes maxSide and the other follows, rounded down: 4000 by 3000 with
    // maxSide 1000 gives 1000 by 750. The max with 1 saves very thin pictures, as 3000 by 2 at 100
    // would otherwise get height 0.
    fitted->width = std::max(1, image->width * maxSide / longer);
    fitted->height = std::max(1, image->height * maxSide / longer);
    fitted->pixels.assign(static_cast<size_t>(fitted->width) * fitted->height * 4, 0x80);
    done(fitted);
  });
}

void FakeImageCodec::encodePng(platform::ImagePtr image, platform::BytesDone done) {
  // A null picture yields an empty string instead of an error.
  events_.post([image, done = std::move(done)] { done(image ? encodePngNow(*image) : std::string()); });
}

void FakeImageCodec::encodePngFile(platform::ImagePtr image, const std::string& path, platform::StoreDone done) {
  events_.post([this, image, path, done = std::move(done)] {
    // Here the file is written at the drain, not at the call. A null picture, missing `files` or a
    // failed write all report false, so failWrites on FakeFiles reaches the caller this way.
    done(image && files && files->write(path, encodePngNow(*image)));
  });
}

void FakeImageCodec::rotate(platform::ImagePtr image, int degrees, platform::ImageDone done) {
  events_.post([image, degrees, done = std::move(done)] {
    if (!image) return done(nullptr);
    auto turned = std::make_shared<platform::Image>(*image);
    // Quarter turns swap the sides and leave the pixel bytes in their old order. The double modulo
    // handles negative angles: -90 % 180 is -90, and adding 180 gives 90, while 270 gives 90
    // directly.
    if (((degrees % 180) + 180) % 180 == 90) std::swap(turned->width, turned->height);
    done(turned);
  });
}

void FakeImageCodec::crop(platform::ImagePtr image, const platform::CropPart& part, int maxSide,
                          platform::ImageDone done) {
  // Recorded at the call, before the drain and even when the picture is null.
  crops.push_back(part);
  events_.post([image, part, maxSide, done = std::move(done)] {
    done(image ? platform::cropPicture(*image, part, maxSide) : nullptr);
  });
}

void FakeImageCodec::encodeJpegFile(platform::ImagePtr image, const std::string& path, platform::StoreDone done) {
  events_.post([this, image, path, done = std::move(done)] {
    done(image && files && files->write(path, jpegBytes(image->width, image->height)));
  });
}

std::string FakeImageCodec::jpegBytes(int width, int height) {
  // Start marker and baseline frame header. The segment length that follows is 17: its own 2
  // bytes, 1 for the precision, 4 for the sizes and the 10 component bytes. Height comes before
  // width, matching the offsets decodeNow() reads.
  std::string out = "\xFF\xD8\xFF\xC0";
  out += std::string("\x00\x11\x08", 3);
  for (int v : {height, width}) {
    out += static_cast<char>((v >> 8) & 0xFF);
    out += static_cast<char>(v & 0xFF);
  }
  out += std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
  out += "\xFF\xD9";
  return out;
}

// ---- QR, MD5

platform::ImagePtr FakeQrEncoder::encode(const std::string& text) {
  encoded.push_back(text);
  auto image = std::make_shared<platform::Image>();
  // The size is the same for any text; tests check what was asked through `encoded`, not through
  // the pixels.
  image->width = image->height = 29;
  image->pixels.assign(29 * 29 * 4, 0xFF);
  return image;
}

namespace {

// RFC 1321.
struct Md5State {
  std::uint32_t a = 0x67452301, b = 0xefcdab89, c = 0x98badcfe, d = 0x10325476;

  // Mixes one 64-byte block into the running state, so blocks must be passed in message order. `p`
  // must have 64 readable bytes.
  void block(const unsigned char* p) {
    static const std::uint32_t k[64] = {
        0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
        0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
        0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
        0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
        0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
        0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
        0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
        0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
    static const int r[64] = {7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 5,  9,  14, 20, 5,  9,
                              14, 20, 5,  9,  14, 20, 5,  9,  14, 20, 4,  11, 16, 23, 4,  11, 16, 23, 4,  11, 16, 23,
                              4,  11, 16, 23, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21};
    // The sixteen words are read low byte first, whatever the byte order of the machine.
    std::uint32_t m[16];
    for (int i = 0; i < 16; ++i)
      m[i] = std::uint32_t(p[i * 4]) | (std::uint32_t(p[i * 4 + 1]) << 8) | (std::uint32_t(p[i * 4 + 2]) << 16) |
             (std::uint32_t(p[i * 4 + 3]) << 24);
    // The rounds work on copies because the old state is added back at the end.
    std::uint32_t A = a, B = b, C = c, D = d;
    for (int i = 0; i < 64; ++i) {
      std::uint32_t f;
      int g;
      if (i < 16) {
        f = (B & C) | (~B & D);
        g = i;
      } else if (i < 32) {
        f = (D & B) | (~D & C);
        g = (5 * i + 1) % 16;
      } else if (i < 48) {
        f = B ^ C ^ D;
        g = (3 * i + 5) % 16;
      } else {
        f = C ^ (B | ~D);
        g = (7 * i) % 16;
      }
      const std::uint32_t t = D;
      D = C;
      C = B;
      const std::uint32_t x = A + f + k[i] + m[g];
      // A left rotation. The shifts in `r` run from 4 to 23, so neither shift reaches 32, which
      // would be undefined. The sums rely on unsigned wraparound.
      B = B + ((x << r[i]) | (x >> (32 - r[i])));
      A = t;
    }
    a += A;
    b += B;
    c += C;
    d += D;
  }
};

}  // namespace

std::string FakeMd5::hex(std::string_view text) {
  Md5State s;
  std::string msg(text);
  // Taken before padding, since the trailer must hold the length of the text itself.
  const std::uint64_t bits = static_cast<std::uint64_t>(msg.size()) * 8;
  // Padding is a 0x80 byte, zeros up to 56 modulo 64, then 8 length bytes. A text of 3 bytes fills
  // one block, but one of 56 bytes has no room left for the length and grows to 128 bytes, two
  // blocks.
  msg += static_cast<char>(0x80);
  while (msg.size() % 64 != 56) msg += '\0';
  for (int i = 0; i < 8; ++i) msg += static_cast<char>(bits >> (8 * i));
  for (size_t at = 0; at < msg.size(); at += 64) s.block(reinterpret_cast<const unsigned char*>(msg.data()) + at);
  static const char* hexd = "0123456789abcdef";
  std::string out;
  for (std::uint32_t v : {s.a, s.b, s.c, s.d}) {
    for (int i = 0; i < 4; ++i) {
      // Each state word is printed low byte first, so 0x67452301 comes out as "01234567".
      const unsigned char byte = static_cast<unsigned char>(v >> (8 * i));
      out += hexd[byte >> 4];
      out += hexd[byte & 15];
    }
  }
  return out;
}

// ---- Dialogs

void FakeDialogs::alert(const std::string& title, const std::string& message, const std::string& closeLabel,
                        std::function<void()> done) {
  // The initialiser is positional and must follow the field order of Shown. The callback goes into
  // the slot that matches the kind, because choose() picks the slot by kind. Closed entries stay
  // in `shown` as a record.
  Shown s{Shown::Kind::Alert, title, message, {}, closeLabel, {}, true, std::move(done), {}, {}};
  shown.push_back(std::move(s));
}

void FakeDialogs::optionAlert(const std::string& title, const std::string& message,
                              const std::vector<platform::DialogOption>& options, const std::string& cancelLabel,
                              platform::ChoiceDone done) {
  shown.push_back({Shown::Kind::OptionAlert, title, message, options, cancelLabel, {}, true, {}, std::move(done), {}});
}

void FakeDialogs::actionSheet(const std::string& title, const std::string& message,
                              const std::vector<platform::DialogOption>& options, const std::string& cancelLabel,
                              platform::ChoiceDone done) {
  shown.push_back({Shown::Kind::ActionSheet, title, message, options, cancelLabel, {}, true, {}, std::move(done), {}});
}

void FakeDialogs::showProgress(const std::string& title, const std::string& message) {
  shown.push_back({Shown::Kind::Progress, title, message, {}, {}, {}, true, {}, {}, {}});
}

void FakeDialogs::hideProgress() {
  // Closes all progress entries at once, however many were shown.
  for (Shown& s : shown) {
    if (s.kind == Shown::Kind::Progress) s.open = false;
  }
}

void FakeDialogs::pick(const platform::PickerRequest& request, platform::PickDone done) {
  shown.push_back(
      {Shown::Kind::Picker, request.title, {}, {}, request.cancelLabel, request, true, {}, {}, std::move(done)});
}

FakeDialogs::Shown* FakeDialogs::open() {
  for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
    // Progress entries are skipped because they have no callback to answer, so a dialog beneath
    // one can still be reached.
    if (it->open && it->kind != Shown::Kind::Progress) return &*it;
  }
  return nullptr;
}

// An alert ignores the position, and a picker treats any position as closing without a choice. The
// other kinds receive the position unchecked. With nothing open, the call has no effect.
void FakeDialogs::choose(int position) {
  Shown* s = open();
  if (!s) return;
  s->open = false;
  if (s->kind == Shown::Kind::Alert) {
    // The callback is moved to a local and the entry is closed first. The callback may show
    // another dialog, which can reallocate `shown` and leave `s` dangling.
    if (auto done = std::move(s->alertDone)) done();
  } else if (s->kind == Shown::Kind::Picker) {
    if (auto done = std::move(s->pickDone)) done(std::nullopt);
  } else if (auto done = std::move(s->choiceDone)) {
    done(position);
  }
}

void FakeDialogs::pickMoment(std::optional<platform::Moment> moment) {
  Shown* s = open();
  // Looks just at the topmost open dialog: a picker covered by an alert is not answered.
  if (!s || s->kind != Shown::Kind::Picker) return;
  s->open = false;
  if (auto done = std::move(s->pickDone)) done(moment);
}

int FakeHaptics::count(std::string_view kind) const {
  return static_cast<int>(std::count(log.begin(), log.end(), kind));
}

void FakePush::answer(platform::PushAuthorisation now) {
  // Stored before the handler runs, so authorisation() already gives the new value inside it.
  status = now;
  if (changeHandler) changeHandler(now);
}

void FakeBiometrics::authenticate(const std::string& reason, std::function<void(bool)> done) {
  reasons.push_back(reason);
  // Nothing answers by itself; the test calls `pending`. A second request replaces the first
  // callback.
  pending = std::move(done);
}

void FakeFacebookLogin::login(const std::vector<std::string>& permissions,
                              std::function<void(platform::FacebookResult)> done) {
  permissionsAsked = permissions;
  ++logins;
  // isOpen() is thus true while the login waits as well; answer() then sets it to the outcome.
  open = true;
  pending = std::move(done);
}

void FakeFacebookLogin::answer(platform::FacebookResult result) {
  open = result.success;
  // Moved out and cleared before the call, so the callback can start a new login without its
  // `pending` being wiped afterwards. Answering twice calls back once.
  auto done = std::move(pending);
  pending = nullptr;
  if (done) done(std::move(result));
}

void FakeLineLogin::login(const std::string& channelId, std::function<void(platform::LineProfile)> done) {
  channel = channelId;
  pending = std::move(done);
}

void FakeLineLogin::answer(platform::LineProfile result) {
  // A failed login keeps the previous profile. The copy is made before `result` is moved, and
  // lastProfile() is up to date when the callback runs.
  if (result.success) profile = result;
  auto done = std::move(pending);
  pending = nullptr;
  if (done) done(std::move(result));
}

void FakeScanner::scan(const platform::ScanOptions& options, std::function<void(std::string)> onCode,
                       std::function<void()> onStopped) {
  ++scans;
  lastOptions = options;
  codeHandler = std::move(onCode);
  stoppedHandler = std::move(onStopped);
  scanning = true;
}

void FakeScanner::stop() {
  if (!scanning) return;
  // Cleared before the handler runs, so a stop() from inside it returns at once and a new scan
  // started there stays running.
  scanning = false;
  // Calls a copy, because a scan() made by the handler replaces stoppedHandler during the call.
  if (auto stopped = stoppedHandler) stopped();
}

void FakeScanner::read(const std::string& code) {
  if (!scanning) return;
  // The code is delivered before the stop notice. If the handler stops the scan itself, the stop()
  // below finds nothing to do and onStopped is still called once.
  if (auto found = codeHandler) found(code);
  stop();
}

void FakeScanner::cancel() { stop(); }

void FakePermissions::set(platform::PermissionStatus status) {
  current = status;
  if (handler) handler(status);
}

// `ports` is declared last in the struct, so the fakes passed to it are already constructed at
// this point.
FakePlatform::FakePlatform() : ports(portsWith(qr)) {
  // The codec starts with null `files`; without this link its file operations would report null
  // pictures or failed writes.
  imageCodec.files = &files;
  device.deviceFacts.uid = "TEST-DEVICE-0001";
  device.deviceFacts.name = "Test iPhone";
  device.deviceFacts.brand = "Apple";
  device.deviceFacts.manufacturer = "Apple";
  device.deviceFacts.type = "iPhone10,3";
  device.deviceFacts.model = "iPhone X";
  device.deviceFacts.sku = "iPhone10,3";
  device.deviceFacts.country = "TH";
  device.deviceFacts.language = "en";
  device.deviceFacts.localeId = "en_TH";
}

platform::Platform FakePlatform::portsWith(platform::QrEncoder& qrEncoder) {
  // The list is positional and must match the order platform::Platform expects.
  return {http,    timers, files,      imageCodec, qrEncoder, md5,    device, reachability, rotation,   dialogs,
          haptics, push,   biometrics, facebook,   line,      camera, photos, scanner,      permissions};
}

}  // namespace kelo::test
