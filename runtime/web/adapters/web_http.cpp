// WebHttp: fetch with an AbortController time limit; the answer comes back through
// kelo_http_answered. Multipart bodies are built here, as the Qt adapter builds them.
#include "web_http.h"

#include <emscripten.h>

#include <cctype>
#include <cstdint>
#include <random>

namespace runtime::web {
namespace {

// Starts the exchange; `bodyLength` < 0 sends no body. Redirects are followed only as the
// browser allows (never from https to http); the browser's HTTP cache is not used.
EM_JS(void, kelo_http_send,
      (runtime::web::WebHttp* owner, int id, const char* method, const char* url, const char* contentType,
       const char* body, int bodyLength, int timeoutMs),
      {
        const controller = new AbortController();
        let timedOut = false;
        const timer = setTimeout(() => {
          timedOut = true;
          controller.abort();
        }, timeoutMs);
        const init = {method: UTF8ToString(method), signal: controller.signal, cache: 'no-store', credentials: 'omit'};
        if (bodyLength >= 0) {
          // slice copies the bytes out of the program's memory, since the exchange runs on after
          // send returns and the caller's body string may be gone by then.
          init.body = HEAPU8.slice(body, body + bodyLength);
          init.headers = {'Content-Type': UTF8ToString(contentType)};
        }
        const answer = (status, bytes, error) => {
          clearTimeout(timer);
          const length = bytes ? bytes.length : 0;
          const at = Module._malloc(length + 1);
          if (bytes) HEAPU8.set(bytes, at);
          const errorLength = lengthBytesUTF8(error) + 1;
          const errorText = Module._malloc(errorLength);
          stringToUTF8(error, errorText, errorLength);
          Module._kelo_http_answered(owner, id, status, at, length, errorText);
          Module._free(at);
          Module._free(errorText);
        };
        fetch(UTF8ToString(url), init)
            .then(async (reply) => {
              const bytes = new Uint8Array(await reply.arrayBuffer());
              answer(reply.status, bytes, reply.ok ? "" : "HTTP " + reply.status);
            })
            .catch((e) => answer(0, null, timedOut ? 'timed out' : String(e && e.message || e)));
      });

const char* const kOffline = "offline: the network is unreachable";

// Quotes a name for a part's header: a"b becomes "a\"b". Line breaks are dropped, because one
// inside the name would end the header line early.
std::string quotedName(const std::string& name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '\r' || c == '\n') continue;
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string contentTypeOf(const std::string& path) {
  // The last dot of the whole path counts, even one in a folder name: "a.b/c" gives the extension
  // "b/c", which matches nothing and falls to the general type.
  const size_t dot = path.rfind('.');
  std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
  // tolower is undefined for negative values, which a plain char may hold, hence the cast to
  // unsigned char.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == "jpg" || ext == "jpeg") return "image/jpeg";
  if (ext == "png") return "image/png";
  return "application/octet-stream";
}

// Callers pass the headers without a final line break; the blank line added here separates them
// from the body.
std::string formPart(const std::string& boundary, const std::string& headers, const std::string& body) {
  return "--" + boundary + "\r\n" + headers + "\r\n\r\n" + body + "\r\n";
}

std::string newBoundary() {
  static std::mt19937_64 random{std::random_device{}()};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "kelo";
  std::uint64_t v = random();
  // Writes the 64 bits as sixteen hex digits, lowest first: 0x1f gives "kelof1" followed by
  // fourteen zeros.
  for (int i = 0; i < 16; ++i, v >>= 4) out += kHex[v & 15];
  return out;
}

}  // namespace

void WebHttp::send(const std::string& method, const std::string& url, const std::string& contentType,
                   const std::string* body, platform::HttpDone done) {
  // Even this failure waits for a later turn, so the caller's callback does not run inside its own
  // call.
  if (offline_) return failLater(kOffline, std::move(done));
  const int id = next_++;
  underWay_[id] = std::move(done);
  // A null body is sent as length -1, meaning none; an empty string is sent as length 0 and still
  // carries its content type.
  kelo_http_send(this, id, method.c_str(), url.c_str(), contentType.c_str(), body ? body->data() : nullptr,
                 body ? static_cast<int>(body->size()) : -1, timeoutMs_);
}

void WebHttp::failLater(std::string error, platform::HttpDone done) {
  events_.later([error = std::move(error), done = std::move(done)] {
    platform::HttpResult result;
    // Only the error is filled in; the status keeps its default, as no server answered.
    result.error = error;
    if (done) done(result);
  });
}

// Wraps a callback so that onExchange sees the result before the caller does. As the wrapper
// travels in place of the callback, failures made here, such as offline ones, are reported too.
platform::HttpDone WebHttp::heard(const std::string& method, const std::string& url, const wire::Fields& fields,
                                  platform::HttpDone done) {
  return [this, method, url, fields, done = std::move(done)](const platform::HttpResult& result) {
    if (onExchange) onExchange(method, url, fields, result);
    if (done) done(result);
  };
}

void WebHttp::post(const std::string& url, const wire::Fields& fields, platform::HttpDone done) {
  done = heard("POST", url, fields, std::move(done));
  const std::string body = wire::encodeForm(fields);
  send("POST", url, "application/x-www-form-urlencoded", &body, std::move(done));
}

void WebHttp::upload(const std::string& url, const wire::Fields& fields, const std::string& fileField,
                     const std::string& filePath, platform::HttpDone done) {
  // Wrapped before the file is read, so that an unreadable file also reaches onExchange.
  done = heard("POST", url, fields, std::move(done));
  const std::optional<std::string> bytes = files_.read(filePath);
  if (!bytes) return failLater("cannot read the file " + filePath, std::move(done));
  const std::string boundary = newBoundary();
  std::string body;
  for (const auto& [name, value] : fields) {
    body += formPart(boundary, "Content-Disposition: form-data; name=" + quotedName(name), value);
  }
  // Without a slash, rfind gives npos, and adding 1 wraps it to 0, so the whole path is the name;
  // "docs/a.png" gives "a.png".
  const std::string fileName = filePath.substr(filePath.rfind('/') + 1);
  body += formPart(boundary,
                   "Content-Type: " + contentTypeOf(filePath) + "\r\nContent-Disposition: form-data; name=" +
                       quotedName(fileField) + "; filename=" + quotedName(fileName),
                   *bytes);
  // The two dashes after the boundary mark the end of the last part.
  body += "--" + boundary + "--\r\n";
  send("POST", url, "multipart/form-data; boundary=" + boundary, &body, std::move(done));
}

void WebHttp::get(const std::string& url, platform::HttpDone done) {
  send("GET", url, "", nullptr, heard("GET", url, {}, std::move(done)));
}

void WebHttp::setOffline(bool offline) {
  offline_ = offline;
  if (!offline) return;
  // Whatever comes later for those under way is dropped: they fail now.
  std::map<int, platform::HttpDone> cut;
  // Emptying the map first makes answered ignore any late reply for these ids, so a callback
  // cannot run twice. The fetches themselves are not aborted.
  cut.swap(underWay_);
  for (auto& [id, done] : cut) failLater(kOffline, std::move(done));
}

void WebHttp::answered(int id, platform::HttpResult result) {
  const auto it = underWay_.find(id);
  if (it == underWay_.end()) return;
  // The callback is taken out and its entry erased before it runs, so it may start a new request,
  // which changes underWay_.
  platform::HttpDone done = std::move(it->second);
  underWay_.erase(it);
  events_.deliver([&] {
    if (done) done(result);
  });
}

}  // namespace runtime::web

// Called by the page's script when a fetch ends. An answer such as 404 comes with its status, body
// and the error "HTTP 404"; a failed or timed-out fetch comes with status 0, no body and a reason.
extern "C" EMSCRIPTEN_KEEPALIVE void kelo_http_answered(runtime::web::WebHttp* owner, int id, int status,
                                                        const char* body, int length, const char* error) {
  platform::HttpResult result;
  result.status = status;
  // Copied by length, so zero bytes inside the body survive. The copy is needed because the script
  // frees both buffers as soon as this function returns.
  result.body.assign(body, static_cast<size_t>(length));
  result.error = error;
  owner->answered(id, std::move(result));
}
