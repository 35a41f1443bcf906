// URL form encoding and decoding.
#include "wire/form.h"

#include <array>
#include <cstring>
#include <unordered_map>

namespace wire {
namespace {

// Bytes sent as they are: A-Z a-z 0-9 - _ . ~
constexpr std::array<bool, 256> kUnreserved = [] {
  std::array<bool, 256> table{};
  for (int c = 0; c < 256; ++c) {
    table[c] = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
               c == '.' || c == '~';
  }
  return table;
}();

// Hex digit values; -1 for every other byte.
constexpr std::array<signed char, 256> kHexValue = [] {
  std::array<signed char, 256> table{};
  for (auto& v : table) v = -1;
  for (int c = '0'; c <= '9'; ++c) table[c] = static_cast<signed char>(c - '0');
  for (int c = 'a'; c <= 'f'; ++c) table[c] = static_cast<signed char>(c - 'a' + 10);
  for (int c = 'A'; c <= 'F'; ++c) table[c] = static_cast<signed char>(c - 'A' + 10);
  return table;
}();

// Bytes that never stand raw in an encoded name: their presence means the body is some
// other document (an HTML error page, a script warning).
bool foreignInName(unsigned char c) { return c <= ' ' || c == '<' || c == '>' || c == '"' || c == 0x7F; }

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

const std::string kEmpty;

// Each byte as sent, padded to four bytes, and how many of them count: the byte itself when
// unreserved, else %XX.
constexpr std::array<std::array<char, 4>, 256> kEncoded = [] {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::array<std::array<char, 4>, 256> table{};
  for (int c = 0; c < 256; ++c) {
    table[c] = kUnreserved[c] ? std::array<char, 4>{static_cast<char>(c), 0, 0, 0}
                              : std::array<char, 4>{'%', kHex[c >> 4], kHex[c & 15], 0};
  }
  return table;
}();
constexpr std::array<unsigned char, 256> kEncodedSize = [] {
  std::array<unsigned char, 256> table{};
  for (int c = 0; c < 256; ++c) table[c] = kUnreserved[c] ? 1 : 3;
  return table;
}();

// One pass without branches on the text: room for the longest encoding (and one entry's
// padding) first, cut to what was written after.
void appendUrlEncoded(std::string& out, std::string_view text) {
  const size_t at = out.size();
  out.resize(at + 3 * text.size() + 1);
  char* o = out.data() + at;
  for (unsigned char c : text) {
    std::memcpy(o, kEncoded[c].data(), 4);
    o += kEncodedSize[c];
  }
  out.resize(static_cast<size_t>(o - out.data()));
}

}  // namespace

std::string urlEncode(std::string_view text) {
  std::string out;
  appendUrlEncoded(out, text);
  return out;
}

std::string urlDecode(std::string_view text) {
  std::string out;
  out.resize(text.size());
  char* o = out.data();
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    const char c = *p;
    if (c == '%' && end - p >= 3) {
      const int hi = kHexValue[static_cast<unsigned char>(p[1])];
      const int lo = kHexValue[static_cast<unsigned char>(p[2])];
      if (hi >= 0 && lo >= 0) {
        *o++ = static_cast<char>(hi * 16 + lo);
        p += 3;
        continue;
      }
    }
    *o++ = c == '+' ? ' ' : c;
    ++p;
  }
  out.resize(static_cast<size_t>(o - out.data()));
  return out;
}

std::string encodeForm(const Fields& fields) {
  std::string out;
  for (const auto& [name, value] : fields) {
    if (!out.empty()) out += '&';
    appendUrlEncoded(out, name);
    out += '=';
    appendUrlEncoded(out, value);
  }
  return out;
}

const std::string& Form::get(std::string_view name) const {
  for (const auto& [key, value] : fields_) {
    if (key == name) return value;
  }
  return kEmpty;
}

bool Form::has(std::string_view name) const {
  for (const auto& field : fields_) {
    if (field.first == name) return true;
  }
  return false;
}

void Form::set(std::string_view name, std::string value) {
  for (auto& [key, old] : fields_) {
    if (key == name) {
      old = std::move(value);
      return;
    }
  }
  fields_.emplace_back(std::string(name), std::move(value));
}

std::optional<Form> decodeForm(std::string_view body) {
  // A byte order mark and surrounding line breaks are not part of the form.
  if (body.starts_with("\xEF\xBB\xBF")) body.remove_prefix(3);
  while (!body.empty() && isSpace(body.front())) body.remove_prefix(1);
  while (!body.empty() && isSpace(body.back())) body.remove_suffix(1);
  if (body.empty()) return std::nullopt;
  Fields fields;
  std::unordered_map<std::string, size_t> place;  // a name's position, so that repeats stay linear
  size_t start = 0;
  while (start <= body.size()) {
    size_t amp = body.find('&', start);
    if (amp == std::string_view::npos) amp = body.size();
    const std::string_view piece = body.substr(start, amp - start);
    start = amp + 1;
    if (piece.empty()) continue;
    const size_t eq = piece.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    const std::string_view name = piece.substr(0, eq);
    for (unsigned char c : name) {
      if (foreignInName(c)) return std::nullopt;
    }
    std::string key = urlDecode(name);
    std::string value = urlDecode(piece.substr(eq + 1));
    const auto [it, fresh] = place.try_emplace(key, fields.size());
    if (fresh) {
      fields.emplace_back(std::move(key), std::move(value));
    } else {
      fields[it->second].second = std::move(value);
    }
  }
  return Form(std::move(fields));
}

}  // namespace wire
